// The X11 display against a real X server (Xvfb on a display it picks itself): windows appear with their
// place, size, title and painted pixels; X input reaches window procedures as the layer's messages; the
// window manager's close asks WM_CLOSE; a server that goes away ends the program with a message.

#include "platform/win32/x11backend.h"

#include "win32_fixture.h"
#include "platform/win32/stopsignals.h"
#include "support/pump_until.h"
#include "support/wait_for.h"
#include "support/xvfb.h"

#if TAZEL_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/x11_window.h"
#endif

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using win32test::Log;

// The title an X window is given for its window text: UTF-8 with every character for window managers, and
// Latin-1 for the legacy name, which lacks code page 1252's letters and marks at 0x80-0x9F.
TEST(X11Title, TheCodePagesLettersAndMarksAreTheirOwnCharacters)
{
    struct Case {
        std::string_view windowText;
        std::string_view netWmName;
        std::string_view wmName;
    };
    const Case cases[] = {
        {"Tazel - plain", "Tazel - plain", "Tazel - plain"},
        {"it\x92s \x96 \x80 \x85", "it\xE2\x80\x99s \xE2\x80\x93 \xE2\x82\xAC \xE2\x80\xA6", "it?s ? ? ?"},
        {"\x8A\x9F\x81", "\xC5\xA0\xC5\xB8\xC2\x81", "???"},
        {"Caf\xE9 \xA0\xFF", "Caf\xC3\xA9 \xC2\xA0\xC3\xBF", "Caf\xE9 \xA0\xFF"},  // Latin-1 as it is
    };
    for (const Case& c : cases) {
        const win32::X11Title title = win32::X11TitleOf(c.windowText);
        EXPECT_EQ(title.netWmName, c.netWmName) << c.windowText;
        EXPECT_EQ(title.wmName, c.wmName) << c.windowText;
    }
}

#if TAZEL_HAVE_X11

bool Logged(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const auto& m : Log())
        if (m.msg == message && m.wParam == wParam && m.lParam == lParam)
            return true;
    return false;
}

bool LoggedWith(UINT message, WPARAM wParam)
{
    for (const auto& m : Log())
        if (m.msg == message && m.wParam == wParam)
            return true;
    return false;
}

bool LoggedMessage(UINT message)
{
    for (const auto& m : Log())
        if (m.msg == message)
            return true;
    return false;
}

// The window's _NET_WM_NAME, the title window managers show.
std::string NetWmName(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
            XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return name;
}

class X11Display : public win32test::Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        if (server.name().empty())
            GTEST_SKIP() << "Xvfb is not installed or did not start";
        std::string error;
        auto backend = win32::OpenX11Display(server.name().c_str(), &error);
        ASSERT_TRUE(backend) << error;
        win32::SetDisplayBackend(std::move(backend));
        probe = XOpenDisplay(server.name().c_str());
        ASSERT_NE(probe, nullptr);
        window = CreateWindowEx(0, win32test::kClass, "Tazel X11 test", WS_POPUP, 50, 60, 200, 100, nullptr,
            nullptr, nullptr, nullptr);
        win32test::Handlers()[window] = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (msg != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            RECT all{0, 0, 200, 100};
            FillRect(dc, &all, red);
            DeleteObject(red);
            EndPaint(hwnd, &ps);
            return 0;
        };
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        ASSERT_TRUE(PumpUntil([&] { return (xwindow = FindWindowTitled(probe, "Tazel X11 test")) != 0; }));
        XWindowAttributes attrs{};
        ASSERT_TRUE(PumpUntil([&] { return XGetWindowAttributes(probe, xwindow, &attrs) && attrs.map_state == IsViewable; }));
    }

    void TearDown() override
    {
        if (IsWindow(window))
            DestroyWindow(window);
        win32::SetDisplayBackend(nullptr);
        if (probe)
            XCloseDisplay(probe);
        Win32Test::TearDown();
    }

    void MovePointer(int x, int y)
    {
        XTestFakeMotionEvent(probe, 0, x, y, CurrentTime);
        XFlush(probe);
    }

    // Clicks the left button at (x, y) of the window (placed at 50, 60 on the screen); whether the release
    // arrived.
    bool Click(int x, int y)
    {
        MovePointer(50 + x, 60 + y);
        XTestFakeButtonEvent(probe, 1, True, CurrentTime);
        XTestFakeButtonEvent(probe, 1, False, CurrentTime);
        XFlush(probe);
        return PumpUntil([] { return LoggedMessage(WM_LBUTTONUP); });
    }

    void Key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(probe, XKeysymToKeycode(probe, sym), down ? True : False, CurrentTime);
        XFlush(probe);
    }

    Xvfb server;
    Display* probe = nullptr;
    HWND window = nullptr;
    Window xwindow = 0;
};

