#pragma once
// Images read into packed device-independent bitmaps: the base of the BMP and GIF images of `ovximage`.
//
// The kit has an older image design of the same names; these live in namespace `ovximage` so that the two
// libraries can be loaded into one process without their classes resolving to each other.

#include "imagecodecs/image/ovexdibdata.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class OvexStream;
struct LOGPALETTE;

namespace ovximage {

// Data of a file moves through pieces of at most this many bytes.
inline constexpr std::uint32_t FILE_PIECE_BYTES = 30700;

class OvexImage {
public:
    OvexImage();
    // Releases the record: its DIB and the record go with the last image that holds it.
    virtual ~OvexImage();
    OvexImage(const OvexImage&) = delete;
    OvexImage& operator=(const OvexImage&) = delete;

    virtual int LoadFromStream(OvexStream* stream) = 0;
    virtual int Load(const char* path) = 0;
    // Copies the image, from its top left corner, into the rectangle (an empty side takes the image's own
    // length); 1 when drawn, 0 without a rectangle or an image.
    virtual int Draw(HDC dc, RECT* rect);

    // biClrUsed when set, else 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0.
    UINT uGetColorCount() const;
    // The DIB header's width and height (low 16 bits) when there is a DIB, else the record's.
    int nGetWidth() const;
    int nGetHeight() const;
    WORD uGetBitCount() const;
    DWORD ulGetStride() const { return record->stride; }
    // The packed DIB, or null; its colour table; its rows (bottom row first).
    const unsigned char* pGetDib() const { return record->dib; }
    std::size_t ulGetDibBytes() const { return record->dibBytes; }
    const unsigned char* pGetColorTable() const;
    const unsigned char* pGetBits() const;
    // The colour index of a pixel of a DIB of at most 8 bits, counted from the top row.
    unsigned uGetPixelIndex(int x, int y) const;
    OvexDibData* pGetDibData() const { return record; }

    // The record's palette, remade from the colour table (none for an image without one). The palette stays
    // with the record until someone takes it.
    void MakePalette();
    // The colour table as a logical palette (version 0x300) in new locked global memory, for the caller to
    // give back with `FreePaletteStruct`; null without colours or memory.
    LOGPALETTE* pCreateLogPalette() const;
    // The record's device bitmap, remade from the DIB so that it is compatible with the display `dc` is on.
    void MakeDDB(HDC dc);
    // The record's device bitmap; with a DIB, the palette and the device bitmap are made first when missing.
    HBITMAP hGetBitmap(HDC dc);
    // Adopts a device bitmap when the record has none; returns 0.
    HBITMAP hSetBitmap(HBITMAP bitmap);
    // A DIB of the adopted device bitmap's depth and pixels, when the record has a device bitmap and no DIB.
    // 1 when the record then holds a DIB, 0 when the bitmap cannot be read (the record keeps no DIB).
    int MakeDIBFromDDB();
    // Copies the image (from the device bitmap, made as `hGetBitmap` does) onto `dc`. A width or height of 0
    // means the image's own. 1 when copied, 0 without an image or when the copy fails.
    int BlitToDC(HDC dc, int sourceX, int sourceY, int x, int y, int width, int height, DWORD rop);

    // Writes the DIB as a BMP file: 1 on success, 0 without a DIB or when the file cannot be written (then
    // no file is left at the path).
    int WriteBmpFile(const char* path);

protected:
    // A load into an image that holds a DIB starts from a new record.
    void ReplaceRecordIfLoaded();
    // Drops whatever a failed load left: the image ends with a new empty record.
    void ReplaceRecord();
    // Allocates a zeroed DIB with its 40-byte header filled in; sets the record's size and stride.
    bool CreateDib(int width, int height, WORD bitCount, UINT colours, UINT clrUsed);
    unsigned char* pGetWritableColorTable() { return const_cast<unsigned char*>(pGetColorTable()); }
    unsigned char* pGetWritableBits() { return const_cast<unsigned char*>(pGetBits()); }

    unsigned char fileHeader[14] = {};

private:
    void ReleaseRecord();

    OvexDibData* record = nullptr;
};

// A 1-bit mask of a DIB of 1, 4 or 8 bits: black (index 0) where the pixel's colour index equals
// `transparentIndex`, white (index 1) elsewhere, with biClrUsed 2.
class OvexMaskImage : public OvexImage {
public:
    explicit OvexMaskImage(const OvexImage& source, unsigned transparentIndex);
    int LoadFromStream(OvexStream*) override { return 0; }
    int Load(const char*) override { return 0; }
};

} // namespace ovximage
