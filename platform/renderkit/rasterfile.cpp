// BMP (every header form; uncompressed 1, 4, 8, 16, 24 and 32 bits or bit fields of 16 and 32, top-down or
// bottom-up; run lengths of 8 and 4 bits) and Sun raster (1, 8, 24 and 32 bits, plain, run-length or RGB
// ordered) files. Every size and offset is checked against the data.

#include "platform/renderkit/rasterfile.h"

#include "interfaces/imageformats/bmpformat.h"
#include "interfaces/imageformats/byteorder.h"
#include "interfaces/imageformats/imagelimits.h"
#include "interfaces/imageformats/sunraster.h"
#include "platform/win32/imageinput.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/stopsignals.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>


namespace rk {
namespace {

constexpr std::uintmax_t kMaxFileSize = 512ull * 1024 * 1024;

// Fields of a file already checked to hold them.
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) { return imagecodecs::LoadBE32(b.data() + at); }

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

// An index into a palette, or black for one beyond it.
std::uint32_t FromPalette(const std::vector<std::uint32_t>& palette, std::uint32_t index)
{
    return index < palette.size() ? palette[index] : 0;
}

// Reads the headers at the start of `head`, of a file of `fileBytes`: false, with the last error telling why,
// for what this reader does not take (a kind named in words), an image past the limits or whose rows the file
// cannot hold; false alone for headers that are damaged.
bool ReadBmpHeader(std::span<const std::uint8_t> head, std::uint64_t fileBytes, imagecodecs::BmpInfo& h)
{
    std::string kind;
    switch (imagecodecs::ReadBmpInfo(head.data(), head.size(), fileBytes, h, kind)) {
    case imagecodecs::BmpVerdict::Taken: return true;
    case imagecodecs::BmpVerdict::NotRead: return win32::RefusedKind(std::move(kind));
    case imagecodecs::BmpVerdict::PastLimits: return win32::RefusedPastLimits();
    case imagecodecs::BmpVerdict::Damaged: break;
    }
    return false;
}

// Where a raster's bytes come from: its file, read a block at a time and never past the size it had when it was
// opened, or bytes held in memory.
class RasterBytes {
public:
    explicit RasterBytes(std::span<const std::uint8_t> memory) : memory_(memory), size_(memory.size()) {}
    explicit RasterBytes(win32::ImageInputFile& file) : file_(&file), size_(file.Size()) {}

    std::uint64_t Size() const { return size_; }

    // Reads all `into.size()` bytes at `offset`, which the caller checked to lie within Size(): false when the
    // file gave fewer (it shrank while it was read), the last error telling that it ends before its image.
    bool Read(std::uint64_t offset, std::span<std::uint8_t> into)
    {
        if (offset > size_ || into.size() > size_ - offset)
            return win32::RefusedCutShort();
        if (!file_) {
            std::copy_n(memory_.data() + offset, into.size(), into.data());
            return true;
        }
        for (std::size_t at = 0; at < into.size();) {
            const std::size_t got = file_->ReadAt(offset + at, into.subspan(at));
            if (got == 0) {
                cut_ = true;
                return win32::RefusedCutShort();
            }
            at += got;
        }
        return true;
    }

    // Reads what lies at `offset`, at most `into.size()` bytes and never past Size(): the bytes read.
    std::span<std::uint8_t> ReadUpTo(std::uint64_t offset, std::span<std::uint8_t> into)
    {
        if (offset >= size_)
            return {};
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size_ - offset));
        return Read(offset, into.first(count)) ? into.first(count) : std::span<std::uint8_t>{};
    }

    // Whether the file ended before what Size() promised.
    bool Cut() const { return cut_; }

private:
    win32::ImageInputFile* file_ = nullptr;
    std::span<const std::uint8_t> memory_;
    std::uint64_t size_ = 0;
    bool cut_ = false;
};

// The bytes read of a block at once: large enough that the calls cost nothing beside the copy, small enough to
// stay in the cache while its rows are decoded. A raster's rows come through one such buffer, reused.
constexpr std::size_t kBlockBytes = std::size_t{1} << 19;

