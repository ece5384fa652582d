#pragma once
// The window layer's tables, shared by the files of the window layer only (not part of the API).
//
// Records are held by shared_ptr: code that calls into a window procedure keeps its record alive across the
// call and checks `alive` afterwards, since any procedure may destroy any window.

#include "platform/win32/handletable.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "platform/win32/surface.h"
#include "platform/win32/wintypes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <poll.h>

namespace win32::detail {

struct WindowClass {
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtraBytes = 0;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr; // kept as given when it is an id; else points at menuNameText
    std::string menuNameText;
    bool system = false;
    int windowCount = 0;
};

struct ScrollBarState {
    int min = 0;
    int max = 0;
    int pos = 0;
    UINT page = 0;
    bool enabled = true;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // The desktop for a top-level window; the owner is apart.
    HWND parent = nullptr;
    HWND owner = nullptr;
    // Z order, top first.
    std::vector<HWND> children;
    // Window rectangle in the parent's client coordinates (the screen's for a top-level window).
    RECT rect;
    std::string text;
    LONG_PTR controlId = 0;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    // One pointer-wide word for every 4-byte offset of the class's window extra bytes.
    std::vector<LONG_PTR> extra;
    bool alive = true;
    bool destroying = false;
    bool messageOnly = false;
    // Painting: the bounding rectangle of the update region, in client coordinates.
    bool needsPaint = false;
    bool needsErase = false;
    bool internalPaint = false;
    RECT update;
    bool painting = false;
    // Surface of a top-level window (the desktop's children).
    std::unique_ptr<Surface> surface;
    ScrollBarState horizontal;
    ScrollBarState vertical;
    RECT restoreRect;
    bool restoreRectValid = false;
};

struct WindowTable {
    // Handles are never reused: the VRML reader's only guard against a view closed while it pumped messages
    // is "is its window still a window".
    HandleTable<HWND, std::shared_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    HWND desktop = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    int cascadeIndex = 0;
};

WindowTable& Table();
// The live window behind a handle, or null (also for the desktop when `allowDesktop` is false).
std::shared_ptr<Window> Find(HWND hwnd);
Window* Get(HWND hwnd);
bool IsDesktop(HWND hwnd);
std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom);
ATOM AddClass(const ::WNDCLASSEX& wc, bool system);
// Registers the system's classes (desktop, controls, dialog, MDI client) and makes the desktop window.
void EnsureSystemClasses();
void RegisterControlClasses();
void RegisterDialogClass();
void RegisterMdiClientClass();

// Tree and geometry helpers.
bool IsTopLevel(const Window& w); // parent is the desktop
HWND TopLevelOf(HWND hwnd);
RECT ClientInsets(const Window& w);
RECT ClientRectInWindow(const Window& w); // the client area relative to the window's top-left corner
SIZE ClientSize(const Window& w);
// The screen position of the window's client origin.
POINT ClientOriginOnScreen(const Window& w);
// Whether `ancestor` is `hwnd` or one of its ancestors.
bool IsSelfOrAncestor(HWND ancestor, HWND hwnd);
void ForEachInTree(HWND root, const std::function<void(Window&)>& visit);
// Every live window of the tree in pre-order (parents first), Z order among siblings.
std::vector<HWND> TreePreOrder(HWND root);

// Case-insensitive comparison of ASCII names.
bool EqualNoCase(std::string_view a, std::string_view b);
std::string ToUpper(std::string_view text);
// Copies text into a caller's buffer: bounded, always terminated; returns the characters copied.
int CopyToBuffer(std::string_view text, LPSTR buffer, int capacity);
// Safe view of a C string that may be null.
std::string_view View(LPCSTR text);

// Hooks between the areas of the window layer.
void KillTimersOf(HWND hwnd);
void PurgeMessagesOf(HWND hwnd);
void ForgetMenuOwner(HWND hwnd);
void ForgetInputOf(HWND hwnd); // double-click history
void OnTopLevelCreated(Window& w);
void OnTopLevelDestroyed(Window& w);
void OnGeometryChanged(Window& w);
// Sends the message straight to the window procedure of a live record.
LRESULT Send(const std::shared_ptr<Window>& w, UINT msg, WPARAM wParam, LPARAM lParam);
// Queue insertion at the back or, for TranslateMessage's characters, at the front.
void Enqueue(const MSG& msg, bool atFront = false);
// Input carries the key state as it was when the input arrived; retrieving the message makes that state
// GetKeyState's, as the system keeps the key state in step with the queue.
using KeyStates = std::array<BYTE, 256>;
void EnqueueInput(const MSG& msg, const KeyStates& keys, bool keyboard = false);
// Keyboard input goes to the window that has the focus when the message is taken from the queue, so that
// keys typed after a Tab reach the control the Tab moved to. False when no window takes it.
bool ResolveKeyboardTarget(MSG& msg);
void ApplyKeyStates(const KeyStates& keys);
// Whether the window procedure runs for the keyboard's request of a context menu (Shift+F10, the Menu key): a
// menu opened meanwhile opens with its first item lit.
bool KeyboardAskedForMenu();
// Activation.
void Activate(HWND hwnd, WORD how);

} // namespace win32::detail

namespace win32::detail {

// Whether a message for `target` passes PeekMessage's window filter.
bool PassesWindowFilter(HWND target, HWND filter);
// A WM_TIMER for a due timer that passes the filter; with `remove` the timer is rescheduled.
bool TakeDueTimer(HWND filter, bool remove, MSG& msg);
bool TimerProcMatches(HWND hwnd, UINT_PTR id, LPARAM proc);
// A window that needs painting and passes the filter, parents before children.
HWND WindowNeedingPaint(HWND filter);
// Posts the events of the watched sockets; the descriptors to wait on.
void PollSockets();
std::vector<pollfd> SocketWaitSet();
void OnSocketMessageDispatched(const MSG& msg);
// The read end of the stop signals' wake-up pipe, -1 while none is caught: a wait for messages watches it too,
// though it alone brings nothing a wait could end with.
int StopSignalWake();
// Empties the wake-up pipe: a wait that found it readable reads it, so that the next wait blocks again.
void DrainStopSignalWake();
// Posts a stop signal the handler noted to the window that asked for it.
void PostNotedStopSignal();
// The character a key press makes with the current key state; 0 for none.
int CharFromKey(int virtualKey);
POINT CursorPosition();

} // namespace win32::detail

namespace win32 {
struct PaintDcProvider;
namespace detail {
const PaintDcProvider& CurrentPaintDcProvider();
}
} // namespace win32

namespace win32::detail {
// A press on a window's own scroll bar: WM_VSCROLL or WM_HSCROLL to the window, as the bar's part decides.
void ClickWindowScrollBar(HWND hwnd, bool vertical, POINT screen);
// The thumb of a bar `length` pixels long with arrows `arrow` pixels long: where it starts and how long it is.
void ScrollThumb(const ScrollBarState& s, int length, int arrow, int* at, int* size);
// A scroll bar's face in `bar` (context coordinates): arrows, track and, for a range, the thumb.
void DrawScrollBar(HDC dc, RECT bar, bool vertical, const ScrollBarState& s);
// The window's frame, caption, menu strip and scroll bars, drawn now through its window context.
void DrawNonClient(HWND hwnd);
// Redraws the non-client parts when the drawing layer is present (through the paint provider).
void RedrawNonClient(HWND hwnd);
} // namespace win32::detail
