#pragma once
// How an image reader or converter fails when it will not make an image: the last error tells the texture
// manager why, so that it names the texture and the reason.

#include "platform/win32/errors.h"

#include <string>
#include <utility>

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

// The words naming the kind of the image last refused as one no reader here takes, on this thread.
inline std::string& RefusedKindWords()
{
    thread_local std::string words;
    return words;
}

// The file is an image of a kind no reader here takes, which `kind` names ("a BMP holding a PNG image"): a
// whole file, never called damaged.
inline bool RefusedKind(std::string kind)
{
    RefusedKindWords() = std::move(kind);
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

} // namespace win32