TEST_F(X11Display, TopLevelWindowsAppearWithTheirPlaceSizeTitleAndPixels)
{
    XWindowAttributes attrs{};
    ASSERT_TRUE(XGetWindowAttributes(probe, xwindow, &attrs));
    EXPECT_EQ(attrs.width, 200);
    EXPECT_EQ(attrs.height, 100);
    EXPECT_EQ(attrs.x, 50);
    EXPECT_EQ(attrs.y, 60);
    unsigned long pixel = 0;
    ASSERT_TRUE(PumpUntil([&] {
        XImage* image = XGetImage(probe, xwindow, 100, 50, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return false;
        pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel == 0xFF0000;
    }));

    // The layer's moves, sizes, titles and hiding reach the X window.
    MoveWindow(window, 10, 20, 300, 150, TRUE);
    SetWindowText(window, "Renamed");
    EXPECT_TRUE(PumpUntil([&] { return FindWindowTitled(probe, "Renamed") == xwindow; }));
    // Code page 1252's marks reach the title as themselves, not as Latin-1's C1 controls.
    SetWindowText(window, "Renamed it\x92s \x96 \x80");
    EXPECT_TRUE(PumpUntil([&] { return NetWmName(probe, xwindow) == "Renamed it\xE2\x80\x99s \xE2\x80\x93 \xE2\x82\xAC"; }))
        << NetWmName(probe, xwindow);
    EXPECT_EQ(FindWindowTitled(probe, "Renamed it?s ? ?"), xwindow);
    SetWindowText(window, "Renamed");
    EXPECT_TRUE(PumpUntil([&] { return FindWindowTitled(probe, "Renamed") == xwindow; }));
    EXPECT_TRUE(PumpUntil([&] {
        XGetWindowAttributes(probe, xwindow, &attrs);
        return attrs.width == 300 && attrs.height == 150 && attrs.x == 10 && attrs.y == 20;
    }));
    ShowWindow(window, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return XGetWindowAttributes(probe, xwindow, &attrs) && attrs.map_state != IsViewable; }));
    DestroyWindow(window);
    EXPECT_TRUE(PumpUntil([&] {
        XSync(probe, False);
        return FindWindowTitled(probe, "Renamed") == 0 && FindWindowTitled(probe, "Tazel X11 test") == 0;
    }));
}

TEST_F(X11Display, PointerAndKeysArriveAsTheLayersMessages)
{
    EXPECT_TRUE(Click(10, 20));
    EXPECT_TRUE(Logged(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)));
    EXPECT_TRUE(Logged(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)));
    SetFocus(window);

    SHORT shiftAtKey = 0;
    win32test::Handlers()[window] = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_KEYDOWN && wParam == 'A')
            shiftAtKey = GetKeyState(VK_SHIFT);
        return std::nullopt;
    };
    Key(XK_a, true);
    Key(XK_a, false);
    Key(XK_Shift_L, true);
    Key(XK_a, true);
    Key(XK_a, false);
    Key(XK_Shift_L, false);
    Key(XK_Up, true);
    Key(XK_Up, false);
    ASSERT_TRUE(PumpUntil([] { return LoggedWith(WM_KEYUP, VK_UP); }));
    EXPECT_TRUE(LoggedWith(WM_KEYDOWN, VK_UP));
    std::string typed;
    for (const auto& m : Log())
        if (m.msg == WM_CHAR)
            typed += static_cast<char>(m.wParam);
    EXPECT_EQ(typed, "aA");
    EXPECT_LT(shiftAtKey, 0);
}

TEST_F(X11Display, TheWindowManagersCloseAsksTheWindowToClose)
{
    SendWindowManagerClose(probe, xwindow);
    EXPECT_TRUE(PumpUntil([] { return LoggedMessage(WM_CLOSE); }));
}

TEST_F(X11Display, AWindowAnotherProgramDestroysAsksToClose)
{
    XDestroyWindow(probe, xwindow);
    XFlush(probe);
    EXPECT_TRUE(PumpUntil([] { return LoggedMessage(WM_CLOSE); }));
}

