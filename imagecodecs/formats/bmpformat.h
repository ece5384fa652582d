#pragma once
// The Windows BMP file: a 14-byte file header, then a packed device-independent bitmap (a 40-byte info
// header, the colour table of 4-byte blue, green, red, 0 entries, and the rows bottom-up, each padded to a
// multiple of 4 bytes). All fields are little-endian.

#include "imagecodecs/formats/byteorder.h"

#include <array>
#include <cstdint>

namespace imagecodecs {

inline constexpr std::uint16_t BMP_SIGNATURE = 19778; // "BM"
inline constexpr std::uint32_t BMP_FILE_HEADER_BYTES = 14;
inline constexpr std::uint32_t BMP_INFO_HEADER_BYTES = 40;
inline constexpr std::uint32_t BMP_HEADERS_BYTES = BMP_FILE_HEADER_BYTES + BMP_INFO_HEADER_BYTES;
inline constexpr std::uint32_t BMP_COLOUR_ENTRY_BYTES = 4;

// Bytes of one DIB row of `width` pixels at `bitCount` bits, padded to 4 bytes.
constexpr std::uint32_t DibStride(std::uint32_t bitCount, std::uint32_t width)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(bitCount) * width + 31) / 32 * 4);
}

// The 14-byte file header of a BMP whose packed DIB has a 40-byte info header, `colours` table entries and
// `imageBytes` of rows.
inline std::array<unsigned char, BMP_FILE_HEADER_BYTES> BmpFileHeader(std::uint32_t colours, std::uint32_t imageBytes)
{
    std::array<unsigned char, BMP_FILE_HEADER_BYTES> h{};
    const std::uint32_t offBits = BMP_HEADERS_BYTES + BMP_COLOUR_ENTRY_BYTES * colours;
    StoreLE16(&h[0], BMP_SIGNATURE);
    StoreLE32(&h[2], offBits + imageBytes);
    StoreLE32(&h[10], offBits);
    return h;
}

// The file header and the 40-byte info header of an uncompressed bottom-up BMP.
inline std::array<unsigned char, BMP_HEADERS_BYTES> BmpHeaders(std::uint32_t width, std::uint32_t height,
                                                               std::uint16_t bitCount, std::uint32_t colours)
{
    std::array<unsigned char, BMP_HEADERS_BYTES> h{};
    const std::uint32_t imageBytes = DibStride(bitCount, width) * height;
    const auto file = BmpFileHeader(colours, imageBytes);
    for (std::uint32_t i = 0; i < BMP_FILE_HEADER_BYTES; ++i)
        h[i] = file[i];
    unsigned char* info = &h[BMP_FILE_HEADER_BYTES];
    StoreLE32(info + 0, BMP_INFO_HEADER_BYTES);
    StoreLE32(info + 4, width);
    StoreLE32(info + 8, height);
    StoreLE16(info + 12, 1);
    StoreLE16(info + 14, bitCount);
    StoreLE32(info + 20, imageBytes);
    return h;
}

} // namespace imagecodecs
