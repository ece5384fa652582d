// BMP (uncompressed 1, 4, 8, 16, 24 and 32 bits, top-down or bottom-up) and Sun raster (1, 8, 24 and 32
// bits, plain, run-length or RGB ordered) files. Every size and offset is checked against the data.

#include "platform/renderkit/rasterfile.h"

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
#include <vector>


namespace rk {
namespace {

constexpr std::uintmax_t kMaxFileSize = 512ull * 1024 * 1024;

// Fields of a file already checked to hold them.
std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) { return imagecodecs::LoadLE16(b.data() + at); }
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) { return imagecodecs::LoadLE32(b.data() + at); }
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) { return imagecodecs::LoadBE32(b.data() + at); }

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

// An index into a palette, or black for one beyond it.
std::uint32_t FromPalette(const std::vector<std::uint32_t>& palette, std::uint32_t index)
{
    return index < palette.size() ? palette[index] : 0;
}

// What a BMP file's headers say, once checked.
struct BmpHeader {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bits = 0;
    std::uint32_t colours = 0;
    std::size_t paletteEntry = 0;
    bool topDown = false;
    std::size_t stride = 0;
};

// Reads the headers at the start of `head`, of a file of `fileBytes`: false for what this reader does not
// take, and (with the last error telling so) for an image past the limits or whose rows the file cannot hold.
bool ReadBmpHeader(std::span<const std::uint8_t> b, std::uint64_t fileBytes, BmpHeader& h)
{
    if (b.size() < 26)
        return false;
    h.dataOffset = Le32(b, 10);
    h.headerSize = Le32(b, 14);
    std::uint32_t compression = 0;
    if (h.headerSize == 12) { // the old core header
        h.width = Le16(b, 18);
        h.height = static_cast<std::int16_t>(Le16(b, 20));
        h.bits = static_cast<int>(Le16(b, 24));
        h.paletteEntry = 3;
    } else if (h.headerSize >= 40 && b.size() >= 14 + 40) {
        h.width = static_cast<std::int32_t>(Le32(b, 18));
        h.height = static_cast<std::int32_t>(Le32(b, 22));
        h.bits = static_cast<int>(Le16(b, 28));
        compression = Le32(b, 30);
        h.colours = Le32(b, 46);
        h.paletteEntry = 4;
    } else {
        return false;
    }
    h.topDown = h.height < 0;
    if (h.topDown)
        h.height = -h.height;
    if (!RasterSizeAllowed(h.width, h.height))
        return win32::RefusedPastLimits();
    // Plain pixels, or bit fields of the standard layouts for 16 and 32 bits.
    if (!(compression == 0 || (compression == 3 && (h.bits == 16 || h.bits == 32))))
        return false;
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return false;
    h.stride = (static_cast<std::size_t>(h.width) * h.bits + 31) / 32 * 4;
    if (h.dataOffset > fileBytes || h.stride * h.height > fileBytes - h.dataOffset)
        return win32::RefusedPastLimits();
    return true;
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

// Makes room for the raster's pixels without writing them: each row is cleared only as it is about to be
// written (while it is in the cache), never the whole image in a pass of its own.
void RoomForRows(Raster& raster, std::int64_t width, std::int64_t height)
{
    raster.width = static_cast<int>(width);
    raster.height = static_cast<int>(height);
    raster.pixels.clear();
    raster.pixels.reserve(static_cast<std::size_t>(width * height));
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

// One stored row of `bits` bits a pixel (1, 4 and 8 through the palette; 16 as 5-5-5; 24 and 32 blue first) as
// the raster's pixels. The bit depth is chosen once a row, not once a pixel.
void BmpRow(int bits, const std::uint8_t* row, std::uint32_t* out, int width, const std::vector<std::uint32_t>& palette)
{
    switch (bits) {
    case 1:
    case 4:
    case 8:
        PaletteRow(bits, row, out, width, palette);
        break;
    case 16:
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = row[2 * x] | (row[2 * x + 1] << 8); // 5-5-5
            out[x] = Rgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x)
            out[x] = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        break;
    case 32:
        for (int x = 0; x < width; ++x)
            out[x] = Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        break;
    }
}

bool DecodeBmp(RasterBytes& bytes, Raster& raster)
{
    std::array<std::uint8_t, 64> headBytes{};
    const std::span<const std::uint8_t> head = bytes.ReadUpTo(0, headBytes);
    BmpHeader h;
    if (!ReadBmpHeader(head, bytes.Size(), h))
        return false;
    const int bits = h.bits;
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        const std::size_t count = h.colours ? std::min<std::uint32_t>(h.colours, 256) : (1u << bits);
        std::array<std::uint8_t, 256 * 4> tableBytes{};
        const std::span<const std::uint8_t> table =
            bytes.ReadUpTo(14 + std::uint64_t{h.headerSize}, std::span(tableBytes).first(count * h.paletteEntry));
        if (bytes.Cut())
            return false;
        for (std::size_t at = 0; at + h.paletteEntry <= table.size(); at += h.paletteEntry)
            palette.push_back(Rgb(table[at + 2], table[at + 1], table[at]));
    }
    RoomForRows(raster, h.width, h.height);
    // A bottom-up file holds the top row last: its rows are read from the end of the file back.
    RowBlocks rows(bytes, h.dataOffset, h.stride, h.height, !h.topDown);
    for (int y = 0; y < raster.height; ++y) {
        if (win32::StopOrDeadlineCameAtStep(static_cast<std::size_t>(y), 64))
            return false;
        const std::uint8_t* row = rows.Row(h.topDown ? y : raster.height - 1 - y);
        if (!row)
            return false;
        BmpRow(bits, row, NextRow(raster), raster.width, palette);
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
    std::array<std::uint8_t, 64> head{};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (size < 0 || in.bad())
        return Fail(RkError::ReadFailed, false);
    const std::span<const std::uint8_t> bytes(head.data(), static_cast<std::size_t>(in.gcount()));
    const auto fileBytes = static_cast<std::uint64_t>(size);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        BmpHeader h;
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
