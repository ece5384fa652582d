#pragma once
// The outside JPEG library: a JPEG file written as a BMP file.

#include "outside/outsideconvert.h"

#include <cstdint>
#include <memory>

// Decodes the JPEG file (baseline, progressive or arithmetic-coded; grey, colour, or CMYK and YCCK inks, which
// become colours, stored inverted as Adobe's are) and writes it as a 24-bit bottom-up BMP file; grey images give grey
// pixels. A kind the decoder does not take (12-bit, lossless, hierarchical) is refused by kind
// (win32::RefusedKind), never as damaged. The paths may have the kit's form ("C:\DIR\FILE.JPG") or be Linux
// paths. `format` names the output format; a 24-bit BMP is the only one, written for any value.
// OUTSIDE_CONVERT_OK, or a negative code; after a failure no file is left at the BMP path.
int nJpegUncompressFromFile(const char* jpegPath, const char* bmpPath, int format);

// The size the JPEG file's header declares, read without decoding the image, checked as the conversion checks
// it (the image limits, and the pixels the file's bytes can hold; past them the last error is
// ERROR_FILE_TOO_LARGE). OUTSIDE_CONVERT_OK, or a negative code.
int nJpegImageSize(const char* jpegPath, int* width, int* height);

// A JPEG file whose pixels are read a row at a time straight into memory of the caller's, with no file in
// between. Its header is read and checked as the conversion checks it.
class JpegRowReader {
public:
    explicit JpegRowReader(const char* jpegPath);
    ~JpegRowReader();
    JpegRowReader(const JpegRowReader&) = delete;
    JpegRowReader& operator=(const JpegRowReader&) = delete;

    // OUTSIDE_CONVERT_OK once the header was read, or a negative code (the last error telling why the image is
    // refused, as the conversion's does).
    int Result() const { return result_; }
    int Width() const;
    int Height() const;
    // Reads row `y` (the rows in turn, from 0) as `Width()` pixels 0x00RRGGBB; after the last row, the rest of
    // the image. False when the image cannot be read on (the last error telling when its data were cut), or a
    // stop signal came, or the run's time is up.
    bool ReadRow(std::uint32_t* row, int y);

private:
    struct Opened;
    std::unique_ptr<Opened> opened_;
    int result_ = OUTSIDE_CONVERT_BAD_IMAGE;
};
