// Worlds of large textures, for timing the image readers through the whole program beside another browser
// (bench/large_textures.sh runs them through bench/peer_compare.sh): 8 cubes each with a 4096 x 4096 JPEG of
// its own (one colour each, where the decode costs little beside the memory its pixels take; and patterned, of
// the kind a photograph's decode costs), and one cube with an 8192 x 8192 JPEG or PNG of one colour, an
// 8192 x 8192 BMP, or a 4096 x 4096 PNG with alpha. Every image differs, so that no reader can skip work.
// usage: bench_large_textures --write-worlds FOLDER

#include "tests/support/jpeg_writer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <png.h>

namespace {

namespace fs = std::filesystem;

// The colour of pixel (x, y) of image number `n`: red, green, blue.
using Pixel = std::function<void(int x, int y, unsigned char* rgb)>;

Pixel Flat(int n)
{
    return [n](int, int, unsigned char* rgb) {
        rgb[0] = static_cast<unsigned char>(n * 37);
        rgb[1] = static_cast<unsigned char>(n * 91);
        rgb[2] = static_cast<unsigned char>(255 - n);
    };
}

Pixel Pattern(int side, int n)
{
    return [side, n](int x, int y, unsigned char* rgb) {
        rgb[0] = static_cast<unsigned char>(x * 255 / side + n * 29);
        rgb[1] = static_cast<unsigned char>(y * 255 / side + ((x / 3 + y / 5) & 7) * 4);
        rgb[2] = static_cast<unsigned char>((x + y) * 127 / side + n * 53 + ((x ^ y) & 15));
    };
}

void WriteJpeg(const fs::path& path, int side, const Pixel& pixel)
{
    ::WriteJpeg(path, side, 85, [side, &pixel](int y, unsigned char* row) {
        for (int x = 0; x < side; ++x)
            pixel(x, y, &row[3 * x]);
    });
}

// A 24-bit bottom-up BMP.
void WriteBmp(const fs::path& path, int side, const Pixel& pixel)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(side) * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(side);
    unsigned char head[54] = {'B', 'M'};
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            head[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(2, 54 + imageBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(side));
    put32(22, static_cast<std::uint32_t>(side));
    head[26] = 1;
    head[28] = 24;
    put32(34, imageBytes);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    std::vector<unsigned char> row(stride, 0);
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            unsigned char rgb[3];
            pixel(x, y, rgb);
            row[3 * x] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
}

// An 8-bit RGB or (`alpha`) RGBA PNG; the alpha is a soft circle.
void WritePng(const fs::path& path, int side, const Pixel& pixel, bool alpha)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    const int channels = alpha ? 4 : 3;
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * channels);
    const long long r2 = static_cast<long long>(side) * side / 4;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            pixel(x, y, &row[static_cast<std::size_t>(channels) * x]);
            if (alpha) {
                const long long dx = x - side / 2, dy = y - side / 2;
                row[static_cast<std::size_t>(channels) * x + 3] = dx * dx + dy * dy < r2 ? 255 : 40;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// A world of cubes in a row, cube i with the texture images[i].
void WriteWorld(const fs::path& path, const std::vector<std::string>& images)
{
    std::string text = "#VRML V1.0 ascii\nSeparator {\n";
    for (std::size_t i = 0; i < images.size(); ++i)
        text += "Separator { Translation { translation " + std::to_string(static_cast<int>(i) * 3 -
                                                                         static_cast<int>(images.size()) * 3 / 2) +
            " 0 0 } Texture2 { filename \"" + images[i] + "\" } Cube { } }\n";
    text += "}\n";
    std::ofstream(path, std::ios::binary) << text;
}

void WriteWorlds(const fs::path& folder)
{
    fs::create_directories(folder);
    for (const bool patterned : {false, true}) {
        const std::string name = patterned ? "jpeg4096x8_patterned" : "jpeg4096x8";
        std::vector<std::string> jpegs;
        for (int n = 0; n < 8; ++n) {
            jpegs.push_back(name + "-" + std::to_string(n) + ".jpg");
            WriteJpeg(folder / jpegs.back(), 4096, patterned ? Pattern(4096, n) : Flat(n + 1));
        }
        WriteWorld(folder / (name + ".wrl"), jpegs);
    }
    WriteJpeg(folder / "jpeg8192.jpg", 8192, Flat(11));
    WriteWorld(folder / "jpeg8192.wrl", {"jpeg8192.jpg"});
    WriteBmp(folder / "bmp8192.bmp", 8192, Pattern(8192, 2));
    WriteWorld(folder / "bmp8192.wrl", {"bmp8192.bmp"});
    WritePng(folder / "png8192.png", 8192, Flat(13), false);
    WriteWorld(folder / "png8192.wrl", {"png8192.png"});
    WritePng(folder / "png4096alpha.png", 4096, Pattern(4096, 4), true);
    WriteWorld(folder / "png4096alpha.wrl", {"png4096alpha.png"});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "--write-worlds") {
        std::fprintf(stderr, "usage: %s --write-worlds FOLDER\n", argv[0]);
        return 2;
    }
    WriteWorlds(argv[2]);
    return 0;
}
