/*
 * Drives the standard controls through messages and injected input, then checks editing within
 * limits, button clicks and radio groups, list box sorting and search, combo selection, scroll
 * ranges and static hit-testing. ControlsTest places every control at (10,10) in a 400 by 300
 * parent. Notices reads back, from the parent's logged WM_COMMAND messages, the notification codes
 * sent for one control id. Tests that inject mouse or key input pump waiting messages before
 * checking the results.
 */
#include "win32_fixture.h"

#include <cstring>

using namespace win32test;

namespace {

class ControlsTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        parent = TopLevel(0, 0, 400, 300);
        win32::PumpWaitingMessages();
    }
    HWND Make(const char* cls, DWORD style, int id, int w = 100, int h = 20)
    {
        // The id becomes the child id that Notices filters on. Because all controls share (10,10),
        // a click there meets whichever one is on top.
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent,
            HandleFromId<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }
    // The notification codes the parent received from a control, in order.
    std::vector<WORD> Notices(int id)
    {
        std::vector<WORD> codes;
        // LOWORD of wParam is the control id and HIWORD the notification code. Clearing Log()
        // limits what this sees.
        for (const auto& l : Messages(parent, WM_COMMAND))
            if (LOWORD(l.wParam) == id)
                codes.push_back(HIWORD(l.wParam));
        return codes;
    }
    HWND parent = nullptr;
};

TEST_F(ControlsTest, EditTypesWithinItsLimitAndSelection)
{
    HWND edit = Make("EDIT", 0, 105);
    ASSERT_NE(edit, nullptr);
    // The limit is five characters, exactly the length of "Title".
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    SetWindowText(edit, "Title");
    // The kit selects all with start 1 and end 0xFFFF0000: a negative end is the end of the text.
    SendMessage(edit, EM_SETSEL, 1, static_cast<LPARAM>(static_cast<std::int32_t>(0xFFFF0000)));
    DWORD from = 0, to = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 1u);
    // An end of 5 is the length of "Title".
    EXPECT_EQ(to, 5u);
    SetFocus(edit);
    // The log is cleared so that Notices reports only what the typing causes.
    Log().clear();
    win32::InjectText("abcdefg");
    win32::PumpWaitingMessages();
    char text[16];
    GetWindowText(edit, text, sizeof text);
    // Characters 1..5 ("itle") are replaced by "T" plus the typing. Only four characters fit, so
    // "efg" is dropped and EN_MAXTEXT is sent.
    EXPECT_STREQ(text, "Tabcd") << "typing replaced the selection and stopped at the limit";
    auto notices = Notices(105);
    EXPECT_NE(std::find(notices.begin(), notices.end(), EN_CHANGE), notices.end());
    EXPECT_NE(std::find(notices.begin(), notices.end(), EN_MAXTEXT), notices.end());
    // Two backspaces leave "Tab". Home then Delete removes "T", leaving "ab".
    win32::InjectText("\b\b");
    win32::InjectKey(VK_HOME, true);
    win32::InjectKey(VK_DELETE, true);
    win32::PumpWaitingMessages();
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "ab");
    SendMessage(edit, EM_SETSEL, 2, 2);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XYZW"));
    GetWindowText(edit, text, sizeof text);
    // Four characters go into a two-character text past the limit of five, giving six.
    EXPECT_STREQ(text, "abXYZW") << "the program's own replacement is not limited";
}

