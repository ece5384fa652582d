// The one UTF-8 reader and writer, the readable form of texts from outside, and code page 1252 as UTF-8.

#include "platform/win32/codepage.h"
#include "platform/win32/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Utf8, OnlyWholeShortestSequencesOfCharactersAreUtf8)
{
    struct Case {
        std::string_view text;
        std::size_t length;  // of the sequence the text begins with
        bool utf8Text;       // valid, with a multi-byte sequence
    };
    const Case cases[] = {
        {"a\xC3\xA9", 1, true},
        {"\xC3\xA9", 2, true},                 // é
        {"\xE2\x80\x99", 3, true},             // ’
        {"\xF4\x8F\xBF\xBF", 4, true},         // U+10FFFF
        {"plain", 1, false},                   // ASCII says nothing
        {"", 0, false},
        {"\xE9t\xE9", 0, false},               // Latin-1 é
        {"\xC3", 0, false},                    // cut short
        {"\xC0\xAF", 0, false},                // overlong
        {"\xE0\x80\xAF", 0, false},            // overlong
        {"\xED\xA0\x80", 0, false},            // a surrogate
        {"\xF4\x90\x80\x80", 0, false},        // past U+10FFFF
        {"\xC3\xA9\xE9", 2, false},            // one byte after it is not
        {"\x80", 0, false},                    // a continuation byte alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(win32::Utf8Length(c.text), c.length);
        EXPECT_EQ(win32::IsUtf8Text(c.text), c.utf8Text);
    }
}

TEST(Utf8, EveryCharacterWrittenReadsBackAsItself)
{
    for (const char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'\xE9', U'\x7FF', U'\x800', U'\x2019', U'\xFFFD',
             U'\x10000', U'\x10FFFF'}) {
        std::string written;
        win32::AppendUtf8(written, c);
        ASSERT_EQ(win32::Utf8Length(written), written.size()) << static_cast<unsigned>(c);
        EXPECT_EQ(win32::Utf8Decode(written), c);
    }
}

// Texts a world, a file name or a server may hold, as a person reads them: one line, no terminal control.
TEST(Utf8, HostileTextsAreWrittenReadable)
{
    struct Case {
        std::string_view text;
        std::string_view readable;
    };
    const Case cases[] = {
        {"x\ntazel: saved fake.png", "x\\x0Atazel: saved fake.png"},
        {"a\rb\tc", "a\\x0Db\\x09c"},
        {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},            // sets a terminal's title
        {"\x1B[2J\x1B[31mred", "\\x1B[2J\\x1B[31mred"},        // CSI: clears the screen, colours
        {"Caf\xE9", "Caf\\xE9"},                              // a Latin-1 byte alone is no UTF-8
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},                       // é in UTF-8 stays
        {"it\xE2\x80\x99s", "it\xE2\x80\x99s"},               // ’ stays
        {"\x80\x85\x9B\x9F", "\\x80\\x85\\x9B\\x9F"},         // C1 bytes raw
        {"\xC2\x85\xC2\x9B" "1m", "\\xC2\\x85\\xC2\\x9B" "1m"}, // C1 controls in UTF-8 (NEL, CSI)
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},                     // U+00A0 is no control
        {"del\x7F", "del\\x7F"},
        {std::string_view("nul\0x", 5), "nul\\x00x"},
        {"back\\slash \\x41", "back\\slash \\x41"},           // a backslash is kept as it is
        // Marks that turn a line's direction or break it in a terminal or a log viewer (LRM, RLM, LRE to RLO,
        // LRI to PDI, the line and paragraph separators), each at both ends of its range; their neighbours stay.
        {"a\xE2\x80\x8E\xE2\x80\x8F" "b", "a\\xE2\\x80\\x8E\\xE2\\x80\\x8F" "b"},
        {"evil\xE2\x80\xAEgpj.exe", "evil\\xE2\\x80\\xAEgpj.exe"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
            "\\xE2\\x80\\xAA\\xE2\\x80\\xAB\\xE2\\x80\\xAC\\xE2\\x80\\xAD"},
        {"\xE2\x81\xA6x\xE2\x81\xA9", "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9"},
        {"line\xE2\x80\xA8para\xE2\x80\xA9", "line\\xE2\\x80\\xA8para\\xE2\\x80\\xA9"},
        {"\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const std::string readable = win32::ReadableText(c.text);
        EXPECT_EQ(readable, c.readable);
        EXPECT_EQ(win32::ReadableText(readable), readable) << "written twice";
    }
}

TEST(Utf8, TheCodePagesLettersAndMarksAreTheirOwnCharacters)
{
    // Code page 1252's 0x80-0x9F are letters and marks, not Latin-1's C1 controls.
    EXPECT_EQ(win32::Cp1252ToUtf8("it\x92s \x96 \x80 5"), "it\xE2\x80\x99s \xE2\x80\x93 \xE2\x82\xAC 5");
    EXPECT_EQ(win32::Cp1252ToUtf8("Caf\xE9 \xA0"), "Caf\xC3\xA9 \xC2\xA0");
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = win32::Cp1252ToUtf8(byte);
        ASSERT_EQ(win32::Utf8Length(utf8), utf8.size()) << b;
        EXPECT_EQ(win32::Utf8Decode(utf8), win32::Cp1252ToUnicode(static_cast<unsigned char>(b))) << b;
    }
}

} // namespace
