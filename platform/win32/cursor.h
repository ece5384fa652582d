#pragma once
// The mouse cursor shown, and the beeps: both are recorded, as the headless display shows and plays nothing.
// Cursors themselves (LoadCursor) are the drawing layer's.

#include "platform/win32/wintypes.h"

#include <vector>

// Makes the cursor current; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display counter: the cursor shows while it is not negative.
int ShowCursor(BOOL show);
BOOL MessageBeep(UINT type);

namespace win32 {

// Every cursor made current and every beep since the last call, in order.
std::vector<HCURSOR> TakeCursorHistory();
std::vector<UINT> TakeBeeps();
void ResetCursorAndBeeps();

} // namespace win32
