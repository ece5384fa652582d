/*
 * Checks the script tokenizer on ShapeText. mdlReadToken answers 1 with a token, 0 for an empty
 * token before a newline and -1 at the end of the text, keeping at most size - 1 characters.
 * mdlParseInt and mdlParseReal take a leading number as scanf would and refuse overflow.
 * mdlReadArgs reads operands by format letters, stops at a comment or a bad operand, and answers
 * how many it stored.
 */
#include "world3d/modelling/mdlerrors.h"
#include "world3d/modelling/mdltokens.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptTokens, SplitsWordsQuotesAndLines)
{
    struct Case {
        const char* text;
        std::size_t size;
        std::vector<std::pair<int, std::string>> tokens; // answers and texts, in order
    };
    // In the first case "\r" counts as a blank, so the line ends in an empty token (0) rather than
    // in a token holding it.
    const Case cases[] = {
        {"Vertex 1.0\t-2 \r\n", 64, {{1, "Vertex"}, {1, "1.0"}, {1, "-2"}, {0, ""}}},
        // A quoted token may hold blanks and escaped characters; it ends at its quote, a newline or the end.
        {"\"a b\\\"c\" x", 64, {{1, "a b\"c"}, {1, "x"}, {-1, ""}}},
        {"\"open\nnext", 64, {{1, "open"}, {0, ""}}},
        // Characters beyond size - 1 are read and dropped.
        {"abcdefgh ij", 4, {{1, "abc"}, {1, "ij"}, {-1, ""}}},
        {"", 64, {{-1, ""}}},
        {"\f\v x", 64, {{1, "x"}}},
    };
    for (const Case& c : cases) {
        // Each case gets its own ShapeText, so reading starts at the beginning of that text.
        ShapeText text{std::string(c.text)};
        std::string token;
        // The expected answers are read one after another from the same text, so each token
        // depends on where the previous read stopped.
        for (const auto& [answer, expected] : c.tokens) {
            EXPECT_EQ(mdlReadToken(text, token, c.size), answer) << c.text;
            EXPECT_EQ(token, expected) << c.text;
        }
    }
}

TEST(ScriptTokens, EmptyTokenLeavesTheNewlineUnread)
{
    ShapeText text{std::string("  \nnext")};
    std::string token;
    // Both reads stop before the newline and answer empty; only SkipLine moves past it.
    EXPECT_EQ(mdlReadToken(text, token, 64), MDL_TOKEN_EMPTY);
    EXPECT_EQ(mdlReadToken(text, token, 64), MDL_TOKEN_EMPTY);
    text.SkipLine();
    EXPECT_EQ(mdlReadToken(text, token, 64), MDL_TOKEN_READ);
    EXPECT_EQ(token, "next");
}

TEST(ScriptTokens, NumbersConvertLikeScanf)
{
    struct IntCase {
        const char* token;
        bool ok;
        int value;
    };
    // A number followed by other characters is taken up to them, so "12abc" gives 12 and "1.5"
    // gives 1. A doubled sign or a value beyond int range fails.
    for (const IntCase& c : {IntCase{"12", true, 12}, {"-7", true, -7}, {"+3", true, 3}, {"12abc", true, 12},
             {"1.5", true, 1}, {"abc", false, 0}, {"+-3", false, 0}, {"99999999999", false, 0}, {"", false, 0}}) {
        int value = 0;
        EXPECT_EQ(mdlParseInt(c.token, value), c.ok) << c.token;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.token;
        }
    }
    struct RealCase {
        const char* token;
        bool ok;
        float value;
    };
    // nan and inf are refused, and 1e300 fails because it lies beyond float range.
    for (const RealCase& c : {RealCase{"1.5", true, 1.5f}, {"-2e2", true, -200.0f}, {".25", true, 0.25f},
             {"+4", true, 4.0f}, {"3x", true, 3.0f}, {"nan", false, 0}, {"inf", false, 0}, {"1e300", false, 0},
             {"x", false, 0}}) {
        float value = 0;
        EXPECT_EQ(mdlParseReal(c.token, value), c.ok) << c.token;
        if (c.ok) {
            EXPECT_FLOAT_EQ(value, c.value) << c.token;
        }
    }
}

TEST(ScriptTokens, ReadArgsStopsAtCommentsAndBadOperands)
{
    int n = 0;
    float x = 0;
    std::string s;
    {
        ShapeText text{std::string("5 2.5 name rest")};
        EXPECT_EQ(mdlReadArgs(text, "dfs", {n, x, s}), 3);
        EXPECT_EQ(n, 5);
        EXPECT_FLOAT_EQ(x, 2.5f);
        EXPECT_EQ(s, "name");
    }
    {
        ShapeText text{std::string("5 #2.5\n")};
        // The # begins a comment, so only the 5 is stored.
        EXPECT_EQ(mdlReadArgs(text, "DF", {n, x}), 1);
    }
    {
        ShapeText text{std::string("5 x\n")};
        // The x is not a number for f, so reading stops after one operand.
        EXPECT_EQ(mdlReadArgs(text, "df", {n, x}), 1);
    }
    {
        ShapeText text{std::string(150, 'a')};
        // A string operand keeps 99 of the 150 characters.
        EXPECT_EQ(mdlReadArgs(text, "s", {s}), 1);
        EXPECT_EQ(s.size(), 99u);
    }
}

TEST(ScriptTokens, LowerCasesOnlyAsciiLetters)
{
    // The \xC4 byte lies outside A-Z and keeps its value.
    EXPECT_EQ(mdlLowerAscii("ModelBegin_\xC4"), "modelbegin_\xC4");
}

} // namespace
