// GIF files become the BMP files, and mask files, that the rendering kit loads as textures.

#include "interfaces/imageformats/byteorder.h"
#include "imagecodecs/outputfile.h"
#include "imagecodecs/image/ovexgifimage.h"
#include "imagecodecs/image/ovximage.h"

using imagecodecs::RemoveImageOutput;

int CreateBitmapAndMask(const char* gifPath, int, int, int, int, int, const char* bmpPath, const char* maskPath,
                        char* hasMask)
{
    if (hasMask)
        *hasMask = 0;
    // Both outputs go first: a failure below must not leave the files of an earlier conversion in place.
    RemoveImageOutput(bmpPath);
    RemoveImageOutput(maskPath);
    ovximage::OvexGifImage gif;
    if (!gif.Load(gifPath) || !gif.WriteBmpFile(bmpPath))
        return 0;
    if (!gif.bHasTransparency())
        return 1;
    ovximage::OvexMaskImage mask(gif, static_cast<unsigned>(gif.nGetTransparentIndex()));
    if (!mask.WriteBmpFile(maskPath)) {
        RemoveImageOutput(bmpPath);
        return 0;
    }
    if (hasMask)
        *hasMask = 1;
    return 1;
}

int GifImageSize(const char* gifPath, int* width, int* height)
{
    ovximage::OvexGifImage gif;
    return gif.LoadSize(gifPath, width, height);
}

int CopyGifToDIB(const char* gifPath, const char* bmpPath)
{
    ovximage::OvexGifImage gif;
    if (!gif.Load(gifPath)) {
        RemoveImageOutput(bmpPath);
        return -1;
    }
    return gif.WriteBmpFile(bmpPath) ? 0 : -1;
}

void CvtLongs(LONG* values, long byteCount)
{
    if (values && byteCount > 0)
        imagecodecs::SwapEach32(reinterpret_cast<unsigned char*>(values), static_cast<std::size_t>(byteCount));
}
