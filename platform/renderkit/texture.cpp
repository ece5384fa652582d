// Rasters, textures (with frames and masks) and the stack of texture dictionaries.

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>
#include <utility>

#include "platform/renderkit/glcontext.h"
#include "platform/renderkit/rasterfile.h"
#include "platform/renderkit/rkobjects.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/stopsignals.h"

namespace rk {
namespace {

struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// Each dictionary holds one reference to each texture in it.
using Dictionary = std::map<std::string, RkTexture*, NoCase>;

std::vector<Dictionary>& Dictionaries()
{
    static std::vector<Dictionary> dictionaries;
    return dictionaries;
}

RkRaster* NewRaster(Raster&& image)
{
    auto raster = new RkRaster;
    static_cast<Raster&>(*raster) = std::move(image);
    Register(raster, Kind::Raster);
    return raster;
}

// Bytes of texels of every live texture, wherever they are held (the kit's copy, or GL's once the kit's copy
// was let go after its upload).
std::uint64_t& TexelBytes()
{
    static std::uint64_t bytes = 0;
    return bytes;
}

std::uint64_t TexelBytesOf(const Raster& image)
{
    return std::uint64_t{static_cast<std::uint32_t>(image.width)} * static_cast<std::uint32_t>(image.height) * 4;
}

// Takes the image: one read from a file is moved in, not copied (a large one is copied only from a raster).
RkTexture* NewTexture(Raster image, std::string name)
{
    auto texture = new RkTexture;
    texture->image = std::move(image);
    texture->name = std::move(name);
    TexelBytes() += TexelBytesOf(texture->image);
    if (StacksFrames(texture->image))
        texture->frames = texture->image.height / texture->image.width;
    Register(texture, Kind::Texture);
    return texture;
}

bool ReadImage(const char* fileName, Raster& image)
{
    if (!fileName)
        return Fail(RkError::NullArgument, false);
    if (!*fileName)
        return Fail(RkError::FileNotFound, false);
    return ReadRasterFile(FindFile(fileName), image);
}

void FreeTexture(RkTexture* texture);

} // namespace

bool StacksFrames(const Raster& image) { return image.height > image.width && image.height % image.width == 0; }

void ReleaseTexture(RkTexture* texture)
{
    if (texture && --texture->refs <= 0)
        FreeTexture(texture);
}

void CloseTextures()
{
    while (!Dictionaries().empty())
        rkPopTextureDictionary();
    for (void* object : LiveObjects(Kind::Texture))
        FreeTexture(static_cast<RkTexture*>(object));
}

namespace {

void FreeTexture(RkTexture* texture)
{
    FreeTextureName(texture->glName);
    TexelBytes() -= TexelBytesOf(texture->image);
    Unregister(texture);
    delete texture;
}

} // namespace
} // namespace rk

// --- rasters --------------------------------------------------------------------------------------------

RkRaster* rkReadRaster(const char* fileName, int flags)
{
    rk::Raster image;
    if (!rk::ReadImage(fileName, image))
        return nullptr;
    return rk::NewRaster(std::move(image));
}

RkRaster* rkCreateRasterFromPixels(int width, int height, const std::uint32_t* pixels, int stride)
{
    if (!rk::RasterSizeAllowed(width, height) || stride < 0 || (stride && stride < width))
        return rk::Fail(RkError::BadValue);
    rk::Raster image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    if (pixels) {
        std::size_t step = stride ? stride : width;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.pixels[static_cast<std::size_t>(y) * width + x] = pixels[y * step + x] & 0xFFFFFF;
    }
    return rk::NewRaster(std::move(image));
}

RkRaster* rkCreateRasterFromBitmap(HBITMAP bitmap)
{
    if (!bitmap)
        return rk::Fail(RkError::NullArgument);
    // Anything but a live bitmap (a deleted one, or another kind of GDI object) is refused before its
    // description is read.
    BITMAP info;
    if (GetObjectType(bitmap) != OBJ_BITMAP || GetObject(bitmap, sizeof info, &info) != sizeof info)
        return rk::Fail(RkError::BadHandle);
    if (!rk::RasterSizeAllowed(info.bmWidth, info.bmHeight))
        return rk::Fail(RkError::BadValue);
    // Read as a top-down 32-bit DIB, whatever the bitmap's own depth: that is the raster's 0x00RRGGBB layout
    // once the unused byte is cleared.
    BITMAPINFO dib;
    dib.bmiHeader.biWidth = info.bmWidth;
    dib.bmiHeader.biHeight = -info.bmHeight;
    dib.bmiHeader.biBitCount = 32;
    dib.bmiHeader.biCompression = BI_RGB;
    rk::Raster image;
    image.width = info.bmWidth;
    image.height = info.bmHeight;
    image.pixels.assign(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight), 0);
    const int rows = GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(info.bmHeight), image.pixels.data(), &dib,
                               DIB_RGB_COLORS);
    if (rows != info.bmHeight)
        return rk::Fail(RkError::ReadFailed);
    for (std::uint32_t& p : image.pixels)
        p &= 0x00FFFFFF;
    return rk::NewRaster(std::move(image));
}

