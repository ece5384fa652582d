// Parse throughput of the VRML reader on two generated worlds: one large IndexedFaceSet (about 10 MB of
// numbers) and about 20,000 small Separators (many nodes, names and short fields).

#include "worldgen.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Runs one parse from the stream's current position; a failed parse marks the benchmark as errored
// instead of stopping the process.
void ParseOnce(OvexStream& stream, benchmark::State& state)
{
    if (!worldgen::ParseWorld(stream))
        state.SkipWithError("the generated world did not parse");
}

void ParseFromMemory(benchmark::State& state, const std::string& world)
{
    // The world is copied into memory once, before the timed loop, so each iteration times parsing
    // alone.
    OvexStreamHugeMemory stream(STREAM_HUGEMEMORY, world.size());
    stream.StreamOut(world.data(), world.size());
    for (auto _ : state) {
        // Rewinding makes every pass read the whole world instead of starting where the previous
        // parse stopped.
        stream.Seek(0, 0);
        ParseOnce(stream, state);
    }
    // Reports throughput: 40 iterations over a 10 MB world count as 400 MB processed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(world.size()));
}

void ParseFromFile(benchmark::State& state, const std::string& world)
{
    // The process id in the name keeps concurrent runs from sharing one temporary file.
    auto path = std::filesystem::temp_directory_path() / ("vrml_bench_" + std::to_string(getpid()) + ".wrl");
    std::ofstream(path, std::ios::binary) << world;
    for (auto _ : state) {
        // A fresh stream is opened inside the loop, so opening and reading the file are timed with
        // the parse.
        OvexStreamFile stream;
        stream.Open(path.c_str(), 0, 0);
        ParseOnce(stream, state);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(world.size()));
}

const std::string& FaceSetWorld()
{
    // Generated once per process on first call, outside any timed loop, and shared by the memory
    // and file benchmarks.
    static const std::string world = worldgen::LargeFaceSet(10 * 1024 * 1024);
    return world;
}

const std::string& SeparatorWorld()
{
    static const std::string world = worldgen::ManySeparators(20000);
    return world;
}

void BM_LargeIndexedFaceSet(benchmark::State& state) { ParseFromMemory(state, FaceSetWorld()); }
void BM_LargeIndexedFaceSetFromFile(benchmark::State& state) { ParseFromFile(state, FaceSetWorld()); }
void BM_ManySeparators(benchmark::State& state) { ParseFromMemory(state, SeparatorWorld()); }
void BM_ManySeparatorsFromFile(benchmark::State& state) { ParseFromFile(state, SeparatorWorld()); }

} // namespace

BENCHMARK(BM_LargeIndexedFaceSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeIndexedFaceSetFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManySeparators)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManySeparatorsFromFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
