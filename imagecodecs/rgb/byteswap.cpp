// Byte-order swaps of SGI data in place.

#include "imagecodecs/rgb/sgiimage.h"

#include <algorithm>

void cvtshorts(unsigned short* buffer, long byteCount)
{
    if (!buffer || byteCount <= 0)
        return;
    auto* bytes = reinterpret_cast<unsigned char*>(buffer);
    for (long i = 0; i + 1 < byteCount; i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

void cvtlongs(std::uint32_t* buffer, long byteCount)
{
    if (!buffer || byteCount <= 0)
        return;
    auto* bytes = reinterpret_cast<unsigned char*>(buffer);
    for (long i = 0; i + 3 < byteCount; i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
}

void cvtimage(SgiImage* image)
{
    if (!image)
        return;
    auto swap16 = [](unsigned short& v) { v = static_cast<unsigned short>((v >> 8) | (v << 8)); };
    auto swap32 = [](std::uint32_t& v) {
        v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
    };
    for (unsigned short* field : {&image->imagic, &image->type, &image->dim, &image->xsize, &image->ysize, &image->zsize})
        swap16(*field);
    for (std::uint32_t* field : {&image->min, &image->max, &image->wastebytes, &image->colormap})
        swap32(*field);
}
