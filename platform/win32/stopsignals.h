#pragma once
// The signals that ask a program to stop (SIGTERM, SIGINT, SIGHUP) as messages of its queue. The handler
// does only what a handler may: it notes the signal and wakes a wait for messages through a pipe. The next
// look at the queue (PeekMessage, GetMessage, GetQueueStatus, any message loop or pump, however deeply nested)
// posts the message to the window that asked for it, so that the program ends from its own code, where it can
// clean up. A long call that looks at no queue (an image's decode, a picture's write) asks StopSignalCame now
// and then and gives up when it answers true.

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
// Whether a stop signal came since CatchStopSignals (and was not given back): cheap enough for a long call to
// ask every few rows of an image.
bool StopSignalCame();
// The time on the window layer's clock at which the run is cut short (its time-out), 0 for none. A draw asks
// StopOrDeadlineCame between pieces and gives up once it passed, as for a stop signal: the run's end then comes
// in time. Only draws look at it: the picture the time-out saves is still written.
void SetRunDeadline(std::uint64_t clockMs);
// Whether a stop signal came or the run's deadline passed: cheap enough for a draw to ask every few hundred
// objects.
bool StopOrDeadlineCame();
// StopSignalCame asked at every 64th row of a long loop over an image's rows (and at row 0): a look often
// enough to end within moments, seldom enough to cost nothing.
inline bool StopSignalCameAtRow(long long row) { return row % 64 == 0 && StopSignalCame(); }
// StopOrDeadlineCame asked at every `every`th step of a walk over a world's objects (and at step 0): a walk over
// a million of them (a box's measure, a show, an open) gives up within moments of a stop or the run's end.
// What such a walk leaves undone no longer matters: the run ends at its next look at the queue.
inline bool StopOrDeadlineCameAtStep(std::size_t step, std::size_t every = 1024)
{
    return step % every == 0 && StopOrDeadlineCame();
}
// Gives `v` `size` zeroed elements a piece at a time, asking StopSignalCame between pieces: clearing the
// hundreds of megabytes of a large image takes a while on a busy machine. False once a signal came (`v` then
// holds what was cleared so far).
template <class T> bool ClearedUnlessStopped(std::vector<T>& v, std::size_t size)
{
    constexpr std::size_t kPieceBytes = 16 << 20;
    const std::size_t piece = std::max<std::size_t>(1, kPieceBytes / sizeof(T));
    v.clear();
    v.reserve(size);
    for (std::size_t cleared = 0; cleared < size; cleared = v.size()) {
        if (StopSignalCame())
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
