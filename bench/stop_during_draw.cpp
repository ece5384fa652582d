// How promptly `tazel --png` (beside this program, or each one given) obeys its time-out and a stop signal while
// it builds and draws, wherever the work is:
// - a 678-byte world of a million reused cubes (ten Cubes, then six levels of ten USEs), run with a time-out of
//   SECONDS: when the run ends and with what exit code; then signalled (SIGTERM) a third, two thirds, all and
//   four thirds of SECONDS after its start: how long after the signal it ends;
// - a long text (80,000 letters) and a large PointSet (400,000 points), each in the top-level world and inside an
//   inline: run once unsignalled (T s to its end), then signalled (SIGTERM) at a fifth, two, three and four
//   fifths of T: the longest time from the signal to the end.
// usage: bench_stop_during_draw [SECONDS [TAZEL...]]   (SECONDS defaults to 30)

#include "tests/support/reused_cubes.h"
#include "timed_run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string LongText()
{
    std::string world = "#VRML V1.0 ascii\nSeparator { AsciiText { string [";
    for (int line = 0; line < 1000; ++line)
        world += " \"" + std::string(80, static_cast<char>('A' + line % 26)) + "\"";
    return world + " ] } }\n";
}

std::string LargePointSet()
{
    std::string world = "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [";
    for (int i = 0; i < 400000; ++i)
        world += " " + std::to_string(i % 1000) + " " + std::to_string(i / 1000) + " 0,";
    return world + " ] } PointSet { } }\n";
}

std::string InlineOf(const std::string& name)
{
    return "#VRML V1.0 ascii\nSeparator { Cube { } WWWInline { name \"" + name + "\" } }\n";
}

struct End {
    double seconds = 0; // from the start, or from the signal
    std::string how;
};

End Run(const std::string& tazel, const bench::Folder& folder, const std::vector<std::string>& args, double signalAt)
{
    std::vector<std::string> words = {tazel, "--png", (folder.path / "out.png").string()};
    words.insert(words.end(), args.begin(), args.end());
    SpawnedProgram program(words, (folder.path / "errors.txt").string());
    const auto start = Clock::now();
    auto from = start;
    if (signalAt > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(signalAt));
        from = Clock::now();
        program.Signal(SIGTERM);
    }
    const auto end = program.Wait();
    End result{Since(from), "did not run"};
    if (end)
        result.how = WIFSIGNALED(end->status) ? "killed by signal " + std::to_string(WTERMSIG(end->status))
                                              : "exit " + std::to_string(end->exitCode);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::vector<std::string> programs(argv + std::min(argc, 2), argv + argc);
    if (programs.empty())
        programs.push_back(bench::TazelBeside());
    bench::Folder folder("stop-during-draw");
    const std::string cubes = (folder.path / "cubes.wrl").string();
    std::ofstream(cubes) << MillionReusedCubes();
    std::ofstream(folder.path / "text.wrl") << LongText();
    std::ofstream(folder.path / "points.wrl") << LargePointSet();
    std::ofstream(folder.path / "inline-text.wrl") << InlineOf("text.wrl");
    std::ofstream(folder.path / "inline-points.wrl") << InlineOf("points.wrl");
    std::printf("the cube world: %zu bytes\n", static_cast<std::size_t>(fs::file_size(cubes)));
    for (const std::string& tazel : programs) {
        std::printf("%s\n", tazel.c_str());
        std::fflush(stdout);
        const End timed = Run(tazel, folder, {"--timeout", std::to_string(seconds), cubes}, 0);
        std::printf("  cubes, --timeout %d: ended %.1f s after the start (%s)\n", seconds, timed.seconds,
            timed.how.c_str());
        for (int third = 1; third <= 4; ++third) {
            const double at = seconds * third / 3.0;
            const End stopped = Run(tazel, folder, {"--timeout", "3600", cubes}, at);
            std::printf("  cubes, SIGTERM %.0f s in: ended %.2f s after the signal (%s)\n", at, stopped.seconds,
                stopped.how.c_str());
        }
        for (const char* world : {"text.wrl", "inline-text.wrl", "points.wrl", "inline-points.wrl"}) {
            const std::vector<std::string> args = {"--timeout", "3600", (folder.path / world).string()};
            const double whole = Run(tazel, folder, args, 0).seconds;
            double longest = 0;
            std::string how;
            for (int fifth = 1; fifth <= 4; ++fifth) {
                const End end = Run(tazel, folder, args, whole * fifth / 5);
                longest = std::max(longest, end.seconds);
                how += (how.empty() ? "" : ", ") + end.how;
            }
            std::printf("  %s (%.2f s unsignalled), SIGTERM at 1-4 fifths of that: at most %.2f s from the signal "
                        "to the end (%s)\n", world, whole, longest, how.c_str());
        }
    }
    return 0;
}
