/*
 * Keeps the record's DIB in one movable, zero-filled global block that stays locked while it is
 * held. `dib` therefore stays a plain pointer until FreeBits unlocks the block and frees it.
 */
#include "imagecodecs/image/ovexdibdata.h"

#include "platform/win32/globalmem.h"

namespace ovximage {

bool OvexDibData::AllocateBits(std::size_t bytes)
{
    FreeBits();
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    if (!memory)
        return false;
    dib = static_cast<unsigned char*>(GlobalLock(memory));
    if (!dib) {
        GlobalFree(memory);
        return false;
    }
    dibMemory = memory;
    dibBytes = bytes;
    return true;
}

void OvexDibData::FreeBits()
{
    if (!dibMemory)
        return;
    GlobalUnlock(dibMemory);
    GlobalFree(dibMemory);
    dibMemory = nullptr;
    dib = nullptr;
    dibBytes = 0;
}

} // namespace ovximage
