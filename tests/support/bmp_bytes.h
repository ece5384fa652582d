#pragma once
// The bytes of a 24-bit bottom-up BMP file of any size, with the headers the kit itself writes, for tests and
// benchmarks that hand the program images of their own.

#include "interfaces/imageformats/bmpformat.h"

#include <cstdint>
#include <string>
#include <vector>

// `at(x, y)` gives the pixel in column x of row y, rows counted from the top, as 0xRRGGBB.
template <class PixelAt> std::string PaintedBmp24(int width, int height, PixelAt&& at)
{
    const auto w = static_cast<std::uint32_t>(width);
    const auto headers = imagecodecs::BmpHeaders(w, static_cast<std::uint32_t>(height), 24, 0);
    const std::uint32_t stride = imagecodecs::DibStride(24, w);
    std::string bytes(headers.begin(), headers.end());
    bytes.reserve(bytes.size() + std::size_t{stride} * static_cast<std::uint32_t>(height));
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = at(x, y);
            row[3 * x] = static_cast<char>(rgb & 0xFF);
            row[3 * x + 1] = static_cast<char>(rgb >> 8 & 0xFF);
            row[3 * x + 2] = static_cast<char>(rgb >> 16 & 0xFF);
        }
        bytes += row;
    }
    return bytes;
}

// The pixels given row by row from the top, as 0xRRGGBB.
inline std::string Bmp24(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    return PaintedBmp24(width, height,
                        [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; });
}

// Every pixel of one colour.
inline std::string UniformBmp24(int width, int height, std::uint32_t rgb)
{
    return PaintedBmp24(width, height, [rgb](int, int) { return rgb; });
}
