// Device contexts: the table, what each draws on, selection, saved states, colours, modes, origins and
// clipping.
#include "platform/win32/dc.h"

#include "platform/win32/backend.h"

#include "platform/win32/draw.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/handletable.h"
#include "platform/win32/metrics.h"
#include "platform/win32/paint.h"
#include "platform/win32/windowstate.h"
#include "platform/win32/windowsurface.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace win32::gdi {

namespace {

// Holds all live device contexts, keyed by handle; the table is made on first use.
HandleTable<HDC, Dc>& Dcs()
{
    static HandleTable<HDC, Dc> table;
    return table;
}

// One 1 x 1 bitmap, made once and marked stock, that every new memory context holds until another
// bitmap is selected; the stock mark lets SelectObject put it in any number of contexts at once.
HBITMAP DefaultMemoryBitmap()
{
    static HBITMAP bitmap = [] {
        HBITMAP b = NewBitmap(1, 1, true);
        FindObject(b)->stock = true;
        return b;
    }();
    return bitmap;
}

// Adjusts how many holders an object has: a bitmap counts the contexts it is selected in, and any
// other object counts its uses. Both counts stop at zero. An unknown or null handle is ignored,
// such as the empty bitmap slot of a non-memory context.
void Retain(HGDIOBJ object, int delta)
{
    ObjectEntry* entry = FindObject(object);
    if (!entry)
        return;
    if (auto* bm = std::get_if<Bitmap>(&entry->object))
        bm->selectedIn = std::max(0, bm->selectedIn + delta);
    else
        entry->useCount = std::max(0, entry->useCount + delta);
}

// Applies Retain to the five object slots of one state, so each live or saved state holds one
// reference per slot.
void RetainState(const DcState& s, int delta)
{
    for (HGDIOBJ o : {s.pen, s.brush, s.font, s.bitmap, s.palette})
        Retain(o, delta);
}

// A new context starts with the black pen, white brush, system font and default palette, plus the
// stock bitmap for a memory context. It takes a reference on each of these before entering the
// table.
HDC AddDc(DcKind kind, HWND window)
{
    Dc dc;
    dc.kind = kind;
    dc.window = window;
    dc.state.pen = GetStockObject(BLACK_PEN);
    dc.state.brush = GetStockObject(WHITE_BRUSH);
    dc.state.font = GetStockObject(SYSTEM_FONT);
    dc.state.palette = GetStockObject(DEFAULT_PALETTE);
    if (kind == DcKind::Memory)
        dc.state.bitmap = DefaultMemoryBitmap();
    RetainState(dc.state, +1);
    return Dcs().Add(std::move(dc));
}

// Takes the context out of the table and drops the references of its current state and of every
// saved state, each of which was counted at SaveDC; returns false when the handle is unknown.
bool RemoveDc(HDC handle)
{
    const std::optional<Dc> dc = Dcs().Take(handle);
    if (!dc)
        return false;
    RetainState(dc->state, -1);
    for (const DcState& s : dc->saved)
        RetainState(s, -1);
    return true;
}

} // namespace

Dc* FindDc(HDC handle) { return Dcs().Find(handle); }

