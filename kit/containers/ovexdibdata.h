#pragma once
// The record behind the kit's images: a packed device-independent bitmap with the palette and device
// bitmap made from it. The kit's own form, separate from the image library's (namespace ovximage).

#include "platform/win32/wintypes.h"

#include <cstddef>
#include <cstdint>

class OvexDibData {
public:
    OvexDibData() = default;
    // Frees the DIB memory and deletes the palette; the device bitmap stays with whoever took it.
    ~OvexDibData() { Free(); }
    OvexDibData(const OvexDibData&) = delete;
    OvexDibData& operator=(const OvexDibData&) = delete;

    // A new zeroed DIB of `bytes`; the old one is freed. False when the memory cannot be had.
    bool AllocateBits(std::size_t bytes);
    void FreeBits();
    // FreeBits and the palette.
    void Free();

    // The packed DIB: a 40-byte info header, the colour table, then the rows bottom-up.
    unsigned char* dib = nullptr;
    HPALETTE palette = nullptr;
    HBITMAP bitmap = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Bytes per DIB row. 32 bits rather than 16: a 32-bit row of the widest allowed image needs 17.
    std::uint32_t stride = 0;
    std::uint16_t references = 1;
    std::size_t dibBytes = 0;
};
