#include "outside/jpeg/ovxjpeg.h"

#include "interfaces/imageformats/bmpformat.h"
#include "interfaces/imageformats/imagelimits.h"
#include "imagecodecs/outputfile.h"
#include "platform/win32/imageinput.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/paths.h"
#include "platform/win32/stopsignals.h"

#include <csetjmp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports fatal errors through a callback that must not return; it jumps back to the decoder.
struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    // The file ended, and the source gave the decoder an end marker in its stead.
    bool endGiven = false;
    // The decoder needed data past the end of the file: the image's data were cut.
    bool cut = false;
    // The fatal error's message code and first number, to tell a kind of JPEG not read from a damaged one.
    int code = 0;
    int number = 0;
};

ErrorManager& Errors(j_common_ptr info) { return *reinterpret_cast<ErrorManager*>(info->err); }

[[noreturn]] void OnFatalError(j_common_ptr info)
{
    ErrorManager& errors = Errors(info);
    // Any error once the file ended is the end's: the decoder asked past the end marker it was given.
    errors.cut = errors.cut || errors.endGiven;
    errors.code = info->err->msg_code;
    errors.number = info->err->msg_parm.i[0];
    std::longjmp(errors.jump, 1);
}

// Nothing is printed. The one warning that matters is the decoder's note that it met a marker while its data
// still had bits to give: after the file ended, that marker is the one the source gave, and the image's data
// were cut.
void OnMessage(j_common_ptr info, int level)
{
    ErrorManager& errors = Errors(info);
    if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER && errors.endGiven)
        errors.cut = true;
}

// The decoder's source: the file read in blocks into a buffer of its own. At the end of the file it gives the
// decoder an end-of-image marker once, so that an image whose data are whole but whose own end marker is
// missing is read whole; asked for more after that, it ends the decode. A file that ends inside its header is
// so known at its end: libjpeg's stdio source would hand out a made-up marker of two bytes for every call, and
// a marker whose length runs past the end would be skipped two bytes at a time, tens of thousands of calls.
struct FileSource {
    jpeg_source_mgr base{};
    win32::ImageInputFile* file = nullptr;
    std::uint64_t offset = 0;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(64 * 1024);
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<FileSource*>(info->src);
    const std::size_t got = source->file->ReadAt(source->offset, source->buffer);
    if (got > 0) {
        source->offset += got;
        source->base.next_input_byte = source->buffer.data();
        source->base.bytes_in_buffer = got;
        return TRUE;
    }
    ErrorManager& errors = Errors(reinterpret_cast<j_common_ptr>(info));
    if (errors.endGiven)
        ERREXIT(info, JERR_INPUT_EOF);
    errors.endGiven = true;
    static const JOCTET kEnd[] = {0xFF, JPEG_EOI};
    source->base.next_input_byte = kEnd;
    source->base.bytes_in_buffer = sizeof kEnd;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count)
{
    jpeg_source_mgr& source = *info->src;
    while (count > static_cast<long>(source.bytes_in_buffer)) {
        count -= static_cast<long>(source.bytes_in_buffer);
        source.bytes_in_buffer = 0;
        FillInput(info);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= static_cast<std::size_t>(count);
    }
}

// Whether a progressive image whose file ended without its end marker got every scan its coefficients need:
// a file cut between two scans leaves some coefficients never sent or not yet refined to their last bit.
bool ProgressiveScansWhole(const jpeg_decompress_struct& info)
{
    if (!info.progressive_mode || !info.coef_bits)
        return true;
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info.coef_bits[c][k] != 0)
                return false;
    return true;
}

// The words naming a kind of JPEG the decoder does not take, from its fatal error; empty for any other error.
std::string KindNotRead(const ErrorManager& errors, const jpeg_decompress_struct& info)
{
    switch (errors.code) {
    case JERR_BAD_PRECISION: return "a JPEG of " + std::to_string(errors.number) + " bits a sample";
    case JERR_SOF_UNSUPPORTED:
        switch (errors.number) {
        case 0xC3: case 0xC7: case 0xCB: case 0xCF: return "a lossless JPEG";
        case 0xC5: case 0xC6: case 0xCD: case 0xCE: return "a hierarchical JPEG";
        default: return "a JPEG of an unknown process";
        }
    case JERR_CONVERSION_NOTIMPL: return "a JPEG of " + std::to_string(info.num_components) + " colour components";
    default: return {};
    }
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

    // Reads the file through the source of its own.
    void ReadFrom(win32::ImageInputFile& file)
    {
        source.file = &file;
        source.base.init_source = InitSource;
        source.base.fill_input_buffer = FillInput;
        source.base.skip_input_data = SkipInput;
        source.base.resync_to_restart = jpeg_resync_to_restart;
        source.base.term_source = TermSource;
        info.src = &source.base;
    }

    jpeg_decompress_struct info{};
    ErrorManager errors;
    FileSource source;
};

