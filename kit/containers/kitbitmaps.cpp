/*
 * Turns a name into a device bitmap and draws bitmaps onto a device context for the kit's exported
 * bitmap functions. bLoadBitmap sends a name with a dot to a BMP file load through the kit's image
 * class, and any other name to resource lookups across up to three modules; the caller owns the
 * bitmap it gets and frees it with DestroyBitmap. Drawing goes through LogicalSize, which turns
 * the bitmap's pixel size into the target context's logical units, so stretching and masking use
 * matching extents. DrawTransparentBitmap builds its masks in temporary bitmaps and puts the
 * source bitmap's pixels back before it returns.
 */
#include "kit/containers/kitbitmaps.h"

#include "kit/containers/oveximage.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/dc.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/gdiscope.h"
#include "platform/win32/resources.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr DWORD ROP_PATTERN_OR_DEST = 0x00FA0089;

// Writes only through a non-null pointer, so every width and height output in this file is
// optional.
void SetIf(int* out, int value)
{
    if (out != nullptr)
        *out = value;
}

// The bitmap's size in the logical units of a memory context compatible with `dc`; false for a handle that
// is no bitmap.
bool LogicalSize(HDC dc, HBITMAP bitmap, POINT& size)
{
    BITMAP info;
    // The type check comes first because GetObject would fill a different structure for another
    // kind of GDI handle.
    if (bitmap == nullptr || GetObjectType(bitmap) != OBJ_BITMAP || GetObject(bitmap, sizeof info, &info) != sizeof info)
        return false;
    size = POINT{info.bmWidth, info.bmHeight};
    // A fresh memory context given the target's mapping mode does the conversion; under MM_TEXT
    // one logical unit is one pixel, so the size stays as it is.
    const win32::MemoryDC memory(dc);
    SetMapMode(memory.get(), GetMapMode(dc));
    DPtoLP(memory.get(), &size, 1);
    return true;
}

HBITMAP LoadBmpFile(const char* name, int* width, int* height)
{
    OvexBmpImage image;
    if (!image.Load(name))
        return nullptr;
    const win32::ScreenDC screen;
    OvexDibData* record = image.pGetDibData();
    // A palette is built only when the image has a nonzero colour count and none exists yet.
    if (record->palette == nullptr && image.uGetColorCount() != 0)
        image.MakePalette();
    // The device bitmap is made against the screen context, so it takes the display's format.
    if (record->bitmap == nullptr)
        image.MakeDDB(screen.get());
    SetIf(width, image.nGetWidth());
    SetIf(height, image.nGetHeight());
    // The image's memory and palette go with it; the device bitmap is the caller's.
    HBITMAP bitmap = record->bitmap;
    record->bitmap = nullptr;
    return bitmap;
}

HBITMAP LoadBitmapResource(const std::string& name, OvexSessionMgr* mgr)
{
    HBITMAP bitmap = nullptr;
    // The name arrives upper-cased from bLoadBitmap, so "ovexlogo" also tries the kit's module
    // first. Each later module is tried only while the bitmap is still null, so without a session
    // manager only names that begin with "OVEX" can load at all.
    if (name.starts_with("OVEX"))
        bitmap = LoadBitmap(hGetOvexkitModule(), name.c_str());
    if (bitmap == nullptr && mgr != nullptr) {
        if (OvexExtensionMgr* extensions = mgr->pGetOvexExtensionMgr(); extensions != nullptr)
            bitmap = LoadBitmap(extensions->hGetModuleInstance(), name.c_str());
    }
    if (bitmap == nullptr && mgr != nullptr) {
        if (OvexResourceMgr* resources = mgr->pGetOvexResourceMgr(); resources != nullptr)
            bitmap = LoadBitmap(resources->hGetInstance(), name.c_str());
    }
    return bitmap;
}

int Blit(HDC dc, int x, int y, HBITMAP bitmap, int width, int height)
{
    POINT size{};
    if (!LogicalSize(dc, bitmap, size))
        return 0;
    // The memory context gets the target's mapping mode, so the source extents are in the same
    // units as `size`.
    const win32::MemoryDC memory(dc);
    const win32::Selection selected(memory.get(), bitmap);
    if (!selected.ok())
        return 0;
    SetMapMode(memory.get(), GetMapMode(dc));
    // When width is 0 the height argument is ignored and the bitmap is copied at its logical size.
    // Success and failure both return 0.
    if (width != 0)
        StretchBlt(dc, x, y, width, height, memory.get(), 0, 0, size.x, size.y, SRCCOPY);
    else
        StretchBlt(dc, x, y, size.x, size.y, memory.get(), 0, 0, size.x, size.y, SRCCOPY);
    return 0;
}

} // namespace

HBITMAP bLoadBitmap(const char* name, int* width, int* height, OvexSessionMgr* mgr)
{
    // Zeroed first, so the outputs read 0 whenever null is returned.
    SetIf(width, 0);
    SetIf(height, 0);
    if (name == nullptr || *name == '\0')
        return nullptr;
    if (std::string_view(name).find('.') != std::string_view::npos)
        return LoadBmpFile(name, width, height);
    std::string upper(name);
    for (char& c : upper)
        c = kittext::ToUpper(c);
    HBITMAP bitmap = LoadBitmapResource(upper, mgr);
    BITMAP info;
    // A resource's size comes from GetObject in pixels, not in the logical units the drawing
    // functions use.
    if (bitmap != nullptr && GetObject(bitmap, sizeof info, &info) == sizeof info) {
        SetIf(width, info.bmWidth);
        SetIf(height, info.bmHeight);
    }
    return bitmap;
}