// The rows of a raster's stored data (row 0 first in the file, each `stride` bytes), asked for one at a time in
// rising or falling order: each block read holds the next rows in that order.
class RowBlocks {
public:
    RowBlocks(RasterBytes& bytes, std::uint64_t dataOffset, std::size_t stride, std::int64_t rows, bool falling)
        : bytes_(bytes), dataOffset_(dataOffset), stride_(stride), rows_(rows), falling_(falling),
          perBlock_(std::max<std::int64_t>(1, static_cast<std::int64_t>(kBlockBytes / std::max<std::size_t>(1, stride))))
    {
        buffer_.resize(static_cast<std::size_t>(std::min(perBlock_, rows_)) * stride_);
    }

    // Row `r` of the stored data; null when it could not be read (the last error tells why).
    const std::uint8_t* Row(std::int64_t r)
    {
        if (r < first_ || r >= first_ + held_) {
            held_ = std::min(perBlock_, falling_ ? r + 1 : rows_ - r);
            first_ = falling_ ? r + 1 - held_ : r;
            const std::span<std::uint8_t> block(buffer_.data(), static_cast<std::size_t>(held_) * stride_);
            if (!bytes_.Read(dataOffset_ + static_cast<std::uint64_t>(first_) * stride_, block)) {
                held_ = 0;
                return nullptr;
            }
        }
        return buffer_.data() + static_cast<std::size_t>(r - first_) * stride_;
    }

private:
    RasterBytes& bytes_;
    std::uint64_t dataOffset_;
    std::size_t stride_;
    std::int64_t rows_;
    bool falling_;
    std::int64_t perBlock_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t first_ = 0;
    std::int64_t held_ = 0;
};

// The bytes of a raster's data one at a time, read a block at a time from `offset` to the end of the file.
class ByteStream {
public:
    ByteStream(RasterBytes& bytes, std::uint64_t offset) : bytes_(bytes), next_(offset), buffer_(kBlockBytes) {}

    // The next byte, or -1 at the end of the file (or where it ended sooner).
    int Next()
    {
        if (at_ == held_.size()) {
            held_ = bytes_.ReadUpTo(next_, buffer_);
            next_ += held_.size();
            at_ = 0;
            if (held_.empty())
                return -1;
        }
        return held_[at_++];
    }

private:
    RasterBytes& bytes_;
    std::uint64_t next_;
    std::vector<std::uint8_t> buffer_;
    std::span<std::uint8_t> held_;
    std::size_t at_ = 0;
};

// The rows of a Sun raster's byte-encoded run-length data, unpacked one at a time: a run may go on into the
// next row.
class SunRleRows {
public:
    SunRleRows(RasterBytes& bytes, std::uint64_t offset, std::size_t stride)
        : stream_(bytes, offset), row_(stride)
    {
    }

    // The next row; null when the data end before it does (the last error tells so).
    const std::uint8_t* Next()
    {
        std::size_t filled = 0;
        while (filled < row_.size()) {
            if (runLeft_ > 0) {
                const std::size_t n = std::min(runLeft_, row_.size() - filled);
                std::fill_n(row_.data() + filled, n, runValue_);
                filled += n;
                runLeft_ -= n;
                continue;
            }
            const int c = stream_.Next();
            if (c < 0)
                return Ended();
            if (c != 0x80) {
                row_[filled++] = static_cast<std::uint8_t>(c);
                continue;
            }
            const int count = stream_.Next();
            if (count < 0)
                return Ended();
            if (count == 0) {
                row_[filled++] = 0x80;
                continue;
            }
            const int value = stream_.Next();
            if (value < 0)
                return Ended();
            runLeft_ = static_cast<std::size_t>(count) + 1;
            runValue_ = static_cast<std::uint8_t>(value);
        }
        return row_.data();
    }

private:
    const std::uint8_t* Ended()
    {
        win32::RefusedCutShort();
        return nullptr;
    }

    ByteStream stream_;
    std::vector<std::uint8_t> row_;
    std::size_t runLeft_ = 0;
    std::uint8_t runValue_ = 0;
};

