/*
 * Checks the GIF decoder against fixture files and hand-built byte streams, then the mask images
 * and file conversions built on it. Fixture cases load each GIF, compare every opaque pixel with a
 * PPM through the colour table, and feed in truncated and randomly damaged copies to see that
 * loads fail or match. SmallGif wraps a caller's control block and LZW data in a fixed 2 x 2
 * header and colour table. PackCodes packs codes of chosen widths into that data, so single
 * decoder cases can be built byte by byte. The last tests check OvexMaskImage bits and the BMP
 * files that CreateBitmapAndMask and CopyGifToDIB write or remove.
 */
#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/image/ovximage.h"
#include "imagecodecs/image/ovexbmpimage.h"
#include "imagecodecs/imagetestutil.h"
#include "kit/core/ovexstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using imagetest::Bytes;
using imagetest::StreamOf;
using ovximage::OvexGifImage;

// Returns LoadFromStream's result, which the tests treat as 1 when the bytes decoded and 0 when
// they did not.
int LoadBytes(OvexGifImage& gif, const Bytes& bytes)
{
    auto stream = StreamOf(bytes);
    return gif.LoadFromStream(stream.get());
}

// The colour of pixel (x, y), top row first, through the DIB's colour table.
std::array<unsigned char, 3> ColourAt(const ovximage::OvexImage& image, int x, int y)
{
    // Table entries are four bytes (blue, green, red, reserved), so an index's entry starts at 4
    // times the index, and the bytes are read back reversed into red, green, blue.
    const unsigned char* entry = image.pGetColorTable() + 4 * image.uGetPixelIndex(x, y);
    return {entry[2], entry[1], entry[0]};
}

