#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kitfixture.h"
#include "platform/win32/errors.h"
#include "platform/win32/imageinput.h"
#include "support/bmp_bytes.h"
#include "support/passed_run_deadline.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Be(Bytes& b, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 24-bit BMP of 2 x 2: red, green on top; blue, white below.
Bytes Checker()
{
    const std::string bmp = Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    return Bytes(bmp.begin(), bmp.end());
}

// A run-length Sun raster of 3 x 1, 8 bits with a colour map: one escaped 0x80 byte and a run.
Bytes SunRle()
{
    Bytes b;
    Be(b, 0x59A66A95);
    Be(b, 3);
    Be(b, 1);
    Be(b, 8);
    Be(b, 4);
    Be(b, 2); // run-length
    Be(b, 1); // RGB colour map
    Be(b, 3 * 129);
    Bytes map(3 * 129, 0);
    map[128] = 255;            // entry 128 is red
    map[129 + 1] = 255;        // entry 1 is green
    b.insert(b.end(), map.begin(), map.end());
    const std::uint8_t data[] = {0x80, 0x00, 0x80, 0x01, 0x01, 0x00}; // 0x80 escaped, then 2 x 1, then pad
    b.insert(b.end(), data, data + sizeof data);
    return b;
}

class RasterTest : public KitTest {
protected:
    // Files go in a folder of the test's own: tests of this program run side by side in other processes and
    // write files of the same names.
    std::string Write(const char* name, const Bytes& bytes)
    {
        std::filesystem::path path = std::filesystem::path(folder.path) / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }

    TempFolder folder;
};

TEST_F(RasterTest, ReadsBmpAndSunRasterFiles)
{
    RkRaster* bmp = rkReadRaster(Write("rk2x2.bmp", Checker()).c_str(), 0);
    ASSERT_NE(nullptr, bmp);
    EXPECT_EQ(2, rkGetRasterWidth(bmp));
    EXPECT_EQ(0xFF0000u, rkGetRasterPixel(bmp, 0, 0));
    EXPECT_EQ(0x00FF00u, rkGetRasterPixel(bmp, 1, 0));
    EXPECT_EQ(0x0000FFu, rkGetRasterPixel(bmp, 0, 1));
    EXPECT_EQ(0xFFFFFFu, rkGetRasterPixel(bmp, 1, 1));
    rkDestroyRaster(bmp);

    RkRaster* sun = rkReadRaster(Write("rk3x1.ras", SunRle()).c_str(), 0);
    ASSERT_NE(nullptr, sun);
    EXPECT_EQ(3, rkGetRasterWidth(sun));
    EXPECT_EQ(0xFF0000u, rkGetRasterPixel(sun, 0, 0));
    EXPECT_EQ(0x00FF00u, rkGetRasterPixel(sun, 2, 0));
    rkDestroyRaster(sun);
}

TEST_F(RasterTest, MalformedFilesFailCleanly)
{
    Bytes truncated = Checker();
    truncated.resize(60);
    Bytes huge = Checker();
    huge[18] = huge[19] = huge[20] = 0x7F; // width far beyond the data
    Bytes sunShort = SunRle();
    sunShort.resize(sunShort.size() - 3);
    Bytes mapTooLong = SunRle();
    mapTooLong[28] = 0x7F;
    const std::pair<const char*, Bytes> cases[] = {
        {"empty.bmp", {}}, {"text.bmp", {'h', 'e', 'l', 'l', 'o'}}, {"truncated.bmp", truncated},
        {"huge.bmp", huge}, {"short.ras", sunShort}, {"map.ras", mapTooLong}};
    for (const auto& [name, bytes] : cases) {
        rkClearError();
        EXPECT_EQ(nullptr, rkReadRaster(Write(name, bytes).c_str(), 0)) << name;
        EXPECT_EQ(static_cast<int>(RkError::BadFileFormat), rkGetError()) << name;
    }
    rkClearError();
    EXPECT_EQ(nullptr, rkReadTexture("/no/such/texture.bmp"));
    EXPECT_EQ(static_cast<int>(RkError::FileNotFound), rkGetError());
}

TEST_F(RasterTest, FilesAreFoundThroughTheModellingModulesPath)
{
    static std::string dir;
    dir = folder.path;
    Write("onpath.bmp", Checker());
    RkModuleHooks hooks;
    hooks.findFile = [](const char* name) -> const char* {
        static std::string full;
        full = (std::filesystem::path(dir) / name).string();
        return std::filesystem::exists(full) ? full.c_str() : nullptr;
    };
    rkSetModuleHooks(hooks);
    RkTexture* texture = rkReadTexture("onpath.bmp");
    rkSetModuleHooks({});
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("onpath.bmp", rkGetTextureName(texture));
    rkDestroyTexture(texture);
}

