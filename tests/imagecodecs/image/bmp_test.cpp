/*
 * Checks the BMP side of the image code: Texture2Bmp and Texture2Ras write raw textures to files,
 * OvexBmpImage reads BMP files back, and the tests compare the bytes. Each BmpFiles test writes
 * into its own scratch folder through the fixture's `path`, so one test's file never reaches the
 * next. LoadBytes feeds byte arrays through an in-memory stream, so hand-made or truncated files
 * can be tried without writing them to disk. Texture2Bmp and Texture2Ras return 0 on success and 1
 * on failure. Load, LoadFromStream and WriteBmpFile return 1 on success.
 */
#include "imagecodecs/image/ovexbmpimage.h"
#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/image/ovximage.h"
#include "imagecodecs/imagetestutil.h"
#include "kit/core/ovexstream.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using imagetest::Bytes;
using ovximage::OvexBmpImage;

// The image's DIB as loaded: as WrittenFilesReadBackUnchanged shows, this is the file without its
// first 14 bytes.
Bytes DibOf(const ovximage::OvexImage& image)
{
    return Bytes(image.pGetDib(), image.pGetDib() + image.ulGetDibBytes());
}

// Reads four bytes as a little-endian value. The top byte is cast first so that shifting it by 24
// cannot overflow an int.
std::uint32_t Le32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

void PutLe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The stream gets one byte more than the data, so empty input still makes a buffer. It is rewound
// to 0 before loading, because StreamOut leaves the position at the end.
int LoadBytes(OvexBmpImage& image, const Bytes& bytes)
{
    OvexStreamHugeMemory stream(STREAM_HUGEMEMORY, bytes.size() + 1);
    if (!bytes.empty())
        stream.StreamOut(bytes.data(), bytes.size());
    stream.Seek(0, 0);
    return image.LoadFromStream(&stream);
}

// Every test gets a fresh scratch folder, and `path` points to a file named SFIMAGE.BMP inside it.
class BmpFiles : public testing::Test {
protected:
    // A 24-bit 3 x 2 image, bottom row first: red green blue / white black grey.
    static constexpr unsigned char TEXTURE[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};

    // Uses EXPECT rather than ASSERT, so a failed write still returns whatever is on disk and the
    // caller's size checks report the failure.
    Bytes WrittenTexture()
    {
        EXPECT_EQ(Texture2Bmp(path.c_str(), 3, 2, 3, TEXTURE), 0);
        return imagetest::ReadBytes(path);
    }

    imagetest::ScratchDir dir;
    std::string path = dir.File("SFIMAGE.BMP");
};

TEST_F(BmpFiles, ThreeByTwoTextureIs78BytesWithRedStoredBlueFirst)
{
    const Bytes file = WrittenTexture();
    // 78 bytes = 14 file header + 40 info header + 24 pixel bytes. Offset 2 holds the file size,
    // 10 the offset to the pixels and 34 the image size.
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), 78u);
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 34), 24u); // image size: 2 rows of 9 bytes padded to 12
    // The red pixel (255, 0, 0) is stored as 0, 0, 255, blue first. Each 9-byte row gets 3 zero
    // bytes to reach 12.
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 66), (Bytes{0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(file.begin() + 66, file.end()), (Bytes{255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0}));
}

TEST_F(BmpFiles, WrittenFilesReadBackUnchanged)
{
    const Bytes file = WrittenTexture();
    OvexBmpImage image;
    ASSERT_EQ(image.Load(path.c_str()), 1);
    EXPECT_EQ(image.nGetWidth(), 3);
    EXPECT_EQ(image.nGetHeight(), 2);
    EXPECT_EQ(image.uGetBitCount(), 24);
    EXPECT_EQ(DibOf(image), Bytes(file.begin() + 14, file.end()));

    // Written again by the image, the file is the same.
    const std::string again = dir.File("again.bmp");
    // Writing the loaded image back out must give the same bytes, so reading and writing lose
    // nothing.
    ASSERT_EQ(image.WriteBmpFile(again.c_str()), 1);
    EXPECT_EQ(imagetest::ReadBytes(again), file);
}

