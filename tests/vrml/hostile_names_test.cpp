// Names a world writes reach the reader's messages readable: whatever bytes a DEF or USE name holds (a line
// break, a terminal's controls, bytes that are no UTF-8), a message is one line of printable text that quotes
// them as "\xNN", and keeps the UTF-8 characters as they are.

#include "vrml_reading.h"

#include "platform/win32/utf8.h"

#include "support/hostile_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using vrmltest::ParsedWorld;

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
    for (const HostileText& h : kHostileTexts) {
        for (const Place& p : places) {
            const std::string world = put(p.world, h.text);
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
