// The standard controls as drawn: faces and edges of buttons, a pressed button sunken, check marks that
// follow BM_SETCHECK, edit fields white with their text, group boxes, the parent's WM_CTLCOLOR* brush and
// the dialog face.

#include "win32_fixture.h"

#include "platform/win32/windowsurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace win32test;

namespace {

// Packs a COLORREF into 0xRRGGBB so that it compares directly with surface pixels. For example,
// RGB(200,0,0) becomes 0xC80000, the value ParentBrushColoursTheControl expects.
std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
// Packs a system colour the same way, so each expectation follows what GetSysColor returns rather
// than fixed numbers.
std::uint32_t Sys(int index) { return Rgb(GetSysColor(index)); }

class ControlsPaintTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        // Every control in these tests is a child of one 400 by 300 top-level window. Pumping lets
        // that window's creation and first paint settle before any control is made.
        parent = TopLevel(0, 0, 400, 300);
        win32::PumpWaitingMessages();
    }
    HWND Make(const char* cls, const char* text, DWORD style, RECT r)
    {
        // Each control gets a fresh child id: nextId is pre-incremented, so the first id is 101.
        HWND hwnd = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, parent, HandleFromId<HMENU>(++nextId), nullptr, nullptr);
        // UpdateWindow paints the control at once, so its pixels can be read right after Make
        // returns.
        UpdateWindow(hwnd);
        return hwnd;
    }
    // A pixel of a control's client area.
    std::uint32_t At(HWND hwnd, int x, int y)
    {
        // x and y are relative to the control's client area. Its client origin within the shared
        // window surface is added, so (0,0) is the control's own top-left client pixel.
        POINT origin{};
        win32::ClientOriginInSurface(hwnd, &origin);
        return win32::SurfaceOfWindow(hwnd)->Pixel(origin.x + x, origin.y + y);
    }
    std::vector<std::uint32_t> Block(HWND hwnd, RECT r)
    {
        // Collects the pixels of r row by row, with right and bottom exclusive. Two Blocks of the
        // same rect therefore compare element by element.
        std::vector<std::uint32_t> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(At(hwnd, x, y));
        return pixels;
    }
    int CountNot(HWND hwnd, RECT r, std::uint32_t colour)
    {
        // Counts the pixels that differ from colour. This shows that text was drawn without
        // depending on the font's glyphs.
        int count = 0;
        for (std::uint32_t pixel : Block(hwnd, r))
            count += pixel != colour;
        return count;
    }
    HWND parent = nullptr;
    std::uintptr_t nextId = 100;
};

TEST_F(ControlsPaintTest, PushButtonIsRaisedAndSunkenWhenPressed)
{
    HWND button = Make("Button", "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 40});
    // The button is 80 by 30 (10..90, 10..40), so (0,0) and (79,29) are its first and last client
    // pixels.
    EXPECT_EQ(At(button, 0, 0), Sys(COLOR_BTNHIGHLIGHT)) << "light top-left";
    EXPECT_EQ(At(button, 79, 29), Sys(COLOR_3DDKSHADOW)) << "dark bottom-right";
    EXPECT_EQ(At(button, 10, 15), Sys(COLOR_BTNFACE)) << "the face";
    // The check is deliberately loose: more than five non-face pixels in the middle show a title
    // was drawn.
    EXPECT_GT(CountNot(button, RECT{20, 8, 60, 22}, Sys(COLOR_BTNFACE)), 5) << "the title";

    // A state of 1 marks the button pressed. UpdateWindow repaints it before the corner is read
    // again.
    SendMessage(button, BM_SETSTATE, 1, 0);
    UpdateWindow(button);
    EXPECT_NE(At(button, 0, 0), Sys(COLOR_BTNHIGHLIGHT)) << "sunken: no light top-left";
}

TEST_F(ControlsPaintTest, CheckAndRadioMarksFollowTheirState)
{
    for (DWORD style : {BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_AUTO3STATE}) {
        HWND box = Make("Button", "ovex msg", style, RECT{10, 50, 150, 70});
        // Covers the left 13 columns, rows 3..16, of the 20-pixel-high box, where the mark is
        // drawn.
        const RECT mark{0, 3, 13, 17};
        const std::vector<std::uint32_t> unchecked = Block(box, mark);
        SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
        UpdateWindow(box);
        const std::vector<std::uint32_t> checked = Block(box, mark);
        // Streaming the style into the message tells which of the three kinds failed.
        EXPECT_NE(checked, unchecked) << style;
        SendMessage(box, BM_SETCHECK, BST_UNCHECKED, 0);
        UpdateWindow(box);
        // Unchecking must restore exactly the first pixels, so the mark leaves nothing behind.
        EXPECT_EQ(Block(box, mark), unchecked) << style;
        // Each box is destroyed before the next is made, since all three use the same rect.
        DestroyWindow(box);
    }
}

TEST_F(ControlsPaintTest, EditIsWhiteWithItsTextAndGreyWhenReadOnly)
{
    HWND edit = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, RECT{10, 80, 200, 100});
    SetWindowText(edit, "Castle");
    UpdateWindow(edit);
    RECT client{};
    GetClientRect(edit, &client);
    // Probes the right edge on the middle row, past the left-aligned six-letter text, where only
    // background shows.
    EXPECT_EQ(At(edit, client.right - 3, client.bottom / 2), Sys(COLOR_WINDOW));
    // The text is left-aligned, so the first 50 columns hold it.
    EXPECT_GT(CountNot(edit, RECT{0, 0, 50, client.bottom}, Sys(COLOR_WINDOW)), 10) << "the text";

    HWND shown = Make("Edit", "Castle", ES_READONLY, RECT{10, 110, 200, 130});
    // The read-only field has no border and is probed at (180,5), well right of its text.
    EXPECT_EQ(At(shown, 180, 5), Sys(COLOR_BTNFACE));
}

