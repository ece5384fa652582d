// One big shape through the whole program: `tazel --png` (beside this program, or the one given) on generated
// worlds, each run a process of its own whose peak resident memory the kernel tells at its end.
// - Peak memory per point of a PointSet and per face of an IndexedFaceSet (a terrain of quads, one-sided):
//   the difference of the peaks of two sizes over the difference of their points or faces. The peak of the
//   program alone (a cube) and of one shape at the budget (a two-sided grid of 1000 x 1000 vertices).
// - The time from the deadline (--timeout) to the program's exit: one PointSet of 2.67 million points (40 MB
//   of text, past the budget of one shape), and six PointSets of 480,000 points each (each within it).
// - Whole worlds past the budgets: 100 PointSets of 490,000 points over one Coordinate3 (4.9 MB of text); one
//   shape of 1,000 faces each a star {255/127} (about 32,000 crossings a face), with --timeout 10 and with a
//   deadline of three minutes; 1,000 faces each a star {253/5} (1,012 crossings a face). Each with its peak
//   and its first line on standard error.
// - A shape within the budgets whose faces take long to split: 16 stars of 255 corners, each of another step
//   from 127 down (about 28,000 crossings a face), with --timeout 1 and shown whole.
// - Text ("text" alone): one AsciiText of one string of a million letters, with --timeout 10 and with a SIGTERM
//   two seconds in (the seconds from the signal to the end); the same for 100,000 letters (within the budgets),
//   the signal four seconds in; 100,000 strings of 17 letters (2.1 MB) and 20,000
//   of 20 letters, with a deadline of three minutes; 2,000 strings of 20 letters (within the budgets), shown.
// usage: bench_big_shape [TAZEL] [worlds|text]   ("worlds": only the whole worlds and the shape of crossing
// faces; the environment is passed on: LD_LIBRARY_PATH picks another build's libraries for an older program)

#include "timed_run.h"
#include "worldgen.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>


