// Lines, shapes, pixels and rectangle fills with the selected pen and brush.
#include "platform/win32/draw.h"

#include "platform/win32/dc.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/syscolors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace win32::gdi {

namespace {

// Tells whether cell (x, y) of the 8x8 hatch pattern is on a line. The lines lie on row or column
// 7, or on a diagonal.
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

// The brush's colour at a pixel, with coordinates taken from the brush origin and reduced by & 7,
// so negative offsets wrap as well (-1 gives 7). False means the pixel is left alone: a hatch's
// background in transparent mode, or a brush style without colour.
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
        // The pattern is 64 colours in row-major order. A monochrome pattern maps black to the
        // text colour and anything else to the background colour.
        const Rgb c = brush.pattern[static_cast<std::size_t>(y * 8 + x)];
        *out = brush.patternMono ? (c == kBlack ? dc.state.textColor : dc.state.bkColor) : c;
        return true;
    }
    default: return false;
    }
}

// Fills the area, clipped to the target, using ROP3 code `rop` with a source of 0. A solid PATCOPY
// (0xF0) fill on a 32-bit view with no excluded pixels writes whole rows. Every other case goes
// pixel by pixel and skips excluded pixels and pixels where the brush gives no colour.
void FillPixels(Dc& dc, const Target& target, RECT area, const Brush& brush, std::uint8_t rop)
{
    if (!IntersectRects(&area, area, target.bounds))
        return;
    const PixelView& v = target.view;
    if (brush.style == BS_SOLID && rop == 0xF0 && v.Is32() && target.excluded.empty()) {
        for (int y = area.top; y < area.bottom; ++y)
            std::fill(v.Row32(y) + area.left, v.Row32(y) + area.right, brush.color);
        return;
    }
    const bool usesPattern = RopUsesPattern(rop);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (target.Excluded(x, y))
                continue;
            Rgb p = 0;
            // Brush coordinates are taken relative to the target's origin, so patterns line up
            // with the context's coordinates rather than the view's.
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
    // x1 is exclusive. Rows outside the target and a null brush draw nothing.
    if (brush.style == BS_NULL || y < t.bounds.top || y >= t.bounds.bottom)
        return;
    x0 = std::max<int>(x0, t.bounds.left);
    x1 = std::min<int>(x1, t.bounds.right);
    for (int x = x0; x < x1; ++x) {
        Rgb p;
        if (!t.Excluded(x, y) && BrushColorAt(dc, brush, x - t.origin.x, y - t.origin.y, &p))
            t.view.Set(x, y, Rop2(dc.state.rop2, p, t.view.Get(x, y)));
    }
}

// The pixels a pen covers, gathered first so that each is mixed once even where a wide pen's stamps
// overlap (an inverting pen drawn twice must restore the destination).
struct PenStroke {
    explicit PenStroke(const RECT& visible) : visible(visible) {}
    RECT visible;  // pixels outside are not kept
    // Pixels under the pen; they may repeat until Unique sorts them out.
    std::vector<POINT> on;
    std::vector<POINT> gap;  // pixels between dashes, painted in the background colour when opaque
};

// Tells whether dash step `step` is drawn; each pattern repeats every 24 steps. Dash: 18 on, 6
// off. Dot: alternating. Dash-dot: 9 on, 6 off, 3 on, 6 off. Dash-dot-dot: 9 on, then 3 off, 3 on,
// 3 off, 3 on, 3 off.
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

// Wide pens are drawn as square stamps; the width is capped so that a forged width cannot make a line
// cost millions of pixels per step.
constexpr int kMaxStampWidth = 64;

// A square of `width` pixels around the point, clipped to the visible area; an even width reaches
// one pixel further right and down. Width 4 gives offsets -1 to 2, and a width of 1 or less gives
// a single pixel.
void AddStamp(PenStroke& stroke, int x, int y, int width)
{
    width = std::min(width, kMaxStampWidth);
    const int lo = width <= 1 ? 0 : -(width - 1) / 2, hi = width <= 1 ? 0 : width / 2;
    const RECT& v = stroke.visible;
    for (int py = std::max<int>(y + lo, v.top); py <= std::min<int>(y + hi, v.bottom - 1); ++py)
        for (int px = std::max<int>(x + lo, v.left); px <= std::min<int>(x + hi, v.right - 1); ++px)
            stroke.on.push_back(POINT{px, py});
}

