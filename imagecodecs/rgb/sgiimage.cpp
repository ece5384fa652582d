// Opening, closing and row transfer of SGI images.

#include "imagecodecs/rgb/sgiimage.h"

#include "interfaces/imageformats/byteorder.h"
#include "interfaces/imageformats/imagelimits.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

using namespace imagecodecs;

// Starting minimum of a created image, above any 16-bit sample, so the first putrow lowers it. max
// starts at 0 and rises the same way, and iclose writes both.
constexpr std::uint32_t NEW_IMAGE_MIN = 10000000;

// Written images are big-endian; read ones are in the order their magic showed.
bool FileOrderIsNative(const SgiImage& image)
{
    // True when the file's 2-byte values are already in the machine's order. getrow and putrow
    // swap run-length units only when this is false.
    return image.littleEndian == (std::endian::native == std::endian::little);
}

std::uint16_t Load16(const unsigned char* p, bool little) { return little ? LoadLE16(p) : LoadBE16(p); }
std::uint32_t Load32(const unsigned char* p, bool little) { return little ? LoadLE32(p) : LoadBE32(p); }

// Reads each field at its fixed offset in the order image.littleEndian names, so that flag must be
// set first. The last byte of the 80-byte name at 24 is forced to NUL, so the name always ends
// inside the array.
void ParseHeader(SgiImage& image, const unsigned char* h)
{
    const bool little = image.littleEndian;
    image.imagic = Load16(h, little);
    image.type = Load16(h + 2, little);
    image.dim = Load16(h + 4, little);
    image.xsize = Load16(h + 6, little);
    image.ysize = Load16(h + 8, little);
    image.zsize = Load16(h + 10, little);
    image.min = Load32(h + 12, little);
    image.max = Load32(h + 16, little);
    image.wastebytes = Load32(h + 20, little);
    std::memcpy(image.name, h + 24, sizeof image.name);
    image.name[sizeof image.name - 1] = '\0';
    image.colormap = Load32(h + 104, little);
}

// The whole 512-byte header area, big-endian, zeros after the fields.
std::vector<unsigned char> BuildHeader(const SgiImage& image)
{
    // h holds SGI_DATA_OFFSET bytes, so writing it also reserves the space before the data or
    // tables. The fields end at 108 and the rest stays zero.
    std::vector<unsigned char> h(SGI_DATA_OFFSET, 0);
    StoreBE16(&h[0], image.imagic);
    StoreBE16(&h[2], image.type);
    StoreBE16(&h[4], image.dim);
    StoreBE16(&h[6], image.xsize);
    StoreBE16(&h[8], image.ysize);
    StoreBE16(&h[10], image.zsize);
    StoreBE32(&h[12], image.min);
    StoreBE32(&h[16], image.max);
    StoreBE32(&h[20], image.wastebytes);
    std::memcpy(&h[24], image.name, sizeof image.name);
    StoreBE32(&h[104], image.colormap);
    return h;
}

// Accepts only a type whose high byte is 0 or SGI_TYPE_RLE, with 1 or 2 bytes a sample, a dim of 1
// to 3 and 1 to SGI_MAX_CHANNELS channels. Later size products therefore multiply by 1 or 2 only.
bool SizesValid(const SgiImage& image)
{
    const unsigned bpc = SgiBytesPerSample(image.type);
    return (image.type & 0xFF00) <= SGI_TYPE_RLE && (bpc == 1 || bpc == 2) && image.dim >= 1 && image.dim <= 3 &&
           image.zsize >= 1 && image.zsize <= SGI_MAX_CHANNELS && ImageSizeAllowed(image.xsize, image.ysize);
}

// One run-length table entry per row of each channel: ysize 100 and zsize 3 give 300.
std::size_t TableEntries(const SgiImage& image) { return std::size_t{image.ysize} * image.zsize; }
// Channel-major: all rows of channel 0 come first, so y 5 of channel 2 with ysize 100 is index
// 205. Verbatim rows are stored in the same order.
std::size_t RowIndex(const SgiImage& image, unsigned y, unsigned z) { return y + std::size_t{z} * image.ysize; }

