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
    EXPECT_EQ(loaded, surface.Pixels());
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
    EXPECT_EQ(loaded[0], 0x010203u);
    EXPECT_EQ(loaded, win32::ScreenSurface().Pixels());
}

} // namespace
