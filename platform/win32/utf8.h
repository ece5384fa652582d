#pragma once
// UTF-8 beside the system's own 8-bit text (code page 1252, codepage.h): the one reader and writer of UTF-8
// sequences, and the readable form in which every text from outside (a world's names and texts, file names,
// URLs, a server's words) is written to a person, so that none writes raw bytes or terminal controls.

#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

// The length of the UTF-8 sequence `text` begins with when it is a whole and shortest one of a character (no
// surrogate, none past U+10FFFF): 1 for ASCII, 2 to 4 for others; 0 when it begins none (empty text, a byte
// that begins no sequence, a sequence cut short, overlong or out of range).
std::size_t Utf8Length(std::string_view text);

// The character of a whole UTF-8 sequence (`sequence` is as long as its `Utf8Length`).
char32_t Utf8Decode(std::string_view sequence);

// `c` (at most U+10FFFF) appended to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Whether `text` is valid UTF-8 holding at least one multi-byte sequence: ASCII alone says nothing of it.
bool IsUtf8Text(std::string_view text);

// `text` as it is written to a person: its UTF-8 characters as they are, and every byte that is no part of a
// UTF-8 character, every control character (C0, DEL and the C1 controls U+0080 to U+009F) and every character
// that reorders or breaks a line in a terminal or log viewer (the bidirectional controls U+200E, U+200F,
// U+202A to U+202E and U+2066 to U+2069, the line and paragraph separators U+2028 and U+2029), as "\xNN", a
// byte each. The result is one line of printable text, and writing it again changes nothing.
std::string ReadableText(std::string_view text);

} // namespace win32
