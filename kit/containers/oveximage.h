#pragma once
// The kit's images: a BMP file read into a packed DIB (OvexDibData) and made into a device bitmap. The
// image library has a larger design of the same names in namespace ovximage; these are the kit's own.

#include "kit/containers/ovexdibdata.h"
#include "platform/win32/wintypes.h"

class OvexImage {
public:
    OvexImage();
    // Releases the record: its DIB memory and palette go with the last image that holds it; the device
    // bitmap stays with whoever took it.
    virtual ~OvexImage();
    OvexImage(const OvexImage&) = delete;
    OvexImage& operator=(const OvexImage&) = delete;

    // 1 when the file was read.
    virtual int Load(const char* path) = 0;
    // Copies the image from its top-left corner into the rectangle (an empty side takes the image's own
    // length); 1 when drawn, 0 without a rectangle or an image.
    virtual int Draw(HDC dc, RECT* rect);

    // The DIB header's size when there is a DIB, else the record's.
    int nGetWidth() const;
    int nGetHeight() const;
    // biClrUsed when set, else the full table of a paletted DIB, else 0.
    unsigned uGetColorCount() const;
    OvexDibData* pGetDibData() const { return record; }

    // The record's palette, made from the colour table (none for a DIB without one).
    void MakePalette();
    // The record's device bitmap, made from the DIB with the image's palette selected into `dc` and
    // realized meanwhile.
    void MakeDDB(HDC dc);

protected:
    OvexDibData* record = nullptr;
};

class OvexBmpImage : public OvexImage {
public:
    // 0 when the file does not exist or is no sound BMP: the headers are checked (signature, header sizes,
    // 1-32 bits, uncompressed, the size limits) and the colour table and rows must lie inside the file.
    int Load(const char* path) override;
};
