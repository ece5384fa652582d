#include "outside/png/ovxpng.h"

#include "interfaces/imageformats/imagelimits.h"
#include "imagecodecs/outputfile.h"
#include "interfaces/imageformats/sunraster.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/paths.h"
#include "platform/win32/stopsignals.h"

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <png.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::size_t PNG_SIGNATURE_BYTES = 8;

void IgnoreWarning(png_structp, png_const_charp) {}

class PngReader {
public:
    PngReader()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
        if (png)
            info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// Reads the header (past the signature) up to the image's size and checks that size against the image limits
// and the file's bytes: the filtered rows must come out of the file's deflate data, so a header that claims
// more is refused before any row is made. Kept free of objects with destructors: libpng's errors jump out of
// it.
bool ReadHeader(PngReader& reader, std::FILE* file, png_uint_32& width, png_uint_32& height)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_sig_bytes(png, PNG_SIGNATURE_BYTES);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const std::uint64_t rowBytes =
        (std::uint64_t{width} * png_get_channels(png, info) * png_get_bit_depth(png, info) + 7) / 8 + 1;
    if (!imagecodecs::ImageSizeAllowed(width, height) ||
        !imagecodecs::DeclaredSizeFitsData(rowBytes * height, imagecodecs::FileBytes(file),
                                           imagecodecs::DEFLATE_BYTES_PER_BYTE))
        return win32::RefusedPastLimits();
    return true;
}

// Decodes the image whose header was read into top-down rows of blue, green, red and alpha (255 where the
// file gives none). Kept free of objects with destructors: libpng's errors jump out of it. `transparent`
// tells whether the file has an alpha channel or a transparent colour.
bool DecodeRows(PngReader& reader, std::vector<unsigned char>& rows, std::vector<png_bytep>& pointers,
                png_uint_32 width, png_uint_32 height, bool& transparent)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    transparent = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                  png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png); // palettes, low bit depths and a transparent colour to 8-bit samples and alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{4} * width)
        return false;
    if (!win32::ClearedUnlessStopped(rows, std::size_t{4} * width * height))
        return false;
    pointers.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        pointers[y] = rows.data() + std::size_t{4} * width * y;
    // Row by row (an interlaced image in each of its passes): a large image takes a while, and a stop signal
    // ends the decode, so that the program can end.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            if (win32::StopSignalCameAtRow(y))
                return false;
            png_read_row(png, pointers[y], nullptr);
        }
    png_read_end(png, nullptr);
    return true;
}

struct Decoded {
    std::vector<unsigned char> rows; // blue, green, red, alpha
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool transparent = false;
};

// Opens the PNG file and reads its header: OUTSIDE_CONVERT_OK with the image's size, or a negative code.
int OpenPng(const char* pngPath, std::unique_ptr<std::FILE, FileCloser>& file, PngReader& reader,
            png_uint_32& width, png_uint_32& height)
{
    if (!pngPath)
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    file.reset(std::fopen(win32::NativePath(pngPath).c_str(), "rb"));
    if (!file)
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    unsigned char signature[PNG_SIGNATURE_BYTES];
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return OUTSIDE_CONVERT_BAD_IMAGE;
    if (!reader.info || !ReadHeader(reader, file.get(), width, height))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    return OUTSIDE_CONVERT_OK;
}

int Decode(const char* pngPath, Decoded& image)
{
    std::unique_ptr<std::FILE, FileCloser> file;
    PngReader reader;
    if (const int opened = OpenPng(pngPath, file, reader, image.width, image.height); opened != OUTSIDE_CONVERT_OK)
        return opened;
    std::vector<png_bytep> pointers;
    if (!DecodeRows(reader, image.rows, pointers, image.width, image.height, image.transparent))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    return OUTSIDE_CONVERT_OK;
}

// Writes a 24-bit Sun raster of the decoded pixels, each made by `pixel(bgra, out)`.
template <class Pixel> bool WriteRaster(imagecodecs::ImageOutputFile& out, const Decoded& image, Pixel&& pixel)
{
    if (!out.Write(imagecodecs::SunRasterHeader24(image.width, image.height)))
        return false;
    std::vector<unsigned char> row(imagecodecs::SunRasterRowBytes(image.width), 0);
    for (png_uint_32 y = 0; y < image.height; ++y) {
        const unsigned char* in = image.rows.data() + std::size_t{4} * image.width * y;
        for (png_uint_32 x = 0; x < image.width; ++x)
            pixel(in + 4 * x, row.data() + 3 * x);
        if (!out.Write(row))
            return false;
    }
    return true;
}

void Colour(const unsigned char* bgra, unsigned char* out) { std::copy(bgra, bgra + 3, out); }

// A pixel less than half opaque is masked (black); any other is drawn (white).
void Opacity(const unsigned char* bgra, unsigned char* out) { std::fill(out, out + 3, bgra[3] >= 128 ? 0xFF : 0); }

} // namespace

int ConvertPngToRas(const char* pngPath, const char* rasterPath)
{
    return ConvertPngToRasAndMask(pngPath, rasterPath, nullptr, nullptr);
}

int ConvertPngToRasAndMask(const char* pngPath, const char* rasterPath, const char* maskPath, char* hasMask)
{
    if (hasMask)
        *hasMask = 0;
    if (!rasterPath)
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    imagecodecs::ImageOutputFile out(rasterPath);
    std::optional<imagecodecs::ImageOutputFile> mask;
    if (maskPath)
        mask.emplace(maskPath); // an earlier conversion's mask goes at once
    Decoded image;
    if (const int decoded = Decode(pngPath, image); decoded != OUTSIDE_CONVERT_OK)
        return decoded;
    const bool masked = mask && image.transparent;
    if (!WriteRaster(out, image, Colour) || (masked && !WriteRaster(*mask, image, Opacity)) || !out.Commit())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    if (masked) {
        if (!mask->Commit()) {
            std::remove(win32::NativePath(rasterPath).c_str());
            return OUTSIDE_CONVERT_CANNOT_WRITE;
        }
        if (hasMask)
            *hasMask = 1;
    }
    return OUTSIDE_CONVERT_OK;
}

int PngImageSize(const char* pngPath, int* width, int* height)
{
    std::unique_ptr<std::FILE, FileCloser> file;
    PngReader reader;
    png_uint_32 w = 0, h = 0;
    if (const int opened = OpenPng(pngPath, file, reader, w, h); opened != OUTSIDE_CONVERT_OK)
        return opened;
    if (width)
        *width = static_cast<int>(w);
    if (height)
        *height = static_cast<int>(h);
    return OUTSIDE_CONVERT_OK;
}

int WriteImagePng(const char* pngPath, int width, int height, int components, const unsigned char* pixels)
{
    if (!pngPath)
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    imagecodecs::ImageOutputFile out(pngPath);
    if (!pixels || width <= 0 || height <= 0 || components < 1 || components > 4 ||
        !imagecodecs::ImageSizeAllowed(static_cast<png_uint_32>(width), static_cast<png_uint_32>(height)))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    if (!out.IsOpen())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    static constexpr png_uint_32 kFormats[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = kFormats[components - 1];
    // A negative stride: the rows lie bottom row first.
    const auto stride = -static_cast<png_int_32>(width * components);
    std::vector<unsigned char> encoded;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr) || size == 0)
        return OUTSIDE_CONVERT_BAD_IMAGE;
    encoded.resize(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels, stride, nullptr))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    encoded.resize(size);
    if (!out.Write(encoded) || !out.Commit())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    return OUTSIDE_CONVERT_OK;
}