TEST_F(BmpFiles, PalettedDibsRoundTrip)
{
    // GIF images of several depths, and an interlaced one, written as BMP and read back, must give
    // the same DIB. The file must be just the 14-byte header plus that DIB.
    for (const char* name : {"gif1.gif", "gif4.gif", "gif8.gif", "interlaced.gif"}) {
        ovximage::OvexGifImage gif;
        ASSERT_EQ(gif.Load(imagetest::FixturePath(name).c_str()), 1);
        ASSERT_EQ(gif.WriteBmpFile(path.c_str()), 1);
        OvexBmpImage bmp;
        ASSERT_EQ(bmp.Load(path.c_str()), 1) << name;
        EXPECT_EQ(DibOf(bmp), DibOf(gif)) << name;
        EXPECT_EQ(imagetest::ReadBytes(path).size(), 14 + gif.ulGetDibBytes());
    }
}

TEST_F(BmpFiles, IntensityAndAlphaTextures)
{
    const unsigned char grey[] = {0, 100, 200, 255};                 // 2 x 2, one component
    const unsigned char greyAlpha[] = {10, 1, 20, 2, 30, 3, 40, 4};  // 2 x 2, two components
    const unsigned char rgba[] = {1, 2, 3, 9, 4, 5, 6, 9};           // 2 x 1, four components
    struct Case {
        int width, height, components;
        const unsigned char* pixels;
        WORD bits;
        Bytes firstRow;
    };
    // One component gives an 8-bit image, so the first row 0, 100 is padded to 4 bytes. With two
    // components only the first of each pair is kept (10, 20). Four components give 24-bit
    // blue-first pixels with alpha dropped: 6 bytes padded to 8.
    const Case cases[] = {
        {2, 2, 1, grey, 8, {0, 100, 0, 0}},
        {2, 2, 2, greyAlpha, 8, {10, 20, 0, 0}},
        {2, 1, 4, rgba, 24, {3, 2, 1, 6, 5, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Texture2Bmp(path.c_str(), c.width, c.height, c.components, c.pixels), 0);
        OvexBmpImage image;
        ASSERT_EQ(image.Load(path.c_str()), 1) << c.components;
        EXPECT_EQ(image.uGetBitCount(), c.bits);
        EXPECT_EQ(Bytes(image.pGetBits(), image.pGetBits() + c.firstRow.size()), c.firstRow);
        if (c.bits == 8) {
            // Colour table entries are 4 bytes each, so entry 200 starts at byte 800 and holds
            // grey 200 with a zero fourth byte.
            const unsigned char* entry200 = image.pGetColorTable() + 4 * 200;
            EXPECT_EQ(Bytes(entry200, entry200 + 4), (Bytes{200, 200, 200, 0}));
        }
    }
}

TEST_F(BmpFiles, BadTextureArgumentsFailAndLeaveNoFile)
{
    const unsigned char pixel[4] = {};
    // Each bad case starts from a 3-byte file at `path`, so the test can show that a failing call
    // removes it. The cases are 0 or 5 components, zero width, negative height and a width of
    // 20000.
    for (auto [w, h, comps] : {std::tuple{1, 1, 0}, {1, 1, 5}, {0, 1, 3}, {1, -1, 3}, {20000, 1, 3}}) {
        imagetest::WriteBytes(path, {1, 2, 3});
        EXPECT_EQ(Texture2Bmp(path.c_str(), w, h, comps, pixel), 1);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // Null pixels, and a path in a folder that does not exist, fail too.
    EXPECT_EQ(Texture2Bmp(path.c_str(), 1, 1, 3, nullptr), 1);
    EXPECT_EQ(Texture2Bmp(dir.File("no/such/folder/x.bmp").c_str(), 1, 1, 3, pixel), 1);
}

TEST_F(BmpFiles, SunRasterTextureStartsWithTheTopRow)
{
    const std::string ras = dir.File("tex.ras");
    ASSERT_EQ(Texture2Ras(ras.c_str(), 3, 2, 3, TEXTURE), 0);
    // The raster file's rows start from the top, so TEXTURE's second row comes first in the
    // expected bytes.
    imagetest::Rgb top{3, 2, {255, 255, 255, 0, 0, 0, 128, 128, 128, 255, 0, 0, 0, 255, 0, 0, 0, 255}};
    EXPECT_EQ(imagetest::ReadBytes(ras), imagetest::ExpectedRaster(top));
    EXPECT_EQ(Texture2Ras(ras.c_str(), 3, 2, 7, TEXTURE), 1);
    EXPECT_FALSE(std::filesystem::exists(ras));
}

TEST_F(BmpFiles, MalformedFilesFail)
{
    const Bytes good = WrittenTexture();
    OvexBmpImage check;
    ASSERT_EQ(LoadBytes(check, good), 1);

    // Returns a copy of the good file with `value` written little-endian over `bytes` bytes at
    // offset `at`.
    auto with = [&](std::size_t at, std::uint32_t value, int bytes = 4) {
        Bytes b = good;
        for (int i = 0; i < bytes; ++i)
            b[at + i] = static_cast<unsigned char>(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes data;
    };
    // The offsets patched are 0 for the signature, 14 for the info header size, 18 for width, 22
    // for height (negative means top-down), 26 for planes, 28 for bit count, 30 for compression,
    // 46 for colours used and 10 for the pixel offset.
    const Case cases[] = {
        {"not BM", with(0, 'B' | 'A' << 8, 2)},
        {"core header", with(14, 12)},
        {"huge header", with(14, 100000)},
        {"zero width", with(18, 0)},
        {"negative width", with(18, 0xFFFFFFFF)},
        {"top-down", with(22, static_cast<std::uint32_t>(-2))},
        {"huge", with(18, 70000)},
        {"two planes", with(26, 2, 2)},
        {"7 bits", with(28, 7, 2)},
        {"run-length", with(30, 1)},
        {"too many colours", with(46, 257)},
        {"offset inside the header", with(10, 20)},
        {"offset past the end", with(10, 1000)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        OvexBmpImage image;
        EXPECT_EQ(LoadBytes(image, c.data), 0) << c.what;
        // A failed load must leave no DIB behind.
        EXPECT_EQ(image.pGetDib(), nullptr) << c.what;
    }
    // Every prefix shorter than the whole file, from empty up to 77 bytes, must fail.
    for (std::size_t length = 0; length < good.size(); ++length) {
        OvexBmpImage image;
        EXPECT_EQ(LoadBytes(image, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))), 0)
            << length;
    }
}

TEST_F(BmpFiles, RowsAfterAGapAreFound)
{
    Bytes file = WrittenTexture();
    // Six filler bytes go in after the 54 header bytes, and the pixel offset moves from 54 to 60.
    // The first pixel must still read 0, 0, 255, which shows the reader follows the offset and
    // does not assume the pixels follow the header.
    file.insert(file.begin() + 54, {9, 9, 9, 9, 9, 9});
    PutLe32(file, 10, 60);
    OvexBmpImage image;
    ASSERT_EQ(LoadBytes(image, file), 1);
    EXPECT_EQ(Bytes(image.pGetBits(), image.pGetBits() + 3), (Bytes{0, 0, 255}));
}

TEST(CvtLongsTest, SwapsWholeValuesOnly)
{
    LONG values[2] = {0x11223344, 0x55667788};
    // Only the first value comes back byte-reversed (0x11223344 becomes 0x44332211). The second,
    // which the count 7 does not wholly cover, stays as it was.
    CvtLongs(values, 7);
    EXPECT_EQ(values[0], 0x44332211);
    EXPECT_EQ(values[1], 0x55667788);
}

} // namespace
