#pragma once
// The largest image any reader or converter accepts, and how large an image its bytes can plausibly hold.
// Headers come from outside files, and a few bytes of header can otherwise ask for gigabytes of pixels, or
// for seconds of work over pixels the file never had; textures and icons are far below these sizes.

#include <cstdint>
#include <cstdio>

namespace imagecodecs {

// Width and height each.
inline constexpr std::uint32_t MAX_IMAGE_SIDE = 16384;
// Width times height: 64 Mi pixels, at most 256 MiB of 32-bit pixels.
inline constexpr std::uint64_t MAX_IMAGE_PIXELS = std::uint64_t{1} << 26;

inline constexpr bool ImageSizeAllowed(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= MAX_IMAGE_PIXELS;
}

// The most that one byte of stored data can become, for each way images are stored: a reader compares what
// its header declares with the bytes the file has left, so that its work follows the bytes actually there.
//
// GIF LZW, in pixels: a code of w bits can stand for at most 2^w pixels (the table holds fewer than 2^w
// strings, each at most one longer than an earlier one), so 12-bit codes give at most 4096 pixels in 12 bits.
inline constexpr std::uint64_t LZW_PIXELS_PER_BYTE = 4096 * 8 / 12 + 1;
// Sun raster run-length coding, in bytes: three bytes (marker, count, value) stand for at most 256 bytes.
inline constexpr std::uint64_t SUN_RLE_BYTES_PER_BYTE = 256 / 3 + 1;
// SGI run-length coding, in samples: a count and one sample (two bytes at the least) give at most 127 samples.
inline constexpr std::uint64_t SGI_RLE_SAMPLES_PER_BYTE = 127 / 2 + 1;
// Deflate (PNG), in bytes of filtered rows: at most 1032 bytes come out of one byte.
inline constexpr std::uint64_t DEFLATE_BYTES_PER_BYTE = 1032;
// JPEG, in pixels: Huffman-coded data spends at least a bit on every 8 x 8 block it holds (512 pixels a byte
// for one component); twice that leaves room for what any ordinary encoder writes.
inline constexpr std::uint64_t JPEG_PIXELS_PER_BYTE = 1024;
// Uncompressed rows: a byte is a byte.
inline constexpr std::uint64_t STORED_BYTES_PER_BYTE = 1;

// True when `declared` units (pixels, samples or bytes, as `perByte` counts them) can come out of `available`
// bytes of data, each of which gives at most `perByte` units.
inline constexpr bool DeclaredSizeFitsData(std::uint64_t declared, std::uint64_t available, std::uint64_t perByte)
{
    return perByte > 0 && (declared + perByte - 1) / perByte <= available;
}

// Bytes of an open file, 0 when it cannot tell; its position is kept.
inline std::uint64_t FileBytes(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

} // namespace imagecodecs
