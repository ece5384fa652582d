#pragma once
// What the container's message procedure keeps between messages, shared by its files (routing and window
// messages, keys, mouse, commands). All of it is touched from the one window thread only.

#include "platform/win32/wintypes.h"

namespace containermsg {

struct ProcState {
    // The window that last received WM_CLOSE.
    HWND closingWindow = nullptr;
    // The last WM_NCHITTEST answered HTCLIENT.
    bool clientHit = false;
    // Set by WM_LBUTTONDBLCLK; cleared when a left press arms a drag and by the next left-button release.
    bool doubleClick = false;
    // Set by WM_ACTIVATEAPP; cleared by every left-button press and release.
    bool activation = false;
    // The part of pixel scrolling that did not make a whole row yet.
    int scrollRemainder = 0;
};

ProcState& State();

// The drag starts when the mouse leaves this many pixels around the press point.
inline constexpr int kDragDistance = 5;
// Bit of lParam's high word that WM_CHAR and WM_SYSCHAR set while Alt is held.
inline constexpr LPARAM kAltHeldBit = 0x20000000;
// Class-id bit of objects that take keys and characters themselves (text frames and the like).
inline constexpr int kClassIdTakesKeys = 0x2000;
// Class-id bit of buttons and similar controls: a double click on them is a second press.
inline constexpr int kClassIdButtonLike = 0x10;
// Class id of a menu separator.
inline constexpr int kClassIdMenuSeparator = 2050;
// Show-path-tree value of a frame whose keys go to its 3D view.
inline constexpr int kShowPathTreeTo3DView = 99;

inline int SignedLow(LPARAM lParam) { return static_cast<short>(lParam & 0xFFFF); }
inline int SignedHigh(LPARAM lParam) { return static_cast<short>((lParam >> 16) & 0xFFFF); }

} // namespace containermsg
