/*
 * Case-blind comparison and search fold each character to upper case with toupper. Each char is
 * cast to unsigned char first, so bytes above 127 never reach toupper as negative values.
 * LowerCase lowers a copy, and CopyBounded truncates text to fit a caller's buffer.
 */
#include "kit/containers/containertext.h"

#include <algorithm>
#include <cctype>

namespace container_text {

char FoldCase(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

bool Contains(std::string_view text, std::string_view part, bool matchCase)
{
    if (matchCase)
        return text.find(part) != std::string_view::npos;
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char x, char y) { return FoldCase(x) == FoldCase(y); })
        != text.end();
}

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

char* CopyBounded(std::string_view text, char* out, std::size_t capacity)
{
    // A null buffer or a zero capacity leaves room for nothing, so nothing is written.
    if (out == nullptr || capacity == 0)
        return out;
    // One place is kept for the terminator: capacity 4 and text "abcdef" copy "abc".
    const std::size_t count = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), count, out);
    out[count] = '\0';
    return out;
}

} // namespace container_text
