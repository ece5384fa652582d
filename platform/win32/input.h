#pragma once
// Keyboard focus, mouse capture, key state, the cursor position, and the injection of input as the display
// delivers it: mouse messages go to the window under the point (or to the capture window), keys to the
// focus window, and the key state follows what was injected.

#include "platform/win32/wintypes.h"

#include <string_view>

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_CANCEL = 0x03;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SELECT = 0x29;
inline constexpr int VK_PRINT = 0x2A;
inline constexpr int VK_EXECUTE = 0x2B;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
// '0'-'9' and 'A'-'Z' are their own virtual keys.
// The Menu (application) key.
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_NUMPAD9 = 0x69;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SEPARATOR = 0x6C;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;

// Key and button bits of a mouse message's wParam.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Sends WM_KILLFOCUS to the old focus window and WM_SETFOCUS to the new one (a null window: no focus);
// returns the old one, null when the window is not a window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Every mouse message goes to the capture window until it is released; WM_CAPTURECHANGED tells the window
// that loses it.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Negative while the key is down; bit 0 is the toggle (Caps Lock and the like).
SHORT GetKeyState(int virtualKey);
// 0x8000 set while the key is down.
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(LPBYTE keyState);
BOOL SetKeyboardState(const BYTE* keyState);
BOOL GetCursorPos(LPPOINT point);
// Inside the clip rectangle while one is set.
BOOL SetCursorPos(int x, int y);
// Confines the cursor to a screen rectangle; null frees it. The headless display records the rectangle and
// keeps SetCursorPos inside it.
BOOL ClipCursor(const RECT* rect);
// The clip rectangle, or the whole screen while the cursor is free.
BOOL GetClipCursor(RECT* rect);

namespace win32 {

enum class MouseButton { Left, Right, Middle };

// Input as the display delivers it, queued in arrival order like real input; dispatching it is the message
// loop's work (win32::PumpWaitingMessages in tests). Points are screen coordinates. The target window is
// chosen when the input is injected: the capture window, else the window under the point (asked with
// WM_NCHITTEST; WM_SETCURSOR and, for presses, WM_MOUSEACTIVATE are sent at once, as the system does).
void InjectMouseMove(POINT screen);
void InjectMouseButton(MouseButton button, bool down, POINT screen);
// A press and a release at the same point.
void InjectClick(MouseButton button, POINT screen);
// A key press or release for the focus window (the active window, as WM_SYSKEY*, when nothing has the
// focus); Alt without Control makes system keys.
void InjectKey(int virtualKey, bool down);
// Types the text as key presses and releases (with Shift where a character needs it).
void InjectText(std::string_view text);
// A character the keyboard layout made without a key of its own (WM_CHAR alone, to the focus window).
void InjectChar(unsigned char ch);
// The wheel turned by `delta` (120 a notch, positive away from the user) over a screen point: WM_MOUSEWHEEL
// to the focus window.
void InjectMouseWheel(int delta, POINT screen);
// Forgets focus, capture, key state, cursor position and double-click history.
void ResetInput();

} // namespace win32