namespace {

namespace fs = std::filesystem;

struct Folder : bench::Folder {
    Folder() : bench::Folder("big-shape") {}
};

using Run = bench::TimedRun;

// Runs `tazel --png OUT --timeout SECONDS WORLD`, its standard error into `errors`.
Run RunTazel(const std::string& tazel, const fs::path& world, int timeoutSeconds, const fs::path& errors)
{
    return bench::RunTimed({tazel, "--png", (world.parent_path() / "shown.png").string(), "--timeout",
                            std::to_string(timeoutSeconds), world.string()},
                           errors.string());
}

fs::path Write(const fs::path& folder, const std::string& name, const std::string& text)
{
    const fs::path path = folder / (name + ".wrl");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Peak memory per item: two worlds of `small` and `large` items.
void PerItem(const std::string& tazel, const Folder& folder, const char* what, const fs::path& small,
             const fs::path& large, double items)
{
    const Run a = RunTazel(tazel, small, 120, folder.path / "errors.txt");
    const Run b = RunTazel(tazel, large, 120, folder.path / "errors.txt");
    if (!a.ran || !b.ran || a.exitCode != 0 || b.exitCode != 0) {
        std::printf("%-34s the program did not show the worlds (exit %d, %d)\n", what, a.exitCode, b.exitCode);
        return;
    }
    std::printf("%-34s %7.1f MB and %7.1f MB peak (%.2f s, %.2f s): %5.0f bytes each\n", what, a.peakMB, b.peakMB,
                a.seconds, b.seconds, (b.peakMB - a.peakMB) * 1024 * 1024 / items);
}

// The peak of one run.
void Peak(const std::string& tazel, const Folder& folder, const char* what, const fs::path& world)
{
    const Run r = RunTazel(tazel, world, 120, folder.path / "errors.txt");
    std::printf("%-34s %7.1f MB peak, exit %d after %.2f s\n", what, r.peakMB, r.exitCode, r.seconds);
}

// The time from the deadline to the exit.
void AfterDeadline(const std::string& tazel, const Folder& folder, const char* what, const fs::path& world,
                   int timeoutSeconds)
{
    const fs::path errors = folder.path / "errors.txt";
    const Run r = RunTazel(tazel, world, timeoutSeconds, errors);
    if (!r.ran) {
        std::printf("%-34s the program did not run\n", what);
        return;
    }
    std::ifstream in(errors);
    std::string first;
    std::getline(in, first);
    std::printf("%-34s --timeout %d: exit %d after %.2f s (%+.2f s from the deadline), %.0f MB peak\n%-34s   %s\n",
                what, timeoutSeconds, r.exitCode, r.seconds, r.seconds - timeoutSeconds, r.peakMB, "",
                first.substr(0, 110).c_str());
}

// The seconds from a SIGTERM sent `delay` seconds after the start to the program's end.
void AfterSignal(const std::string& tazel, const Folder& folder, const char* what, const fs::path& world, double delay)
{
    SpawnedProgram program({tazel, "--png", (folder.path / "shown.png").string(), "--timeout", "600", world.string()},
                           (folder.path / "errors.txt").string());
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    const auto signalled = std::chrono::steady_clock::now();
    program.Signal(SIGTERM);
    const auto end = program.Wait();
    const double toEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    if (!end || !end->ran) {
        std::printf("%-34s the program did not run\n", what);
        return;
    }
    std::printf("%-34s SIGTERM %.1f s in: exit %d %.2f s after the signal, %.0f MB peak\n", what, delay,
                end->exitCode, toEnd, end->peakMB);
}

} // namespace

// Worlds of much 3D text.
void Text(const std::string& tazel, const Folder& folder)
{
    const fs::path million = Write(folder.path, "string1m", worldgen::ManyStrings(1, 1 << 20));
    AfterDeadline(tazel, folder, "one string of 1,048,576 letters", million, 10);
    AfterSignal(tazel, folder, "one string of 1,048,576 letters", million, 2);
    const fs::path within = Write(folder.path, "string100k", worldgen::ManyStrings(1, 100'000));
    AfterDeadline(tazel, folder, "one string of 100,000 letters", within, 10);
    AfterSignal(tazel, folder, "one string of 100,000 letters", within, 4);
    AfterDeadline(tazel, folder, "100,000 strings of 17 letters",
                  Write(folder.path, "strings100k", worldgen::ManyStrings(100'000, 17)), 180);
    AfterDeadline(tazel, folder, "20,000 strings of 20 letters",
                  Write(folder.path, "strings20k", worldgen::ManyStrings(20'000, 20)), 180);
    AfterDeadline(tazel, folder, "2,000 strings of 20 letters",
                  Write(folder.path, "strings2k", worldgen::ManyStrings(2'000, 20)), 180);
}

// The worlds past the budgets of one shape or of the whole world, and a shape of many crossing faces.
void WholeWorlds(const std::string& tazel, const Folder& folder)
{
    AfterDeadline(tazel, folder, "100 PointSets of 490,000 points",
                  Write(folder.path, "pointsets100", worldgen::ShiftedPointSets(510'000, 100, 490'000)), 300);
    const fs::path stars = Write(folder.path, "stars255", worldgen::StarFaces(255, 127, 1000));
    AfterDeadline(tazel, folder, "1,000 stars {255/127}", stars, 10);
    AfterDeadline(tazel, folder, "1,000 stars {255/127}", stars, 180);
    AfterDeadline(tazel, folder, "1,000 stars {253/5}",
                  Write(folder.path, "stars253", worldgen::StarFaces(253, 5, 1000)), 180);
    std::vector<int> steps; // steps prime to 255, so that each star goes through all its corners
    for (int step = 127; steps.size() < 16; --step)
        if (std::gcd(step, 255) == 1)
            steps.push_back(step);
    const fs::path mixed = Write(folder.path, "stars255mixed", worldgen::StarFaces(255, steps));
    AfterDeadline(tazel, folder, "16 stars {255/127..}", mixed, 1);
    AfterDeadline(tazel, folder, "16 stars {255/127..}", mixed, 180);
}

int main(int argc, char** argv)
{
    const std::string tazel = argc > 1 ? argv[1] : bench::TazelBeside();
    Folder folder;
    std::printf("peak resident memory of whole runs of %s\n", tazel.c_str());
    if (argc > 2 && std::string(argv[2]) == "worlds") {
        WholeWorlds(tazel, folder);
        return 0;
    }
    if (argc > 2 && std::string(argv[2]) == "text") {
        Text(tazel, folder);
        return 0;
    }
    PerItem(tazel, folder, "PointSet, per point",
            Write(folder.path, "points200k", worldgen::PointCloud(200'000)),
            Write(folder.path, "points400k", worldgen::PointCloud(400'000)), 200'000);
    PerItem(tazel, folder, "IndexedFaceSet (one-sided), per face", Write(folder.path, "quads300", worldgen::Terrain(300)),
            Write(folder.path, "quads500", worldgen::Terrain(500)), 500.0 * 500 - 300.0 * 300);
    Peak(tazel, folder, "a cube (the program alone)", Write(folder.path, "cube", "#VRML V1.0 ascii\nCube { }\n"));
    Peak(tazel, folder, "two-sided grid of 1000 x 1000", Write(folder.path, "grid1000", worldgen::FlatGrid(1000)));
    AfterDeadline(tazel, folder, "one PointSet of 2,670,000 points",
                  Write(folder.path, "points2670k", worldgen::PointCloud(2'670'000)), 1);
    AfterDeadline(tazel, folder, "six PointSets of 480,000 points",
                  Write(folder.path, "points480kx6", worldgen::PointCloud(480'000, 6)), 1);
    WholeWorlds(tazel, folder);
    return 0;
}
