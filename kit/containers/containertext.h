#pragma once
// Text helpers of the container operations: titles, files and URLs are compared without regard to case,
// and every copy into a buffer is bounded and terminated.

#include <cstddef>
#include <string>
#include <string_view>

namespace container_text {

char FoldCase(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);
// True when `text` contains `part` (case-blind unless `matchCase`).
bool Contains(std::string_view text, std::string_view part, bool matchCase);
std::string LowerCase(std::string_view text);
// Copies `text` into `out` (at most capacity - 1 characters, always terminated); returns `out`.
char* CopyBounded(std::string_view text, char* out, std::size_t capacity);

} // namespace container_text