// A close asked while a long call runs (a texture's decode, which looks at no queue) stops the call as a stop
// signal does: the close is taken off the connection past other input, which waits for the message loop, and is
// posted for the loop to take.
TEST_F(X11Display, ACloseIsAStopThatLongCallsSeeWithoutTakingOtherInput)
{
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed by another program" : "closed by the window manager");
        if (destroyed) {
            // The case before left its window without its close: this one gets a window of its own.
            DestroyWindow(window);
            window = CreateWindowEx(0, win32test::kClass, "Tazel X11 test 2", WS_POPUP | WS_VISIBLE, 50, 60, 200,
                100, nullptr, nullptr, nullptr, nullptr);
            ASSERT_TRUE(PumpUntil([&] { return (xwindow = FindWindowTitled(probe, "Tazel X11 test 2")) != 0; }));
            XWindowAttributes attrs{};
            ASSERT_TRUE(PumpUntil([&] {
                return XGetWindowAttributes(probe, xwindow, &attrs) && attrs.map_state == IsViewable;
            }));
        }
        // The window stays when asked to close, so that the click after the close still finds it.
        win32test::Handlers()[window] = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            return msg == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
        };
        Log().clear();
        win32::StopWhenClosed(window);
        EXPECT_FALSE(win32::StopOrDeadlineCame());
        MovePointer(50 + 10, 60 + 20);
        XTestFakeButtonEvent(probe, 1, True, CurrentTime);
        XTestFakeButtonEvent(probe, 1, False, CurrentTime);
        if (destroyed)
            XDestroyWindow(probe, xwindow);
        else
            SendWindowManagerClose(probe, xwindow);
        XFlush(probe);
        EXPECT_TRUE(WaitFor([] { return win32::StopOrDeadlineCame(); })) << "the close was not seen";
        EXPECT_TRUE(win32::CloseCame());
        EXPECT_FALSE(LoggedMessage(WM_LBUTTONDOWN)) << "other input entered the long call";
        EXPECT_FALSE(LoggedMessage(WM_CLOSE)) << "the close was sent, not posted";
        // The loop takes the close, and the click (a window already destroyed takes no more input).
        EXPECT_TRUE(PumpUntil([&] { return LoggedMessage(WM_CLOSE) && (destroyed || LoggedMessage(WM_LBUTTONUP)); }));
        // Only the named window's close is a stop, and only while it is named.
        win32::StopWhenClosed(nullptr);
        EXPECT_FALSE(win32::StopOrDeadlineCame());
    }
}

// The columns of a band of rows where the picture is not the background, as runs of columns [first, last]: runs
// less than `join` columns apart (letters, and the blanks between words) make one.
std::vector<std::pair<int, int>> InkRuns(const pngregion::Image& shot, int left, int right, int top, int bottom,
    std::uint32_t background, int join)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = left; x < right; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = !pngregion::Near(shot.Pixel(x, y), background, 48);
        if (!ink)
            continue;
        if (!runs.empty() && x - runs.back().second <= join)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

