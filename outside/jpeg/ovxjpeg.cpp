#include "outside/jpeg/ovxjpeg.h"

#include "interfaces/imageformats/bmpformat.h"
#include "interfaces/imageformats/imagelimits.h"
#include "imagecodecs/outputfile.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/paths.h"
#include "platform/win32/stopsignals.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libjpeg reports fatal errors through a callback that must not return; it jumps back to the decoder.
struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    // The data ended before the image did; the decoder pads such an image and only warns.
    bool truncated = false;
};

[[noreturn]] void OnFatalError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr info, int level)
{
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(info->err)->truncated = true;
}

class Decompressor {
public:
    Decompressor()
    {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = OnFatalError;
        errors.base.emit_message = OnMessage;
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct info{};
    ErrorManager errors;
};

// Reads the header up to the image's size and checks that size against the image limits and the file's bytes:
// every 8 x 8 block of the image costs its data at least a bit, so a header that claims more pixels than the
// file can hold is refused before any row is made. Kept free of objects with destructors: a fatal error jumps
// out of it.
bool ReadHeader(Decompressor& d, std::FILE* file)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return false;
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!imagecodecs::ImageSizeAllowed(info.image_width, info.image_height) ||
        !imagecodecs::DeclaredSizeFitsData(std::uint64_t{info.image_width} * info.image_height,
                                           imagecodecs::FileBytes(file), imagecodecs::JPEG_PIXELS_PER_BYTE))
        return win32::RefusedPastLimits();
    return true;
}

// Decodes the image whose header was read into the BMP file's rows, each written where it lies in the file
// as it comes (the file holds its rows bottom-up): no copy of the whole image is held on the way. Kept free
// of objects with destructors: a fatal error jumps out of it.
bool DecodeRows(Decompressor& d, imagecodecs::ImageOutputFile& out, std::vector<unsigned char>& row)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return false;
    info.out_color_space = JCS_EXT_BGR;
    if (win32::StopSignalCame())
        return false;
    jpeg_start_decompress(&info);
    const JDIMENSION height = info.output_height;
    const std::size_t stride = imagecodecs::DibStride(24, info.output_width);
    // The padding at the end of each row stays zero: the decoder writes only the pixels.
    row.assign(stride, 0);
    JSAMPROW at = row.data();
    while (info.output_scanline < height) {
        // A large image takes a while: a stop signal ends the decode, so that the program can end.
        const JDIMENSION y = info.output_scanline;
        if (win32::StopSignalCameAtRow(y))
            return false;
        // Data that ended is padded by the decoder, which would go on over every row the header claims.
        if (jpeg_read_scanlines(&info, &at, 1) != 1 || d.errors.truncated)
            return false;
        if (!out.WriteAt(imagecodecs::BMP_HEADERS_BYTES + std::uint64_t{height - 1 - y} * stride, row))
            return false;
    }
    if (d.errors.truncated)
        return false;
    jpeg_finish_decompress(&info);
    return true;
}

// Opens the JPEG file and reads its header: OUTSIDE_CONVERT_OK, or a negative code.
int OpenJpeg(const char* jpegPath, std::unique_ptr<std::FILE, FileCloser>& file, Decompressor& decompressor)
{
    file.reset(jpegPath ? std::fopen(win32::NativePath(jpegPath).c_str(), "rb") : nullptr);
    if (!file)
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    return ReadHeader(decompressor, file.get()) ? OUTSIDE_CONVERT_OK : OUTSIDE_CONVERT_BAD_IMAGE;
}

} // namespace

int nJpegUncompressFromFile(const char* jpegPath, const char* bmpPath, int)
{
    if (!bmpPath)
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    imagecodecs::ImageOutputFile out(bmpPath);
    std::unique_ptr<std::FILE, FileCloser> file;
    Decompressor decompressor;
    if (const int opened = OpenJpeg(jpegPath, file, decompressor); opened != OUTSIDE_CONVERT_OK)
        return opened;
    const JDIMENSION width = decompressor.info.image_width;
    const JDIMENSION height = decompressor.info.image_height;
    if (!out.Write(imagecodecs::BmpHeaders(width, height, 24, 0)))
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    std::vector<unsigned char> row;
    if (!DecodeRows(decompressor, out, row))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    if (!out.Commit())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    return OUTSIDE_CONVERT_OK;
}

int nJpegImageSize(const char* jpegPath, int* width, int* height)
{
    std::unique_ptr<std::FILE, FileCloser> file;
    Decompressor decompressor;
    if (const int opened = OpenJpeg(jpegPath, file, decompressor); opened != OUTSIDE_CONVERT_OK)
        return opened;
    if (width)
        *width = static_cast<int>(decompressor.info.image_width);
    if (height)
        *height = static_cast<int>(decompressor.info.image_height);
    return OUTSIDE_CONVERT_OK;
}