// Every sample of an image read must come out of the bytes after its header: stored samples one for one,
// run-length coded ones at most SGI_RLE_SAMPLES_PER_BYTE a byte (rows may share their data, but not beyond
// that). A header that claims more is refused before any row is read; the last error tells why.
bool DataCanHoldImage(const SgiImage& image)
{
    // A 64-bit product: 65535 cubed cannot overflow it.
    const std::uint64_t samples = std::uint64_t{image.xsize} * image.ysize * image.zsize;
    const std::uint64_t bytes = FileBytes(image.file);
    // A file no longer than the header area has no data bytes.
    const std::uint64_t data = bytes > SGI_DATA_OFFSET ? bytes - SGI_DATA_OFFSET : 0;
    const bool fits = SgiIsRle(image.type)
        ? DeclaredSizeFitsData(samples, data, SGI_RLE_SAMPLES_PER_BYTE)
        : DeclaredSizeFitsData(samples * SgiBytesPerSample(image.type), data, STORED_BYTES_PER_BYTE);
    // When the data cannot hold the samples, the header is accepted only if
    // win32::RefusedPastLimits answers true, as for oversized images in ReadHeader.
    return fits || win32::RefusedPastLimits();
}

bool ReadHeader(SgiImage& image)
{
    unsigned char h[SGI_HEADER_BYTES];
    // Only the 108 header bytes are read here; a shorter file fails the open.
    if (std::fread(h, 1, sizeof h, image.file) != sizeof h)
        return false;
    // The magic tells the byte order: 01 DA in a standard file, DA 01 from a little-endian writer.
    image.littleEndian = LoadLE16(h) == SGI_MAGIC;
    // littleEndian must be known before parsing, since ParseHeader reads every field in that
    // order.
    ParseHeader(image, h);
    // A magic that matches in neither order leaves the big-endian parse in place, which fails
    // here.
    if (image.imagic != SGI_MAGIC)
        return false;
    // Sizes beyond the dimension are 1 whatever the file says.
    if (image.dim < 2)
        image.ysize = 1;
    if (image.dim < 3)
        image.zsize = 1;
    // Past the limits is told apart from a malformed header (the texture manager names such an image).
    if (image.xsize > 0 && image.ysize > 0 && !ImageSizeAllowed(image.xsize, image.ysize))
        return win32::RefusedPastLimits();
    // A dim above 3 keeps its sizes and fails SizesValid. The size check runs first, so the data
    // check only ever multiplies by 1 or 2 bytes a sample.
    return SizesValid(image) && DataCanHoldImage(image);
}

// The tables start at SGI_DATA_OFFSET: every row's start offset, then every row's byte length, 4
// bytes each in the file's order. One buffer serves both passes, so entries*4 bytes are read twice
// in a row.
bool ReadTables(SgiImage& image)
{
    const std::size_t entries = TableEntries(image);
    std::vector<unsigned char> raw(entries * 4);
    image.rowStart.resize(entries);
    image.rowSize.resize(entries);
    if (std::fseek(image.file, SGI_DATA_OFFSET, SEEK_SET) != 0)
        return false;
    if (std::fread(raw.data(), 1, raw.size(), image.file) != raw.size())
        return false;
    for (std::size_t i = 0; i < entries; ++i)
        image.rowStart[i] = Load32(&raw[4 * i], image.littleEndian);
    if (std::fread(raw.data(), 1, raw.size(), image.file) != raw.size())
        return false;
    // Lengths are kept signed, so a stored value of 2^31 or more reads as negative and getrow
    // refuses that row.
    for (std::size_t i = 0; i < entries; ++i)
        image.rowSize[i] = static_cast<std::int32_t>(Load32(&raw[4 * i], image.littleEndian));
    return true;
}

// Sizes past dim are forced to 1, then dim is recomputed from the sizes: dim 3 with zsize 1 and
// ysize 10 becomes dim 2.
bool CreateHeader(SgiImage& image, unsigned short type, unsigned short dim, unsigned short xsize,
                  unsigned short ysize, unsigned short zsize)
{
    image.imagic = SGI_MAGIC;
    image.type = type;
    image.xsize = xsize;
    image.ysize = dim >= 2 ? ysize : 1;
    image.zsize = dim >= 3 ? zsize : 1;
    image.dim = image.zsize != 1 ? 3 : image.ysize != 1 ? 2 : 1;
    image.min = NEW_IMAGE_MIN;
    image.max = 0;
    image.wastebytes = 0;
    // Copies at most 79 bytes, so the zero-initialised last byte of name stays a terminator.
    std::strncpy(image.name, "no name", sizeof image.name - 1);
    if (!SizesValid(image))
        return false;
    const auto header = BuildHeader(image);
    // This header only reserves the area and fixes the sizes; iclose rewrites it with the final
    // min and max.
    return std::fwrite(header.data(), 1, header.size(), image.file) == header.size();
}

