// Parse throughput of the VRML reader on two generated worlds: one large IndexedFaceSet (about 10 MB of
// numbers) and about 20,000 small Separators (many nodes, names and short fields).

#include "kit/core/ovexstream.h"
#include "vrml/qvgroup.h"
#include "vrml/qvinput.h"
#include "vrml/qvnode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::string Fixed(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
    return text;
}

// A grid mesh of about `bytes` bytes: coordinates, then quads as indices.
std::string LargeFaceSet(std::size_t bytes)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    std::string coords = "  Coordinate3 { point [\n";
    std::string faces = "  IndexedFaceSet { coordIndex [\n";
    constexpr int SIDE = 256;
    for (int z = 0; z < SIDE; ++z) {
        for (int x = 0; x < SIDE; ++x)
            coords += "    " + Fixed(x + jitter(random)) + " " + Fixed(jitter(random)) + " " + Fixed(z + jitter(random)) + ",\n";
    }
    coords += "  ] }\n";
    std::string world = "#VRML V1.0 ascii\nSeparator {\n" + coords;
    for (int pass = 0; world.size() + faces.size() < bytes; ++pass) {
        for (int z = 0; z + 1 < SIDE && world.size() + faces.size() < bytes; ++z) {
            for (int x = 0; x + 1 < SIDE; ++x) {
                int a = z * SIDE + x;
                faces += "    " + std::to_string(a) + ", " + std::to_string(a + 1) + ", " + std::to_string(a + SIDE + 1) +
                         ", " + std::to_string(a + SIDE) + ", -1,\n";
            }
        }
    }
    return world + faces + "  ] }\n}\n";
}

std::string ManySeparators(int count)
{
    std::string world = "#VRML V1.0 ascii\n# Many small objects\nSeparator {\n";
    for (int i = 0; i < count; ++i) {
        float f = static_cast<float>(i);
        world += "  DEF Object" + std::to_string(i) + " Separator {\n"
                 "    Transform { translation " + Fixed(f * 0.5f) + " 0 " + Fixed(f * -0.25f) + " rotation 0 1 0 " + Fixed(f * 0.01f) + " }\n"
                 "    Material { diffuseColor " + Fixed((i % 7) / 7.0f) + " 0.5 " + Fixed((i % 3) / 3.0f) + " }\n"
                 "    " + (i % 2 ? "Cube { width 1 height 2 depth 0.5 }" : "Sphere { radius 0.75 }") + "\n"
                 "  }\n";
    }
    return world + "}\n";
}

void ParseOnce(OvexStream& stream, benchmark::State& state)
{
    QvNode::init();
    QvInput in;
    in.setStream(&stream);
    QvGroup* root = nullptr;
    if (!QvReadScene(&in, &root))
        state.SkipWithError("the generated world did not parse");
    benchmark::DoNotOptimize(root);
    delete root;
    QvName::freeTable();
    QvNode::term();
}

void ParseFromMemory(benchmark::State& state, const std::string& world)
{
    OvexStreamHugeMemory stream(STREAM_HUGEMEMORY, world.size());
    stream.StreamOut(world.data(), world.size());
    for (auto _ : state) {
        stream.Seek(0, 0);
        ParseOnce(stream, state);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(world.size()));
}

void ParseFromFile(benchmark::State& state, const std::string& world)
{
    auto path = std::filesystem::temp_directory_path() / ("vrml_bench_" + std::to_string(getpid()) + ".wrl");
    std::ofstream(path, std::ios::binary) << world;
    for (auto _ : state) {
        OvexStreamFile stream;
        stream.Open(path.c_str(), 0, 0);
        ParseOnce(stream, state);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(world.size()));
}

const std::string& FaceSetWorld()
{
    static const std::string world = LargeFaceSet(10 * 1024 * 1024);
    return world;
}

const std::string& SeparatorWorld()
{
    static const std::string world = ManySeparators(20000);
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
