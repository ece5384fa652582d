// The letters of 3D text in the encodings worlds were written in: Latin-1 with Windows-1252's marks, and
// UTF-8. Each letter is drawn as itself or its plain form, never as another letter, and what could not be
// drawn whole is counted.

#include "world3d/view/ovextextletters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(TextLetters, EachLetterIsDrawnAsItsPlainFormAndCounted)
{
    struct Case {
        std::string_view bytes;
        std::string_view glyphs;
        int unaccented;
        int notDrawn;
    };
    const Case cases[] = {
        {"Hello, world! ~{}|\t", "Hello, world! ~{}|\t", 0, 0},
        // Latin-1: each byte a letter; the low seven bits of é would be i, of ü |.
        {"Caf\xE9 M\xFCller", "Cafe Muller", 2, 0},
        {"Stra\xDF" "e \xC6sop \xD8re \xFEorn \xC5land", "Strasse AEsop Ore thorn Aland", 5, 0},
        // Windows-1252's marks at 0x80-0x9F have plain forms; its five unassigned bytes are drawn as nothing.
        {"\x93quoted\x94 \x96 \x85 \x80 5 \x99", "\"quoted\" - ... EUR 5 TM", 0, 0},
        {"\x8A\x9A\x8C\x9C\x9F", "SsOEoeY", 5, 0},
        {"a\x81" "b\x9D", "ab", 0, 2},
        // Latin-1's signs: a plain form, nothing for the invisible soft hyphen, left out when there is none.
        {"a\xA0" "b\xAD" "c \xAB" "x\xBB \xBD \xA9", "a bc <<x>> 1/2 (C)", 0, 0},
        {"5\xB0 \xA3" "3 \xBFque?", "5 3 que?", 0, 3},
        // UTF-8 (valid, with a multi-byte sequence): one character a sequence.
        {"\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9", "Unicode", 4, 0},
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "Lodz", 3, 0},
        {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94 \xE2\x82\xAC", "\"q\" - EUR", 0, 0},
        {"\xCE\xA9mega \xD0\x96 \xF0\x9F\x99\x82", "mega  ", 0, 3},
        // Written decomposed: the accent after its letter is dropped and counted.
        {"e\xCC\x81t\xC3\xA9", "ete", 2, 0},
        {"\xEF\xBB\xBFok", "ok", 0, 0},
        // Not valid UTF-8 (an overlong sequence, a surrogate): each byte is Latin-1.
        {"\xC0\xAF", "A", 1, 1},
        {"\xED\xA0\x80", "i EUR", 1, 0},
        // Lines are decided on their own, and CR, LF and CR LF each end one.
        {"caf\xE9\n\xC3\xA9t\xC3\xA9", "cafe\nete", 3, 0},
        {"a\rb\r\nc\n", "a\nb\nc\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const OvexTextLetters letters = OvexReadTextLetters(c.bytes);
        EXPECT_EQ(letters.glyphs, c.glyphs);
        EXPECT_EQ(letters.unaccented, c.unaccented);
        EXPECT_EQ(letters.notDrawn, c.notDrawn);
        for (const char g : letters.glyphs)
            EXPECT_LT(static_cast<unsigned char>(g), 0x80u);
    }
}

TEST(TextLetters, NoLatin1ByteIsDrawnAsTheLetterOfItsLowSevenBits)
{
    // Whatever a byte from 0x80 is drawn as, it is not the ASCII letter its low seven bits name, unless that
    // letter is its own without the accent (Á as A).
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const std::string text(1, static_cast<char>(byte));
        const OvexTextLetters letters = OvexReadTextLetters(text);
        const char low = static_cast<char>(byte & 0x7F);
        const bool isLetter = (low >= 'a' && low <= 'z') || (low >= 'A' && low <= 'Z');
        if (isLetter && letters.glyphs == std::string(1, low)) {
            EXPECT_TRUE((byte >= 0xC0 && byte <= 0xC5) || (byte >= 0xE0 && byte <= 0xE5)) << letters.glyphs;
        }
    }
}

TEST(TextLetters, TheTextIsShownInUtf8WithControlsEscaped)
{
    EXPECT_EQ(OvexReadTextLetters("Caf\xE9").shown, "Caf\xC3\xA9");
    EXPECT_EQ(OvexReadTextLetters("Caf\xC3\xA9").shown, "Caf\xC3\xA9");
    EXPECT_EQ(OvexReadTextLetters("a\x01" "b\tc\\d\x9D \"q\"").shown, "a\\x01b\\tc\\\\d\\x9D \\\"q\\\"");
    EXPECT_EQ(OvexReadTextLetters("x\xE2\x80\xAEy").shown, "x\\u202Ey");
    EXPECT_EQ(OvexReadTextLetters("one\r\ntwo").shown, "one\\ntwo");
}

} // namespace
