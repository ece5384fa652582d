#pragma once
// Images read into packed device-independent bitmaps: the base of the BMP and GIF images of `ovximage`.
//
// The kit has an older image design of the same names; these live in namespace `ovximage` so that the two
// libraries can be loaded into one process without their classes resolving to each other.

#include "imagecodecs/image/ovexdibdata.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class OvexStream;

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

    // Adopts a device bitmap when the record has none; returns 0.
    HBITMAP hSetBitmap(HBITMAP bitmap);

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

// A 1-bit mask of a DIB of at most 8 bits: black (index 0) where the pixel's colour index equals
// `transparentIndex`, white (index 1) elsewhere, with biClrUsed 2.
class OvexMaskImage : public OvexImage {
public:
    explicit OvexMaskImage(const OvexImage& source, unsigned transparentIndex);
    int LoadFromStream(OvexStream*) override { return 0; }
    int Load(const char*) override { return 0; }
};

} // namespace ovximage
