// Worlds whose servers hold their requests, each run by `tazel --png` (beside this program, or the one given) to
// its end, telling how it ended, its seconds and how many parts were named as not fetched:
// - 40 inlines on a server that accepts every connection and never answers, and one local cube, with the stall
//   rule as good as off (a stall time of an hour: as every fetch was before there was a rule) and with the real
//   rule (30 s);
// - 20 inlines on a server that redirects every request to one that never answers, a local inline and a local
//   texture, with a stall time of 3 s;
// - an inline on a server that sends 11 bytes a second (just over the stall rule's 10), a local inline and a
//   local texture, with the real rule.
// usage: bench_dead_server [TAZEL [TIMEOUT]]   (TIMEOUT: the --timeout of the runs, 200 s by default)

#include "tests/browserhost/loopback_server.h"
#include "timed_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// One run of `world` in `folder` with TAZEL_STALL_SECONDS set to `stall`, or taken away when it is empty.
void OneRun(const std::string& tazel, const bench::Folder& folder, const std::string& world, const std::string& stall,
    const std::string& timeout, int parts)
{
    const std::string errors = (folder.path / "errors.txt").string();
    SpawnedProgram program({tazel, "--png", (folder.path / "out.png").string(), "--timeout", timeout,
                               (folder.path / world).string()},
        errors, {stall.empty() ? "TAZEL_STALL_SECONDS" : "TAZEL_STALL_SECONDS=" + stall});
    const auto end = program.Wait();
    const std::string label = world + ", stall time " + (stall.empty() ? "30 (the rule)" : stall);
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    if (!end) {
        std::printf("%s s: the program did not run\n", label.c_str());
        return;
    }
    std::printf("%-40s s: exit %d after %6.1f s, %d of %d far parts named as not fetched, %d missing\n",
        label.c_str(), end->exitCode, end->seconds, CountOf(text.str(), ": cannot fetch "), parts,
        CountOf(text.str(), "missing after"));
}

// A world of `inlines` inlines at `url` followed by their number, then a local inline and a local texture.
void WriteWorld(const bench::Folder& folder, const std::string& name, const std::string& url, int inlines)
{
    std::ofstream world(folder.path / name);
    world << "#VRML V1.0 ascii\nSeparator {\n";
    for (int i = 0; i < inlines; ++i)
        world << "WWWInline { name \"" << url << i << ".wrl\" }\n";
    world << "Separator { Translation { translation -3 0 0 } WWWInline { name \"left.wrl\" } }\n"
          << "Separator { Translation { translation 3 0 0 } Texture2 { filename \"wall.png\" } Cube {} }\n}\n";
}

} // namespace

int main(int argc, char** argv)
{
    const std::string tazel = argc > 1 && *argv[1] ? argv[1] : bench::TazelBeside();
    const std::string timeout = argc > 2 ? argv[2] : "200";
    bench::Folder folder("dead-server");
    LoopbackServer silent(LoopbackServer::Silent{});
    LoopbackServer served(folder.path.string());
    if (!silent.Running() || !served.Running()) {
        std::printf("no python3 for the loopback servers\n");
        return 1;
    }
    std::ofstream(folder.path / "left.wrl") << "#VRML V1.0 ascii\nCube {}\n";
    std::filesystem::copy_file(std::string(TAZEL_SOURCE_DIR) + "/tests/imagecodecs/fixtures/quadrants_rgb.png",
        folder.path / "wall.png");
    // 100 KB: two and a half hours at 11 bytes a second.
    std::ofstream(folder.path / "far0.wrl") << "#VRML V1.0 ascii\n" << std::string(100000, '#') << "\nSphere {}\n";
    WriteWorld(folder, "dead.wrl", silent.Url("inline"), 40);
    WriteWorld(folder, "redirected.wrl", served.Url("to-silent/inline"), 20);
    WriteWorld(folder, "trickle.wrl", served.Url("drip/11/far"), 1);
    std::printf("%s, --timeout %s\n", tazel.c_str(), timeout.c_str());
    OneRun(tazel, folder, "dead.wrl", "3600", timeout, 40);
    OneRun(tazel, folder, "dead.wrl", "", timeout, 40);
    OneRun(tazel, folder, "redirected.wrl", "3", timeout, 20);
    OneRun(tazel, folder, "trickle.wrl", "", timeout, 1);
    return 0;
}
