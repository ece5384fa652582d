// The stand-in host delivering a 10 MB world to a plug-in that only counts the bytes: from a path, and over
// http from a server on 127.0.0.1. The world over http should arrive within 1.2 times its time from a path.

#include "browserhost/host.h"
#include "tests/browserhost/loopback_server.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Shared by the plug-in callbacks and Deliver, which resets both at the start of each iteration.
std::uint64_t received = 0;
int completed = 0;

extern "C" {
NPError New(NPMIMEType, NPP, std::uint16_t, std::int16_t, char*[], char*[], NPSavedData*) { return NPERR_NO_ERROR; }
NPError Destroy(NPP, NPSavedData**) { return NPERR_NO_ERROR; }
NPError SetWindow(NPP, NPWindow*) { return NPERR_NO_ERROR; }
NPError NewStream(NPP, NPMIMEType, NPStream*, NPBool, std::uint16_t* type)
{
    *type = NP_NORMAL;
    return NPERR_NO_ERROR;
}
NPError DestroyStream(NPP, NPStream*, NPReason reason)
{
    // Counts only streams that end with NPRES_DONE; Deliver requires exactly one per open.
    completed += reason == NPRES_DONE;
    return NPERR_NO_ERROR;
}
// A large readiness lets the host hand over as much as it has on each Write.
std::int32_t WriteReady(NPP, NPStream*) { return 0x0FFFFFFF; }
std::int32_t Write(NPP, NPStream*, std::int32_t, std::int32_t len, void*)
{
    // All `len` bytes are accepted and added to the total.
    received += static_cast<std::uint64_t>(len);
    return len;
}
NPError GetEntryPoints(NPPluginFuncs* f)
{
    f->newp = &New;
    f->destroy = &Destroy;
    f->setwindow = &SetWindow;
    f->newstream = &NewStream;
    f->destroystream = &DestroyStream;
    f->writeready = &WriteReady;
    f->write = &Write;
    return NPERR_NO_ERROR;
}
NPError Init(NPNetscapeFuncs*) { return NPERR_NO_ERROR; }
NPError Shutdown() { return NPERR_NO_ERROR; }
}

// A folder with a world of about 10 MB: one long point list.
struct WorldFolder {
    WorldFolder()
    {
        folder = (std::filesystem::temp_directory_path() / "tazel-bench-host").string();
        std::filesystem::create_directories(folder);
        std::ofstream out(folder + "/big.wrl", std::ios::binary);
        out << "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [\n";
        // Lines are written until the stream reaches 10 MiB; i = 3005 writes "5.125 3.5 2.75,".
        for (int i = 0; out.tellp() < 10 * 1024 * 1024; ++i)
            out << i % 1000 << ".125 " << (i / 1000) % 1000 << ".5 " << i % 7 << ".75,\n";
        out << "] } PointSet {} }\n";
    }
    ~WorldFolder() { std::filesystem::remove_all(folder); }
    std::string folder;
};

WorldFolder& World()
{
    // Built on first use and shared by both benchmarks; the folder is removed at program exit.
    static WorldFolder world;
    return world;
}

void Deliver(benchmark::State& state, const std::string& world)
{
    for (auto _ : state) {
        received = 0;
        completed = 0;
        // A fresh host each iteration, so its start-up is part of the time.
        browserhost::Host host({&GetEntryPoints, &Init, &Shutdown}, {});
        std::string error;
        // Any failed step, or a stream not completed exactly once, ends the benchmark with an
        // error.
        if (!host.Start(&error) || !host.Open(world) || !host.RunUntilIdle(60000) || completed != 1) {
            state.SkipWithError("the world did not arrive");
            return;
        }
    }
    // Uses the byte count of the last iteration, times the number of iterations.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(received));
}

void BM_WorldFromPath(benchmark::State& state)
{
    Deliver(state, World().folder + "/big.wrl");
}
// Timed by wall clock, so waiting on the file or the loopback socket counts.
BENCHMARK(BM_WorldFromPath)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorldOverLoopbackHttp(benchmark::State& state)
{
    // The server serves the world folder; without it running the benchmark is skipped.
    LoopbackServer server(World().folder);
    if (!server.Running()) {
        state.SkipWithError("no python3 web server");
        return;
    }
    Deliver(state, server.Url("big.wrl"));
}
BENCHMARK(BM_WorldOverLoopbackHttp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
