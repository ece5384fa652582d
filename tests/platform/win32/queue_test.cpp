/*
 * Tests the emulated message queue and painting through the Win32Test fixture: posting and peeking
 * with filters, quit and GetMessage, dispatch that re-enters the pump, keys translated into
 * characters, invalidation merged into paints, a replaceable source of paint DCs, and socket
 * readiness delivered as window messages. Each test creates windows, drains their creation
 * messages with PumpWaitingMessages, often clears Log so counts start at zero, then acts and reads
 * back through Count and Messages what each window received.
 */
#include "win32_fixture.h"

#include <sys/socket.h>
#include <unistd.h>

using namespace win32test;

namespace {

class QueueTest : public Win32Test {};

TEST_F(QueueTest, PostedMessageArrivesThroughThePump)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    Log().clear();
    ASSERT_TRUE(PostMessage(top, WM_USER + 5, 1, 2));
    EXPECT_EQ(Count(top, WM_USER + 5), 0) << "posting does not call the window";
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, top);
    EXPECT_EQ(msg.message, WM_USER + 5u);
    DispatchMessage(&msg);
    ASSERT_EQ(Count(top, WM_USER + 5), 1);
    EXPECT_EQ(Messages(top, WM_USER + 5)[0].lParam, 2);
    // Removing the only message leaves the queue empty.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, PeekFiltersByWindowAndRangeAndKeepsWithoutRemove)
{
    HWND a = TopLevel();
    HWND child = Child(a, 1);
    HWND b = TopLevel();
    win32::PumpWaitingMessages();
    PostMessage(b, WM_USER + 1, 0, 0);
    PostMessage(child, WM_USER + 2, 0, 0);
    // A null window posts a thread message that no window filter other than -1 or none selects.
    PostMessage(nullptr, WM_USER + 3, 0, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message queued; filtered by `a`, the child's message is found though
    // b's was posted first.
    ASSERT_TRUE(PeekMessage(&msg, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, child) << "a window filter takes its children's messages too";
    // As in Win32, a window of -1 selects only messages posted with no window.
    ASSERT_TRUE(PeekMessage(&msg, HandleFromId<HWND>(static_cast<std::uintptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 3u);
    // A range of one message id skips b's message and takes the child's.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, HandleFromId<HWND>(0xBAD00), 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, QuitEndsGetMessageAfterThePostedMessages)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    // The quit is asked for first but delivered last: WM_QUIT comes only once no other message
    // waits, and its wParam carries the exit code 3.
    PostQuitMessage(3);
    PostMessage(top, WM_USER, 0, 0);
    MSG msg;
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.wParam, 3u);
    // With the queue empty and nothing to wait on, GetMessage fails with -1 rather than blocking.
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), -1) << "headless with nothing to wait for";
}

TEST_F(QueueTest, DispatchIsReentrant)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    // The handler of the first message pumps the queue itself, as the VRML reader does while it loads, and
    // a later message destroys the window whose handler is still running.
    Handlers()[top] = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER) {
            // The nested pump delivers the three later messages; the third destroys the window, so
            // it is gone when this outer handler resumes.
            win32::PumpWaitingMessages();
            EXPECT_FALSE(IsWindow(hwnd));
            return 0;
        }
        if (msg == WM_USER + 2)
            DestroyWindow(hwnd);
        return std::nullopt;
    };
    PostMessage(top, WM_USER, 0, 0);
    PostMessage(top, WM_USER + 1, 0, 0);
    PostMessage(top, WM_USER + 2, 0, 0);
    PostMessage(top, WM_USER + 3, 0, 0);
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(top, WM_USER + 1), 1);
    EXPECT_EQ(Count(top, WM_USER + 3), 0) << "messages of a destroyed window are dropped";
}

TEST_F(QueueTest, TranslateMessageMakesCharactersFromKeys)
{
    HWND top = TopLevel();
    SetFocus(top);
    win32::PumpWaitingMessages();
    Log().clear();
    // Injects key presses for each character, Shift where needed; the pump translates them to
    // WM_CHAR, and '\n' arrives as Enter's '\r'.
    win32::InjectText("Hi!\n");
    win32::PumpWaitingMessages();
    std::string typed;
    for (const auto& l : Messages(top, WM_CHAR))
        typed += static_cast<char>(l.wParam);
    EXPECT_EQ(typed, "Hi!\r");
    // GetKeyState is negative while a key is down.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "Shift is up again";
}