// Works out where drawing through the context lands: the pixel view, the origin added to device
// coordinates, the bounds drawing may touch, and the rectangles cut out of them. Memory contexts
// draw on their bitmap and screen contexts on the whole screen surface. Window-bound contexts draw
// on their window's surface, from the window origin for Frame and from the client origin
// otherwise.
Target TargetOf(Dc& dc)
{
    Target t;
    switch (dc.kind) {
    case DcKind::Memory: {
        Bitmap* bm = Find<Bitmap>(dc.state.bitmap);
        // A memory context whose bitmap cannot be found has no target.
        if (!bm)
            return t;
        t.view = bm->View();
        t.bounds = RECT{0, 0, bm->width, bm->height};
        break;
    }
    case DcKind::Screen: {
        Surface& s = ScreenSurface();
        t.view = PixelView{reinterpret_cast<std::uint8_t*>(s.Pixels().data()), s.Width(), s.Height(), 32, s.Width() * 4, false, false, {}};
        t.bounds = RECT{0, 0, s.Width(), s.Height()};
        break;
    }
    case DcKind::Window:
    case DcKind::Paint:
    case DcKind::Frame: {
        Surface* s = SurfaceOfWindow(dc.window);
        RECT visible;
        const bool frame = dc.kind == DcKind::Frame;
        // Any failed lookup for a window-bound context yields an empty Target rather than a
        // partial one.
        if (!s || !(frame ? WindowOriginInSurface(dc.window, &t.origin) : ClientOriginInSurface(dc.window, &t.origin))
            || !(frame ? VisibleWindowRectInSurface(dc.window, &visible) : VisibleClientRectInSurface(dc.window, &visible)))
            return Target{};
        t.view = PixelView{reinterpret_cast<std::uint8_t*>(s->Pixels().data()), s->Width(), s->Height(), 32, s->Width() * 4, false, false, {}};
        // The bounds are the visible part of the window, cut to the surface; the rectangles
        // ClippedOutRectsInSurface reports become exclusions, kept only where they overlap those
        // bounds.
        IntersectRects(&t.bounds, visible, RECT{0, 0, s->Width(), s->Height()});
        for (const RECT& r : ClippedOutRectsInSurface(dc.window)) {
            RECT inside;
            if (IntersectRects(&inside, r, t.bounds))
                t.excluded.push_back(inside);
        }
        break;
    }
    }
    // The clip is stored in the context's device coordinates, so it is shifted by the target
    // origin before it narrows the bounds; e.g. a clip with left 5 and a client origin x of 100
    // limits the bounds to x >= 105.
    if (dc.state.hasClip) {
        const RECT& c = dc.state.clip;
        IntersectRects(&t.bounds, t.bounds,
            RECT{c.left + t.origin.x, c.top + t.origin.y, c.right + t.origin.x, c.bottom + t.origin.y});
    }
    return t;
}

// Grows the context's drawn rectangle, in surface pixels, to cover new drawing, after first
// cutting the new pixels to the target bounds; anything drawn outside them does not count.
// ReleaseDC reports this rectangle to the display.
void NoteDrawn(Dc& dc, const Target& target, RECT pixels)
{
    if (!IntersectRects(&pixels, pixels, target.bounds))
        return;
    RECT& d = dc.drawn;
    // An empty drawn rectangle is replaced rather than united, so the first drawing does not
    // stretch the area back to 0, 0.
    if (d.right <= d.left || d.bottom <= d.top) {
        d = pixels;
        return;
    }
    d = RECT{std::min(d.left, pixels.left), std::min(d.top, pixels.top), std::max(d.right, pixels.right),
        std::max(d.bottom, pixels.bottom)};
}

// Turns a position and a signed size into a rectangle. It works in 64 bits so x + w cannot
// overflow, and it orders the ends so negative sizes work: x 10 with w -4 gives left 6, right 10.
// The ends are clamped to plus or minus 2^30.
void NoteDrawn(Dc& dc, const Target& target, int x, int y, int w, int h)
{
    const long long x2 = static_cast<long long>(x) + w, y2 = static_cast<long long>(y) + h;
    auto clamp = [](long long v) { return static_cast<LONG>(std::clamp(v, -(1LL << 30), 1LL << 30)); };
    NoteDrawn(dc, target, RECT{clamp(std::min<long long>(x, x2)), clamp(std::min<long long>(y, y2)),
        clamp(std::max<long long>(x, x2)), clamp(std::max<long long>(y, y2))});
}

Target TargetOf(HDC handle)
{
    Dc* dc = FindDc(handle);
    return dc ? TargetOf(*dc) : Target{};
}

