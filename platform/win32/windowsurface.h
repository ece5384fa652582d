#pragma once
// What the window layer tells the drawing layer about a window: the surface it paints into (its top-level
// window's), where its client area lies in that surface, and the part of it that is visible (clipped by its
// ancestors). The window layer implements these; device contexts call them.

#include "platform/win32/surface.h"
#include "platform/win32/wintypes.h"

#include <vector>

namespace win32 {

// The surface of the top-level window that `hwnd` belongs to; null for a window that does not exist.
Surface* SurfaceOfWindow(HWND hwnd);
// The client area's top-left corner in surface coordinates.
bool ClientOriginInSurface(HWND hwnd, POINT* origin);
// The visible part of the client area, in surface coordinates (empty when hidden or clipped away).
bool VisibleClientRectInSurface(HWND hwnd, RECT* rect);
// The window rectangle's top-left corner, and its visible part (clipped by its ancestors' client areas), in
// surface coordinates: where a window context (GetWindowDC) draws the frame, caption and scroll bars.
bool WindowOriginInSurface(HWND hwnd, POINT* origin);
bool VisibleWindowRectInSurface(HWND hwnd, RECT* rect);
// What the window's drawing leaves alone, in surface coordinates: with WS_CLIPCHILDREN the rectangles of
// its visible child windows, with WS_CLIPSIBLINGS those of its visible siblings above it.
std::vector<RECT> ClippedOutRectsInSurface(HWND hwnd);

} // namespace win32
