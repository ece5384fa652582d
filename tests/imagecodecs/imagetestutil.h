#pragma once
// Helpers of the image codec tests: fixture files, expected pixels from PPM files, scratch folders.

#include "kit/core/ovexstream.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace imagetest {

using Bytes = std::vector<unsigned char>;

inline std::string FixturePath(const std::string& name)
{
    return std::string(TAZEL_SOURCE_DIR) + "/tests/imagecodecs/fixtures/" + name;
}

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A memory stream holding `bytes`, positioned at their start.
inline std::unique_ptr<OvexStreamHugeMemory> StreamOf(const Bytes& bytes)
{
    auto s = std::make_unique<OvexStreamHugeMemory>(STREAM_HUGEMEMORY, bytes.size() + 1);
    if (!bytes.empty())
        s->StreamOut(bytes.data(), bytes.size());
    s->Seek(0, 0);
    return s;
}

// An RGB image, top row first.
struct Rgb {
    int width = 0;
    int height = 0;
    Bytes pixels;

    std::array<unsigned char, 3> At(int x, int y) const
    {
        const unsigned char* p = &pixels[3 * (static_cast<std::size_t>(y) * width + x)];
        return {p[0], p[1], p[2]};
    }
};

// The binary PPM ("P6", maxval 255) the fixture script writes.
inline Rgb ReadPpm(const std::string& name)
{
    const Bytes data = ReadBytes(FixturePath(name));
    Rgb image;
    std::size_t pos = 2;
    auto number = [&] {
        while (pos < data.size() && std::isspace(data[pos]))
            ++pos;
        int v = 0;
        while (pos < data.size() && std::isdigit(data[pos]))
            v = v * 10 + (data[pos++] - '0');
        return v;
    };
    image.width = number();
    image.height = number();
    number();
    ++pos;
    image.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(pos), data.end());
    return image;
}

// The Sun raster bytes the converters must write for an image: header, then top row first, each pixel blue,
// green, red, rows padded to an even length.
inline Bytes ExpectedRaster(const Rgb& image)
{
    Bytes out;
    auto be32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<unsigned char>(v >> s));
    };
    const std::uint32_t rowBytes = (3 * image.width + 1) & ~1u;
    for (std::uint32_t v : {0x59A66A95u, std::uint32_t(image.width), std::uint32_t(image.height), 24u,
                            rowBytes * image.height, 1u, 0u, 0u})
        be32(v);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.At(x, y);
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
        if (3 * image.width % 2)
            out.push_back(0);
    }
    return out;
}

// A fresh folder for the outputs of one test, removed with it.
class ScratchDir {
public:
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    TempFolder folder;

public:
    const std::filesystem::path path{folder.path};
};

} // namespace imagetest
