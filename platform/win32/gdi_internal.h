#pragma once
// What the drawing areas (dc, pens and brushes, bitmaps, drawing, text, icons) share inside the stand-in:
// the GDI object table, the device-context table and the pixel access they all draw through. Colours
// inside are 0x00RRGGBB, as surfaces store them; COLORREF (0x00BBGGRR) is turned at the API's edge.

#include "platform/win32/bitmaps.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/surface.h"
#include "platform/win32/text.h"
#include "platform/win32/wintypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

namespace win32::gdi {

using Rgb = std::uint32_t;

constexpr Rgb RgbFromColorRef(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }
constexpr COLORREF ColorRefFromRgb(Rgb c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kBlack = 0x000000;

// Pixels of any supported layout: 1, 4, 8 bits through a colour table, 16 (5-5-5), 24 and 32 bits; rows
// top-down or bottom-up. It does not own the bytes.
struct PixelView {
    std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int bitCount = 32;
    int stride = 0;
    bool bottomUp = false;
    bool monochrome = false;
    std::span<const Rgb> colors;

    std::uint8_t* RowBytes(int y) const { return bits + static_cast<std::ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
    Rgb Get(int x, int y) const;
    void Set(int x, int y, Rgb value) const;
    bool Is32() const { return bitCount == 32; }
    std::uint32_t* Row32(int y) const { return reinterpret_cast<std::uint32_t*>(RowBytes(y)); }
};

// Index of the entry nearest to `value`.
int NearestIndex(std::span<const Rgb> colors, Rgb value);
// The stride of a DIB row: padded to 32 bits.
constexpr int DibStride(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

struct Pen {
    int style = PS_SOLID;
    int width = 1;
    Rgb color = kBlack;
};

struct Brush {
    UINT style = BS_SOLID;
    Rgb color = kBlack;
    int hatch = 0;
    // A pattern brush's 8 x 8 pixels; `patternMono` makes 0 the text colour and 1 the background colour.
    std::array<Rgb, 64> pattern{};
    bool patternMono = false;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitCount = 32;
    int stride = 0;
    bool bottomUp = false;
    bool monochrome = false;
    bool dibSection = false;
    std::vector<Rgb> colors;
    std::vector<std::uint8_t> storage;
    int selectedIn = 0;  // contexts holding it; a bitmap is selected into one memory context at a time

    PixelView View() { return {storage.data(), width, height, bitCount, stride, bottomUp, monochrome, colors}; }
};

struct Font {
    LOGFONT logFont;
};

struct Palette {
    std::vector<PALETTEENTRY> entries;
};

struct Region {
    RECT rect;
};

using Object = std::variant<Pen, Brush, Bitmap, Font, Palette, Region>;

struct ObjectEntry {
    Object object;
    bool stock = false;
    int useCount = 0;  // contexts that have it selected
};

// The live object behind a handle, or null.
ObjectEntry* FindObject(HGDIOBJ handle);
template <class T> T* Find(HGDIOBJ handle)
{
    ObjectEntry* entry = FindObject(handle);
    return entry ? std::get_if<T>(&entry->object) : nullptr;
}
HGDIOBJ AddObject(Object object, bool stock = false);

// Bitmaps (and DIBs read from outside) are at most 16384 pixels a side and 32 million pixels in all.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr long long kMaxBitmapPixels = 32LL << 20;
bool ValidBitmapSize(int width, int height);
// A 32-bit colour bitmap, or a monochrome one.
HBITMAP NewBitmap(int width, int height, bool monochrome);

// What one context state holds; SaveDC pushes a copy.
struct DcState {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ palette = nullptr;
    Rgb textColor = kBlack;
    Rgb bkColor = kWhite;
    int bkMode = 2;
    int rop2 = 13;
    int polyFillMode = 1;
    int stretchMode = 1;
    int mapMode = 1;
    UINT textAlign = 0;
    POINT viewportOrg;
    POINT windowOrg;
    POINT brushOrg;
    POINT position;
    bool hasClip = false;
    RECT clip;  // device coordinates, relative to the context's own origin
};

// Window: the client area (GetDC); Frame: the whole window with its frame (GetWindowDC).
enum class DcKind { Screen, Window, Memory, Paint, Frame };

struct Dc {
    DcKind kind = DcKind::Screen;
    HWND window = nullptr;
    DcState state;
    std::vector<DcState> saved;
    // The pixels of the target drawn on since the context was taken (surface coordinates; empty when
    // nothing was): what ReleaseDC puts on the display for a window's context.
    RECT drawn{};
};

Dc* FindDc(HDC dc);

// Where a context draws at this moment: its pixels, the offset of its device origin in them and the
// rectangle it may touch (target bounds, visible window area and clip rectangle, in pixel coordinates).
struct Target {
    PixelView view;
    POINT origin;
    RECT bounds;
    // Rectangles inside the bounds that the context leaves alone: child windows and siblings above.
    std::vector<RECT> excluded;
    bool Valid() const { return view.bits && bounds.right > bounds.left && bounds.bottom > bounds.top; }
    bool Excluded(int x, int y) const
    {
        for (const RECT& r : excluded)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    }
    bool Inside(int x, int y) const
    {
        return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom && !Excluded(x, y);
    }
};
Target TargetOf(HDC dc);
Target TargetOf(Dc& dc);

// Notes that `pixels` (target coordinates) of the context's target may have changed: the part inside the
// target's bounds joins the context's drawn rectangle.
void NoteDrawn(Dc& dc, const Target& target, RECT pixels);
// The same for a rectangle of `w` x `h` pixels at (x, y); a negative side extends to the left or up.
void NoteDrawn(Dc& dc, const Target& target, int x, int y, int w, int h);

// Logical point to pixel coordinates of the target.
POINT ToPixel(const Dc& dc, const Target& target, int x, int y);

// Mixing of a pen or brush colour with the destination.
Rgb Rop2(int mode, Rgb pen, Rgb dest);
// The ternary raster operation `rop` (its index byte) on pattern, source and destination.
Rgb Rop3(std::uint8_t rop, Rgb pattern, Rgb source, Rgb dest);
constexpr std::uint8_t RopIndex(DWORD rop) { return static_cast<std::uint8_t>((rop >> 16) & 0xFF); }
constexpr bool RopUsesPattern(std::uint8_t r) { return ((r >> 4) ^ r) & 0x0F; }
constexpr bool RopUsesSource(std::uint8_t r) { return ((r >> 2) ^ r) & 0x33; }

// The brush's colour at pixel (px, py) of the context, or false for a hollow brush.
bool BrushColorAt(const Dc& dc, const Brush& brush, int px, int py, Rgb* out);

// Fills a pixel rectangle (already in target coordinates) with the selected brush, mixing by `rop`.
void FillPixels(Dc& dc, const Target& target, RECT area, const Brush& brush, std::uint8_t rop);

// Selected objects, falling back on the stock ones.
const Pen& SelectedPen(const Dc& dc);
const Brush& SelectedBrush(const Dc& dc);
const Font* SelectedFont(const Dc& dc);

bool IntersectRects(RECT* out, const RECT& a, const RECT& b);

// A DIB read from memory (a file's contents, a resource): header, colour table and bits, bounds checked.
struct DibImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool bottomUp = true;
    std::vector<Rgb> colors;
    std::vector<std::uint8_t> bits;  // rows padded to 32 bits, in the DIB's own order
    PixelView View() { return {bits.data(), width, height, bitCount, DibStride(width, bitCount), bottomUp, false, colors}; }
};
// Reads a packed DIB (header, colour table, bits). False on anything malformed or unsupported.
bool ReadPackedDib(std::span<const std::uint8_t> bytes, DibImage* out, std::size_t bitsOffset = 0);
// Reads a BMP file's bytes.
bool ReadBmpFile(std::span<const std::uint8_t> bytes, DibImage* out);
// Describes `info` as a view over `bits`; false when the header is unsupported.
bool DibView(const BITMAPINFO* info, UINT usage, const void* bits, PixelView* view, std::vector<Rgb>* colors);

} // namespace win32::gdi
