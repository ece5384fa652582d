// Textures shared by name, and the conversions that turn GIF, JPEG, PNG and SGI images into files the kit
// reads, for textures and for backdrops.

#include "world3d/view/ovextexturemgr.h"

#include "imagecodecs/image/ovximage.h"
#include "imagecodecs/rgb/sgiimage.h"
#include "interfaces/imageformats/sunraster.h"
#include "kit/core/ovexlocalfile.h"
#include "platform/win32/paths.h"
#include "platform/win32/stopsignals.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/observerhook.h"
#include "outside/jpeg/ovxjpeg.h"
#include "outside/png/ovxpng.h"
#include "world3d/modelling/shapepath.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dsettings.h"
#include "platform/win32/errors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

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

using ImageKind = OvexImageKind;

// The conversion of an SGI image into a Sun raster file of the name it is given.
auto SgiToRaster(const char* file)
{
    return [source = ConverterSource(file)](const std::string& output) {
        return ConvertRGBToRAS(source.c_str(), output.c_str()) == 0;
    };
}


// Bytes of texels the file's image would hold as a texture, from the size its header declares, read as its
// reader or converter reads it; none when the header cannot be read or is refused (the load then tells why).
std::optional<std::uint64_t> DeclaredTexelBytes(const char* file, ImageKind kind)
{
    int width = 0;
    int height = 0;
    bool read = false;
    // The kit finds the raster files it reads itself.
    const std::string source = kind == ImageKind::Raster ? std::string(file) : ConverterSource(file);
    switch (kind) {
    case ImageKind::Gif: read = GifImageSize(source.c_str(), &width, &height) != 0; break;
    case ImageKind::Raster: read = Ovex3DReadTextureSize(file, &width, &height) != 0; break;
    case ImageKind::Jpeg: read = nJpegImageSize(source.c_str(), &width, &height) == OUTSIDE_CONVERT_OK; break;
    case ImageKind::Png: read = PngImageSize(source.c_str(), &width, &height) == OUTSIDE_CONVERT_OK; break;
    case ImageKind::Sgi:
        if (SgiImage* image = iopen(source.c_str(), "r")) {
            width = image->xsize;
            height = image->ysize;
            read = true;
            iclose(image);
        }
        break;
    }
    if (!read || width <= 0 || height <= 0)
        return std::nullopt;
    return std::uint64_t{static_cast<std::uint32_t>(width)} * static_cast<std::uint32_t>(height) * 4;
}

// Whether the file's image (of the kind its bytes are), by the size its header declares, would take the textures
// held past their budget.
bool HeaderPassesBudget(const char* file, ImageKind kind)
{
    const std::optional<std::uint64_t> bytes = DeclaredTexelBytes(file, kind);
    return bytes && Ovex3DTexelBytes() + *bytes > Ovex3DGetTextureBudget();
}

