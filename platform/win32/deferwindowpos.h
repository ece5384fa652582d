#pragma once
// Deferred window positioning: moves gathered with DeferWindowPos and applied together by
// EndDeferWindowPos, so that windows that share an edge never show a gap or an overlap in between.

#include "platform/win32/wintypes.h"

// A positioning for up to `count` windows (more are accepted); null when none can be made.
HDWP BeginDeferWindowPos(int count);
// Adds a move (as SetWindowPos's arguments); answers the positioning, or null when `positioning` is not
// one, `hwnd` is no window or the positioning failed earlier (it is then dropped).
HDWP DeferWindowPos(HDWP positioning, HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                    UINT flags);
// Applies the moves in the order given and ends the positioning.
BOOL EndDeferWindowPos(HDWP positioning);
