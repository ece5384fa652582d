// Focus, capture, key state and injected input.

#include "platform/win32/input.h"

#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace win32::detail;

namespace {

// One process-wide record of input. `keys` changes as input is injected, while `keysOfQueue`
// changes only through ApplyKeyStates and SetKeyboardState. GetKeyState, GetKeyboardState and
// CharFromKey read `keysOfQueue`, and everything else reads `keys`.
struct InputState {
    // As the keys are now (GetAsyncKeyState) and as of the last input taken from the queue (GetKeyState).
    KeyStates keys{};
    KeyStates keysOfQueue{};
    // Zero-initialised, like every member without an initializer, both in the static and after
    // ResetInput assigns InputState{}.
    POINT cursor;
    // ClipCursor's rectangle while the cursor is confined.
    bool clipped = false;
    RECT clip{};
    // The last press, for double clicks.
    HWND lastDownWindow = nullptr;
    // Compared with the next press in IsDoubleClick. After a double click `lastDownWindow` is
    // cleared, so a third press starts a new pair.
    UINT lastDownMessage = 0;
    DWORD lastDownTime = 0;
    POINT lastDownPoint;
};

// A function-local static, built on first use and shared by every function here.
InputState& Input()
{
    static InputState state;
    return state;
}

// The bits of a key-state byte: bit 7 while the key is down, bit 0 as its toggle.
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

// Masking to 0xFF keeps any int inside the 256-entry table; for example, 0x141 reads entry 0x41.
bool IsDown(int vk) { return (Input().keys[static_cast<std::size_t>(vk & 0xFF)] & kDown) != 0; }

// The toggle flips only on an up-to-down change, so a repeated press leaves it alone. For example,
// Caps Lock goes 0x00, then 0x81 on press, 0x01 on release, and 0x80 on the next press.
void SetKey(int vk, bool down)
{
    BYTE& key = Input().keys[static_cast<std::size_t>(vk & 0xFF)];
    if (down && !(key & kDown))
        key ^= kToggled;
    key = static_cast<BYTE>(down ? (key | kDown) : (key & ~kDown));
}

// The generic Shift, Control and Alt keys follow their left and right keys, and the other way round.
void SetKeyWithSides(int vk, bool down)
{
    // Pressing the generic key moves only the left key. A side key sets the generic key from both
    // sides, so releasing left Shift while right Shift is down leaves Shift down.
    struct Sides { int generic, left, right; };
    static constexpr Sides sides[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
        {VK_MENU, VK_LMENU, VK_RMENU}};
    SetKey(vk, down);
    for (const auto& s : sides) {
        if (vk == s.generic)
            SetKey(s.left, down);
        else if (vk == s.left || vk == s.right)
            SetKey(s.generic, IsDown(s.left) || IsDown(s.right));
    }
}

// Built from the injected state `keys`, not the queue's view.
WPARAM MouseKeyFlags()
{
    WPARAM flags = 0;
    if (IsDown(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (IsDown(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (IsDown(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (IsDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (IsDown(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

// Each coordinate is cut to 16 bits, so x = -5 travels as 0xFFFB and reads back as -5 through
// GET_X_LPARAM's sign extension.
LPARAM PackPoint(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// Stamps the message with the tick count and the current cursor, and queues it with the injected
// key state.
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = Input().cursor;
    EnqueueInput(msg, Input().keys);
}

// Client message and its non-client twin, by button and kind (0 down, 1 up, 2 double click).
UINT ButtonMessage(win32::MouseButton button, int kind, bool client)
{
    static constexpr UINT clientMessages[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}, {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    const UINT m = clientMessages[static_cast<int>(button)][kind];
    // Non-client button messages lie at the same offset from WM_NCMOUSEMOVE as client ones from
    // WM_MOUSEMOVE. For example, WM_LBUTTONDOWN 0x201 maps to 0x201 - 0x200 + 0xA0 = 0xA1,
    // WM_NCLBUTTONDOWN.
    return client ? m : m - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

int ButtonKey(win32::MouseButton button)
{
    switch (button) {
    case win32::MouseButton::Left: return VK_LBUTTON;
    case win32::MouseButton::Right: return VK_RBUTTON;
    default: return VK_MBUTTON;
    }
}

// The default means no window, so callers post nothing.
struct Target {
    HWND hwnd = nullptr;
    LRESULT hit = HTNOWHERE;
};

// The window the mouse talks to, as the system picks it: the capture window, else the one under the point.
Target MouseTarget(POINT screen, UINT message)
{
    auto& table = Table();
    // The capture window always reads as HTCLIENT, so it gets client messages in its own
    // coordinates even when the point is outside it.
    if (table.capture && IsWindow(table.capture))
        return {table.capture, HTCLIENT};
    HWND hwnd = WindowFromPoint(screen);
    if (!hwnd)
        return {};
    LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, PackPoint(screen));
    // A window that calls itself transparent (a plain static text) lets its parent take the mouse.
    while (hit == HTTRANSPARENT && IsWindow(hwnd) && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) {
        hwnd = GetParent(hwnd);
        hit = SendMessage(hwnd, WM_NCHITTEST, 0, PackPoint(screen));
    }
    // The hit-test handlers may have destroyed the window.
    if (!IsWindow(hwnd))
        return {};
    // WM_SETCURSOR carries the hit code in the low word and the mouse message in the high word.
    // Its handler may destroy the window, hence the check that follows.
    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (!IsWindow(hwnd))
        return {};
    return {hwnd, hit};
}

void PostMouse(const Target& target, UINT clientMessage, UINT nonClientMessage, POINT screen)
{
    // Client hits carry the button flags and client coordinates. Non-client hits carry the hit
    // code and screen coordinates. HTNOWHERE, HTERROR and HTTRANSPARENT post nothing.
    if (target.hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(target.hwnd, &client);
        PostInput(target.hwnd, clientMessage, MouseKeyFlags(), PackPoint(client));
    } else if (target.hit != HTNOWHERE && target.hit != HTERROR && target.hit != HTTRANSPARENT) {
        PostInput(target.hwnd, nonClientMessage, static_cast<WPARAM>(target.hit), PackPoint(screen));
    }
}

// True only for a CS_DBLCLKS class, with the same window and button message, within the
// double-click time, and within half the double-click rectangle each way. Unsigned DWORD
// subtraction keeps the time test right across the tick counter's wrap.
bool IsDoubleClick(HWND hwnd, UINT downMessage, POINT screen)
{
    auto& in = Input();
    auto* w = Get(hwnd);
    if (!w || !(w->windowClass->style & CS_DBLCLKS))
        return false;
    return in.lastDownWindow == hwnd && in.lastDownMessage == downMessage &&
        GetTickCount() - in.lastDownTime <= GetDoubleClickTime() &&
        std::abs(screen.x - in.lastDownPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(screen.y - in.lastDownPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// Activates the top-level window of a press unless the window refuses; false when the press is eaten.
bool ActivateForPress(HWND hwnd, LRESULT hit, UINT message)
{
    HWND top = TopLevelOf(hwnd);
    // A press on the already active window skips WM_MOUSEACTIVATE entirely.
    if (!top || Table().active == top)
        return true;
    const LRESULT answer = SendMessage(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
        MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    // Activation needs the top-level window to still exist and be enabled after the handler ran.
    if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(top) && IsWindowEnabled(top))
        Activate(top, WA_CLICKACTIVE);
    // Either "eat" answer, or a handler that destroyed the target, stops the press from being
    // posted.
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT && IsWindow(hwnd);
}

struct KeyChar {
    char plain;
    char shifted;
};

// US keyboard layout of the keys that make characters.
KeyChar CharsOfKey(int vk)
{
    if (vk >= '0' && vk <= '9') {
        static constexpr char shiftedDigits[] = ")!@#$%^&*(";
        return {static_cast<char>(vk), shiftedDigits[vk - '0']};
    }
    if (vk >= 'A' && vk <= 'Z')
        return {static_cast<char>(std::tolower(vk)), static_cast<char>(vk)};
    // Keypad digits give the same character with or without Shift.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return {static_cast<char>('0' + vk - VK_NUMPAD0), static_cast<char>('0' + vk - VK_NUMPAD0)};
    switch (vk) {
    case VK_SPACE: return {' ', ' '};
    case VK_RETURN: return {'\r', '\r'};
    case VK_BACK: return {'\b', '\b'};
    case VK_TAB: return {'\t', '\t'};
    case VK_ESCAPE: return {'\x1b', '\x1b'};
    case VK_MULTIPLY: return {'*', '*'};
    case VK_ADD: return {'+', '+'};
    case VK_SUBTRACT: return {'-', '-'};
    case VK_DECIMAL: return {'.', '.'};
    case VK_DIVIDE: return {'/', '/'};
    case 0xBA: return {';', ':'};
    case 0xBB: return {'=', '+'};
    case 0xBC: return {',', '<'};
    case 0xBD: return {'-', '_'};
    case 0xBE: return {'.', '>'};
    case 0xBF: return {'/', '?'};
    case 0xC0: return {'`', '~'};
    case 0xDB: return {'[', '{'};
    case 0xDC: return {'\\', '|'};
    case 0xDD: return {']', '}'};
    case 0xDE: return {'\'', '"'};
    // A zero plain character means the key makes none; CharFromKey and KeyForChar both test for
    // it.
    default: return {0, 0};
    }
}

// The key (and whether Shift is needed) that types a character; vk 0 when no key does.
std::pair<int, bool> KeyForChar(char c)
{
    // A newline is typed as Return, which gives '\r'.
    if (c == '\n')
        c = '\r';
    // The first key whose plain or shifted character matches wins. For example, '*' is found as
    // shifted '8'.
    for (int vk = 1; vk < 256; ++vk) {
        // Skips the keypad range 0x60 to 0x6F, so text never uses keypad keys and digits come from
        // the top row.
        if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)
            continue;
        const KeyChar chars = CharsOfKey(vk);
        if (chars.plain == c)
            return {vk, false};
        if (chars.shifted == c)
            return {vk, true};
    }
    return {0, false};
}

} // namespace

namespace win32::detail {

POINT CursorPosition() { return Input().cursor; }

void ApplyKeyStates(const KeyStates& keys) { Input().keysOfQueue = keys; }

// Rewrites `msg` in place, and returns false when neither a focus nor an active window exists.
bool ResolveKeyboardTarget(MSG& msg)
{
    if (HWND focus = GetFocus()) {
        msg.hwnd = focus;
        return true;
    }
    // Without a focus window the active window gets the keys, as system keys.
    HWND active = GetActiveWindow();
    if (!active)
        return false;
    msg.hwnd = active;
    // Only key down and up become system keys; other messages such as WM_CHAR keep their kind.
    if (msg.message == WM_KEYDOWN)
        msg.message = WM_SYSKEYDOWN;
    else if (msg.message == WM_KEYUP)
        msg.message = WM_SYSKEYUP;
    return true;
}

// Reads the queue's key view. Control without Alt turns letters into control codes ('A' gives 1,
// 'Z' gives 26) and makes other keys give nothing. Caps Lock flips Shift only for letters, so
// Shift with Caps Lock on gives 'a' for 'A'.
int CharFromKey(int vk)
{
    const auto down = [](int key) { return (Input().keysOfQueue[static_cast<std::size_t>(key)] & kDown) != 0; };
    const KeyChar chars = CharsOfKey(vk);
    if (!chars.plain)
        return 0;
    if (down(VK_CONTROL) && !down(VK_MENU)) {
        if (vk >= 'A' && vk <= 'Z')
            return vk - 'A' + 1;
        return 0;
    }
    bool shifted = down(VK_SHIFT);
    if (vk >= 'A' && vk <= 'Z' && (Input().keysOfQueue[VK_CAPITAL] & kToggled))
        shifted = !shifted;
    // The unsigned char cast keeps the result within 0 to 255.
    return static_cast<unsigned char>(shifted ? chars.shifted : chars.plain);
}

// After this, a press on that window no longer pairs with a later one as a double click.
void ForgetInputOf(HWND hwnd)
{
    if (Input().lastDownWindow == hwnd)
        Input().lastDownWindow = nullptr;
}

} // namespace win32::detail

HWND SetFocus(HWND hwnd)
{
    auto& table = Table();
    // A handle that is not a window, or the desktop, is refused with no change of focus.
    if (hwnd && (!IsWindow(hwnd) || IsDesktop(hwnd)))
        return nullptr;
    HWND old = table.focus;
    if (old == hwnd)
        return old;
    if (hwnd) {
        HWND top = TopLevelOf(hwnd);
        if (top && table.active != top) {
            // Activation may itself move the focus or destroy the target, so both are checked
            // again before going on.
            Activate(top, WA_ACTIVE);
            if (!IsWindow(hwnd))
                return nullptr;
            old = table.focus;
            if (old == hwnd)
                return old;
        }
    }
    // The focus is recorded before WM_KILLFOCUS, so that handler already sees the new focus
    // through GetFocus.
    table.focus = hwnd;
    if (IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // A WM_KILLFOCUS handler may have moved the focus on or destroyed the new window.
    if (hwnd && table.focus == hwnd && IsWindow(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(IsWindow(old) ? old : nullptr), 0);
    // The old window is returned only if it survived the messages.
    return IsWindow(old) ? old : nullptr;
}

HWND GetFocus() { return IsWindow(Table().focus) ? Table().focus : nullptr; }

// The capture changes at once, before the old holder is told; WM_CAPTURECHANGED carries the new
// holder in lParam.
HWND SetCapture(HWND hwnd)
{
    auto& table = Table();
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    HWND old = table.capture;
    if (old == hwnd)
        return old;
    table.capture = hwnd;
    if (IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return IsWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture()
{
    // Always reports success.
    SetCapture(nullptr);
    return TRUE;
}

HWND GetCapture() { return IsWindow(Table().capture) ? Table().capture : nullptr; }

SHORT GetKeyState(int virtualKey)
{
    const BYTE key = Input().keysOfQueue[static_cast<std::size_t>(virtualKey & 0xFF)];
    // A down key fills the high byte and bit 7, so the SHORT is negative. For example, byte 0x81
    // gives 0xFF81, which is -127.
    return static_cast<SHORT>(((key & kDown) ? 0xFF80 : 0) | (key & kToggled));
}

// Reads the injected state, and reports no toggle bit.
SHORT GetAsyncKeyState(int virtualKey) { return static_cast<SHORT>(IsDown(virtualKey) ? 0x8000 : 0); }

BOOL GetKeyboardState(LPBYTE keyState)
{
    if (!keyState)
        return FALSE;
    // Copies the whole queue view, so the caller's buffer must hold `keysOfQueue.size()` bytes.
    std::memcpy(keyState, Input().keysOfQueue.data(), Input().keysOfQueue.size());
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* keyState)
{
    if (!keyState)
        return FALSE;
    std::memcpy(Input().keys.data(), keyState, Input().keys.size());
    // Setting the state updates both the injected state and the queue's view.
    Input().keysOfQueue = Input().keys;
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = Input().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    const InputState& input = Input();
    if (input.clipped) {
        // Right and bottom are exclusive, and the max keeps the range valid for an empty
        // rectangle. With a clip of {0,0,100,50}, the point (150,-3) becomes (99,0).
        x = std::clamp<int>(x, input.clip.left, std::max<int>(input.clip.left, input.clip.right - 1));
        y = std::clamp<int>(y, input.clip.top, std::max<int>(input.clip.top, input.clip.bottom - 1));
    }
    Input().cursor = {x, y};
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    InputState& input = Input();
    input.clipped = rect != nullptr;
    // Freeing the cursor zeroes the stored rectangle.
    input.clip = rect != nullptr ? *rect : RECT{};
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    const InputState& input = Input();
    *rect = input.clipped ? input.clip
                          : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
}

namespace win32 {

void InjectMouseMove(POINT screen)
{
    // The cursor moves even when no window is under the point.
    Input().cursor = screen;
    const Target target = MouseTarget(screen, WM_MOUSEMOVE);
    if (target.hwnd)
        PostMouse(target, WM_MOUSEMOVE, WM_NCMOUSEMOVE, screen);
}

void InjectMouseButton(MouseButton button, bool down, POINT screen)
{
    auto& in = Input();
    in.cursor = screen;
    // The button's key state changes before targeting, so the posted flags already include it.
    SetKey(ButtonKey(button), down);
    const UINT downMessage = ButtonMessage(button, 0, true);
    const Target target = MouseTarget(screen, down ? downMessage : ButtonMessage(button, 1, true));
    if (!target.hwnd) {
        // With no window to carry it, the new key state goes straight to the queue's view.
        ApplyKeyStates(in.keys);
        return;
    }
    // A release skips activation, the disabled check and double-click tracking.
    if (!down) {
        PostMouse(target, ButtonMessage(button, 1, true), ButtonMessage(button, 1, false), screen);
        return;
    }
    HWND top = TopLevelOf(target.hwnd);
    if (top && !IsWindowEnabled(top))
        return; // a disabled window (the owner of a modal dialog) takes no clicks
    // While something holds the capture, a press neither activates a window nor can be eaten.
    if (!GetCapture() && !ActivateForPress(target.hwnd, target.hit, downMessage))
        return;
    const bool dbl = IsDoubleClick(target.hwnd, downMessage, screen);
    in.lastDownWindow = dbl ? nullptr : target.hwnd;
    in.lastDownMessage = downMessage;
    in.lastDownTime = GetTickCount();
    in.lastDownPoint = screen;
    // Kind 2 picks the double-click messages.
    const int kind = dbl ? 2 : 0;
    PostMouse(target, ButtonMessage(button, kind, true), ButtonMessage(button, kind, false), screen);
}

void InjectClick(MouseButton button, POINT screen)
{
    InjectMouseButton(button, true, screen);
    InjectMouseButton(button, false, screen);
}

void InjectKey(int virtualKey, bool down)
{
    // Read before the update, to set the previous-state bit 30.
    const bool wasDown = IsDown(virtualKey);
    SetKeyWithSides(virtualKey, down);
    const bool alt = IsDown(VK_MENU);
    // Alt is read after the update, so releasing Alt itself makes a plain WM_KEYUP.
    const bool system = (alt && !IsDown(VK_CONTROL)) || virtualKey == VK_F10;
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Repeat count 1, bit 29 while Alt is down, bit 30 when already down, bit 31 on release. For
    // example, 'F' pressed under Alt gives WM_SYSKEYDOWN with 0x20000001.
    LPARAM lParam = 1;
    if (alt)
        lParam |= 1 << 29;
    if (wasDown)
        lParam |= 1 << 30;
    if (!down)
        lParam |= static_cast<LPARAM>(1u << 31);
    MSG msg;
    msg.message = message;
    msg.wParam = static_cast<WPARAM>(virtualKey);
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = Input().cursor;
    EnqueueInput(msg, Input().keys, true);
}

// Changes no key state.
void InjectChar(unsigned char ch)
{
    MSG msg;
    msg.message = WM_CHAR;
    msg.wParam = ch;
    msg.lParam = 1;
    msg.time = GetTickCount();
    msg.pt = Input().cursor;
    EnqueueInput(msg, Input().keys, true);
}

void InjectMouseWheel(int delta, POINT screen)
{
    Input().cursor = screen;
    MSG msg;
    msg.message = WM_MOUSEWHEEL;
    // The low word holds the button flags and the high word the signed delta, so -120 goes as
    // 0xFF88. lParam keeps screen coordinates.
    msg.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta)));
    msg.lParam = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    msg.time = GetTickCount();
    msg.pt = screen;
    EnqueueInput(msg, Input().keys, true);
}

void InjectText(std::string_view text)
{
    for (char c : text) {
        const auto [vk, shift] = KeyForChar(c);
        if (!vk) {
            // A character no key types (outside the layout) arrives as the character alone.
            InjectChar(static_cast<unsigned char>(c));
            continue;
        }
        // Shift is set to what the character needs, then put back. Typing 'B' wraps B in a Shift
        // press and release. Typing 'a' while Shift is held releases Shift first and presses it
        // again afterwards. Caps Lock is not considered.
        const bool pressShift = shift && !IsDown(VK_SHIFT);
        const bool releaseShift = !shift && IsDown(VK_SHIFT);
        if (pressShift)
            InjectKey(VK_SHIFT, true);
        if (releaseShift)
            InjectKey(VK_SHIFT, false);
        InjectKey(vk, true);
        InjectKey(vk, false);
        if (pressShift)
            InjectKey(VK_SHIFT, false);
        if (releaseShift)
            InjectKey(VK_SHIFT, true);
    }
}

void ResetInput()
{
    // Focus, capture and activation are cleared without sending any message.
    Input() = InputState{};
    auto& table = Table();
    table.focus = nullptr;
    table.capture = nullptr;
    table.active = nullptr;
}

} // namespace win32
