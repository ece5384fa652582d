#pragma once
// The outside JPEG library: a JPEG file written as a BMP file.

#include "outside/outsideconvert.h"

// Decodes the JPEG file and writes it as a 24-bit bottom-up BMP file; grey images give grey pixels. The
// paths may have the kit's form ("C:\DIR\FILE.JPG") or be Linux paths. `format` names the output format;
// a 24-bit BMP is the only one, written for any value. OUTSIDE_CONVERT_OK, or a negative code; after a
// failure no file is left at the BMP path.
int nJpegUncompressFromFile(const char* jpegPath, const char* bmpPath, int format);

// The size the JPEG file's header declares, read without decoding the image, checked as the conversion checks
// it (the image limits, and the pixels the file's bytes can hold; past them the last error is
// ERROR_FILE_TOO_LARGE). OUTSIDE_CONVERT_OK, or a negative code.
int nJpegImageSize(const char* jpegPath, int* width, int* height);
