// The device side of an image: its palette, its device bitmap, a DIB read back from a device bitmap, and
// drawing onto a device context.

#include "imagecodecs/image/oveximage.h"

#include "interfaces/imageformats/bmpformat.h"
#include "imagecodecs/image/ovximage.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/gdiscope.h"
#include "platform/win32/globalmem.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ovximage {

using win32::MemoryDC;
using win32::ScreenDC;
using win32::Selection;

namespace {

constexpr WORD LOG_PALETTE_VERSION = 0x300;
// palVersion and palNumEntries come before the entries.
constexpr std::size_t LOG_PALETTE_HEADER_BYTES = offsetof(LOGPALETTE, palPalEntry);

// The palette structures handed out, by address, with the memory that holds each: the caller has only the
// locked address, and the global memory layer gives no way back from it to the block.
std::unordered_map<const LOGPALETTE*, HGLOBAL>& HandedOutPalettes()
{
    static std::unordered_map<const LOGPALETTE*, HGLOBAL> palettes;
    return palettes;
}

std::size_t LogPaletteBytes(UINT entries)
{
    return std::max(sizeof(LOGPALETTE), LOG_PALETTE_HEADER_BYTES + sizeof(PALETTEENTRY) * entries);
}

// Writes a logical palette of the colour table's `entries` (blue, green, red, 0 each) into `out`, which
// holds LogPaletteBytes(entries) bytes.
void FillLogPalette(unsigned char* out, const unsigned char* table, UINT entries)
{
    const WORD header[2] = {LOG_PALETTE_VERSION, static_cast<WORD>(entries)};
    std::memcpy(out, header, sizeof header);
    unsigned char* entry = out + LOG_PALETTE_HEADER_BYTES;
    for (UINT i = 0; i < entries; ++i, entry += sizeof(PALETTEENTRY), table += imagecodecs::BMP_COLOUR_ENTRY_BYTES) {
        const PALETTEENTRY colour{table[2], table[1], table[0], 0};
        std::memcpy(entry, &colour, sizeof colour);
    }
}

// The depth of the display a context draws for. A memory context answers for the bitmap it holds, so the
// screen is asked: a device bitmap made for any context of the display is one of the display's depth.
int DisplayBitsPerPixel()
{
    const ScreenDC screen;
    const int bits = GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES);
    return bits > 0 ? bits : 32;
}

} // namespace

int OvexImage::Draw(HDC dc, RECT* rect)
{
    if (!rect)
        return 0;
    return BlitToDC(dc, 0, 0, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, SRCCOPY);
}

void OvexImage::MakePalette()
{
    if (record->palette) {
        DeleteObject(record->palette);
        record->palette = nullptr;
    }
    const UINT colours = uGetColorCount();
    if (colours == 0)
        return;
    // A vector of entries keeps the structure aligned as LOGPALETTE needs.
    std::vector<PALETTEENTRY> buffer((LogPaletteBytes(colours) + sizeof(PALETTEENTRY) - 1) / sizeof(PALETTEENTRY));
    FillLogPalette(reinterpret_cast<unsigned char*>(buffer.data()), pGetColorTable(), colours);
    record->palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(buffer.data()));
}

LOGPALETTE* OvexImage::pCreateLogPalette() const
{
    const UINT colours = uGetColorCount();
    if (colours == 0)
        return nullptr;
    HGLOBAL memory = GlobalAlloc(GHND, LogPaletteBytes(colours));
    if (!memory)
        return nullptr;
    auto* palette = static_cast<LOGPALETTE*>(GlobalLock(memory));
    if (!palette) {
        GlobalFree(memory);
        return nullptr;
    }
    FillLogPalette(reinterpret_cast<unsigned char*>(palette), pGetColorTable(), colours);
    HandedOutPalettes()[palette] = memory;
    return palette;
}

void OvexImage::MakeDDB(HDC dc)
{
    if (record->bitmap) {
        DeleteObject(record->bitmap);
        record->bitmap = nullptr;
    }
    if (!record->dib)
        return;
    // A memory context that still holds its first bitmap makes monochrome bitmaps; a bitmap of the display's
    // depth in it for the moment makes the device bitmap a colour one.
    HBITMAP probe = CreateBitmap(1, 1, 1, static_cast<UINT>(DisplayBitsPerPixel()), nullptr);
    {
        const Selection selected(dc, probe);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(record->dib);
        record->bitmap = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, pGetBits(), info, DIB_RGB_COLORS);
    }
    if (probe)
        DeleteObject(probe);
}

HBITMAP OvexImage::hGetBitmap(HDC dc)
{
    if (record->dib) {
        if (!record->palette && uGetColorCount() != 0)
            MakePalette();
        if (!record->bitmap)
            MakeDDB(dc);
    }
    return record->bitmap;
}

int OvexImage::MakeDIBFromDDB()
{
    if (record->dib)
        return 1;
    BITMAP bitmap;
    if (!record->bitmap || GetObjectType(record->bitmap) != OBJ_BITMAP ||
        GetObject(record->bitmap, sizeof bitmap, &bitmap) != sizeof bitmap)
        return 0;
    const WORD bitCount = static_cast<WORD>(bitmap.bmPlanes * bitmap.bmBitsPixel);
    if (!imagecodecs::BmpBitCountSupported(bitCount))
        return 0;
    const UINT colours = bitCount <= 8 ? 1u << bitCount : 0;
    if (!CreateDib(bitmap.bmWidth, bitmap.bmHeight, bitCount, colours, colours))
        return 0;
    // The packed DIB is its own BITMAPINFO: GetDIBits fills the colour table behind the header.
    const ScreenDC screen;
    auto* info = reinterpret_cast<BITMAPINFO*>(record->dib);
    const int rows = GetDIBits(screen.get(), record->bitmap, 0, static_cast<UINT>(bitmap.bmHeight),
                               pGetWritableBits(), info, DIB_RGB_COLORS);
    if (rows != bitmap.bmHeight) {
        record->FreeBits();
        return 0;
    }
    return 1;
}

int OvexImage::BlitToDC(HDC dc, int sourceX, int sourceY, int x, int y, int width, int height, DWORD rop)
{
    HBITMAP bitmap = hGetBitmap(dc);
    if (!bitmap)
        return 0;
    if (width == 0 || height == 0) {
        // An adopted bitmap without a DIB has its size only from GDI.
        BITMAP info;
        const bool known = record->dib || GetObject(bitmap, sizeof info, &info) == sizeof info;
        if (!known)
            return 0;
        if (width == 0)
            width = record->dib ? nGetWidth() : info.bmWidth;
        if (height == 0)
            height = record->dib ? nGetHeight() : info.bmHeight;
    }
    const MemoryDC memory(dc);
    const Selection selected(memory.get(), bitmap);
    if (!selected.ok())
        return 0;
    return BitBlt(dc, x, y, width, height, memory.get(), sourceX, sourceY, rop) ? 1 : 0;
}

} // namespace ovximage

void FreePaletteStruct(LOGPALETTE* palette)
{
    auto& palettes = ovximage::HandedOutPalettes();
    const auto found = palettes.find(palette);
    if (found == palettes.end())
        return;
    GlobalUnlock(found->second);
    GlobalFree(found->second);
    palettes.erase(found);
}