// Why the decode gave up, as the last error tells: its data were cut, it is of a kind not read, or (false
// alone) it is damaged.
bool Failed(const Decompressor& d)
{
    if (d.errors.cut)
        return win32::RefusedCutShort();
    std::string kind = KindNotRead(d.errors, d.info);
    return kind.empty() ? false : win32::RefusedKind(std::move(kind));
}

// Reads the header up to the image's size and checks that size against the image limits and the file's bytes:
// every 8 x 8 block of the image costs its data at least a bit, so a header that claims more pixels than the
// file can hold is refused before any row is made. Kept free of objects with destructors: a fatal error jumps
// out of it.
bool ReadHeader(Decompressor& d, std::uint64_t fileBytes)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return Failed(d);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    // A header whose file ended within it was given the end marker in its stead.
    if (d.errors.endGiven)
        return win32::RefusedCutShort();
    if (!imagecodecs::ImageSizeAllowed(info.image_width, info.image_height) ||
        !imagecodecs::DeclaredSizeFitsData(std::uint64_t{info.image_width} * info.image_height, fileBytes,
                                           imagecodecs::JPEG_PIXELS_PER_BYTE))
        return win32::RefusedPastLimits();
    return true;
}

// A row of four bytes a pixel as the decoder gave it, made 0x00RRGGBB in place. Inks become colours as
// printers' proofs show them on screen: each of cyan, magenta and yellow takes its share of red, green and blue,
// and black of all three. The inks are stored inverted, 255 for none, as Adobe's files store them (those with its
// marker, YCCK ones always); a CMYK file without the marker is read the same way, as the image tools and other
// browsers read it, since the tools that write CMYK follow Adobe's convention.
void PixelsOfRow(const jpeg_decompress_struct& info, std::uint32_t* row, JDIMENSION width)
{
    if (info.out_color_space != JCS_CMYK) {
        // The decoder fills the fourth byte.
        for (JDIMENSION x = 0; x < width; ++x)
            row[x] &= 0x00FFFFFF;
        return;
    }
    const auto part = [](std::uint32_t light, std::uint32_t black) { return (light * black + 127) / 255; };
    auto* bytes = reinterpret_cast<const unsigned char*>(row);
    for (JDIMENSION x = 0; x < width; ++x, bytes += 4) {
        const std::uint32_t c = bytes[0], m = bytes[1], y = bytes[2], k = bytes[3];
        row[x] = part(c, k) << 16 | part(m, k) << 8 | part(y, k);
    }
}

// Starts the decode of the image whose header was read, its rows to come as four bytes a pixel. Kept free of
// objects with destructors: a fatal error jumps out of it.
bool StartRows(Decompressor& d)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return Failed(d);
    // A CMYK or YCCK image gives its inks (the decoder turns YCCK into CMYK), from which the decoder makes no
    // other space; every other image gives blue, green, red and a fourth byte.
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGRX;
    if (win32::StopOrDeadlineCame())
        return false;
    // A progressive image is read whole here, all its scans.
    jpeg_start_decompress(&info);
    if (d.errors.cut || (d.errors.endGiven && !ProgressiveScansWhole(info)))
        return win32::RefusedCutShort();
    return true;
}

// Decodes the next row into `row`, and after the last one reads to the image's end. Kept free of objects with
// destructors.
bool NextRow(Decompressor& d, JSAMPROW row)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return Failed(d);
    // Data that were cut are padded by the decoder, which would go on over every row the header claims.
    if (jpeg_read_scanlines(&info, &row, 1) != 1 || d.errors.cut)
        return Failed(d);
    if (info.output_scanline == info.output_height)
        jpeg_finish_decompress(&info);
    return !d.errors.cut || win32::RefusedCutShort();
}

