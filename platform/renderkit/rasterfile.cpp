// BMP (uncompressed 1, 4, 8, 16, 24 and 32 bits, top-down or bottom-up) and Sun raster (1, 8, 24 and 32
// bits, plain, run-length or RGB ordered) files. Every size and offset is checked against the data.

#include "platform/renderkit/rasterfile.h"

#include "interfaces/imageformats/byteorder.h"
#include "interfaces/imageformats/imagelimits.h"
#include "interfaces/imageformats/sunraster.h"
#include "platform/win32/imagerefusal.h"
#include "platform/win32/stopsignals.h"

#include <algorithm>
#include <fstream>
#include <memory>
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

// Sizes the raster and fills its rows from the top, `fill(y, out)` writing the pixels of row y; false when a stop
// signal came meanwhile.
template <class FillRow> bool FillRows(Raster& raster, std::int64_t width, std::int64_t height, FillRow&& fill)
{
    raster.width = static_cast<int>(width);
    raster.height = static_cast<int>(height);
    if (!win32::ClearedUnlessStopped(raster.pixels, static_cast<std::size_t>(width * height)))
        return false;
    for (int y = 0; y < raster.height; ++y) {
        if (win32::StopSignalCameAtRow(y))
            return false;
        fill(y, raster.pixels.data() + static_cast<std::size_t>(y) * raster.width);
    }
    return true;
}

