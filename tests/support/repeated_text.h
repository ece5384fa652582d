#pragma once
// A text of `piece` repeated until it holds at least `size` bytes: the long names of the path model's tests and
// benchmark.

#include <cstddef>
#include <string>

inline std::string Repeated(const std::string& piece, std::size_t size)
{
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text;
}
