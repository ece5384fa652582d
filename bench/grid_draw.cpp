// Loading and drawing one large face set, two builds of `tazel` side by side: a flat grid of 400 x 400 points
// (159,201 quads, two-sided) lit by one directional light and seen from above at an angle, shown by
// `tazel --png --size WxH` at 640 x 480 and at 64 x 48. The two programs run alternately, several pairs, and
// the processor time of each run is told, then the median of each program and their ratio. At 640 x 480 most
// of the time beyond the load goes to the software rasteriser; at 64 x 48 almost none does, so a difference
// seen at the large size alone lies in what the rasteriser is asked to draw.
// usage: bench_grid_draw OLD_TAZEL NEW_TAZEL [PAIRS]   (one program given: it is timed against itself)

#include "timed_run.h"
#include "worldgen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 400;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs both programs alternately `pairs` times at the size, telling every run; false when one failed.
bool Compare(const std::string& oldTazel, const std::string& newTazel, const fs::path& folder, const fs::path& world,
             const char* size, int pairs)
{
    std::vector<double> times[2];
    const std::string programs[2] = {oldTazel, newTazel};
    std::printf("--size %s\n", size);
    for (int pair = 0; pair < pairs; ++pair) {
        std::printf("  pair %d:", pair + 1);
        // The first of a pair alternates too, so that neither program always runs on a warmer machine.
        for (int k = 0; k < 2; ++k) {
            const int which = (pair + k) % 2;
            const bench::TimedRun run =
                bench::RunTimed({programs[which], "--png", (folder / "shown.png").string(), "--size", size, "--timeout",
                                 "300", world.string()},
                                (folder / "errors.txt").string());
            if (!run.ran || run.exitCode != 0) {
                std::printf(" %s did not show the world (exit %d)\n", which ? "new" : "old", run.exitCode);
                return false;
            }
            times[which].push_back(run.cpu);
            std::printf("  %s %.2f s (%.2f s wall)", which ? "new" : "old", run.cpu, run.seconds);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    const double oldMedian = Median(times[0]), newMedian = Median(times[1]);
    std::printf("  median processor time: old %.2f s, new %.2f s, new / old %.3f\n", oldMedian, newMedian,
                newMedian / oldMedian);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OLD_TAZEL NEW_TAZEL [PAIRS]\n", argv[0]);
        return 2;
    }
    const std::string oldTazel = argv[1];
    const std::string newTazel = argc > 2 ? argv[2] : argv[1];
    const int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    bench::Folder folder("grid-draw");
    const fs::path world = folder.path / "grid400.wrl";
    std::ofstream(world, std::ios::binary) << worldgen::LitFlatGrid(kSide);
    std::printf("grid of %d x %d points, %.1f MB of text\nold: %s\nnew: %s\n", kSide, kSide,
                static_cast<double>(fs::file_size(world)) / 1e6, oldTazel.c_str(), newTazel.c_str());
    const bool shown = Compare(oldTazel, newTazel, folder.path, world, "640x480", pairs) &&
                       Compare(oldTazel, newTazel, folder.path, world, "64x48", pairs);
    return shown ? 0 : 1;
}
