/*
 * Converts between Windows code page 1252 bytes and UTF-16 or UTF-8, and implements the two Win32
 * conversion calls on top of that. Bytes 0x80-0x9F are looked up in kHigh, and every other byte
 * equals its own code point; the reverse direction searches the same table. Both API functions
 * check their arguments, then answer a sizing query, then convert one unit per unit, so output
 * length always equals input length.
 */
#include "platform/win32/codepage.h"

#include "platform/win32/errors.h"
#include "platform/win32/utf8.h"

#include <array>
#include <cstring>

namespace win32 {
namespace {

// Code page 1252's characters 0x80-0x9F; 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for themselves.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// CP_ACP is handled as 1252; every other code page is rejected by both API functions.
bool KnownCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_WINDOWS1252; }

}  // namespace

// Outside 0x80-0x9F a byte is its own code point (0xE9 gives U+00E9); inside, kHigh is indexed by
// byte minus 0x80, so 0x92 reads kHigh[0x12].
char16_t Cp1252ToUnicode(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte; }

std::optional<unsigned char> UnicodeToCp1252(char16_t ch) {
  // Code points 0x00-0x7F and 0xA0-0xFF map straight back; anything else needs a linear search of
  // the 32 table entries, and U+2019 found at index 0x12 gives 0x92.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string utf8;
  // The input size is only a lower bound, since each byte at or above 0x80 takes two or three
  // UTF-8 bytes.
  utf8.reserve(text.size());
  for (const char byte : text) AppendUtf8(utf8, Cp1252ToUnicode(static_cast<unsigned char>(byte)));
  return utf8;
}

}  // namespace win32

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, WCHAR* out, int outSize) {
  // A length of 0 is rejected outright; a null output buffer is accepted only with outSize 0, the
  // sizing query.
  if (!win32::KnownCodePage(codePage) || !text || length < -1 || length == 0 || outSize < 0 || (outSize > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Each byte becomes exactly one UTF-16 unit, so this count is both the input consumed and the
  // output needed.
  const std::size_t count = length == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
  if (count > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Sizing query: the count is returned without touching the output.
  if (outSize == 0) return static_cast<int>(count);
  if (count > static_cast<std::size_t>(outSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = win32::Cp1252ToUnicode(static_cast<unsigned char>(text[i]));
  return static_cast<int>(count);
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* text, int length, LPSTR out, int outSize,
    LPCSTR defaultChar, BOOL* usedDefault) {
  if (!win32::KnownCodePage(codePage) || !text || length < -1 || length == 0 || outSize < 0 || (outSize > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t count = 0;
  // The post-increment counts the terminating NUL too, so "ab" gives 3.
  if (length == -1)
    while (text[count++] != 0) {}
  else
    count = static_cast<std::size_t>(length);
  if (count > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Cleared even for a sizing query, which never examines whether characters convert.
  if (usedDefault) *usedDefault = FALSE;
  if (outSize == 0) return static_cast<int>(count);
  if (count > static_cast<std::size_t>(outSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (const auto byte = win32::UnicodeToCp1252(text[i])) {
      out[i] = static_cast<char>(*byte);
    } else {
      // Only the first byte of defaultChar is used.
      out[i] = defaultChar ? *defaultChar : '?';
      if (usedDefault) *usedDefault = TRUE;
    }
  }
  return static_cast<int>(count);
}
