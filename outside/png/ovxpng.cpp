#include "outside/png/ovxpng.h"

#include "interfaces/imageformats/imagelimits.h"
#include "imagecodecs/outputfile.h"
#include "interfaces/imageformats/sunraster.h"
#include "platform/win32/imageinput.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/paths.h"
#include "platform/win32/stopsignals.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <png.h>

namespace {

constexpr std::size_t PNG_SIGNATURE_BYTES = 8;

// What libpng reads through: the file read in blocks into a buffer of its own, never past the size the file had
// when it was opened. `cut` tells that libpng asked for bytes past the end: the file ends before its image.
struct PngInput {
    win32::ImageInputFile* file = nullptr;
    std::uint64_t offset = 0; // of the next block in the file
    std::vector<png_byte> buffer = std::vector<png_byte>(64 * 1024);
    std::size_t at = 0;
    std::size_t held = 0;
    bool cut = false;

    // Copies the next `length` bytes into `out`: false when the file ends before them.
    bool Take(png_bytep out, std::size_t length) { return TakeUpTo(out, length) == length; }

    // Copies up to the next `length` bytes into `out`, fewer where the file ends: how many.
    std::size_t TakeUpTo(png_bytep out, std::size_t length)
    {
        std::size_t taken = 0;
        while (length > 0) {
            if (at == held) {
                held = file->ReadAt(offset, buffer);
                offset += held;
                at = 0;
                if (held == 0)
                    return taken;
            }
            const std::size_t n = std::min(length, held - at);
            std::copy_n(buffer.data() + at, n, out);
            at += n;
            out += n;
            length -= n;
            taken += n;
        }
        return taken;
    }
};

void ReadData(png_structp png, png_bytep out, std::size_t length)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (!input->Take(out, length)) {
        input->cut = true;
        png_error(png, "the file ends before its image does");
    }
}

// libpng's errors jump back to the reader, and neither they nor its warnings are printed: the texture manager
// tells of a refused image under the texture's name.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

class PngReader {
public:
    explicit PngReader(win32::ImageInputFile& file)
    {
        input.file = &file;
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png)
            info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Refuses the image: always false, the last error telling that the file ends before its image when it does.
    bool Refused() const { return input.cut && win32::RefusedCutShort(); }

    png_structp png = nullptr;
    png_infop info = nullptr;
    PngInput input;
};

// Reads the header (past the signature) up to the image's size and checks that size against the image limits
// and the file's bytes: the filtered rows must come out of the file's deflate data, so a header that claims
// more is refused before any row is made. Kept free of objects with destructors: libpng's errors jump out of
// it.
bool ReadHeader(PngReader& reader, std::uint64_t fileBytes, png_uint_32& width, png_uint_32& height)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png)))
        return reader.Refused();
    png_set_read_fn(png, &reader.input, ReadData);
    png_set_sig_bytes(png, PNG_SIGNATURE_BYTES);
#ifdef PNG_IGNORE_ADLER32
    // The deflate data's own sum is not computed over the hundreds of megabytes a large image inflates to: the
    // chunks' sums already check every byte the file holds.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const std::uint64_t rowBytes =
        (std::uint64_t{width} * png_get_channels(png, info) * png_get_bit_depth(png, info) + 7) / 8 + 1;
    if (!imagecodecs::ImageSizeAllowed(width, height) ||
        !imagecodecs::DeclaredSizeFitsData(rowBytes * height, fileBytes, imagecodecs::DEFLATE_BYTES_PER_BYTE))
        return win32::RefusedPastLimits();
    return true;
}

// Has libpng give rows of blue, green, red and alpha (`filler` where the file gives none), whatever the file holds:
// the number of passes of its interlacing (1 for none), or 0 when it cannot. `transparent` tells whether the
// file has an alpha channel or a transparent colour. Kept free of objects with destructors.
int SetUpRows(PngReader& reader, png_uint_32 width, bool& transparent, png_byte filler = 0xFF)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png))) {
        reader.Refused();
        return 0;
    }
    transparent = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                  png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png); // palettes, low bit depths and a transparent colour to 8-bit samples and alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, filler, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == std::size_t{4} * width ? passes : 0;
}