POINT ToPixel(const Dc& dc, const Target& target, int x, int y)
{
    // In 64 bits and clamped, so that coordinates from anywhere neither overflow nor reach absurd sizes.
    constexpr long long kLimit = 1LL << 28;
    const DcState& s = dc.state;
    // The pixel is the logical value minus the window origin, plus the viewport origin and the
    // target origin: x 5 with window origin 2, viewport origin 10 and target origin 100 lands on
    // pixel 113.
    auto map = [&](long long v, long long window, long long viewport, long long origin) {
        return static_cast<LONG>(std::clamp(v - window + viewport + origin, -kLimit, kLimit));
    };
    return POINT{map(x, s.windowOrg.x, s.viewportOrg.x, target.origin.x), map(y, s.windowOrg.y, s.viewportOrg.y, target.origin.y)};
}

// Returns the selected pen, or the stock black pen when the selected handle no longer names a pen;
// the brush and font getters below fall back to stock objects the same way.
const Pen& SelectedPen(const Dc& dc)
{
    if (const Pen* p = Find<Pen>(dc.state.pen))
        return *p;
    return *Find<Pen>(GetStockObject(BLACK_PEN));
}

const Brush& SelectedBrush(const Dc& dc)
{
    if (const Brush* b = Find<Brush>(dc.state.brush))
        return *b;
    return *Find<Brush>(GetStockObject(WHITE_BRUSH));
}

const Font* SelectedFont(const Dc& dc)
{
    if (const Font* f = Find<Font>(dc.state.font))
        return f;
    return Find<Font>(GetStockObject(SYSTEM_FONT));
}

} // namespace win32::gdi

using namespace win32::gdi;

namespace {

// The device-coordinate rectangle of a logical one under the context's current origins.
RECT DeviceRect(const Dc& dc, int left, int top, int right, int bottom)
{
    // Uses the same clamp as ToPixel but leaves out the target origin, so the result is in the
    // context's device coordinates, where the clip rectangle lives; the corners are ordered so a
    // reversed rectangle still maps.
    constexpr long long kLimit = 1LL << 28;
    const DcState& s = dc.state;
    const long long dx = static_cast<long long>(s.viewportOrg.x) - s.windowOrg.x, dy = static_cast<long long>(s.viewportOrg.y) - s.windowOrg.y;
    auto at = [&](long long v, long long shift) { return static_cast<LONG>(std::clamp(v + shift, -kLimit, kLimit)); };
    return RECT{at(std::min(left, right), dx), at(std::min(top, bottom), dy), at(std::max(left, right), dx), at(std::max(top, bottom), dy)};
}

// No clip counts as a simple region; a clip with no area is NULLREGION.
int ClipKind(const Dc& dc)
{
    if (!dc.state.hasClip)
        return SIMPLEREGION;
    return dc.state.clip.right > dc.state.clip.left && dc.state.clip.bottom > dc.state.clip.top ? SIMPLEREGION : NULLREGION;
}

} // namespace

// A null window asks for the whole screen; a window without a surface gets no context.
HDC GetDC(HWND window)
{
    if (!window)
        return AddDc(DcKind::Screen, nullptr);
    if (!win32::SurfaceOfWindow(window))
        return nullptr;
    return AddDc(DcKind::Window, window);
}

// The Frame kind spans the whole window, frame included, rather than the client area.
HDC GetWindowDC(HWND window)
{
    if (!window)
        return GetDC(nullptr);
    if (!win32::SurfaceOfWindow(window))
        return nullptr;
    return AddDc(DcKind::Frame, window);
}

