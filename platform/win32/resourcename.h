#pragma once
// Resource names: a numeric id travels in a name pointer's low word with the high bits zero.

#include "platform/win32/wintypes.h"

#include <cstdint>

inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }
inline LPSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(id)); }
