// SGI images converted into the 24-bit Sun raster and BMP files the rendering kit loads.

#include "interfaces/imageformats/bmpformat.h"
#include "interfaces/imageformats/imagelimits.h"
#include "imagecodecs/outputfile.h"
#include "interfaces/imageformats/sunraster.h"
#include "imagecodecs/rgb/sgiimage.h"
#include "platform/win32/stopsignals.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int CONVERT_OK = 0;
constexpr int CONVERT_FAILED = -1;

struct SgiCloser {
    void operator()(SgiImage* image) const { iclose(image); }
};
using SgiHandle = std::unique_ptr<SgiImage, SgiCloser>;

// Reads the rows of an SGI image as 8-bit red, green and blue channels.
class ChannelReader {
public:
    explicit ChannelReader(SgiImage& image)
        : image(image), red(image.xsize), green(image.xsize), blue(image.xsize)
    {
    }

    // Row y as blue, green, red triples into `out` (3 x xsize bytes). False when the row cannot be read.
    bool ReadBgr(unsigned y, unsigned char* out)
    {
        const bool colour = image.zsize > 2;
        if (getrow(&image, red.data(), y, 0) < 0)
            return false;
        if (colour && (getrow(&image, green.data(), y, 1) < 0 || getrow(&image, blue.data(), y, 2) < 0))
            return false;
        // Of 2-byte samples the high byte carries the value; the low byte is below what 8 bits can show.
        if (SgiBytesPerSample(image.type) == 2)
            for (auto* channel : {&red, &green, &blue})
                for (auto& sample : *channel)
                    sample = static_cast<unsigned short>(sample >> 8);
        if (colour)
            swizzle24(red.data(), green.data(), blue.data(), out, image.xsize);
        else
            swizzle24(red.data(), red.data(), red.data(), out, image.xsize);
        return true;
    }

private:
    SgiImage& image;
    std::vector<unsigned short> red;
    std::vector<unsigned short> green;
    std::vector<unsigned short> blue;
};

SgiHandle OpenForConversion(const char* sgiPath)
{
    return SgiHandle(iopen(sgiPath, "r"));
}

} // namespace

void swizzle24(const unsigned short* red, const unsigned short* green, const unsigned short* blue,
               unsigned char* output, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        output[3 * i] = static_cast<unsigned char>(blue[i]);
        output[3 * i + 1] = static_cast<unsigned char>(green[i]);
        output[3 * i + 2] = static_cast<unsigned char>(red[i]);
    }
}

void Swizzle24ForBmp(const unsigned short* red, const unsigned short* green, const unsigned short* blue,
                     unsigned char* output, std::size_t count)
{
    swizzle24(red, green, blue, output, count);
}

std::size_t outrow(std::FILE* file, unsigned char* output, const unsigned short* red, const unsigned short* green,
                   const unsigned short* blue, std::size_t count, std::size_t rowLength)
{
    swizzle24(red, green, blue, output, count);
    return file ? std::fwrite(output, 1, rowLength, file) : 0;
}

void MakeBufferData(unsigned char* output, const unsigned short* red, const unsigned short* green,
                    const unsigned short* blue, std::size_t count, std::size_t)
{
    Swizzle24ForBmp(red, green, blue, output, count);
}

void CopyBufferData(unsigned char* destination, const unsigned char* source, std::size_t count)
{
    if (destination && source && count)
        std::memcpy(destination, source, count);
}

int ConvertRGBToRAS(const char* sgiPath, const char* rasterPath)
{
    if (!rasterPath)
        return CONVERT_FAILED;
    imagecodecs::ImageOutputFile out(rasterPath);
    SgiHandle image = OpenForConversion(sgiPath);
    if (!image || !out.IsOpen())
        return CONVERT_FAILED;
    const unsigned width = image->xsize;
    const unsigned height = image->ysize;
    if (!out.Write(imagecodecs::SunRasterHeader24(width, height)))
        return CONVERT_FAILED;
    ChannelReader reader(*image);
    std::vector<unsigned char> row(imagecodecs::SunRasterRowBytes(width));
    // The raster's first row is the image's top one; SGI rows count from the bottom. A large image takes a
    // while: a stop signal or the run's end ends the conversion, so that the program can end.
    for (unsigned y = height; y-- > 0;)
        if (win32::StopOrDeadlineCameAtStep(height - 1 - y, 64) || !reader.ReadBgr(y, row.data()) || !out.Write(row))
            return CONVERT_FAILED;
    return out.Commit() ? CONVERT_OK : CONVERT_FAILED;
}

int ConvertRGBToBMP(const char* sgiPath, const char* bmpPath)
{
    if (!bmpPath)
        return CONVERT_FAILED;
    imagecodecs::ImageOutputFile out(bmpPath);
    SgiHandle image = OpenForConversion(sgiPath);
    if (!image || !out.IsOpen())
        return CONVERT_FAILED;
    const unsigned width = image->xsize;
    const unsigned height = image->ysize;
    if (!out.Write(imagecodecs::BmpHeaders(width, height, 24, 0)))
        return CONVERT_FAILED;
    ChannelReader reader(*image);
    std::vector<unsigned char> row(imagecodecs::DibStride(24, width));
    // Both formats keep the bottom row first. A stop signal or the run's end ends the conversion.
    for (unsigned y = 0; y < height; ++y)
        if (win32::StopOrDeadlineCameAtStep(y, 64) || !reader.ReadBgr(y, row.data()) || !out.Write(row))
            return CONVERT_FAILED;
    return out.Commit() ? CONVERT_OK : CONVERT_FAILED;
}

void i_errhdlr(const char*, int, int, int, int) {}

int CopyBitmapFromRGB(void*, void*) { return 0; }

void asciirow(void*, void*, int) {}
