// The path model on long names: the Linux path of a texture's name of kilobytes to megabytes, the name of
// pieces split by '\' (each of which may be part of a folder's name holding one) or by '/', in a folder on disk
// where the name is missing. Its time grows with the name's length, not with its square: a 2 MB name is a
// matter of milliseconds. The same holds for a "file:" URL whose name holds many '#' or '?' marks, each of which
// may end the name of a file on disk, and for one of many such parts.

#include "platform/win32/fileurls.h"
#include "platform/win32/paths.h"

#include "tests/support/repeated_text.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Times `find` on `name`, whose bytes it counts.
template <typename Find>
void TimeName(benchmark::State& state, const std::string& name, Find find)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(find(name));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(name.size()));
}

// `piece` repeated to the length asked for.
std::string Pieces(const benchmark::State& state, const std::string& piece)
{
    return Repeated(piece, static_cast<std::size_t>(state.range(0)));
}

void NameOfPieces(benchmark::State& state, const std::string& piece)
{
    const std::string folder = "C:" + std::filesystem::temp_directory_path().string() + "\\";
    TimeName(state, folder + Pieces(state, piece) + "wall.bmp", [](const std::string& path) {
        return win32::NativePath(path);
    });
}

void BackslashPieces(benchmark::State& state) { NameOfPieces(state, "a\\"); }
void SlashPieces(benchmark::State& state) { NameOfPieces(state, "a/"); }

BENCHMARK(BackslashPieces)->RangeMultiplier(4)->Range(8 << 10, 2 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(SlashPieces)->RangeMultiplier(4)->Range(8 << 10, 2 << 20)->Unit(benchmark::kMillisecond);

// A file's URL of a folder on disk and "zz", then `piece` repeated: each '#' may end the name of a file there.
void UrlOfMarks(benchmark::State& state, const std::string& piece)
{
    const std::string url = "file://" + std::filesystem::temp_directory_path().string() + "/zz";
    TimeName(state, url + Pieces(state, piece), [](const std::string& name) { return win32::FindFileOfUrl(name); });
}

void ManyMarks(benchmark::State& state) { UrlOfMarks(state, "#"); }
void ManyMarkedParts(benchmark::State& state) { UrlOfMarks(state, "/a#b%"); }

BENCHMARK(ManyMarks)->RangeMultiplier(4)->Range(1 << 10, 64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyMarkedParts)->RangeMultiplier(4)->Range(8 << 10, 512 << 10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
