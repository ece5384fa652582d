#pragma once
// Reads of exact sizes from a kit stream, for the readers of this library.

#include "kit/core/ovexstream.h"
#include "platform/win32/imagerefusal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace ovximage {

// True when all `count` bytes were read.
inline bool ReadExact(OvexStream& stream, void* data, std::size_t count)
{
    auto* out = static_cast<unsigned char*>(data);
    while (count > 0) {
        const unsigned long got = stream.StreamIn(out, count);
        if (got == 0)
            return false;
        out += got;
        count -= got;
    }
    return true;
}

// True when `count` bytes could be read and dropped.
inline bool SkipExact(OvexStream& stream, std::uint64_t count)
{
    unsigned char scratch[256];
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof scratch));
        if (!ReadExact(stream, scratch, piece))
            return false;
        count -= piece;
    }
    return true;
}

// Bytes from the stream's position to its end (0 when the stream cannot tell): all an image can be made of.
inline std::uint64_t BytesLeft(OvexStream& stream)
{
    const long at = stream.Tell();
    const long size = stream.lGetStreamSize();
    return at >= 0 && size > at ? static_cast<std::uint64_t>(size - at) : 0;
}

using win32::RefusedNoMemory;
using win32::RefusedPastLimits;

} // namespace ovximage
