#pragma once
// The outside PNG library: a PNG file written as a Sun raster file, and its transparency as a mask file.

#include "outside/outsideconvert.h"

// Decodes the PNG file (any colour type and depth; palettes and grey expanded, 16-bit samples reduced to 8
// bits, alpha dropped) and writes it as a 24-bit Sun raster file, top row first. The paths may have the
// kit's form or be Linux paths. OUTSIDE_CONVERT_OK, or a negative code; after a failure no file is left at
// the raster path.
int ConvertPngToRas(const char* pngPath, const char* rasterPath);

// As ConvertPngToRas; when the image has transparency (an alpha channel or a transparent colour) and a mask
// path is given, also writes the mask as a 24-bit Sun raster: black where a pixel is less than half opaque,
// white elsewhere, and sets *hasMask to 1 (else 0). After a failure neither file is left.
int ConvertPngToRasAndMask(const char* pngPath, const char* rasterPath, const char* maskPath, char* hasMask);

// The size the PNG file's header declares, read without decoding the image, checked as the conversion checks it
// (the image limits, and the rows the file's bytes can hold; past them the last error is
// ERROR_FILE_TOO_LARGE). OUTSIDE_CONVERT_OK, or a negative code.
int PngImageSize(const char* pngPath, int* width, int* height);

// Writes an image held in a world (rows bottom row first; 1 to 4 bytes a pixel: grey, grey and alpha, red
// green blue, red green blue alpha) as a PNG file, keeping its alpha. OUTSIDE_CONVERT_OK, or a negative code
// with no file left.
int WriteImagePng(const char* pngPath, int width, int height, int components, const unsigned char* pixels);
