#pragma once
// Drawing with the selected pen and brush: lines, rectangles, ellipses, polygons, single pixels, and the
// rectangle helpers (FillRect, FrameRect, InvertRect, DrawFocusRect).

#include "platform/win32/wintypes.h"

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws from the current position up to, not including, (x, y) and moves there.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// A rectangle whose corners are quarters of a `width` x `height` ellipse.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// `brush` may also be a system colour index plus one.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// A dotted frame drawn by inverting: drawing it again restores what was there.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