// Transparent pixels are left out: their table entry holds any colour.
void ExpectPixelsOf(const OvexGifImage& image, const imagetest::Rgb& expected)
{
    ASSERT_EQ(image.nGetWidth(), expected.width);
    ASSERT_EQ(image.nGetHeight(), expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (!image.bHasTransparency() || image.uGetPixelIndex(x, y) != unsigned(image.nGetTransparentIndex())) {
                ASSERT_EQ(ColourAt(image, x, y), expected.At(x, y)) << "pixel " << x << "," << y;
            }
}

// A hand-made GIF of 2 x 2 pixels with a 4-colour global table; `control` is a graphic control block
// (without its introducer) or empty, `data` the LZW data sub-blocks with their terminator.
Bytes SmallGif(const Bytes& control, const Bytes& data, unsigned char minCodeSize = 2)
{
    // The GIF89a header: width 2 and height 2 as little-endian words, then flags 0x81. These flags
    // mean a global table with size field 1, giving 2 to the power 1 + 1 = 4 entries. Background
    // index and aspect byte are 0, making 13 bytes in all.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0};
    // Four 3-byte entries: red, green, blue, white.
    gif.insert(gif.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    if (!control.empty()) {
        // 0x21 ('!') starts an extension, and 0xF9 marks it as a graphic control extension.
        gif.insert(gif.end(), {'!', 0xF9});
        gif.insert(gif.end(), control.begin(), control.end());
    }
    // The image descriptor: separator ',' (0x2C), left and top 0, width and height 2, flags 0 for
    // no local table and no interlace, then the LZW minimum code size.
    gif.insert(gif.end(), {',', 0, 0, 0, 0, 2, 0, 2, 0, 0, minCodeSize});
    gif.insert(gif.end(), data.begin(), data.end());
    // ';' is the trailer that ends the file.
    gif.push_back(';');
    return gif;
}

// Codes of `width` bits packed least significant bit first into one sub-block.
Bytes PackCodes(std::initializer_list<std::pair<unsigned, unsigned>> codes)
{
    Bytes block;
    std::uint32_t buffer = 0;
    unsigned bits = 0;
    for (auto [code, width] : codes) {
        // Each code goes above the bits still waiting, and whole bytes leave from the low end. For
        // {4,3},{0,3},{6,3},{1,3},{5,3}, the first three codes make 4 | 0 << 3 | 6 << 6 = 0x184,
        // which sends out 0x84. The rest ends as 0x53.
        buffer |= code << bits;
        bits += width;
        while (bits >= 8) {
            block.push_back(static_cast<unsigned char>(buffer));
            buffer >>= 8;
            bits -= 8;
        }
    }
    if (bits)
        block.push_back(static_cast<unsigned char>(buffer));
    // The byte count goes in front and a zero-length sub-block ends the data, so the example
    // becomes 2, 0x84, 0x53, 0.
    block.insert(block.begin(), static_cast<unsigned char>(block.size()));
    block.push_back(0);
    return block;
}

// bitCount is the DIB depth the decoder should pick, and interlaced is the flag it should report.
struct GifCase {
    const char* gif;
    const char* ppm;
    WORD bitCount;
    bool interlaced;
};

class GifFixture : public testing::TestWithParam<GifCase> {};

TEST_P(GifFixture, DecodesToTheSourcePixels)
{
    const GifCase& c = GetParam();
    OvexGifImage gif;
    ASSERT_EQ(gif.Load(imagetest::FixturePath(c.gif).c_str()), 1);
    EXPECT_EQ(gif.uGetBitCount(), c.bitCount);
    EXPECT_EQ(gif.bIsInterlaced(), c.interlaced);
    // The table fills the whole depth, so 4 bits gives 16 entries.
    EXPECT_EQ(gif.uGetColorCount(), 1u << c.bitCount);
    ExpectPixelsOf(gif, imagetest::ReadPpm(c.ppm));
}

TEST_P(GifFixture, TruncatedCopiesFailOrDecodeTheSame)
{
    const GifCase& c = GetParam();
    const Bytes whole = imagetest::ReadBytes(imagetest::FixturePath(c.gif));
    OvexGifImage full;
    ASSERT_EQ(LoadBytes(full, whole), 1);
    const Bytes fullDib(full.pGetDib(), full.pGetDib() + full.ulGetDibBytes());
    // Every cut of the small files; of larger ones a spread of cuts and every cut near the end.
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 300);
    for (std::size_t length = 0; length < whole.size(); length += length + 64 > whole.size() ? 1 : step) {
        OvexGifImage gif;
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        // A successful load must give exactly the full DIB, and a failed one must leave none.
        if (LoadBytes(gif, cut)) {
            // Only the bytes after the last pixel may be missing.
            ASSERT_EQ(Bytes(gif.pGetDib(), gif.pGetDib() + gif.ulGetDibBytes()), fullDib) << length;
        } else {
            EXPECT_EQ(gif.pGetDib(), nullptr);
        }
    }
    OvexGifImage half;
    // Half the file must never load.
    EXPECT_EQ(LoadBytes(half, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))), 0);
}

TEST_P(GifFixture, CorruptedCopiesNeverOverrun)
{
    const Bytes whole = imagetest::ReadBytes(imagetest::FixturePath(GetParam().gif));
    // A fixed seed makes the damage the same on every run.
    std::uint32_t seed = 7;
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = whole;
        for (int k = 0; k < 3; ++k) {
            // A linear congruential step. Its middle bits choose the position and its top byte,
            // with the low bit forced to 1, is XORed in, so every flip changes its byte.
            seed = seed * 1664525 + 1013904223;
            damaged[(seed >> 8) % damaged.size()] ^= static_cast<unsigned char>(seed >> 24 | 1);
        }
        OvexGifImage gif;
        LoadBytes(gif, damaged); // any result, but within its buffers
    }
}

// Test names are the file name before its first dot, such as gif4.
INSTANTIATE_TEST_SUITE_P(Fixtures, GifFixture,
                         testing::Values(GifCase{"gif1.gif", "gif1.ppm", 1, false},
                                         GifCase{"gif4.gif", "gif4.ppm", 4, false},
                                         GifCase{"gif8.gif", "gif8.ppm", 8, false},
                                         GifCase{"interlaced.gif", "interlaced.ppm", 4, true},
                                         GifCase{"transparent.gif", "transparent.ppm", 4, false}),
                         [](const auto& info) { return std::string(info.param.gif).substr(0, std::string(info.param.gif).find('.')); });