// Has libpng give the rows as the file holds them, for an 8-bit RGB image read without transformations: true when
// the rows are of red, green and blue bytes. Kept free of objects with destructors.
bool SetUpPlainRows(PngReader& reader, png_uint_32 width)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png)))
        return reader.Refused();
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == std::size_t{3} * width;
}

// Reads the next row (of the next pass) into `row`. Kept free of objects with destructors.
bool ReadRow(PngReader& reader, png_bytep row)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return reader.Refused();
    png_read_row(reader.png, row, nullptr);
    return true;
}

// Reads what follows the image to its end chunk, checking the last data's sums. Kept free of objects with
// destructors.
bool ReadEnd(PngReader& reader)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return reader.Refused();
    png_read_end(reader.png, nullptr);
    return true;
}

// Opens the PNG file and reads its header: OUTSIDE_CONVERT_OK with the image's size, or a negative code.
int OpenPng(const char* pngPath, std::optional<win32::ImageInputFile>& file, std::optional<PngReader>& reader,
            png_uint_32& width, png_uint_32& height)
{
    if (!pngPath || !file.emplace(win32::NativePath(pngPath)).Opened())
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    PngReader& r = reader.emplace(*file);
    // The signature comes out of the first block read, as the header after it. A file that ends before its
    // signature does but begins as one (or holds nothing at all) is a PNG cut short.
    unsigned char signature[PNG_SIGNATURE_BYTES];
    const std::size_t expected = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof signature, file->Size()));
    const std::size_t got = r.input.TakeUpTo(signature, sizeof signature);
    if (got < sizeof signature)
        return (got == expected && got > 0 && png_sig_cmp(signature, 0, got) != 0) ? OUTSIDE_CONVERT_BAD_IMAGE
                                                                                     : (win32::RefusedCutShort(), OUTSIDE_CONVERT_BAD_IMAGE);
    if (png_sig_cmp(signature, 0, sizeof signature) != 0)
        return OUTSIDE_CONVERT_BAD_IMAGE;
    if (!r.info || !ReadHeader(r, file->Size(), width, height))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    return OUTSIDE_CONVERT_OK;
}

// The Sun raster rows made of rows of blue, green, red and alpha: the colour, and (when there is one) the mask,
// black where a pixel is less than half opaque and white elsewhere.
class RasterRows {
public:
    RasterRows(imagecodecs::ImageOutputFile& out, imagecodecs::ImageOutputFile* mask, png_uint_32 width)
        : out_(out), mask_(mask), width_(width), row_(imagecodecs::SunRasterRowBytes(width), 0)
    {
    }

    bool WriteHeaders(png_uint_32 height)
    {
        const auto header = imagecodecs::SunRasterHeader24(width_, height);
        return out_.Write(header) && (!mask_ || mask_->Write(header));
    }

    bool Write(const unsigned char* bgra)
    {
        for (png_uint_32 x = 0; x < width_; ++x) {
            row_[3 * x] = bgra[4 * x];
            row_[3 * x + 1] = bgra[4 * x + 1];
            row_[3 * x + 2] = bgra[4 * x + 2];
        }
        if (!out_.Write(row_))
            return false;
        if (!mask_)
            return true;
        for (png_uint_32 x = 0; x < width_; ++x)
            std::fill_n(row_.data() + 3 * x, 3, bgra[4 * x + 3] >= 128 ? 0xFF : 0);
        return mask_->Write(row_);
    }

private:
    imagecodecs::ImageOutputFile& out_;
    imagecodecs::ImageOutputFile* mask_;
    png_uint_32 width_;
    std::vector<unsigned char> row_;
};

