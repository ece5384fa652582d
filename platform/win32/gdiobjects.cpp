// The GDI object table, stock objects, pens, brushes, palettes and regions.
#include "platform/win32/gdi_internal.h"

#include "platform/win32/handletable.h"

#include <algorithm>
#include <cstring>

namespace win32::gdi {

namespace {

// Handles lie above the small values that FillRect takes as "system colour + 1".
struct ObjectTable {
    // Indexed by stock object id; an id below DEFAULT_GUI_FONT with no stock object keeps a null
    // handle.
    HandleTable<HGDIOBJ, ObjectEntry> entries;
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> stock{};
};

// SYSTEM_FONT and DEVICE_DEFAULT_FONT are 16 pixels of cell height and bold, the fixed fonts 13
// pixels in Courier, and the rest an 11-pixel em, since a negative height means the em size.
LOGFONT StockFont(int which)
{
    LOGFONT f;
    const bool fixed = which == OEM_FIXED_FONT || which == ANSI_FIXED_FONT || which == SYSTEM_FIXED_FONT;
    f.lfHeight = which == SYSTEM_FONT || which == DEVICE_DEFAULT_FONT ? 16 : (fixed ? 13 : -11);
    f.lfWeight = which == SYSTEM_FONT || which == DEVICE_DEFAULT_FONT ? FW_BOLD : FW_NORMAL;
    f.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
    std::strcpy(f.lfFaceName, fixed ? "Courier" : (which == DEFAULT_GUI_FONT ? "MS Shell Dlg" : "System"));
    return f;
}

ObjectTable& Table()
{
    // Built once, on first use. Each stock object goes in with its stock flag set, which keeps
    // DeleteObject from removing it.
    static ObjectTable* table = [] {
        auto* t = new ObjectTable;  // lives as long as the process: stock objects are never freed
        auto add = [&](int which, Object object) {
            t->stock[static_cast<std::size_t>(which)] = t->entries.Add(ObjectEntry{std::move(object), true, 0});
        };
        add(WHITE_BRUSH, Brush{BS_SOLID, 0xFFFFFF});
        add(LTGRAY_BRUSH, Brush{BS_SOLID, 0xC0C0C0});
        add(GRAY_BRUSH, Brush{BS_SOLID, 0x808080});
        add(DKGRAY_BRUSH, Brush{BS_SOLID, 0x404040});
        add(BLACK_BRUSH, Brush{BS_SOLID, 0x000000});
        add(NULL_BRUSH, Brush{BS_NULL, 0});
        add(WHITE_PEN, Pen{PS_SOLID, 1, 0xFFFFFF});
        add(BLACK_PEN, Pen{PS_SOLID, 1, 0x000000});
        add(NULL_PEN, Pen{PS_NULL, 1, 0});
        for (int f : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                 SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT})
            add(f, Font{StockFont(f)});
        Palette defaultPalette;
        // The table uses the internal 0x00RRGGBB layout; the loop splits each colour into the
        // entry's red, green and blue bytes, with zero flags.
        static constexpr Rgb kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
            0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        for (Rgb c : kVga)
            defaultPalette.entries.push_back({BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0});
        add(DEFAULT_PALETTE, std::move(defaultPalette));
        return t;
    }();
    return *table;
}

} // namespace

ObjectEntry* FindObject(HGDIOBJ handle) { return Table().entries.Find(handle); }

HGDIOBJ AddObject(Object object, bool stock) { return Table().entries.Add(ObjectEntry{std::move(object), stock, 0}); }

} // namespace win32::gdi

using namespace win32::gdi;

// An unknown style becomes solid and the width is held to 0..1024. The COLORREF is turned around
// for storage: red, 0x0000FF, is kept as 0xFF0000.
HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        style = PS_SOLID;
    return AddObject(Pen{style, std::clamp(width, 0, 1024), RgbFromColorRef(color)});
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(Brush{BS_SOLID, RgbFromColorRef(color)}); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // An unknown hatch style makes no brush at all, unlike CreatePen, which falls back to solid.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    Brush b{BS_HATCHED, RgbFromColorRef(color)};
    b.hatch = hatch;
    return AddObject(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    Bitmap* bm = Find<Bitmap>(bitmap);
    if (!bm || bm->width <= 0 || bm->height <= 0)
        return nullptr;
    Brush b{BS_PATTERN, 0};
    b.patternMono = bm->monochrome;
    const PixelView view = bm->View();
    // Takes the bitmap's top-left 8 x 8 pixels and tiles a smaller bitmap: a 3 x 2 bitmap gives
    // pattern pixel (x, y) from (x % 3, y % 2).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            b.pattern[static_cast<std::size_t>(y * 8 + x)] = view.Get(x % bm->width, y % bm->height);
    return AddObject(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: return AddObject(Brush{BS_NULL, 0});
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    // For a pattern brush, lbHatch carries the bitmap's handle as a number.
    case BS_PATTERN: return CreatePatternBrush(HandleFromId<HBITMAP>(brush->lbHatch));
    default: return nullptr;
    }
}

