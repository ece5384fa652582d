// Timed runs of `tazel` (beside this program) on generated worlds that ask for many inlines:
//   same N       N placeholders of one inline world, read from files: the time of the whole run
//   distinct N   N placeholders of N different inline worlds over http from a server on 127.0.0.1, with
//                --timeout T: the time, how many were asked for, and whether the run ended by its time-out
//   wait N MS    distinct N/2 and distinct N from a server that answers each request after MS milliseconds, one
//                after the other in the same run: the processor time of each and their ratio (waiting for the
//                server should cost next to nothing, so the ratio should stay near 2)
//   timeout N T  N placeholders of one inline whose build takes longer than T seconds: the run must end
//                within a second of T
//   gzip MiB     a gzip world that inflates to MiB mebibytes of comments: the time and the peak memory
//   queued N T   N placeholders of N different local inline worlds, most still queued when --timeout T ends
//                the run: how long past T it ended, and how many were named as missing (the listing of what is
//                missing must cost next to nothing: 96000 2 is the measured case)
// usage: bench_inline_scale same 10000 | distinct 10000 10 | wait 2000 20 | timeout 20000 2 | gzip 1024 |
//        queued 96000 2

#include "tests/browserhost/loopback_server.h"
#include "timed_run.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using bench::TimedRun;

// Runs tazel on `world` saving `png`; standard error goes to `errors`.
TimedRun Tazel(const std::string& world, const std::string& png, int timeout, const std::string& errors)
{
    return bench::RunTimed({bench::TazelBeside(), "--png", png, "--size", "400x300", "--timeout", std::to_string(timeout),
                            world},
                           errors);
}

struct Folder : bench::Folder {
    Folder() : bench::Folder("inlines") {}
};

void WriteInlines(const fs::path& file, int count, bool distinct)
{
    std::ofstream out(file);
    out << "#VRML V1.0 ascii\nSeparator {\n";
    for (int i = 0; i < count; ++i)
        out << "Separator { Translation { translation " << i % 100 << " " << i / 100 << " 0 } WWWInline { name \""
            << (distinct ? "in" + std::to_string(i) + ".wrl" : std::string("one.wrl")) << "\" } }\n";
    out << "}\n";
}

