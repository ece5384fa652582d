#pragma once
// The Sun raster file as the converters write it: eight big-endian 32-bit header values, then 24-bit rows
// top row first, each pixel blue, green, red, each row padded to an even number of bytes.

#include "interfaces/imageformats/byteorder.h"

#include <array>
#include <cstdint>

namespace imagecodecs {

inline constexpr std::uint32_t RAS_MAGIC = 0x59A66A95;
inline constexpr std::uint32_t RAS_TYPE_STANDARD = 1;
inline constexpr std::uint32_t RAS_HEADER_BYTES = 32;

// Bytes of one 24-bit row: 3 x width rounded up to an even count.
constexpr std::uint32_t SunRasterRowBytes(std::uint32_t width) { return (3 * width + 1) & ~std::uint32_t{1}; }

inline std::array<unsigned char, RAS_HEADER_BYTES> SunRasterHeader24(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t values[8] = {RAS_MAGIC, width, height, 24, SunRasterRowBytes(width) * height,
                                     RAS_TYPE_STANDARD, 0, 0};
    std::array<unsigned char, RAS_HEADER_BYTES> h{};
    for (int i = 0; i < 8; ++i)
        StoreBE32(&h[4 * i], values[i]);
    return h;
}

} // namespace imagecodecs
