#pragma once
// The signals that ask a program to stop (SIGTERM, SIGINT, SIGHUP) as messages of its queue. The handler
// does only what a handler may: it notes the signal and wakes a wait for messages through a pipe. The next
// look at the queue (PeekMessage, GetMessage, any message loop or pump, however deeply nested) posts the
// message to the window that asked for it, so that the program ends from its own code, where it can clean up.

#include "platform/win32/wintypes.h"

namespace win32 {

// Catches the stop signals and has each one posted as `message` (wParam: the signal's number) to `target`.
// A signal the program was started with ignored stays ignored. A second signal of the same kind before the
// program ends kills it at once, as that signal's default does: a program stuck in a long call still goes.
// False when the wake-up pipe cannot be made (nothing is caught then).
bool CatchStopSignals(HWND target, UINT message);
// Gives the stop signals back the handling they had before CatchStopSignals; a noted signal not yet posted is
// dropped.
void ReleaseStopSignals();
// Has the process end as killed by `signal` once the clean-up of its exit (or quick exit) has run: its parent
// sees the signal, as shells and service managers expect of a program a signal stopped. Only the clean-up
// registered after CatchStopSignals was first called (static objects made since, quick-exit handlers) runs
// before.
void EndAsKilledAtExit(int signal);

} // namespace win32
