/*
 * Reads and writes 16- and 32-bit unsigned values at a byte pointer in a fixed byte order,
 * whatever the machine's own order. Each value is built from single bytes by shifts, so the
 * pointer needs no alignment. A load and a store of the same order undo each other: StoreLE32
 * followed by LoadLE32 gives back the value.
 */
#pragma once
// Fixed-order integers in file headers: image formats store their fields little-endian (BMP) or big-endian
// (SGI, Sun raster) whatever the machine's own order.

#include <cstdint>

namespace imagecodecs {

inline std::uint16_t LoadLE16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t LoadLE32(const unsigned char* p)
{
    // Each byte is widened to 32 bits before it is shifted, because a top byte of 0x80 or more
    // shifted as an int would go past the int's range.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t LoadBE16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t LoadBE32(const unsigned char* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

inline void StoreLE16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void StoreLE32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void StoreBE16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
inline void StoreBE32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

} // namespace imagecodecs
