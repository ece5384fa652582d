// Rectangle arithmetic. Rectangles are half-open: right and bottom lie outside.

#include "platform/win32/window.h"

#include <algorithm>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, LPCRECT src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

// A null pointer counts as empty, and so does any rectangle with zero or negative width or height.
// For example, {5,5,5,9} has width 0, so it is empty.
BOOL IsRectEmpty(LPCRECT rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL PtInRect(LPCRECT rect, POINT point)
{
    // Half-open test: for {0,0,10,10}, the point (9,9) is inside and (10,5) is not, because right
    // and bottom lie outside.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Positive dx and dy grow the rectangle on both sides and negative ones shrink it. For
    // example, {0,0,10,10} inflated by 2,1 becomes {-2,-1,12,11}.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    // Rectangles that only touch give an empty overlap. {0,0,5,5} and {5,0,9,5} yield {5,0,5,5},
    // so dst is zeroed and FALSE returned.
    if (IsRectEmpty(&r)) {
        *dst = {};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    // An empty input is skipped instead of widening the bounds, and two empty inputs leave dst
    // zeroed.
    if (IsRectEmpty(a)) {
        *dst = IsRectEmpty(b) ? RECT{} : *b;
    } else if (IsRectEmpty(b)) {
        *dst = *a;
    } else {
        *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    // TRUE only when the resulting union has area.
    return IsRectEmpty(dst) ? FALSE : TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
