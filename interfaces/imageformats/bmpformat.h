#pragma once
// The Windows BMP file: a 14-byte file header, then a packed device-independent bitmap (a 40-byte info
// header, the colour table of 4-byte blue, green, red, 0 entries, and the rows bottom-up, each padded to a
// multiple of 4 bytes). All fields are little-endian.

#include "interfaces/imageformats/byteorder.h"
#include "interfaces/imageformats/imagelimits.h"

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

inline constexpr std::uint32_t BMP_UNCOMPRESSED = 0;
// Info headers grew over the years (40, 52, 56, 108, 124 bytes); their first 40 bytes are always the same.
inline constexpr std::uint32_t BMP_MAX_INFO_HEADER_BYTES = 256;

// The depths a device-independent bitmap may have.
constexpr bool BmpBitCountSupported(std::uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// What the two headers of a BMP file say, once checked.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    // The whole info header, of which readers use the first 40 bytes.
    std::uint32_t infoBytes = 0;
    std::uint32_t clrUsed = 0;
    // Colour-table entries in the file: biClrUsed, or the full table of a paletted image.
    std::uint32_t colours = 0;
    // Where the rows start (0: right after the colour table).
    std::uint32_t offBits = 0;
    // Bytes of one row and of all rows.
    std::uint32_t stride = 0;
    std::uint64_t imageBytes = 0;

    // Where the headers and the colour table end.
    std::uint64_t TablesEnd() const
    {
        return std::uint64_t{BMP_FILE_HEADER_BYTES} + infoBytes + std::uint64_t{BMP_COLOUR_ENTRY_BYTES} * colours;
    }
    // Where the rows start.
    std::uint64_t RowsOffset() const { return offBits != 0 ? offBits : TablesEnd(); }
};

// Checks the 14-byte file header and the first 40 bytes of the info header of a BMP file: the signature,
// the header size, one plane, 1-32 bits, no compression, a size within the image limits and a colour count
// that fits the depth. Only bottom-up images (positive height) are taken. False leaves `out` unspecified.
inline bool ReadBmpHeaders(const unsigned char* fileHeader, const unsigned char* info, BmpLayout& out)
{
    if (LoadLE16(fileHeader) != BMP_SIGNATURE)
        return false;
    out.infoBytes = LoadLE32(info);
    out.width = static_cast<std::int32_t>(LoadLE32(info + 4));
    out.height = static_cast<std::int32_t>(LoadLE32(info + 8));
    const std::uint16_t planes = LoadLE16(info + 12);
    out.bitCount = LoadLE16(info + 14);
    out.clrUsed = LoadLE32(info + 32);
    out.offBits = LoadLE32(fileHeader + 10);
    if (out.infoBytes < BMP_INFO_HEADER_BYTES || out.infoBytes > BMP_MAX_INFO_HEADER_BYTES || planes != 1 ||
        !BmpBitCountSupported(out.bitCount) || LoadLE32(info + 16) != BMP_UNCOMPRESSED ||
        !ImageSizeAllowed(out.width, out.height))
        return false;
    const std::uint32_t full = out.bitCount <= 8 ? 1u << out.bitCount : 0;
    const std::uint32_t limit = out.bitCount <= 8 ? full : 256;
    if (out.clrUsed > limit)
        return false;
    out.colours = out.clrUsed != 0 ? out.clrUsed : full;
    // The rows may start after a gap, never inside the tables.
    if (out.offBits != 0 && out.offBits < out.TablesEnd())
        return false;
    out.stride = DibStride(out.bitCount, static_cast<std::uint32_t>(out.width));
    out.imageBytes = std::uint64_t{out.stride} * static_cast<std::uint32_t>(out.height);
    return true;
}

// True when a file of `fileBytes` holds the tables and all rows the headers promise.
inline bool BmpFitsFile(const BmpLayout& layout, std::uint64_t fileBytes)
{
    return layout.RowsOffset() <= fileBytes && layout.imageBytes <= fileBytes - layout.RowsOffset();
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