int rkDestroyRaster(RkRaster* raster)
{
    if (!rk::Check(raster, rk::Kind::Raster))
        return 0;
    if (raster->heldByCamera)
        return rk::Fail(RkError::BadHandle, 0);
    rk::Unregister(raster);
    delete raster;
    return 1;
}

int rkGetRasterWidth(const RkRaster* raster) { return rk::Check(raster, rk::Kind::Raster) ? raster->width : 0; }
int rkGetRasterHeight(const RkRaster* raster) { return rk::Check(raster, rk::Kind::Raster) ? raster->height : 0; }

std::uint32_t rkGetRasterPixel(const RkRaster* raster, int x, int y)
{
    if (!rk::Check(raster, rk::Kind::Raster))
        return 0;
    if (x < 0 || y < 0 || x >= raster->width || y >= raster->height)
        return 0;
    return raster->pixels[static_cast<std::size_t>(y) * raster->width + x];
}

RkRaster* rkReadMaskRaster(const char* fileName) { return rkReadRaster(fileName, 0); }

// --- textures -------------------------------------------------------------------------------------------

RkTexture* rkReadTexture(const char* fileName)
{
    rk::Raster image;
    if (!rk::ReadImage(fileName, image) || win32::StopOrDeadlineCame())
        return nullptr;
    return rk::NewTexture(std::move(image), fileName);
}

int rkReadRasterSize(const char* fileName, int* width, int* height)
{
    if (!fileName || !width || !height)
        return rk::Fail(RkError::NullArgument, 0);
    if (!*fileName)
        return rk::Fail(RkError::FileNotFound, 0);
    return rk::ReadRasterFileSize(rk::FindFile(fileName), *width, *height) ? 1 : 0;
}

RkTexture* rkCreateTexture(RkRaster* raster)
{
    if (!rk::Check(raster, rk::Kind::Raster))
        return nullptr;
    return rk::NewTexture(*raster, "");
}

RkTexture* rkCreateTextureFromRows(const char* name, int width, int height, RkRowFillFunc fill, void* context)
{
    if (!fill)
        return rk::Fail(RkError::NullArgument);
    if (!rk::RasterSizeAllowed(width, height))
        return rk::Fail(RkError::BadValue);
    rk::Raster image;
    image.width = width;
    image.height = height;
    // With GL at hand the rows go to it as they come, and the kit holds none of them: a large image is written
    // once, into GL's texture. A texture of frames keeps its texels for the next frames.
    if (!rk::StacksFrames(image) && rk::EnsureGL()) {
        RkTexture* texture = rk::NewTexture(std::move(image), name ? name : "");
        bool handed = false;
        try {
            handed = rk::HandOverRows(texture,
                                      [fill, context](std::uint32_t* row, int y) { return fill(context, row, y); });
        } catch (...) { // memory for the rows on their way (std::bad_alloc): the caller tells it
            rk::ReleaseTexture(texture);
            throw;
        }
        if (!handed) {
            rk::ReleaseTexture(texture);
            return rk::Fail(RkError::ReadFailed);
        }
        return texture;
    }
    // Each row is cleared just before it is given (while it is in the cache), never the whole image in a pass
    // of its own.
    image.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::size_t at = image.pixels.size();
        image.pixels.resize(at + static_cast<std::size_t>(width));
        if (!fill(context, image.pixels.data() + at, y))
            return rk::Fail(RkError::ReadFailed);
    }
    return rk::NewTexture(std::move(image), name ? name : "");
}

RkTexture* rkAddTextureReference(RkTexture* texture)
{
    if (!rk::Check(texture, rk::Kind::Texture))
        return nullptr;
    texture->refs++;
    return texture;
}

int rkDestroyTexture(RkTexture* texture)
{
    if (!rk::Check(texture, rk::Kind::Texture))
        return 0;
    rk::ReleaseTexture(texture);
    return 1;
}

std::uint64_t rkGetTexelBytes() { return rk::TexelBytes(); }

int rkGetTextureNumFrames(const RkTexture* texture)
{
    return rk::Check(texture, rk::Kind::Texture) ? texture->frames : 0;
}

int rkGetTextureFrame(const RkTexture* texture)
{
    return rk::Check(texture, rk::Kind::Texture) ? texture->frame : 0;
}

RkTexture* rkSetTextureNumFrames(RkTexture* texture, int frames)
{
    if (!rk::Check(texture, rk::Kind::Texture))
        return nullptr;
    const rk::Raster& image = texture->image;
    if (frames < 1 || (frames > 1 && image.height != frames * image.width))
        return nullptr;
    if (texture->frames != frames) {
        texture->frames = frames;
        texture->frame = 0;
        texture->glDirty = true;
    }
    return texture;
}

