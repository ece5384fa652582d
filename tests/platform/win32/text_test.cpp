// Fonts and text layout. Metrics depend on the font files, so the checks are relations between them.
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test draws on a 200 by 120 memory bitmap that starts white and has a 12-pixel Arial font
// selected; Ink then finds what a call drew.
class TextCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        HDC screen = GetDC(nullptr);
        // The memory DC is made compatible with the screen, and the screen DC is released as soon
        // as the bitmap has been made from it.
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        // The previously selected objects are kept so TearDown can put them back before deleting
        // the bitmap and font, because GDI objects should not be deleted while they are selected.
        oldBitmap = SelectObject(dc, bitmap);
        // A negative height asks for a 12-pixel character height, not counting internal leading.
        font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
        oldFont = SelectObject(dc, font);
        Clear();
    }
    void TearDown() override
    {
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteObject(font);
    }
    void Clear()
    {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The bounding box of the non-white pixels.
    RECT Ink() const
    {
        // The box starts inverted so that any inked pixel narrows it; with no ink it stays as it
        // is, with right at -1, which tests use to check that nothing was drawn.
        RECT box{kWidth, kHeight, -1, -1};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    TEXTMETRIC Metrics() const
    {
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        return tm;
    }
    SIZE Extent(const char* text) const
    {
        SIZE size{};
        GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
        return size;
    }

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 120;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ oldFont = nullptr;
};

TEST_F(TextCanvas, MetricsAndExtentsAreConsistent)
{
    const TEXTMETRIC tm = Metrics();
    EXPECT_GT(tm.tmAscent, 0);
    EXPECT_GT(tm.tmDescent, 0);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    const SIZE one = Extent("Tazel"), two = Extent("TazelTazel");
    EXPECT_EQ(one.cy, tm.tmHeight);
    // Twice the text is exactly twice as wide, so no spacing is added or taken away where the two
    // copies join.
    EXPECT_EQ(two.cx, 2 * one.cx);
    EXPECT_LT(Extent("iii").cx, Extent("WWW").cx);
    HFONT bold = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT bigger = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, bold);
    EXPECT_GT(Extent("Tazel").cx, one.cx);
    SelectObject(dc, bigger);
    // Doubling the height must widen the word by more than half again, so a 30-pixel word must
    // measure above 45.
    EXPECT_GT(Extent("Tazel").cx, one.cx * 3 / 2);
    // The fixture font goes back in before the two new fonts are deleted, so neither is deleted
    // while selected.
    SelectObject(dc, font);
    DeleteObject(bold);
    DeleteObject(bigger);
}

TEST_F(TextCanvas, TextOutDrawsWithinItsExtentInTheTextColour)
{
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 20, "Hello", -1);
    const RECT ink = Ink();
    const SIZE size = Extent("Hello");
    EXPECT_GE(ink.left, 10);
    // One pixel of slack allows for a glyph that overhangs its advance.
    EXPECT_LE(ink.right, 10 + size.cx + 1);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 20 + size.cy);
    EXPECT_GT(ink.right - ink.left, size.cx / 2);
    // Opaque mode fills the whole cell with the background colour.
    Clear();
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));
    TextOut(dc, 10, 20, "Hello", 5);
    // Both corners of the extent-sized cell are background, and the pixel just to the right of it
    // is untouched.
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 10 + size.cx - 1, 20 + size.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 10 + size.cx, 20), RGB(255, 255, 255));
}

