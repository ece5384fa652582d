// What the browser shows is saved as a PNG; it must load back pixel for pixel.
#include "platform/win32/windows.h"
#include "support/png_region.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Reads the PNG back as 0x00RRGGBB pixels; empty on failure.
std::vector<std::uint32_t> LoadPng(const std::string& path, int* width, int* height)
{
    pngregion::Image image = pngregion::Load(path);
    *width = image.width;
    *height = image.height;
    return std::move(image.pixels);
}

TEST(SurfacePng, SavedSurfaceLoadsBackWithTheSamePixels)
{
    TempFolder folder;
    win32::Surface surface(37, 23);
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            surface.SetPixel(x, y, static_cast<std::uint32_t>((x * 7) << 16 | (y * 11) << 8 | ((x ^ y) * 5)));
    const std::string path = folder.path + "/shown.png";
    ASSERT_TRUE(surface.SavePng(path));
    int width = 0, height = 0;
    const std::vector<std::uint32_t> loaded = LoadPng(path, &width, &height);
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 23);
    // The surface's own pixel vector is the expected value, so the PNG must hold the same
    // 0x00RRGGBB words in the same row-major order.
    EXPECT_EQ(loaded, surface.Pixels());
}

// A window's part of its top-level surface is written straight from the surface's rows; what of the part lies
// outside the surface (a window reaching past its top-level one) is white.
TEST(SurfacePng, APartIsWrittenFromTheSurfacesRowsWhiteOutsideIt)
{
    TempFolder folder;
    win32::Surface surface(20, 10);
    // One formula fills the surface and gives the expected values below; with x < 20 and y < 10,
    // every channel stays under 256.
    const auto colour = [](int x, int y) { return static_cast<std::uint32_t>(x << 16 | y << 8 | (x + y)); };
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            surface.SetPixel(x, y, colour(x, y));
    const struct {
        int left, top, width, height;
    } parts[] = {{3, 2, 9, 5}, {-4, -3, 12, 8}, {15, 6, 10, 7}, {0, 0, 20, 10}, {25, 0, 3, 3}};
    for (const auto& part : parts) {
        SCOPED_TRACE(testing::Message() << part.left << "," << part.top << " " << part.width << "x" << part.height);
        // The same file is overwritten for each part.
        const std::string path = folder.path + "/part.png";
        ASSERT_TRUE(surface.SavePng(path, part.left, part.top, part.width, part.height));
        int width = 0, height = 0;
        const std::vector<std::uint32_t> loaded = LoadPng(path, &width, &height);
        ASSERT_EQ(width, part.width);
        ASSERT_EQ(height, part.height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int sx = part.left + x, sy = part.top + y;
                // Pixels are indexed row by row, so at width 9 the pixel at (2,1) is loaded[11].
                EXPECT_EQ(loaded[static_cast<std::size_t>(y * width + x)],
                          surface.Contains(sx, sy) ? colour(sx, sy) : 0xFFFFFFu)
                    << x << "," << y;
            }
    }
}

TEST(SurfacePng, ScreenDrawingSavesToo)
{
    TempFolder folder;
    HDC dc = GetDC(nullptr);
    RECT r{0, 0, 10, 10};
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &r, brush);
    ReleaseDC(nullptr, dc);
    DeleteObject(brush);
    const std::string path = folder.path + "/screen.png";
    ASSERT_TRUE(win32::ScreenSurface().SavePng(path));
    int width = 0, height = 0;
    const std::vector<std::uint32_t> loaded = LoadPng(path, &width, &height);
    ASSERT_EQ(width, 1024);
    // RGB packs its bytes as 0x00BBGGRR, while the loaded pixels are 0x00RRGGBB, so RGB(1, 2, 3)
    // must come back as 0x010203 at the top-left pixel.
    EXPECT_EQ(loaded[0], 0x010203u);
    EXPECT_EQ(loaded, win32::ScreenSurface().Pixels());
}

} // namespace
