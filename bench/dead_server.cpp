// A world of 40 inlines on a server that accepts every connection and never answers, and one local cube:
// `tazel --png` (beside this program, or the one given) with the rule as good as off (a stall time of an hour:
// as every fetch was before there was a rule), and with the real rule (30 s). Each run tells how it ended, its
// seconds and how many of the inlines were named as not fetched.
// usage: bench_dead_server [TAZEL [TIMEOUT]]   (TIMEOUT: the --timeout of the runs, 120 s by default)

#include "tests/browserhost/loopback_server.h"
#include "timed_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kInlines = 40;

int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// One run with TAZEL_STALL_SECONDS set to `stall`, or taken away when it is empty.
void OneRun(const std::string& tazel, const bench::Folder& folder, const std::string& stall, const std::string& timeout)
{
    const std::string errors = (folder.path / "errors.txt").string();
    SpawnedProgram program({tazel, "--png", (folder.path / "out.png").string(), "--timeout", timeout,
                               (folder.path / "dead.wrl").string()},
        errors, {stall.empty() ? "TAZEL_STALL_SECONDS" : "TAZEL_STALL_SECONDS=" + stall});
    const auto end = program.Wait();
    const std::string label = stall.empty() ? "30 (the rule)" : stall;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    if (!end) {
        std::printf("stall time %s s: the program did not run\n", label.c_str());
        return;
    }
    std::printf("stall time %13s s: exit %d after %6.1f s, %d of %d inlines named as not fetched\n", label.c_str(),
        end->exitCode, end->seconds, CountOf(text.str(), ": cannot fetch "), kInlines);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string tazel = argc > 1 && *argv[1] ? argv[1] : bench::TazelBeside();
    const std::string timeout = argc > 2 ? argv[2] : "120";
    bench::Folder folder("dead-server");
    LoopbackServer server(LoopbackServer::Silent{});
    if (!server.Running()) {
        std::printf("no python3 for the silent server\n");
        return 1;
    }
    {
        std::ofstream world(folder.path / "dead.wrl");
        world << "#VRML V1.0 ascii\nSeparator {\n";
        for (int i = 0; i < kInlines; ++i)
            world << "WWWInline { name \"" << server.Url("inline" + std::to_string(i) + ".wrl") << "\" }\n";
        world << "Cube {}\n}\n";
    }
    std::printf("%d inlines on a server that never answers (%s, --timeout %s)\n", kInlines, tazel.c_str(),
        timeout.c_str());
    OneRun(tazel, folder, "3600", timeout);
    OneRun(tazel, folder, "", timeout);
    return 0;
}
