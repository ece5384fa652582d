/*
 * OvexImage holds a reference-counted OvexDibData record. OvexBmpImage::Load fills its packed DIB
 * from a file. MakePalette builds a palette from the colour table, and Draw makes the device
 * bitmap through MakeDDB on first use and copies it out. MakeDDB only selects a palette that
 * already exists, so MakePalette must come before the first Draw for the bitmap to be made through
 * the palette.
 */
#include "kit/containers/oveximage.h"

#include "interfaces/imageformats/bmpformat.h"
#include "interfaces/imageformats/imagelimits.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/files.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/gdiscope.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Closes the runtime file stream at the end of the scope.
struct FileCloser {
    // unique_ptr calls this only for a stream that was actually opened.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileStream = std::unique_ptr<std::FILE, FileCloser>;

bool ReadAll(std::FILE* file, void* data, std::size_t count)
{
    // A count of 0 succeeds without reading; a short read fails.
    return count == 0 || std::fread(data, 1, count, file) == count;
}

} // namespace

OvexImage::OvexImage() : record(new OvexDibData) {}

OvexImage::~OvexImage()
{
    // Images share the record by its count; the last image to let go deletes it.
    if (--record->references == 0)
        delete record;
}

int OvexImage::nGetWidth() const
{
    // Offsets 4 and 8 of the info header hold the width and height.
    return record->dib != nullptr ? static_cast<int>(imagecodecs::LoadLE32(record->dib + 4)) : record->width;
}

int OvexImage::nGetHeight() const
{
    return record->dib != nullptr ? static_cast<int>(imagecodecs::LoadLE32(record->dib + 8)) : record->height;
}

unsigned OvexImage::uGetColorCount() const
{
    if (record->dib == nullptr)
        return 0;
    // Offset 32 is the used-colours field and offset 14 the bit count. When the field is 0, 8 bits
    // gives 256 entries and 24 bits gives 0.
    if (const unsigned used = imagecodecs::LoadLE32(record->dib + 32); used != 0)
        return used;
    const unsigned bits = imagecodecs::LoadLE16(record->dib + 14);
    return bits <= 8 ? 1u << bits : 0;
}

void OvexImage::MakePalette()
{
    const unsigned colours = uGetColorCount();
    // A palette that already exists is never rebuilt.
    if (colours == 0 || record->palette != nullptr)
        return;
    // Entries make up the buffer so that the structure is aligned as LOGPALETTE needs.
    std::vector<PALETTEENTRY> buffer(colours + 1);
    // colours + 1 entries cover the 4-byte header plus colours entries.
    auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(colours);
    const unsigned char* table = record->dib + imagecodecs::BMP_INFO_HEADER_BYTES;
    for (unsigned i = 0; i < colours; ++i, table += imagecodecs::BMP_COLOUR_ENTRY_BYTES)
        palette->palPalEntry[i] = PALETTEENTRY{table[2], table[1], table[0], 0};
    record->palette = CreatePalette(palette);
}

void OvexImage::MakeDDB(HDC dc)
{
    if (record->dib == nullptr)
        return;
    // The palette selected into dc is put back afterwards.
    HPALETTE previous = record->palette != nullptr ? SelectPalette(dc, record->palette, FALSE) : nullptr;
    if (record->palette != nullptr)
        RealizePalette(dc);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(record->dib);
    // Rows start after the 40-byte header and 4 bytes per colour. An 8-bit DIB with 256 colours
    // gives 40 + 1024 = 1064.
    const unsigned char* bits =
        record->dib + imagecodecs::BMP_INFO_HEADER_BYTES + imagecodecs::BMP_COLOUR_ENTRY_BYTES * uGetColorCount();
    record->bitmap = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    if (previous != nullptr)
        SelectPalette(dc, previous, FALSE);
}

int OvexImage::Draw(HDC dc, RECT* rect)
{
    if (rect == nullptr)
        return 0;
    if (record->bitmap == nullptr)
        MakeDDB(dc);
    if (record->bitmap == nullptr)
        return 0;
    // An empty or inverted side takes the image's own length. The rectangle (10,10,10,50) draws
    // the full image width and 40 rows.
    const int width = rect->right > rect->left ? rect->right - rect->left : nGetWidth();
    const int height = rect->bottom > rect->top ? rect->bottom - rect->top : nGetHeight();
    const win32::MemoryDC memory(dc);
    const win32::Selection selected(memory.get(), record->bitmap);
    // The copy always starts at the bitmap's (0,0).
    return selected.ok() && BitBlt(dc, rect->left, rect->top, width, height, memory.get(), 0, 0, SRCCOPY) ? 1 : 0;
}

int OvexBmpImage::Load(const char* path)
{
    if (path == nullptr || GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return 0;
    const FileStream file(std::fopen(win32::NativePath(path).c_str(), "rb"));
    if (!file)
        return 0;
    // A size that cannot be told reads as 0, which no image fits.
    const std::uint64_t fileBytes = imagecodecs::FileBytes(file.get());
    unsigned char headers[imagecodecs::BMP_HEADERS_BYTES];
    imagecodecs::BmpLayout layout;
    // Both headers are read in one go, then checked against the file's size.
    if (!ReadAll(file.get(), headers, sizeof headers) ||
        !imagecodecs::ReadBmpHeaders(headers, headers + imagecodecs::BMP_FILE_HEADER_BYTES, layout) ||
        !imagecodecs::BmpFitsFile(layout, fileBytes))
        return 0;

    const std::size_t tableBytes = std::size_t{imagecodecs::BMP_COLOUR_ENTRY_BYTES} * layout.colours;
    const auto imageBytes = static_cast<std::size_t>(layout.imageBytes);
    // Header, colour table and rows make one contiguous block.
    if (!record->AllocateBits(imagecodecs::BMP_INFO_HEADER_BYTES + tableBytes + imageBytes))
        return 0;
    unsigned char* dib = record->dib;
    // The DIB gets a 40-byte header of its own: longer headers keep only their common part.
    std::copy(headers + imagecodecs::BMP_FILE_HEADER_BYTES, headers + imagecodecs::BMP_HEADERS_BYTES, dib);
    // biSize becomes 40 and biSizeImage the computed row bytes, so GDI reads the block as laid out
    // here rather than by the file's values.
    imagecodecs::StoreLE32(dib, imagecodecs::BMP_INFO_HEADER_BYTES);
    imagecodecs::StoreLE32(dib + 20, static_cast<std::uint32_t>(imageBytes));
    // The table is read after the file's full info header, which may be longer than 40 bytes; the
    // rows are read from the offset the layout gives.
    const bool read =
        std::fseek(file.get(), static_cast<long>(imagecodecs::BMP_FILE_HEADER_BYTES + layout.infoBytes), SEEK_SET) == 0 &&
        ReadAll(file.get(), dib + imagecodecs::BMP_INFO_HEADER_BYTES, tableBytes) &&
        std::fseek(file.get(), static_cast<long>(layout.RowsOffset()), SEEK_SET) == 0 &&
        ReadAll(file.get(), dib + imagecodecs::BMP_INFO_HEADER_BYTES + tableBytes, imageBytes);
    if (!read) {
        // A partly read DIB is dropped, so the record holds no DIB.
        record->FreeBits();
        return 0;
    }
    record->width = layout.width;
    record->height = layout.height;
    record->stride = layout.stride;
    return 1;
}
