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

bool DecodeBmp(std::span<const std::uint8_t> b, Raster& raster)
{
    BmpHeader h;
    if (!ReadBmpHeader(b, b.size(), h))
        return false;
    const int bits = h.bits;
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        std::size_t count = h.colours ? std::min<std::uint32_t>(h.colours, 256) : (1u << bits);
        std::size_t at = 14 + h.headerSize;
        for (std::size_t i = 0; i < count && at + h.paletteEntry <= b.size(); ++i, at += h.paletteEntry)
            palette.push_back(Rgb(b[at + 2], b[at + 1], b[at]));
    }
    RoomForRows(raster, h.width, h.height);
    for (int y = 0; y < raster.height; ++y) {
        if (win32::StopSignalCameAtRow(y))
            return false;
        const std::uint8_t* row = b.data() + h.dataOffset + h.stride * (h.topDown ? y : raster.height - 1 - y);
        std::uint32_t* out = NextRow(raster);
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
    }
    return true;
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

bool DecodeSun(std::span<const std::uint8_t> b, Raster& raster)
{
    SunHeader h;
    if (!ReadSunHeader(b, b.size(), h))
        return false;
    const std::uint32_t depth = h.depth, type = h.type, mapLength = h.mapLength;
    std::vector<std::uint32_t> palette;
    if (h.mapType == 1 && mapLength >= 3) {
        std::size_t n = mapLength / 3;
        for (std::size_t i = 0; i < n; ++i)
            palette.push_back(Rgb(b[32 + i], b[32 + n + i], b[32 + 2 * n + i]));
    } else if (depth == 1) {
        palette = {0xFFFFFF, 0}; // a set bit is black
    } else if (depth == 8) {
        for (std::uint32_t i = 0; i < 256; ++i)
            palette.push_back(Rgb(i, i, i));
    }
    const std::size_t stride = h.stride;
    std::span<const std::uint8_t> data = b.subspan(32 + mapLength);
    std::vector<std::uint8_t> unpacked;
    if (type == 2) {
        if (!UnpackSunRle(data, h.needed, unpacked))
            return false;
        data = unpacked;
    }
    bool rgbOrder = type == 3;
    RoomForRows(raster, h.width, h.height);
    for (int y = 0; y < raster.height; ++y) {
        if (win32::StopSignalCameAtRow(y))
            return false;
        const std::uint8_t* row = data.data() + stride * y;
        std::uint32_t* out = NextRow(raster);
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
    }
    return true;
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
    win32::ImageInputFile file(nativePath);
    if (!file.Opened())
        return Fail(RkError::FileNotFound, false);
    if (file.Size() > kMaxFileSize || win32::StopSignalCame())
        return Fail(RkError::ReadFailed, false);
    // The file is read into memory of our own, never mapped: a file cut short while it is read gives fewer
    // bytes (a refused image), where a mapping would end the process by SIGBUS.
    std::unique_ptr<std::uint8_t[]> bytes;
    if (!file.ReadAll(bytes))
        return Fail(RkError::ReadFailed, false);
    if (!DecodeRaster({bytes.get(), static_cast<std::size_t>(file.Size())}, raster))
        return Fail(RkError::BadFileFormat, false);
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
