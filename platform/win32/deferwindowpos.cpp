#include "platform/win32/deferwindowpos.h"

#include "platform/win32/window.h"

#include <map>
#include <vector>

namespace {

struct Move {
    HWND hwnd;
    HWND insertAfter;
    int x, y, width, height;
    UINT flags;
};

struct Positionings {
    std::map<std::uintptr_t, std::vector<Move>> open;
    std::uintptr_t next = 1;
};

Positionings& State()
{
    static Positionings state;
    return state;
}

} // namespace

HDWP BeginDeferWindowPos(int count)
{
    if (count < 0)
        return nullptr;
    Positionings& state = State();
    const std::uintptr_t id = state.next++;
    state.open[id].reserve(static_cast<std::size_t>(count));
    return HandleFromId<HDWP>(id);
}

HDWP DeferWindowPos(HDWP positioning, HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Positionings& state = State();
    const auto found = state.open.find(IdFromHandle(positioning));
    if (found == state.open.end())
        return nullptr;
    if (!IsWindow(hwnd)) {
        state.open.erase(found);
        return nullptr;
    }
    found->second.push_back(Move{hwnd, insertAfter, x, y, width, height, flags});
    return positioning;
}

BOOL EndDeferWindowPos(HDWP positioning)
{
    Positionings& state = State();
    const auto found = state.open.find(IdFromHandle(positioning));
    if (found == state.open.end())
        return FALSE;
    const std::vector<Move> moves = std::move(found->second);
    state.open.erase(found);
    BOOL all = TRUE;
    for (const Move& move : moves)
        if (!IsWindow(move.hwnd)
            || !SetWindowPos(move.hwnd, move.insertAfter, move.x, move.y, move.width, move.height, move.flags))
            all = FALSE;
    return all;
}
