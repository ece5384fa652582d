// The tokeniser: header check, white space and comments, strings, identifiers, numbers and put-back.

#include "vrml_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using vrmltest::HEADER;
using vrmltest::MemoryStream;

namespace {

// An input over a text; the name table lives as long as it does.
struct Tokens {
    // Prepends HEADER unless withHeader is false, which lets the header cases feed raw first
    // lines. The collected messages are cleared and the Collect observer is installed before the
    // stream is bound, so each case sees only its own messages. The observer it replaces is kept
    // for the destructor.
    explicit Tokens(std::string_view text, bool withHeader = true)
        : stream(MemoryStream(withHeader ? std::string(HEADER) + std::string(text) : std::string(text)))
    {
        vrmltest::Messages().clear();
        previous = QvSetErrorObserver(vrmltest::Collect);
        in.setStream(stream.get());
    }
    // Restores the observer the constructor replaced and frees the name table the reads filled, so
    // the names of one case do not reach the next.
    ~Tokens()
    {
        QvSetErrorObserver(previous);
        QvName::freeTable();
    }

    // Drains the input through get, one character at a time, so the result is exactly what the
    // last read left, put-back characters included.
    std::string rest()
    {
        std::string out;
        char c;
        while (in.get(c))
            out += c;
        return out;
    }

    // Declared before in, so it is built first and destroyed last; in holds only the raw pointer
    // given to setStream.
    std::unique_ptr<OvexStream> stream;
    QvInput in;
    QvErrorObserver previous = nullptr;
};

} // namespace