TEST_F(ControlsTest, ButtonsClickCheckAndGroupRadios)
{
    HWND push = Make("Button", BS_PUSHBUTTON, 1);
    HWND check = Make("button", BS_AUTOCHECKBOX, 2);
    HWND r1 = Make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 3);
    HWND r2 = Make("Button", BS_AUTORADIOBUTTON, 4);
    HWND other = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 5);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    // (15,15) in the parent lies inside all five 100 by 20 buttons.
    POINT p{15, 15};
    win32::InjectClick(win32::MouseButton::Left, p);
    win32::PumpWaitingMessages();
    // The test counts one click between ids 1 and 5 without fixing which button is on top.
    EXPECT_EQ(Notices(1).size() + Notices(5).size(), 1u) << "the topmost button under the point was clicked";
    SendMessage(push, BM_CLICK, 0, 0);
    // BM_CLICK is sent, not posted, so BN_CLICKED is already logged without pumping.
    EXPECT_EQ(Notices(1).back(), BN_CLICKED);
    SendMessage(check, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessage(check, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // r1 opens a group with WS_GROUP and r2 belongs to it. other starts its own group, so clicking
    // r2 unchecks only r1.
    SendMessage(r1, BM_CLICK, 0, 0);
    SendMessage(r2, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group is left alone";
}

TEST_F(ControlsTest, ListBoxItemsSortFindAndSelect)
{
    // LBS_SORT keeps items sorted and LBS_NOTIFY makes the list report focus and selection
    // changes. The list is 100 by 100.
    HWND list = Make("ListBox", LBS_SORT | LBS_NOTIFY, 7, 100, 100);
    for (const char* s : {"pear", "Apple", "fig"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    char text[16];
    // Sorting ignores case, so "Apple" comes before "fig" and "pear". LB_GETTEXT returns the
    // length, 5.
    ASSERT_EQ(SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "Apple");
    // A start of -1 searches from the first item. A prefix match ignores case, so "FI" finds "fig"
    // at 1, while the exact search "fi" matches nothing.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("FI")), 1);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("fi")), LB_ERR);
    // Only three items exist, so index 9 fails.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(text)), LB_ERR);
    // Success returns 0, not LB_ERR.
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 2, 0x1234), 0);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 0x1234);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // y = list top 10 + one 16-pixel row + 4 falls in row 1. x=20 lies inside the list.
    win32::InjectClick(win32::MouseButton::Left, POINT{20, 10 + 16 + 4});
    win32::PumpWaitingMessages();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // The click gives focus first, then changes the selection, so the order is compared exactly.
    EXPECT_EQ(Notices(7), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    SendMessage(list, LB_DELETESTRING, 0, 0);
    // Deleting item 0, above the selection, moves "fig" to index 0.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0) << "the selection follows its item";
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
}

TEST_F(ControlsTest, ComboBoxSelectionSetsItsText)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST, 8);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Walk"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Fly"));
    // Returns the new index. For a drop-down list, the window text becomes the selected item.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    char text[16];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "Fly");
    // Only two items exist, so index 5 gives CB_ERR.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    // Item 0 is "Walk", length 4.
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 0, 0), 4);
    SetFocus(combo);
    // The selection is reset to 0 so that Down moves it to 1.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    win32::InjectKey(VK_DOWN, true);
    win32::PumpWaitingMessages();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    auto notices = Notices(8);
    EXPECT_NE(std::find(notices.begin(), notices.end(), CBN_SELCHANGE), notices.end());
}

TEST_F(ControlsTest, ScrollBarsKeepTheirPositionInRange)
{
    HWND bar = Make("ScrollBar", SBS_VERT, 9, 16, 200);
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    // 250 is clamped to the maximum of 100. The return is the previous position, 0.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 250, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 100);
    // Returning to 0 leaves room for the click to scroll down.
    SendMessage(bar, SBM_SETPOS, 0, TRUE);
    // The bar spans y 10..210 and x 10..26, so (15,205) is 5 pixels above its bottom, on the down
    // arrow.
    win32::InjectClick(win32::MouseButton::Left, POINT{15, 10 + 200 - 5});
    win32::PumpWaitingMessages();
    auto scrolls = Messages(parent, WM_VSCROLL);
    // Pressing sends SB_LINEDOWN and releasing sends SB_ENDSCROLL. Both carry the bar's handle in
    // lParam.
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
    EXPECT_EQ(reinterpret_cast<HWND>(scrolls[0].lParam), bar);
    EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_ENDSCROLL);

    // A window's own bar shows with a range and hides without one, taking room from the client area.
    RECT before, after;
    GetClientRect(parent, &before);
    SetScrollRange(parent, SB_VERT, 0, 50, TRUE);
    GetClientRect(parent, &after);
    // A non-empty range shows the parent's own bar, narrowing the client area by SM_CXVSCROLL.
    EXPECT_EQ(before.right - after.right, GetSystemMetrics(SM_CXVSCROLL));
    SCROLLINFO info;
    info.fMask = SIF_PAGE | SIF_POS;
    info.nPage = 20;
    info.nPos = 45;
    // With range 0..50 and page 20, the largest position is 50 - 20 + 1 = 31, so 45 becomes 31,
    // which is returned.
    EXPECT_EQ(SetScrollInfo(parent, SB_VERT, &info, TRUE), 31) << "the last page starts at max - page + 1";
    // A range of 0..0 hides the bar and gives the width back.
    SetScrollRange(parent, SB_VERT, 0, 0, TRUE);
    GetClientRect(parent, &after);
    EXPECT_EQ(after.right, before.right);
}

TEST_F(ControlsTest, PlainStaticTextLetsItsParentTakeTheMouse)
{
    Make("Static", SS_LEFT, 10);
    HWND notifying = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 200, 10, 50, 20, parent,
        HandleFromId<HMENU>(11), nullptr, nullptr);
    win32::InjectClick(win32::MouseButton::Left, POINT{15, 15});
    win32::InjectClick(win32::MouseButton::Left, POINT{205, 15});
    win32::PumpWaitingMessages();
    // The click at (15,15) passes through the plain static to the parent. The SS_NOTIFY static at
    // 200..250 keeps its click and reports STN_CLICKED, so the parent sees one button-down.
    EXPECT_EQ(Count(parent, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(Notices(11), std::vector<WORD>{STN_CLICKED});
    EXPECT_TRUE(IsWindow(notifying));
}

} // namespace
