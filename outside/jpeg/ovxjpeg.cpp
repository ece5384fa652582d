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

// Decodes the whole image into bottom-up BMP rows. Kept free of objects with destructors: a fatal error
// jumps out of it.
bool DecodeRows(Decompressor& d, std::FILE* file, std::vector<unsigned char>& rows, JDIMENSION& width,
                JDIMENSION& height)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return false;
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    info.out_color_space = JCS_EXT_BGR;
    // Every 8 x 8 block of the image costs its data at least a bit: a header that claims more pixels than the
    // file can hold is refused before any row is made.
    if (!imagecodecs::ImageSizeAllowed(info.image_width, info.image_height) ||
        !imagecodecs::DeclaredSizeFitsData(std::uint64_t{info.image_width} * info.image_height,
                                           imagecodecs::FileBytes(file), imagecodecs::JPEG_PIXELS_PER_BYTE))
        return win32::RefusedPastLimits();
    if (win32::StopSignalCame())
        return false;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    const std::size_t stride = imagecodecs::DibStride(24, width);
    if (!win32::ClearedUnlessStopped(rows, stride * height))
        return false;
    while (info.output_scanline < height) {
        // A large image takes a while: a stop signal ends the decode, so that the program can end.
        if (win32::StopSignalCameAtRow(info.output_scanline))
            return false;
        JSAMPROW row = rows.data() + (height - 1 - info.output_scanline) * stride;
        // Data that ended is padded by the decoder, which would go on over every row the header claims.
        if (jpeg_read_scanlines(&info, &row, 1) != 1 || d.errors.truncated)
            return false;
    }
    if (d.errors.truncated)
        return false;
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

int nJpegUncompressFromFile(const char* jpegPath, const char* bmpPath, int)
{
    if (!bmpPath)
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    imagecodecs::ImageOutputFile out(bmpPath);
    if (!jpegPath)
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(win32::NativePath(jpegPath).c_str(), "rb"));
    if (!file)
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    std::vector<unsigned char> rows;
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    {
        Decompressor decompressor;
        if (!DecodeRows(decompressor, file.get(), rows, width, height))
            return OUTSIDE_CONVERT_BAD_IMAGE;
    }
    if (!out.Write(imagecodecs::BmpHeaders(width, height, 24, 0)) || !out.Write(rows) || !out.Commit())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    return OUTSIDE_CONVERT_OK;
}
