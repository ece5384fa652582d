#include "platform/renderkit/mipmaps.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rk {
namespace {

// The rounded mean of each of the four bytes of `a` and `b`: (a + b + 1) / 2, byte by byte, in one word.
inline std::uint32_t Mean(std::uint32_t a, std::uint32_t b) { return (a | b) - (((a ^ b) >> 1) & 0x7F7F7F7Fu); }

// Halves `count` texels of a row pair into `row` (`count` / 4 groups of four; the rest is left to the caller):
// the same rounded means, four texels at a time (a byte's rounded mean is the processor's average of bytes).
// Every group is read whole before it is written, so that `row` may lie over the texels it is made of.
std::size_t HalveFours(const std::uint32_t* top, const std::uint32_t* bottom, std::size_t count, std::uint32_t* row)
{
#if defined(__SSE2__)
    std::size_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const auto pairs = [](const std::uint32_t* at) {
            const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
            const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4)));
            const __m128i left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
            return _mm_avg_epu8(left, right);
        };
        const __m128i upper = pairs(top + 2 * x);
        const __m128i lower = pairs(bottom + 2 * x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_avg_epu8(upper, lower));
    }
    return x;
#else
    static_cast<void>(top);
    static_cast<void>(bottom);
    static_cast<void>(count);
    static_cast<void>(row);
    return 0;
#endif
}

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
        for (std::size_t x = HalveFours(top, bottom, half, row); x < half; ++x)
            row[x] = Mean(Mean(top[2 * x], top[2 * x + 1]), Mean(bottom[2 * x], bottom[2 * x + 1]));
    }
}

} // namespace rk
