/*
 * Declares rectangle helpers that set, copy, test points against, move, resize, intersect, unite
 * and compare RECTs passed by pointer, each answering with a BOOL.
 */
#pragma once
// Rectangle arithmetic. Rectangles are half-open: right and bottom lie outside.

#include "platform/win32/wintypes.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* dest, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
