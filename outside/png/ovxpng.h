#pragma once
// The outside PNG library: a PNG file written as a Sun raster file, and its transparency as a mask file.

#include "outside/outsideconvert.h"

#include <cstdint>
#include <memory>

// Decodes the PNG file (any colour type and depth; palettes and grey expanded, 16-bit samples reduced to 8
// bits, alpha dropped) and writes it as a 24-bit Sun raster file, top row first. The paths may have the
// kit's form or be Linux paths. OUTSIDE_CONVERT_OK, or a negative code; after a failure no file is left at
// the raster path.
int ConvertPngToRas(const char* pngPath, const char* rasterPath);

// As ConvertPngToRas; when the image has transparency (an alpha channel or a transparent colour) and a mask
// path is given, also writes the mask as a 24-bit Sun raster: black where a pixel is less than half opaque,
// white elsewhere, and sets *hasMask to 1 (else 0). After a failure neither file is left.
int ConvertPngToRasAndMask(const char* pngPath, const char* rasterPath, const char* maskPath, char* hasMask);

// A PNG file whose pixels are read a row at a time straight into memory of the caller's, with no file in
// between: for an image with neither transparency nor interlacing (the others need the whole image, or a mask,
// and go through ConvertPngToRasAndMask).
class PngRowReader {
public:
    // Opens the file and reads its header, checked as the conversion checks it.
    explicit PngRowReader(const char* pngPath);
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // OUTSIDE_CONVERT_OK once the header was read, or a negative code (the last error telling why the image is
    // refused, as the conversion's does).
    int Result() const { return result_; }
    int Width() const;
    int Height() const;
    // Whether the file has an alpha channel or a transparent colour.
    bool Transparent() const;
    bool Interlaced() const;
    // Reads row `y` (the rows in turn, from 0) as `Width()` pixels 0x00RRGGBB; after the last row, the end of the
    // file. False when the image cannot be read on (the last error telling when the file ends before its image
    // does), or a stop signal came, or the run's time is up.
    bool ReadRow(std::uint32_t* row, int y);

private:
    struct Opened;
    std::unique_ptr<Opened> opened_;
    int result_ = OUTSIDE_CONVERT_BAD_IMAGE;
};

// The size the PNG file's header declares, read without decoding the image, checked as the conversion checks it
// (the image limits, and the rows the file's bytes can hold; past them the last error is
// ERROR_FILE_TOO_LARGE). OUTSIDE_CONVERT_OK, or a negative code.
int PngImageSize(const char* pngPath, int* width, int* height);

// Writes an image held in a world (rows bottom row first; 1 to 4 bytes a pixel: grey, grey and alpha, red
// green blue, red green blue alpha) as a PNG file, keeping its alpha. OUTSIDE_CONVERT_OK, or a negative code
// with no file left.
int WriteImagePng(const char* pngPath, int width, int height, int components, const unsigned char* pixels);