// The rows of a BMP's run lengths (8 or 4 bits a pixel), unpacked one at a time from the bottom row up, as palette
// indices of a byte each. Pixels the data leave out (by a delta, the end of a row or the end of the bitmap) are
// index 0, as Windows leaves them; a run or an absolute stretch past the row's end is cut at it. Data that end
// once the top row is whole hold every pixel: the markers that would close it (the end of the row, of the
// bitmap) are not needed, and writers that leave them out are read as Windows reads them.
class BmpRleRows {
public:
    BmpRleRows(RasterBytes& bytes, std::uint64_t offset, std::int64_t width, std::int64_t height, bool fourBits)
        : stream_(bytes, offset), row_(static_cast<std::size_t>(width)), fourBits_(fourBits),
          rowsLeft_(static_cast<std::size_t>(height))
    {
    }

    // The next row up; null when the data end before its pixels do (the last error tells so) or a stop signal
    // or the run's end came.
    const std::uint8_t* Next()
    {
        std::fill(row_.begin(), row_.end(), std::uint8_t{0});
        rowsLeft_ -= rowsLeft_ > 0 ? 1 : 0;
        if (ended_)
            return row_.data();
        if (skipRows_ > 0) {
            --skipRows_;
            return row_.data();
        }
        x_ = std::exchange(startX_, 0);
        for (;;) {
            // Escapes that write nothing could go on for the whole file within one row.
            if (win32::StopOrDeadlineCameAtStep(++escapes_, 1u << 16))
                return nullptr;
            const int count = stream_.Next();
            const int value = count < 0 ? -1 : stream_.Next();
            if (value < 0)
                return Ended();
            if (count > 0) {
                for (int i = 0; i < count; ++i)
                    Put(fourBits_ ? (i % 2 ? value & 15 : value >> 4) : value);
                continue;
            }
            switch (value) {
            case 0: // the end of the row
                return row_.data();
            case 1: // the end of the bitmap
                ended_ = true;
                return row_.data();
            case 2: { // a delta: so many pixels right, so many rows up
                const int dx = stream_.Next();
                const int dy = dx < 0 ? -1 : stream_.Next();
                if (dy < 0)
                    return Ended();
                x_ = std::min(x_ + static_cast<std::size_t>(dx), row_.size());
                if (dy == 0)
                    continue;
                skipRows_ = dy - 1;
                startX_ = x_;
                return row_.data();
            }
            default: { // `value` pixels stored as they are, padded to an even count of bytes
                const int stored = fourBits_ ? (value + 1) / 2 : value;
                for (int i = 0; i < stored; ++i) {
                    const int byte = stream_.Next();
                    if (byte < 0)
                        return Ended();
                    if (!fourBits_) {
                        Put(byte);
                    } else {
                        Put(byte >> 4);
                        if (2 * i + 1 < value)
                            Put(byte & 15);
                    }
                }
                if (stored % 2 != 0 && stream_.Next() < 0)
                    return Ended();
            }
            }
        }
    }

private:
    void Put(int index)
    {
        if (x_ < row_.size())
            row_[x_++] = static_cast<std::uint8_t>(index);
    }

    const std::uint8_t* Ended()
    {
        if (rowsLeft_ == 0 && x_ >= row_.size()) {
            ended_ = true;
            return row_.data();
        }
        win32::RefusedCutShort();
        return nullptr;
    }

    ByteStream stream_;
    std::vector<std::uint8_t> row_;
    bool fourBits_;
    std::size_t rowsLeft_; // the rows still to come after the one being unpacked
    bool ended_ = false;
    int skipRows_ = 0;
    std::size_t x_ = 0;
    std::size_t startX_ = 0;
    std::size_t escapes_ = 0;
};

// Asks the system to back the whole 2 MB pages of a large block not yet written with large pages, where it
// offers them on request: an 8192 x 8192 raster is otherwise filled through 65,536 page faults, which cost
// more than decoding it.
void AskForLargePages(void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kLargePage = 2 << 20;
    if (bytes < 4 * kLargePage)
        return;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLargePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE); // only advice: nothing to do if refused
}

// Makes room for the raster's pixels without writing them: each row is cleared only as it is about to be
// written (while it is in the cache), never the whole image in a pass of its own.
void RoomForRows(Raster& raster, std::int64_t width, std::int64_t height)
{
    raster.width = static_cast<int>(width);
    raster.height = static_cast<int>(height);
    raster.pixels.clear();
    raster.pixels.reserve(static_cast<std::size_t>(width * height));
    AskForLargePages(raster.pixels.data(), raster.pixels.capacity() * sizeof(std::uint32_t));
}

