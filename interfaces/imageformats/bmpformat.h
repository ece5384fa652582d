#pragma once
// The Windows BMP file: a 14-byte file header, then a packed device-independent bitmap (an info header, of
// 40 bytes in the common form, the colour table of 4-byte blue, green, red, 0 entries, and the rows bottom-up,
// each padded to a multiple of 4 bytes, or run lengths). All fields are little-endian.

#include "interfaces/imageformats/byteorder.h"
#include "interfaces/imageformats/imagelimits.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

// The ways a BMP's pixels may be stored (the info header's compression field).
inline constexpr std::uint32_t BMP_RLE8 = 1;
inline constexpr std::uint32_t BMP_RLE4 = 2;
inline constexpr std::uint32_t BMP_BITFIELDS = 3;
inline constexpr std::uint32_t BMP_JPEG = 4;
inline constexpr std::uint32_t BMP_PNG = 5;
inline constexpr std::uint32_t BMP_ALPHABITFIELDS = 6;
// The OS/2 1.x core header: 16-bit width and height, palette entries of three bytes.
inline constexpr std::uint32_t BMP_CORE_HEADER_BYTES = 12;
// The OS/2 2.x header, whose compressions 3 and 4 mean codings of its own.
inline constexpr std::uint32_t BMP_OS2_HEADER_BYTES = 64;
// Bit fields lie right after the first 40 bytes of the info header, inside the longer headers.
inline constexpr std::uint32_t BMP_MASKS_AT = BMP_FILE_HEADER_BYTES + BMP_INFO_HEADER_BYTES;
// The start of a BMP file that holds every header field read here.
inline constexpr std::size_t BMP_HEAD_BYTES = BMP_MASKS_AT + 16;

// One colour channel of a pixel of 16 or 32 bits: where its bits lie in the pixel, as its bit field says.
struct BmpChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t top = 0; // the channel's largest value

    // The channel of a pixel, 0-255.
    std::uint32_t Of(std::uint32_t pixel) const
    {
        return top == 0 ? 0 : ((pixel & mask) >> shift) * 255 / top;
    }
};

// The channel of a bit field; false for a field whose bits are not one run.
inline bool BmpChannelOf(std::uint32_t mask, BmpChannel& out)
{
    out = BmpChannel{mask, 0, 0};
    if (mask == 0)
        return true;
    while ((mask >> out.shift & 1) == 0)
        ++out.shift;
    out.top = mask >> out.shift;
    return (out.top & (out.top + 1)) == 0;
}

// What any form of BMP header says, once checked: the OS/2 1.x core header, the 40-byte header and its longer
// successors (52, 56, 108, 124 bytes), and the OS/2 2.x header (16 to 64 bytes).
struct BmpInfo {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // always positive; `topDown` tells the order of the rows
    bool topDown = false;
    std::uint32_t planes = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
    // Bytes of one palette entry (3 in the core header, else 4), where the palette starts, where the rows do.
    std::uint32_t paletteEntry = 4;
    std::uint64_t paletteOffset = 0;
    std::uint64_t dataOffset = 0;
    // Red, green and blue of a pixel of 16 or 32 bits.
    std::array<BmpChannel, 3> channels{};
    // Bytes of one stored row (of an uncompressed image).
    std::uint64_t stride = 0;

    bool RunLengths() const { return compression == BMP_RLE8 || compression == BMP_RLE4; }
};

// What a reader makes of a BMP file's headers.
enum class BmpVerdict {
    Taken,      // the image is read
    Damaged,    // the headers contradict themselves or the file
    NotRead,    // a kind of BMP no reader here takes (its words name it)
    PastLimits, // more pixels than the image limits allow or than the file's bytes can hold
};

// Run lengths: two bytes (a count and a value) give at most 255 pixels, and every row ends with two bytes of
// its own. A file whose escapes skip most of a large image in a few bytes is refused with it: the pixels come
// from the bytes there.
inline constexpr std::uint64_t BMP_RLE_PIXELS_PER_BYTE = 255 / 2 + 1;

