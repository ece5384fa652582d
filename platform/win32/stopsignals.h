#pragma once
// The signals that ask a program to stop (SIGTERM, SIGINT, SIGHUP) as messages of its queue. The handler
// does only what a handler may: it notes the signal and wakes a wait for messages through a pipe. The next
// look at the queue (PeekMessage, GetMessage, GetQueueStatus, any message loop or pump, however deeply nested)
// posts the message to the window that asked for it, so that the program ends from its own code, where it can
// clean up.
//
// A long call that looks at no queue (a draw, a shape's build, an image's decode, a walk over a world's objects)
// cannot let the run's time-out tick either: it asks one question now and then, StopOrDeadlineCame (a stop
// signal came, or the run's time is up), and gives up when it answers true. The one call that asks
// StopSignalCame alone is the write of the picture a run ends with: the time-out is what it is written for.

#include "platform/win32/wintypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace win32 {

// Catches the stop signals and has each one posted as `message` (wParam: the signal's number) to `target`.
// A signal the program was started with ignored stays ignored. A second signal of the same kind before the
// program ends kills it at once, as that signal's default does: a program stuck in a long call still goes.
// A child forked by the process that takes one before its exec ends as that signal's default would.
// False when the wake-up pipe cannot be made or the end as killed cannot be registered (nothing is caught then).
bool CatchStopSignals(HWND target, UINT message);
// Gives the stop signals back the handling they had before CatchStopSignals. A signal noted and not yet posted
// is given back too: raised again for the handler there was before, or, where the default was to end the
// process, as EndAsKilledAtExit.
void ReleaseStopSignals();
// The run's work is kept (the picture it ends with is saved and told): from now until ReleaseStopSignals a stop
// signal changes nothing of its end, which is near. It is dropped, as is one noted and not yet posted, rather than
// end the process as killed by it, which would tell that nothing was kept. A second signal of the same kind still
// ends the process at once.
void KeepWorkOnStop();
// Whether KeepWorkOnStop was called since the signals were last caught.
bool WorkKeptOnStop();
// For a program whose process ends with its run: once the run's work is kept, ReleaseStopSignals leaves the stop
// signals blocked, so that one that comes while the process ends (its exit's clean-up) is dropped too rather than
// end it as killed by it.
void ProcessEndsWithTheRun();
// Whether a stop signal came since CatchStopSignals (and was not given back). Long calls ask
// StopOrDeadlineCame instead; this alone is for the picture's write, and for what tells a stop from a time-out.
bool StopSignalCame();
// The time on the window layer's clock at which the run is cut short (its time-out), 0 for none. Every long
// call gives up once it passed, as for a stop signal (StopOrDeadlineCame): the time-out's timer cannot tick
// inside such a call, and the run's end then comes in time. The picture the time-out saves is still written.
void SetRunDeadline(std::uint64_t clockMs);
// The window whose close stops the run as a signal does (null: none), the program's top window while it is
// shown: once the display asks to close it (its close button, or another program taking its window away), every
// long call gives up, and the close, posted as WM_CLOSE, is taken at the next look at the queue.
void StopWhenClosed(HWND window);
// Whether the display asked to close the window StopWhenClosed named (it is looked at now and then, without
// taking any other input).
bool CloseCame();
// The one question of every long call: whether a stop signal came, the run's deadline passed or the window was
// closed. Cheap enough to ask every few rows of an image or every few hundred objects (a look at a flag and at
// the clock; at the display at most every few milliseconds).
bool StopOrDeadlineCame();
// StopSignalCame asked at every 64th row of the picture a run ends with (and at row 0), which the time-out does
// not cut short: a look often enough to end within moments, seldom enough to cost nothing.
inline bool StopSignalCameAtRow(long long row) { return row % 64 == 0 && StopSignalCame(); }
// StopOrDeadlineCame asked at every `every`th step of a long loop (and at step 0): every 64th row of an image,
// every 1,024th object of a walk over a world's objects (a box's measure, a show, an open), so that a loop over
// a million of them gives up within moments of a stop or the run's end. What such a loop leaves undone no
// longer matters: the run ends at its next look at the queue.
inline bool StopOrDeadlineCameAtStep(std::size_t step, std::size_t every = 1024)
{
    return step % every == 0 && StopOrDeadlineCame();
}
// Gives `v` `size` zeroed elements a piece at a time, asking StopOrDeadlineCame between pieces: clearing the
// hundreds of megabytes of a large image takes a while on a busy machine. False once a stop signal came or the
// run's time is up (`v` then holds what was cleared so far).
template <class T> bool ClearedUnlessStopped(std::vector<T>& v, std::size_t size)
{
    constexpr std::size_t kPieceBytes = 16 << 20;
    const std::size_t piece = std::max<std::size_t>(1, kPieceBytes / sizeof(T));
    v.clear();
    v.reserve(size);
    for (std::size_t cleared = 0; cleared < size; cleared = v.size()) {
        if (StopOrDeadlineCame())
            return false;
        v.resize(std::min(size, cleared + piece));
    }
    return true;
}
// Has the process end as killed by `signal` once the clean-up of its exit (or quick exit) has run: its parent
// sees the signal, as shells and service managers expect of a program a signal stopped. Only the clean-up
// registered after CatchStopSignals was first called (static objects made since, quick-exit handlers) runs
// before. Nothing is done when the end could not be registered (CatchStopSignals answered false then).
void EndAsKilledAtExit(int signal);

} // namespace win32
