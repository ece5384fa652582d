#pragma once
// What the page shows while a world's bytes arrive. The view that shows a world is made only once all its
// bytes are here, so until then the page itself shows the view's parse gauge, in the same place and with the
// same cells, filled as the bytes come of the stream's announced length; a stream of unknown length shows how
// many kilobytes have come, where the view shows its status line. Each call draws only what is new.

#include "platform/win32/wintypes.h"

class OvexSessionMgr;

struct QxMapStreamGauge {
    int cellsDrawn = 0;
    long kilobytesShown = -1;
};

// Shows `received` bytes of `length` (0: not announced) on `page` with the session's gauge cells.
void QxMapShowStreamBytes(OvexSessionMgr* session, HWND page, QxMapStreamGauge& gauge, long long received,
    long long length);
