// BMP files of every header form, depth and way of storage, read pixel for pixel; run lengths with their
// escapes; and the files no reader here takes, named by their kind and never called damaged.

#include "platform/renderkit/rasterfile.h"
#include "platform/win32/errors.h"
#include "platform/win32/imagerefusal.h"
#include "support/bmp_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

const std::vector<std::uint32_t> kColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                             0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};
constexpr int kWidth = 5; // an odd width: rows are padded, and pixels share bytes across the row's end
constexpr int kHeight = 3;

// The colours a depth can give every pixel exactly.
int ColoursOf(int bits) { return bits <= 8 ? std::min(8, 1 << bits) : 8; }
int IndexAt(int x, int y, int colours) { return (x + 2 * y + 1) % colours; }

// The rows of the test image as `form` stores them.
std::string StoredRows(const BmpForm& form)
{
    const int colours = ColoursOf(form.bits);
    std::uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
    if (form.compression == 3)
        std::copy(form.masks, form.masks + 3, masks);
    else if (form.bits == 16)
        std::copy_n(std::begin({0x7C00u, 0x03E0u, 0x001Fu}), 3, masks);
    const std::size_t stride = (static_cast<std::size_t>(kWidth) * form.bits + 31) / 32 * 4;
    std::string data;
    for (int s = 0; s < kHeight; ++s) {
        const int y = form.topDown ? s : kHeight - 1 - s;
        std::string row(stride, '\0');
        auto* r = reinterpret_cast<unsigned char*>(row.data());
        for (int x = 0; x < kWidth; ++x) {
            const int index = IndexAt(x, y, colours);
            const std::uint32_t rgb = kColours[static_cast<std::size_t>(index)];
            std::uint32_t value = 0;
            for (int c = 0; c < 3; ++c)
                value |= (rgb >> (16 - 8 * c) & 0xFF) != 0 ? masks[c] : 0;
            switch (form.bits) {
            case 1: r[x / 8] |= static_cast<unsigned char>(index << (7 - x % 8)); break;
            case 4: r[x / 2] |= static_cast<unsigned char>(index << (x % 2 ? 0 : 4)); break;
            case 8: r[x] = static_cast<unsigned char>(index); break;
            case 16: imagecodecs::StoreLE16(r + 2 * x, static_cast<std::uint16_t>(value)); break;
            case 24:
                r[3 * x] = static_cast<unsigned char>(rgb);
                r[3 * x + 1] = static_cast<unsigned char>(rgb >> 8);
                r[3 * x + 2] = static_cast<unsigned char>(rgb >> 16);
                break;
            case 32: imagecodecs::StoreLE32(r + 4 * x, value); break;
            }
        }
        data += row;
    }
    return data;
}

// Decodes the bytes with the last error cleared first.
bool Decode(const std::string& bytes, rk::Raster& raster)
{
    SetLastError(ERROR_SUCCESS);
    return rk::DecodeRaster(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), raster);
}