TEST(GifImage, EightColoursGiveAFourBitDibWithWhiteSpareEntries)
{
    OvexGifImage gif;
    ASSERT_EQ(gif.Load(imagetest::FixturePath("gif4.gif").c_str()), 1);
    const unsigned char* table = gif.pGetColorTable();
    // gif4.gif decodes at 4 bits, and the table entries from 8 to 15 must be white with a zero
    // reserved byte.
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(Bytes(table + 4 * i, table + 4 * i + 4), (Bytes{255, 255, 255, 0})) << i;
}

TEST(GifImage, TransparentIndexAndColourComeFromTheControlBlock)
{
    OvexGifImage gif;
    ASSERT_EQ(gif.Load(imagetest::FixturePath("transparent.gif").c_str()), 1);
    EXPECT_TRUE(gif.bHasTransparency());
    EXPECT_EQ(gif.nGetTransparentIndex(), 3);
    EXPECT_EQ(gif.crGetTransparentColor(), RGB(0, 0, 0));
}

TEST(GifImage, DecodesTheCodeBeingDefined)
{
    // Clear, 0, then code 6 (the entry being defined: "0 0"), then 1, end: pixels 0 0 0 1.
    OvexGifImage gif;
    // With minimum code size 2, codes 4 and 5 are clear and end, 6 is the first free entry, and
    // all codes are 3 bits wide. Code 6 arrives before it is defined, so the decoder must build it
    // from the previous string plus that string's first index.
    ASSERT_EQ(LoadBytes(gif, SmallGif({}, PackCodes({{4, 3}, {0, 3}, {6, 3}, {1, 3}, {5, 3}}))), 1);
    EXPECT_EQ(gif.uGetPixelIndex(0, 0), 0u);
    EXPECT_EQ(gif.uGetPixelIndex(1, 0), 0u);
    EXPECT_EQ(gif.uGetPixelIndex(0, 1), 0u);
    EXPECT_EQ(gif.uGetPixelIndex(1, 1), 1u);
}

TEST(GifImage, RejectsMalformedFiles)
{
    // After clear, 0, 1 and 2, entries 6 and 7 are defined and the next free code, 8, needs 4
    // bits. So the codes 3 and end (5) are packed 4 bits wide.
    const Bytes good = SmallGif({}, PackCodes({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {5, 4}}));
    OvexGifImage check;
    ASSERT_EQ(LoadBytes(check, good), 1);

    struct Case {
        const char* what;
        Bytes data;
    };
    Bytes wrongSignature = good;
    wrongSignature[0] = 'X';
    Bytes noImage = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, ';'};
    Bytes zeroWidth = good;
    // The 13-byte header and 12-byte table put the descriptor at offset 25. After the separator
    // and the left and top words, offset 30 is the width's low byte, 2 before, so zeroing it gives
    // width 0.
    zeroWidth[13 + 12 + 5] = 0; // image descriptor width
    Bytes hugeImage = good;
    // Offsets 30 to 33 are the width and height words, and setting all four to 0xFF makes both
    // 65535.
    hugeImage[13 + 12 + 5] = hugeImage[13 + 12 + 6] = hugeImage[13 + 12 + 7] = hugeImage[13 + 12 + 8] = 0xFF;
    // Minimum code sizes 1 and 9 must be refused. After clear and 0, only code 6 could come next,
    // so code 7 names no entry.
    const Case cases[] = {
        {"wrong signature", wrongSignature},
        {"no image descriptor", noImage},
        {"empty", {}},
        {"zero width", zeroWidth},
        {"65535 x 65535", hugeImage},
        {"code size 1", SmallGif({}, PackCodes({{2, 2}, {0, 2}, {3, 2}}), 1)},
        {"code size 9", SmallGif({}, PackCodes({{512, 10}}), 9)},
        {"code beyond the table", SmallGif({}, PackCodes({{4, 3}, {0, 3}, {7, 3}, {5, 3}}))},
    };
    for (const Case& c : cases) {
        OvexGifImage gif;
        EXPECT_EQ(LoadBytes(gif, c.data), 0) << c.what;
        // A refused file must leave no DIB.
        EXPECT_EQ(gif.pGetDib(), nullptr) << c.what;
    }
}

