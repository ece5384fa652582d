// A world of 7,000 textured cubes over 70 small PNGs (opaque ones, handed to GL as they are read, and ones with
// alpha, converted with their masks) through the whole program, with the program's own heap settings and with
// glibc's thresholds fixed from outside (GLIBC_TUNABLES, which the program then leaves as given). The heap
// decides much of this world's cost: the software GL's bins of each frame are freed at its end and taken again
// for the next, fresh pages each time unless the heap keeps them. Each given program runs every setting in
// alternating turns, ROUNDS times; the median processor time and the peak resident memory are printed.
// usage: bench_heap_settings [ROUNDS] [TAZEL [TAZEL...]]   (several programs: side by side)

#include "tests/support/uniform_png.h"
#include "timed_run.h"
#include "worldgen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kCubes = 7000;
constexpr int kTextures = 70;
constexpr const char* kOutsideThresholds =
    "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864";

// The world of cubes over textures named tex<i>.png in a folder of its own.
fs::path WriteWorld(const fs::path& folder, bool alpha)
{
    fs::create_directories(folder);
    for (int t = 0; t < kTextures; ++t)
        std::ofstream(folder / ("tex" + std::to_string(t) + ".png"), std::ios::binary)
            << UniformGreyPng(8 + 2 * (t % 4), 8, alpha);
    std::string world = worldgen::CubesOverTextures(kCubes, kTextures);
    for (std::size_t at = 0; (at = world.find(".bmp", at)) != std::string::npos;)
        world.replace(at, 4, ".png");
    const fs::path path = folder / "cubes.wrl";
    std::ofstream(path, std::ios::binary) << world;
    return path;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    int first = 1;
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        rounds = std::atoi(argv[1]);
        first = 2;
    }
    std::vector<char*> rest{argv[0]};
    rest.insert(rest.end(), argv + first, argv + argc);
    const std::vector<std::string> programs = bench::ProgramsOf(static_cast<int>(rest.size()), rest.data());
    bench::Folder folder("heap-settings");
    const struct {
        const char* name;
        fs::path world;
    } worlds[] = {{"opaque PNGs", WriteWorld(folder.path / "opaque", false)},
                  {"PNGs with alpha", WriteWorld(folder.path / "alpha", true)}};
    std::printf("%d cubes over %d PNGs; median of %d runs, processor seconds\n", kCubes, kTextures, rounds);
    std::printf("%-16s %-50s %12s %12s %10s\n", "world", "program", "own settings", "from outside", "peak MB");
    for (const auto& w : worlds) {
        for (const std::string& tazel : programs) {
            std::vector<double> own, outside;
            double peak = 0;
            for (int r = 0; r < rounds; ++r) {
                for (const bool fixed : {false, true}) {
                    if (fixed)
                        setenv("GLIBC_TUNABLES", kOutsideThresholds, 1);
                    else
                        unsetenv("GLIBC_TUNABLES");
                    const bench::TimedRun run = bench::RunTimed(
                        {tazel, "--timeout", "600", "--png", (folder.path / "shown.png").string(), "--size", "320x240",
                         w.world.string()},
                        (folder.path / "errors.txt").string());
                    (fixed ? outside : own).push_back(run.exitCode == 0 ? run.cpu : -1);
                    peak = std::max(peak, run.peakMB);
                }
            }
            unsetenv("GLIBC_TUNABLES");
            std::printf("%-16s %-50s %12.2f %12.2f %10.0f\n", w.name, tazel.c_str(), Median(own), Median(outside),
                        peak);
            std::fflush(stdout);
        }
    }
    return 0;
}
