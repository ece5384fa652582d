/*
 * Resizes a surface and reads or writes single pixels, checking every coordinate through Contains.
 */
#include "platform/win32/surface.h"

#include <algorithm>

namespace win32 {

namespace {
constexpr std::uint32_t WHITE = 0x00FFFFFF;
constexpr int MAX_SIDE = 16384;
} // namespace

void Surface::Resize(int w, int h)
{
    w = std::clamp(w, 0, MAX_SIDE);
    h = std::clamp(h, 0, MAX_SIDE);
    // The new buffer starts white and the loop copies the overlap of old and new rows, so 10x10
    // resized to 5x20 keeps a 5x10 block.
    std::vector<std::uint32_t> next(static_cast<std::size_t>(w) * h, WHITE);
    for (int y = 0; y < std::min(h, height); ++y)
        std::copy_n(Row(y), std::min(w, width), next.data() + static_cast<std::size_t>(y) * w);
    pixels.swap(next);
    width = w;
    height = h;
}

std::uint32_t Surface::Pixel(int x, int y) const { return Contains(x, y) ? Row(y)[x] : 0; }

void Surface::SetPixel(int x, int y, std::uint32_t value)
{
    if (Contains(x, y))
        Row(y)[x] = value;
}

} // namespace win32
