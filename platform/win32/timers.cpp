// Timers on the window layer's clock, and the clock itself.

#include "platform/win32/timers.h"

#include "platform/win32/messages.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <utility>
#include <chrono>
#include <thread>

using namespace win32::detail;

namespace {

// The shortest period a timer runs at; shorter requests are raised to it, as a zero period would otherwise
// fall due at every look at the queue.
constexpr UINT kMinimumPeriodMs = 10;
// The double-click time is fixed at 500 ms whatever the clock.
constexpr UINT kDoubleClickMs = 500;

// A null hwnd marks a thread timer; dueMs is on the current clock's millisecond scale.
struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT periodMs = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t dueMs = 0;
};

std::vector<Timer>& Timers()
{
    static std::vector<Timer> timers;
    return timers;
}

std::shared_ptr<win32::Clock>& ClockSlot()
{
    static std::shared_ptr<win32::Clock> clock = std::make_shared<win32::SystemClock>();
    return clock;
}

std::uint64_t Now() { return win32::CurrentClock().NowMs(); }

// Hands out thread-timer ids from 1 upwards, skipping 0 on wrap-around and any id a thread timer
// already holds.
UINT_PTR FreeThreadTimerId()
{
    static UINT_PTR next = 1;
    for (;;) {
        const UINT_PTR id = next++;
        if (next == 0)
            next = 1;
        const bool used = std::any_of(Timers().begin(), Timers().end(),
            [id](const Timer& t) { return !t.hwnd && t.id == id; });
        if (!used && id != 0)
            return id;
    }
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    // A window that no longer exists gets no timer; 0 means failure.
    if (hwnd && !IsWindow(hwnd))
        return 0;
    // Example: a request of 0 or 5 ms runs every 10 ms.
    const UINT period = std::max(elapseMs, kMinimumPeriodMs);
    auto& timers = Timers();
    if (!hwnd) {
        // A thread timer keeps its id only when that nonzero id is already in use; otherwise it
        // gets a fresh one, so an id of 0 always creates a new timer.
        auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return !t.hwnd && t.id == id && id; });
        if (it == timers.end())
            id = FreeThreadTimerId();
    }
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    // Setting an existing (hwnd, id) pair replaces it, restarting its period from now.
    Timer timer{hwnd, id, period, proc, Now() + period};
    if (it != timers.end())
        *it = timer;
    else
        timers.push_back(timer);
    // A window timer with id 0 reports 1, so the result is never the failure value.
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& timers = Timers();
    // Thread timers are matched with a null hwnd and the id SetTimer returned.
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(Now()); }
UINT GetDoubleClickTime() { return kDoubleClickMs; }

// On a manual clock the sleep only advances the clock by the amount and returns without waiting.
void Sleep(DWORD milliseconds)
{
    auto& clock = win32::CurrentClock();
    if (auto* manual = dynamic_cast<win32::ManualClock*>(&clock)) {
        manual->Advance(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace win32::detail {

void KillTimersOf(HWND hwnd)
{
    auto& timers = Timers();
    timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }), timers.end());
}

// Picks the earliest due timer that passes the window filter, the first listed on ties; the
// procedure travels in lParam so TimerProcMatches can check it.
bool TakeDueTimer(HWND filter, bool remove, MSG& msg)
{
    const std::uint64_t now = Now();
    Timer* due = nullptr;
    for (auto& t : Timers()) {
        if (t.dueMs > now || !PassesWindowFilter(t.hwnd, filter))
            continue;
        if (!due || t.dueMs < due->dueMs)
            due = &t;
    }
    if (!due)
        return false;
    msg = MSG{};
    msg.hwnd = due->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = due->id;
    msg.lParam = reinterpret_cast<LPARAM>(due->proc);
    msg.time = static_cast<DWORD>(now);
    msg.pt = CursorPosition();
    // Without `remove` the timer stays due, so a peek finds the same message again.
    if (remove) {
        // At most one WM_TIMER per timer: periods missed while nobody looked are not made up.
        const std::uint64_t missed = (now - due->dueMs) / due->periodMs;
        due->dueMs += (missed + 1) * due->periodMs;
    }
    return true;
}

bool TimerProcMatches(HWND hwnd, UINT_PTR id, LPARAM proc)
{
    return std::any_of(Timers().begin(), Timers().end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && reinterpret_cast<LPARAM>(t.proc) == proc;
    });
}

} // namespace win32::detail

namespace win32 {

std::uint64_t SystemClock::NowMs() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock)
{
    // A null clock restores the system clock; the previous clock is returned.
    if (!clock)
        clock = std::make_shared<SystemClock>();
    // Running timers keep the time they have left on the new clock.
    const std::uint64_t oldNow = CurrentClock().NowMs();
    const std::uint64_t newNow = clock->NowMs();
    // Example: due at 5200 with the old clock at 5000 and the new at 0 gives 200; overdue timers
    // become due at once.
    for (auto& t : Timers())
        t.dueMs = newNow + (t.dueMs > oldNow ? t.dueMs - oldNow : 0);
    return std::exchange(ClockSlot(), std::move(clock));
}

Clock& CurrentClock() { return *ClockSlot(); }

std::int64_t NextTimerDueMs()
{
    // Gives -1 when there are no timers; otherwise the earliest due time, even if already past.
    std::int64_t next = -1;
    for (const auto& t : Timers())
        if (next < 0 || static_cast<std::int64_t>(t.dueMs) < next)
            next = static_cast<std::int64_t>(t.dueMs);
    return next;
}

int StepClock(std::uint64_t ms)
{
    // The extra reference keeps the manual clock alive if a timer procedure replaces it.
    const std::shared_ptr<Clock> keep = ClockSlot();
    auto* manual = dynamic_cast<ManualClock*>(keep.get());
    // Does nothing on a real-time clock and returns 0.
    if (!manual)
        return 0;
    const std::uint64_t target = manual->NowMs() + ms;
    int dispatched = PumpWaitingMessages();
    while (manual->NowMs() < target) {
        const std::int64_t due = NextTimerDueMs();
        std::uint64_t step = target;
        // The clock stops at each timer due before the target and pumps messages after every step,
        // so a timer due at 30 within a step of 100 from 0 runs at 30; a due time already past or
        // beyond the target goes straight to the target.
        if (due > static_cast<std::int64_t>(manual->NowMs()) && static_cast<std::uint64_t>(due) < target)
            step = static_cast<std::uint64_t>(due);
        manual->Advance(step - manual->NowMs());
        dispatched += PumpWaitingMessages();
        // A procedure may have put in another clock.
        if (manual != dynamic_cast<ManualClock*>(&CurrentClock()))
            break;
    }
    return dispatched;
}

ScopedManualClock::ScopedManualClock(std::uint64_t startMs)
    : clock(std::make_shared<ManualClock>(startMs))
    , previous(SetClock(clock))
{
}

// Restoring gives running timers their remaining time on the previous clock.
ScopedManualClock::~ScopedManualClock() { SetClock(previous); }

} // namespace win32
