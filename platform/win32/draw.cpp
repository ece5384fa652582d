// Lines, shapes, pixels and rectangle fills with the selected pen and brush.
#include "platform/win32/draw.h"

#include "platform/win32/dc.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/syscolors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace win32::gdi {

namespace {

bool HatchBit(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
    }
}

} // namespace

bool BrushColorAt(const Dc& dc, const Brush& brush, int px, int py, Rgb* out)
{
    const int x = (px - dc.state.brushOrg.x) & 7, y = (py - dc.state.brushOrg.y) & 7;
    switch (brush.style) {
    case BS_SOLID: *out = brush.color; return true;
    case BS_HATCHED:
        if (HatchBit(brush.hatch, x, y)) {
            *out = brush.color;
            return true;
        }
        if (dc.state.bkMode != OPAQUE)
            return false;
        *out = dc.state.bkColor;
        return true;
    case BS_PATTERN: {
        const Rgb c = brush.pattern[static_cast<std::size_t>(y * 8 + x)];
        *out = brush.patternMono ? (c == kBlack ? dc.state.textColor : dc.state.bkColor) : c;
        return true;
    }
    default: return false;
    }
}

void FillPixels(Dc& dc, const Target& target, RECT area, const Brush& brush, std::uint8_t rop)
{
    if (!IntersectRects(&area, area, target.bounds))
        return;
    const PixelView& v = target.view;
    if (brush.style == BS_SOLID && rop == 0xF0 && v.Is32()) {
        for (int y = area.top; y < area.bottom; ++y)
            std::fill(v.Row32(y) + area.left, v.Row32(y) + area.right, brush.color);
        return;
    }
    const bool usesPattern = RopUsesPattern(rop);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            Rgb p = 0;
            if (usesPattern && !BrushColorAt(dc, brush, x - target.origin.x, y - target.origin.y, &p))
                continue;
            v.Set(x, y, Rop3(rop, p, 0, v.Get(x, y)));
        }
}

} // namespace win32::gdi

using namespace win32::gdi;

namespace {

// One span of a shape's interior, mixed with the destination by the context's ROP2 mode.
void FillSpan(Dc& dc, const Target& t, const Brush& brush, int y, int x0, int x1)
{
    if (brush.style == BS_NULL || y < t.bounds.top || y >= t.bounds.bottom)
        return;
    x0 = std::max<int>(x0, t.bounds.left);
    x1 = std::min<int>(x1, t.bounds.right);
    for (int x = x0; x < x1; ++x) {
        Rgb p;
        if (BrushColorAt(dc, brush, x - t.origin.x, y - t.origin.y, &p))
            t.view.Set(x, y, Rop2(dc.state.rop2, p, t.view.Get(x, y)));
    }
}

// The pixels a pen covers, gathered first so that each is mixed once even where a wide pen's stamps
// overlap (an inverting pen drawn twice must restore the destination).
struct PenStroke {
    std::vector<POINT> on;
    std::vector<POINT> gap;  // pixels between dashes, painted in the background colour when opaque
};

bool DashOn(int style, int step)
{
    switch (style) {
    case PS_DASH: return step % 24 < 18;
    case PS_DOT: return step % 2 == 0;
    case PS_DASHDOT: { const int s = step % 24; return s < 9 || (s >= 15 && s < 18); }
    case PS_DASHDOTDOT: { const int s = step % 24; return s < 9 || (s >= 12 && s < 15) || (s >= 18 && s < 21); }
    default: return true;
    }
}

void AddStamp(std::vector<POINT>& out, int x, int y, int width)
{
    if (width <= 1) {
        out.push_back(POINT{x, y});
        return;
    }
    const int lo = -(width - 1) / 2, hi = width / 2;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx)
            out.push_back(POINT{x + dx, y + dy});
}

// A line from (x0, y0) up to, not including, (x1, y1), in pixel coordinates.
void StrokeLine(PenStroke& stroke, const Pen& pen, int x0, int y0, int x1, int y1, int& step)
{
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    const bool styled = pen.width <= 1 && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT;
    while (x0 != x1 || y0 != y1) {
        if (!styled || DashOn(pen.style, step))
            AddStamp(stroke.on, x0, y0, pen.width);
        else
            stroke.gap.push_back(POINT{x0, y0});
        ++step;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Unique(std::vector<POINT>& points)
{
    auto less = [](POINT a, POINT b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end(), same), points.end());
}

void ApplyStroke(Dc& dc, const Target& t, const Pen& pen, PenStroke& stroke)
{
    if (pen.style == PS_NULL)
        return;
    Unique(stroke.on);
    for (POINT p : stroke.on)
        if (t.Inside(p.x, p.y))
            t.view.Set(p.x, p.y, Rop2(dc.state.rop2, pen.color, t.view.Get(p.x, p.y)));
    if (dc.state.bkMode != OPAQUE)
        return;
    Unique(stroke.gap);
    for (POINT p : stroke.gap)
        if (t.Inside(p.x, p.y))
            t.view.Set(p.x, p.y, Rop2(dc.state.rop2, dc.state.bkColor, t.view.Get(p.x, p.y)));
}

// A closed outline through `points` (pixel coordinates).
void StrokeClosed(Dc& dc, const Target& t, const std::vector<POINT>& points)
{
    const Pen& pen = SelectedPen(dc);
    if (pen.style == PS_NULL || points.empty())
        return;
    PenStroke stroke;
    int step = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const POINT a = points[i], b = points[(i + 1) % points.size()];
        StrokeLine(stroke, pen, a.x, a.y, b.x, b.y, step);
    }
    if (points.size() == 1)
        AddStamp(stroke.on, points[0].x, points[0].y, pen.width);
    ApplyStroke(dc, t, pen, stroke);
}

