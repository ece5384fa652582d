// GIF and BMP images to device bitmaps, device bitmaps to BMP files and palettes, and transparency masks of
// device bitmaps.

#include "imagecodecs/outputfile.h"
#include "imagecodecs/image/ovexbmpimage.h"
#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/image/ovximage.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/gdiscope.h"

namespace {

using ovximage::OvexImage;

void SetIf(int* out, int value)
{
    if (out)
        *out = value;
}

// Hands a loaded image's device bitmap, size and palette to the caller. The image keeps neither: without a
// place for the palette it is deleted here, since nobody else could.
HBITMAP HandOut(OvexImage& image, bool loaded, HDC dc, int* width, int* height, HPALETTE* palette)
{
    HBITMAP bitmap = loaded ? image.hGetBitmap(dc) : nullptr;
    HPALETTE made = image.pGetDibData()->palette;
    SetIf(width, bitmap ? image.nGetWidth() : 0);
    SetIf(height, bitmap ? image.nGetHeight() : 0);
    if (palette)
        *palette = bitmap ? made : nullptr;
    if (made && (!palette || !bitmap))
        DeleteObject(made);
    return bitmap;
}

} // namespace

HBITMAP LoadGif(HDC dc, const char* path, int* width, int* height)
{
    ovximage::OvexGifImage gif;
    const bool loaded = gif.Load(path) != 0;
    return HandOut(gif, loaded, dc, width, height, nullptr);
}

HBITMAP LoadGifFromStream(HDC dc, OvexStream* stream, int* width, int* height, HPALETTE* palette)
{
    ovximage::OvexGifImage gif;
    const bool loaded = stream && gif.LoadFromStream(stream) != 0;
    return HandOut(gif, loaded, dc, width, height, palette);
}

HBITMAP LoadBitmapFromFile(HDC dc, const char* path, int* width, int* height, HPALETTE* palette)
{
    ovximage::OvexBmpImage bmp;
    const bool loaded = bmp.Load(path) != 0;
    return HandOut(bmp, loaded, dc, width, height, palette);
}

HBITMAP LoadBitmapFromStream(HDC dc, OvexStream* stream, int* width, int* height, HPALETTE* palette)
{
    ovximage::OvexBmpImage bmp;
    const bool loaded = stream && bmp.LoadFromStream(stream) != 0;
    return HandOut(bmp, loaded, dc, width, height, palette);
}

int WriteBmpFromHandle(const char* bmpPath, HBITMAP bitmap)
{
    // The image only borrows the bitmap: releasing the image leaves device bitmaps alone.
    ovximage::OvexBmpImage image;
    image.hSetBitmap(bitmap);
    if (!image.MakeDIBFromDDB()) {
        imagecodecs::RemoveImageOutput(bmpPath);
        return -1;
    }
    return image.WriteBmpFile(bmpPath) ? 0 : -1;
}

LOGPALETTE* GetPaletteStructFromHandle(HBITMAP bitmap, HPALETTE* palette)
{
    if (palette)
        *palette = nullptr;
    ovximage::OvexBmpImage image;
    image.hSetBitmap(bitmap);
    return image.MakeDIBFromDDB() ? image.pCreateLogPalette() : nullptr;
}

HBITMAP CreateMaskBitmap(HDC dc, HBITMAP bitmap, int, int, COLORREF colour)
{
    using win32::MemoryDC;
    using win32::Selection;
    BITMAP info;
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP || GetObject(bitmap, sizeof info, &info) != sizeof info)
        return nullptr;
    const MemoryDC colourDC(dc), firstMaskDC(dc), maskDC(dc);
    const Selection colourSelected(colourDC.get(), bitmap);
    if (!colourSelected.ok())
        return nullptr;
    POINT size{info.bmWidth, info.bmHeight};
    DPtoLP(dc, &size, 1);
    HBITMAP firstMask = CreateBitmap(size.x, size.y, 1, 1, nullptr);
    HBITMAP mask = CreateBitmap(size.x, size.y, 1, 1, nullptr);
    bool drawn = false;
    {
        const Selection firstSelected(firstMaskDC.get(), firstMask);
        const Selection maskSelected(maskDC.get(), mask);
        if (firstSelected.ok() && maskSelected.ok()) {
            SetMapMode(colourDC.get(), GetMapMode(dc));
            const COLORREF background = SetBkColor(colourDC.get(), colour);
            // Colour to monochrome turns pixels of the background colour white and all others black; the
            // inverted copy is the mask.
            drawn = BitBlt(firstMaskDC.get(), 0, 0, size.x, size.y, colourDC.get(), 0, 0, SRCCOPY) &&
                    BitBlt(maskDC.get(), 0, 0, size.x, size.y, firstMaskDC.get(), 0, 0, NOTSRCCOPY);
            SetBkColor(colourDC.get(), background);
        }
    }
    if (firstMask)
        DeleteObject(firstMask);
    if (!drawn && mask) {
        DeleteObject(mask);
        mask = nullptr;
    }
    return mask;
}
