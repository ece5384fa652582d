// Whole loads through the stand-in host and the real plug-in (npovx.so beside the programs), each from a file
// to its first shown frame, saved as a picture (Host::RunToPng): headless ("Png") and in a window on an X
// server of the benchmark's own ("Window", an Xvfb child on a free display, so that no other program's
// server is needed). Worlds: one cube; 5,000 to 40,000 Separators; a 10 MB face set; a 200 x 200 terrain
// of quads, textured and plain. BM_Parse/... gives the parse alone of the same files, the base of the
// ratios. Run with --benchmark_filter to pick worlds; TAZEL_BENCH_WORLD=PATH adds one more world ("File");
// `--write-worlds FOLDER` writes the worlds for bench/peer_compare.sh and does nothing else.

#include "browserhost/host.h"
#include "platform/win32/backend.h"
#include "platform/win32/surface.h"
#include "platform/win32/x11backend.h"

#include "worldgen.h"
#include "xserver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The generated worlds, written once into a folder of their own.
class WorldFolder {
public:
    // In `into` (kept), else in a temporary folder of its own (removed at the end).
    explicit WorldFolder(std::string into = {}) : folder(std::move(into)), keep(!folder.empty())
    {
        if (folder.empty())
            folder = (fs::temp_directory_path() / ("tazel-bench-load-" + std::to_string(::getpid()))).string();
        fs::create_directories(folder);
        // The terrain's image: 256 x 256 of soft reddish noise, as a landing site's photograph.
        win32::Surface image(256, 256);
        std::uint32_t seed = 7;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const std::uint32_t v = 120 + ((seed >> 24) & 63) + static_cast<std::uint32_t>((x ^ y) & 31);
                image.SetPixel(x, y, (v << 16) | ((v * 3 / 4) << 8) | (v / 2));
            }
        image.SavePng(folder + "/terrain.png");
        Write("cube", "#VRML V1.0 ascii\nSeparator { Cube { } }\n");
        for (int count : {5000, 10000, 20000, 40000})
            Write("separators" + std::to_string(count), worldgen::ManySeparators(count));
        Write("faceset", worldgen::LargeFaceSet(10 * 1024 * 1024));
        Write("terrain_textured", worldgen::Terrain(200, "terrain.png"));
        Write("terrain_plain", worldgen::Terrain(200));
    }
    ~WorldFolder()
    {
        if (!keep)
            fs::remove_all(folder);
    }
    WorldFolder(const WorldFolder&) = delete;
    WorldFolder& operator=(const WorldFolder&) = delete;

    std::string Path(const std::string& name) const
    {
        if (name == "File") {
            const char* given = std::getenv("TAZEL_BENCH_WORLD");
            return given != nullptr ? given : "";
        }
        return folder + "/" + name + ".wrl";
    }
    std::string Picture() const { return folder + "/shown.png"; }

private:
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder + "/" + name + ".wrl", std::ios::binary) << text;
    }
    std::string folder;
    bool keep = false;
};

WorldFolder& Worlds()
{
    static WorldFolder worlds;
    return worlds;
}

const std::optional<browserhost::PluginEntryPoints>& Plugin()
{
    static const std::optional<browserhost::PluginEntryPoints> plugin = [] {
        std::string error;
        return browserhost::LoadPluginLibrary(std::string(TAZEL_BIN_DIR) + "/npovx.so", &error);
    }();
    return plugin;
}

// The benchmark's own X server, started on first use.
std::unique_ptr<Xvfb>& Server()
{
    static std::unique_ptr<Xvfb> server;
    return server;
}

void Load(benchmark::State& state, const std::string& name, bool window)
{
    const std::string path = Worlds().Path(name);
    if (path.empty() || !fs::exists(path)) {
        state.SkipWithError("no such world");
        return;
    }
    if (!Plugin()) {
        state.SkipWithError("no plug-in beside the programs");
        return;
    }
    if (window) {
        std::string error;
        auto backend = benchx::OwnX11Display(Server(), &error);
        if (!backend) {
            state.SkipWithError(("no X server: " + error).c_str());
            return;
        }
        win32::SetDisplayBackend(std::move(backend));
    }
    for (auto _ : state) {
        browserhost::Host host(*Plugin(), browserhost::HostOptions{640, 480, false});
        std::string error;
        if (!host.Start(&error) || !host.Open(path) ||
            host.RunToPng(Worlds().Picture(), 600) != browserhost::RunResult::Saved) {
            state.SkipWithError("the world was not shown");
            break;
        }
    }
    if (window)
        win32::SetDisplayBackend(nullptr);
}

void Parse(benchmark::State& state, const std::string& name)
{
    std::ifstream in(Worlds().Path(name), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OvexStreamHugeMemory stream(STREAM_HUGEMEMORY, text.size());
    stream.StreamOut(text.data(), text.size());
    for (auto _ : state) {
        stream.Seek(0, 0);
        if (!worldgen::ParseWorld(stream))
            state.SkipWithError("the world did not parse");
    }
}

void Register()
{
    for (const char* name : {"cube", "separators5000", "separators10000", "separators20000", "separators40000",
                              "faceset", "terrain_textured", "terrain_plain", "File"}) {
        if (std::string(name) == "File" && std::getenv("TAZEL_BENCH_WORLD") == nullptr)
            continue;
        const std::string n = name;
        benchmark::RegisterBenchmark(("BM_Png/" + n).c_str(), [n](benchmark::State& s) { Load(s, n, false); })
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark(("BM_Window/" + n).c_str(), [n](benchmark::State& s) { Load(s, n, true); })
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        if (n != "cube")
            benchmark::RegisterBenchmark(("BM_Parse/" + n).c_str(), [n](benchmark::State& s) { Parse(s, n); })
                ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // `--write-worlds FOLDER`: only writes the generated worlds there, for runs of other programs on them.
    if (argc == 3 && std::string(argv[1]) == "--write-worlds") {
        WorldFolder written(argv[2]);
        return 0;
    }
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