// Invalidate + update gives exactly one WM_PAINT; the pump gives the rest.
TEST_F(QueueTest, InvalidateAndUpdateGiveExactlyOnePaint)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    Log().clear();
    RECT r{10, 10, 20, 20};
    InvalidateRect(top, &r, TRUE);
    RECT more{30, 5, 40, 15};
    // The two rectangles merge into their bounding box: left 10, top 5, right 40; the first asked
    // for erasing.
    InvalidateRect(top, &more, FALSE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 40);
    // UpdateWindow paints at once, with one erase because one invalidation asked for it.
    UpdateWindow(top);
    EXPECT_EQ(Count(top, WM_PAINT), 1);
    EXPECT_EQ(Count(top, WM_ERASEBKGND), 1);
    UpdateWindow(top);
    win32::PumpWaitingMessages();
    // The second UpdateWindow and the pump find nothing left to paint.
    EXPECT_EQ(Count(top, WM_PAINT), 1) << "painting validated the window";

    InvalidateRect(top, nullptr, FALSE);
    // Two invalidations before a pump merge into one paint, and neither asks to erase, so
    // WM_ERASEBKGND stays at one.
    InvalidateRect(top, nullptr, FALSE);
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(top, WM_PAINT), 2);
    EXPECT_EQ(Count(top, WM_ERASEBKGND), 1);
    InvalidateRect(top, nullptr, FALSE);
    // Validating withdraws the pending paint.
    ValidateRect(top, nullptr);
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(top, WM_PAINT), 2);
}

TEST_F(QueueTest, BeginPaintTellsTheAreaAndUsesTheDcProvider)
{
    // Statics let the lambdas, which capture nothing, record what they are given.
    static HWND provided = nullptr;
    static RECT providedRect;
    win32::PaintDcProvider provider;
    provider.beginPaintDc = [](HWND hwnd, const RECT& r) { provided = hwnd; providedRect = r; return HandleFromId<HDC>(0x77); };
    provider.endPaintDc = [](HWND, HDC) { provided = nullptr; };
    win32::SetPaintDcProvider(provider);
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    RECT r{1, 2, 3, 4};
    InvalidateRect(top, &r, FALSE);
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(top, &ps), HandleFromId<HDC>(0x77));
    EXPECT_EQ(provided, top);
    EXPECT_EQ(ps.rcPaint.right, 3);
    EXPECT_EQ(providedRect.bottom, 4);
    EndPaint(top, &ps);
    EXPECT_EQ(provided, nullptr);
    // Restores the default provider so later painting reaches the surfaces again.
    win32::InstallPaintDcProvider();
}

TEST_F(QueueTest, ChildrenOfAParentWithoutClipChildrenArePaintedToo)
{
    HWND top = TopLevel();
    HWND child = Child(top, 1, 10, 10, 20, 20);
    HWND clipper = TopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND sheltered = Child(clipper, 2);
    win32::PumpWaitingMessages();
    Log().clear();
    InvalidateRect(top, nullptr, TRUE);
    InvalidateRect(clipper, nullptr, TRUE);
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(child, WM_PAINT), 1);
    // Invalidating a parent without WS_CLIPCHILDREN paints its visible children too; the
    // WS_CLIPCHILDREN parent leaves its child alone.
    EXPECT_EQ(Count(sheltered, WM_PAINT), 0);
    ShowWindow(child, SW_HIDE);
    InvalidateRect(top, nullptr, TRUE);
    win32::PumpWaitingMessages();
    EXPECT_EQ(Count(child, WM_PAINT), 1) << "hidden windows are not painted";
}

TEST_F(QueueTest, SocketEventsArriveAsMessages)
{
    int fds[2];
    // A connected pair: writing to one end makes the other readable.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    HWND top = TopLevel();
    constexpr UINT kSocketMessage = 16044;
    // Asks for read and close events on fds[0] as kSocketMessage to `top`.
    ASSERT_EQ(WSAAsyncSelect(static_cast<SOCKET>(fds[0]), top, kSocketMessage, FD_READ | FD_CLOSE), 0);
    win32::PumpWaitingMessages();
    // Nothing is readable yet, so no message comes.
    EXPECT_EQ(Count(top, kSocketMessage), 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    win32::PumpWaitingMessages();
    auto events = Messages(top, kSocketMessage);
    ASSERT_EQ(events.size(), 1u);
    // wParam is the socket and the event is read from lParam.
    EXPECT_EQ(events[0].wParam, static_cast<WPARAM>(fds[0]));
    EXPECT_EQ(WSAGETSELECTEVENT(events[0].lParam), FD_READ);
    char c;
    // Reading the byte clears readiness, so the next message reports only the peer's close.
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    close(fds[1]);
    win32::PumpWaitingMessages();
    events = Messages(top, kSocketMessage);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(WSAGETSELECTEVENT(events[1].lParam), FD_CLOSE);
    win32::PumpWaitingMessages();
    // A close is reported once, though later pumps still find the socket at end of file.
    EXPECT_EQ(Count(top, kSocketMessage), 2) << "closing is told once";
    // Registering with an unknown window fails with SOCKET_ERROR.
    EXPECT_EQ(WSAAsyncSelect(static_cast<SOCKET>(fds[0]), HandleFromId<HWND>(0xBAD00), 1, FD_READ), SOCKET_ERROR);
    close(fds[0]);
}

} // namespace
