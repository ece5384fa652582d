// The non-client parts of windows: the WS_BORDER or sizing frame, the WS_CAPTION strip with the window text,
// the menu strip and the window's own scroll bars; the "ScrollBar" control's face is drawn by the same code.

#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/metrics.h"
#include "platform/win32/syscolors.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <algorithm>

namespace win32::detail {

namespace {

void Fill(HDC dc, RECT r, int colorIndex)
{
    // Empty or inverted rectangles are skipped, so callers can pass rectangles worked out for
    // windows too small to hold them.
    if (r.right > r.left && r.bottom > r.top)
        FillRect(dc, &r, GetSysColorBrush(colorIndex));
}

// A raised box: face, a light inner edge at the top and left, a dark frame.
void Box(HDC dc, RECT r)
{
    Fill(dc, r, COLOR_BTNFACE);
    // The highlight lines sit one pixel in, because the shadow frame drawn last covers the outer
    // pixel on every side.
    Fill(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 2}, COLOR_BTNHIGHLIGHT);
    Fill(dc, RECT{r.left + 1, r.top + 1, r.left + 2, r.bottom - 1}, COLOR_BTNHIGHLIGHT);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
}

// A small solid triangle pointing along the bar (0 up, 1 down, 2 left, 3 right), centred in `r`.
void Arrow(HDC dc, RECT r, int direction)
{
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The triangle's size is a quarter of the box's shorter side, and at least 2. A 16×16 box
    // gives size 4 and half 2, so an up arrow has its tip at cy−2 and an 8-wide base at cy+2.
    const int size = std::max(2, static_cast<int>(std::min(r.right - r.left, r.bottom - r.top)) / 4);
    // Tip, then the two corners of the base, for each direction.
    const int half = size / 2;
    const POINT shapes[4][3] = {
        {{cx, cy - half}, {cx - size, cy + half}, {cx + size, cy + half}},
        {{cx, cy + half}, {cx - size, cy - half}, {cx + size, cy - half}},
        {{cx - half, cy}, {cx + half, cy - size}, {cx + half, cy + size}},
        {{cx + half, cy}, {cx - half, cy - size}, {cx - half, cy + size}},
    };
    // An out-of-range direction is clamped, so 7 draws a right arrow and −1 draws an up arrow.
    const POINT* points = shapes[std::clamp(direction, 0, 3)];
    // The stock pen and brush are swapped in, then the previous objects are put back in reverse
    // order, so the caller's DC is left as it was.
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, points, 3);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
}

bool IsShown(const Window* w)
{
    // Climbs the parents up to the desktop; any ancestor without WS_VISIBLE hides the window. A
    // chain that ends in null before reaching the desktop also counts as not shown.
    for (; w && !IsDesktop(w->handle); w = Get(w->parent))
        if (!(w->style & WS_VISIBLE))
            return false;
    return w != nullptr;
}

} // namespace

void DrawScrollBar(HDC dc, RECT bar, bool vertical, const ScrollBarState& s)
{
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    const int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    if (length <= 0 || thickness <= 0)
        return;
    // Arrow boxes are square at the bar's thickness, but they shrink to half the length on a short
    // bar: a bar 16 thick and 20 long gets two 10-pixel arrows that meet with no track between
    // them.
    const int arrow = std::min(thickness, length / 2);
    Fill(dc, bar, COLOR_SCROLLBAR);
    auto along = [&](int from, int to) {
        return vertical ? RECT{bar.left, bar.top + from, bar.right, bar.top + to}
                        : RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
    };
    const RECT first = along(0, arrow), last = along(length - arrow, length);
    Box(dc, first);
    Box(dc, last);
    Arrow(dc, first, vertical ? 0 : 2);
    Arrow(dc, last, vertical ? 1 : 3);
    // An empty range has no thumb.
    if (s.max <= s.min || !s.enabled || length <= 2 * arrow)
        return;
    int at = 0, size = 0;
    ScrollThumb(s, length, arrow, &at, &size);
    // The thumb's end is clipped, so it never paints over the last arrow box.
    Box(dc, along(at, std::min(at + size, length - arrow)));
}

void DrawNonClient(HWND hwnd)
{
    Window* w = Get(hwnd);
    // The desktop and windows with a hidden ancestor draw nothing.
    if (!w || IsDesktop(hwnd) || !IsShown(w))
        return;
    const RECT in = ClientInsets(*w);
    // Zero insets mean the window has no non-client area, so no DC is taken.
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0)
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    const LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    // The window DC is in window coordinates, so the whole window starts at (0, 0).
    const RECT whole{0, 0, width, height};
    int frame = 0;
    // A sizing frame takes precedence over a dialog frame, which takes precedence over a plain
    // border.
    if (w->style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (w->style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    if (frame > 0) {
        // Rings 1 to frame − 1 get the face colour, then ring 0 gets the outline. A frame of 4
        // gives three face rings inside a one-pixel outline.
        for (int i = 1; i < frame; ++i) {
            const RECT ring{i, i, width - i, height - i};
            FrameRect(dc, &ring, GetSysColorBrush(COLOR_BTNFACE));
        }
        FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The raised edge needs a frame of at least 3, so that it fits between the outline and the
        // client area.
        if ((w->exStyle & WS_EX_DLGMODALFRAME) && frame > 2) {
            // Raised: light along the top and left inside the outline, shadow along the bottom and right.
            const RECT top{1, 1, width - 1, 2}, left{1, 1, 2, height - 1};
            const RECT bottom{1, height - 2, width - 1, height - 1}, right{width - 2, 1, width - 1, height - 1};
            FillRect(dc, &top, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            FillRect(dc, &left, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNSHADOW));
            FillRect(dc, &right, GetSysColorBrush(COLOR_BTNSHADOW));
        }
    }
    int y = frame;
    // The caption needs all of WS_CAPTION's bits, not just one of them.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        // A child is drawn as active when its top-level window is the active window.
        const bool active = Table().active == TopLevelOf(hwnd);
        const RECT caption{frame, y, width - frame, y + GetSystemMetrics(SM_CYCAPTION)};
        Fill(dc, caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        // The text is inset 4 pixels from the left and 2 from the right, and it is clipped to the
        // strip.
        RECT text{caption.left + 4, caption.top, caption.right - 2, caption.bottom};
        const int mode = SetBkMode(dc, TRANSPARENT);
        const COLORREF color = SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
                 DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        SetTextColor(dc, color);
        SetBkMode(dc, mode);
        // `y` moves below the caption, so the menu strip starts under it.
        y = caption.bottom;
    }
    const RECT client = ClientRectInWindow(*w);
    // The menu strip fills the gap between the caption, or the frame, and the client top. Child
    // windows never get one.
    if (!(w->style & WS_CHILD) && w->menu)
        Fill(dc, RECT{frame, y, width - frame, client.top}, COLOR_MENU);
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    if (w->style & WS_VSCROLL)
        DrawScrollBar(dc, RECT{client.right, client.top, client.right + cx, client.bottom}, true, w->vertical);
    if (w->style & WS_HSCROLL)
        DrawScrollBar(dc, RECT{client.left, client.bottom, client.right, client.bottom + cy}, false, w->horizontal);
    // The square where both scroll bars meet is filled separately, because neither bar covers it.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
        Fill(dc, RECT{client.right, client.bottom, client.right + cx, client.bottom + cy}, COLOR_BTNFACE);
    ReleaseDC(hwnd, dc);
}

} // namespace win32::detail
