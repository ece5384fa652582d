/*
 * These tests run window timers and procedure timers on the fixture's manual clock, so the number
 * of ticks is exact. StepClock moves time on while timers fire along the way. By contrast,
 * clock.Advance only moves the time, and a later PumpWaitingMessages delivers whatever is then
 * due.
 */
#include "win32_fixture.h"

using namespace win32test;

namespace {

class TimerTest : public Win32Test {};

TEST_F(TimerTest, TwentyMsTimerFiresFiveTimesInHundredMsAndStopsWhenKilled)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    ASSERT_EQ(SetTimer(top, 7, 20, nullptr), 7u);
    win32::StepClock(100);
    auto ticks = Messages(top, WM_TIMER);
    // A 20 ms period over 100 ms gives ticks at 20, 40, 60, 80 and 100.
    ASSERT_EQ(ticks.size(), 5u);
    for (const auto& t : ticks)
        EXPECT_EQ(t.wParam, 7u);
    EXPECT_TRUE(KillTimer(top, 7));
    win32::StepClock(100);
    EXPECT_EQ(Count(top, WM_TIMER), 5);
    EXPECT_FALSE(KillTimer(top, 7));
}

TEST_F(TimerTest, MissedPeriodsAreNotMadeUpAndIdZeroWorks)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    EXPECT_EQ(SetTimer(top, 0, 20, nullptr), 1u) << "slot 0 of the kit's timer pool is a valid id";
    clock.Advance(200);
    win32::PumpWaitingMessages();
    // Ten periods pass in one jump, yet only a single WM_TIMER is delivered.
    EXPECT_EQ(Count(top, WM_TIMER), 1);
    EXPECT_EQ(Messages(top, WM_TIMER)[0].wParam, 0u);
    EXPECT_EQ(GetTickCount(), 1200u);
}

TEST_F(TimerTest, SettingARunningTimerAgainRestartsIt)
{
    HWND top = TopLevel();
    win32::PumpWaitingMessages();
    SetTimer(top, 1, 50, nullptr);
    win32::StepClock(40);
    // Setting the timer again at 40 ms restarts its 50 ms period, so the tick falls due at 90 ms,
    // not 50.
    SetTimer(top, 1, 50, nullptr);
    win32::StepClock(40);
    EXPECT_EQ(Count(top, WM_TIMER), 0);
    win32::StepClock(10);
    EXPECT_EQ(Count(top, WM_TIMER), 1);
}

int procCalls = 0;
void CALLBACK CountingProc(HWND, UINT, UINT_PTR, DWORD) { ++procCalls; }

TEST_F(TimerTest, TimerProceduresAndDestroyedWindows)
{
    procCalls = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 30, CountingProc);
    ASSERT_NE(id, 0u);
    win32::StepClock(90);
    // A 30 ms period over 90 ms gives three calls.
    EXPECT_EQ(procCalls, 3);
    KillTimer(nullptr, id);

    // A forged WM_TIMER with a procedure that no timer has is not called.
    MSG forged{};
    forged.message = WM_TIMER;
    forged.wParam = 99;
    forged.lParam = reinterpret_cast<LPARAM>(CountingProc);
    DispatchMessage(&forged);
    EXPECT_EQ(procCalls, 3);

    HWND top = TopLevel();
    SetTimer(top, 1, 10, nullptr);
    DestroyWindow(top);
    EXPECT_FALSE(KillTimer(top, 1)) << "a window's timers die with it";
    EXPECT_EQ(SetTimer(top, 1, 10, nullptr), 0u);
}

} // namespace