TEST_F(TextCanvas, CalcRectWithWordBreakWrapsToLinesOfTheFontHeight)
{
    const char* text = "A long line of text that can never fit into a narrow rectangle of sixty pixels";
    RECT r{0, 0, 60, 0};
    const int height = DrawText(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    const TEXTMETRIC tm = Metrics();
    // At 60 pixels the sentence needs at least three lines, and the height is a whole number of
    // lines.
    EXPECT_GE(height, 3 * tm.tmHeight);
    EXPECT_EQ(height % tm.tmHeight, 0);
    EXPECT_EQ(r.bottom, height);
    // A word wider than the rectangle is not broken, so the measured width may grow by up to one
    // such word.
    EXPECT_LE(r.right, 60 + Extent("rectangle").cx);
    EXPECT_EQ(Ink().right, -1);  // measuring draws nothing
    // Single line: one line whatever the width.
    RECT single{0, 0, 60, 0};
    EXPECT_EQ(DrawText(dc, text, -1, &single, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(single.right, Extent(text).cx);
    // Explicit line breaks count without word breaking.
    RECT lines{0, 0, 500, 0};
    // Both CR LF and a lone LF end a line, giving three lines of one font height each.
    EXPECT_EQ(DrawText(dc, "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
}

TEST_F(TextCanvas, AlignmentPlacesTheInk)
{
    struct Case {
        UINT format;
        bool right;
        bool centre;
    };
    const Case cases[] = {{DT_LEFT, false, false}, {DT_CENTER, false, true}, {DT_RIGHT, true, false}};
    const SIZE size = Extent("Mid");
    for (const Case& c : cases) {
        Clear();
        RECT r{0, 0, kWidth, kHeight};
        DrawText(dc, "Mid", -1, &r, c.format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        const RECT ink = Ink();
        const int middle = (ink.left + ink.right) / 2;
        if (c.centre) {
            EXPECT_NEAR(middle, kWidth / 2, 3);
        } else if (c.right) {
            // Right-aligned ink starts no further left than the text's width from the right edge.
            EXPECT_GE(ink.left, kWidth - size.cx - 1);
        } else {
            EXPECT_LE(ink.right, size.cx + 1);
        }
        // DT_VCENTER puts the middle of the ink within half a line of 60.
        EXPECT_NEAR((ink.top + ink.bottom) / 2, kHeight / 2, Metrics().tmHeight / 2);
    }
}

TEST_F(TextCanvas, PrefixesEllipsisAndTabs)
{
    RECT a{0, 0, 500, 0}, b{0, 0, 500, 0};
    DrawText(dc, "&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawText(dc, "File", -1, &b, DT_CALCRECT | DT_SINGLELINE);
    // Without DT_NOPREFIX the ampersand only marks the next letter and takes no width.
    EXPECT_EQ(a.right, b.right);
    RECT c{0, 0, 500, 0};
    DrawText(dc, "&File", -1, &c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(c.right, b.right);
    RECT narrow{0, 0, 50, 0};
    DrawText(dc, "a rather long title for a small box", -1, &narrow, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(narrow.right, 50);
    RECT tabs{0, 0, 500, 0};
    DrawText(dc, "a\tb", -1, &tabs, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    // Tab stops default to eight average character widths, so the b starts at least that far in.
    EXPECT_GE(tabs.right, 8 * Metrics().tmAveCharWidth);
}

TEST_F(TextCanvas, StockFontsAndFaceNames)
{
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    // A fixed-pitch font gives narrow and wide letters the same advance.
    EXPECT_EQ(Extent("iiii").cx, Extent("WWWW").cx);
    char face[LF_FACESIZE] = {};
    EXPECT_GT(GetTextFace(dc, sizeof face, face), 0);
    EXPECT_NE(std::string(face).find("Mono"), std::string::npos);
    LOGFONT lf;
    // GetObject returns the number of bytes it filled, here a whole LOGFONT, holding the face name
    // that was asked for in SetUp.
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    SelectObject(dc, font);
}

} // namespace

namespace {

TEST_F(TextCanvas, EveryWordOnItsOwnLineInARectangleTooNarrowForAny)
{
    // A 1-pixel width fits no word, so each of the four words takes its own line.
    RECT r{0, 0, 1, 0};
    const int height = DrawText(dc, "one two three four", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 4 * Metrics().tmHeight);
    EXPECT_EQ(r.right, Extent("three").cx);  // the widest word, unbroken
    RECT blank{0, 0, 10, 0};
    // Text made only of spaces still measures as one line.
    EXPECT_EQ(DrawText(dc, "      ", -1, &blank, DT_CALCRECT | DT_WORDBREAK), Metrics().tmHeight);
}

TEST_F(TextCanvas, AbsurdFontSizesAreBounded)
{
    // The most negative and most positive LONG, zero and -1 each serve as both height and width,
    // and the font must still measure and draw with a bounded height.
    for (LONG height : {LONG{-2147483647 - 1}, LONG{2147483647}, LONG{0}, LONG{-1}}) {
        HFONT f = CreateFont(height, height, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, f);
        const TEXTMETRIC tm = Metrics();
        EXPECT_GT(tm.tmHeight, 0);
        EXPECT_LT(tm.tmHeight, 2000);
        TextOut(dc, 0, 0, "x", 1);
        SelectObject(dc, old);
        DeleteObject(f);
    }
}

} // namespace
