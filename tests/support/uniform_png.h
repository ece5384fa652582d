#pragma once
// A PNG of one half-transparent grey (grey and alpha, 8 bits each), of any size: its rows deflate to almost
// nothing, while its decode takes as long as that of any image of its size. Having transparency, it is
// converted through a file (with its mask) where an opaque PNG is decoded straight into its texture.

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

inline std::string UniformGreyAlphaPng(int width, int height)
{
    auto be32 = [](std::string& to, std::uint32_t v) {
        for (int shift : {24, 16, 8, 0})
            to.push_back(static_cast<char>(v >> shift & 0xFF));
    };
    auto chunk = [&be32](std::string& png, const char* type, const std::string& data) {
        be32(png, static_cast<std::uint32_t>(data.size()));
        const std::string typed = std::string(type, 4) + data;
        png += typed;
        be32(png, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    };
    std::string png("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    be32(header, static_cast<std::uint32_t>(width));
    be32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x04\x00\x00\x00", 5); // 8 bits, grey and alpha, deflate, no filter, no interlace
    chunk(png, "IHDR", header);
    // Each row: no filter, then grey 0x80 and alpha 0x60 for every pixel.
    std::vector<unsigned char> row(1 + 2 * static_cast<std::size_t>(width));
    for (std::size_t i = 1; i < row.size(); i += 2) {
        row[i] = 0x80;
        row[i + 1] = 0x60;
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    std::string data;
    std::vector<unsigned char> out(1 << 16);
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk(png, "IDAT", data);
    chunk(png, "IEND", "");
    return png;
}
