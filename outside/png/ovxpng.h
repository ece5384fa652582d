#pragma once
// The outside PNG library: a PNG file written as a Sun raster file.

#include "outside/outsideconvert.h"

// Decodes the PNG file (any colour type and depth; palettes and grey expanded, 16-bit samples reduced to 8
// bits, alpha dropped) and writes it as a 24-bit Sun raster file, top row first. The paths may have the
// kit's form or be Linux paths. OUTSIDE_CONVERT_OK, or a negative code; after a failure no file is left at
// the raster path.
int ConvertPngToRas(const char* pngPath, const char* rasterPath);