// The next row of the raster, top-down.
std::uint32_t* NextRow(Raster& raster)
{
    const std::size_t at = raster.pixels.size();
    raster.pixels.resize(at + static_cast<std::size_t>(raster.width));
    return raster.pixels.data() + at;
}

// One stored row of 1, 4 or 8 bits a pixel, each an index into the palette, as the raster's pixels (BMP and Sun
// rasters store them alike, the first pixel in a byte's high bits).
void PaletteRow(int bits, const std::uint8_t* row, std::uint32_t* out, int width,
                const std::vector<std::uint32_t>& palette)
{
    switch (bits) {
    case 1:
        for (int x = 0; x < width; ++x)
            out[x] = FromPalette(palette, (row[x / 8] >> (7 - x % 8)) & 1);
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            out[x] = FromPalette(palette, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = FromPalette(palette, row[x]);
        break;
    }
}

// One stored row of a BMP (1, 4 and 8 bits through the palette; 16 and 32 by the channels' bit fields; 24 blue
// first) as the raster's pixels. The form is chosen once a row, not once a pixel.
void BmpRow(const imagecodecs::BmpInfo& h, const std::uint8_t* row, std::uint32_t* out, int width,
            const std::vector<std::uint32_t>& palette)
{
    const auto& [red, green, blue] = h.channels;
    switch (h.bits) {
    case 1:
    case 4:
    case 8:
        PaletteRow(h.bits, row, out, width, palette);
        break;
    case 16:
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = imagecodecs::LoadLE16(row + 2 * x);
            out[x] = Rgb(red.Of(v), green.Of(v), blue.Of(v));
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x)
            out[x] = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        break;
    case 32:
        if (red.mask == 0xFF0000 && green.mask == 0xFF00 && blue.mask == 0xFF) {
            for (int x = 0; x < width; ++x)
                out[x] = Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            break;
        }
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = imagecodecs::LoadLE32(row + 4 * x);
            out[x] = Rgb(red.Of(v), green.Of(v), blue.Of(v));
        }
        break;
    }
}

bool DecodeBmp(RasterBytes& bytes, Raster& raster)
{
    std::array<std::uint8_t, imagecodecs::BMP_HEAD_BYTES> headBytes{};
    const std::span<const std::uint8_t> head = bytes.ReadUpTo(0, headBytes);
    imagecodecs::BmpInfo h;
    if (!ReadBmpHeader(head, bytes.Size(), h))
        return false;
    std::vector<std::uint32_t> palette;
    if (h.bits <= 8) {
        const std::size_t count = h.clrUsed ? std::min<std::uint32_t>(h.clrUsed, 256) : (1u << h.bits);
        std::array<std::uint8_t, 256 * 4> tableBytes{};
        const std::span<const std::uint8_t> table =
            bytes.ReadUpTo(h.paletteOffset, std::span(tableBytes).first(count * h.paletteEntry));
        if (bytes.Cut())
            return false;
        for (std::size_t at = 0; at + h.paletteEntry <= table.size(); at += h.paletteEntry)
            palette.push_back(Rgb(table[at + 2], table[at + 1], table[at]));
    }
    RoomForRows(raster, h.width, h.height);
    if (h.RunLengths()) {
        // Run lengths come from the bottom row up, as a stream: each row is unpacked as it comes into its place
        // from the raster's end back.
        // The rows fill the raster from its end, so all of it is cleared first: in pieces, for a stop to get
        // through the hundreds of megabytes of a large one.
        if (!win32::ClearedUnlessStopped(raster.pixels, static_cast<std::size_t>(h.width * h.height)))
            return false;
        BmpRleRows rows(bytes, h.dataOffset, h.width, h.height, h.compression == imagecodecs::BMP_RLE4);
        for (int y = raster.height - 1; y >= 0; --y) {
            if (win32::StopOrDeadlineCameAtStep(static_cast<std::size_t>(y), 64))
                return false;
            const std::uint8_t* row = rows.Next();
            if (!row)
                return false;
            PaletteRow(8, row, raster.pixels.data() + static_cast<std::size_t>(y) * raster.width, raster.width,
                       palette);
        }
        return true;
    }
    // A bottom-up file holds the top row last: its rows are read from the end of the file back.
    RowBlocks rows(bytes, h.dataOffset, static_cast<std::size_t>(h.stride), h.height, !h.topDown);
    for (int y = 0; y < raster.height; ++y) {
        if (win32::StopOrDeadlineCameAtStep(static_cast<std::size_t>(y), 64))
            return false;
        const std::uint8_t* row = rows.Row(h.topDown ? y : raster.height - 1 - y);
        if (!row)
            return false;
        BmpRow(h, row, NextRow(raster), raster.width, palette);
    }
    return true;
}

