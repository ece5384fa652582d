#pragma once
// What the window layer tells the drawing layer about a window: the surface it paints into (its top-level
// window's), where its client area lies in that surface, and the part of it that is visible (clipped by its
// ancestors). The window layer implements these; device contexts call them.

#include "platform/win32/surface.h"
#include "platform/win32/wintypes.h"

namespace win32 {

// The surface of the top-level window that `hwnd` belongs to; null for a window that does not exist.
Surface* SurfaceOfWindow(HWND hwnd);
// The client area's top-left corner in surface coordinates.
bool ClientOriginInSurface(HWND hwnd, POINT* origin);
// The visible part of the client area, in surface coordinates (empty when hidden or clipped away).
bool VisibleClientRectInSurface(HWND hwnd, RECT* rect);

} // namespace win32
