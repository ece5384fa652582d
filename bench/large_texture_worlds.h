#pragma once
// The large textures the stop benchmarks load, each the one texture of a cube's world: an opaque 16384 x 4096 PNG
// (its rows read and handed to GL as they come), an 8192 x 8192 PNG with transparency (converted with its mask,
// read back, masked and handed to GL) and an 8192 x 8192 BMP of 8-bit run lengths (2 MB unpacked into a raster of
// 256 MiB).

#include "tests/support/bmp_forms.h"
#include "tests/support/uniform_png.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// A BMP of 8-bit run lengths, `side` x `side`: each row runs of 64 pixels in turn of four colours, closed by the
// end of the row.
inline std::string RunLengthBmp(int side)
{
    std::string row;
    for (int x = 0; x < side; x += 64) {
        row.push_back(static_cast<char>(64));
        row.push_back(static_cast<char>(x / 64 % 4));
    }
    row += std::string("\0\0", 2);
    std::string data;
    data.reserve(row.size() * static_cast<std::size_t>(side) + 2);
    for (int y = 0; y < side; ++y)
        data += row;
    data += std::string("\0\1", 2);
    return BmpFile({40, 8, 1}, side, side, {0x203040, 0x405060, 0x607080, 0x8090A0}, data);
}

struct TextureWorld {
    std::string what;
    std::filesystem::path world;
    std::size_t textureBytes = 0; // 0: a world of no texture of these
};

// Writes the large textures and a world of a textured cube for each into `folder`.
inline std::vector<TextureWorld> WriteLargeTextureWorlds(const std::filesystem::path& folder)
{
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
    } textures[] = {
        {"opaque 16384 x 4096 PNG, read straight to GL", "opaque.png", UniformGreyPng(16384, 4096, false)},
        {"8192 x 8192 PNG with transparency, converted with its mask", "alpha.png", UniformGreyPng(8192, 8192, true)},
        {"8192 x 8192 BMP of 8-bit run lengths", "runs.bmp", RunLengthBmp(8192)},
    };
    std::vector<TextureWorld> worlds;
    for (const auto& t : textures) {
        std::ofstream(folder / t.name, std::ios::binary) << t.bytes;
        const std::filesystem::path world = folder / (std::string(t.name) + ".wrl");
        std::ofstream(world) << "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"" << t.name
                             << "\" } Cube {} }\n";
        worlds.push_back({t.what, world, t.bytes.size()});
    }
    return worlds;
}

} // namespace bench
