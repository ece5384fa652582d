/*
 * Implements the rectangle helpers declared in rects.h over half-open RECTs, whose right and
 * bottom edges lie outside. Functions handed a null pointer do not dereference it: most return
 * FALSE, and IsRectEmpty reports such a pointer as empty. IntersectRect and UnionRect compute
 * their result first, store it in dest, and return whether it has any area.
 */
#include "platform/win32/rects.h"

#include <algorithm>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dest, const RECT* source)
{
    if (!dest || !source)
        return FALSE;
    *dest = *source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL PtInRect(const RECT* rect, POINT p)
{
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // The comma operator applies all four edge updates in order, exactly as four separate
    // statements would.
    rect->left -= dx, rect->right += dx, rect->top -= dy, rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx, rect->right += dx, rect->top += dy, rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    // Touching or disjoint inputs make the overlap empty. For example, {0,0,4,4} and {4,0,8,4}
    // give left 4 equal to right 4, so dest is zeroed and FALSE returned.
    if (r.right <= r.left || r.bottom <= r.top) {
        *dest = RECT{};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    // When a is empty, b is copied as it is, even if b is empty too; the final test then reports
    // FALSE for that case.
    if (IsRectEmpty(a))
        *dest = *b;
    else if (IsRectEmpty(b))
        *dest = *a;
    else
        *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    // The result is TRUE only if the stored rectangle has positive width and height.
    return IsRectEmpty(dest) ? FALSE : TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