// Decodes the image whose header was read and writes its rows as they come, through one row of its own; an
// interlaced image, whose passes each give some of every row's pixels, is gathered whole first. A large image
// takes a while: a stop signal or the run's end ends the decode, so that the program can end.
int DecodeInto(PngReader& reader, png_uint_32 width, png_uint_32 height, imagecodecs::ImageOutputFile& out,
               std::optional<imagecodecs::ImageOutputFile>& mask, bool& masked)
{
    bool transparent = false;
    const int passes = SetUpRows(reader, width, transparent);
    if (passes <= 0)
        return OUTSIDE_CONVERT_BAD_IMAGE;
    masked = mask && transparent;
    RasterRows rows(out, masked ? &*mask : nullptr, width);
    if (!rows.WriteHeaders(height))
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    const std::size_t rowBytes = std::size_t{4} * width;
    if (passes == 1) {
        std::vector<unsigned char> row(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            if (win32::StopOrDeadlineCameAtStep(y, 64))
                return OUTSIDE_CONVERT_BAD_IMAGE;
            if (!ReadRow(reader, row.data()))
                return OUTSIDE_CONVERT_BAD_IMAGE;
            if (!rows.Write(row.data()))
                return OUTSIDE_CONVERT_CANNOT_WRITE;
        }
    } else {
        // Every pixel is written by the one pass it belongs to: the image needs no clearing first.
        const auto image = std::make_unique_for_overwrite<unsigned char[]>(rowBytes * height);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) {
                if (win32::StopOrDeadlineCameAtStep(y, 64))
                    return OUTSIDE_CONVERT_BAD_IMAGE;
                if (!ReadRow(reader, image.get() + rowBytes * y))
                    return OUTSIDE_CONVERT_BAD_IMAGE;
            }
        for (png_uint_32 y = 0; y < height; ++y) {
            if (win32::StopOrDeadlineCameAtStep(y, 64))
                return OUTSIDE_CONVERT_BAD_IMAGE;
            if (!rows.Write(image.get() + rowBytes * y))
                return OUTSIDE_CONVERT_CANNOT_WRITE;
        }
    }
    return ReadEnd(reader) ? OUTSIDE_CONVERT_OK : OUTSIDE_CONVERT_BAD_IMAGE;
}

} // namespace

int ConvertPngToRas(const char* pngPath, const char* rasterPath)
{
    return ConvertPngToRasAndMask(pngPath, rasterPath, nullptr, nullptr);
}

int ConvertPngToRasAndMask(const char* pngPath, const char* rasterPath, const char* maskPath, char* hasMask)
{
    if (hasMask)
        *hasMask = 0;
    if (!rasterPath)
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    imagecodecs::ImageOutputFile out(rasterPath);
    std::optional<imagecodecs::ImageOutputFile> mask;
    if (maskPath)
        mask.emplace(maskPath); // an earlier conversion's mask goes at once
    std::optional<win32::ImageInputFile> file;
    std::optional<PngReader> reader;
    png_uint_32 width = 0, height = 0;
    if (const int opened = OpenPng(pngPath, file, reader, width, height); opened != OUTSIDE_CONVERT_OK)
        return opened;
    bool masked = false;
    if (const int decoded = DecodeInto(*reader, width, height, out, mask, masked); decoded != OUTSIDE_CONVERT_OK)
        return decoded;
    if (!out.Commit())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    if (masked) {
        if (!mask->Commit()) {
            std::remove(win32::NativePath(rasterPath).c_str());
            return OUTSIDE_CONVERT_CANNOT_WRITE;
        }
        if (hasMask)
            *hasMask = 1;
    }
    return OUTSIDE_CONVERT_OK;
}

struct PngRowReader::Opened {
    std::optional<win32::ImageInputFile> file;
    std::optional<PngReader> reader;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool transparent = false;
    bool interlaced = false;
    bool rowsSetUp = false;
    // An 8-bit RGB image is read as it is stored, through this row, and made into pixels here: one pass over the
    // row, where libpng's own reordering and filling take two.
    bool plainRgb = false;
    std::vector<png_byte> stored;
};

