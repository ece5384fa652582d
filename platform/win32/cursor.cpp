/*
 * Keeps the current cursor, the show counter, and logs of every cursor set and every beep in one
 * static record made on first use. SetCursor logs every call, repeats included, but tells the
 * backend only when the cursor actually changes. The Take functions hand over the logs and empty
 * them.
 */
#include "platform/win32/cursor.h"

#include "platform/win32/backend.h"

#include <utility>

namespace {

struct CursorState {
    HCURSOR current = nullptr;
    int showCount = 0;
    std::vector<HCURSOR> history;
    std::vector<UINT> beeps;
};

CursorState& State()
{
    static CursorState state;
    return state;
}

} // namespace

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& state = State();
    state.history.push_back(cursor);
    if (cursor != state.current)
        win32::CurrentBackend().CursorChanged(cursor);
    return std::exchange(state.current, cursor);
}

HCURSOR GetCursor() { return State().current; }

int ShowCursor(BOOL show) { return show ? ++State().showCount : --State().showCount; }

BOOL MessageBeep(UINT type)
{
    State().beeps.push_back(type);
    return TRUE;
}

namespace win32 {

std::vector<HCURSOR> TakeCursorHistory() { return std::exchange(State().history, {}); }
std::vector<UINT> TakeBeeps() { return std::exchange(State().beeps, {}); }
// Resets the current cursor and the show counter as well as both logs.
void ResetCursorAndBeeps() { State() = CursorState{}; }

} // namespace win32