// What a Sun raster's header says, once checked.
struct SunHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t type = 0;
    std::uint32_t mapType = 0;
    std::uint32_t mapLength = 0;
    std::size_t stride = 0;
    std::size_t needed = 0; // bytes of all rows once unpacked
};

// Reads the header at the start of `head`, of a file of `fileBytes`: false for what this reader does not
// take, and (with the last error telling so) for an image past the limits or whose rows the file cannot hold.
bool ReadSunHeader(std::span<const std::uint8_t> b, std::uint64_t fileBytes, SunHeader& h)
{
    if (b.size() < 32 || fileBytes < 32)
        return false;
    h.width = Be32(b, 4);
    h.height = Be32(b, 8);
    h.depth = Be32(b, 12);
    h.type = Be32(b, 20);
    h.mapType = Be32(b, 24);
    h.mapLength = Be32(b, 28);
    if (!RasterSizeAllowed(h.width, h.height))
        return win32::RefusedPastLimits();
    if (h.depth != 1 && h.depth != 8 && h.depth != 24 && h.depth != 32)
        return false;
    if (h.type > 3 || h.mapType > 1 || h.mapLength > fileBytes - 32)
        return false;
    h.stride = (static_cast<std::size_t>(h.width) * h.depth + 15) / 16 * 2;
    h.needed = h.stride * static_cast<std::size_t>(h.height);
    if (!imagecodecs::DeclaredSizeFitsData(h.needed, fileBytes - 32 - h.mapLength,
                                           h.type == 2 ? imagecodecs::SUN_RLE_BYTES_PER_BYTE
                                                       : imagecodecs::STORED_BYTES_PER_BYTE))
        return win32::RefusedPastLimits();
    return true;
}

// One stored row of a Sun raster of `depth` bits a pixel (1 and 8 through the palette; 24 and 32 blue first, or
// red first in the RGB order) as the raster's pixels.
void SunRow(std::uint32_t depth, bool rgbOrder, const std::uint8_t* row, std::uint32_t* out, int width,
            const std::vector<std::uint32_t>& palette)
{
    switch (depth) {
    case 1:
    case 8:
        PaletteRow(static_cast<int>(depth), row, out, width, palette);
        break;
    case 24:
    case 32: {
        const int step = depth == 24 ? 3 : 4;
        const std::uint8_t* p = row + (depth == 32 ? 1 : 0); // the first byte of 32 bits is padding
        if (rgbOrder)
            for (int x = 0; x < width; ++x, p += step)
                out[x] = Rgb(p[0], p[1], p[2]);
        else
            for (int x = 0; x < width; ++x, p += step)
                out[x] = Rgb(p[2], p[1], p[0]);
        break;
    }
    }
}