// Decodes the image whose header was read into the BMP file's rows, each written where it lies in the file
// as it comes (the file holds its rows bottom-up): no copy of the whole image is held on the way.
bool DecodeRows(Decompressor& d, imagecodecs::ImageOutputFile& out)
{
    if (!StartRows(d))
        return false;
    const JDIMENSION width = d.info.output_width;
    const JDIMENSION height = d.info.output_height;
    // The padding at the end of each row stays zero.
    std::vector<unsigned char> row(imagecodecs::DibStride(24, width), 0);
    std::vector<std::uint32_t> pixels(width);
    for (JDIMENSION y = 0; y < height; ++y) {
        // A large image takes a while: a stop signal or the run's end ends the decode, so that the program can
        // end.
        if (win32::StopOrDeadlineCameAtStep(y, 64) || !NextRow(d, reinterpret_cast<JSAMPROW>(pixels.data())))
            return false;
        PixelsOfRow(d.info, pixels.data(), width);
        for (JDIMENSION x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(pixels[x]);
            row[3 * x + 1] = static_cast<unsigned char>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(pixels[x] >> 16);
        }
        if (!out.WriteAt(imagecodecs::BMP_HEADERS_BYTES + std::uint64_t{height - 1 - y} * row.size(), row))
            return false;
    }
    return true;
}

// Opens the JPEG file and reads its header: OUTSIDE_CONVERT_OK, or a negative code.
int OpenJpeg(const char* jpegPath, std::optional<win32::ImageInputFile>& file, Decompressor& decompressor)
{
    if (!jpegPath || !file.emplace(win32::NativePath(jpegPath)).Opened())
        return OUTSIDE_CONVERT_CANNOT_OPEN;
    decompressor.ReadFrom(*file);
    return ReadHeader(decompressor, file->Size()) ? OUTSIDE_CONVERT_OK : OUTSIDE_CONVERT_BAD_IMAGE;
}

} // namespace

int nJpegUncompressFromFile(const char* jpegPath, const char* bmpPath, int)
{
    if (!bmpPath)
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    imagecodecs::ImageOutputFile out(bmpPath);
    std::optional<win32::ImageInputFile> file;
    Decompressor decompressor;
    if (const int opened = OpenJpeg(jpegPath, file, decompressor); opened != OUTSIDE_CONVERT_OK)
        return opened;
    const JDIMENSION width = decompressor.info.image_width;
    const JDIMENSION height = decompressor.info.image_height;
    if (!out.Write(imagecodecs::BmpHeaders(width, height, 24, 0)))
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    if (!DecodeRows(decompressor, out))
        return OUTSIDE_CONVERT_BAD_IMAGE;
    if (!out.Commit())
        return OUTSIDE_CONVERT_CANNOT_WRITE;
    return OUTSIDE_CONVERT_OK;
}

struct JpegRowReader::Opened {
    std::optional<win32::ImageInputFile> file;
    Decompressor decompressor;
    bool started = false;
};

JpegRowReader::JpegRowReader(const char* jpegPath) : opened_(std::make_unique<Opened>())
{
    result_ = OpenJpeg(jpegPath, opened_->file, opened_->decompressor);
}

JpegRowReader::~JpegRowReader() = default;

int JpegRowReader::Width() const { return static_cast<int>(opened_->decompressor.info.image_width); }
int JpegRowReader::Height() const { return static_cast<int>(opened_->decompressor.info.image_height); }

bool JpegRowReader::ReadRow(std::uint32_t* row, int y)
{
    Decompressor& d = opened_->decompressor;
    if (result_ != OUTSIDE_CONVERT_OK || !row || (!opened_->started && !(opened_->started = StartRows(d))))
        return false;
    // A large image takes a while: a stop signal or the run's end ends the decode, so that the program can end.
    if (y != static_cast<int>(d.info.output_scanline) ||
        win32::StopOrDeadlineCameAtStep(static_cast<std::size_t>(y), 64) ||
        !NextRow(d, reinterpret_cast<JSAMPROW>(row)))
        return false;
    PixelsOfRow(d.info, row, d.info.output_width);
    return true;
}

int nJpegImageSize(const char* jpegPath, int* width, int* height)
{
    std::optional<win32::ImageInputFile> file;
    Decompressor decompressor;
    if (const int opened = OpenJpeg(jpegPath, file, decompressor); opened != OUTSIDE_CONVERT_OK)
        return opened;
    if (width)
        *width = static_cast<int>(decompressor.info.image_width);
    if (height)
        *height = static_cast<int>(decompressor.info.image_height);
    return OUTSIDE_CONVERT_OK;
}