TEST(VrmlHeader, OnlyTheFirstFourCharactersOfEitherHeaderCount)
{
    struct Case {
        std::string_view text;
        bool accepted;
        int lineAfter;
    };
    const Case cases[] = {
        {"#VRML V1.0 ascii\nCube", true, 2},
        {"#Inventor V1.0 ascii\nCube", true, 2},
        {"#Inventor V2.0 ascii\nCube", true, 2},
        {"#VRML V2.0 utf8\nCube", true, 2},
        {"#Inv\nCube", true, 2},
        {"#VRML V1.0 ascii\rCube", true, 2},
        {"#VRML V1.0 ascii\r\nCube", true, 2},
        {"#VRML V1.0 ascii", true, 1},
        {"# VRML V1.0 ascii\nCube", false, 2},
        {"#VR\nCube", false, 2},
        {" #VRML V1.0 ascii\nCube", false, 1},
        {"Cube", false, 1},
        {"", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tokens t(c.text, false);
        QvName name;
        // The header is checked on the first read, which returns false when the header is
        // rejected.
        EXPECT_EQ(t.in.read(name, true), c.accepted);
        EXPECT_EQ(t.in.isReadable(), c.accepted);
        EXPECT_EQ(t.in.getLineNum(), c.lineAfter);
        if (c.accepted) {
            // "#VRML V1.0 ascii" alone leaves nothing after the header, so the read succeeds with
            // an empty name.
            EXPECT_EQ(name.view(), c.text.ends_with("Cube") ? "Cube" : "");
        } else {
            EXPECT_EQ(vrmltest::Messages().at(0), "File does not have a valid header string");
        }
    }
}

TEST(VrmlHeader, OverlongHeaderLineIsConsumedWhole)
{
    // Ten thousand characters follow the header with no line end between them. The whole line must
    // be skipped for the name after it to read as "Cube".
    std::string text = "#VRML V1.0 ascii" + std::string(10000, 'x') + "\nCube";
    Tokens t(text, false);
    QvName name;
    ASSERT_TRUE(t.in.read(name, true));
    EXPECT_EQ(name.view(), "Cube");
}

TEST(VrmlTokens, WhiteSpaceCommentsAndLines)
{
    Tokens t(" \t\v\f\r\n# a comment { }\n  \n Cube # trailing");
    QvName name;
    ASSERT_TRUE(t.in.read(name, true));
    EXPECT_EQ(name.view(), "Cube");
    EXPECT_EQ(t.in.getLineNum(), 5);
    char c;
    // The trailing comment runs to the end of the input, so this read finds no character and
    // fails.
    EXPECT_FALSE(t.in.read(c));
    EXPECT_TRUE(t.in.eof());
    // The end of the input ends a comment: a world whose last line is a comment is whole.
    EXPECT_TRUE(vrmltest::Messages().empty());
}

TEST(VrmlTokens, EveryKindOfLineEndEndsCommentsAndCountsOneLine)
{
    // A Mac world (CR), a Windows world (CR LF) and a Unix one (LF), each ending in a comment without a line
    // end: the same nodes, and every message at the same line, including after a skipped body and a string
    // that spans lines.
    for (const std::string end : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CR LF");
        std::string text = "#VRML V1.0 ascii" + end + "# a comment" + end + "Cube {" + end + " # another" + end +
            "width 1" + end + "}" + end + "Cubx { \"a" + end + "b\" {" + end + "nested }" + end + "}" + end +
            "Cube { colour 1 }" + end + "AsciiText { string \"one" + end + "two\" }" + end + "Cube { colour 2 }" +
            end + "# the last line, a comment";
        vrmltest::ParsedWorld w(vrmltest::MemoryStream(text));
        EXPECT_TRUE(w.ok);
        EXPECT_EQ(w.count(), 5);
        const std::vector<std::string> expected = {"7: Unknown node type \"Cubx\": skipped",
            "11: Unknown field \"colour\"", "14: Unknown field \"colour\""};
        EXPECT_EQ(vrmltest::LinedMessages(), expected);
        ASSERT_NE(w.as<QvAsciiText>(3), nullptr);
        // The string keeps its inner line end as written, whichever kind it is.
        EXPECT_EQ(w.as<QvAsciiText>(3)->string.values[0].view(), "one" + end + "two");
    }
}

TEST(VrmlTokens, ACrLfAcrossBlocksOfAFileCountsOneLine)
{
    // The CR of a CR LF is the last byte of the first and of the second block the file is read in.
    constexpr std::size_t BLOCK = 64 * 1024;
    std::string text(HEADER);
    // The header, the '#' and BLOCK - 1 - size - 1 padding bytes make BLOCK - 1 bytes. The CR
    // therefore lands at index BLOCK - 1 and its LF at BLOCK, the first byte of the next block.
    // This relies on HEADER being shorter than BLOCK.
    text += "#" + std::string(BLOCK - 1 - text.size() - 1, 'x') + "\r\n";
    ASSERT_EQ(text[BLOCK - 1], '\r');
    text += "#" + std::string(2 * BLOCK - 1 - text.size() - 1, 'y') + "\r\n";
    ASSERT_EQ(text[2 * BLOCK - 1], '\r');
    // And a Mac line after them.
    text += "# one more line\rCubx { }";
    // The process id in the file name keeps runs in separate processes from sharing one file.
    auto path = std::filesystem::temp_directory_path() / ("vrml_crlf_" + std::to_string(getpid()) + ".wrl");
    std::ofstream(path, std::ios::binary) << text;
    auto file = std::make_unique<OvexStreamFile>();
    // Open reports success with 1.
    ASSERT_EQ(file->Open(path.c_str(), 0, 0), 1);
    {
        // The world takes the file stream and ends with the enclosing braces, before the file is
        // removed.
        vrmltest::ParsedWorld w(std::move(file));
        EXPECT_TRUE(w.ok);
        EXPECT_EQ(vrmltest::LinedMessages(), std::vector<std::string>{"5: Unknown node type \"Cubx\": skipped"});
    }
    std::filesystem::remove(path);
}

// A backslash escapes only a quote. In the third case, the first backslash is followed by another
// and is kept, and the second escapes the quote. The string then runs unterminated to the end,
// giving a\"b. An unquoted string runs up to white space and keeps braces and commas, as in
// "bare},".
TEST(VrmlTokens, Strings)
{
    struct Case {
        std::string_view text;
        std::string_view value;
        std::string_view rest;
    };
    const Case cases[] = {
        {"\"hello world\" x", "hello world", " x"},
        {"\"say \\\"hi\\\"\"", "say \"hi\"", ""},
        {"\"a\\\\\"b", "a\\\"b", ""},
        {"\"back\\slash\"", "back\\slash", ""},
        {"\"two\nlines\"", "two\nlines", ""},
        {"\"unterminated", "unterminated", ""},
        {"bare}, x", "bare},", " x"},
        {"  A}\n", "A}", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tokens t(c.text);
        QvString s;
        // Even an unterminated string reads successfully, holding what came before the end.
        ASSERT_TRUE(t.in.read(s));
        EXPECT_EQ(s.view(), c.value);
        EXPECT_EQ(t.rest(), c.rest);
    }
    // White space alone holds no string, so the read fails.
    Tokens empty("   ");
    QvString s;
    EXPECT_FALSE(empty.in.read(s));
}

TEST(VrmlTokens, LongStringCrossesEveryChunk)
{
    std::string value(200000, 'q');
    value[70000] = '\n';
    Tokens t("\"" + value + "\" Cube");
    QvString s;
    ASSERT_TRUE(t.in.read(s));
    EXPECT_EQ(s.view(), value);
    EXPECT_EQ(t.in.getLineNum(), 3);
}

TEST(VrmlTokens, Identifiers)
{
    struct Case {
        std::string_view text;
        std::string_view name;
        std::string_view rest;
    };
    // 300 letters exceed the name limit: the first 255 are kept and the other 45 are consumed and
    // dropped, which leaves " next".
    const std::string letters300(300, 'a');
    const std::string more = letters300 + " next";
    // A name cannot start with a digit, so "9abc" yields an empty name and consumes nothing. A '-'
    // ends a name.
    const Case cases[] = {
        {"Separator{", "Separator", "{"},
        {"_a1_b2 x", "_a1_b2", " x"},
        {"9abc", "", "9abc"},
        {"}", "", "}"},
        {"", "", ""},
        {"a-b", "a", "-b"},
        {more, std::string_view(letters300).substr(0, 255), " next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        Tokens t(c.text);
        QvName name;
        // The read succeeds even when no name is there; the name is then empty.
        ASSERT_TRUE(t.in.read(name, true));
        EXPECT_EQ(name.view(), c.name);
        EXPECT_EQ(t.rest(), c.rest);
    }
}

TEST(VrmlTokens, Integers)
{
    struct Case {
        std::string_view text;
        bool ok;
        std::int32_t value;
        std::string_view rest;
    };
    // A leading 0 means octal and 0x means hex, with a lower-case x only: "0X1F" reads 0 and
    // leaves "X1F". "09" is consumed whole and reads 0. A sign, or "0x", with no digits after it
    // fails after consuming them. Values past the int32 range clamp to its limits, while the
    // 259-digit number fails with all its digits consumed.
    const Case cases[] = {
        {"42", true, 42, ""},
        {"-17,", true, -17, ","},
        {"+5", true, 5, ""},
        {"010", true, 8, ""},
        {"09 ", true, 0, " "},
        {"0x1F]", true, 31, "]"},
        {"0xff", true, 255, ""},
        {"0X1F", true, 0, "X1F"},
        {"0x ", false, 0, " "},
        {"-a", false, 0, "a"},
        {"abc", false, 0, "abc"},
        {"1.5", true, 1, ".5"},
        {"99999999999", true, 2147483647, ""},
        {"-99999999999", true, -2147483647 - 1, ""},
        {"0x7FFFFFFF", true, 2147483647, ""},
        {std::string_view("12345678901234567890123456789012345678901234567890"
                          "12345678901234567890123456789012345678901234567890"
                          "12345678901234567890123456789012345678901234567890"
                          "12345678901234567890123456789012345678901234567890"
                          "12345678901234567890123456789012345678901234567890"
                          "123456789 x"),
         false, 0, " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        Tokens t(c.text);
        std::int32_t value = 0;
        EXPECT_EQ(t.in.read(value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(t.rest(), c.rest);
    }
}

TEST(VrmlTokens, ShortAndUnsignedIntegers)
{
    // An int16 read keeps the low 16 bits, so 70000 & 0xFFFF gives 4464. An unsigned value past 32
    // bits clamps to 0xFFFFFFFF.
    Tokens t("70000 -1 0xFFFFFFFF 0x1FFFFFFFF -3");
    std::int16_t s = 0;
    ASSERT_TRUE(t.in.read(s));
    EXPECT_EQ(s, static_cast<std::int16_t>(70000 & 0xFFFF));
    ASSERT_TRUE(t.in.read(s));
    EXPECT_EQ(s, -1);
    std::uint32_t u = 0;
    ASSERT_TRUE(t.in.read(u));
    EXPECT_EQ(u, 0xFFFFFFFFu);
    ASSERT_TRUE(t.in.read(u));
    EXPECT_EQ(u, 0xFFFFFFFFu);
    // The unsigned read takes no sign.
    EXPECT_FALSE(t.in.read(u));
}

TEST(VrmlTokens, Reals)
{
    struct Case {
        std::string_view text;
        bool ok;
        float value;
        std::string_view rest;
    };
    // A failed real leaves behind what it consumed: "1e" and "." are consumed whole, while "1e+x"
    // and "-.x" stop at the 'x'. 1e-400 underflows to 0.
    const Case cases[] = {
        {"1", true, 1.0f, ""},
        {"-2.5", true, -2.5f, ""},
        {".5", true, 0.5f, ""},
        {"3.", true, 3.0f, ""},
        {"1e-3", true, 0.001f, ""},
        {"+4E2", true, 400.0f, ""},
        {"1.e2", true, 100.0f, ""},
        {"0.1,", true, 0.1f, ","},
        {"1e", false, 0, ""},
        {"1e+x", false, 0, "x"},
        {".", false, 0, ""},
        {"-.x", false, 0, "x"},
        {"-x", false, 0, "x"},
        {"1e-400", true, 0.0f, ""},
        {"7.25 8", true, 7.25f, " 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tokens t(c.text);
        float value = -99;
        EXPECT_EQ(t.in.read(value), c.ok);
        if (c.ok) {
            EXPECT_FLOAT_EQ(value, c.value);
        }
        EXPECT_EQ(t.rest(), c.rest);
    }
    // Past the float range, which ends near 3.4e38, both magnitudes become infinities of their own
    // sign.
    Tokens huge("1e400 -1e39");
    float f = 0;
    ASSERT_TRUE(huge.in.read(f));
    EXPECT_TRUE(std::isinf(f) && f > 0);
    ASSERT_TRUE(huge.in.read(f));
    EXPECT_TRUE(std::isinf(f) && f < 0);
}

TEST(VrmlTokens, RealsIgnoreTheLocale)
{
    // The locale name is copied because a later setlocale call may overwrite the string the first
    // call returned.
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale unchanged, so the skip needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    Tokens t("2.5 1,5");
    float f = 0;
    EXPECT_TRUE(t.in.read(f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(t.in.read(f));
    // The comma is no decimal point here: "1,5" reads as 1 whatever the locale.
    EXPECT_FLOAT_EQ(f, 1.0f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(VrmlTokens, NulAndFFBytesAreData)
{
    using namespace std::string_literals;
    // The s suffix makes a std::string that keeps the embedded NUL. Each literal is split after
    // \xFF because a hex escape would otherwise swallow the hex digits that follow it, such as the
    // 3 and 4 of "34" or the 'c'.
    Tokens t("12\xFF" "34 \"a\0b\xFF" "c\" name\xFF"s);
    std::int32_t i = 0;
    ASSERT_TRUE(t.in.read(i));
    EXPECT_EQ(i, 12);
    char c;
    // The 0xFF byte that ended the integer is returned as data. It is neither skipped as white
    // space nor taken as the end of the input.
    ASSERT_TRUE(t.in.get(c));
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    ASSERT_TRUE(t.in.read(i));
    EXPECT_EQ(i, 34);
    QvString s;
    ASSERT_TRUE(t.in.read(s));
    EXPECT_EQ(s.view(), "a\0b\xFF" "c"s);
    QvName n;
    ASSERT_TRUE(t.in.read(n, true));
    EXPECT_EQ(n.view(), "name");
    // The 0xFF byte after the name is still there, and then the input ends.
    ASSERT_TRUE(t.in.get(c));
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    EXPECT_FALSE(t.in.get(c));
    EXPECT_TRUE(t.in.eof());
}

TEST(VrmlTokens, PutBack)
{
    Tokens t("abc def");
    char c;
    // Reads 'a' and puts it back. "xy" is then queued ahead of it, so the next character is 'x'.
    ASSERT_TRUE(t.in.read(c));
    t.in.putBack(c);
    t.in.putBack("xy");
    ASSERT_TRUE(t.in.get(c));
    EXPECT_EQ(c, 'x');
    // A character put back while the queued text is read steps back inside it.
    t.in.putBack(c);
    QvName n;
    ASSERT_TRUE(t.in.read(n, true));
    EXPECT_EQ(n.view(), "xyabc");
    // A character that differs from the one last read is queued, not written over the input.
    t.in.putBack('Z');
    // The 'Z' comes before the space at which the name read stopped.
    EXPECT_EQ(t.rest(), "Z def");
}

TEST(VrmlTokens, FileStreamTokensCrossBlockBoundaries)
{
    // Numbers and names straddle every block boundary of a file read in blocks, and a put-back at each
    // boundary still returns the right character.
    std::string text(HEADER);
    std::vector<int> values;
    // Pairs of a multiple of seven and a numbered name are added until the text passes 300000
    // bytes. That spans several 64 KiB blocks, so tokens fall across every block boundary.
    for (int i = 0; text.size() < 300000; ++i) {
        values.push_back(i * 7);
        text += std::to_string(i * 7) + " name" + std::to_string(i) + " ";
    }
    auto path = std::filesystem::temp_directory_path() / ("vrml_blocks_" + std::to_string(getpid()) + ".wrl");
    std::ofstream(path, std::ios::binary) << text;
    auto file = std::make_unique<OvexStreamFile>();
    ASSERT_EQ(file->Open(path.c_str(), 0, 0), 1);
    QvInput in;
    in.setStream(file.get());
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::int32_t v = -1;
        ASSERT_TRUE(in.read(v)) << i;
        ASSERT_EQ(v, values[i]);
        char c;
        // Takes the first character of the name, after the white space, and puts it back. The
        // put-back must work even when that character was the first of a new block.
        ASSERT_TRUE(in.read(c));
        in.putBack(c);
        QvName n;
        ASSERT_TRUE(in.read(n, true));
        ASSERT_EQ(n.view(), "name" + std::to_string(i));
    }
    // The trailing space is skipped and the input then ends. tell equals the file size once every
    // byte is consumed.
    EXPECT_TRUE(in.skipWhiteSpace());
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(in.tell(), static_cast<long>(text.size()));
    // The file is closed before the name table is freed and the file is removed.
    file.reset();
    QvName::freeTable();
    std::filesystem::remove(path);
}

TEST(VrmlTokens, ReadsFromTheStreamPosition)
{
    auto s = MemoryStream("junk" + std::string(HEADER) + "Cube");
    // The stream is moved past the four junk bytes before it is bound, so the header is checked at
    // that position. tell counts from the start of the stream: 4 + header + 4.
    s->Seek(4, 0);
    QvInput in;
    in.setStream(s.get());
    QvName n;
    ASSERT_TRUE(in.read(n, true));
    EXPECT_EQ(n.view(), "Cube");
    EXPECT_EQ(in.tell(), 4 + static_cast<long>(HEADER.size()) + 4);
    QvName::freeTable();
}
