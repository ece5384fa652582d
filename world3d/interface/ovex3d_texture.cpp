// Textures and rasters.

#include "world3d/interface/ovex3d.h"

#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dmapping.h"

#include <utility>

RkTexture* Ovex3DReadTexture(const char* fileName)
{
    // Null or empty names return null without reaching the kit.
    return fileName && *fileName ? rkReadTexture(fileName) : nullptr;
}

RkTexture* Ovex3DTextureFromRows(const char* name, int width, int height, Ovex3dRowFillFunc fill, void* context)
{
    // The kit builds the texture row by row through the fill callback, which receives the context
    // on each call.
    return rkCreateTextureFromRows(name, width, height, fill, context);
}

int Ovex3DReadTextureSize(const char* fileName, int* width, int* height)
{
    // For a null or empty name 0 is returned and width and height are left unwritten.
    return fileName && *fileName ? rkReadRasterSize(fileName, width, height) : 0;
}

Ovex3dTextureRefusedFunc Ovex3DSetTextureRefusedHook(Ovex3dTextureRefusedFunc hook)
{
    // Returns the previous hook, so a caller can put it back when done.
    return rkSetTextureRefusedHook(hook);
}

namespace {

std::uint64_t& TextureBudget()
{
    // A function-local static, set to OVEX3D_TEXTURE_BUDGET on first use and shared by the setter
    // and getter below.
    static std::uint64_t budget = OVEX3D_TEXTURE_BUDGET;
    return budget;
}

} // namespace

// std::exchange stores the new budget and returns the old one, so a caller can restore it later.
std::uint64_t Ovex3DSetTextureBudget(std::uint64_t bytes) { return std::exchange(TextureBudget(), bytes); }
std::uint64_t Ovex3DGetTextureBudget() { return TextureBudget(); }
std::uint64_t Ovex3DTexelBytes() { return rkGetTexelBytes(); }

RkTexture* Ovex3DReadTextureToStack(const char* name)
{
    // Reads the texture under its name into the kit's named textures; Ovex3DFindTextureInStack
    // below only looks up one already there.
    return name && *name ? rkReadNamedTexture(name) : nullptr;
}

RkTexture* Ovex3DFindTextureInStack(const char* name)
{
    return name && *name ? rkFindNamedTexture(name) : nullptr;
}

RkTexture* Ovex3DCreateTexture(RkRaster* raster) { return raster ? rkCreateTexture(raster) : nullptr; }

int Ovex3DDestroyTexture(RkTexture* texture)
{
    if (texture)
        rkDestroyTexture(texture);
    // Returns 0 in every case, like Ovex3DDestroyRaster.
    return 0;
}

int Ovex3DGetTextureNumFrames(RkTexture* texture) { return texture ? rkGetTextureNumFrames(texture) : 0; }
RkTexture* Ovex3DTextureNextFrame(RkTexture* texture) { return texture ? rkTextureNextFrame(texture) : nullptr; }
RkTexture* Ovex3DSetTextureNumFrames(RkTexture* texture, int frames)
{
    return texture ? rkSetTextureNumFrames(texture, frames) : nullptr;
}
int Ovex3DForAllNamedTextures(Ovex3dTextureFunc f) { return f ? rkForAllNamedTextures(f) : 0; }

RkRaster* Ovex3DReadMaskRaster(const char* fileName)
{
    return fileName && *fileName ? rkReadMaskRaster(fileName) : nullptr;
}

RkTexture* Ovex3DMaskTexture(RkTexture* texture, RkRaster* mask)
{
    // The mask is passed on as given, null included; only the texture is checked.
    return texture ? rkSetTextureMask(texture, mask) : nullptr;
}

// Only the bitmap is used; the first and third arguments are ignored.
RkRaster* Ovex3DBitmapRaster(void*, HBITMAP bitmap, int) { return bitmap ? rkCreateRasterFromBitmap(bitmap) : nullptr; }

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
    return clump ? rkTexturizeClump(clump, ovex3d::MapTextureMap(map)) : nullptr;
}

RkClump* Ovex3DShapeCentreTexCoords(RkClump* clump, int alongU, int alongV)
{
    // Within this reach of 0 texture coordinates keep the precision of a float's 24 bits to a few millionths
    // of a repeat, and they are left exactly as they were built; beyond it they are moved.
    constexpr float kReach = 64.0f;
    // Nonzero alongU or alongV chooses which coordinate is centred.
    return clump ? rkCentreTextureCoordinates(clump, alongU != 0, alongV != 0, kReach) : nullptr;
}

RkClump* Ovex3DShapeShiftTexCoords(RkClump* clump, float du, float dv)
{
    if (!clump)
        return nullptr;
    // The kit holds v running downwards (Ovex3DVertex passes 31 - v): moving v up lowers it there.
    const int count = rkGetClumpNumVertices(clump);
    // The kit numbers vertices from 1 to count here; a vertex whose read fails keeps its
    // coordinates.
    for (int vertex = 1; vertex <= count; ++vertex) {
        RkUV uv;
        if (rkGetVertex(clump, vertex, nullptr, &uv, nullptr))
            rkSetVertexUV(clump, vertex, uv.u + du, uv.v - dv);
    }
    return clump;
}