int ReleaseDC(HWND, HDC dc)
{
    Dc* d = FindDc(dc);
    // Memory contexts are freed through DeleteDC and paint contexts through ReleasePaintDC, so
    // ReleaseDC refuses both.
    if (!d || d->kind == DcKind::Memory || d->kind == DcKind::Paint)
        return 0;
    // What was drawn outside painting (a 3D view's frame on its timer, a gauge's new cells) reaches the
    // display now: only the rectangle drawn through this context, and nothing when nothing was drawn.
    if (d->kind == DcKind::Window && !IsRectEmpty(&d->drawn))
        win32::CurrentBackend().SurfacePainted(win32::detail::TopLevelOf(d->window), d->drawn);
    return RemoveDc(dc) ? 1 : 0;
}

// Only the display driver is accepted, matched without regard to case by upper-casing each
// character of the given name against the upper-case literal; the device, output and init
// arguments are ignored.
HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*)
{
    if (!driver)
        return nullptr;
    std::string_view name(driver);
    constexpr std::string_view kDisplay = "DISPLAY";
    if (name.size() != kDisplay.size()
        || !std::equal(name.begin(), name.end(), kDisplay.begin(), [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
        return nullptr;
    return AddDc(DcKind::Screen, nullptr);
}

// The reference context only has to exist when one is given; the result is always a memory context
// holding the stock 1 x 1 bitmap.
HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !FindDc(dc))
        return nullptr;
    return AddDc(DcKind::Memory, nullptr);
}

// Window, paint and frame contexts are released through ReleaseDC or the paint provider, so only
// the other kinds can be deleted here.
BOOL DeleteDC(HDC dc)
{
    Dc* d = FindDc(dc);
    if (!d || d->kind == DcKind::Window || d->kind == DcKind::Paint || d->kind == DcKind::Frame)
        return FALSE;
    return RemoveDc(dc) ? TRUE : FALSE;
}

HWND WindowFromDC(HDC dc)
{
    Dc* d = FindDc(dc);
    return d ? d->window : nullptr;
}

// Puts an object into the matching slot of the current state and returns the object it replaced,
// moving one reference from the old object to the new. The cases follow the order of the object
// variant's alternatives, which the Bitmap and Region reads in cases 2 and 5 depend on.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    Dc* d = FindDc(dc);
    ObjectEntry* entry = FindObject(object);
    if (!d || !entry)
        return nullptr;
    DcState& s = d->state;
    HGDIOBJ* slot = nullptr;
    switch (entry->object.index()) {
    case 0: slot = &s.pen; break;
    case 1: slot = &s.brush; break;
    case 2: {
        // A bitmap goes into one memory context at a time; the stock 1 x 1 bitmap that every memory
        // context starts with goes into any number.
        auto& bm = std::get<Bitmap>(entry->object);
        // A bitmap is refused in any non-memory context, and a non-stock bitmap is refused when it
        // is already selected somewhere else. Reselecting the context's own bitmap passes this
        // check and then returns that bitmap unchanged.
        if (d->kind != DcKind::Memory || (!entry->stock && bm.selectedIn > 0 && s.bitmap != object))
            return nullptr;
        slot = &s.bitmap;
        break;
    }
    case 3: slot = &s.font; break;
    case 4: slot = &s.palette; break;
    // The region's rectangle is copied into the clip and the region fills no slot, so it takes no
    // reference.
    case 5: {
        // Selecting a region sets the clip rectangle; the answer is the region kind.
        const RECT r = std::get<Region>(entry->object).rect;
        s.hasClip = true;
        s.clip = r;
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(ClipKind(*d)));
    }
    }
    HGDIOBJ previous = *slot;
    // Reselecting the same object returns at once, so its count is neither raised nor lowered.
    if (previous == object)
        return previous;
    Retain(object, +1);
    Retain(previous, -1);
    *slot = object;
    return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind)
{
    Dc* d = FindDc(dc);
    if (!d)
        return nullptr;
    switch (kind) {
    case OBJ_PEN: return d->state.pen;
    case OBJ_BRUSH: return d->state.brush;
    case OBJ_FONT: return d->state.font;
    case OBJ_BITMAP: return d->state.bitmap;
    case OBJ_PAL: return d->state.palette;
    default: return nullptr;
    }
}