HGDIOBJ GetStockObject(int which)
{
    auto& stock = Table().stock;
    // Out-of-range ids and ids without a stock object both give null.
    return which >= 0 && which < static_cast<int>(stock.size()) ? stock[static_cast<std::size_t>(which)] : nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    ObjectEntry* entry = FindObject(object);
    // An unknown handle fails; a stock object reports success but is never removed.
    if (!entry)
        return FALSE;
    if (entry->stock)
        return TRUE;
    // An object still selected into a context stays alive: deleting it would leave the context drawing
    // with a dangling object.
    if (entry->useCount > 0)
        return FALSE;
    // A bitmap selected into a memory context is also kept until it is deselected.
    if (auto* bm = std::get_if<Bitmap>(&entry->object); bm && bm->selectedIn > 0)
        return FALSE;
    Table().entries.Remove(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    if (ObjectEntry* entry = FindObject(object)) {
        static constexpr DWORD kinds[] = {OBJ_PEN, OBJ_BRUSH, OBJ_BITMAP, OBJ_FONT, OBJ_PAL, OBJ_REGION};
        // The array follows the order of the variant's alternatives (Pen, Brush, Bitmap, Font,
        // Palette, Region); a new alternative needs its entry here at the same position.
        return kinds[entry->object.index()];
    }
    // Context handles live in their own table, so they are looked up only after the object table
    // finds nothing.
    if (Dc* dc = FindDc(reinterpret_cast<HDC>(object)))
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

namespace {

// A null buffer asks for the size needed; a buffer that is too small gets nothing and 0 is
// returned.
template <class T> int CopyOut(const T& value, int size, LPVOID buffer)
{
    if (!buffer)
        return sizeof(T);
    if (size < static_cast<int>(sizeof(T)))
        return 0;
    std::memcpy(buffer, &value, sizeof(T));
    return sizeof(T);
}

} // namespace

int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    ObjectEntry* entry = FindObject(object);
    if (!entry || size < 0)
        return 0;
    if (auto* pen = std::get_if<Pen>(&entry->object)) {
        LOGPEN lp{static_cast<UINT>(pen->style), POINT{pen->width, 0}, ColorRefFromRgb(pen->color)};
        return CopyOut(lp, size, buffer);
    }
    if (auto* brush = std::get_if<Brush>(&entry->object)) {
        LOGBRUSH lb{brush->style, ColorRefFromRgb(brush->color), static_cast<ULONG_PTR>(brush->hatch)};
        return CopyOut(lb, size, buffer);
    }
    if (auto* bm = std::get_if<Bitmap>(&entry->object)) {
        BITMAP b;
        b.bmWidth = bm->width;
        b.bmHeight = bm->height;
        b.bmBitsPixel = static_cast<WORD>(bm->bitCount);
        // A plain bitmap reports rows padded to 16 bits, so 10 pixels at 1 bit take (10 + 15) / 16
        // * 2 = 2 bytes; a DIB section reports its real stride and its pixels.
        b.bmWidthBytes = bm->dibSection ? bm->stride : ((bm->width * bm->bitCount + 15) / 16) * 2;
        b.bmBits = bm->dibSection ? bm->storage.data() : nullptr;
        return CopyOut(b, size, buffer);
    }
    if (auto* font = std::get_if<Font>(&entry->object))
        return CopyOut(font->logFont, size, buffer);
    if (auto* palette = std::get_if<Palette>(&entry->object))
        return CopyOut(static_cast<WORD>(palette->entries.size()), size, buffer);
    // Regions have no description to copy out and give 0.
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ object) { return FindObject(object) ? TRUE : FALSE; }

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0)
        return nullptr;
    Palette p;
    p.entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return AddObject(std::move(p));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    Palette* p = Find<Palette>(palette);
    if (!p)
        return 0;
    const UINT size = static_cast<UINT>(p->entries.size());
    // A null buffer asks for the palette's total entry count.
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    // Clamped to the entries left: 16 entries, start 12 and count 10 copy 4.
    const UINT n = std::min(count, size - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

// The context remembers its palette for the caller to restore; the surfaces are 32-bit, so nothing draws
// differently and realising maps no entry.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    Dc* d = FindDc(dc);
    if (!d || !Find<Palette>(palette))
        return nullptr;
    HGDIOBJ previous = d->state.palette;
    d->state.palette = palette;
    // Returns the palette selected before, which is null when none was.
    return static_cast<HPALETTE>(previous);
}

// Maps no entry for a known context; an unknown one gives GDI_ERROR.
UINT RealizePalette(HDC dc) { return FindDc(dc) ? 0 : GDI_ERROR; }

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries)
{
    // A true-colour display has no system palette.
    return 0;
}

// Only the top byte is cleared, so the colour comes back otherwise unchanged.
COLORREF GetNearestColor(HDC, COLORREF color) { return color & 0xFFFFFF; }

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // Corners are put in order: (10, 5, 2, 8) becomes left 2, top 5, right 10, bottom 8.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return AddObject(Region{r});
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}
