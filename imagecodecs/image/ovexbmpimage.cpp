#include "imagecodecs/image/ovexbmpimage.h"

#include "imagecodecs/formats/bmpformat.h"
#include "imagecodecs/formats/imagelimits.h"
#include "imagecodecs/image/streamread.h"
#include "kit/core/ovexstream.h"

#include <algorithm>
#include <cstring>

namespace ovximage {

using imagecodecs::LoadLE16;
using imagecodecs::LoadLE32;

namespace {

constexpr std::uint32_t BI_RGB = 0;
// Info headers grew over the years (40, 52, 56, 108, 124 bytes); their first 40 bytes are always the same.
constexpr std::uint32_t MAX_INFO_HEADER_BYTES = 256;

bool BitCountSupported(WORD bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The colour-table entries the file holds: biClrUsed, or the full table of a paletted image.
bool ColourCount(WORD bits, std::uint32_t clrUsed, UINT& colours)
{
    const std::uint32_t full = bits <= 8 ? 1u << bits : 0;
    const std::uint32_t limit = bits <= 8 ? full : 256;
    if (clrUsed > limit)
        return false;
    colours = clrUsed ? clrUsed : full;
    return true;
}

} // namespace

int OvexBmpImage::LoadFromStream(OvexStream* stream)
{
    ReplaceRecordIfLoaded();
    return LoadBmp(stream);
}

int OvexBmpImage::Load(const char* path)
{
    ReplaceRecordIfLoaded();
    if (!path)
        return 0;
    OvexStreamFile file(STREAM_FILE);
    if (!file.Open(path, 0, 0))
        return 0;
    return LoadBmp(&file);
}

int OvexBmpImage::LoadBmp(OvexStream* stream)
{
    if (stream && ReadBmp(*stream))
        return 1;
    ReplaceRecord();
    return 0;
}

bool OvexBmpImage::ReadBmp(OvexStream& stream)
{
    if (!ReadExact(stream, fileHeader, sizeof fileHeader) || LoadLE16(fileHeader) != imagecodecs::BMP_SIGNATURE)
        return false;
    unsigned char info[imagecodecs::BMP_INFO_HEADER_BYTES];
    if (!ReadExact(stream, info, sizeof info))
        return false;
    const std::uint32_t infoBytes = LoadLE32(info);
    const auto width = static_cast<std::int32_t>(LoadLE32(info + 4));
    const auto height = static_cast<std::int32_t>(LoadLE32(info + 8));
    const WORD planes = LoadLE16(info + 12);
    const WORD bits = LoadLE16(info + 14);
    UINT colours = 0;
    // Only bottom-up, uncompressed images: the DIB this library hands out is always of that kind.
    if (infoBytes < sizeof info || infoBytes > MAX_INFO_HEADER_BYTES || planes != 1 || !BitCountSupported(bits) ||
        LoadLE32(info + 16) != BI_RGB || !imagecodecs::ImageSizeAllowed(width, height) ||
        !ColourCount(bits, LoadLE32(info + 32), colours))
        return false;
    if (!SkipExact(stream, infoBytes - sizeof info))
        return false;

    if (!CreateDib(width, height, bits, colours, LoadLE32(info + 32)))
        return false;
    // Resolution fields are kept; the size, compression and image size are the DIB's own.
    std::memcpy(pGetDibData()->dib + 24, info + 24, 8);
    std::memcpy(pGetDibData()->dib + 36, info + 36, 4);
    if (!ReadExact(stream, pGetWritableColorTable(), imagecodecs::BMP_COLOUR_ENTRY_BYTES * colours))
        return false;

    // The rows may start after a gap; a smaller offset than the tables take is not a BMP.
    const std::uint64_t consumed = sizeof fileHeader + infoBytes + imagecodecs::BMP_COLOUR_ENTRY_BYTES * colours;
    const std::uint32_t offBits = LoadLE32(fileHeader + 10);
    if (offBits != 0 && offBits < consumed)
        return false;
    if (offBits > consumed && !SkipExact(stream, offBits - consumed))
        return false;

    unsigned char* bitsOut = pGetWritableBits();
    std::size_t remaining = static_cast<std::size_t>(ulGetStride()) * static_cast<std::size_t>(height);
    while (remaining > 0) {
        const std::size_t piece = std::min<std::size_t>(remaining, FILE_PIECE_BYTES);
        if (!ReadExact(stream, bitsOut, piece))
            return false;
        bitsOut += piece;
        remaining -= piece;
    }
    return true;
}

} // namespace ovximage
