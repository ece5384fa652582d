#pragma once
// Timers and the window layer's clock. Every time the window layer knows (GetTickCount, message times,
// timer due times, double clicks) comes from one replaceable clock; tests put in a manual clock and step it.

#include "platform/win32/wintypes.h"

#include <cstdint>
#include <memory>

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// A window timer with the window and id of a running one replaces it. Returns the id (1 for id 0 of a
// window, which is valid), a fresh id for a timer without window, 0 on failure. WM_TIMER carries the id in
// wParam and the timer procedure in lParam; at most one WM_TIMER per timer waits at any time.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Milliseconds on the window layer's clock.
DWORD GetTickCount();
UINT GetDoubleClickTime();
void Sleep(DWORD milliseconds);

namespace win32 {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual std::uint64_t NowMs() const = 0;
    // Whether waiting in real time makes this clock advance (false for a manual clock).
    virtual bool AdvancesByItself() const = 0;
};

class SystemClock final : public Clock {
public:
    std::uint64_t NowMs() const override;
    bool AdvancesByItself() const override { return true; }
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::uint64_t startMs = 1000) : now(startMs) {}
    std::uint64_t NowMs() const override { return now; }
    bool AdvancesByItself() const override { return false; }
    void Advance(std::uint64_t ms) { now += ms; }

private:
    std::uint64_t now;
};

// Installs the clock the window layer reads (null: the system clock again); returns the clock it replaced.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);
Clock& CurrentClock();

// Advances a manual clock by `ms` in steps that stop at every timer's due time, and dispatches the waiting
// messages at each step, so that each timer fires as often as it falls due. Returns the number of messages
// dispatched. Does nothing when the current clock is not a manual one.
int StepClock(std::uint64_t ms);

// The earliest due time of a running timer, or -1 when none runs.
std::int64_t NextTimerDueMs();

// A manual clock installed for the life of the object, the previous clock restored afterwards.
class ScopedManualClock {
public:
    explicit ScopedManualClock(std::uint64_t startMs = 1000);
    ~ScopedManualClock();
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
    ManualClock& Clock() { return *clock; }
    void Advance(std::uint64_t ms) { clock->Advance(ms); }

private:
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<win32::Clock> previous;
};

} // namespace win32