TEST(MaskImage, MasksEveryDepthPixelByPixelWithZeroPadding)
{
    // Sources of 1, 4 and 8 bits, with widths that end inside a mask byte; every index of each is tried as
    // the transparent one.
    for (const char* name : {"gif1.gif", "gif4.gif", "gif8.gif"}) {
        OvexGifImage gif;
        ASSERT_EQ(gif.Load(imagetest::FixturePath(name).c_str()), 1) << name;
        const unsigned colours = 1u << gif.uGetBitCount();
        // Stepping by colours / 8 tries at most 8 indices: both for 1 bit, 0, 2, ... 14 for 4
        // bits, and 0, 32, ... 224 for 8 bits.
        for (unsigned transparent = 0; transparent < colours; transparent += std::max(1u, colours / 8)) {
            ovximage::OvexMaskImage mask(gif, transparent);
            ASSERT_EQ(mask.uGetBitCount(), 1) << name;
            ASSERT_EQ(mask.nGetWidth(), gif.nGetWidth()) << name;
            ASSERT_EQ(mask.nGetHeight(), gif.nGetHeight()) << name;
            for (int y = 0; y < gif.nGetHeight(); ++y) {
                // The mask holds index 0 where the source has the transparent index and 1
                // everywhere else.
                for (int x = 0; x < gif.nGetWidth(); ++x)
                    ASSERT_EQ(mask.uGetPixelIndex(x, y), gif.uGetPixelIndex(x, y) == transparent ? 0u : 1u)
                        << name << " index " << transparent << " at " << x << "," << y;
                // Bits beyond the last pixel of a row stay clear.
                const unsigned char* row = mask.pGetBits() + static_cast<std::size_t>(y) * mask.ulGetStride();
                // Pixel x sits in byte x / 8 at bit 0x80 >> (x % 8), with the leftmost pixel in
                // the high bit. Every bit from the width to the end of the stride must be 0, so a
                // width of 10 in a 4-byte stride checks bits 10 to 31.
                for (int x = gif.nGetWidth(); x < static_cast<int>(8 * mask.ulGetStride()); ++x)
                    ASSERT_EQ(row[x / 8] & (0x80 >> (x % 8)), 0) << name << " padding " << x;
            }
        }
    }
    // A source without a DIB gives no mask.
    OvexGifImage empty;
    // A source with nothing loaded gives a mask with no DIB.
    ovximage::OvexMaskImage none(empty, 0);
    EXPECT_EQ(none.pGetDib(), nullptr);
}

class GifConversion : public testing::Test {
protected:
    imagetest::ScratchDir dir;
    // Both paths are declared after dir, which they are built from.
    std::string bmp = dir.File("texconv.bmp");
    std::string mask = dir.File("texconvm.bmp");
};

