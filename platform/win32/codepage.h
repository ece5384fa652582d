#pragma once
// The system's 8-bit text is Windows code page 1252; it becomes UTF-16 only for OLE automation calls. The
// conversion is one to one on all 256 bytes: the five bytes the page leaves unassigned map to the C1
// controls of the same value, as Windows maps them, so any byte string survives a round trip.

#include "platform/win32/wintypes.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_WINDOWS1252 = 1252;

namespace win32 {

// The Unicode character of a code page 1252 byte.
char16_t Cp1252ToUnicode(unsigned char byte);
// The byte of a Unicode character, when the code page has one.
std::optional<unsigned char> UnicodeToCp1252(char16_t ch);
// Text of the code page as UTF-8: each byte as its character (0x92 as U+2019, 0x80 as U+20AC).
std::string Cp1252ToUtf8(std::string_view text);

}  // namespace win32

// Code pages CP_ACP and 1252. A length of -1 converts through the terminating NUL and counts it; other NULs
// are characters like any other. With an output size of 0 the answer is the size needed; 0 is a failure
// (ERROR_INSUFFICIENT_BUFFER when the output is too small, ERROR_INVALID_PARAMETER for other code pages).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, WCHAR* out, int outSize);
// As above; a character the code page lacks becomes `defaultChar` ('?' when null) and sets *usedDefault.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* text, int length, LPSTR out, int outSize,
    LPCSTR defaultChar, BOOL* usedDefault);