// Reads the headers at the start of `head` (of a file of `fileBytes`), up to BMP_HEAD_BYTES of them: the form
// of the header, the size, the depth and the way the pixels are stored (uncompressed at 1, 4, 8, 16, 24 or 32
// bits; bit fields at 16 or 32; run lengths of 8 or 4 bits, bottom-up), and whether the file can hold the rows.
// For a kind no reader here takes, `kind` names it ("a BMP compressed as bit fields of 64 bits").
inline BmpVerdict ReadBmpInfo(const unsigned char* head, std::size_t headBytes, std::uint64_t fileBytes, BmpInfo& h,
                              std::string& kind)
{
    if (headBytes < BMP_FILE_HEADER_BYTES + 4 || LoadLE16(head) != BMP_SIGNATURE)
        return BmpVerdict::Damaged;
    h = BmpInfo{};
    h.headerSize = LoadLE32(head + BMP_FILE_HEADER_BYTES);
    // The fields that lie within the bytes read and within the info header (or, after a 40-byte one, its bit
    // fields); the rest read as 0.
    std::array<unsigned char, BMP_HEAD_BYTES> b{};
    const std::size_t fieldsEnd = h.headerSize >= BMP_INFO_HEADER_BYTES ? BMP_HEAD_BYTES
                                                                        : BMP_FILE_HEADER_BYTES + h.headerSize;
    const std::size_t held = std::min({headBytes, BMP_HEAD_BYTES, fieldsEnd});
    std::copy_n(head, held, b.data());
    const unsigned char* info = b.data() + BMP_FILE_HEADER_BYTES;
    const bool os2 =
        h.headerSize == BMP_OS2_HEADER_BYTES || (h.headerSize >= 16 && h.headerSize < BMP_INFO_HEADER_BYTES);
    if (h.headerSize == BMP_CORE_HEADER_BYTES) {
        h.width = LoadLE16(info + 4);
        h.height = static_cast<std::int16_t>(LoadLE16(info + 6));
        h.planes = LoadLE16(info + 8);
        h.bits = LoadLE16(info + 10);
        h.paletteEntry = 3;
    } else if (os2 || (h.headerSize >= BMP_INFO_HEADER_BYTES && h.headerSize <= BMP_MAX_INFO_HEADER_BYTES)) {
        h.width = static_cast<std::int32_t>(LoadLE32(info + 4));
        h.height = static_cast<std::int32_t>(LoadLE32(info + 8));
        h.planes = LoadLE16(info + 12);
        h.bits = LoadLE16(info + 14);
        h.compression = LoadLE32(info + 16);
        h.clrUsed = LoadLE32(info + 32);
    } else {
        return BmpVerdict::Damaged;
    }
    h.topDown = h.height < 0;
    h.height = h.topDown ? -h.height : h.height;
    const std::string bits = std::to_string(h.bits) + " bits";
    const auto notRead = [&kind](std::string words) {
        kind = std::move(words);
        return BmpVerdict::NotRead;
    };
    std::array<std::uint32_t, 3> masks{};
    switch (h.compression) {
    case 0:
        if (!BmpBitCountSupported(static_cast<std::uint32_t>(h.bits)))
            return notRead("a BMP of " + bits + " a pixel");
        masks = h.bits == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                             : std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
        break;
    case BMP_RLE8:
    case BMP_RLE4:
        if (h.bits != (h.compression == BMP_RLE8 ? 8 : 4))
            return BmpVerdict::Damaged;
        // Run lengths run from the bottom row up: a top-down order is not defined for them.
        if (h.topDown)
            return notRead("a top-down BMP compressed as run lengths");
        break;
    case BMP_BITFIELDS:
    case BMP_ALPHABITFIELDS:
        if (os2)
            return notRead(h.compression == BMP_BITFIELDS ? "a BMP compressed as OS/2 Huffman codes"
                                                         : "a BMP compressed in OS/2 way 6");
        if (h.bits != 16 && h.bits != 32)
            return notRead(std::string("a BMP compressed as ") +
                           (h.compression == BMP_BITFIELDS ? "bit fields" : "alpha bit fields") + " of " + bits);
        masks = {LoadLE32(b.data() + BMP_MASKS_AT), LoadLE32(b.data() + BMP_MASKS_AT + 4),
                 LoadLE32(b.data() + BMP_MASKS_AT + 8)};
        break;
    case BMP_JPEG:
        return notRead(os2 ? "a BMP compressed as OS/2 run lengths of 24 bits" : "a BMP holding a JPEG image");
    case BMP_PNG: return notRead("a BMP holding a PNG image");
    case 11:
    case 12:
    case 13: return notRead("a BMP of CMYK colours");
    default: return notRead("a BMP compressed in a way numbered " + std::to_string(h.compression));
    }
    for (std::size_t c = 0; c < masks.size(); ++c)
        if (!BmpChannelOf(masks[c], h.channels[c]))
            return BmpVerdict::Damaged;
    if (!ImageSizeAllowed(h.width, h.height))
        return BmpVerdict::PastLimits;
    // A 40-byte header is followed by its bit fields, then the palette.
    std::uint64_t fields = 0;
    if (h.headerSize == BMP_INFO_HEADER_BYTES)
        fields = h.compression == BMP_BITFIELDS ? 12 : h.compression == BMP_ALPHABITFIELDS ? 16 : 0;
    h.paletteOffset = std::uint64_t{BMP_FILE_HEADER_BYTES} + h.headerSize + fields;
    h.dataOffset = LoadLE32(head + 10);
    if (h.dataOffset > fileBytes)
        return BmpVerdict::PastLimits;
    const std::uint64_t dataBytes = fileBytes - h.dataOffset;
    const auto pixels = static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height);
    h.stride = DibStride(static_cast<std::uint32_t>(h.bits), static_cast<std::uint32_t>(h.width));
    const bool fits = h.RunLengths() ? DeclaredSizeFitsData(pixels, dataBytes, BMP_RLE_PIXELS_PER_BYTE)
                                     : h.stride * static_cast<std::uint64_t>(h.height) <= dataBytes;
    return fits ? BmpVerdict::Taken : BmpVerdict::PastLimits;
}