int DrawBitmap(HDC dc, int x, int y, HBITMAP bitmap, int width, int height)
{
    if (bitmap == nullptr)
        return 0;
    return Blit(dc, x, y, bitmap, width, height);
}

int DrawRealBitmap(HDC dc, int x, int y, HBITMAP bitmap, int width, int height)
{
    // Keeps the low 16 bits: -1 becomes 65535 and 70000 becomes 4464.
    const auto u16 = [](int value) { return static_cast<int>(static_cast<std::uint16_t>(value)); };
    return Blit(dc, u16(x), u16(y), bitmap, u16(width), u16(height));
}

int DrawProcessedBitmap(HDC dc, int, int left, int top, int right, int bottom, COLORREF colour)
{
    // A 32-bit pattern: blue, green, red, 0 per pixel.
    std::array<std::uint32_t, 64> pixels{};
    // For RGB(0x80, 0x00, 0xFF) this gives 0x8000FF, whose little-endian bytes FF 00 80 00 are
    // blue, green, red and 0, as the pattern needs.
    const std::uint32_t other = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            pixels[row * 8 + column] = (row + column) % 2 == 0 ? 0xFFFFFFu : other;
    HBITMAP pattern = CreateBitmap(8, 8, 1, 32, pixels.data());
    HBRUSH brush = pattern != nullptr ? CreatePatternBrush(pattern) : nullptr;
    if (brush != nullptr) {
        HGDIOBJ previous = SelectObject(dc, brush);
        PatBlt(dc, left, top, right - left, bottom - top, ROP_PATTERN_OR_DEST);
        // The brush is deselected before it is deleted, because a GDI object still selected into a
        // context must not be deleted.
        if (previous != nullptr)
            SelectObject(dc, previous);
        DeleteObject(brush);
    }
    if (pattern != nullptr)
        DeleteObject(pattern);
    return 1;
}

int DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent)
{
    // Truncated to signed 16 bits, so 65535 becomes -1 and the bitmap starts left of or above the
    // origin.
    x = static_cast<std::int16_t>(x);
    y = static_cast<std::int16_t>(y);
    POINT size{};
    if (!LogicalSize(dc, bitmap, size))
        return 0;
    // The colour context holds the bitmap itself, save keeps a copy of its pixels, back and object
    // hold the two monochrome masks, and mem assembles the result so the destination is written
    // only once.
    const win32::MemoryDC colourDC(dc), backDC(dc), objectDC(dc), memDC(dc), saveDC(dc);
    HBITMAP back = CreateBitmap(size.x, size.y, 1, 1, nullptr);
    HBITMAP object = CreateBitmap(size.x, size.y, 1, 1, nullptr);
    HBITMAP mem = CreateCompatibleBitmap(dc, size.x, size.y);
    HBITMAP save = CreateCompatibleBitmap(dc, size.x, size.y);
    int drawn = 0;
    {
        const win32::Selection colourSelected(colourDC.get(), bitmap);
        const win32::Selection backSelected(backDC.get(), back);
        const win32::Selection objectSelected(objectDC.get(), object);
        const win32::Selection memSelected(memDC.get(), mem);
        const win32::Selection saveSelected(saveDC.get(), save);
        // If any selection fails, including one for a temporary bitmap that could not be created,
        // nothing is drawn and 0 is returned; the temporaries are still deleted below.
        if (colourSelected.ok() && backSelected.ok() && objectSelected.ok() && memSelected.ok() &&
            saveSelected.ok()) {
            SetMapMode(colourDC.get(), GetMapMode(dc));
            HDC source = colourDC.get();
            // Keep the bitmap's own pixels: the mask steps below write into it.
            BitBlt(saveDC.get(), 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
            // Colour to monochrome: pixels of the background colour turn white. The object mask is the
            // inverse.
            const COLORREF oldBack = SetBkColor(source, transparent);
            BitBlt(objectDC.get(), 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
            SetBkColor(source, oldBack);
            BitBlt(backDC.get(), 0, 0, size.x, size.y, objectDC.get(), 0, 0, NOTSRCCOPY);
            // The destination where the bitmap is transparent, the bitmap elsewhere, joined.
            BitBlt(memDC.get(), 0, 0, size.x, size.y, dc, x, y, SRCCOPY);
            // ANDing with the object mask keeps the destination where the mask is white
            // (transparent pixels) and makes it black elsewhere.
            BitBlt(memDC.get(), 0, 0, size.x, size.y, objectDC.get(), 0, 0, SRCAND);
            // ANDing with the inverse mask turns the bitmap's transparent pixels black and keeps
            // the rest, so the OR below joins the two halves.
            BitBlt(source, 0, 0, size.x, size.y, backDC.get(), 0, 0, SRCAND);
            BitBlt(memDC.get(), 0, 0, size.x, size.y, source, 0, 0, SRCPAINT);
            BitBlt(dc, x, y, size.x, size.y, memDC.get(), 0, 0, SRCCOPY);
            // Puts the bitmap's own pixels back after the masking wrote into it.
            BitBlt(source, 0, 0, size.x, size.y, saveDC.get(), 0, 0, SRCCOPY);
            drawn = 1;
        }
    }
    // Runs after the block above has ended the selections, and deletes only the temporaries that
    // were actually created.
    for (HBITMAP temporary : {back, object, mem, save})
        if (temporary != nullptr)
            DeleteObject(temporary);
    return drawn;
}

BOOL DestroyBitmap(HBITMAP bitmap) { return DeleteObject(bitmap); }