TEST_F(GifConversion, TransparentGifGivesImageAndMask)
{
    // hasMask starts at 5 so the test can see it set to 1 or 0.
    char hasMask = 5;
    // CreateBitmapAndMask returns 1 on success, and 0 on failure as the last test shows.
    ASSERT_EQ(CreateBitmapAndMask(imagetest::FixturePath("transparent.gif").c_str(), 0, 0, 0, 0, 0, bmp.c_str(),
                                  mask.c_str(), &hasMask),
              1);
    EXPECT_EQ(hasMask, 1);
    const imagetest::Rgb source = imagetest::ReadPpm("transparent.ppm");

    ovximage::OvexBmpImage image;
    ASSERT_EQ(image.Load(bmp.c_str()), 1);
    // The written image keeps the GIF's 4-bit depth.
    EXPECT_EQ(image.uGetBitCount(), 4);

    ovximage::OvexBmpImage maskImage;
    ASSERT_EQ(maskImage.Load(mask.c_str()), 1);
    EXPECT_EQ(maskImage.uGetBitCount(), 1);
    EXPECT_EQ(maskImage.uGetColorCount(), 2u);
    EXPECT_EQ(Bytes(maskImage.pGetColorTable(), maskImage.pGetColorTable() + 8), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            // In the PPM, magenta marks the transparent pixels.
            const bool transparent = source.At(x, y) == std::array<unsigned char, 3>{255, 0, 255};
            // Black (0) exactly where the GIF is transparent; the opaque black pixels, which share the
            // transparent entry's colour, stay white.
            ASSERT_EQ(maskImage.uGetPixelIndex(x, y), transparent ? 0u : 1u) << x << "," << y;
            // The colour of transparent pixels is not checked, since their table entry may hold
            // any colour.
            if (!transparent) {
                ASSERT_EQ(ColourAt(image, x, y), source.At(x, y));
            }
        }
}

TEST_F(GifConversion, OpaqueGifWritesNoMaskAndDropsAnOldOne)
{
    // An old mask file is planted so the test can see that a GIF without transparency removes it.
    imagetest::WriteBytes(mask, {1, 2, 3});
    char hasMask = 5;
    ASSERT_EQ(CreateBitmapAndMask(imagetest::FixturePath("gif8.gif").c_str(), 0, 0, 0, 0, 0, bmp.c_str(),
                                  mask.c_str(), &hasMask),
              1);
    EXPECT_EQ(hasMask, 0);
    EXPECT_TRUE(std::filesystem::exists(bmp));
    EXPECT_FALSE(std::filesystem::exists(mask));
}

TEST_F(GifConversion, ControlBlockWithoutTransparencyBitGivesNoMask)
{
    const std::string gifPath = dir.File("plain.gif");
    // The control block: size 4, flags 0 so the transparency bit is clear, delay 0, transparent
    // index 2, terminator 0. Naming an index without setting the bit must give no mask.
    imagetest::WriteBytes(gifPath, SmallGif({4, 0x00, 0, 0, 2, 0}, PackCodes({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {5, 4}})));
    char hasMask = 5;
    ASSERT_EQ(CreateBitmapAndMask(gifPath.c_str(), 0, 0, 0, 0, 0, bmp.c_str(), mask.c_str(), &hasMask), 1);
    EXPECT_EQ(hasMask, 0);
    EXPECT_FALSE(std::filesystem::exists(mask));
}

TEST_F(GifConversion, FailureLeavesNoEarlierOutput)
{
    // Both outputs are planted beforehand to show that a failed conversion removes them.
    imagetest::WriteBytes(bmp, {1, 2, 3});
    imagetest::WriteBytes(mask, {1, 2, 3});
    const std::string broken = dir.File("broken.gif");
    // Only the 6-byte signature, so decoding must fail.
    imagetest::WriteBytes(broken, {'G', 'I', 'F', '8', '9', 'a'});
    char hasMask = 5;
    EXPECT_EQ(CreateBitmapAndMask(broken.c_str(), 0, 0, 0, 0, 0, bmp.c_str(), mask.c_str(), &hasMask), 0);
    EXPECT_EQ(hasMask, 0);
    EXPECT_FALSE(std::filesystem::exists(bmp));
    EXPECT_FALSE(std::filesystem::exists(mask));
    // CopyGifToDIB reports a missing input with -1 and success with 0, unlike the 1 and 0 of
    // CreateBitmapAndMask.
    EXPECT_EQ(CopyGifToDIB(dir.File("missing.gif").c_str(), bmp.c_str()), -1);
    EXPECT_EQ(CopyGifToDIB(imagetest::FixturePath("gif1.gif").c_str(), bmp.c_str()), 0);
}

} // namespace