// The first bytes of the file a texture is read from (found as the converters find it), up to
// OVEX_TEXTURE_START_BYTES; none when it cannot be opened (its fetch told why). A named pipe or a device is never
// opened to be read.
std::optional<std::string> StartOfFile(const char* file)
{
    OvexLocalFile opened = OvexOpenLocalFile(win32::NativePath(ConverterSource(file)), false);
    if (opened.fd < 0)
        return std::nullopt;
    std::string start(OVEX_TEXTURE_START_BYTES, '\0');
    std::size_t got = 0;
    while (got < start.size()) {
        const ssize_t n = ::read(opened.fd, start.data() + got, start.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(opened.fd);
    start.resize(got);
    return start;
}

// The kind a texture's file is read as: what its bytes are, for a name that makes it a texture. None, with `why`
// set when the texture is refused: bytes that are no image (`start` then holds them), or an SGI image under the
// name of another kind (worlds do not take SGI images).
std::optional<ImageKind> KindToRead(const char* file, std::optional<OvexTextureRefusal>& why, std::string& start)
{
    const std::optional<ImageKind> named = file && *file ? OvexImageKindOf(file) : std::nullopt;
    if (!named)
        return std::nullopt;
    std::optional<std::string> head = StartOfFile(file);
    if (!head)
        return std::nullopt;
    const std::optional<ImageKind> kind = OvexImageKindOfBytes(*head);
    if (!kind) {
        why = OvexTextureRefusal::NotAnImage;
        start = std::move(*head);
        return std::nullopt;
    }
    if (*kind == ImageKind::Sgi && *named != ImageKind::Sgi) {
        why = OvexTextureRefusal::Format;
        return std::nullopt;
    }
    return kind;
}

// The texture of a row reader's image (a JPEG's, an opaque PNG's), its rows handed to GL as they are read.
template <typename RowReader> RkTexture* TextureFromRows(const std::string& source, RowReader& rows)
{
    return Ovex3DTextureFromRows(source.c_str(), rows.Width(), rows.Height(),
                                 [](void* reader, std::uint32_t* row, int y) {
                                     return static_cast<RowReader*>(reader)->ReadRow(row, y);
                                 },
                                 &rows);
}

ObserverHook<OvexImageRefusedObserver> imageRefused;

// The managers alive, so that a texture GL could not take is named as its manager holds it.
std::vector<const OvexTextureMgr*>& Managers()
{
    static std::vector<const OvexTextureMgr*> managers;
    return managers;
}

void TellNotTaken(RkTexture* texture)
{
    for (const OvexTextureMgr* manager : Managers())
        if (const char* name = manager->NameOf(texture)) {
            OvexPostImageRefused(name, OvexTextureRefusal::NotTaken);
            return;
        }
}

// Why the readers and converters left no texture, as their last error tells; none when it tells nothing.
std::optional<OvexTextureRefusal> RefusalOfLastError()
{
    switch (GetLastError()) {
    case ERROR_FILE_TOO_LARGE: return OvexTextureRefusal::PastLimits;
    case ERROR_NOT_ENOUGH_MEMORY: return OvexTextureRefusal::NoMemory;
    case ERROR_HANDLE_EOF: return OvexTextureRefusal::CutShort;
    case ERROR_NOT_SUPPORTED: return OvexTextureRefusal::NotRead;
    default: return std::nullopt;
    }
}

} // namespace

OvexImageRefusedObserver OvexSetImageRefusedObserver(OvexImageRefusedObserver observer)
{
    return imageRefused.Set(observer);
}

void OvexPostImageRefused(const char* name, OvexTextureRefusal why, std::string_view start)
{
    imageRefused.Post(name, why, start);
}

OvexTextureMgr::OvexTextureMgr(OvexSessionMgr* sessionMgr) : OvexSession(sessionMgr)
{
    Managers().push_back(this);
    Ovex3DSetTextureRefusedHook(&TellNotTaken);
}

OvexTextureMgr::~OvexTextureMgr()
{
    std::erase(Managers(), this);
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
    std::string start;
    RkTexture* texture = nullptr;
    // A name not taken, or bytes that are no image, leave no kind.
    const std::optional<ImageKind> kind = KindToRead(file, why, start);
    if (kind && HeaderPassesBudget(file, *kind))
        why = OvexTextureRefusal::PastBudget; // told from its header: its image is never decoded
    else if (kind)
        texture = LoadTexture(file, *kind, why, start);
    if (texture && Ovex3DTexelBytes() > Ovex3DGetTextureBudget()) {
        // An image whose header said less than it held: it is let go at once, and the textures held before it
        // stay.
        Ovex3DDestroyTexture(texture);
        texture = nullptr;
        why = OvexTextureRefusal::PastBudget;
    }
    if (!texture) {
        if (why)
            OvexPostImageRefused(named ? cacheName : file, *why, start);
        return nullptr;
    }
    // With every slot taken the texture is handed out unrecorded: no name reaches it and it lives until the
    // kit closes.
    if (const int slot = FreeSlot(); slot >= 0) {
        textures[slot] = texture;
        references[slot] = 1;
        names[slot] = named ? cacheName : "";
        files[slot] = file;
    }
    return texture;
}

const char* OvexTextureMgr::NameOf(const RkTexture* texture) const
{
    const auto held = std::ranges::find(textures, texture);
    if (!texture || held == textures.end())
        return nullptr;
    const auto slot = static_cast<std::size_t>(held - textures.begin());
    return !names[slot].empty() ? names[slot].c_str() : files[slot].c_str();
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
    files[slot].clear();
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

RkRaster* OvexTextureMgr::pGetRaster(const char* file, const char* name)
{
    std::optional<OvexTextureRefusal> why;
    std::string start;
    RkRaster* raster = nullptr;
    if (const std::optional<ImageKind> kind = KindToRead(file, why, start))
        raster = Load([&] { return RasterByKind(file, *kind); }, why, start);
    if (!raster && why)
        OvexPostImageRefused(name && *name ? name : file, *why, start);
    return raster;
}

RkTexture* OvexTextureMgr::LoadTexture(const char* file, ImageKind kind, std::optional<OvexTextureRefusal>& why,
                                       std::string& words)
{
    return Load([&] { return LoadByKind(file, kind); }, why, words);
}

template <typename Read>
auto OvexTextureMgr::Load(Read&& read, std::optional<OvexTextureRefusal>& why, std::string& words) -> decltype(read())
{
    // The readers and converters leave their last error behind when they refuse an image.
    SetLastError(ERROR_SUCCESS);
    try {
        auto* image = read();
        // An image its reader gave up on for no reason of its own is damaged; one given up on for a stop or the
        // run's end is not told. One of a kind no reader takes is named in the reader's words.
        if (!image && !win32::StopOrDeadlineCame())
            why = RefusalOfLastError().value_or(OvexTextureRefusal::Damaged);
        if (why == OvexTextureRefusal::NotRead)
            words = win32::RefusedKindWords();
        return image;
    } catch (const std::bad_alloc&) {
        // What was made on the way is gone with the stack; the converters' files go with the folder's files
        // on the next conversion.
        why = OvexTextureRefusal::NoMemory;
        return nullptr;
    }
}

RkRaster* OvexTextureMgr::RasterByKind(const char* file, ImageKind kind)
{
    if (!file || !*file)
        return nullptr;
    // Converted as for a texture into the file the kit reads, of which the raster is then read whole; a GIF's
    // transparent colour shows as the colour it has.
    switch (kind) {
    case ImageKind::Gif:
        return ReadConverted(OVEX_TEXCONV_BMP, Ovex3DReadBackdropRaster,
                             [this, source = ConverterSource(file)](const std::string& image) {
                                 const std::string mask = TemporaryFile(OVEX_TEXCONV_MASK);
                                 char hasMask = 0;
                                 const bool made = !mask.empty() && CreateBitmapAndMask(source.c_str(), 0, 0, 0, 0, 0,
                                                                     image.c_str(), mask.c_str(), &hasMask) != 0;
                                 RemoveFile(mask);
                                 return made;
                             });
    case ImageKind::Raster: return Ovex3DReadBackdropRaster(file);
    case ImageKind::Jpeg:
        return ReadConverted(OVEX_TEXCONV_BMP, Ovex3DReadBackdropRaster,
                             [source = ConverterSource(file)](const std::string& output) {
                                 return nJpegUncompressFromFile(source.c_str(), output.c_str(), 1) == OUTSIDE_CONVERT_OK;
                             });
    case ImageKind::Png:
        return ReadConverted(OVEX_TEXCONV_PNG, Ovex3DReadBackdropRaster,
                             [source = ConverterSource(file)](const std::string& output) {
                                 return ConvertPngToRas(source.c_str(), output.c_str()) == OUTSIDE_CONVERT_OK;
                             });
    case ImageKind::Sgi: return ReadConverted(OVEX_TEXCONV_RGB, Ovex3DReadBackdropRaster, SgiToRaster(file));
    }
    return nullptr;
}

RkTexture* OvexTextureMgr::LoadByKind(const char* file, ImageKind kind)
{
    if (!file || !*file)
        return nullptr;
    switch (kind) {
    case ImageKind::Gif:
        return LoadMasked(OVEX_TEXCONV_BMP, [source = ConverterSource(file)](const std::string& image,
                                                                           const std::string& mask, char* hasMask) {
            return CreateBitmapAndMask(source.c_str(), 0, 0, 0, 0, 0, image.c_str(), mask.c_str(), hasMask) != 0;
        });
    case ImageKind::Raster: return Ovex3DReadTexture(file);
    case ImageKind::Jpeg: {
        // Decoded a row at a time straight to GL: the kit holds none of a large image, and no file is in between.
        const std::string source = ConverterSource(file);
        JpegRowReader rows(source.c_str());
        if (rows.Result() != OUTSIDE_CONVERT_OK)
            return nullptr;
        return TextureFromRows(source, rows);
    }
    case ImageKind::Png: {
        const std::string source = ConverterSource(file);
        {
            // An image with neither transparency nor interlacing is decoded a row at a time straight to GL: the kit
            // holds none of a large one, and no file is in between.
            PngRowReader rows(source.c_str());
            if (rows.Result() != OUTSIDE_CONVERT_OK)
                return nullptr;
            if (!rows.Transparent() && !rows.Interlaced())
                return TextureFromRows(source, rows);
        }
        return LoadMasked(OVEX_TEXCONV_PNG, [&source](const std::string& image, const std::string& mask,
                                                      char* hasMask) {
            return ConvertPngToRasAndMask(source.c_str(), image.c_str(), mask.c_str(), hasMask) == OUTSIDE_CONVERT_OK;
        });
    }
    case ImageKind::Sgi: return ReadConverted(OVEX_TEXCONV_RGB, Ovex3DReadTexture, SgiToRaster(file));
    }
    return nullptr;
}

template <typename Read, typename Convert>
auto OvexTextureMgr::ReadConverted(const char* output, Read&& read, Convert&& convert) -> decltype(read(""))
{
    const std::string path = TemporaryFile(output);
    if (path.empty())
        return nullptr;
    auto* image = convert(path) ? read(path.c_str()) : nullptr;
    RemoveFile(path);
    return image;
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

std::optional<OvexImageKind> OvexImageKindOf(std::string_view file)
{
    if (Names(file, {".gif", ".GIF"}))
        return OvexImageKind::Gif;
    if (Names(file, {".bmp", ".BMP", ".ras", ".RAS"}))
        return OvexImageKind::Raster;
    if (Names(file, {".jpg", ".JPG"}))
        return OvexImageKind::Jpeg;
    if (Names(file, {".png", ".PNG"}))
        return OvexImageKind::Png;
    if (Names(file, {".rgb", ".RGB"}))
        return OvexImageKind::Sgi;
    return std::nullopt;
}

std::optional<OvexImageKind> OvexImageKindOfBytes(std::string_view start)
{
    const auto starts = [start](std::initializer_list<unsigned> bytes) {
        return start.size() >= bytes.size() &&
            std::equal(bytes.begin(), bytes.end(), start.begin(), [](unsigned b, char c) {
                return b == static_cast<unsigned char>(c);
            });
    };
    constexpr std::uint32_t ras = imagecodecs::RAS_MAGIC;
    if (starts({'G', 'I', 'F', '8'}))
        return OvexImageKind::Gif;
    if (starts({'B', 'M'}) || starts({ras >> 24, (ras >> 16) & 0xFF, (ras >> 8) & 0xFF, ras & 0xFF}))
        return OvexImageKind::Raster;
    if (starts({0xFF, 0xD8, 0xFF}))
        return OvexImageKind::Jpeg;
    if (starts({0x89, 'P', 'N', 'G'}))
        return OvexImageKind::Png;
    if (starts({SGI_MAGIC >> 8, SGI_MAGIC & 0xFF}) || starts({SGI_MAGIC & 0xFF, SGI_MAGIC >> 8}))
        return OvexImageKind::Sgi;
    return std::nullopt;
}
