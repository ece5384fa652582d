#pragma once
// The exported functions of `ovximage`: GIF conversion with its transparency mask, and the texture writers.

#include "platform/win32/wintypes.h"

// Converts a GIF file into a BMP file and, when the GIF has a transparent colour, a 1-bit mask BMP file
// (black where the pixel is transparent, white elsewhere). `hasMask` receives 1 when a mask was written,
// else 0. The five values between the paths are not used. Returns 1 on success and 0 on failure; after a
// failure neither output file exists, so that an older conversion is never taken for this one.
int CreateBitmapAndMask(const char* gifPath, int, int, int, int, int, const char* bmpPath, const char* maskPath,
                        char* hasMask);

// Writes a GIF file as a BMP file: 0 on success, -1 when the GIF cannot be read or the BMP not written.
int CopyGifToDIB(const char* gifPath, const char* bmpPath);

// Swaps the byte order of (byteCount / 4) 32-bit values in place.
void CvtLongs(LONG* values, long byteCount);

// Writes texture pixels as a BMP file. The pixels are width x height entries of `components` bytes (1
// intensity, 2 intensity and alpha, 3 red green blue, 4 red green blue alpha), bottom row first, unpadded.
// Intensity images become 8-bit grey images and alpha is dropped. Returns 0 when written, 1 when the sizes
// or component count are out of range or the file cannot be written (no file is then left at the path).
int Texture2Bmp(const char* path, int width, int height, int components, const unsigned char* pixels);

// Writes texture pixels, as for `Texture2Bmp`, as a 24-bit Sun raster file, top row first. Returns 0 when
// written, 1 on failure (no file is then left at the path).
int Texture2Ras(const char* path, int width, int height, int components, const unsigned char* pixels);