TEST_F(RasterTest, DictionariesShareTexturesByNameWithoutCase)
{
    std::string path = Write("shared.bmp", Checker());
    ASSERT_TRUE(rkPushTextureDictionary());
    RkTexture* a = rkReadNamedTexture(path.c_str());
    ASSERT_NE(nullptr, a);
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(a, rkFindNamedTexture(upper.c_str()));
    EXPECT_EQ(a, rkReadNamedTexture(path.c_str())); // read once
    RkMaterial* material = rkCreateMaterial();
    rkSetMaterialTexture(material, a);
    ASSERT_TRUE(rkPopTextureDictionary());
    EXPECT_EQ(nullptr, rkFindNamedTexture(path.c_str()));
    EXPECT_EQ(1, rkGetTextureNumFrames(rkGetMaterialTexture(material))); // still held by the material
    rkDestroyMaterial(material);
    EXPECT_EQ(0, rkGetTextureNumFrames(a)); // gone with its last holder
    rkClearError();
}

TEST_F(RasterTest, TallTexturesHoldFramesThatAdvanceAndWrap)
{
    std::vector<std::uint32_t> pixels(4 * 12, 0);
    RkRaster* raster = rkCreateRasterFromPixels(4, 12, pixels.data(), 0);
    RkTexture* texture = rkCreateTexture(raster);
    rkDestroyRaster(raster);
    EXPECT_EQ(3, rkGetTextureNumFrames(texture));
    for (int expected : {1, 2, 0})
        EXPECT_EQ(expected, rkGetTextureFrame(rkTextureNextFrame(texture)));
    // Told it is one picture, it stays one; a count that does not give square frames is refused.
    rkTextureNextFrame(texture);
    EXPECT_EQ(nullptr, rkSetTextureNumFrames(texture, 2));
    EXPECT_EQ(nullptr, rkSetTextureNumFrames(texture, 0));
    EXPECT_EQ(texture, rkSetTextureNumFrames(texture, 1));
    EXPECT_EQ(1, rkGetTextureNumFrames(texture));
    EXPECT_EQ(0, rkGetTextureFrame(rkTextureNextFrame(texture)));
    EXPECT_EQ(texture, rkSetTextureNumFrames(texture, 3));
    EXPECT_EQ(3, rkGetTextureNumFrames(texture));
    rkDestroyTexture(texture);
    rkClearError();
}

} // namespace

