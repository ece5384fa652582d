#pragma once
// The pixels of a top-level window: 32-bit BGRX, rows top-down. Child windows paint into their top-level
// window's surface, each through its own origin and clip; device contexts and the rendering kit's
// "show the image on a device context" draw here, and the browser saves a surface as a PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

class Surface {
public:
    Surface() = default;
    Surface(int width, int height) { Resize(width, height); }

    // Keeps the pixels that still fit; new pixels are white (the window background of the kit).
    void Resize(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }
    // One pixel 0x00RRGGBB: bytes B, G, R, X in memory.
    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    std::uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t value);
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::vector<std::uint32_t>& Pixels() { return pixels; }
    const std::vector<std::uint32_t>& Pixels() const { return pixels; }

    // Writes the surface as an 8-bit RGB PNG; false when the file cannot be written or a stop signal came while
    // it was written (the caller removes what was written then).
    bool SavePng(const std::string& nativePath) const { return SavePng(nativePath, 0, 0, width, height); }
    // Writes the part of the surface `width` x `height` from (`left`, `top`) the same way, straight from its rows;
    // what of the part lies outside the surface is white.
    bool SavePng(const std::string& nativePath, int left, int top, int width, int height) const;

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

} // namespace win32
