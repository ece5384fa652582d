// The reader keeps the host responsive: waiting messages are dispatched before each node, due timers every few
// tens of milliseconds (they wait meanwhile), and a view whose window closes during the read loses its progress
// display.

#include "vrml_reading.h"

#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_CLOSE_SELF = WM_USER + 2;
constexpr UINT_PTR SLOW_TIMER = 41;
constexpr UINT SLOW_PERIOD_MS = 20;
constexpr DWORD SLOW_TICK_MS = 50;

std::vector<UINT>& Received()
{
    static std::vector<UINT> received;
    return received;
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PING || msg == WM_TIMER)
        Received().push_back(msg);
    if (msg == WM_TIMER && wParam == SLOW_TIMER)
        Sleep(SLOW_TICK_MS); // the test's clock moves on: the tick outlasts its timer's period
    if (msg == WM_CLOSE_SELF) {
        DestroyWindow(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ReaderMessagePump : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        Received().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "PumpTestWindow";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd = CreateWindowEx(0, "PumpTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    // Reads a small world with the input bound to the test window and a stand-in container.
    QvInput* Read(QvInput& in, std::string_view body)
    {
        stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + std::string(body));
        QvNode::init();
        in.setStream(stream.get());
        in.window = hwnd;
        in.container = reinterpret_cast<Ovex3DContainer*>(&containerStandIn); // never dereferenced by the reader
        QvGroup* root = nullptr;
        EXPECT_TRUE(QvReadScene(&in, &root));
        delete root;
        QvName::freeTable();
        QvNode::term();
        return &in;
    }

    HWND hwnd = nullptr;
    int containerStandIn = 0;
    std::unique_ptr<OvexStream> stream;
};

} // namespace

TEST_F(ReaderMessagePump, DispatchesWaitingMessagesAndKeepsDueTimersForATimerTurn)
{
    win32::ScopedManualClock clock;
    SetTimer(hwnd, 7, 10, nullptr);
    clock.Advance(10); // due, not yet dispatched
    PostMessage(hwnd, WM_PING, 0, 0);
    // A pump without timers dispatches what waits and leaves the due timer waiting, not dropped: the host's
    // deadline check runs on a timer.
    EXPECT_TRUE(QvDispatchWaitingMessages(hwnd, false));
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_PING}));
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_TRUE(QvDispatchWaitingMessages(hwnd, true));
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_PING, WM_TIMER}));

    // A read lets a due timer through (its first pump takes timers) and dispatches the waiting messages.
    Received().clear();
    clock.Advance(10); // due, not yet dispatched
    PostMessage(hwnd, WM_PING, 0, 0);
    QvInput in;
    Read(in, "Separator { Cube { } }");
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_PING, WM_TIMER}));
    EXPECT_NE(in.container, nullptr) << "the window still exists";
    KillTimer(hwnd, 7);
}

TEST_F(ReaderMessagePump, AViewClosedDuringTheReadLosesItsProgressDisplay)
{
    PostMessage(hwnd, WM_CLOSE_SELF, 0, 0);
    QvInput in;
    Read(in, "Separator { Cube { } Sphere { } }");
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(in.container, nullptr);
}

TEST_F(ReaderMessagePump, AQuitMessageIsLeftForTheHost)
{
    PostQuitMessage(3);
    QvInput in;
    Read(in, "Cube { }");
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

// A pump that lets timers through lets each tick once, even when handling the tick takes longer than the
// timer's period (a big world's view walks tens of thousands of children on each): the timer is due again
// at once, and the pump would otherwise go on tick after tick up to its limit.
TEST_F(ReaderMessagePump, ATimerTicksOncePerPumpThoughItsTickOutlastsItsPeriod)
{
    win32::ScopedManualClock clock;
    ASSERT_NE(SetTimer(hwnd, SLOW_TIMER, SLOW_PERIOD_MS, nullptr), 0u);
    clock.Advance(SLOW_PERIOD_MS);
    EXPECT_TRUE(QvDispatchWaitingMessages(hwnd, true));
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_TIMER}));
    Received().clear();
    clock.Advance(SLOW_PERIOD_MS);
    EXPECT_TRUE(QvDispatchWaitingMessages(hwnd, true));
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_TIMER})) << "the next pump lets it tick again";
    KillTimer(hwnd, SLOW_TIMER);
}
