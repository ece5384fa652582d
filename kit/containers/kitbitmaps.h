#pragma once
// The kit's exported bitmap functions: loading a BMP file or a bitmap resource into a device bitmap, and
// drawing it plainly, stretched, through a transparent colour or as a greyed checkerboard.

#include "platform/win32/wintypes.h"

class OvexSessionMgr;

// A name with a '.' is a BMP file; any other name a bitmap resource (of the kit's module for names that
// begin with "OVEX", else of the extension manager's module, else of the resource manager's). The name is
// matched in upper case; the caller's text is not changed. `width` and `height` (either may be null) get
// the size. Null when nothing could be loaded; the caller deletes the bitmap (DestroyBitmap).
HBITMAP bLoadBitmap(const char* name, int* width, int* height, OvexSessionMgr* mgr);
// Copies the bitmap to (x, y), stretched to width x height, or at its own size when width is 0. Returns 0;
// a null bitmap draws nothing.
int DrawBitmap(HDC dc, int x, int y, HBITMAP bitmap, int width, int height);
// As DrawBitmap, with the four numbers taken as unsigned 16-bit values.
int DrawRealBitmap(HDC dc, int x, int y, HBITMAP bitmap, int width, int height);
// ORs an 8 x 8 checkerboard of white and `colour` onto the rectangle. Returns 1.
int DrawProcessedBitmap(HDC dc, int ignored, int left, int top, int right, int bottom, COLORREF colour);
// Draws the bitmap at (x, y) (16-bit values) except where it has the colour `transparent`, where the
// destination stays. Returns 1 when drawn, 0 otherwise.
int DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);
// DeleteObject's result.
BOOL DestroyBitmap(HBITMAP bitmap);
