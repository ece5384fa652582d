#pragma once
// The outside JPEG library: a JPEG file written as a BMP file.

#include "outside/outsideconvert.h"

// Decodes the JPEG file and writes it as a 24-bit bottom-up BMP file; grey images give grey pixels. The
// paths may have the kit's form ("C:\DIR\FILE.JPG") or be Linux paths. `format` names the output format;
// a 24-bit BMP is the only one, written for any value. OUTSIDE_CONVERT_OK, or a negative code; after a
// failure no file is left at the BMP path.
int nJpegUncompressFromFile(const char* jpegPath, const char* bmpPath, int format);
