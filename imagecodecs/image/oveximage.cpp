/*
 * An image points to a reference-counted record whose packed DIB holds all of its data. The
 * getters read size, bit count and colour count from the DIB's info header. CreateDib lays out a
 * fresh zeroed DIB for the loaders to fill, and WriteBmpFile puts a BMP file header in front of
 * the DIB and writes the DIB unchanged. OvexMaskImage builds a 1-bit DIB from a paletted one.
 */
#include "imagecodecs/image/oveximage.h"

#include "interfaces/imageformats/bmpformat.h"
#include "interfaces/imageformats/imagelimits.h"
#include "imagecodecs/outputfile.h"

#include <algorithm>
#include <span>

namespace ovximage {

using imagecodecs::BMP_COLOUR_ENTRY_BYTES;
using imagecodecs::BMP_INFO_HEADER_BYTES;
using imagecodecs::LoadLE16;
using imagecodecs::LoadLE32;
using imagecodecs::StoreLE16;
using imagecodecs::StoreLE32;

namespace {
constexpr std::size_t INFO_WIDTH = 4;
constexpr std::size_t INFO_HEIGHT = 8;
constexpr std::size_t INFO_PLANES = 12;
constexpr std::size_t INFO_BIT_COUNT = 14;
constexpr std::size_t INFO_SIZE_IMAGE = 20;
constexpr std::size_t INFO_CLR_USED = 32;
} // namespace

OvexImage::OvexImage() : record(new OvexDibData) {}

OvexImage::~OvexImage() { ReleaseRecord(); }

void OvexImage::ReleaseRecord()
{
    // Only the last image that holds the record deletes it. `record` is null afterwards, and the
    // getters dereference it.
    if (record && --record->references == 0)
        delete record;
    record = nullptr;
}

void OvexImage::ReplaceRecord()
{
    ReleaseRecord();
    record = new OvexDibData;
}

void OvexImage::ReplaceRecordIfLoaded()
{
    // A record that never got a DIB is reused as it is. A record with a DIB is given up, which
    // leaves other images that share it untouched.
    if (record->dib)
        ReplaceRecord();
}

UINT OvexImage::uGetColorCount() const
{
    if (!record->dib)
        return 0;
    // A nonzero clrUsed field wins. Otherwise 1, 4 and 8 bits get full tables and deeper images
    // get none, so the rows of a 24-bit DIB follow the header directly.
    if (UINT used = LoadLE32(record->dib + INFO_CLR_USED))
        return used;
    switch (uGetBitCount()) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int OvexImage::nGetWidth() const
{
    return record->dib ? LoadLE16(record->dib + INFO_WIDTH) : record->width;
}

int OvexImage::nGetHeight() const
{
    return record->dib ? LoadLE16(record->dib + INFO_HEIGHT) : record->height;
}

WORD OvexImage::uGetBitCount() const { return record->dib ? LoadLE16(record->dib + INFO_BIT_COUNT) : 0; }

const unsigned char* OvexImage::pGetColorTable() const
{
    return record->dib ? record->dib + BMP_INFO_HEADER_BYTES : nullptr;
}

const unsigned char* OvexImage::pGetBits() const
{
    // The rows follow the colour table, whose length comes from uGetColorCount, so the table that
    // CreateDib allocated must have that many entries.
    return record->dib ? record->dib + BMP_INFO_HEADER_BYTES + BMP_COLOUR_ENTRY_BYTES * uGetColorCount() : nullptr;
}

unsigned OvexImage::uGetPixelIndex(int x, int y) const
{
    const WORD bits = uGetBitCount();
    const int width = nGetWidth();
    const int height = nGetHeight();
    // Out of range, deeper than 8 bits or without a DIB, the result is 0, which is also a valid
    // index.
    if (!record->dib || bits > 8 || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const unsigned char* row = pGetBits() + static_cast<std::size_t>(height - 1 - y) * record->stride;
    const std::size_t bit = static_cast<std::size_t>(x) * bits;
    // Pixels are packed from the most significant bit: with 4 bits, x = 3 is bit 12, in byte 1
    // with shift 0, so it is the low nibble.
    const unsigned shift = 8 - bits - bit % 8;
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

bool OvexImage::CreateDib(int width, int height, WORD bitCount, UINT colours, UINT clrUsed)
{
    if (!imagecodecs::ImageSizeAllowed(width, height))
        return false;
    const DWORD stride = imagecodecs::DibStride(bitCount, static_cast<std::uint32_t>(width));
    const std::size_t imageBytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // The layout is 40 header bytes, then 4 bytes per colour entry, then the rows. The block comes
    // zero-filled, which the GIF and mask builders rely on when they OR bits in.
    if (!record->AllocateBits(BMP_INFO_HEADER_BYTES + BMP_COLOUR_ENTRY_BYTES * colours + imageBytes))
        return false;
    unsigned char* info = record->dib;
    StoreLE32(info, BMP_INFO_HEADER_BYTES);
    StoreLE32(info + INFO_WIDTH, static_cast<std::uint32_t>(width));
    StoreLE32(info + INFO_HEIGHT, static_cast<std::uint32_t>(height));
    StoreLE16(info + INFO_PLANES, 1);
    StoreLE16(info + INFO_BIT_COUNT, bitCount);
    StoreLE32(info + INFO_SIZE_IMAGE, static_cast<std::uint32_t>(imageBytes));
    StoreLE32(info + INFO_CLR_USED, clrUsed);
    record->width = static_cast<WORD>(width);
    record->height = static_cast<WORD>(height);
    record->stride = stride;
    return true;
}

HBITMAP OvexImage::hSetBitmap(HBITMAP bitmap)
{
    if (!record->bitmap)
        record->bitmap = bitmap;
    return nullptr;
}

int OvexImage::WriteBmpFile(const char* path)
{
    if (!record->dib || !path)
        return 0;
    imagecodecs::ImageOutputFile out(path);
    const std::size_t imageBytes = static_cast<std::size_t>(nGetHeight()) * record->stride;
    const auto header = imagecodecs::BmpFileHeader(uGetColorCount(), static_cast<std::uint32_t>(imageBytes));
    std::copy(header.begin(), header.end(), fileHeader);
    if (!out.Write(header))
        return 0;
    // The DIB is written as it lies in memory: header, colour table and rows, in file-sized pieces.
    std::span<const unsigned char> dib(record->dib, record->dibBytes);
    // The DIB is written in pieces of at most FILE_PIECE_BYTES, and the result is 1 only when
    // every write and the final commit succeed.
    while (!dib.empty()) {
        const std::size_t piece = std::min<std::size_t>(dib.size(), FILE_PIECE_BYTES);
        if (!out.Write(dib.first(piece)))
            return 0;
        dib = dib.subspan(piece);
    }
    return out.Commit() ? 1 : 0;
}

namespace {

// One row of the mask: bit set (white) for every pixel of the source row (1, 4 or 8 bits a pixel) whose index
// is not the transparent one. The row's padding stays zero.
void MaskRow(const unsigned char* source, unsigned bitCount, int width, unsigned transparentIndex, unsigned char* mask)
{
    // 8-bit rows compare whole bytes. 1- and 4-bit rows take each index from the high bits down,
    // as uGetPixelIndex does.
    if (bitCount == 8) {
        for (int x = 0; x < width; ++x)
            if (source[x] != transparentIndex)
                mask[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
        return;
    }
    const unsigned valueMask = (1u << bitCount) - 1;
    std::size_t bit = 0;
    for (int x = 0; x < width; ++x, bit += bitCount) {
        const unsigned index = (source[bit / 8] >> (8 - bitCount - bit % 8)) & valueMask;
        if (index != transparentIndex)
            mask[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
    }
}

} // namespace

OvexMaskImage::OvexMaskImage(const OvexImage& source, unsigned transparentIndex)
{
    const int width = source.nGetWidth();
    const int height = source.nGetHeight();
    const unsigned bitCount = source.uGetBitCount();
    // A source without a DIB or of an unsupported depth leaves the mask with no DIB, so the mask's
    // WriteBmpFile returns 0.
    if (!source.pGetDib() || (bitCount != 1 && bitCount != 4 && bitCount != 8) || !CreateDib(width, height, 1, 2, 2))
        return;
    unsigned char* table = pGetWritableColorTable();
    // Entry 0 stays black and entry 1 becomes white, so a set bit marks an opaque pixel; the
    // reserved byte stays zero.
    std::fill(table + 4, table + 7, 0xFF);
    // Both DIBs keep their rows bottom first, so row r of one is row r of the other.
    const unsigned char* from = source.pGetBits();
    unsigned char* to = pGetWritableBits();
    for (int row = 0; row < height; ++row)
        MaskRow(from + static_cast<std::size_t>(row) * source.ulGetStride(), bitCount, width, transparentIndex,
                to + static_cast<std::size_t>(row) * ulGetStride());
}

} // namespace ovximage