std::FILE* OpenFile(int descriptor, const char* path, bool writing)
{
    // A path takes precedence over the descriptor; with neither, the open fails.
    if (path)
        return std::fopen(win32::NativePath(path).c_str(), writing ? "wb" : "rb");
    // The FILE from fdopen owns the descriptor, so the fclose in iclose, or on a failed open, also
    // closes it.
    return descriptor >= 0 ? fdopen(descriptor, writing ? "wb" : "rb") : nullptr;
}

std::size_t RowBufferBytes(const SgiImage& image)
{
    // Capacity of the row buffer: xsize 640 gives (640 + 10 + 2) * 4 = 2608 bytes. The coder and
    // getrow check lengths against it rather than run past it.
    return (std::size_t{image.xsize} + image.xsize / 64 + 2) * 4;
}

} // namespace

SgiImage* imgopen(int descriptor, const char* path, const char* mode, unsigned short type, unsigned short dim,
                  unsigned short xsize, unsigned short ysize, unsigned short zsize)
{
    // Refuses a null mode and update modes such as "r+". Any mode not starting with 'w' opens for
    // reading, including "".
    if (!mode || (mode[0] && mode[1] == '+'))
        return nullptr;
    const bool writing = mode[0] == 'w';
    auto image = std::make_unique<SgiImage>();
    image->file = OpenFile(descriptor, path, writing);
    if (!image->file)
        return nullptr;
    // Writing takes the caller's type and sizes; reading takes them from the file and ignores the
    // arguments.
    const bool ok = writing ? CreateHeader(*image, type, dim, xsize, ysize, zsize) : ReadHeader(*image);
    image->flags = writing ? SGI_WRITE : SGI_READ;
    bool tablesOk = true;
    if (ok && SgiIsRle(image->type)) {
        if (writing) {
            // A new image's rows start unwritten, with start 0 and length -1. iclose stores a
            // never-put row's length as all-ones bytes.
            image->rowStart.assign(TableEntries(*image), 0);
            image->rowSize.assign(TableEntries(*image), -1);
        } else {
            tablesOk = ReadTables(*image);
        }
        // The first byte after both tables, where new rows are appended: 300 entries give 512 +
        // 2400 = 2912.
        image->rleEnd = static_cast<std::uint32_t>(SGI_DATA_OFFSET + 2 * TableEntries(*image) * 4);
    }
    // The FILE is closed here and the unique_ptr frees the image, so a failed open holds on to
    // nothing.
    if (!ok || !tablesOk) {
        std::fclose(image->file);
        return nullptr;
    }
    image->rowBuffer.assign(RowBufferBytes(*image), 0);
    // -1 marks the position unknown and forces the next img_optseek to call fseek, since the
    // header and table reads moved the file.
    image->offset = -1;
    // Its result is not checked. On failure offset stays -1, so img_read and img_write refuse
    // until the next row seek tries again.
    img_optseek(image.get(), SGI_DATA_OFFSET);
    // The caller owns the image from here and must hand it to iclose.
    return image.release();
}

SgiImage* iopen(const char* path, const char* mode, unsigned short type, unsigned short dim, unsigned short xsize,
                unsigned short ysize, unsigned short zsize)
{
    return path ? imgopen(-1, path, mode, type, dim, xsize, ysize, zsize) : nullptr;
}

SgiImage* fiopen(int descriptor, const char* mode, unsigned short type, unsigned short dim, unsigned short xsize,
                 unsigned short ysize, unsigned short zsize)
{
    return imgopen(descriptor, nullptr, mode, type, dim, xsize, ysize, zsize);
}

int iflush(SgiImage* image)
{
    if (!image || !image->file)
        return -1;
    // A read-only image has nothing to flush and gets 0.
    return (image->flags & SGI_WRITE) && std::fflush(image->file) != 0 ? -1 : 0;
}

