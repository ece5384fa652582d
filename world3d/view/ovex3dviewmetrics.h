#pragma once
// The 3D view's small layout computations: where its backdrop panorama is shown for a look direction, and
// how many cells a status gauge shows.

#include "platform/win32/wintypes.h"
#include "world3d/view/ovex3dtypes.h"

// The backdrop offset for a look-at direction: x = trunc(W (pi - atan2(x, z)) / pi), so that a full turn
// runs through twice the raster's width; y = trunc(-(H / 2) y), H / 2 an integer half.
POINT View3DBackdropOffset(const _Ovex3dPoint& lookAt, int rasterWidth, int rasterHeight);

// The cells a gauge shows: trunc(current / maximum x steps) below the maximum, all steps at or above it,
// none without a maximum (0 or less). Exact for any pair of longs.
int View3DGaugeCells(long current, long maximum, int steps);

// The cells of a status gauge for a viewport `width` pixels wide: one a 20 pixels, at least 8.
int View3DGaugeSteps(long width);

// Where the heads-up display draws in the view's window (the page's gauge of arriving bytes draws there too):
// a gauge's first cell at (VIEW3D_GAUGE_ORIGIN, VIEW3D_GAUGE_ORIGIN), its cells a pixel apart; text lines from
// VIEW3D_HUD_TEXT_LEFT; the status line in VIEW3D_HUD_GREEN.
inline constexpr int VIEW3D_GAUGE_ORIGIN = 2;
inline constexpr int VIEW3D_HUD_TEXT_LEFT = 5;
inline constexpr COLORREF VIEW3D_HUD_GREEN = RGB(0, 255, 0);
