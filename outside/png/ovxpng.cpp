#include "outside/png/ovxpng.h"

#include "imagecodecs/formats/imagelimits.h"
#include "imagecodecs/formats/outputfile.h"
#include "imagecodecs/formats/sunraster.h"
#include "platform/win32/paths.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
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

// Decodes the image into top-down rows of blue, green, red, each padded to an even length. Kept free of
// objects with destructors: libpng's errors jump out of it.
bool DecodeRows(PngReader& reader, std::FILE* file, std::vector<unsigned char>& rows,
                std::vector<png_bytep>& pointers, png_uint_32& width, png_uint_32& height)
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
    if (!imagecodecs::ImageSizeAllowed(width, height))
        return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{3} * width)
        return false;
    const std::size_t stride = imagecodecs::SunRasterRowBytes(width);
    rows.assign(stride * height, 0);
    pointers.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        pointers[y] = rows.data() + y * stride;
    png_read_image(png, pointers.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

int ConvertPngToRas(const char* pngPath, const char* rasterPath)
{
    if (!rasterPath)
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    imagecodecs::ImageOutputFile out(rasterPath);
    if (!pngPath)
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(win32::NativePath(pngPath).c_str(), "rb"));
    if (!file)
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    unsigned char signature[PNG_SIGNATURE_BYTES];
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return OUTSIDE_CONVERT_BAD_IMAGE;
    std::vector<unsigned char> rows;
    std::vector<png_bytep> pointers;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    {
        PngReader reader;
        if (!reader.info || !DecodeRows(reader, file.get(), rows, pointers, width, height))
            return OUTSIDE_CONVERT_BAD_IMAGE;
    }
    if (!out.Write(imagecodecs::SunRasterHeader24(width, height)) || !out.Write(rows) || !out.Commit())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    return OUTSIDE_CONVERT_OK;
}