// Pushes a copy of the state and returns the new depth, 1 for the first save. The copy takes its
// own references, so the saved state keeps each of its objects counted even after the live state
// selects others.
int SaveDC(HDC dc)
{
    Dc* d = FindDc(dc);
    if (!d)
        return 0;
    RetainState(d->state, +1);
    d->saved.push_back(d->state);
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level)
{
    Dc* d = FindDc(dc);
    if (!d)
        return FALSE;
    const int count = static_cast<int>(d->saved.size());
    // Negative levels count back from the newest save: with three saves, -1 restores save 3 and -3
    // restores save 1. A positive level names the save directly, and a level out of range changes
    // nothing.
    const int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count)
        return FALSE;
    // The live state's references are dropped, and the restored copy keeps the references it took
    // at SaveDC. Saves above the target are dropped with their references, and the target itself
    // leaves the stack: restoring level 2 of 3 leaves one save.
    RetainState(d->state, -1);
    d->state = d->saved[static_cast<std::size_t>(target - 1)];
    for (int i = target; i < count; ++i)
        RetainState(d->saved[static_cast<std::size_t>(i)], -1);
    d->saved.resize(static_cast<std::size_t>(target - 1));
    return TRUE;
}

namespace {

// Swaps one field of the state and returns the old value, or the failure value for an unknown
// handle; the cast lets an int argument fill a field of another type.
template <class T, class U> T Exchange(HDC dc, T DcState::*field, U value, T failure)
{
    Dc* d = FindDc(dc);
    if (!d)
        return failure;
    T previous = d->state.*field;
    d->state.*field = static_cast<T>(value);
    return previous;
}

template <class T> T Read(HDC dc, T DcState::*field, T failure)
{
    Dc* d = FindDc(dc);
    return d ? d->state.*field : failure;
}

// Answers the colour functions give for an unknown context.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    Dc* d = FindDc(dc);
    if (!d)
        return CLR_INVALID;
    // Colours are kept in the form the drawing code uses and converted back on reading, so the
    // previous colour is returned as a COLORREF again.
    const COLORREF previous = ColorRefFromRgb(d->state.textColor);
    d->state.textColor = RgbFromColorRef(color);
    return previous;
}

COLORREF GetTextColor(HDC dc)
{
    Dc* d = FindDc(dc);
    return d ? ColorRefFromRgb(d->state.textColor) : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    Dc* d = FindDc(dc);
    if (!d)
        return CLR_INVALID;
    const COLORREF previous = ColorRefFromRgb(d->state.bkColor);
    d->state.bkColor = RgbFromColorRef(color);
    return previous;
}

COLORREF GetBkColor(HDC dc)
{
    Dc* d = FindDc(dc);
    return d ? ColorRefFromRgb(d->state.bkColor) : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    // Modes other than TRANSPARENT and OPAQUE are refused with 0 and leave the state unchanged.
    // The ROP2, fill and map mode setters below check their ranges the same way, while the stretch
    // mode setter accepts any value.
    return mode == TRANSPARENT || mode == OPAQUE ? Exchange(dc, &DcState::bkMode, mode, 0) : 0;
}
int GetBkMode(HDC dc) { return Read(dc, &DcState::bkMode, 0); }
int SetROP2(HDC dc, int mode) { return mode >= R2_BLACK && mode <= R2_WHITE ? Exchange(dc, &DcState::rop2, mode, 0) : 0; }
int GetROP2(HDC dc) { return Read(dc, &DcState::rop2, 0); }
int SetPolyFillMode(HDC dc, int mode)
{
    return mode == ALTERNATE || mode == WINDING ? Exchange(dc, &DcState::polyFillMode, mode, 0) : 0;
}
int SetStretchBltMode(HDC dc, int mode) { return Exchange(dc, &DcState::stretchMode, mode, 0); }
// The map mode is only stored and read back; the coordinate mappings in this file use the origins
// alone.
int SetMapMode(HDC dc, int mode) { return mode >= 1 && mode <= 8 ? Exchange(dc, &DcState::mapMode, mode, 0) : 0; }
int GetMapMode(HDC dc) { return Read(dc, &DcState::mapMode, 0); }
// 0xFFFFFFFF marks failure here, since 0 is a valid alignment.
UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DcState::textAlign, align, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC dc) { return Read(dc, &DcState::textAlign, 0xFFFFFFFFu); }