bool DecodeBmp(std::span<const std::uint8_t> b, Raster& raster)
{
    if (b.size() < 26)
        return false;
    std::uint32_t dataOffset = Le32(b, 10);
    std::uint32_t headerSize = Le32(b, 14);
    std::int64_t width, height;
    int bits;
    std::uint32_t compression = 0, colours = 0;
    std::size_t paletteEntry;
    if (headerSize == 12) { // the old core header
        width = Le16(b, 18);
        height = static_cast<std::int16_t>(Le16(b, 20));
        bits = Le16(b, 24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && b.size() >= 14 + 40) {
        width = static_cast<std::int32_t>(Le32(b, 18));
        height = static_cast<std::int32_t>(Le32(b, 22));
        bits = Le16(b, 28);
        compression = Le32(b, 30);
        colours = Le32(b, 46);
        paletteEntry = 4;
    } else {
        return false;
    }
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (!RasterSizeAllowed(width, height))
        return win32::RefusedPastLimits();
    // Plain pixels, or bit fields of the standard layouts for 16 and 32 bits.
    if (!(compression == 0 || (compression == 3 && (bits == 16 || bits == 32))))
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        std::size_t count = colours ? std::min<std::uint32_t>(colours, 256) : (1u << bits);
        std::size_t at = 14 + headerSize;
        for (std::size_t i = 0; i < count && at + paletteEntry <= b.size(); ++i, at += paletteEntry)
            palette.push_back(Rgb(b[at + 2], b[at + 1], b[at]));
    }
    std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    if (dataOffset > b.size() || stride * height > b.size() - dataOffset)
        return win32::RefusedPastLimits();
    return FillRows(raster, width, height, [&](int y, std::uint32_t* out) {
        const std::uint8_t* row = b.data() + dataOffset + stride * (topDown ? y : raster.height - 1 - y);
        for (int x = 0; x < raster.width; ++x) {
            switch (bits) {
            case 1: out[x] = FromPalette(palette, (row[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: out[x] = FromPalette(palette, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
            case 8: out[x] = FromPalette(palette, row[x]); break;
            case 16: {
                std::uint32_t v = row[2 * x] | (row[2 * x + 1] << 8); // 5-5-5
                out[x] = Rgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            case 24: out[x] = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            case 32: out[x] = Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
            }
        }
    });
}

// Unpacks the byte-encoded run-length data of a Sun raster; false when it runs short.
bool UnpackSunRle(std::span<const std::uint8_t> in, std::size_t needed, std::vector<std::uint8_t>& out)
{
    out.clear();
    out.reserve(needed);
    std::size_t i = 0;
    while (out.size() < needed && i < in.size()) {
        std::uint8_t c = in[i++];
        if (c != 0x80) {
            out.push_back(c);
            continue;
        }
        if (i >= in.size())
            return false;
        std::size_t count = in[i++];
        if (count == 0) {
            out.push_back(0x80);
            continue;
        }
        if (i >= in.size())
            return false;
        std::uint8_t value = in[i++];
        out.insert(out.end(), std::min(count + 1, needed - out.size()), value);
    }
    return out.size() == needed;
}

bool DecodeSun(std::span<const std::uint8_t> b, Raster& raster)
{
    if (b.size() < 32)
        return false;
    std::int64_t width = Be32(b, 4), height = Be32(b, 8);
    std::uint32_t depth = Be32(b, 12), type = Be32(b, 20), mapType = Be32(b, 24), mapLength = Be32(b, 28);
    if (!RasterSizeAllowed(width, height))
        return win32::RefusedPastLimits();
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return false;
    if (type > 3 || mapType > 1 || mapLength > b.size() - 32)
        return false;
    std::vector<std::uint32_t> palette;
    if (mapType == 1 && mapLength >= 3) {
        std::size_t n = mapLength / 3;
        for (std::size_t i = 0; i < n; ++i)
            palette.push_back(Rgb(b[32 + i], b[32 + n + i], b[32 + 2 * n + i]));
    } else if (depth == 1) {
        palette = {0xFFFFFF, 0}; // a set bit is black
    } else if (depth == 8) {
        for (std::uint32_t i = 0; i < 256; ++i)
            palette.push_back(Rgb(i, i, i));
    }
    std::size_t stride = (static_cast<std::size_t>(width) * depth + 15) / 16 * 2;
    std::size_t needed = stride * height;
    std::span<const std::uint8_t> data = b.subspan(32 + mapLength);
    std::vector<std::uint8_t> unpacked;
    if (!imagecodecs::DeclaredSizeFitsData(needed, data.size(),
                                           type == 2 ? imagecodecs::SUN_RLE_BYTES_PER_BYTE : imagecodecs::STORED_BYTES_PER_BYTE))
        return win32::RefusedPastLimits();
    if (type == 2) {
        if (!UnpackSunRle(data, needed, unpacked))
            return false;
        data = unpacked;
    }
    bool rgbOrder = type == 3;
    return FillRows(raster, width, height, [&](int y, std::uint32_t* out) {
        const std::uint8_t* row = data.data() + stride * y;
        for (int x = 0; x < raster.width; ++x) {
            switch (depth) {
            case 1: out[x] = FromPalette(palette, (row[x / 8] >> (7 - x % 8)) & 1); break;
            case 8: out[x] = FromPalette(palette, row[x]); break;
            case 24: {
                const std::uint8_t* p = row + 3 * x;
                out[x] = rgbOrder ? Rgb(p[0], p[1], p[2]) : Rgb(p[2], p[1], p[0]);
                break;
            }
            case 32: {
                const std::uint8_t* p = row + 4 * x + 1; // the first byte is padding
                out[x] = rgbOrder ? Rgb(p[0], p[1], p[2]) : Rgb(p[2], p[1], p[0]);
                break;
            }
            }
        }
    });
}

} // namespace

bool RasterSizeAllowed(std::int64_t width, std::int64_t height)
{
    return imagecodecs::ImageSizeAllowed(width, height);
}

bool DecodeRaster(std::span<const std::uint8_t> bytes, Raster& raster)
{
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return DecodeBmp(bytes, raster);
    if (bytes.size() >= 4 && Be32(bytes, 0) == imagecodecs::RAS_MAGIC)
        return DecodeSun(bytes, raster);
    return false;
}

bool ReadRasterFile(const std::string& nativePath, Raster& raster)
{
    std::ifstream in(nativePath, std::ios::binary | std::ios::ate);
    if (!in)
        return Fail(RkError::FileNotFound, false);
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileSize)
        return Fail(RkError::ReadFailed, false);
    // Read in pieces into memory not cleared first (the memory of a large file is then touched only as it is
    // read): a stop signal ends the read of a large file between pieces.
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
    in.seekg(0);
    constexpr std::streamoff kPiece = 8 << 20;
    for (std::streamoff at = 0; at < size; at += kPiece) {
        if (win32::StopSignalCame() ||
            !in.read(reinterpret_cast<char*>(bytes.get()) + at, std::min(kPiece, size - at)))
            return Fail(RkError::ReadFailed, false);
    }
    if (!DecodeRaster(std::span<const std::uint8_t>(bytes.get(), static_cast<std::size_t>(size)), raster))
        return Fail(RkError::BadFileFormat, false);
    return true;
}

} // namespace rk