// Clips the segment to `limit` (Liang-Barsky). False when nothing of it lies inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const RECT& limit)
{
    // t0 and t1 bound the part of the segment that lies inside. Right and bottom limits are
    // exclusive, hence the -1. A segment parallel to an edge and outside it is rejected at once.
    // The clipped endpoints are written back.
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - limit.left, limit.right - 1 - x0, y0 - limit.top, limit.bottom - 1 - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 = ax, y0 = ay;
    return true;
}

// A line from (x0, y0) up to, not including, (x1, y1), in pixel coordinates; only the part within `limit`
// is rasterized, with the dash pattern continuing as if the rest had been drawn.
void StrokeLine(PenStroke& stroke, const Pen& pen, int x0, int y0, int x1, int y1, int& step, const RECT& limit)
{
    // The pixel count of the whole line is its larger axis distance. A line clipped away entirely
    // still advances the dash step by that count, masked to 24 bits so it fits an int.
    const long long fullSteps = std::max(std::llabs(static_cast<long long>(x1) - x0), std::llabs(static_cast<long long>(y1) - y0));
    double cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
    if (!ClipSegment(cx0, cy0, cx1, cy1, limit)) {
        step += static_cast<int>(fullSteps & 0xFFFFFF);
        return;
    }
    // Tells whether clipping moved the end, which decides below whether the last pixel is plotted.
    const bool endClipped = std::lround(cx1) != x1 || std::lround(cy1) != y1;
    const int sx0 = static_cast<int>(std::lround(cx0)), sy0 = static_cast<int>(std::lround(cy0));
    const int ex = static_cast<int>(std::lround(cx1)), ey = static_cast<int>(std::lround(cy1));
    // The dash step also advances by the pixels skipped before the clipped start.
    step += static_cast<int>(std::max(std::llabs(static_cast<long long>(sx0) - x0), std::llabs(static_cast<long long>(sy0) - y0)) & 0xFFFFFF);
    x0 = sx0, y0 = sy0;
    // Bresenham's algorithm with a combined error term: dy is negative, and each step moves in x,
    // in y, or in both.
    const int dx = std::abs(ex - x0), dy = -std::abs(ey - y0);
    const int sx = x0 < ex ? 1 : -1, sy = y0 < ey ? 1 : -1;
    int err = dx + dy;
    // Only pens of width 1 or less are dashed; wider styled pens draw solid.
    const bool styled = pen.width <= 1 && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT;
    auto plot = [&](int x, int y) {
        if (!styled || DashOn(pen.style, step))
            AddStamp(stroke, x, y, pen.width);
        else if (x >= stroke.visible.left && x < stroke.visible.right && y >= stroke.visible.top && y < stroke.visible.bottom)
            stroke.gap.push_back(POINT{x, y});
        ++step;
    };
    // The loop stops before the end pixel, which is left for the next segment of a polyline.
    while (x0 != ex || y0 != ey) {
        plot(x0, y0);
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
    // The real end lies outside: the last pixel inside belongs to the line.
    if (endClipped)
        plot(ex, ey);
}

// The pixels a stroke may touch: the target's, widened by a wide pen's reach.
RECT StrokeLimit(const Target& t, const Pen& pen)
{
    // A wide pen's stamps reach past the line, so the clip limit grows by the capped width plus 1.
    const int reach = std::min(pen.width, kMaxStampWidth) + 1;
    return RECT{t.bounds.left - reach, t.bounds.top - reach, t.bounds.right + reach, t.bounds.bottom + reach};
}

// Sorts the points by row, then column, and removes duplicates.
void Unique(std::vector<POINT>& points)
{
    auto less = [](POINT a, POINT b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end(), same), points.end());
}

