#pragma once
// Small text helpers of the kit: bounded copies into a caller's buffer and comparisons without regard to
// case (ASCII, as the kit's names and file names are).

#include "platform/win32/hexdigit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kittext {

constexpr char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

using win32::HexValue;

constexpr bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i]))
            return false;
    return true;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// True when `text` contains `part` (anywhere; an empty part is always contained).
constexpr bool ContainsNoCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, part.size()), part))
            return true;
    return false;
}

inline std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = ToLower(c);
    return lower;
}

inline std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = ToUpper(c);
    return upper;
}

// A null pointer reads as empty text.
inline std::string_view View(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

// Copies as much of `text` as fits and terminates; returns false when it was cut. A null or empty buffer
// takes nothing.
inline bool CopyBounded(char* out, std::size_t capacity, std::string_view text)
{
    if (out == nullptr || capacity == 0)
        return text.empty();
    const std::size_t n = std::min(text.size(), capacity - 1);
    if (n > 0)
        std::memmove(out, text.data(), n);
    out[n] = '\0';
    return n == text.size();
}

// Whether the text holds the part, exactly as written.
constexpr bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Whether the text holds any of the parts, exactly as written.
inline bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts)
{
    for (std::string_view part : parts)
        if (Contains(text, part))
            return true;
    return false;
}

// Whether the text holds any of the parts, without regard to case.
inline bool ContainsAnyNoCase(std::string_view text, std::initializer_list<std::string_view> parts)
{
    for (std::string_view part : parts)
        if (ContainsNoCase(text, part))
            return true;
    return false;
}

// A URL of another machine: it holds "http:" or "ftp:", written all in lower or all in upper case.
inline bool IsRemoteUrl(std::string_view url) { return ContainsAny(url, {"http:", "HTTP:", "ftp:", "FTP:"}); }

// A path of the kit's form with a drive: a letter, a colon and a backslash ("C:\\...").
inline bool IsDrivePath(std::string_view path)
{
    return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && path[2] == '\\';
}

} // namespace kittext
