#pragma once
// Writes the JPEG textures of the benchmarks' generated worlds, a row at a time.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include <jpeglib.h>

// Fills row `y` of an image with its pixels, three bytes each (red, green, blue).
using JpegRowFiller = std::function<void(int y, unsigned char* row)>;

// A `side` x `side` JPEG of the given quality at `path`; nothing when the file cannot be made.
inline void WriteJpeg(const std::filesystem::path& path, int side, int quality, const JpegRowFiller& fill)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(side);
    info.image_height = static_cast<JDIMENSION>(side);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * 3);
    JSAMPROW rows[1] = {row.data()};
    while (info.next_scanline < info.image_height) {
        fill(static_cast<int>(info.next_scanline), row.data());
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}
