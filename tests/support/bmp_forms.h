#pragma once
// BMP files of every header form, written byte by byte as the tools of their time wrote them: the OS/2 1.x core
// header, the OS/2 2.x header, the 40-byte header (its bit fields after it) and the 108- and 124-byte headers
// (bit fields inside them); palettes, bit fields and run lengths.

#include "interfaces/imageformats/byteorder.h"

#include <cstdint>
#include <string>
#include <vector>

struct BmpForm {
    std::uint32_t headerSize = 40;
    int bits = 24;
    std::uint32_t compression = 0;
    bool topDown = false;
    // Red, green and blue bit fields, written for compression 3.
    std::uint32_t masks[3] = {0, 0, 0};
};

// A BMP file of `form`, `width` x `height`, with the palette (0xRRGGBB entries, none above 8 bits) and the data
// as stored (rows, padded, in the form's order; or run lengths).
inline std::string BmpFile(const BmpForm& form, int width, int height, const std::vector<std::uint32_t>& palette,
                           const std::string& data)
{
    const bool core = form.headerSize == 12;
    const std::uint32_t fields = form.headerSize == 40 && form.compression == 3 ? 12 : 0;
    const std::uint32_t entry = core ? 3 : 4;
    const auto offBits = static_cast<std::uint32_t>(14 + form.headerSize + fields + entry * palette.size());
    std::string bytes(offBits, '\0');
    auto* b = reinterpret_cast<unsigned char*>(bytes.data());
    b[0] = 'B';
    b[1] = 'M';
    imagecodecs::StoreLE32(b + 2, static_cast<std::uint32_t>(offBits + data.size()));
    imagecodecs::StoreLE32(b + 10, offBits);
    unsigned char* info = b + 14;
    imagecodecs::StoreLE32(info, form.headerSize);
    const int storedHeight = form.topDown ? -height : height;
    if (core) {
        imagecodecs::StoreLE16(info + 4, static_cast<std::uint16_t>(width));
        imagecodecs::StoreLE16(info + 6, static_cast<std::uint16_t>(storedHeight));
        imagecodecs::StoreLE16(info + 8, 1);
        imagecodecs::StoreLE16(info + 10, static_cast<std::uint16_t>(form.bits));
    } else {
        imagecodecs::StoreLE32(info + 4, static_cast<std::uint32_t>(width));
        imagecodecs::StoreLE32(info + 8, static_cast<std::uint32_t>(storedHeight));
        imagecodecs::StoreLE16(info + 12, 1);
        imagecodecs::StoreLE16(info + 14, static_cast<std::uint16_t>(form.bits));
        if (form.headerSize >= 20)
            imagecodecs::StoreLE32(info + 16, form.compression);
        if (form.headerSize >= 24)
            imagecodecs::StoreLE32(info + 20, static_cast<std::uint32_t>(data.size()));
        if (form.headerSize >= 36)
            imagecodecs::StoreLE32(info + 32, static_cast<std::uint32_t>(palette.size()));
        if (form.compression == 3)
            for (int c = 0; c < 3; ++c)
                imagecodecs::StoreLE32(info + 40 + 4 * c, form.masks[c]);
    }
    unsigned char* table = info + form.headerSize + fields;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        table[entry * i] = static_cast<unsigned char>(palette[i]);
        table[entry * i + 1] = static_cast<unsigned char>(palette[i] >> 8);
        table[entry * i + 2] = static_cast<unsigned char>(palette[i] >> 16);
    }
    return bytes + data;
}
