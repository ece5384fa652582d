#pragma once
// The value of one hexadecimal digit, shared by every reader of %XX escapes and hexadecimal texts.

namespace win32 {

// The value of one hexadecimal digit, or -1 for any other character.
constexpr int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace win32
