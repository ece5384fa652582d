/*
 * Tests how injected mouse and keyboard input reaches a top-level window and its two children.
 * Each test queues input through the win32::Inject* calls and lets win32::PumpWaitingMessages
 * deliver it. It then checks what the fixture's Messages and Count recorded per window. Calls such
 * as SetFocus, SetCapture and ReleaseCapture are checked straight away, with no pump.
 */
#include "win32_fixture.h"

using namespace win32test;

namespace {

class InputTest : public Win32Test {
protected:
    // The top window sits at screen (100,100) and is 300 wide; the children sit at its client
    // (0,0) and (150,0), each 100 square. Pumping and then clearing the log keeps creation
    // messages out of every count.
    void SetUp() override
    {
        Win32Test::SetUp();
        top = TopLevel(100, 100, 300, 200);
        left = Child(top, 1, 0, 0, 100, 100);
        right = Child(top, 2, 150, 0, 100, 100);
        win32::PumpWaitingMessages();
        Log().clear();
    }
    HWND top = nullptr;
    HWND left = nullptr;
    HWND right = nullptr;
};

TEST_F(InputTest, MouseGoesToTheWindowUnderThePointUnlessCaptured)
{
    // Screen (110,120) less the top's origin (100,100) and the left child's offset (0,0) gives
    // client point (10,20).
    win32::InjectClick(win32::MouseButton::Left, POINT{110, 120});
    win32::PumpWaitingMessages();
    auto downs = Messages(left, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 20);
    EXPECT_EQ(Count(left, WM_SETCURSOR), 2);

    // SetCapture returns the previous capture, which here is none. Screen x 260 lies over the
    // right child, which spans 250 to 350, yet the left child gets the input: 260 - 100 = 160. The
    // move comes before the press, so only the down carries MK_LBUTTON.
    EXPECT_EQ(SetCapture(left), nullptr);
    EXPECT_EQ(GetCapture(), left);
    win32::InjectMouseMove(POINT{260, 110});
    win32::InjectMouseButton(win32::MouseButton::Left, true, POINT{260, 110});
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(right, WM_MOUSEMOVE), 0);
    EXPECT_EQ(Count(right, WM_LBUTTONDOWN), 0);
    auto moves = Messages(left, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 160) << "in the capture window's client coordinates";
    EXPECT_EQ(moves[0].wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(Messages(left, WM_LBUTTONDOWN).back().wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);

    // WM_CAPTURECHANGED is counted without pumping. The later button-up goes by position again,
    // now to the right child.
    ReleaseCapture();
    EXPECT_EQ(Count(left, WM_CAPTURECHANGED), 1);
    win32::InjectMouseButton(win32::MouseButton::Left, false, POINT{260, 110});
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(right, WM_LBUTTONUP), 1);
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

// The clicks come at times 0, 100, 200 and 1200. The second turns into a double click despite
// moving one pixel. The third, though as quick, is a plain down again, and the fourth comes too
// late: 3 downs, 1 double.
TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndQuickness)
{
    win32::InjectClick(win32::MouseButton::Left, POINT{110, 120});
    clock.Advance(100);
    win32::InjectClick(win32::MouseButton::Left, POINT{111, 120});
    clock.Advance(100);
    win32::InjectClick(win32::MouseButton::Left, POINT{111, 120});
    clock.Advance(1000);
    win32::InjectClick(win32::MouseButton::Left, POINT{111, 120});
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(left, WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(Count(left, WM_LBUTTONDOWN), 3);
}

// WM_KILLFOCUS carries the window that gains focus and WM_SETFOCUS the one that loses it. Both
// arrive before any pump.
TEST_F(InputTest, FocusTellsBothWindowsAndKeysGoToIt)
{
    SetFocus(left);
    Log().clear();
    EXPECT_EQ(SetFocus(right), left);
    ASSERT_EQ(Count(left, WM_KILLFOCUS), 1);
    EXPECT_EQ(Messages(left, WM_KILLFOCUS)[0].wParam, reinterpret_cast<WPARAM>(right));
    ASSERT_EQ(Count(right, WM_SETFOCUS), 1);
    EXPECT_EQ(Messages(right, WM_SETFOCUS)[0].wParam, reinterpret_cast<WPARAM>(left));
    EXPECT_EQ(GetFocus(), right);

    // GetAsyncKeyState sees Control straight after injection. GetKeyState sees it only once the
    // messages are pumped, so the two checks come on either side of the pump.
    win32::InjectKey(VK_CONTROL, true);
    win32::InjectKey(VK_RETURN, true);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    win32::PumpWaitingMessages();
    auto keys = Messages(right, WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_LE(GetKeyState(VK_CONTROL), -127) << "the kit reads Control as held at -127 or below";
    // With Control released and Alt held, Alt and X each arrive as WM_SYSKEYDOWN, giving 2.
    win32::InjectKey(VK_CONTROL, false);
    win32::InjectKey(VK_MENU, true);
    win32::InjectKey('X', true);
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(right, WM_SYSKEYDOWN), 2) << "Alt makes system keys";

    DestroyWindow(right);
    EXPECT_EQ(GetFocus(), top) << "the focus falls back to the parent";
}

// Disabling the focused window leaves no focus at all rather than passing it to the parent. A
// disabled parent keeps clicks from its enabled child.
TEST_F(InputTest, DisabledWindowsTakeNoFocusOrClicks)
{
    SetFocus(left);
    EnableWindow(left, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EnableWindow(top, FALSE);
    win32::InjectClick(win32::MouseButton::Left, POINT{260, 110});
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(right, WM_LBUTTONDOWN), 0);
}

// WM_NCHITTEST takes screen coordinates. With the window at (500,100), point (600,110) falls in
// the caption band, (600,200) in the client area and (10,10) outside. A caption click gives only
// the non-client down and activates the window.
TEST_F(InputTest, NonClientClicksAndHitTests)
{
    HWND framed = TopLevel(500, 100, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    win32::PumpWaitingMessages();
    EXPECT_EQ(SendMessage(framed, WM_NCHITTEST, 0, MAKELPARAM(600, 110)), HTCAPTION);
    EXPECT_EQ(SendMessage(framed, WM_NCHITTEST, 0, MAKELPARAM(600, 200)), HTCLIENT);
    EXPECT_EQ(SendMessage(framed, WM_NCHITTEST, 0, MAKELPARAM(10, 10)), HTNOWHERE);
    win32::InjectClick(win32::MouseButton::Left, POINT{600, 110});
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(framed, WM_NCLBUTTONDOWN), 1);
    EXPECT_EQ(Count(framed, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(GetActiveWindow(), framed);
}

} // namespace