// Each covered pixel is mixed once with the pen colour. Gap pixels get the background colour, and
// only in OPAQUE mode.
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
    // Draws segments from each point to the next and from the last back to the first, carrying the
    // dash step across corners. A single point gives a zero-length segment, so it is stamped on
    // its own.
    const Pen& pen = SelectedPen(dc);
    if (pen.style == PS_NULL || points.empty())
        return;
    PenStroke stroke(t.bounds);
    int step = 0;
    const RECT limit = StrokeLimit(t, pen);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const POINT a = points[i], b = points[(i + 1) % points.size()];
        StrokeLine(stroke, pen, a.x, a.y, b.x, b.y, step, limit);
    }
    if (points.size() == 1)
        AddStamp(stroke, points[0].x, points[0].y, pen.width);
    ApplyStroke(dc, t, pen, stroke);
}

// False when there is no context or its target cannot be drawn on.
struct Drawing {
    Dc* dc = nullptr;
    Target target;
    explicit operator bool() const { return dc && target.Valid(); }
};

// The context's target, ready to draw on. Unless `pixelsNoted` (the caller notes the exact pixels it draws),
// the whole target counts as drawn.
Drawing Begin(HDC handle, bool pixelsNoted = false)
{
    Drawing d;
    d.dc = FindDc(handle);
    if (d.dc) {
        d.target = TargetOf(*d.dc);
        if (!pixelsNoted && d.target.Valid())
            NoteDrawn(*d.dc, d.target, d.target.bounds);
    }
    return d;
}

// Handle values 1 to COLOR_COUNT stand for a system colour index plus one and are turned into that
// colour's brush: 16 gives GetSysColorBrush(15).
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

// Maps both corners and then orders them, so a flipped mapping still gives left < right and top <
// bottom.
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

// The current position moves even when there is nothing to draw on. The end pixel is excluded.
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
    NoteDrawn(*d, t, t.bounds);
    const Pen& pen = SelectedPen(*d);
    PenStroke stroke(t.bounds);
    int step = 0;
    const POINT a = ToPixel(*d, t, from.x, from.y), b = ToPixel(*d, t, x, y);
    StrokeLine(stroke, pen, a.x, a.y, b.x, b.y, step, StrokeLimit(t, pen));
    ApplyStroke(*d, t, pen, stroke);
    return TRUE;
}

// FALSE only for bad arguments or an unknown context. All segments go into one stroke, so shared
// vertices are mixed once and dashes run on.
BOOL Polyline(HDC dc, const POINT* points, int count)
{
    if (!points || count < 2 || !FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc);
    if (!d)
        return TRUE;
    const Pen& pen = SelectedPen(*d.dc);
    PenStroke stroke(d.target.bounds);
    int step = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const POINT a = ToPixel(*d.dc, d.target, points[i].x, points[i].y);
        const POINT b = ToPixel(*d.dc, d.target, points[i + 1].x, points[i + 1].y);
        StrokeLine(stroke, pen, a.x, a.y, b.x, b.y, step, StrokeLimit(d.target, pen));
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
    // The outline is drawn after the fill, over it.
    StrokeClosed(*d.dc, d.target, pts);
    return TRUE;
}

// Right and bottom are excluded. For (0,0,10,5) with a pen, the outline takes columns 0 and 9 and
// rows 0 and 4, and the fill takes columns 1 to 8 and rows 1 to 3. Without a pen, the fill covers
// columns 0 to 8 and rows 0 to 3.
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
    const int firstRow = std::max<int>(r.top + inset, d.target.bounds.top), endRow = std::min<int>(r.bottom - 1, d.target.bounds.bottom);
    for (int y = firstRow; y < endRow; ++y)
        FillSpan(*d.dc, d.target, brush, y, r.left + inset, r.right - 1);
    if (pen.style != PS_NULL)
        StrokeClosed(*d.dc, d.target,
            {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1}, POINT{r.left, r.bottom - 1}});
    return TRUE;
}

