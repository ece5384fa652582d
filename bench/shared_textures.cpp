// Many shapes over a few textures through the whole program: worlds of 7,000 to 56,000 cubes, each with one of
// 70 small BMP textures, shown by `tazel --png`. Every cube asks for its texture, and each texture's delivery
// serves every cube that asked for it: the time should grow in step with the cubes (twice the cubes, about
// twice the time). Each run is a process of its own; its exit, its time and its peak resident memory are
// printed, and how its time compares with the smallest world's.
// usage: bench_shared_textures [TAZEL [TAZEL...]] [--cubes N,N,...]   (several programs: each runs the same
// worlds, one after the other, for figures side by side)

#include "tests/support/bmp_bytes.h"
#include "timed_run.h"
#include "worldgen.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kTextures = 70;

fs::path WriteWorld(const fs::path& folder, int count)
{
    const fs::path path = folder / ("cubes" + std::to_string(count) + ".wrl");
    std::ofstream(path, std::ios::binary) << worldgen::CubesOverTextures(count, kTextures);
    return path;
}

double Show(const std::string& tazel, const fs::path& folder, int cubes, const fs::path& world, double first)
{
    const fs::path errors = folder / "errors.txt";
    const bench::TimedRun r = bench::RunTimed({tazel, "--png", (folder / "shown.png").string(), "--size", "320x240",
                                               world.string()},
                                              errors.string());
    std::printf("  %6d cubes over %d textures: exit %d after %7.1f s (%7.1f s processor), %6.0f MB peak", cubes,
                kTextures, r.exitCode, r.seconds, r.cpu, r.peakMB);
    if (first > 0)
        std::printf(", %5.1f x the first", r.seconds / first);
    std::printf("\n");
    std::fflush(stdout);
    return r.seconds;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts = {7000, 14000, 28000, 56000};
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--cubes" && i + 1 < argc) {
            counts.clear();
            std::stringstream list(argv[++i]);
            for (std::string n; std::getline(list, n, ',');)
                counts.push_back(std::atoi(n.c_str()));
        } else {
            rest.push_back(argv[i]);
        }
    }
    const std::vector<std::string> programs = bench::ProgramsOf(static_cast<int>(rest.size()), rest.data());
    bench::Folder folder("shared-textures");
    for (int t = 0; t < kTextures; ++t)
        std::ofstream(folder.path / ("tex" + std::to_string(t) + ".bmp"), std::ios::binary)
            << UniformBmp24(8, 8, static_cast<std::uint32_t>(t) * 0x030507);
    std::vector<fs::path> worlds;
    for (int count : counts)
        worlds.push_back(WriteWorld(folder.path, count));
    for (const std::string& tazel : programs) {
        std::printf("%s\n", tazel.c_str());
        double first = 0;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const double seconds = Show(tazel, folder.path, counts[k], worlds[k], first);
            if (k == 0)
                first = seconds;
        }
    }
    return 0;
}
