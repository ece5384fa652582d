#pragma once
// Message boxes and pop-up menus that a person answers. On a display that shows windows (the X11 display),
// a message box or pop-up menu with no scripted answer appears as a top-level window of its own and waits,
// running the message loop, until it is answered; the headless display answers at once.

#include "platform/win32/wintypes.h"

#include <string_view>

namespace win32 {

// Shows the box, centred over its owner's top-level window (over the screen when there is no owner shown), and
// returns the button pressed (IDOK, IDCANCEL, IDYES, ...). Escape and the close button answer Cancel where the
// box has one (OK in an OK box); a quit message ends the wait as Cancel would.
int RunMessageBoxWindow(HWND owner, std::string_view text, std::string_view caption, UINT type);
// Shows the menu with its top-left corner at the screen point and returns the command chosen, 0 when none
// (Escape, a click outside, a quit message). Opened from the keyboard, its first item is lit. Pop-up items open their menus beside them: a click opens one with no
// item lit, Right or Enter with its first item lit; Left or Escape closes only that sub-menu. A shortcut written
// after a tab in an item's text stands right-aligned in a column at the menu's right.
UINT RunPopupMenuWindow(HMENU menu, POINT at, HWND owner, bool fromKeyboard);

} // namespace win32