namespace {

// Stores a point field, first copying the old value out when previous is given.
BOOL SetPoint(HDC dc, POINT DcState::*field, int x, int y, POINT* previous)
{
    Dc* d = FindDc(dc);
    if (!d)
        return FALSE;
    if (previous)
        *previous = d->state.*field;
    d->state.*field = POINT{x, y};
    return TRUE;
}

BOOL GetPoint(HDC dc, POINT DcState::*field, POINT* out)
{
    Dc* d = FindDc(dc);
    if (!d || !out)
        return FALSE;
    *out = d->state.*field;
    return TRUE;
}

} // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) { return SetPoint(dc, &DcState::viewportOrg, x, y, previous); }
BOOL GetViewportOrgEx(HDC dc, POINT* origin) { return GetPoint(dc, &DcState::viewportOrg, origin); }
// The offsets are added to the current viewport origin, and the result is stored through
// SetViewportOrgEx, which also reports the old origin.
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    Dc* d = FindDc(dc);
    if (!d)
        return FALSE;
    const POINT p = d->state.viewportOrg;
    return SetViewportOrgEx(dc, p.x + dx, p.y + dy, previous);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) { return SetPoint(dc, &DcState::windowOrg, x, y, previous); }
BOOL GetWindowOrgEx(HDC dc, POINT* origin) { return GetPoint(dc, &DcState::windowOrg, origin); }
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) { return SetPoint(dc, &DcState::brushOrg, x, y, previous); }
BOOL GetCurrentPositionEx(HDC dc, POINT* position) { return GetPoint(dc, &DcState::position, position); }

// Device to logical subtracts the translation that LPtoDP adds: with window origin 10 and viewport
// origin 4, device x 0 becomes logical 6. Neither function includes the target origin. A null
// array is accepted only with a count of 0 or less.
BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    Dc* d = FindDc(dc);
    if (!d || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x += d->state.windowOrg.x - d->state.viewportOrg.x;
        points[i].y += d->state.windowOrg.y - d->state.viewportOrg.y;
    }
    return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    Dc* d = FindDc(dc);
    if (!d || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x += d->state.viewportOrg.x - d->state.windowOrg.x;
        points[i].y += d->state.viewportOrg.y - d->state.windowOrg.y;
    }
    return TRUE;
}

// The logical rectangle is moved to device coordinates and intersected with any clip already set,
// so successive calls only narrow the clip.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    Dc* d = FindDc(dc);
    if (!d)
        return ERROR;
    RECT r = DeviceRect(*d, left, top, right, bottom);
    if (d->state.hasClip)
        IntersectRects(&r, r, d->state.clip);
    d->state.hasClip = true;
    d->state.clip = r;
    return ClipKind(*d);
}

int SelectClipRgn(HDC dc, HRGN region)
{
    Dc* d = FindDc(dc);
    if (!d)
        return ERROR;
    // A null region removes the clip. A region's rectangle is stored as it is, without the origin
    // shift that IntersectClipRect applies.
    if (!region) {
        d->state.hasClip = false;
        return SIMPLEREGION;
    }
    Region* r = Find<Region>(region);
    if (!r)
        return ERROR;
    d->state.hasClip = true;
    d->state.clip = r->rect;
    return ClipKind(*d);
}