// The radii are half the corner size, clamped to the rectangle; below 1 it is a plain Rectangle.
// Each corner's arc is 8 segments (9 points), and the fill and outline are then Polygon's.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    if (!FindDc(dc))
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // The corner ellipse never exceeds the rectangle; the outline is the rectangle's, right and bottom
    // excluded as for Rectangle.
    const long long spanX = static_cast<long long>(right) - left, spanY = static_cast<long long>(bottom) - top;
    const double rx = static_cast<double>(std::clamp<long long>(width, 0, spanX)) / 2.0;
    const double ry = static_cast<double>(std::clamp<long long>(height, 0, spanY)) / 2.0;
    if (rx < 1 || ry < 1)
        return Rectangle(dc, left, top, right, bottom);
    // The arc centres sit the radii inside the corners, one pixel in from the excluded right and
    // bottom edges.
    const double x0 = left + rx, x1 = right - 1.0 - rx, y0 = top + ry, y1 = bottom - 1.0 - ry;
    constexpr int kSegments = 8;
    std::vector<POINT> outline;
    // Clockwise on the screen from the top of the right edge; each corner's arc starts at its angle (in half
    // turns) and sweeps a quarter.
    const double corners[4][3] = {{x1, y0, -0.5}, {x1, y1, 0.0}, {x0, y1, 0.5}, {x0, y0, 1.0}};
    for (const auto& corner : corners) {
        for (int i = 0; i <= kSegments; ++i) {
            // The first corner's points run from (x1, y0 - ry), at -90 degrees, to (x1 + rx, y0),
            // because y grows downward.
            const double angle = (corner[2] + 0.5 * i / kSegments) * 3.14159265358979323846;
            outline.push_back(POINT{static_cast<LONG>(std::lround(corner[0] + rx * std::cos(angle))),
                                    static_cast<LONG>(std::lround(corner[1] + ry * std::sin(angle)))});
        }
    }
    return Polygon(dc, outline.data(), static_cast<int>(outline.size()));
}

// Computes one span per row of the ellipse inscribed in the pixel box. A pixel is on the outline
// when it ends its row's span or lies outside the row above or below, so steep sides stay closed.
// The runs between outline pixels are filled.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    if (!FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc);
    if (!d)
        return TRUE;
    const RECT r = PixelRect(d, RECT{left, top, right, bottom});
    const long long w = static_cast<long long>(r.right) - r.left, h = static_cast<long long>(r.bottom) - r.top;
    if (w < 1 || h < 1)
        return TRUE;
    // The span of row i of the ellipse inscribed in the pixel box.
    const double cx = r.left + (w - 1) / 2.0, cy = r.top + (h - 1) / 2.0;
    const double a = std::max<long long>(w - 1, 1) / 2.0, b = std::max<long long>(h - 1, 1) / 2.0;
    auto span = [&](long long i) {
        const double dy = (r.top + i - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        return std::pair<long long, long long>{std::llround(cx - half), std::llround(cx + half)};
    };
    const Pen& pen = SelectedPen(*d.dc);
    const Brush& brush = SelectedBrush(*d.dc);
    // Only rows and columns that can reach the target are visited.
    const RECT limit = StrokeLimit(d.target, pen);
    // Only rows and columns that can reach the target are visited.
    const long long firstRow = std::max<long long>(0, limit.top - r.top), lastRow = std::min<long long>(h, limit.bottom - r.top);
    PenStroke stroke(d.target.bounds);
    for (long long i = firstRow; i < lastRow; ++i) {
        const auto [x0, x1] = span(i);
        // A row outside the box has an empty span, so every pixel next to it lies on the edge.
        const auto above = i > 0 ? span(i - 1) : std::pair<long long, long long>{1, 0};
        const auto below = i + 1 < h ? span(i + 1) : std::pair<long long, long long>{1, 0};
        auto outside = [](const std::pair<long long, long long>& s, long long x) { return x < s.first || x > s.second; };
        const int y = static_cast<int>(r.top + i);
        const long long from = std::max<long long>(x0, limit.left), to = std::min<long long>(x1, limit.right);
        long long runStart = from;
        for (long long x = from; x <= to; ++x) {
            const bool edge = pen.style != PS_NULL && (x == x0 || x == x1 || outside(above, x) || outside(below, x));
            if (!edge)
                continue;
            // The fill stops just before the edge pixel, and the next run starts after it.
            FillSpan(*d.dc, d.target, brush, y, static_cast<int>(runStart), static_cast<int>(x));
            AddStamp(stroke, static_cast<int>(x), y, pen.width);
            runStart = x + 1;
        }
        // The rest of the row is filled up to x1 inclusive.
        FillSpan(*d.dc, d.target, brush, y, static_cast<int>(runStart), static_cast<int>(std::min<long long>(x1 + 1, limit.right)));
    }
    ApplyStroke(*d.dc, d.target, pen, stroke);
    return TRUE;
}