RkTexture* rkTextureNextFrame(RkTexture* texture)
{
    if (!rk::Check(texture, rk::Kind::Texture))
        return nullptr;
    if (texture->frames > 1) {
        texture->frame = (texture->frame + 1) % texture->frames;
        texture->glDirty = true;
    }
    return texture;
}

const char* rkGetTextureName(const RkTexture* texture)
{
    return rk::Check(texture, rk::Kind::Texture) ? texture->name.c_str() : "";
}

RkTexture* rkSetTextureMask(RkTexture* texture, const RkRaster* mask)
{
    if (!rk::Check(texture, rk::Kind::Texture))
        return nullptr;
    if (!mask) {
        texture->mask.clear();
        texture->glDirty = true;
        return texture;
    }
    if (!rk::Check(mask, rk::Kind::Raster))
        return nullptr;
    // Counted by the image's size: its texels may have been let go after their upload, which GL holds (the
    // next draw takes them back from GL to hand them over again with the mask).
    // A large one takes a while: the stop note is looked at every 64 rows, and a mask cut short is not set.
    const rk::Raster& image = texture->image;
    const auto width = static_cast<std::size_t>(image.width);
    // The mask covers the texture by nearest sampling when sizes differ: the mask's column of each texel's.
    std::vector<std::size_t> columns(width);
    for (std::size_t x = 0; x < width; ++x)
        columns[x] = static_cast<std::size_t>(static_cast<std::int64_t>(x) * mask->width / image.width);
    std::vector<std::uint8_t> texels;
    texels.reserve(width * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        if (win32::StopOrDeadlineCameAtStep(static_cast<std::size_t>(y), 64))
            return nullptr;
        const std::uint32_t* row = mask->pixels.data() +
            static_cast<std::size_t>(static_cast<std::int64_t>(y) * mask->height / image.height) * mask->width;
        texels.resize(texels.size() + width);
        std::uint8_t* out = texels.data() + texels.size() - width;
        for (std::size_t x = 0; x < width; ++x)
            out[x] = row[columns[x]] != 0;
    }
    texture->mask = std::move(texels);
    texture->glDirty = true;
    return texture;
}

// --- dictionaries ---------------------------------------------------------------------------------------

int rkPushTextureDictionary()
{
    rk::Dictionaries().emplace_back();
    return 1;
}

int rkPopTextureDictionary()
{
    auto& dictionaries = rk::Dictionaries();
    if (dictionaries.empty())
        return rk::Fail(RkError::StackEmpty, 0);
    rk::Dictionary top = std::move(dictionaries.back());
    dictionaries.pop_back();
    for (auto& [name, texture] : top)
        rk::ReleaseTexture(texture);
    return 1;
}

int rkTextureDictionaryDepth() { return static_cast<int>(rk::Dictionaries().size()); }

RkTexture* rkFindNamedTexture(const char* name)
{
    if (!name)
        return rk::Fail(RkError::NullArgument);
    auto& dictionaries = rk::Dictionaries();
    for (auto it = dictionaries.rbegin(); it != dictionaries.rend(); ++it)
        if (auto found = it->find(name); found != it->end())
            return found->second;
    return nullptr;
}

RkTexture* rkAddNamedTexture(RkTexture* texture, const char* name)
{
    if (!rk::Check(texture, rk::Kind::Texture))
        return nullptr;
    if (!name)
        return rk::Fail(RkError::NullArgument);
    auto& dictionaries = rk::Dictionaries();
    if (dictionaries.empty())
        return rk::Fail(RkError::StackEmpty);
    RkTexture*& slot = dictionaries.back()[name];
    if (slot == texture)
        return texture;
    texture->refs++;
    if (slot)
        rk::ReleaseTexture(slot);
    slot = texture;
    return texture;
}

RkTexture* rkReadNamedTexture(const char* name)
{
    if (RkTexture* found = rkFindNamedTexture(name))
        return found;
    if (!name)
        return nullptr;
    RkTexture* texture = rkReadTexture(name);
    if (!texture)
        return nullptr;
    if (rk::Dictionaries().empty())
        return texture; // nowhere to enter it: the caller holds the only reference
    rkAddNamedTexture(texture, name);
    rk::ReleaseTexture(texture); // the dictionary's reference is the one that keeps it
    return texture;
}

int rkForAllNamedTextures(RkTextureFunc f)
{
    if (!f)
        return rk::Fail(RkError::NullArgument, 0);
    std::vector<RkTexture*> all;
    for (auto& dictionary : rk::Dictionaries())
        for (auto& [name, texture] : dictionary)
            all.push_back(texture);
    for (RkTexture* texture : all)
        if (rk::IsLive(texture, rk::Kind::Texture) && !f(texture))
            break;
    return 1;
}
