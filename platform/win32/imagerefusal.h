#pragma once
// How an image reader or converter fails when it will not make an image: the last error tells the texture
// manager why, so that it names the texture and the reason.

#include "platform/win32/errors.h"

namespace win32 {

// The image claims more pixels than the image limits allow or than its bytes can hold.
inline bool RefusedPastLimits()
{
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
}

// The file ends before its image does: cut short when it was written, or shrinking while it was read.
inline bool RefusedCutShort()
{
    SetLastError(ERROR_HANDLE_EOF);
    return false;
}

// The memory for its pixels could not be had.
inline bool RefusedNoMemory()
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
}

} // namespace win32
