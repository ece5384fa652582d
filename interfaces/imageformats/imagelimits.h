#pragma once
// The largest image any reader or converter accepts. Headers come from outside files, and a few bytes of
// header can otherwise ask for gigabytes of pixels; textures and icons are far below these sizes.

#include <cstdint>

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

} // namespace imagecodecs
