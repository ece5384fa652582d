// The time from a stop signal to the program's end while `tazel --png` (beside this program, or the one given)
// loads one large texture: an 8192 x 8192 PNG with transparency, decoded, written and read back as a Sun raster
// with its mask, made a texture and handed to GL. The signal (SIGTERM) is sent a given time after the texture's conversion has begun (its output
// file is made before the decode): 0, 1.5, 3, ... seconds, through every stage of the load; each run tells how
// it ended, the seconds from the signal to the end, and whether a picture was left.
// usage: bench_stop_signal [TAZEL [RUNS]]   (the environment is passed on: LD_LIBRARY_PATH picks another build's
// libraries for an older program)

#include "tests/support/uniform_png.h"
#include "timed_run.h"
#include "world3d/view/ovexprivatefolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Whether a folder of the process's texture conversions holds a file besides its lock file.
bool ConversionBegun(const fs::path& runtime, pid_t pid)
{
    const std::string mark = "tazel-texconv-" + std::to_string(pid) + "-";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(runtime, error))
        if (entry.path().filename().string().starts_with(mark))
            for (const auto& file : fs::directory_iterator(entry.path(), error))
                if (file.path().filename() != kPrivateFolderLockName)
                    return true;
    return false;
}

// One run with the signal `delay` seconds after the conversion began; the seconds from the signal to the end.
double OneRun(const std::string& tazel, const bench::Folder& folder, int run, double delay)
{
    const fs::path runtime = folder.path / ("runtime" + std::to_string(run));
    fs::create_directories(runtime);
    const fs::path png = folder.path / "out.png";
    fs::remove(png);
    SpawnedProgram program({tazel, "--png", png.string(), "--timeout", "600", (folder.path / "big.wrl").string()},
        (folder.path / "errors.txt").string(), {"XDG_RUNTIME_DIR=" + runtime.string()});
    const auto start = std::chrono::steady_clock::now();
    while (program.Started() && !ConversionBegun(runtime, program.Pid()) &&
        std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    const auto signalled = std::chrono::steady_clock::now();
    program.Signal(SIGTERM);
    const auto end = program.Wait();
    const double toEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    if (!end) {
        std::printf("run %d: the program did not run\n", run);
        return 0;
    }
    const bool killed = WIFSIGNALED(end->status) && WTERMSIG(end->status) == SIGTERM;
    std::printf("run %d: signal %.2f s after the start (%.1f s into the load), %s %.2f s later (exit %d), "
                "picture %s\n",
        run, std::chrono::duration<double>(signalled - start).count(), delay, killed ? "killed by it" : "ended",
        toEnd, end->exitCode, fs::exists(png) ? "left" : "none");
    return toEnd;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string tazel = argc > 1 && *argv[1] ? argv[1] : bench::TazelBeside();
    const int runs = argc > 2 ? std::atoi(argv[2]) : 6;
    bench::Folder folder("stop-signal");
    std::ofstream(folder.path / "big.png", std::ios::binary) << UniformGreyAlphaPng(8192, 8192);
    std::ofstream(folder.path / "big.wrl")
        << "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"big.png\" } Cube {} }\n";
    std::printf("SIGTERM during the load of an 8192 x 8192 PNG texture (%s)\n", tazel.c_str());
    double longest = 0;
    for (int run = 1; run <= runs; ++run)
        longest = std::max(longest, OneRun(tazel, folder, run, 1.5 * (run - 1)));
    std::printf("longest from the signal to the end: %.2f s\n", longest);
    return 0;
}
