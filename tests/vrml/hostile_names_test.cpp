// Names a world writes reach the reader's messages readable: whatever bytes a DEF or USE name holds (a line
// break, a terminal's controls, bytes that are no UTF-8), a message is one line of printable text that quotes
// them as "\xNN", and keeps the UTF-8 characters as they are.

#include "vrml_reading.h"

#include "platform/win32/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using vrmltest::ParsedWorld;

struct Hostile {
    std::string_view name;      // as the world writes it
    std::string_view readable;  // as a message quotes it
};

// Every name here is one token (no white space but in quotes).
constexpr Hostile kHostile[] = {
    {"x\ntazel: saved fake.png", "x\\x0Atazel: saved fake.png"},
    {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
    {"\x1B[2J\x1B[1;31mred", "\\x1B[2J\\x1B[1;31mred"},
    {"Caf\xE9", "Caf\\xE9"},
    {"Caf\xC3\xA9", "Caf\xC3\xA9"},
    {"c1\x85\x9B" "0m", "c1\\x85\\x9B" "0m"},
    {"nel\xC2\x85", "nel\\xC2\\x85"},
    {"del\x7F", "del\\x7F"},
};

// A message as it must be: printable text on one line (writing it readable changes nothing).
bool Readable(std::string_view message) { return win32::ReadableText(message) == message; }

TEST(HostileNames, AReferencesNameIsQuotedReadable)
{
    struct Place {
        std::string world;   // NAME stands for the name
        std::string message; // NAME stands for its readable form
    };
    const Place places[] = {
        {"Cube { } USE \"NAME\"", "Unknown reference \"NAME\""},
        {"Cube { } DEF \"NAME\" { }", "Invalid definition of NAME"},
        {"Separator { DEF A Cube { } USE \"NAME\" }", "Unknown reference \"NAME\""},
    };
    const auto put = [](std::string text, std::string_view name) {
        return text.replace(text.find("NAME"), 4, name);
    };
    for (const Hostile& h : kHostile) {
        for (const Place& p : places) {
            const std::string world = put(p.world, h.name);
            SCOPED_TRACE(win32::ReadableText(world));
            ParsedWorld w(world);
            ASSERT_FALSE(w.messages().empty());
            for (const std::string& m : w.messages())
                EXPECT_TRUE(Readable(m)) << win32::ReadableText(m);
            EXPECT_TRUE(w.said(put(p.message, h.readable))) << win32::ReadableText(w.messages().front());
        }
    }
}

} // namespace