// Answers the target bounds, clip included, in logical coordinates by undoing ToPixel's mapping; a
// context with no valid target gets an empty box and NULLREGION.
int GetClipBox(HDC dc, RECT* rect)
{
    Dc* d = FindDc(dc);
    if (!d || !rect)
        return ERROR;
    Target t = TargetOf(*d);
    if (!t.Valid()) {
        *rect = RECT{};
        return NULLREGION;
    }
    // Back from pixels to logical coordinates.
    const int dx = t.origin.x + d->state.viewportOrg.x - d->state.windowOrg.x;
    const int dy = t.origin.y + d->state.viewportOrg.y - d->state.windowOrg.y;
    *rect = RECT{t.bounds.left - dx, t.bounds.top - dy, t.bounds.right - dx, t.bounds.bottom - dy};
    return SIMPLEREGION;
}

// Maps the logical point to a pixel and answers TRUE only for a valid target whose Inside check
// accepts that pixel.
BOOL PtVisible(HDC dc, int x, int y)
{
    Dc* d = FindDc(dc);
    if (!d)
        return FALSE;
    Target t = TargetOf(*d);
    const POINT p = ToPixel(*d, t, x, y);
    return t.Valid() && t.Inside(p.x, p.y) ? TRUE : FALSE;
}

// Reversed corners are put in order, and the rectangle must then overlap the clip box; a context
// whose clip box is not SIMPLEREGION answers FALSE.
BOOL RectVisible(HDC dc, const RECT* rect)
{
    RECT box;
    if (!rect || GetClipBox(dc, &box) != SIMPLEREGION)
        return FALSE;
    RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
        std::max(rect->top, rect->bottom)};
    return IntersectRects(&r, r, box) ? TRUE : FALSE;
}

// Gives fixed answers for a 32-bit, 96 dpi raster display, with the resolution taken from the
// system metrics; an unknown context or index answers 0.
int GetDeviceCaps(HDC dc, int index)
{
    Dc* d = FindDc(dc);
    if (!d)
        return 0;
    switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return 270;  // millimetres of a 96 dpi screen
    case VERTSIZE: return 203;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // A memory context answers for the device it is compatible with (the display), whatever bitmap it holds.
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

namespace win32 {

// Made once, at first use, with the screen size reported then; later changes to the metrics do not
// resize it.
Surface& ScreenSurface()
{
    static Surface screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return screen;
}

HDC AcquirePaintDC(HWND window) { return AddDc(gdi::DcKind::Paint, window); }

// Removes only paint contexts; any other handle is left alone.
void ReleasePaintDC(HWND, HDC dc)
{
    Dc* d = FindDc(dc);
    if (d && d->kind == gdi::DcKind::Paint)
        RemoveDc(dc);
}

// Declared ahead so that the load-time initialiser below can call it.
void InstallPaintDcProvider();

namespace {

// BeginPaint's context: the window's, clipped to what needs painting (client coordinates are the
// context's device coordinates).
HDC BeginPaintDc(HWND window, const RECT& paintRect)
{
    // The paint context's clip becomes the paint rectangle, so drawing during painting stays
    // inside the area that needs it.
    HDC dc = AcquirePaintDC(window);
    if (Dc* d = FindDc(dc)) {
        d->state.hasClip = true;
        d->state.clip = paintRect;
    }
    return dc;
}

void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) { FillRect(dc, &rect, brush); }

// Installed when the library loads, so the window layer's painting draws through these contexts.
const bool paintDcProviderInstalled = [] {
    // Runs during static initialisation, so the provider is set before main begins.
    InstallPaintDcProvider();
    return true;
}();

} // namespace

void InstallPaintDcProvider()
{
    // Hands the window layer four functions: opening a paint context, releasing it, filling with a
    // brush, and drawing the non-client area.
    SetPaintDcProvider(PaintDcProvider{&BeginPaintDc, &ReleasePaintDC, &FillWithBrush, &detail::DrawNonClient});
}

} // namespace win32
