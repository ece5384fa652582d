#pragma once
// The session's texture cache: image files loaded as kit textures and shared by name, so that a texture
// many shapes use is read once and destroyed when the last of them lets it go. BMP and Sun raster files are
// read directly; JPEG images, and PNG images with neither transparency nor interlacing, are decoded a row at a
// time straight to GL; GIF (with its transparency mask), other PNG and SGI images are first
// converted into temporary files. All textures held (of every session) stay within one budget of texels
// (OVEX3D_TEXTURE_BUDGET). The 3D extension manager makes and deletes the one of a session.

#include "kit/core/ovexsession.h"
#include "world3d/view/ovexprivatefolder.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct RkRaster;
struct RkTexture;

inline constexpr int OVEX_TEXTURE_SLOTS = 1000;

// Why a texture was left out (the object keeps its plain look).
enum class OvexTextureRefusal {
    PastLimits, // its image claims more pixels than the image limits allow or than its bytes can hold
    PastBudget, // the textures of the whole run (every world and inline) would pass their budget together
    NoMemory,   // the memory for its pixels could not be had
    Format,     // a world's texture in a format worlds do not take (SGI)
    Name,       // a world's texture whose name holds none of the extensions worlds take (wall.jpeg, Wall.Jpg)
    NotTaken,   // the graphics library could not take it when it was drawn
    CutShort,   // its file ends before its image does (cut when written, or shrinking while it was read)
    NotAnImage, // its bytes are no image of a kind taken (a world, text, gzip data, nothing at all)
    NotRead,    // a whole image of a kind no reader here takes (a BMP holding a PNG image), named in words
    Damaged,    // its bytes begin as an image, which its reader found damaged
};
// Told the name of every texture refused and why; for one that is not an image, `start` holds the first bytes
// of its file (up to OVEX_TEXTURE_START_BYTES), to tell what it is; for one not read, its reader's words naming
// its kind ("a BMP compressed as bit fields of 64 bits"). Setting one returns the previous one; null
// tells nobody.
using OvexImageRefusedObserver = void (*)(const char* name, OvexTextureRefusal why, std::string_view start);
OvexImageRefusedObserver OvexSetImageRefusedObserver(OvexImageRefusedObserver observer);
// Tells the observer; the world's reader tells through it of textures it does not ask the manager for.
void OvexPostImageRefused(const char* name, OvexTextureRefusal why, std::string_view start = {});
inline constexpr std::size_t OVEX_TEXTURE_START_BYTES = 1024;

// The kinds of image file a texture is made from, by the file name's extension: recognised as substrings in
// exactly the two spellings (".jpg" or ".JPG"; mixed case is not), in this order. The world's reader asks the
// same question of a texture's name. A name decides whether a file is taken as a texture; its bytes decide
// how it is read (a GIF named wall.jpg is read as the GIF it is).
enum class OvexImageKind { Gif, Raster, Jpeg, Png, Sgi };
std::optional<OvexImageKind> OvexImageKindOf(std::string_view file);
// The kind of image the bytes at the start of a file are, by their signature; none for anything else.
std::optional<OvexImageKind> OvexImageKindOfBytes(std::string_view start);

// Names of the conversion outputs.
inline constexpr const char* OVEX_TEXCONV_BMP = "texconv.bmp";   // GIF image
inline constexpr const char* OVEX_TEXCONV_MASK = "texconvm.bmp"; // GIF and PNG transparency mask
inline constexpr const char* OVEX_TEXCONV_PNG = "turkey.ras";    // PNG image with transparency or interlacing
inline constexpr const char* OVEX_TEXCONV_RGB = "texconv.ras";   // SGI image

class OvexTextureMgr : public OvexSession {
public:
    explicit OvexTextureMgr(OvexSessionMgr* sessionMgr);
    // Destroys every texture held, drops every name and removes the conversion folder.
    ~OvexTextureMgr() override;

    // The texture cached under `cacheName` (compared without regard to case), one more reference on it;
    // else the file loaded and recorded under that name. A null or empty name loads the file into a slot no
    // name can reach. Null when the file cannot be loaded. `a` and `b` are not used.
    virtual RkTexture* pGetTexture(const char* file, const char* cacheName, int a, int b);
    // One reference fewer on the texture cached under `cacheName`; the last one destroys it.
    virtual void ReleaseTexture(const char* cacheName);

    // The image of the file, of any kind a texture may be (BMP, Sun raster, GIF, JPEG, PNG, and SGI too), as a
    // raster the caller destroys: a backdrop. Null when it cannot be read, which is told under `name` (else the
    // file's) as a texture's refusal is.
    RkRaster* pGetRaster(const char* file, const char* name);

    // The slots, for the 3D view's timer that animates textures of several frames.
    RkTexture* pGetSlotTexture(int slot) const;
    int nGetSlotReferences(int slot) const;

    // The folder the conversions write into (empty before the first); tests look into it.
    const OvexPrivateFolder& ConversionFolder() const { return conversions; }

    // The name the texture is held under here: its cache name, else the file it was read from; null when
    // this manager does not hold it.
    const char* NameOf(const RkTexture* texture) const;

private:
    int FindSlot(const char* cacheName) const;
    int FreeSlot() const;
    // The file's texture, read as the kind `kind` its bytes are; null for failed conversions, with `why` set
    // when the texture was refused (and `words` naming the kind of an image not read).
    RkTexture* LoadTexture(const char* file, OvexImageKind kind, std::optional<OvexTextureRefusal>& why,
                           std::string& words);
    RkTexture* LoadByKind(const char* file, OvexImageKind kind);
    RkRaster* RasterByKind(const char* file, OvexImageKind kind);
    // What `read` makes of an image (a texture, a raster), with `why` set when it made nothing and tells why.
    template <typename Read>
    auto Load(Read&& read, std::optional<OvexTextureRefusal>& why, std::string& words) -> decltype(read());
    // Converts into the temporary image file `output` and the mask file with `convert(image, mask, &hasMask)`
    // and reads both: the texture's texels where the mask is black are not drawn. Both files are gone
    // afterwards.
    template <typename Convert>
    RkTexture* LoadMasked(const char* output, Convert&& convert);
    // Converts into the temporary file `output` with `convert` and reads that with `read` (as a texture, as a
    // raster); the file is gone afterwards whatever happened.
    template <typename Read, typename Convert>
    auto ReadConverted(const char* output, Read&& read, Convert&& convert) -> decltype(read(""));
    std::string TemporaryFile(const char* name);

    std::array<RkTexture*, OVEX_TEXTURE_SLOTS> textures{};
    std::array<int, OVEX_TEXTURE_SLOTS> references{};
    // The names the textures are shared by, kept here rather than in the string cache: sharing must not
    // depend on the cache having room.
    std::array<std::string, OVEX_TEXTURE_SLOTS> names{};
    std::array<std::string, OVEX_TEXTURE_SLOTS> files; // what each slot's texture was read from
    OvexPrivateFolder conversions{kConversionFolderPrefix};
};
