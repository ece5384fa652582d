// Byte-order swaps of SGI data in place.

#include "imagecodecs/rgb/sgiimage.h"

#include "interfaces/imageformats/byteorder.h"

void cvtshorts(unsigned short* buffer, long byteCount)
{
    // Nothing happens for a null buffer or a count of 0 or less. The count is in bytes, not in
    // values.
    if (buffer && byteCount > 0)
        imagecodecs::SwapEach16(reinterpret_cast<unsigned char*>(buffer), static_cast<std::size_t>(byteCount));
}

void cvtlongs(std::uint32_t* buffer, long byteCount)
{
    if (buffer && byteCount > 0)
        imagecodecs::SwapEach32(reinterpret_cast<unsigned char*>(buffer), static_cast<std::size_t>(byteCount));
}

void cvtimage(SgiImage* image)
{
    if (!image)
        return;
    // The header is swapped field by field in place: the 16-bit fields as pairs of bytes and the
    // 32-bit fields as groups of four.
    for (unsigned short* field : {&image->imagic, &image->type, &image->dim, &image->xsize, &image->ysize, &image->zsize})
        *field = imagecodecs::SwapBytes16(*field);
    for (std::uint32_t* field : {&image->min, &image->max, &image->wastebytes, &image->colormap})
        *field = imagecodecs::SwapBytes32(*field);
}
