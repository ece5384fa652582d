#pragma once
// The record behind every image of this library: a packed device-independent bitmap with the palette and
// device bitmap made from it. Images share a record by reference count.

#include "platform/win32/wintypes.h"

#include <cstdint>

namespace ovximage {

class OvexDibData {
public:
    OvexDibData() = default;
    ~OvexDibData() { FreeBits(); }
    OvexDibData(const OvexDibData&) = delete;
    OvexDibData& operator=(const OvexDibData&) = delete;

    // A new zeroed DIB of `bytes`; the old one is freed. False when the memory cannot be had.
    bool AllocateBits(std::size_t bytes);
    // Frees the DIB memory. The palette and the device bitmap stay with whoever took them.
    void FreeBits();

    // The packed DIB: a 40-byte info header, the colour table, then the rows bottom-up.
    unsigned char* dib = nullptr;
    std::size_t dibBytes = 0;
    HGLOBAL dibMemory = nullptr;
    HPALETTE palette = nullptr;
    HBITMAP bitmap = nullptr;
    // Size when known without a DIB.
    WORD width = 0;
    WORD height = 0;
    // Bytes per DIB row. Wider than the 16 bits of old: a 32-bit row of the widest allowed image needs 17.
    DWORD stride = 0;
    WORD references = 1;
};

} // namespace ovximage