namespace {

// The pixel (x, y) of the large rasters below, as 0xRRGGBB: no two neighbouring rows or columns alike.
std::uint32_t Painted(int x, int y)
{
    return static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 | static_cast<std::uint32_t>((y * 3) & 0xFF) << 8 |
        static_cast<std::uint32_t>((x + 5 * y) & 0xFF);
}

constexpr int kLargeWidth = 700;
constexpr int kLargeHeight = 500; // a megabyte of rows: several blocks of them

// The same image as a bottom-up BMP, a top-down BMP, and a 24-bit Sun raster stored plain and run-length.
std::vector<std::pair<const char*, Bytes>> LargeRasters()
{
    const std::string bottomUp = PaintedBmp24(kLargeWidth, kLargeHeight, Painted);
    const std::size_t stride = (3 * kLargeWidth + 3) / 4 * 4;
    const std::size_t headers = bottomUp.size() - stride * kLargeHeight;
    Bytes topDown(bottomUp.begin(), bottomUp.begin() + static_cast<std::ptrdiff_t>(headers));
    const std::uint32_t negative = static_cast<std::uint32_t>(-kLargeHeight);
    for (int i = 0; i < 4; ++i)
        topDown[22 + i] = static_cast<std::uint8_t>(negative >> (8 * i));
    for (int y = kLargeHeight - 1; y >= 0; --y) {
        const auto row = bottomUp.begin() + static_cast<std::ptrdiff_t>(headers + stride * y);
        topDown.insert(topDown.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    auto sun = [](std::uint32_t type) {
        Bytes b;
        for (std::uint32_t v : {0x59A66A95u, std::uint32_t{kLargeWidth}, std::uint32_t{kLargeHeight}, 24u, 0u, type,
                                0u, 0u})
            Be(b, v);
        Bytes rows;
        for (int y = 0; y < kLargeHeight; ++y) {
            for (int x = 0; x < kLargeWidth; ++x)
                for (int shift : {0, 8, 16})
                    rows.push_back(static_cast<std::uint8_t>(Painted(x, y) >> shift));
            if (rows.size() % 2)
                rows.push_back(0);
        }
        if (type != 2) {
            b.insert(b.end(), rows.begin(), rows.end());
            return b;
        }
        // Run-length: every byte as it is (0x80 escaped), but for runs of three or more, which may go on into the
        // next row.
        for (std::size_t i = 0; i < rows.size();) {
            std::size_t run = 1;
            while (i + run < rows.size() && rows[i + run] == rows[i] && run < 256)
                ++run;
            if (run >= 3) {
                b.insert(b.end(), {0x80, static_cast<std::uint8_t>(run - 1), rows[i]});
            } else {
                for (std::size_t k = 0; k < run; ++k) {
                    b.push_back(rows[i]);
                    if (rows[i] == 0x80)
                        b.push_back(0);
                }
            }
            i += run;
        }
        return b;
    };
    return {{"large-up.bmp", Bytes(bottomUp.begin(), bottomUp.end())},
            {"large-down.bmp", topDown},
            {"large.ras", sun(1)},
            {"large-rle.ras", sun(2)}};
}

// The file to cut, and at which block asked of it (counted from 1) it shrinks to its first 64 bytes.
std::string shrinking;
int blocksAsked = 0;
int shrinkAtBlock = 0;
void ShrinkAtBlock(const std::string& path, std::uint64_t, std::size_t)
{
    if (path == shrinking && ++blocksAsked == shrinkAtBlock)
        std::filesystem::resize_file(path, 64);
}

} // namespace

// A large raster's rows are read a block at a time and decoded as they come, whichever order its file holds them
// in. A file that shrinks once its rows are being read is refused as ending before its image does, wherever
// the cut comes, and never ends the process.
TEST_F(RasterTest, LargeRastersAreReadABlockAtATimeAndOneThatShrinksUnderItsReaderIsRefusedAsCut)
{
    for (const auto& [name, bytes] : LargeRasters()) {
        SCOPED_TRACE(name);
        const std::string path = Write(name, bytes);
        RkRaster* whole = rkReadRaster(path.c_str(), 0);
        ASSERT_NE(nullptr, whole);
        ASSERT_EQ(kLargeWidth, rkGetRasterWidth(whole));
        ASSERT_EQ(kLargeHeight, rkGetRasterHeight(whole));
        int wrong = 0;
        for (int y = 0; y < kLargeHeight; ++y)
            for (int x = 0; x < kLargeWidth; ++x)
                wrong += rkGetRasterPixel(whole, x, y) != Painted(x, y);
        EXPECT_EQ(0, wrong);
        rkDestroyRaster(whole);
        // The magic, the header, the first block of rows, then the second: cut as each is asked.
        for (const int block : {3, 4}) {
            Write(name, bytes);
            shrinking = path;
            blocksAsked = 0;
            shrinkAtBlock = block;
            const win32::ImageReadObserver before = win32::SetImageReadObserver(&ShrinkAtBlock);
            SetLastError(ERROR_SUCCESS);
            rkClearError();
            EXPECT_EQ(nullptr, rkReadRaster(path.c_str(), 0)) << "cut at block " << block;
            EXPECT_EQ(static_cast<int>(RkError::ReadFailed), rkGetError()) << "cut at block " << block;
            EXPECT_EQ(static_cast<DWORD>(ERROR_HANDLE_EOF), GetLastError()) << "cut at block " << block;
            win32::SetImageReadObserver(before);
            shrinking.clear();
        }
    }
}

// The run's end, as a stop signal does, ends the read of a large raster at its first look: the time-out ends
// the run within moments. The same file reads once the run has no end.
TEST_F(RasterTest, TheRunsEndEndsTheReadOfALargeRaster)
{
    for (const auto& [name, bytes] : LargeRasters()) {
        SCOPED_TRACE(name);
        const std::string path = Write(name, bytes);
        {
            const PassedRunDeadline passed;
            EXPECT_EQ(nullptr, rkReadRaster(path.c_str(), 0));
            EXPECT_EQ(nullptr, rkReadTexture(path.c_str()));
        }
        RkRaster* raster = rkReadRaster(path.c_str(), 0);
        EXPECT_NE(nullptr, raster);
        rkDestroyRaster(raster);
    }
}
