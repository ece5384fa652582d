// Balloons drawn into a memory device context: the label style, where the box goes around its anchor, its
// width limits, and the text markers, which choose a drawing of their own and are never drawn.

#include "kitsession.h"

#include "platform/win32/bitmaps.h"
#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/gdiobjects.h"
#include "world3d/view/ovexballoon.h"

#include <string>
#include <vector>

namespace {

constexpr COLORREF kBackground = RGB(40, 40, 120);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Each test draws into a memory bitmap, 400 by 300 unless resized, filled with kBackground. The
// popup window is only handed to the balloon.
class Balloons : public KitSession {
protected:
    void SetUp() override
    {
        KitSession::SetUp();
        Window(400, 300);
    }
    void TearDown() override
    {
        // The canvas is released before the session ends.
        FreeCanvas();
        KitSession::TearDown();
    }

    void Window(int width, int height)
    {
        // Releasing the previous canvas first lets a test call Window again with a new size.
        FreeCanvas();
        w = width;
        h = height;
        // A popup of the "OvexObject" class gives the balloon a window to belong to. Drawing goes
        // to dc, not to this window.
        hwnd = CreateWindowEx(0, "OvexObject", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        // The bitmap must be selected into the memory DC before drawing can reach it. The object
        // it replaces is kept for FreeCanvas.
        old = SelectObject(dc, bitmap);
        Clear();
    }
    void Clear()
    {
        RECT all{0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(kBackground);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    void FreeCanvas()
    {
        if (dc == nullptr)
            return;
        // The original object is put back first, so the bitmap is no longer selected into the DC
        // when it is deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        dc = nullptr;
    }
    // Pixels are read row by row, so two captures of the same size compare element by element.
    std::vector<COLORREF> Pixels()
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(GetPixel(dc, x, y));
        return out;
    }
    int Count(COLORREF colour)
    {
        int n = 0;
        for (COLORREF c : Pixels())
            n += c == colour ? 1 : 0;
        return n;
    }
    // Draws a fresh balloon and returns it.
    std::unique_ptr<OvexBalloon> Draw(const std::string& text, int flags, int x, int y)
    {
        // A new balloon is made each time, so no state from an earlier draw carries over.
        auto balloon = std::make_unique<OvexBalloon>(mgr, hwnd);
        balloon->SetText(text.c_str());
        balloon->SetFlags(flags);
        balloon->SetAnchor(x, y);
        // The canvas is cleared before Render, so only this balloon's pixels are counted.
        Clear();
        balloon->Render(dc);
        return balloon;
    }

    int w = 0, h = 0;
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(Balloons, ALabelIsGreenOnBlackTextAtItsAnchorWithoutABox)
{
    // BALLOON_LABEL_MASK selects the label style.
    auto label = Draw("Gate", BALLOON_LABEL_MASK, 50, 60);
    EXPECT_GT(Count(kGreen), 0);
    EXPECT_EQ(Count(kWhite), 0) << "no box";
    // Every green pixel lies right of and below the anchor, less the one-pixel shift.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(dc, x, y) == kGreen) {
                EXPECT_GE(x, 49);
                EXPECT_GE(y, 59);
            }
}

TEST_F(Balloons, TheBoxGoesWhereThereIsRoomAroundTheAnchor)
{
    struct Case {
        int x, y;
        bool below;
        const char* where;
    };
    // Near the top there is no room above, so the box goes 25 below the anchor. The other cases
    // sit 25 above it, and at the side edges the box is pushed inward to keep its 10-pixel
    // margins.
    for (const Case& c : {Case{200, 10, true, "near the top"}, Case{200, 250, false, "low down"},
                          Case{3, 150, false, "at the left edge"}, Case{398, 150, false, "at the right edge"}}) {
        auto balloon = Draw("Hello", 0, c.x, c.y);
        const RECT box = balloon->rcGetBox();
        SCOPED_TRACE(c.where);
        if (c.below) {
            EXPECT_EQ(box.top, c.y + 25);
        } else {
            EXPECT_EQ(box.bottom, c.y - 25);
        }
        EXPECT_GE(box.left, 10);
        EXPECT_LE(box.right, w - 10);
        EXPECT_EQ(box.right - box.left, 96) << "a short text gets the smallest box";
        // Three pixels in from the left edge at mid height lies inside the filled box.
        EXPECT_EQ(GetPixel(dc, box.left + 3, (box.top + box.bottom) / 2), kWhite) << "the box is filled";
        EXPECT_EQ(GetPixel(dc, box.left, box.top), kBackground) << "its corners are rounded";
    }
}

TEST_F(Balloons, AWideTextIsWrappedInABoxOfAtMost216)
{
    const std::string longText(80, 'm');
    auto wide = Draw(longText, 0, 200, 150);
    // 80 wide letters exceed the widest box, so the width stops at 216 and the text wraps onto
    // more lines.
    EXPECT_EQ(wide->rcGetBox().right - wide->rcGetBox().left, 216);
    EXPECT_GT(wide->rcGetBox().bottom - wide->rcGetBox().top, 32) << "more than one line";

    // A window narrower than its margins still lays the balloon out.
    Window(12, 300);
    // Two 10-pixel margins leave no room in a 12-pixel window, yet the box keeps at least its
    // smallest width of 96.
    auto narrow = Draw(longText, 0, 6, 150);
    EXPECT_GE(narrow->rcGetBox().right - narrow->rcGetBox().left, 96);
}

TEST_F(Balloons, MarkersChooseTheirDrawingAndAreNeverDrawn)
{
    // In label style the markers leave the drawing exactly as without them, every time.
    auto plain = Draw("Think", BALLOON_LABEL_MASK, 40, 40);
    // The unmarked label is the reference for both renderings of the marked one.
    const std::vector<COLORREF> expected = Pixels();
    auto marked = Draw("%Think&", BALLOON_LABEL_MASK, 40, 40);
    EXPECT_EQ(Pixels(), expected);
    Clear();
    // Drawing the same object a second time must match as well.
    marked->Render(dc);
    EXPECT_EQ(Pixels(), expected);
    // The markers show only as flags: % and & together add BALLOON_CIRCLES and BALLOON_PLAIN_BOX.
    EXPECT_EQ(marked->nGetFlags(), BALLOON_LABEL_MASK | BALLOON_CIRCLES | BALLOON_PLAIN_BOX);

    // In balloon style they stay a balloon: a plain box with square corners, drawn again the same way.
    auto thought = Draw("%Think&", 0, 200, 150);
    EXPECT_EQ(thought->nGetFlags() & BALLOON_LABEL_MASK, 0);
    const RECT box = thought->rcGetBox();
    // A drawn corner pixel shows the square corners of the plain box, unlike the rounded corners
    // in the placement test.
    EXPECT_NE(GetPixel(dc, box.left, box.top), kBackground) << "square corners";
    EXPECT_EQ(GetPixel(dc, box.left + 3, (box.top + box.bottom) / 2), kWhite);
    const std::vector<COLORREF> first = Pixels();
    Clear();
    thought->Render(dc);
    EXPECT_EQ(Pixels(), first);
    char text[32];
    EXPECT_STREQ(thought->GetText(text, sizeof text), "%Think&") << "the text itself is kept";
}

} // namespace
