/*
 * Holds a buffer of bitmap bits with its byte count, and a GDI palette. AllocateBits frees any old
 * bits first and zero-fills the new buffer; on failure no buffer is held and the count is 0. Free
 * releases both bits and palette.
 */
#include "kit/containers/ovexdibdata.h"

#include "platform/win32/gdiobjects.h"

#include <new>

bool OvexDibData::AllocateBits(std::size_t bytes)
{
    FreeBits();
    dib = new (std::nothrow) unsigned char[bytes]();
    if (dib == nullptr)
        return false;
    dibBytes = bytes;
    return true;
}

void OvexDibData::FreeBits()
{
    delete[] dib;
    dib = nullptr;
    dibBytes = 0;
}

void OvexDibData::Free()
{
    FreeBits();
    if (palette != nullptr) {
        DeleteObject(palette);
        palette = nullptr;
    }
}
