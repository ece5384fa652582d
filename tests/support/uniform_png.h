#pragma once
// A PNG of one grey, opaque or half-transparent (grey and alpha, 8 bits each), of any size: its rows deflate to
// almost nothing, while its decode takes as long as that of any image of its size. With transparency it is
// converted through a file (with its mask); an opaque one is read straight to GL.

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

// A PNG of one grey, opaque or (`alpha`) half-transparent.
inline std::string UniformGreyPng(int width, int height, bool alpha)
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
    // 8 bits, grey (and alpha), deflate, no filter, no interlace
    header += std::string(alpha ? "\x08\x04\x00\x00\x00" : "\x08\x00\x00\x00\x00", 5);
    chunk(png, "IHDR", header);
    // Each row: no filter, then grey 0x80 (and alpha 0x60) for every pixel.
    const std::size_t channels = alpha ? 2 : 1;
    std::vector<unsigned char> row(1 + channels * static_cast<std::size_t>(width));
    for (std::size_t i = 1; i < row.size(); i += channels) {
        row[i] = 0x80;
        if (alpha)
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

inline std::string UniformGreyAlphaPng(int width, int height) { return UniformGreyPng(width, height, true); }