long Lines(const std::string& file)
{
    std::ifstream in(file);
    long n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

int Same(int count)
{
    Folder folder;
    WriteInlines(folder.path / "main.wrl", count, false);
    std::ofstream(folder.path / "one.wrl") << "#VRML V1.0 ascii\nCube { width 0.5 height 0.5 depth 0.5 }\n";
    const TimedRun run = Tazel((folder.path / "main.wrl").string(), (folder.path / "out.png").string(), 600,
        (folder.path / "errors.txt").string());
    std::printf("same %d: %.2f s (%.2f s of processor), exit %d, peak %ld MB\n", count, run.seconds, run.cpu, run.exitCode,
        static_cast<long>(run.peakMB));
    return run.exitCode;
}

// With `waitMs`, the server answers every request (the world's too) after that many milliseconds.
TimedRun Distinct(int count, int timeout, int waitMs = 0)
{
    Folder folder;
    WriteInlines(folder.path / "main.wrl", count, true);
    for (int i = 0; i < count; ++i)
        std::ofstream(folder.path / ("in" + std::to_string(i) + ".wrl")) << "#VRML V1.0 ascii\nCube {}\n";
    const std::string log = (folder.path / "requests.txt").string();
    LoopbackServer server(folder.path.string(), "", "", log);
    if (!server.Running())
        return {};
    // The inlines' names are relative to the world's URL, so they are asked for through the same waiting path.
    const std::string world = waitMs > 0 ? "wait/" + std::to_string(waitMs) + "/main.wrl" : "main.wrl";
    const TimedRun run = Tazel(server.Url(world), (folder.path / "out.png").string(), timeout,
        (folder.path / "errors.txt").string());
    const long asked = Lines(log) - 1;
    std::printf("distinct %d, answers after %d ms, --timeout %d: %.2f s (%.2f s of processor), exit %d (%s), %ld inlines "
                "asked for (%.0f a second), peak %ld MB\n",
        count, waitMs, timeout, run.seconds, run.cpu, run.exitCode,
        run.exitCode == 3 ? "timed out" : run.exitCode == 0 ? "all served" : "failed", asked, asked / run.seconds,
        static_cast<long>(run.peakMB));
    return run;
}

int Wait(int count, int waitMs)
{
    // A time-out far past the longest run: both runs must serve every inline for their times to compare.
    const int timeout = 60 + count * (waitMs + 20) / 1000 * 4;
    const TimedRun half = Distinct(count / 2, timeout, waitMs);
    const TimedRun whole = Distinct(count, timeout, waitMs);
    if (half.exitCode != 0 || whole.exitCode != 0 || half.cpu <= 0)
        return 1;
    std::printf("wait %d ms: %d inlines %.2f s of processor, %d inlines %.2f s: %.2fx\n", waitMs, count / 2, half.cpu,
        count, whole.cpu, whole.cpu / half.cpu);
    return 0;
}

int Timeout(int count, int timeout)
{
    Folder folder;
    WriteInlines(folder.path / "main.wrl", count, false);
    // A heavier inline: each placeholder builds a few hundred faces.
    std::ofstream(folder.path / "one.wrl") << "#VRML V1.0 ascii\nSeparator { Sphere {} Cone {} Cylinder {} Cube {} }\n";
    const TimedRun run = Tazel((folder.path / "main.wrl").string(), (folder.path / "out.png").string(), timeout,
        (folder.path / "errors.txt").string());
    std::printf("timeout %d placeholders, --timeout %d: %.2f s (%.2f s past), exit %d\n", count, timeout, run.seconds,
        run.seconds - timeout, run.exitCode);
    return run.seconds <= timeout + 1.0 ? 0 : 1;
}

int Queued(int count, int timeout)
{
    Folder folder;
    WriteInlines(folder.path / "main.wrl", count, true);
    for (int i = 0; i < count; ++i)
        std::ofstream(folder.path / ("in" + std::to_string(i) + ".wrl")) << "#VRML V1.0 ascii\nCube {}\n";
    const std::string errors = (folder.path / "errors.txt").string();
    const TimedRun run = Tazel((folder.path / "main.wrl").string(), (folder.path / "out.png").string(), timeout, errors);
    std::ifstream in(errors);
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (line.find("missing after") != std::string::npos)
            last = line;
    std::printf("queued %d distinct inlines, --timeout %d: %.2f s (%.2f s past), exit %d, last line of the missing: "
                "%s\n",
        count, timeout, run.seconds, run.seconds - timeout, run.exitCode, last.c_str());
    return run.exitCode == 3 && run.seconds <= timeout + 1.0 ? 0 : 1;
}

int Gzip(int mebibytes)
{
    Folder folder;
    const std::string world = (folder.path / "bomb.wrz").string();
    gzFile out = gzopen(world.c_str(), "wb9");
    gzputs(out, "#VRML V1.0 ascii\nCube {}\n");
    std::string comment(1 << 20, ' ');
    comment.front() = '#';
    comment.back() = '\n';
    for (int i = 0; i < mebibytes; ++i)
        gzwrite(out, comment.data(), static_cast<unsigned>(comment.size()));
    gzclose(out);
    const TimedRun run = Tazel(world, (folder.path / "out.png").string(), 600, (folder.path / "errors.txt").string());
    std::printf("gzip world of %d MiB inflated (%ld KB packed): %.2f s (%.2f s of processor), exit %d, peak %ld MB\n",
        mebibytes, static_cast<long>(fs::file_size(world) / 1024), run.seconds, run.cpu, run.exitCode, static_cast<long>(run.peakMB));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "same";
    const int n = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int t = argc > 3 ? std::atoi(argv[3]) : 10;
    if (what == "same")
        return Same(n);
    if (what == "distinct")
        return Distinct(n, t).exitCode < 0 ? 1 : 0;
    if (what == "wait")
        return Wait(n, argc > 3 ? t : 20);
    if (what == "timeout")
        return Timeout(n, t);
    if (what == "queued")
        return Queued(n, t);
    if (what == "gzip")
        return Gzip(argc > 2 ? n : 1024);
    std::fprintf(stderr, "usage: %s same N | distinct N T | wait N MS | timeout N T | gzip MiB | queued N T\n", argv[0]);
    return 2;
}