int iclose(SgiImage* image)
{
    if (!image)
        return -1;
    // Owns the image from here, so it is freed on every return path.
    std::unique_ptr<SgiImage> owned(image);
    // A failed flush still goes on to close the file, but it makes the result -1.
    bool written = iflush(image) == 0;
    if (image->flags & SGI_WRITE) {
        const auto header = BuildHeader(*image);
        // The header is rewritten at 0 with the min and max that putrow gathered. The seek goes
        // through img_optseek, so offset stays true for the table writes that follow.
        written = written && img_optseek(image, 0) == 0 && img_write(image, header.data(), header.size()) >= 0;
        if (SgiIsRle(image->type)) {
            std::vector<unsigned char> raw(image->rowStart.size() * 4);
            for (std::size_t i = 0; i < image->rowStart.size(); ++i)
                StoreBE32(&raw[4 * i], image->rowStart[i]);
            // The tables go back big-endian at SGI_DATA_OFFSET, starts then lengths. raw is reused
            // because both tables have the same number of entries.
            written = written && img_optseek(image, SGI_DATA_OFFSET) >= 0 && img_write(image, raw.data(), raw.size()) >= 0;
            for (std::size_t i = 0; i < image->rowSize.size(); ++i)
                StoreBE32(&raw[4 * i], static_cast<std::uint32_t>(image->rowSize[i]));
            written = written && img_write(image, raw.data(), raw.size()) >= 0;
        }
    }
    // The file is always closed, even after a failed write, and -1 then replaces fclose's result.
    const int closed = std::fclose(image->file);
    image->file = nullptr;
    return written ? closed : -1;
}

int img_badrow(const SgiImage* image, unsigned y, unsigned z)
{
    // Null counts as a bad row. y and z are unsigned, so only the upper bounds need checking.
    return !image || y >= image->ysize || z >= image->zsize;
}

// Caches the position in image->offset so sequential transfers skip fseek. A failed fseek leaves
// the position unknown.
long img_optseek(SgiImage* image, long offset)
{
    if (!image || !image->file || offset < 0)
        return -1;
    if (image->offset != offset) {
        if (std::fseek(image->file, offset, SEEK_SET) != 0) {
            image->offset = -1;
            return -1;
        }
        image->offset = offset;
    }
    return offset;
}

long img_seek(SgiImage* image, unsigned y, unsigned z)
{
    if (img_badrow(image, y, z))
        return -1;
    // Kept for img_getrowsize. The casts hold because img_badrow bounded y and z below the
    // unsigned short sizes.
    image->y = static_cast<unsigned short>(y);
    image->z = static_cast<unsigned short>(z);
    // Run-length rows go where their table entry says; when writing, putrow sets that entry before
    // seeking.
    if (SgiIsRle(image->type))
        return img_optseek(image, static_cast<long>(image->rowStart[RowIndex(*image, y, z)]));
    const long rowBytes = static_cast<long>(image->xsize) * static_cast<long>(SgiBytesPerSample(image->type));
    // Verbatim rows lie back to back in RowIndex order: xsize 640 at 2 bytes, y 5, z 2 and ysize
    // 100 give 512 + 205 * 1280 = 262912.
    return img_optseek(image, SGI_DATA_OFFSET + static_cast<long>(RowIndex(*image, y, z)) * rowBytes);
}

long img_read(SgiImage* image, void* buffer, std::size_t count)
{
    // Refuses while the position is unknown, so no transfer happens at an unknown place until a
    // seek succeeds.
    if (!image || !image->file || image->offset < 0)
        return -1;
    const std::size_t got = std::fread(buffer, 1, count, image->file);
    // A short read may have moved the file by an unknown amount, so the cached offset is dropped.
    if (got != count) {
        image->offset = -1;
        return -1;
    }
    // Advancing the cached offset lets the next optseek to the following row skip fseek.
    image->offset += static_cast<long>(count);
    return static_cast<long>(count);
}

long img_write(SgiImage* image, const void* buffer, std::size_t count)
{
    if (!image || !image->file || image->offset < 0)
        return -1;
    // A short write drops the cached offset, as in img_read.
    const std::size_t put = std::fwrite(buffer, 1, count, image->file);
    if (put != count) {
        image->offset = -1;
        return -1;
    }
    image->offset += static_cast<long>(count);
    return static_cast<long>(count);
}

long img_getrowsize(const SgiImage* image)
{
    // Uses the row of the last img_seek; only run-length images have tables.
    if (!image || !SgiIsRle(image->type) || img_badrow(image, image->y, image->z))
        return -1;
    // May be negative, for an unwritten row or a read length of 2^31 or more; callers check.
    return image->rowSize[RowIndex(*image, image->y, image->z)];
}