// Checks the 14-byte file header and the first 40 bytes of the info header of a BMP file, as the DIB this
// library hands out takes them: an info header of 40 bytes or more, one plane, 1-32 bits, no compression, a size
// within the image limits and a colour count that fits the depth. Only bottom-up images (positive height) are
// taken. False leaves `out` unspecified.
inline bool ReadBmpHeaders(const unsigned char* fileHeader, const unsigned char* info, BmpLayout& out)
{
    std::array<unsigned char, BMP_HEADERS_BYTES> head{};
    std::copy_n(fileHeader, BMP_FILE_HEADER_BYTES, head.data());
    std::copy_n(info, BMP_INFO_HEADER_BYTES, head.data() + BMP_FILE_HEADER_BYTES);
    BmpInfo h;
    std::string kind;
    // The file's size is checked by the caller (BmpFitsFile).
    if (ReadBmpInfo(head.data(), head.size(), ~std::uint64_t{0} >> 1, h, kind) != BmpVerdict::Taken ||
        h.headerSize < BMP_INFO_HEADER_BYTES || h.planes != 1 || h.compression != 0 || h.topDown)
        return false;
    out.infoBytes = h.headerSize;
    out.width = static_cast<std::int32_t>(h.width);
    out.height = static_cast<std::int32_t>(h.height);
    out.bitCount = static_cast<std::uint16_t>(h.bits);
    out.clrUsed = h.clrUsed;
    out.offBits = static_cast<std::uint32_t>(h.dataOffset);
    const std::uint32_t full = out.bitCount <= 8 ? 1u << out.bitCount : 0;
    const std::uint32_t limit = out.bitCount <= 8 ? full : 256;
    if (out.clrUsed > limit)
        return false;
    out.colours = out.clrUsed != 0 ? out.clrUsed : full;
    // The rows may start after a gap, never inside the tables.
    if (out.offBits != 0 && out.offBits < out.TablesEnd())
        return false;
    out.stride = static_cast<std::uint32_t>(h.stride);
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