bool DecodeSun(RasterBytes& bytes, Raster& raster)
{
    std::array<std::uint8_t, 32> headBytes{};
    const std::span<const std::uint8_t> head = bytes.ReadUpTo(0, headBytes);
    SunHeader h;
    if (!ReadSunHeader(head, bytes.Size(), h))
        return false;
    const std::uint32_t depth = h.depth, mapLength = h.mapLength;
    std::vector<std::uint32_t> palette;
    if (h.mapType == 1 && mapLength >= 3) {
        // The map is read only as far as a palette of 256 colours goes; the rest is never looked up.
        const std::size_t n = mapLength / 3;
        const std::size_t used = std::min<std::size_t>(n, 256);
        std::vector<std::uint8_t> map(3 * used);
        for (std::size_t c = 0; c < 3; ++c)
            if (!bytes.Read(32 + c * n, std::span(map).subspan(c * used, used)))
                return false;
        for (std::size_t i = 0; i < used; ++i)
            palette.push_back(Rgb(map[i], map[used + i], map[2 * used + i]));
    } else if (depth == 1) {
        palette = {0xFFFFFF, 0}; // a set bit is black
    } else if (depth == 8) {
        for (std::uint32_t i = 0; i < 256; ++i)
            palette.push_back(Rgb(i, i, i));
    }
    const std::uint64_t dataOffset = 32 + std::uint64_t{mapLength};
    const bool rgbOrder = h.type == 3;
    RoomForRows(raster, h.width, h.height);
    std::optional<SunRleRows> packed;
    std::optional<RowBlocks> stored;
    if (h.type == 2)
        packed.emplace(bytes, dataOffset, h.stride);
    else
        stored.emplace(bytes, dataOffset, h.stride, h.height, false);
    for (int y = 0; y < raster.height; ++y) {
        if (win32::StopOrDeadlineCameAtStep(static_cast<std::size_t>(y), 64))
            return false;
        const std::uint8_t* row = packed ? packed->Next() : stored->Row(y);
        if (!row)
            return false;
        SunRow(depth, rgbOrder, row, NextRow(raster), raster.width, palette);
    }
    return true;
}

} // namespace

bool RasterSizeAllowed(std::int64_t width, std::int64_t height)
{
    return imagecodecs::ImageSizeAllowed(width, height);
}

namespace {

bool Decode(RasterBytes& bytes, Raster& raster)
{
    std::array<std::uint8_t, 4> magic{};
    const std::span<const std::uint8_t> head = bytes.ReadUpTo(0, magic);
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M')
        return DecodeBmp(bytes, raster);
    if (head.size() >= 4 && Be32(head, 0) == imagecodecs::RAS_MAGIC)
        return DecodeSun(bytes, raster);
    return false;
}

} // namespace

bool DecodeRaster(std::span<const std::uint8_t> bytes, Raster& raster)
{
    RasterBytes held(bytes);
    return Decode(held, raster);
}

bool ReadRasterFile(const std::string& nativePath, Raster& raster)
{
    win32::ImageInputFile file(nativePath);
    if (!file.Opened())
        return Fail(RkError::FileNotFound, false);
    if (file.Size() > kMaxFileSize || win32::StopOrDeadlineCame())
        return Fail(RkError::ReadFailed, false);
    // The file's rows are read a block at a time, each decoded as it comes, never mapped: a file cut short while
    // it is read gives fewer bytes (a refused image), where a mapping would end the process by SIGBUS.
    RasterBytes bytes(file);
    if (!Decode(bytes, raster)) {
        std::vector<std::uint32_t>().swap(raster.pixels);
        return Fail(bytes.Cut() ? RkError::ReadFailed : RkError::BadFileFormat, false);
    }
    return true;
}

bool ReadRasterFileSize(const std::string& nativePath, int& width, int& height)
{
    std::ifstream in(nativePath, std::ios::binary | std::ios::ate);
    if (!in)
        return Fail(RkError::FileNotFound, false);
    const std::streamoff size = in.tellg();
    std::array<std::uint8_t, imagecodecs::BMP_HEAD_BYTES> head{};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (size < 0 || in.bad())
        return Fail(RkError::ReadFailed, false);
    const std::span<const std::uint8_t> bytes(head.data(), static_cast<std::size_t>(in.gcount()));
    const auto fileBytes = static_cast<std::uint64_t>(size);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        imagecodecs::BmpInfo h;
        if (ReadBmpHeader(bytes, fileBytes, h)) {
            width = static_cast<int>(h.width);
            height = static_cast<int>(h.height);
            return true;
        }
    } else if (bytes.size() >= 4 && Be32(bytes, 0) == imagecodecs::RAS_MAGIC) {
        SunHeader h;
        if (ReadSunHeader(bytes, fileBytes, h)) {
            width = static_cast<int>(h.width);
            height = static_cast<int>(h.height);
            return true;
        }
    }
    return Fail(RkError::BadFileFormat, false);
}

} // namespace rk
