#include "platform/renderkit/mipmaps.h"

#include <cstddef>

namespace rk {
namespace {

// The rounded mean of each of the four bytes of `a` and `b`: (a + b + 1) / 2, byte by byte, in one word.
inline std::uint32_t Mean(std::uint32_t a, std::uint32_t b) { return (a | b) - (((a ^ b) >> 1) & 0x7F7F7F7Fu); }

} // namespace

bool HalvesExactly(int width, int height)
{
    return width > 0 && height > 0 && (width % 2 == 0 || width == 1) && (height % 2 == 0 || height == 1);
}

void HalveTexels(const std::uint32_t* in, int width, int rows, std::uint32_t* out)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const int outRows = rows > 1 ? rows / 2 : 1;
    // A side of 1 pairs each texel with itself. Each texel written lies at or before every texel still to be
    // read, so that `out` may be `in`.
    const std::size_t below = rows > 1 ? w : 0;
    if (width == 1) {
        for (int y = 0; y < outRows; ++y) {
            const std::uint32_t* p = in + static_cast<std::size_t>(2 * y);
            out[y] = Mean(p[0], p[below]);
        }
        return;
    }
    const std::size_t half = w / 2;
    for (int y = 0; y < outRows; ++y) {
        const std::uint32_t* top = in + static_cast<std::size_t>(2 * y) * w;
        const std::uint32_t* bottom = top + below;
        std::uint32_t* row = out + static_cast<std::size_t>(y) * half;
        for (std::size_t x = 0; x < half; ++x)
            row[x] = Mean(Mean(top[2 * x], top[2 * x + 1]), Mean(bottom[2 * x], bottom[2 * x + 1]));
    }
}

} // namespace rk
