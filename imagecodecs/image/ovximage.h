#pragma once
// The exported functions of `ovximage`: GIF and BMP files to device bitmaps, device bitmaps to BMP files and
// palettes, GIF conversion with its transparency mask, and the texture writers.

#include "platform/win32/wintypes.h"

class OvexStream;
struct LOGPALETTE;

// A GIF file as a device bitmap compatible with `dc`, and its size. The bitmap is the caller's; null (and a
// size of 0 x 0) when the file cannot be read. The size pointers may be null.
HBITMAP LoadGif(HDC dc, const char* path, int* width, int* height);
// The same from a stream, also handing out the image's palette (null for none). A null palette pointer
// leaves no palette behind.
HBITMAP LoadGifFromStream(HDC dc, OvexStream* stream, int* width, int* height, HPALETTE* palette);
// A BMP file, or BMP data from a stream, as for `LoadGifFromStream`.
HBITMAP LoadBitmapFromFile(HDC dc, const char* path, int* width, int* height, HPALETTE* palette);
HBITMAP LoadBitmapFromStream(HDC dc, OvexStream* stream, int* width, int* height, HPALETTE* palette);

// Writes a device bitmap as a BMP file of the bitmap's depth. The bitmap stays the caller's. Returns 0 when
// written, -1 for a handle that is not a readable bitmap or a file that cannot be written (no file is then
// left at the path).
int WriteBmpFromHandle(const char* bmpPath, HBITMAP bitmap);

// The colour table of a bitmap of at most 8 bits as a new logical palette in locked global memory, to be
// given back with `FreePaletteStruct`; null for a bitmap without a colour table or a bad handle. `palette`,
// when given, receives null.
LOGPALETTE* GetPaletteStructFromHandle(HBITMAP bitmap, HPALETTE* palette);
// Frees a palette structure made by this library; anything else is left alone.
void FreePaletteStruct(LOGPALETTE* palette);

// A new monochrome bitmap of the bitmap's size: black where the pixel has `colour`, white elsewhere. The
// two values before the colour are not used. Null for a bad handle.
HBITMAP CreateMaskBitmap(HDC dc, HBITMAP bitmap, int, int, COLORREF colour);

// Converts a GIF file into a BMP file and, when the GIF has a transparent colour, a 1-bit mask BMP file
// (black where the pixel is transparent, white elsewhere). `hasMask` receives 1 when a mask was written,
// else 0. The five values between the paths are not used. Returns 1 on success and 0 on failure; after a
// failure neither output file exists, so that an older conversion is never taken for this one.
int CreateBitmapAndMask(const char* gifPath, int, int, int, int, int, const char* bmpPath, const char* maskPath,
                        char* hasMask);

// The size of a GIF file's first image, read from its headers without decoding it and checked as a conversion
// checks it (past the image limits, or more pixels than its data can hold, the last error is
// ERROR_FILE_TOO_LARGE): 1 with the size, 0 when it cannot be read.
int GifImageSize(const char* gifPath, int* width, int* height);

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
