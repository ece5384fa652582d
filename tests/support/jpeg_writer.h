#pragma once
// Writes JPEG files a row at a time through libjpeg's compressor: the textures of the benchmarks' generated
// worlds, and the kinds of JPEG the tests read (grey, progressive, arithmetic-coded, CMYK and YCCK).

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include <jpeglib.h>

// Fills row `y` of an image with its samples (red, green and blue; grey; or cyan, magenta, yellow and black).
using JpegRowFiller = std::function<void(int y, unsigned char* row)>;

// How a JPEG is written: the samples its rows are filled with, the colour space it stores, and its coding.
struct JpegKind {
    J_COLOR_SPACE input = JCS_RGB;
    int components = 3;
    // The space stored; JCS_UNKNOWN keeps libjpeg's default for the input (YCbCr for RGB, CMYK for CMYK).
    J_COLOR_SPACE stored = JCS_UNKNOWN;
    bool progressive = false;
    bool arithmetic = false;
    // For CMYK input: Adobe's marker, which libjpeg writes for CMYK and YCCK (their inks stored inverted, 255 for
    // none).
    bool adobeMarker = true;
    int quality = 90;
};

// A `width` x `height` JPEG of `kind` at `path`; nothing when the file cannot be made.
inline void WriteJpegOf(const std::filesystem::path& path, const JpegKind& kind, int width, int height,
                        const JpegRowFiller& fill)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = kind.components;
    info.in_color_space = kind.input;
    jpeg_set_defaults(&info);
    if (kind.stored != JCS_UNKNOWN)
        jpeg_set_colorspace(&info, kind.stored);
    if (kind.input == JCS_CMYK)
        info.write_Adobe_marker = kind.adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&info, kind.quality, TRUE);
    if (kind.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = kind.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(kind.components));
    JSAMPROW rows[1] = {row.data()};
    while (info.next_scanline < info.image_height) {
        fill(static_cast<int>(info.next_scanline), row.data());
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// A `side` x `side` RGB JPEG of the given quality at `path`; nothing when the file cannot be made.
inline void WriteJpeg(const std::filesystem::path& path, int side, int quality, const JpegRowFiller& fill)
{
    JpegKind kind;
    kind.quality = quality;
    WriteJpegOf(path, kind, side, side, fill);
}
