// The stop signals turned into messages: a handler that notes and wakes, and the queue that posts.

#include "platform/win32/stopsignals.h"

#include "platform/win32/backend.h"
#include "platform/win32/messages.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};

// What the handler touches: lock-free atomics and a descriptor, nothing else.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);
// The signal noted and not yet posted; the first signal that came and was not given back (what a long call
// asks); the wake-up pipe's write end; the process that caught the signals.
std::atomic<int> noted{0};
std::atomic<int> came{0};
std::atomic<int> wakeWrite{-1};
std::atomic<pid_t> owner{0};
// The run's work is kept: signals are dropped.
std::atomic<bool> workKept{false};
// The process ends with its run: signals given back once its work is kept stay blocked.
bool endsWithRun = false;

// What the queue's side keeps; only the thread of the message loop touches it.
struct Catching {
    bool active = false;
    int wakeRead = -1;
    HWND target = nullptr;
    UINT message = 0;
    std::array<struct sigaction, kStopSignals.size()> previous{};
    std::array<bool, kStopSignals.size()> caught{};
};

Catching& State()
{
    static Catching* state = new Catching; // never destroyed: a signal may come while statics are torn down
    return *state;
}

// The run's deadline on the window layer's clock, 0 for none.
std::atomic<std::uint64_t> runDeadline{0};

// The signal the process is to end as killed by, 0 for none.
std::atomic<int> endingSignal{0};

// The window whose close is a stop (the thread of the message loop alone asks).
HWND closingStops = nullptr;

extern "C" void NoteStopSignal(int signal)
{
    // A child forked by this process that takes the signal before its exec has the handler too: it ends as the
    // signal's default would, and never touches the pipe it shares with its parent. The handler has reset the
    // signal's handling to the default, and the signal is blocked until the handler returns.
    if (::getpid() != owner.load()) {
        ::raise(signal);
        return;
    }
    if (workKept.load())
        return;
    const int savedErrno = errno;
    int none = 0;
    noted.compare_exchange_strong(none, signal);
    none = 0;
    came.compare_exchange_strong(none, signal);
    const char byte = 1;
    if (const int fd = wakeWrite.load(); fd >= 0)
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    errno = savedErrno;
}

// Runs last of the exit's clean-up (it was registered before whatever it must come after).
extern "C" void RaiseEndingSignal()
{
    const int signal = endingSignal.load();
    if (signal == 0)
        return;
    std::fflush(nullptr);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
    // Not reached: the exit goes on with the code it was given.
}

// Whether the raise is registered to run at the end of an exit and of a quick exit; registered on the first
// call, before whatever clean-up the program registers after it.
bool EndingRegistered()
{
    static const bool registered =
        std::atexit(&RaiseEndingSignal) == 0 && std::at_quick_exit(&RaiseEndingSignal) == 0;
    return registered;
}

void DrainWake(int fd)
{
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

} // namespace

namespace win32 {

bool CatchStopSignals(HWND target, UINT message)
{
    Catching& state = State();
    state.target = target;
    state.message = message;
    if (state.active)
        return true;
    // The pipe is made once and kept for the life of the process: a handler running on another thread while
    // the signals are given back must never write into a descriptor closed and reused meanwhile.
    if (state.wakeRead < 0) {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
            return false;
        state.wakeRead = fds[0];
        wakeWrite.store(fds[1]);
    }
    // A signal taken must be able to end the process as killed by it.
    if (!EndingRegistered())
        return false;
    owner.store(::getpid());
    workKept.store(false);
    struct sigaction action {};
    action.sa_handler = &NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // The first signal of a kind is noted; the next one finds the default action back and ends the process.
    // Interrupted calls go on: the libraries below are not all written for EINTR.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        struct sigaction& previous = state.previous[i];
        state.caught[i] = sigaction(kStopSignals[i], nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN &&
            sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
    state.active = true;
    return true;
}

void ReleaseStopSignals()
{
    Catching& state = State();
    if (!state.active)
        return;
    // Once the work is kept, a signal from now to the end of a process that ends with its run waits, blocked,
    // and goes with the process.
    if (workKept.load() && endsWithRun) {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kStopSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
    }
    // Every earlier handler is back before the noted signal is taken: a signal that comes meanwhile, even one
    // raised by the handler the noted signal is given back to, reaches its own earlier handler or is noted in
    // time to be taken, never noted after the take and lost.
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        if (state.caught[i])
            sigaction(kStopSignals[i], &state.previous[i], nullptr);
    const int given = noted.exchange(0);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        // A signal noted and never posted is given back: to the handler there was before, or, where the
        // default was to end, as the end of this process once its exit's clean-up has run.
        if (state.caught[i] && kStopSignals[i] == given) {
            if (state.previous[i].sa_handler == SIG_DFL)
                EndAsKilledAtExit(given);
            else
                std::raise(given);
        }
    }
    state.active = false;
    state.target = nullptr;
    state.caught = {};
    came.store(0);
    workKept.store(false);
    DrainWake(state.wakeRead);
}

void KeepWorkOnStop()
{
    if (!State().active)
        return;
    workKept.store(true);
    noted.store(0);
    came.store(0);
}

bool WorkKeptOnStop() { return workKept.load(); }

void ProcessEndsWithTheRun() { endsWithRun = true; }

bool StopSignalCame() { return came.load(std::memory_order_relaxed) != 0; }

void SetRunDeadline(std::uint64_t clockMs) { runDeadline.store(clockMs, std::memory_order_relaxed); }

void StopWhenClosed(HWND window) { closingStops = window; }

bool CloseCame() { return closingStops != nullptr && CurrentBackend().CloseAsked(closingStops); }

bool StopOrDeadlineCame()
{
    if (StopSignalCame())
        return true;
    const std::uint64_t deadline = runDeadline.load(std::memory_order_relaxed);
    return (deadline != 0 && CurrentClock().NowMs() >= deadline) || CloseCame();
}

void EndAsKilledAtExit(int signal)
{
    if (EndingRegistered())
        endingSignal.store(signal);
}

} // namespace win32

namespace win32::detail {

int StopSignalWake() { return State().active ? State().wakeRead : -1; }

void DrainStopSignalWake()
{
    if (State().wakeRead >= 0)
        DrainWake(State().wakeRead);
}

void PostNotedStopSignal()
{
    if (noted.load(std::memory_order_relaxed) == 0)
        return;
    Catching& state = State();
    // Kept noted while there is no window to tell: ReleaseStopSignals gives it back.
    if (!state.active || !IsWindow(state.target))
        return;
    if (const int signal = noted.exchange(0); signal != 0)
        PostMessage(state.target, state.message, static_cast<WPARAM>(signal), 0);
}

} // namespace win32::detail