TEST(BmpForms, EveryHeaderFormAndDepthReadsItsPixelsInBothRowOrders)
{
    const std::uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
    const std::uint32_t k555[3] = {0x7C00, 0x03E0, 0x001F};
    const std::uint32_t kRgbx[3] = {0xFF000000, 0x00FF0000, 0x0000FF00};
    const std::uint32_t kXbgr[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    const std::uint32_t kXrgb[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    const auto fields = [](std::uint32_t size, int bits, const std::uint32_t (&m)[3]) {
        return BmpForm{size, bits, 3, false, {m[0], m[1], m[2]}};
    };
    std::vector<BmpForm> forms = {
        {12, 1}, {12, 4}, {12, 8}, {12, 24}, // OS/2 1.x
        {16, 24}, {64, 8}, {64, 24},          // OS/2 2.x, short and whole
        {40, 1}, {40, 4}, {40, 8}, {40, 16}, {40, 24}, {40, 32},
        fields(40, 16, k565), fields(40, 32, kRgbx), fields(56, 32, kXrgb),
        fields(108, 16, k555), fields(108, 32, kXbgr), {108, 24},
        fields(124, 16, k565), fields(124, 32, kXrgb), {124, 8}, {124, 32},
    };
    for (const BmpForm bottomUp : std::vector<BmpForm>(forms)) {
        BmpForm topDown = bottomUp;
        topDown.topDown = true;
        // The core header's height is an unsigned count: it has no top-down form.
        if (bottomUp.headerSize != 12)
            forms.push_back(topDown);
    }
    for (const BmpForm& form : forms) {
        SCOPED_TRACE(testing::Message() << "header " << form.headerSize << ", " << form.bits << " bits, compression "
                                        << form.compression << (form.topDown ? ", top-down" : ", bottom-up"));
        const int colours = ColoursOf(form.bits);
        const std::vector<std::uint32_t> palette =
            form.bits <= 8 ? std::vector<std::uint32_t>(kColours.begin(), kColours.begin() + colours)
                           : std::vector<std::uint32_t>{};
        rk::Raster raster;
        ASSERT_TRUE(Decode(BmpFile(form, kWidth, kHeight, palette, StoredRows(form)), raster)) << GetLastError();
        ASSERT_EQ(kWidth, raster.width);
        ASSERT_EQ(kHeight, raster.height);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(kColours[static_cast<std::size_t>(IndexAt(x, y, colours))],
                          raster.pixels[static_cast<std::size_t>(y * kWidth + x)])
                    << x << "," << y;
    }
}

TEST(BmpForms, BitFieldsScaleEachChannelFromItsOwnWidth)
{
    // 5-6-5: red 16 of 31, green 32 of 63, blue 31 of 31; 5-5-5: red 16, green 0, blue 1.
    std::string data(4, '\0');
    imagecodecs::StoreLE16(reinterpret_cast<unsigned char*>(data.data()), 16 << 11 | 32 << 5 | 31);
    rk::Raster raster;
    ASSERT_TRUE(Decode(BmpFile({40, 16, 3, false, {0xF800, 0x07E0, 0x001F}}, 1, 1, {}, data), raster));
    EXPECT_EQ(std::uint32_t{16 * 255 / 31} << 16 | std::uint32_t{32 * 255 / 63} << 8 | 255, raster.pixels[0]);
    imagecodecs::StoreLE16(reinterpret_cast<unsigned char*>(data.data()), 16 << 10 | 1);
    ASSERT_TRUE(Decode(BmpFile({40, 16}, 1, 1, {}, data), raster));
    EXPECT_EQ(std::uint32_t{16 * 255 / 31} << 16 | 255 / 31, raster.pixels[0]);
}

// Run lengths as written byte by byte, with the image they stand for, rows from the top, as palette indices.
struct RleCase {
    const char* what;
    int bits;
    int width;
    int height;
    std::string data;
    std::vector<int> indices;
};

std::string ByteString(std::initializer_list<int> bytes)
{
    std::string s;
    for (const int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(BmpForms, RunLengthsUnpackWithTheirEscapesLeavingSkippedPixelsAtIndexZero)
{
    const RleCase cases[] = {
        {"RLE8: runs, an absolute stretch with its pad byte, a run past the row's end, a delta along the row",
         8, 4, 3,
         ByteString({3, 1, 0, 0,                        // bottom row: 1 1 1, the rest left
                0, 3, 2, 3, 1, 0, 5, 2, 0, 0,      // middle row: 2 3 1 (padded), then five 2s cut at the row's end
                0, 2, 1, 0, 1, 3, 0, 1}),          // top row: one right, a 3, the end of the bitmap
         {0, 3, 0, 0, //
          2, 3, 1, 2, //
          1, 1, 1, 0}},
        {"RLE8: a delta up two rows keeps its column, the rows it passes are left", 8, 3, 3,
         ByteString({2, 1, 0, 2, 0, 2, 1, 2, 0, 0}),
         {0, 0, 2, //
          0, 0, 0, //
          1, 1, 0}},
        {"RLE8: the end of the bitmap leaves every row above it", 8, 2, 3, ByteString({2, 4, 0, 1}),
         {0, 0, //
          0, 0, //
          4, 4}},
        {"RLE4: a run alternates its two indices, absolute stretches of odd and even byte counts", 4, 5, 3,
         ByteString({5, 0x12, 0, 0,                     // bottom row: 1 2 1 2 1
                0, 5, 0x34, 0x56, 0x70, 0, 0, 0,   // middle row: 3 4 5 6 7, three bytes padded to four
                0, 3, 0x34, 0x50, 2, 0x67, 0, 1}), // top row: 3 4 5, then 6 7
         {3, 4, 5, 6, 7, //
          3, 4, 5, 6, 7, //
          1, 2, 1, 2, 1}},
        {"RLE4: a run and an absolute stretch past the row's end are cut at it", 4, 3, 1,
         ByteString({0, 5, 0x12, 0x34, 0x50, 0, 9, 0x77, 0, 1}), {1, 2, 3}},
        // Writers that leave out the markers after the last pixel: the top row is whole, so is the image.
        {"RLE8: data that end with the top row's last run, with no end of row or of the bitmap", 8, 4, 2,
         ByteString({4, 1, 0, 0, 2, 2, 2, 3}),
         {2, 2, 3, 3, //
          1, 1, 1, 1}},
        {"RLE4: data that end with the top row's absolute stretch, with neither its pad byte nor a marker", 4, 5, 2,
         ByteString({5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70}),
         {3, 4, 5, 6, 7, //
          1, 2, 1, 2, 1}},
        {"RLE8: data that end inside the escape after the top row's last pixel", 8, 2, 1, ByteString({2, 5, 0}),
         {5, 5}},
    };
    std::vector<std::uint32_t> palette(kColours);
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.what);
        rk::Raster raster;
        const BmpForm form{40, c.bits, c.bits == 8 ? 1u : 2u};
        ASSERT_TRUE(Decode(BmpFile(form, c.width, c.height, palette, c.data), raster)) << GetLastError();
        ASSERT_EQ(c.indices.size(), raster.pixels.size());
        for (std::size_t i = 0; i < c.indices.size(); ++i)
            EXPECT_EQ(kColours[static_cast<std::size_t>(c.indices[i])], raster.pixels[i]) << "pixel " << i;
    }
}

TEST(BmpForms, KindsNotReadAreNamedAndDamagedOrShortFilesAreTold)
{
    const std::string rows(64, '\0');
    struct Refused {
        BmpForm form;
        std::string data;
        long error;
        const char* kind;
    };
    const Refused cases[] = {
        {{40, 64, 3}, rows, ERROR_NOT_SUPPORTED, "a BMP compressed as bit fields of 64 bits"},
        {{40, 24, 4}, rows, ERROR_NOT_SUPPORTED, "a BMP holding a JPEG image"},
        {{40, 32, 5}, rows, ERROR_NOT_SUPPORTED, "a BMP holding a PNG image"},
        {{40, 8, 1, true}, ByteString({0, 1}), ERROR_NOT_SUPPORTED, "a top-down BMP compressed as run lengths"},
        {{40, 2}, rows, ERROR_NOT_SUPPORTED, "a BMP of 2 bits a pixel"},
        {{40, 24, 3}, rows, ERROR_NOT_SUPPORTED, "a BMP compressed as bit fields of 24 bits"},
        {{40, 8, 9}, rows, ERROR_NOT_SUPPORTED, "a BMP compressed in a way numbered 9"},
        {{64, 24, 3}, rows, ERROR_NOT_SUPPORTED, "a BMP compressed as OS/2 Huffman codes"},
        // Damaged: run lengths of 8 bits at 4 bits a pixel; a bit field of two runs of bits; a header of a size
        // no form has.
        {{40, 4, 1}, rows, ERROR_SUCCESS, ""},
        {{40, 16, 3, false, {0xF00F, 0x00F0, 0x0F00}}, rows, ERROR_SUCCESS, ""},
        {{13, 24}, rows, ERROR_SUCCESS, ""},
        // Run lengths that end before the pixels do: in a lower row, in the top row one pixel short, at the start
        // of the top row.
        {{40, 8, 1}, ByteString({4, 1, 0, 0, 4}), ERROR_HANDLE_EOF, ""},
        {{40, 8, 1}, ByteString({4, 1, 0, 0, 0, 3, 1}), ERROR_HANDLE_EOF, ""},
        {{40, 8, 1}, ByteString({4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0, 3, 1}), ERROR_HANDLE_EOF, ""},
        {{40, 8, 1}, ByteString({4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0}), ERROR_HANDLE_EOF, ""},
        {{40, 4, 2}, ByteString({4, 0x11, 0, 0, 4, 0x11, 0, 0, 4, 0x11, 0, 0, 0, 3, 0x11}), ERROR_HANDLE_EOF, ""},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.form.headerSize << ", " << c.form.bits
                                        << " bits, compression " << c.form.compression);
        win32::RefusedKindWords().clear();
        rk::Raster raster;
        EXPECT_FALSE(Decode(BmpFile(c.form, 4, 4, {0, 0xFFFFFF}, c.data), raster));
        EXPECT_EQ(c.error, static_cast<long>(GetLastError()));
        EXPECT_EQ(c.kind, win32::RefusedKindWords());
    }
}

TEST(BmpForms, RunLengthsClaimingMorePixelsThanTheirBytesCanHoldAreRefusedBeforeAnyPixelIsMade)
{
    // 16384 x 4096 pixels from a few bytes: the end of the bitmap at once. Two bytes of run lengths can give at
    // most 255 pixels, so such a file is past the limits.
    rk::Raster raster;
    EXPECT_FALSE(Decode(BmpFile({40, 8, 1}, 16384, 4096, {0}, ByteString({0, 1})), raster));
    EXPECT_EQ(ERROR_FILE_TOO_LARGE, static_cast<long>(GetLastError()));
    EXPECT_EQ(0u, raster.pixels.capacity());
    // The same image written as its rows of full runs is read.
    std::string rows;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 1024; x += 256)
            rows += ByteString({255, 0, 1, 0});
        rows += ByteString({0, 0});
    }
    EXPECT_TRUE(Decode(BmpFile({40, 8, 1}, 1024, 64, {0x123456}, rows), raster)) << GetLastError();
    EXPECT_TRUE(std::ranges::all_of(raster.pixels, [](std::uint32_t p) { return p == 0x123456; }));
}

} // namespace
