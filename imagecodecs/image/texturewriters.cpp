// Texture pixels, as a VRML Texture2 node carries them, written as files the rendering kit loads.

#include "interfaces/imageformats/bmpformat.h"
#include "interfaces/imageformats/imagelimits.h"
#include "imagecodecs/outputfile.h"
#include "interfaces/imageformats/sunraster.h"
#include "imagecodecs/image/ovximage.h"
#include "platform/win32/paths.h"

#include <array>
#include <cstdio>
#include <span>
#include <vector>

namespace {

// Both writers return 0 when the file was written and 1 otherwise, as their exported declarations
// promise.
constexpr int TEXTURE_OK = 0;
constexpr int TEXTURE_FAILED = 1;
constexpr unsigned GREY_COLOURS = 256;

// A view of the caller's pixel buffer, which it does not own: rows are width x components bytes
// with no padding, so a row of 3 pixels of 4 components takes 12 bytes and row 2 starts at byte
// 24.
struct TexturePixels {
    std::uint32_t width;
    std::uint32_t height;
    unsigned components;
    const unsigned char* data;

    // Row y of the buffer: row 0 is the bottom row of the image.
    const unsigned char* Row(std::uint32_t y) const
    {
        // The product is taken in std::size_t, so with a 64-bit size_t a large image does not wrap
        // as 32-bit arithmetic would.
        return data + static_cast<std::size_t>(y) * width * components;
    }
};

// Components must be 1 to 4, and both sizes must lie within the library's image limits.
bool Valid(const char* path, int width, int height, int components, const unsigned char* pixels)
{
    return path && pixels && components >= 1 && components <= 4 &&
           imagecodecs::ImageSizeAllowed(width, height);
}

// Removes whatever lies at the path, so that an earlier output is never taken for this failed one.
int Fail(const char* path)
{
    if (path)
        std::remove(win32::NativePath(path).c_str());
    return TEXTURE_FAILED;
}

// One row as blue, green, red triples; intensity images give grey.
void ToBgr(const TexturePixels& image, std::uint32_t y, unsigned char* out)
{
    const unsigned char* in = image.Row(y);
    // Stepping by `components` skips the alpha byte, at index 1 or 3, and an intensity pixel
    // repeats its one value in all three channels.
    for (std::uint32_t x = 0; x < image.width; ++x, in += image.components, out += 3) {
        if (image.components >= 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        } else {
            out[0] = out[1] = out[2] = in[0];
        }
    }
}

bool WriteGreyBmp(imagecodecs::ImageOutputFile& out, const TexturePixels& image)
{
    // The grey image is 8-bit with 256 colours. Its table entry i is blue i, green i, red i, 0, so
    // each index shows its own intensity.
    if (!out.Write(imagecodecs::BmpHeaders(image.width, image.height, 8, GREY_COLOURS)))
        return false;
    std::array<unsigned char, 4 * GREY_COLOURS> table{};
    for (unsigned i = 0; i < GREY_COLOURS; ++i)
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<unsigned char>(i);
    if (!out.Write(table))
        return false;
    // Rows are padded to 4 bytes: a width of 5 gives 8 bytes, and bytes 5 to 7 stay zero because
    // only the first `width` bytes are ever set.
    std::vector<unsigned char> row(imagecodecs::DibStride(8, image.width));
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const unsigned char* in = image.Row(y);
        for (std::uint32_t x = 0; x < image.width; ++x)
            row[x] = in[x * image.components];
        if (!out.Write(row))
            return false;
    }
    return true;
}

bool WriteColourBmp(imagecodecs::ImageOutputFile& out, const TexturePixels& image)
{
    if (!out.Write(imagecodecs::BmpHeaders(image.width, image.height, 24, 0)))
        return false;
    // A width of 5 gives 15 bytes of colour, padded to 16, and the padding byte stays zero.
    std::vector<unsigned char> row(imagecodecs::DibStride(24, image.width));
    // The buffer's first row is the image's bottom row, as in a BMP.
    for (std::uint32_t y = 0; y < image.height; ++y) {
        ToBgr(image, y, row.data());
        if (!out.Write(row))
            return false;
    }
    return true;
}

} // namespace

int Texture2Bmp(const char* path, int width, int height, int components, const unsigned char* pixels)
{
    if (!Valid(path, width, height, components, pixels))
        return Fail(path);
    const TexturePixels image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                              static_cast<unsigned>(components), pixels};
    imagecodecs::ImageOutputFile out(path);
    // One or two components make a grey BMP; three or four make a 24-bit one.
    const bool written = components <= 2 ? WriteGreyBmp(out, image) : WriteColourBmp(out, image);
    // On any failure the output file's destructor removes the part already written.
    return written && out.Commit() ? TEXTURE_OK : TEXTURE_FAILED;
}

int Texture2Ras(const char* path, int width, int height, int components, const unsigned char* pixels)
{
    if (!Valid(path, width, height, components, pixels))
        return Fail(path);
    const TexturePixels image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                              static_cast<unsigned>(components), pixels};
    imagecodecs::ImageOutputFile out(path);
    if (!out.Write(imagecodecs::SunRasterHeader24(image.width, image.height)))
        return TEXTURE_FAILED;
    // A Sun raster starts with the image's top row, the buffer's last.
    std::vector<unsigned char> row(imagecodecs::SunRasterRowBytes(image.width));
    // The post-decrement runs y from height - 1 down to 0, so a height of 3 writes the buffer rows
    // 2, 1 and 0 in that order.
    for (std::uint32_t y = image.height; y-- > 0;) {
        ToBgr(image, y, row.data());
        if (!out.Write(row))
            return TEXTURE_FAILED;
    }
    return out.Commit() ? TEXTURE_OK : TEXTURE_FAILED;
}
