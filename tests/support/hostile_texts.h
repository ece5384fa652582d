#pragma once
// Texts from outside that try to break a line of the program's or take over the terminal, each with the readable
// form a line must quote it in: a line break, a terminal's title and screen controls, a byte that is no UTF-8,
// C1 controls raw and as UTF-8, DEL, marks that turn a line's direction or break it; a UTF-8 letter stays as it
// is. Each is one token of a world (no white space).

#include <string_view>

struct HostileText {
    std::string_view text;      // as it comes
    std::string_view readable;  // as a line writes it
};

inline constexpr HostileText kHostileTexts[] = {
    {"x\ntazel: saved fake.png", "x\\x0Atazel: saved fake.png"},
    {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
    {"\x1B[2J\x1B[1;31mred", "\\x1B[2J\\x1B[1;31mred"},
    {"Caf\xE9", "Caf\\xE9"},
    {"Caf\xC3\xA9", "Caf\xC3\xA9"},
    {"c1\x85\x9B" "0m", "c1\\x85\\x9B" "0m"},
    {"nel\xC2\x85", "nel\\xC2\\x85"},
    {"del\x7F", "del\\x7F"},
    {"rlo\xE2\x80\xAEtxt.exe", "rlo\\xE2\\x80\\xAEtxt.exe"},
    {"ls\xE2\x80\xA8tazel:", "ls\\xE2\\x80\\xA8tazel:"},
};