std::uint32_t Rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// A menu item's shortcut (after the tab) stands right-aligned in a column at the menu's right, clear of the
// item's text by a gap; no glyph stands where the tab was.
TEST_F(X11Display, MenuShortcutsStandInAColumnAtTheRight)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "&Increase Intensity\tCtrl +");
    AppendMenu(menu, MF_STRING, 2, "&Decrease Intensity\tCtrl -");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 3, "&Headlight\tShift+Ctrl +");
    AppendMenu(menu, MF_STRING, 4, "&Always Generate Back Faces");
    const std::uint32_t background = Rgb(GetSysColor(COLOR_MENU));

    // The pointer stays off the menu, so that no item is lit under it.
    MovePointer(1000, 750);
    XSync(probe, False);
    // While the menu waits for its answer, a second client looks at it once it is drawn and has the keyboard,
    // then presses Escape.
    pngregion::Image shot;
    const auto before = MappedTopWindows(probe);
    std::thread person([&] {
        const Window shown = NewWindow(probe, before, 60s);
        if (shown) {
            pngregion::Image last;
            for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
                // Its size is asked at every look: a window is mapped before the server has carried out all
                // that its client asked of it.
                XWindowAttributes attrs{};
                XGetWindowAttributes(probe, shown, &attrs);
                shot = Grab(probe, shown, attrs.width, attrs.height);
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(probe, &focus, &revert);
                // The text of the last item is drawn, and the menu looks the same at two looks in a row: a
                // look on a busy machine could come while the rows were still on their way, or while the menu
                // was drawn again.
                const bool settled = last.width == shot.width && last.height == shot.height &&
                    last.pixels == shot.pixels;
                if (focus == shown && settled && !InkRuns(shot, 3, attrs.width - 3, 73, 89, background, 12).empty())
                    break;
                last = shot;
                std::this_thread::sleep_for(20ms);
            }
        }
        Key(XK_Escape, true);
        Key(XK_Escape, false);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 300, 200, 0, window, nullptr), 0);
    person.join();
    DestroyMenu(menu);
    ASSERT_GT(shot.width, 0) << "the menu never showed";

    // The items' rows inside the one-pixel border and the menu's margin of 2: 20 pixels each, 8 the separator.
    const int tops[] = {3, 23, 51, 71};
    std::vector<std::pair<int, int>> texts, shortcuts;
    for (const int top : tops) {
        const auto runs = InkRuns(shot, 3, shot.width - 3, top + 2, top + 18, background, 12);
        ASSERT_FALSE(runs.empty()) << "row " << top;
        texts.push_back(runs.front());
        if (top != tops[3]) {
            // The text and the shortcut, with nothing between them.
            ASSERT_EQ(runs.size(), 2u) << "row " << top;
            shortcuts.push_back(runs.back());
        } else {
            EXPECT_EQ(runs.size(), 1u) << "the last item has no shortcut";
        }
    }
    // Every text starts at the same place; the shortcuts ending in "+" end at the same column ("-" has a side
    // bearing of its own), the column near the menu's right.
    for (const auto& text : texts)
        EXPECT_EQ(text.first, texts[0].first);
    EXPECT_EQ(shortcuts[0].second, shortcuts[2].second);
    EXPECT_NEAR(shortcuts[1].second, shortcuts[0].second, 2);
    EXPECT_GT(shortcuts[0].second, shot.width - 30);
    // The menu is wide enough for the widest text, a gap and the widest shortcut.
    int textsEnd = 0, shortcutsStart = shot.width;
    for (const auto& text : texts)
        textsEnd = std::max(textsEnd, text.second);
    for (const auto& shortcut : shortcuts)
        shortcutsStart = std::min(shortcutsStart, shortcut.first);
    EXPECT_GE(shortcutsStart - textsEnd, 16);
}

// Shift+F10 and the Menu key on the X keyboard ask the focus window for its context menu, saying the keyboard
// asked (the point -1).
TEST_F(X11Display, ShiftF10AndTheMenuKeyAskForTheContextMenu)
{
    ASSERT_TRUE(Click(10, 20));
    SetFocus(window);
    const auto asked = [&] { return Logged(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), static_cast<LPARAM>(-1)); };
    for (const KeySym key : {XK_F10, XK_Menu}) {
        SCOPED_TRACE(key);
        ASSERT_NE(XKeysymToKeycode(probe, key), 0) << "the server's keyboard has the key";
        Log().clear();
        const bool shifted = key == XK_F10;
        if (shifted)
            Key(XK_Shift_L, true);
        Key(key, true);
        Key(key, false);
        if (shifted)
            Key(XK_Shift_L, false);
        EXPECT_TRUE(PumpUntil(asked));
    }
    Log().clear();
    Key(XK_F10, true);
    Key(XK_F10, false);
    ASSERT_TRUE(PumpUntil([] { return LoggedWith(WM_SYSKEYUP, VK_F10); }));
    EXPECT_FALSE(asked()) << "F10 alone asks nothing";
}

// A message box on the X display stands centred over its owner.
TEST_F(X11Display, AMessageBoxStandsCentredOverItsOwner)
{
    MoveWindow(window, 300, 300, 300, 200, TRUE);
    XWindowAttributes box{};
    const auto before = MappedTopWindows(probe);
    std::thread person([&] {
        if (const Window shown = NewWindow(probe, before, 60s)) {
            for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(probe, &focus, &revert);
                if (focus == shown)
                    break;
                std::this_thread::sleep_for(20ms);
            }
            XGetWindowAttributes(probe, shown, &box);
        }
        Key(XK_Return, true);
        Key(XK_Return, false);
    });
    EXPECT_EQ(MessageBox(window, "The world was not found.", "Tazel", MB_OK), IDOK);
    person.join();
    ASSERT_GT(box.width, 0) << "the box never showed";
    EXPECT_NEAR(box.x + box.width / 2, 450, 1);
    EXPECT_NEAR(box.y + box.height / 2, 400, 1);
}

using X11DisplayDeathTest = X11Display;

TEST_F(X11DisplayDeathTest, ADisplayThatGoesAwayEndsTheProgramWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            server.Stop();
            // The lost display ends the program from within the pump.
            PumpUntil([] { return false; });
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "display went away");
}

#endif

} // namespace
