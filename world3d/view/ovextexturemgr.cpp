// Textures shared by name, and the conversions that turn GIF, JPEG, PNG and SGI images into files the kit
// reads.

#include "world3d/view/ovextexturemgr.h"

#include "imagecodecs/image/ovximage.h"
#include "imagecodecs/rgb/sgiimage.h"
#include "kit/core/observerhook.h"
#include "outside/jpeg/ovxjpeg.h"
#include "outside/png/ovxpng.h"
#include "world3d/modelling/shapepath.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dsettings.h"
#include "platform/win32/errors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <string_view>
#include <utility>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// Extensions are recognised as substrings in exactly the two spellings given: mixed case is not.
bool Names(std::string_view file, std::initializer_list<std::string_view> extensions)
{
    return std::ranges::any_of(extensions, [&](std::string_view ext) { return file.find(ext) != file.npos; });
}

// The file the converters read: found on the shape path as the kit finds the files it reads itself, else
// the name as given.
std::string ConverterSource(const char* file)
{
    const char* found = mdlFindShapeFile(file);
    return found ? std::string(found) : std::string(file);
}

void RemoveFile(const std::string& path)
{
    if (!path.empty())
        std::remove(path.c_str());
}

ObserverHook<OvexImageRefusedObserver> imageRefused;

// Why the readers and converters left no texture, as their last error tells; none for a file that is simply
// not an image.
std::optional<OvexTextureRefusal> RefusalOfLastError()
{
    switch (GetLastError()) {
    case ERROR_FILE_TOO_LARGE: return OvexTextureRefusal::PastLimits;
    case ERROR_NOT_ENOUGH_MEMORY: return OvexTextureRefusal::NoMemory;
    default: return std::nullopt;
    }
}

} // namespace

OvexImageRefusedObserver OvexSetImageRefusedObserver(OvexImageRefusedObserver observer)
{
    return imageRefused.Set(observer);
}

void OvexPostImageRefused(const char* name, OvexTextureRefusal why) { imageRefused.Post(name, why); }

OvexTextureMgr::OvexTextureMgr(OvexSessionMgr* sessionMgr) : OvexSession(sessionMgr) {}

OvexTextureMgr::~OvexTextureMgr()
{
    Ovex3DForgetTextureMgr(this);
    for (RkTexture* texture : textures)
        Ovex3DDestroyTexture(texture);
}

RkTexture* OvexTextureMgr::pGetTexture(const char* file, const char* cacheName, int, int)
{
    const bool named = cacheName && *cacheName;
    if (named) {
        if (const int slot = FindSlot(cacheName); slot >= 0) {
            ++references[slot];
            return textures[slot];
        }
    }
    std::optional<OvexTextureRefusal> why;
    RkTexture* texture = LoadTexture(file, why);
    if (texture && Ovex3DTexelBytes() > Ovex3DGetTextureBudget()) {
        // Its pixels are known only once read: it is let go at once, and the textures held before it stay.
        Ovex3DDestroyTexture(texture);
        texture = nullptr;
        why = OvexTextureRefusal::PastBudget;
    }
    if (!texture) {
        if (why)
            OvexPostImageRefused(named ? cacheName : file, *why);
        return nullptr;
    }
    // With every slot taken the texture is handed out unrecorded: no name reaches it and it lives until the
    // kit closes.
    if (const int slot = FreeSlot(); slot >= 0) {
        textures[slot] = texture;
        references[slot] = 1;
        names[slot] = named ? cacheName : "";
    }
    return texture;
}

void OvexTextureMgr::ReleaseTexture(const char* cacheName)
{
    if (!cacheName || !*cacheName)
        return;
    const int slot = FindSlot(cacheName);
    if (slot < 0 || --references[slot] > 0)
        return;
    Ovex3DDestroyTexture(textures[slot]);
    textures[slot] = nullptr;
    references[slot] = 0;
    names[slot].clear();
}

RkTexture* OvexTextureMgr::pGetSlotTexture(int slot) const
{
    return slot >= 0 && slot < OVEX_TEXTURE_SLOTS ? textures[slot] : nullptr;
}

int OvexTextureMgr::nGetSlotReferences(int slot) const
{
    return slot >= 0 && slot < OVEX_TEXTURE_SLOTS ? references[slot] : 0;
}