PngRowReader::PngRowReader(const char* pngPath) : opened_(std::make_unique<Opened>())
{
    result_ = OpenPng(pngPath, opened_->file, opened_->reader, opened_->width, opened_->height);
    if (result_ != OUTSIDE_CONVERT_OK)
        return;
    png_structp png = opened_->reader->png;
    png_infop info = opened_->reader->info;
    opened_->transparent = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                           png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    opened_->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    opened_->plainRgb = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8 &&
                        !opened_->transparent;
}

PngRowReader::~PngRowReader() = default;

int PngRowReader::Width() const { return static_cast<int>(opened_->width); }
int PngRowReader::Height() const { return static_cast<int>(opened_->height); }
bool PngRowReader::Transparent() const { return opened_->transparent; }
bool PngRowReader::Interlaced() const { return opened_->interlaced; }

bool PngRowReader::ReadRow(std::uint32_t* row, int y)
{
    if (result_ != OUTSIDE_CONVERT_OK || opened_->interlaced || !row)
        return false;
    if (!opened_->rowsSetUp) {
        bool transparent = false;
        if (opened_->plainRgb) {
            if (!SetUpPlainRows(*opened_->reader, opened_->width))
                return false;
            opened_->stored.resize(std::size_t{3} * opened_->width + 1); // a byte past the last pixel's
        } else if (SetUpRows(*opened_->reader, opened_->width, transparent, 0) != 1) {
            return false; // else blue, green, red and a zero byte: the pixel 0x00RRGGBB in memory
        }
        opened_->rowsSetUp = true;
    }
    // A large image takes a while: a stop signal or the run's end ends the decode, so that the program can end.
    if (win32::StopOrDeadlineCameAtStep(static_cast<std::size_t>(y), 64))
        return false;
    if (opened_->plainRgb) {
        if (!::ReadRow(*opened_->reader, opened_->stored.data()))
            return false;
        // Each pixel's three bytes and the next one, read as one word: swapped end for end, red comes out on top.
        const png_byte* rgb = opened_->stored.data();
        for (png_uint_32 x = 0; x < opened_->width; ++x, rgb += 3) {
            std::uint32_t word;
            std::memcpy(&word, rgb, sizeof word);
            row[x] = __builtin_bswap32(word) >> 8;
        }
    } else if (!::ReadRow(*opened_->reader, reinterpret_cast<png_bytep>(row))) {
        return false;
    }
    return y + 1 < Height() || ReadEnd(*opened_->reader);
}

int PngImageSize(const char* pngPath, int* width, int* height)
{
    std::optional<win32::ImageInputFile> file;
    std::optional<PngReader> reader;
    png_uint_32 w = 0, h = 0;
    if (const int opened = OpenPng(pngPath, file, reader, w, h); opened != OUTSIDE_CONVERT_OK)
        return opened;
    if (width)
        *width = static_cast<int>(w);
    if (height)
        *height = static_cast<int>(h);
    return OUTSIDE_CONVERT_OK;
}

int WriteImagePng(const char* pngPath, int width, int height, int components, const unsigned char* pixels)
{
    if (!pngPath)
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    imagecodecs::ImageOutputFile out(pngPath);
    if (!pixels || width <= 0 || height <= 0 || components < 1 || components > 4 ||
        !imagecodecs::ImageSizeAllowed(static_cast<png_uint_32>(width), static_cast<png_uint_32>(height)))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    if (!out.IsOpen())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    static constexpr png_uint_32 kFormats[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = kFormats[components - 1];
    // A negative stride: the rows lie bottom row first.
    const auto stride = -static_cast<png_int_32>(width * components);
    std::vector<unsigned char> encoded;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr) || size == 0)
        return OUTSIDE_CONVERT_BAD_IMAGE;
    encoded.resize(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels, stride, nullptr))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    encoded.resize(size);
    if (!out.Write(encoded) || !out.Commit())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    return OUTSIDE_CONVERT_OK;
}