// Answers the colour as stored, read back after the write, or all ones when there is no target or
// the point lies outside it. Only this one pixel is noted as drawn.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    Drawing d = Begin(dc, true);
    if (!d)
        return 0xFFFFFFFF;
    const POINT p = ToPixel(*d.dc, d.target, x, y);
    if (!d.target.Inside(p.x, p.y))
        return 0xFFFFFFFF;
    NoteDrawn(*d.dc, d.target, p.x, p.y, 1, 1);
    d.target.view.Set(p.x, p.y, RgbFromColorRef(color));
    return ColorRefFromRgb(d.target.view.Get(p.x, p.y));
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    Drawing d = Begin(dc, true);
    if (!d)
        return 0xFFFFFFFF;
    const POINT p = ToPixel(*d.dc, d.target, x, y);
    if (!d.target.Inside(p.x, p.y))
        return 0xFFFFFFFF;
    return ColorRefFromRgb(d.target.view.Get(p.x, p.y));
}

// Right and bottom are excluded, and only the rectangle's own pixels are noted as drawn. Answers 1
// even when there is no target to draw on.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const Brush* b = Find<Brush>(BrushArgument(brush));
    if (!rect || !b || !FindDc(dc))
        return 0;
    Drawing d = Begin(dc, true);
    if (d) {
        NoteDrawn(*d.dc, d.target, PixelRect(d, *rect));
        FillPixels(*d.dc, d.target, PixelRect(d, *rect), *b, RopIndex(PATCOPY));
    }
    return 1;
}

// A one-pixel frame made of four fills: the top and bottom rows at full width, and the sides
// between them, so no corner is filled twice.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const Brush* b = Find<Brush>(BrushArgument(brush));
    if (!rect || !b || !FindDc(dc))
        return 0;
    Drawing d = Begin(dc, true);
    if (!d)
        return 1;
    const RECT r = PixelRect(d, *rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    NoteDrawn(*d.dc, d.target, r);
    const std::uint8_t rop = RopIndex(PATCOPY);
    FillPixels(*d.dc, d.target, RECT{r.left, r.top, r.right, r.top + 1}, *b, rop);
    FillPixels(*d.dc, d.target, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *b, rop);
    FillPixels(*d.dc, d.target, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, *b, rop);
    FillPixels(*d.dc, d.target, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, *b, rop);
    return 1;
}

// DSTINVERT inverts the destination; the selected brush's colours are not used.
BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (!rect || !FindDc(dc))
        return FALSE;
    Drawing d = Begin(dc, true);
    if (d) {
        NoteDrawn(*d.dc, d.target, PixelRect(d, *rect));
        FillPixels(*d.dc, d.target, PixelRect(d, *rect), SelectedBrush(*d.dc), RopIndex(DSTINVERT));
    }
    return TRUE;
}

// Only pixels with x + y even are inverted, in their low 24 bits. Unique keeps a pixel from being
// inverted twice where edges meet in a thin rectangle, so drawing the same frame again restores
// it.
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
    // Every other pixel of the frame is inverted; each frame pixel is visited once, corners included, and
    // only those inside the target.
    const RECT& b = d.target.bounds;
    std::vector<POINT> frame;
    for (int x = std::max<int>(r.left, b.left); x < std::min<int>(r.right, b.right); ++x) {
        frame.push_back(POINT{x, r.top});
        frame.push_back(POINT{x, r.bottom - 1});
    }
    for (int y = std::max<int>(r.top + 1, b.top); y < std::min<int>(r.bottom - 1, b.bottom); ++y) {
        frame.push_back(POINT{r.left, y});
        frame.push_back(POINT{r.right - 1, y});
    }
    Unique(frame);
    for (POINT p : frame)
        if (((p.x + p.y) & 1) == 0 && d.target.Inside(p.x, p.y))
            d.target.view.Set(p.x, p.y, ~d.target.view.Get(p.x, p.y) & 0xFFFFFF);
    return TRUE;
}