int OvexTextureMgr::FindSlot(const char* cacheName) const
{
    for (int slot = 0; slot < OVEX_TEXTURE_SLOTS; ++slot)
        if (textures[slot] && !names[slot].empty() && EqualNoCase(names[slot], cacheName))
            return slot;
    return -1;
}

int OvexTextureMgr::FreeSlot() const
{
    const auto free = std::ranges::find(textures, nullptr);
    return free == textures.end() ? -1 : static_cast<int>(free - textures.begin());
}

RkTexture* OvexTextureMgr::LoadTexture(const char* file, std::optional<OvexTextureRefusal>& why)
{
    // The readers and converters leave their last error behind when they refuse an image.
    SetLastError(ERROR_SUCCESS);
    try {
        RkTexture* texture = LoadByExtension(file);
        if (!texture)
            why = RefusalOfLastError();
        return texture;
    } catch (const std::bad_alloc&) {
        // What was made on the way is gone with the stack; the converters' files go with the folder's files
        // on the next conversion.
        why = OvexTextureRefusal::NoMemory;
        return nullptr;
    }
}

RkTexture* OvexTextureMgr::LoadByExtension(const char* file)
{
    if (!file || !*file)
        return nullptr;
    const std::string_view name(file);
    if (Names(name, {".gif", ".GIF"})) {
        return LoadMasked(OVEX_TEXCONV_BMP, [source = ConverterSource(file)](const std::string& image,
                                                                           const std::string& mask, char* hasMask) {
            return CreateBitmapAndMask(source.c_str(), 0, 0, 0, 0, 0, image.c_str(), mask.c_str(), hasMask) != 0;
        });
    }
    if (Names(name, {".bmp", ".BMP", ".ras", ".RAS"}))
        return Ovex3DReadTexture(file);
    if (Names(name, {".jpg", ".JPG"})) {
        return LoadConverted(OVEX_TEXCONV_BMP, [source = ConverterSource(file)](const std::string& output) {
            return nJpegUncompressFromFile(source.c_str(), output.c_str(), 1) == OUTSIDE_CONVERT_OK;
        });
    }
    if (Names(name, {".png", ".PNG"})) {
        return LoadMasked(OVEX_TEXCONV_PNG, [source = ConverterSource(file)](const std::string& image,
                                                                           const std::string& mask, char* hasMask) {
            return ConvertPngToRasAndMask(source.c_str(), image.c_str(), mask.c_str(), hasMask) == OUTSIDE_CONVERT_OK;
        });
    }
    if (Names(name, {".rgb", ".RGB"})) {
        return LoadConverted(OVEX_TEXCONV_RGB, [source = ConverterSource(file)](const std::string& output) {
            return ConvertRGBToRAS(source.c_str(), output.c_str()) == 0;
        });
    }
    return nullptr;
}

template <typename Convert>
RkTexture* OvexTextureMgr::LoadConverted(const char* output, Convert&& convert)
{
    const std::string path = TemporaryFile(output);
    if (path.empty())
        return nullptr;
    RkTexture* texture = convert(path) ? Ovex3DReadTexture(path.c_str()) : nullptr;
    RemoveFile(path);
    return texture;
}

template <typename Convert>
RkTexture* OvexTextureMgr::LoadMasked(const char* output, Convert&& convert)
{
    const std::string image = TemporaryFile(output);
    const std::string mask = TemporaryFile(OVEX_TEXCONV_MASK);
    if (image.empty() || mask.empty())
        return nullptr;
    char hasMask = 0;
    RkTexture* texture = convert(image, mask, &hasMask) ? Ovex3DReadTexture(image.c_str()) : nullptr;
    if (texture && hasMask == 1) {
        // The texture keeps a copy of the mask.
        RkRaster* maskRaster = Ovex3DReadMaskRaster(mask.c_str());
        if (maskRaster) {
            Ovex3DMaskTexture(texture, maskRaster);
            Ovex3DDestroyRaster(maskRaster);
        }
    }
    RemoveFile(image);
    RemoveFile(mask);
    return texture;
}

// A stale output from an earlier conversion must never be read for this one, so it goes before the
// converter runs (the converters also leave nothing behind when they fail).
std::string OvexTextureMgr::TemporaryFile(const char* name)
{
    std::string path = conversions.FilePath(name);
    RemoveFile(path);
    return path;
}
