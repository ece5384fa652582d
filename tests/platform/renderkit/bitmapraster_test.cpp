// Rasters made from Windows bitmaps: DIB sections of every depth with their colour tables, device bitmaps,
// and handles that are not live bitmaps.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kitfixture.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/gdiobjects.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The picture every case holds: red, green on the top row; blue, white below.
constexpr std::array<std::uint32_t, 4> kPicture = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A 2 x 2 DIB section of `bitCount` bits whose rows, as stored (first row first), are `rows`; `table`
// holds the colour table for depths of 8 bits and below.
struct DibSectionCase {
    const char* name;
    WORD bitCount;
    bool topDown;
    Bytes rows;
    std::vector<RGBQUAD> table;
};

HBITMAP MakeDibSection(const DibSectionCase& c)
{
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    BITMAPINFOHEADER header;
    header.biWidth = 2;
    header.biHeight = c.topDown ? -2 : 2;
    header.biBitCount = c.bitCount;
    header.biClrUsed = static_cast<DWORD>(c.table.size());
    std::memcpy(info.data(), &header, sizeof header);
    if (!c.table.empty())
        std::memcpy(info.data() + sizeof header, c.table.data(), c.table.size() * sizeof(RGBQUAD));
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
    if (bitmap && bits)
        std::memcpy(bits, c.rows.data(), c.rows.size());
    return bitmap;
}

class BitmapRasterTest : public KitTest {};

TEST_F(BitmapRasterTest, DibSectionsBecomeRastersOfTheirColours)
{
    const RGBQUAD red{0, 0, 255, 0}, green{0, 255, 0, 0}, blue{255, 0, 0, 0}, white{255, 255, 255, 0};
    const DibSectionCase cases[] = {
        // Rows of 8 bytes, blue green red unused; bottom row first.
        {"32-bit bottom-up", 32, false, {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}, {}},
        {"32-bit top-down", 32, true, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}, {}},
        // Rows of 6 bytes padded to 8.
        {"24-bit bottom-up", 24, false, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}, {}},
        // A table in another order than the picture: indexes 3 2 on top, 0 1 below.
        {"8-bit with a table", 8, false, {0, 1, 0, 0, 3, 2, 0, 0}, {blue, white, green, red}},
        {"4-bit with a table", 4, true, {0x10, 0, 0, 0, 0x23, 0, 0, 0}, {green, red, blue, white}},
        {"1-bit is two colours", 1, true, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {red, green}},
    };
    for (const auto& c : cases) {
        HBITMAP bitmap = MakeDibSection(c);
        ASSERT_NE(nullptr, bitmap) << c.name;
        RkRaster* raster = rkCreateRasterFromBitmap(bitmap);
        ASSERT_NE(nullptr, raster) << c.name;
        EXPECT_EQ(2, rkGetRasterWidth(raster)) << c.name;
        EXPECT_EQ(2, rkGetRasterHeight(raster)) << c.name;
        if (c.bitCount == 1) {
            // Top row red, green; bottom row green, red.
            EXPECT_EQ(0xFF0000u, rkGetRasterPixel(raster, 0, 0));
            EXPECT_EQ(0x00FF00u, rkGetRasterPixel(raster, 1, 0));
            EXPECT_EQ(0x00FF00u, rkGetRasterPixel(raster, 0, 1));
            EXPECT_EQ(0xFF0000u, rkGetRasterPixel(raster, 1, 1));
        } else {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(kPicture[i], rkGetRasterPixel(raster, i % 2, i / 2)) << c.name << " texel " << i;
        }
        EXPECT_EQ(0, rkGetError()) << c.name;
        rkDestroyRaster(raster);
        DeleteObject(bitmap);
    }
}

TEST_F(BitmapRasterTest, DeviceBitmapsBecomeRasters)
{
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, kPicture.data());
    ASSERT_NE(nullptr, bitmap);
    RkRaster* raster = rkCreateRasterFromBitmap(bitmap);
    ASSERT_NE(nullptr, raster);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kPicture[i], rkGetRasterPixel(raster, i % 2, i / 2)) << i;
    rkDestroyRaster(raster);
    DeleteObject(bitmap);
}

TEST_F(BitmapRasterTest, HandlesThatAreNotLiveBitmapsFail)
{
    EXPECT_EQ(nullptr, rkCreateRasterFromBitmap(nullptr));
    EXPECT_EQ(static_cast<int>(RkError::NullArgument), rkGetError());

    HBITMAP stale = CreateBitmap(2, 2, 1, 32, kPicture.data());
    ASSERT_TRUE(DeleteObject(stale));
    HGDIOBJ pen = CreatePen(PS_SOLID, 1, 0);
    const HBITMAP wrong[] = {stale, static_cast<HBITMAP>(pen), reinterpret_cast<HBITMAP>(std::uintptr_t{0x7FFF1234})};
    for (HBITMAP handle : wrong) {
        rkClearError();
        EXPECT_EQ(nullptr, rkCreateRasterFromBitmap(handle));
        EXPECT_EQ(static_cast<int>(RkError::BadHandle), rkGetError());
    }
    DeleteObject(pen);
    rkClearError();
}

} // namespace
