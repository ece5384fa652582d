// Textures and rasters.

#include "world3d/view/ovex3d.h"

#include "platform/renderkit/renderkit.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/gdiobjects.h"
#include "world3d/view/ovex3dmapping.h"

#include <cstdint>
#include <vector>

// Each reader here returns null for a null or empty name and does not call the kit.
RkTexture* Ovex3DReadTexture(const char* fileName)
{
    return fileName && *fileName ? rkReadTexture(fileName) : nullptr;
}

RkTexture* Ovex3DReadTextureToStack(const char* name)
{
    return name && *name ? rkReadNamedTexture(name) : nullptr;
}

RkTexture* Ovex3DFindTextureInStack(const char* name)
{
    return name && *name ? rkFindNamedTexture(name) : nullptr;
}

RkTexture* Ovex3DCreateTexture(RkRaster* raster) { return raster ? rkCreateTexture(raster) : nullptr; }

// Returns 0 whether or not there was a texture to destroy.
int Ovex3DDestroyTexture(RkTexture* texture)
{
    if (texture)
        rkDestroyTexture(texture);
    return 0;
}

int Ovex3DGetTextureNumFrames(RkTexture* texture) { return texture ? rkGetTextureNumFrames(texture) : 0; }
RkTexture* Ovex3DTextureNextFrame(RkTexture* texture) { return texture ? rkTextureNextFrame(texture) : nullptr; }
int Ovex3DForAllNamedTextures(Ovex3dTextureFunc f) { return f ? rkForAllNamedTextures(f) : 0; }

RkRaster* Ovex3DReadMaskRaster(const char* fileName)
{
    return fileName && *fileName ? rkReadMaskRaster(fileName) : nullptr;
}

// A null mask is passed on to the kit; only a null texture is refused here.
RkTexture* Ovex3DMaskTexture(RkTexture* texture, RkRaster* mask)
{
    return texture ? rkSetTextureMask(texture, mask) : nullptr;
}

// The bitmap's pixels read as a top-down 32-bit DIB, which is the kit's 0x00RRGGBB layout once the unused
// byte is cleared.
RkRaster* Ovex3DBitmapRaster(void*, HBITMAP bitmap, int)
{
    BITMAP info;
    // A missing bitmap, a failed query or a size that is not positive gives null.
    if (!bitmap || !GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    BITMAPINFO dib;
    dib.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks GetDIBits for the rows top to bottom.
    dib.bmiHeader.biHeight = -info.bmHeight;
    dib.bmiHeader.biBitCount = 32;
    dib.bmiHeader.biCompression = BI_RGB;
    // The count is multiplied in size_t, so a large bitmap cannot overflow int; 640 x 480 gives
    // 307200 words.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight));
    const int rows = GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &dib, DIB_RGB_COLORS);
    // A partial copy counts as failure.
    if (rows != info.bmHeight)
        return nullptr;
    for (std::uint32_t& p : pixels)
        p &= 0x00FFFFFF;
    // The pixels live in the vector only until this function returns.
    return rkCreateRasterFromPixels(info.bmWidth, info.bmHeight, pixels.data(), 0);
}

int Ovex3DDestroyRaster(RkRaster* raster)
{
    if (raster)
        rkDestroyRaster(raster);
    return 0;
}

int Ovex3DGetRasterWidth(RkRaster* raster) { return raster ? rkGetRasterWidth(raster) : 0; }
int Ovex3DGetRasterHeight(RkRaster* raster) { return raster ? rkGetRasterHeight(raster) : 0; }

RkClump* Ovex3DShapeTexturize(RkClump* clump, int map)
{
    // The map number goes through ovex3d::MapTextureMap before it reaches the kit.
    return clump ? rkTexturizeClump(clump, ovex3d::MapTextureMap(map)) : nullptr;
}
