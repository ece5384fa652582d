// Masks of transparent GIFs: a 4096 x 4096 GIF of 256 colours with a transparent index is masked (the 1-bit
// image of its transparent pixels that the texture conversion writes beside the picture). Target: well under
// 100 ms a mask. The whole conversion (read, picture file, mask file) is measured beside it, and so is the
// conversion of two small GIFs whose frames claim millions of pixels (345 bytes claiming 7,880 x 2,600 at
// x = 61,440; 76 bytes claiming 14,648 x 2,145): refused at once, their time follows their bytes.

#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/image/oveximage.h"
#include "imagecodecs/image/ovximage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr unsigned kTransparentIndex = 0;

// Codes written least significant bit first, in sub-blocks of up to 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<unsigned char>& out) : out(out) {}
    void Put(unsigned code, unsigned width)
    {
        buffer |= static_cast<std::uint64_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            Byte(static_cast<unsigned char>(buffer));
            buffer >>= 8;
            bits -= 8;
        }
    }
    void Finish()
    {
        if (bits > 0)
            Byte(static_cast<unsigned char>(buffer));
        Flush();
        out.push_back(0);
    }

private:
    void Byte(unsigned char b)
    {
        block.push_back(b);
        if (block.size() == 255)
            Flush();
    }
    void Flush()
    {
        if (block.empty())
            return;
        out.push_back(static_cast<unsigned char>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
        block.clear();
    }
    std::vector<unsigned char>& out;
    std::vector<unsigned char> block;
    std::uint64_t buffer = 0;
    unsigned bits = 0;
};

void PutLE16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// A 256-colour GIF of kSide x kSide with a transparent index. Its LZW data are literal 9-bit codes with a
// clear code before the table would need 10 bits: large, but any decoder reads it.
std::vector<unsigned char> TransparentGif()
{
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLE16(gif, kSide);
    PutLE16(gif, kSide);
    gif.insert(gif.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i)
        gif.insert(gif.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 128});
    gif.insert(gif.end(), {'!', 0xF9, 4, 1, 0, 0, static_cast<unsigned char>(kTransparentIndex), 0});
    gif.insert(gif.end(), {',', 0, 0, 0, 0});
    PutLE16(gif, kSide);
    PutLE16(gif, kSide);
    gif.insert(gif.end(), {0, 8});
    constexpr unsigned kClear = 256, kEnd = 257, kWidth = 9, kLiteralsPerClear = 250;
    CodeWriter codes(gif);
    unsigned sinceClear = kLiteralsPerClear;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (sinceClear == kLiteralsPerClear) {
                codes.Put(kClear, kWidth);
                sinceClear = 0;
            }
            codes.Put(static_cast<unsigned>(x * 7 + y * 13) & 0xFF, kWidth);
            ++sinceClear;
        }
    }
    codes.Put(kEnd, kWidth);
    codes.Finish();
    gif.push_back(';');
    return gif;
}

struct Scratch {
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tazel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            dir = pattern;
        const std::vector<unsigned char> bytes = TransparentGif();
        std::ofstream(Path("big.gif"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

const Scratch& Files()
{
    static const Scratch scratch;
    return scratch;
}

void MaskOfA4096SquareGif(benchmark::State& state)
{
    ovximage::OvexGifImage gif;
    if (!gif.Load(Files().Path("big.gif").c_str()) || !gif.bHasTransparency()) {
        state.SkipWithError("the generated GIF did not load");
        return;
    }
    for (auto _ : state) {
        ovximage::OvexMaskImage mask(gif, static_cast<unsigned>(gif.nGetTransparentIndex()));
        benchmark::DoNotOptimize(mask.pGetBits());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(MaskOfA4096SquareGif)->Unit(benchmark::kMillisecond);

void ConversionOfA4096SquareGif(benchmark::State& state)
{
    const std::string gif = Files().Path("big.gif");
    const std::string bmp = Files().Path("texconv.bmp");
    const std::string mask = Files().Path("texconvm.bmp");
    for (auto _ : state) {
        char hasMask = 0;
        if (CreateBitmapAndMask(gif.c_str(), 0, 0, 0, 0, 0, bmp.c_str(), mask.c_str(), &hasMask) != 1 || !hasMask) {
            state.SkipWithError("the conversion failed");
            return;
        }
    }
}
BENCHMARK(ConversionOfA4096SquareGif)->Unit(benchmark::kMillisecond);

// The conversion of a test fixture, whatever its result: the time a texture of that file costs.
void ConversionOfAClaimingGif(benchmark::State& state, const char* name)
{
    const std::string gif = std::string(TAZEL_SOURCE_DIR) + "/tests/imagecodecs/fixtures/" + name;
    const std::string bmp = Files().Path("texconv.bmp");
    const std::string mask = Files().Path("texconvm.bmp");
    for (auto _ : state) {
        char hasMask = 0;
        benchmark::DoNotOptimize(CreateBitmapAndMask(gif.c_str(), 0, 0, 0, 0, 0, bmp.c_str(), mask.c_str(), &hasMask));
    }
}
BENCHMARK_CAPTURE(ConversionOfAClaimingGif, wide_345_bytes, "claims_wide.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConversionOfAClaimingGif, tall_76_bytes, "claims_tall.gif")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