void img_setrowsize(SgiImage* image, std::uint32_t length, unsigned y, unsigned z)
{
    if (!image || !SgiIsRle(image->type) || img_badrow(image, y, z))
        return;
    const std::size_t index = RowIndex(*image, y, z);
    // Appends: the row starts at the end of all data so far. A row put twice gets a new place, and
    // its old bytes stay in the file unreferenced.
    image->rowStart[index] = image->rleEnd;
    image->rowSize[index] = static_cast<std::int32_t>(length);
    image->rleEnd += length;
}

int getrow(SgiImage* image, unsigned short* buffer, unsigned y, unsigned z)
{
    // Needs an image opened for reading. img_seek also records y and z for img_getrowsize.
    if (!image || !buffer || !(image->flags & SGI_READ) || img_seek(image, y, z) < 0)
        return -1;
    const unsigned bpc = SgiBytesPerSample(image->type);
    unsigned char* raw = image->rowBuffer.data();
    if (SgiIsRle(image->type)) {
        const long length = img_getrowsize(image);
        // The length is bounded by the row buffer before reading, so a table entry cannot make the
        // read run past it.
        if (length < 0 || static_cast<std::size_t>(length) > image->rowBuffer.size() ||
            img_read(image, raw, static_cast<std::size_t>(length)) < 0)
            return -1;
        // The run-length coder works on 2-byte units in the machine's order.
        if (bpc == 2 && !FileOrderIsNative(*image))
            cvtshorts(reinterpret_cast<unsigned short*>(raw), length);
        // Expands into 2-byte samples, at most xsize of them. A row that decodes to fewer than
        // xsize samples is refused on the next line.
        const long samples = img_rle_expand(raw, static_cast<int>(bpc), static_cast<std::size_t>(length), buffer,
                                            2, image->xsize);
        return samples == image->xsize ? image->xsize : -1;
    }
    if (img_read(image, raw, std::size_t{image->xsize} * bpc) < 0)
        return -1;
    // 1-byte samples are widened; 2-byte ones are read in the file's order.
    for (unsigned x = 0; x < image->xsize; ++x)
        buffer[x] = bpc == 1 ? raw[x] : Load16(raw + 2 * x, image->littleEndian);
    return image->xsize;
}

int putrow(SgiImage* image, const unsigned short* buffer, unsigned y, unsigned z)
{
    if (!image || !buffer || !(image->flags & SGI_WRITE) || img_badrow(image, y, z))
        return -1;
    const unsigned bpc = SgiBytesPerSample(image->type);
    for (unsigned x = 0; x < image->xsize; ++x) {
        // min and max take each sample as passed, before a 1-byte image keeps only its low byte.
        image->min = std::min<std::uint32_t>(image->min, buffer[x]);
        image->max = std::max<std::uint32_t>(image->max, buffer[x]);
    }
    unsigned char* raw = image->rowBuffer.data();
    if (SgiIsRle(image->type)) {
        // The coder writes 2-byte units in the machine's order and fails when the row would pass
        // the buffer's size.
        const long length = img_rle_compact(buffer, 2, raw, static_cast<int>(bpc), image->xsize,
                                            image->rowBuffer.size());
        if (length < 0)
            return -1;
        // Written images are big-endian, so on a little-endian machine the units are swapped to
        // file order here.
        if (bpc == 2 && !FileOrderIsNative(*image))
            cvtshorts(reinterpret_cast<unsigned short*>(raw), length);
        // The table entry is set before img_seek, which reads it to place the row at the old
        // rleEnd.
        img_setrowsize(image, static_cast<std::uint32_t>(length), y, z);
        if (img_seek(image, y, z) < 0 || img_write(image, raw, static_cast<std::size_t>(length)) < 0)
            return -1;
        return image->xsize;
    }
    // In a verbatim image, 1-byte samples keep only their low byte and 2-byte samples go out
    // big-endian, the order written images use.
    for (unsigned x = 0; x < image->xsize; ++x) {
        if (bpc == 1)
            raw[x] = static_cast<unsigned char>(buffer[x]);
        else
            StoreBE16(raw + 2 * x, buffer[x]);
    }
    if (img_seek(image, y, z) < 0 || img_write(image, raw, std::size_t{image->xsize} * bpc) < 0)
        return -1;
    return image->xsize;
}