TEST_F(ControlsPaintTest, FocusedEditShowsItsSelection)
{
    HWND edit = Make("Edit", "Castle", 0, RECT{10, 80, 200, 100});
    // The focus is set before selecting, because this test checks the selection as drawn in a
    // focused field.
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    UpdateWindow(edit);
    int highlighted = 0;
    for (std::uint32_t pixel : Block(edit, RECT{0, 0, 60, 18}))
        highlighted += pixel == Sys(COLOR_HIGHLIGHT);
    // More than 50 highlight-coloured pixels in the top-left 60 by 18 block show the selection
    // background behind the text.
    EXPECT_GT(highlighted, 50);
}

TEST_F(ControlsPaintTest, GroupBoxFramesItsArea)
{
    HWND group = Make("Button", "Container values:", BS_GROUPBOX, RECT{10, 140, 300, 220});
    EXPECT_EQ(At(group, 0, 40), Sys(COLOR_BTNSHADOW)) << "the left edge";
    EXPECT_EQ(At(group, 150, 40), Sys(COLOR_BTNFACE)) << "inside";
}

TEST_F(ControlsPaintTest, ParentBrushColoursTheControl)
{
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    Handlers()[parent] = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Only WM_CTLCOLORSTATIC is answered, with the red brush. Every other message gets nullopt
        // from this lambda.
        if (msg == WM_CTLCOLORSTATIC)
            return reinterpret_cast<LRESULT>(red);
        return std::nullopt;
    };
    HWND label = Make("Static", "", SS_LEFT, RECT{10, 230, 100, 250});
    // 0xC80000 is RGB(200,0,0) as Rgb packs it.
    EXPECT_EQ(At(label, 50, 10), 0xC80000u);
    // The handler is removed and the label destroyed before the brush is deleted, so nothing
    // paints with a deleted brush.
    Handlers().erase(parent);
    DestroyWindow(label);
    DeleteObject(red);
}

TEST_F(ControlsPaintTest, ListBoxHighlightsItsSelection)
{
    HWND list = Make("ListBox", "", 0, RECT{210, 10, 390, 120});
    for (const char* item : {"Walk", "Fly", "Point"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    UpdateWindow(list);
    // x=170 lies right of the short item texts, so only row background shows. The test expects
    // y=20 in row 1 and y=5 in row 0.
    EXPECT_EQ(At(list, 170, 20), Sys(COLOR_HIGHLIGHT)) << "the second row";
    EXPECT_EQ(At(list, 170, 5), Sys(COLOR_WINDOW));
}

TEST_F(ControlsPaintTest, ListBoxScrollBarFollowsItsItemsAndKeepsTheCurrentItemInView)
{
    // 80 pixels tall.
    HWND list = Make("ListBox", "", WS_VSCROLL, RECT{210, 10, 390, 90}); // five rows
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    // Twenty items give a range of 0..19 with a page of 5.
    EXPECT_EQ(info.nMax, 19);
    EXPECT_EQ(info.nPage, 5u);
    SendMessage(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    // A page down moves the top by one page, from 0 to 5.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 5);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 5);
    SendMessage(list, WM_KEYDOWN, VK_END, 0);
    // End selects item 19. Keeping it in view with five rows puts the top at 19 - 5 + 1 = 15.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 15) << "the last item shows";
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
    // SB_BOTTOM also stops at 15, the last full page, not at 19.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 15);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    // Emptying the list shrinks the range to 0.
    EXPECT_EQ(info.nMax, 0);
}

} // namespace
