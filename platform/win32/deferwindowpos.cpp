/*
 * Collects window moves under one handle and applies them together. BeginDeferWindowPos opens an
 * empty list, each DeferWindowPos appends one move and hands the same handle back, and
 * EndDeferWindowPos removes the list and calls SetWindowPos for each move in the order it was
 * added. Naming a window that no longer exists while collecting throws away every move gathered so
 * far.
 */
#include "platform/win32/deferwindowpos.h"

#include "platform/win32/handletable.h"
#include "platform/win32/window.h"

#include <vector>

namespace {

struct Move {
    HWND hwnd;
    HWND insertAfter;
    int x, y, width, height;
    UINT flags;
};

// The open positionings: the moves each has collected so far.
win32::HandleTable<HDWP, std::vector<Move>>& Open()
{
    static win32::HandleTable<HDWP, std::vector<Move>> open;
    return open;
}

} // namespace

// The count only reserves room: more moves than counted can still be added, and a negative count
// is refused.
HDWP BeginDeferWindowPos(int count)
{
    if (count < 0)
        return nullptr;
    std::vector<Move> moves;
    moves.reserve(static_cast<std::size_t>(count));
    return Open().Add(std::move(moves));
}

HDWP DeferWindowPos(HDWP positioning, HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    std::vector<Move>* moves = Open().Find(positioning);
    if (!moves)
        return nullptr;
    // A bad window ends the whole positioning, so the handle is no longer usable and
    // EndDeferWindowPos on it answers FALSE.
    if (!IsWindow(hwnd)) {
        Open().Remove(positioning);
        return nullptr;
    }
    moves->push_back(Move{hwnd, insertAfter, x, y, width, height, flags});
    return positioning;
}

BOOL EndDeferWindowPos(HDWP positioning)
{
    // Take removes the entry before the moves run, so the handle is used up whether or not they
    // succeed; a failed move does not stop the later ones, it only makes the result FALSE.
    const std::optional<std::vector<Move>> moves = Open().Take(positioning);
    if (!moves)
        return FALSE;
    BOOL all = TRUE;
    for (const Move& move : *moves)
        if (!IsWindow(move.hwnd)
            || !SetWindowPos(move.hwnd, move.insertAfter, move.x, move.y, move.width, move.height, move.flags))
            all = FALSE;
    return all;
}