struct Drawing {
    Dc* dc = nullptr;
    Target target;
    explicit operator bool() const { return dc && target.Valid(); }
};

Drawing Begin(HDC handle)
{
    Drawing d;
    d.dc = FindDc(handle);
    if (d.dc)
        d.target = TargetOf(*d.dc);
    return d;
}

HBRUSH BrushArgument(HBRUSH brush)
{
    const std::uintptr_t value = IdFromHandle(brush);
    if (value >= 1 && value <= static_cast<std::uintptr_t>(COLOR_COUNT))
        return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

RECT PixelRect(const Drawing& d, const RECT& logical)
{
    const POINT a = ToPixel(*d.dc, d.target, logical.left, logical.top);
    const POINT b = ToPixel(*d.dc, d.target, logical.right, logical.bottom);
    return Normalized(RECT{a.x, a.y, b.x, b.y});
}

} // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    Dc* d = FindDc(dc);
    if (!d)
        return FALSE;
    if (previous)
        *previous = d->state.position;
    d->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    Dc* d = FindDc(dc);
    if (!d)
        return FALSE;
    const POINT from = d->state.position;
    d->state.position = POINT{x, y};
    Target t = TargetOf(*d);
    if (!t.Valid())
        return TRUE;
    const Pen& pen = SelectedPen(*d);
    PenStroke stroke;
    int step = 0;
    const POINT a = ToPixel(*d, t, from.x, from.y), b = ToPixel(*d, t, x, y);
    StrokeLine(stroke, pen, a.x, a.y, b.x, b.y, step);
    ApplyStroke(*d, t, pen, stroke);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    if (!points || count < 2 || !FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc);
    if (!d)
        return TRUE;
    const Pen& pen = SelectedPen(*d.dc);
    PenStroke stroke;
    int step = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const POINT a = ToPixel(*d.dc, d.target, points[i].x, points[i].y);
        const POINT b = ToPixel(*d.dc, d.target, points[i + 1].x, points[i + 1].y);
        StrokeLine(stroke, pen, a.x, a.y, b.x, b.y, step);
    }
    ApplyStroke(*d.dc, d.target, pen, stroke);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    if (!points || count < 2 || !FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc);
    if (!d)
        return TRUE;
    std::vector<POINT> pts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pts[static_cast<std::size_t>(i)] = ToPixel(*d.dc, d.target, points[i].x, points[i].y);
    int top = pts[0].y, bottom = pts[0].y;
    for (POINT p : pts)
        top = std::min<int>(top, p.y), bottom = std::max<int>(bottom, p.y);
    top = std::max<int>(top, d.target.bounds.top);
    bottom = std::min<int>(bottom, d.target.bounds.bottom);
    const Brush& brush = SelectedBrush(*d.dc);
    const bool winding = d.dc->state.polyFillMode == WINDING;
    std::vector<std::pair<double, int>> crossings;
    for (int y = top; y < bottom; ++y) {
        const double cy = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const POINT a = pts[i], b = pts[(i + 1) % pts.size()];
            if ((a.y <= cy) == (b.y <= cy))
                continue;
            const double x = a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y);
            crossings.emplace_back(x, b.y > a.y ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int wind = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            wind += crossings[i].second;
            const bool inside = winding ? wind != 0 : (i % 2 == 0);
            if (inside)
                FillSpan(*d.dc, d.target, brush, y, static_cast<int>(std::ceil(crossings[i].first - 0.5)),
                    static_cast<int>(std::ceil(crossings[i + 1].first - 0.5)));
        }
    }
    StrokeClosed(*d.dc, d.target, pts);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc);
    if (!d)
        return TRUE;
    const RECT r = PixelRect(d, RECT{left, top, right, bottom});
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return TRUE;
    const Pen& pen = SelectedPen(*d.dc);
    const Brush& brush = SelectedBrush(*d.dc);
    // Without a pen the rectangle is one pixel smaller; with one, the pen frames the filled inside.
    const int inset = pen.style == PS_NULL ? 0 : 1;
    for (int y = r.top + inset; y < r.bottom - 1; ++y)
        FillSpan(*d.dc, d.target, brush, y, r.left + inset, r.right - 1);
    if (pen.style != PS_NULL)
        StrokeClosed(*d.dc, d.target,
            {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1}, POINT{r.left, r.bottom - 1}});
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    if (!FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc);
    if (!d)
        return TRUE;
    const RECT r = PixelRect(d, RECT{left, top, right, bottom});
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w < 1 || h < 1)
        return TRUE;
    // Each row's span of the ellipse inscribed in the pixel box.
    const double cx = r.left + (w - 1) / 2.0, cy = r.top + (h - 1) / 2.0;
    const double a = std::max(w - 1, 1) / 2.0, b = std::max(h - 1, 1) / 2.0;
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(h));
    for (int i = 0; i < h; ++i) {
        const double dy = (r.top + i - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        spans[static_cast<std::size_t>(i)] = {static_cast<int>(std::lround(cx - half)), static_cast<int>(std::lround(cx + half))};
    }
    const Pen& pen = SelectedPen(*d.dc);
    const Brush& brush = SelectedBrush(*d.dc);
    PenStroke stroke;
    for (int i = 0; i < h; ++i) {
        const auto [x0, x1] = spans[static_cast<std::size_t>(i)];
        const int y = r.top + i;
        auto outside = [&](int row, int x) {
            if (row < 0 || row >= h)
                return true;
            const auto [a0, a1] = spans[static_cast<std::size_t>(row)];
            return x < a0 || x > a1;
        };
        int runStart = x0;
        for (int x = x0; x <= x1; ++x) {
            const bool edge = pen.style != PS_NULL && (x == x0 || x == x1 || outside(i - 1, x) || outside(i + 1, x));
            if (!edge)
                continue;
            FillSpan(*d.dc, d.target, brush, y, runStart, x);
            AddStamp(stroke.on, x, y, pen.width);
            runStart = x + 1;
        }
        FillSpan(*d.dc, d.target, brush, y, runStart, x1 + 1);
    }
    ApplyStroke(*d.dc, d.target, pen, stroke);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    Drawing d = Begin(dc);
    if (!d)
        return 0xFFFFFFFF;
    const POINT p = ToPixel(*d.dc, d.target, x, y);
    if (!d.target.Inside(p.x, p.y))
        return 0xFFFFFFFF;
    d.target.view.Set(p.x, p.y, RgbFromColorRef(color));
    return ColorRefFromRgb(d.target.view.Get(p.x, p.y));
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    Drawing d = Begin(dc);
    if (!d)
        return 0xFFFFFFFF;
    const POINT p = ToPixel(*d.dc, d.target, x, y);
    if (!d.target.Inside(p.x, p.y))
        return 0xFFFFFFFF;
    return ColorRefFromRgb(d.target.view.Get(p.x, p.y));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const Brush* b = Find<Brush>(BrushArgument(brush));
    if (!rect || !b || !FindDc(dc))
        return 0;
    Drawing d = Begin(dc);
    if (d)
        FillPixels(*d.dc, d.target, PixelRect(d, *rect), *b, RopIndex(PATCOPY));
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const Brush* b = Find<Brush>(BrushArgument(brush));
    if (!rect || !b || !FindDc(dc))
        return 0;
    Drawing d = Begin(dc);
    if (!d)
        return 1;
    const RECT r = PixelRect(d, *rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    const std::uint8_t rop = RopIndex(PATCOPY);
    FillPixels(*d.dc, d.target, RECT{r.left, r.top, r.right, r.top + 1}, *b, rop);
    FillPixels(*d.dc, d.target, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *b, rop);
    FillPixels(*d.dc, d.target, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, *b, rop);
    FillPixels(*d.dc, d.target, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, *b, rop);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (!rect || !FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc);
    if (d)
        FillPixels(*d.dc, d.target, PixelRect(d, *rect), SelectedBrush(*d.dc), RopIndex(DSTINVERT));
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    if (!rect || !FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc);
    if (!d)
        return TRUE;
    const RECT r = PixelRect(d, *rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    // Every other pixel of the frame is inverted; each frame pixel is visited once, corners included.
    std::vector<POINT> frame;
    for (int x = r.left; x < r.right; ++x) {
        frame.push_back(POINT{x, r.top});
        frame.push_back(POINT{x, r.bottom - 1});
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        frame.push_back(POINT{r.left, y});
        frame.push_back(POINT{r.right - 1, y});
    }
    Unique(frame);
    for (POINT p : frame)
        if (((p.x + p.y) & 1) == 0 && d.target.Inside(p.x, p.y))
            d.target.view.Set(p.x, p.y, ~d.target.view.Get(p.x, p.y) & 0xFFFFFF);
    return TRUE;
}
