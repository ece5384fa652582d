#pragma once
// Reading a saved PNG back for checks along the road: the pixels as 0x00RRGGBB, and how much of a
// rectangle has a given colour. Road tests compare regions, not exact pixels, since text is anti-aliased.

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace pngregion {

struct Image {
    int width = 0;
    int height = 0;
    // Rows top-down, one 0x00RRGGBB word per pixel; empty when the file could not be read.
    std::vector<std::uint32_t> pixels;

    std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A rectangle of pixels, right and bottom excluded.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline Image Load(const std::string& path)
{
    Image result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        result.pixels.push_back(static_cast<std::uint32_t>(rgb[i]) << 16 | static_cast<std::uint32_t>(rgb[i + 1]) << 8 |
                                rgb[i + 2]);
    return result;
}

// True when each channel of the two colours differs by at most `tolerance`.
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// The pixels of the box (clipped to the image) that have `colour`, within `tolerance` per channel.
inline int Count(const Image& image, Box box, std::uint32_t colour, int tolerance = 0)
{
    int count = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, image.height); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, image.width); ++x)
            if (Near(image.Pixel(x, y), colour, tolerance))
                ++count;
    return count;
}

// The share (0 to 1) of the box's pixels inside the image that have `colour`; 0 for an empty box.
inline double Share(const Image& image, Box box, std::uint32_t colour, int tolerance = 0)
{
    const int width = std::min(box.right, image.width) - std::max(box.left, 0);
    const int height = std::min(box.bottom, image.height) - std::max(box.top, 0);
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<double>(Count(image, box, colour, tolerance)) / (static_cast<double>(width) * height);
}

} // namespace pngregion
