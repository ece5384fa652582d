// Windows: the table of live windows, creation and destruction, the tree, window longs and window text.

#include "platform/win32/window.h"

#include "platform/win32/backend.h"
#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/paint.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <utility>

namespace win32::detail {

// Created on first use and shared by every function here: the handle table, the desktop, focus,
// capture, active window, classes and the cascade counter.
WindowTable& Table()
{
    static WindowTable table;
    return table;
}

// A handle still in the table whose window is no longer alive counts as gone; the shared pointer
// returned keeps the Window object alive across calls that may destroy the window.
std::shared_ptr<Window> Find(HWND hwnd)
{
    const std::shared_ptr<Window>* w = Table().windows.Find(hwnd);
    if (!w || !(*w)->alive)
        return nullptr;
    return *w;
}

// The raw pointer keeps nothing alive, so code that sends messages holds the result of Find
// instead.
Window* Get(HWND hwnd) { return Find(hwnd).get(); }

// Null never counts as the desktop, even before the desktop exists and table.desktop is null.
bool IsDesktop(HWND hwnd) { return hwnd && hwnd == Table().desktop; }

namespace {

LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Registers the desktop's class, then builds the root window covering the backend's screen;
// storing its handle in table.desktop marks the system setup as done.
void MakeDesktop()
{
    WNDCLASSEX wc;
    wc.lpfnWndProc = DesktopProc;
    wc.lpszClassName = "#32769";
    AddClass(wc, true);
    auto desktop = std::make_shared<Window>();
    desktop->windowClass = FindClass("#32769");
    desktop->proc = DesktopProc;
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    const SIZE screen = CurrentBackend().ScreenSize();
    desktop->rect = {0, 0, screen.cx, screen.cy};
    auto& table = Table();
    desktop->handle = table.windows.Add(desktop);
    table.desktop = desktop->handle;
}

} // namespace

void EnsureSystemClasses()
{
    // busy keeps a nested call made during registration from starting the work again; once the
    // desktop exists every later call returns at once.
    static bool busy = false;
    if (busy || Table().desktop)
        return;
    busy = true;
    MakeDesktop();
    RegisterControlClasses();
    RegisterDialogClass();
    RegisterMdiClientClass();
    busy = false;
}

// Top-level means parented directly to the desktop, message-only windows included.
bool IsTopLevel(const Window& w) { return w.parent == Table().desktop; }

HWND TopLevelOf(HWND hwnd)
{
    auto* w = Get(hwnd);
    // Climbs parents until one sits directly under the desktop; gives null for the desktop itself
    // or a dead handle.
    while (w && !IsDesktop(w->handle) && !IsTopLevel(*w))
        w = Get(w->parent);
    return w && !IsDesktop(w->handle) ? w->handle : nullptr;
}

bool IsSelfOrAncestor(HWND ancestor, HWND hwnd)
{
    if (!ancestor)
        return false;
    // The walk starts at hwnd itself, so IsSelfOrAncestor(h, h) is true.
    for (auto* w = Get(hwnd); w; w = Get(w->parent))
        if (w->handle == ancestor)
            return true;
    return false;
}

std::vector<HWND> TreePreOrder(HWND root)
{
    std::vector<HWND> order;
    std::vector<HWND> stack{root};
    while (!stack.empty()) {
        HWND hwnd = stack.back();
        stack.pop_back();
        auto* w = Get(hwnd);
        if (!w)
            continue;
        order.push_back(hwnd);
        // Children are pushed in reverse so the first child pops first, giving each parent before
        // its children in list order; a handle Get cannot resolve is skipped along with everything
        // below it.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

void ForEachInTree(HWND root, const std::function<void(Window&)>& visit)
{
    // The order is taken before any visit, so a visitor may change the tree; windows that die
    // meanwhile are skipped.
    for (HWND hwnd : TreePreOrder(root))
        if (auto w = Find(hwnd))
            visit(*w);
}

LRESULT Send(const std::shared_ptr<Window>& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A dead window or one without a procedure answers 0; holding w keeps the object valid while
    // the procedure runs, even if it destroys the window.
    if (!w || !w->alive || !w->proc)
        return 0;
    return w->proc(w->handle, msg, wParam, lParam);
}

} // namespace win32::detail

using namespace win32::detail;

namespace {

void InsertIntoParent(Window& parent, Window& w)
{
    auto& siblings = parent.children;
    if (!IsDesktop(parent.handle)) {
        // Children go to the bottom of the Z order: creation order is tab order.
        siblings.push_back(w.handle);
        return;
    }
    // Top-level windows go to the top, behind the topmost ones unless topmost themselves.
    auto at = siblings.begin();
    // Example: siblings [T (topmost), A, B]; a new non-topmost C is inserted before A, giving [T,
    // C, A, B], while a new topmost window goes to the very front.
    if (!(w.exStyle & WS_EX_TOPMOST))
        at = std::find_if(siblings.begin(), siblings.end(),
            [](HWND h) { auto* s = Get(h); return s && !(s->exStyle & WS_EX_TOPMOST); });
    siblings.insert(at, w.handle);
}

void RemoveFromParent(Window& w)
{
    if (auto* parent = Get(w.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w.handle), siblings.end());
    }
}

// Where a window made with CW_USEDEFAULT appears: top-level windows cascade, children start at the corner.
void ApplyDefaultPlacement(bool topLevel, int& x, int& y, int& width, int& height)
{
    const SIZE screen = win32::CurrentBackend().ScreenSize();
    if (x == CW_USEDEFAULT) {
        if (topLevel) {
            // The counter advances once per defaulted top-level window; modulo 8 the offset runs
            // 0, 26, ..., 182, and the ninth window starts at 0 again.
            const int step = 26 * (Table().cascadeIndex++ % 8);
            x = step;
            y = step;
        } else {
            x = 0;
            y = 0;
        }
    }
    // Only a CW_USEDEFAULT width sets the height too, just as only a CW_USEDEFAULT x sets y.
    if (width == CW_USEDEFAULT) {
        width = topLevel ? screen.cx * 3 / 4 : 0;
        height = topLevel ? screen.cy * 3 / 4 : 0;
    }
}

std::shared_ptr<Window> NewWindow(const std::shared_ptr<WindowClass>& cls, DWORD exStyle, LPCSTR name,
    DWORD style, RECT rect, HWND parent, HWND owner, HMENU menu, HINSTANCE instance)
{
    auto w = std::make_shared<Window>();
    w->windowClass = cls;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->parent = parent;
    w->owner = owner;
    w->rect = rect;
    w->text = std::string(View(name));
    w->instance = instance;
    // For a child the HMENU argument carries its control id; for any other window it is kept only
    // when it names a live menu.
    if (style & WS_CHILD)
        w->controlId = static_cast<LONG_PTR>(IdFromHandle(menu));
    else
        w->menu = IsMenu(menu) ? menu : nullptr;
    // Extra bytes round up to whole words: 6 bytes give 2 words, reached through indices 0 and 4.
    w->extra.assign(static_cast<std::size_t>((cls->windowExtraBytes + 3) / 4), 0);
    // Balanced by the decrement in FreeUp.
    ++cls->windowCount;
    w->handle = Table().windows.Add(w);
    return w;
}

// Sends WM_DESTROY to the window and then down its tree, parents first.
void SendDestroyDown(HWND hwnd)
{
    auto w = Find(hwnd);
    if (!w)
        return;
    Send(w, WM_DESTROY, 0, 0);
    if (!w->alive)
        return;
    // The list is copied because a handler may add or remove children, and a window that died in
    // its own WM_DESTROY is not descended into.
    const auto children = w->children;
    for (HWND child : children)
        SendDestroyDown(child);
}

// Frees the tree, children first, each after its WM_NCDESTROY (during which the handle still answers).
void FreeUp(HWND hwnd)
{
    auto w = Find(hwnd);
    if (!w)
        return;
    // Children are freed before their parent, so by the parent's WM_NCDESTROY its subtree is gone.
    const auto children = w->children;
    for (HWND child : children)
        FreeUp(child);
    if (!w->alive)
        return;
    // Timers, queued messages and input state are dropped before WM_NCDESTROY so that nothing
    // reaches the handle once it is freed.
    KillTimersOf(hwnd);
    PurgeMessagesOf(hwnd);
    ForgetInputOf(hwnd);
    Send(w, WM_NCDESTROY, 0, 0);
    if (!w->alive)
        return;
    auto& table = Table();
    if (table.focus == hwnd)
        table.focus = nullptr;
    if (table.capture == hwnd)
        table.capture = nullptr;
    if (table.active == hwnd)
        table.active = nullptr;
    // Only a top-level window holds a menu here, and that menu is destroyed with it.
    if (w->menu && !(w->style & WS_CHILD))
        DestroyMenu(std::exchange(w->menu, nullptr));
    ForgetMenuOwner(hwnd);
    const bool topLevel = IsTopLevel(*w);
    RemoveFromParent(*w);
    // alive is cleared before removal, so from here on Find answers null even to callers still
    // holding the handle.
    w->alive = false;
    --w->windowClass->windowCount;
    if (topLevel)
        OnTopLevelDestroyed(*w);
    w->surface.reset();
    table.windows.Remove(hwnd);
}

} // namespace

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    auto cls = FindClass(className);
    if (!cls)
        return nullptr;
    auto& table = Table();
    HWND owner = nullptr;
    bool messageOnly = false;
    // HWND_MESSAGE gives a hidden window under the desktop, flagged so that FindWindow skips it
    // and OnTopLevelCreated is not called for it.
    if (parent == HWND_MESSAGE) {
        messageOnly = true;
        parent = table.desktop;
        style &= ~(WS_CHILD | WS_VISIBLE);
    } else if (style & WS_CHILD) {
        if (!parent || !Find(parent))
            return nullptr;
    } else {
        // For a non-child the parent argument names an owner: its top-level window becomes the
        // owner and the desktop becomes the real parent.
        if (parent && !Find(parent))
            return nullptr;
        owner = parent ? TopLevelOf(parent) : nullptr;
        parent = table.desktop;
        if (!(style & WS_POPUP))
            style |= WS_CAPTION | WS_CLIPSIBLINGS; // overlapped windows always have a caption
    }
    const bool topLevel = parent == table.desktop;
    if (topLevel && menu && !IsMenu(menu))
        return nullptr;
    ApplyDefaultPlacement(topLevel, x, y, width, height);
    width = std::max(width, 0);
    height = std::max(height, 0);
    const DWORD requested = style;
    // The window starts hidden and neither maximized nor minimized; the requested style reaches
    // the procedure through CREATESTRUCT and takes effect through ShowWindow at the end.
    auto w = NewWindow(cls, exStyle, windowName, style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE),
        RECT{x, y, x + width, y + height}, parent, owner, menu, instance);
    w->messageOnly = messageOnly;
    InsertIntoParent(*Get(parent), *w);
    if (topLevel && !messageOnly)
        OnTopLevelCreated(*w);

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    // hwndParent shows the parent to a child and the owner to any other window.
    cs.hwndParent = (requested & WS_CHILD) ? parent : owner;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(requested);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    HWND hwnd = w->handle;
    // A WM_NCCREATE result of 0 or a WM_CREATE result of -1 destroys the window and fails
    // creation; any handler may destroy it, hence the alive check after each send.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!w->alive || Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!w->alive)
        return nullptr;
    const SIZE client = ClientSize(*w);
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.cx), static_cast<WORD>(client.cy)));
    if (!w->alive)
        return nullptr;
    const RECT inClient = ClientRectInWindow(*w);
    // WM_MOVE carries the client area's top-left corner in the parent's coordinates.
    Send(w, WM_MOVE, 0,
        MAKELPARAM(static_cast<WORD>(w->rect.left + inClient.left), static_cast<WORD>(w->rect.top + inClient.top)));
    if (!w->alive)
        return nullptr;
    if ((requested & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        // The low word is WM_CREATE and the high word the control id; lParam carries the new
        // handle.
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(WM_CREATE), static_cast<WORD>(w->controlId)),
            reinterpret_cast<LPARAM>(hwnd));
        if (!w->alive)
            return nullptr;
    }
    if (requested & WS_VISIBLE)
        ShowWindow(hwnd, (requested & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                : (requested & WS_MINIMIZE)        ? SW_SHOWMINIMIZED
                                                   : SW_SHOW);
    return w->alive ? hwnd : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
    HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd)
{
    auto w = Find(hwnd);
    if (!w || IsDesktop(hwnd))
        return FALSE;
    // A nested call for a window already being destroyed returns TRUE at once.
    if (w->destroying)
        return TRUE;
    // The whole tree is marked before any message goes out, so DestroyWindow calls made from
    // handlers return early and the owned-window search skips these windows.
    ForEachInTree(hwnd, [](Window& each) { each.destroying = true; });

    // Owned pop-ups go first, as their owner's life bounds theirs.
    std::vector<HWND> owned;
    // Collects every live window whose owner is hwnd or a window in its tree and that is not
    // already dying.
    Table().windows.ForEach([&](HWND, const std::shared_ptr<Window>& other) {
        if (other->alive && other->owner && IsSelfOrAncestor(hwnd, other->owner) && !other->destroying)
            owned.push_back(other->handle);
    });
    for (HWND o : owned)
        DestroyWindow(o);

    auto& table = Table();
    if (IsSelfOrAncestor(hwnd, table.capture))
        ReleaseCapture();
    if (IsSelfOrAncestor(hwnd, table.focus)) {
        auto* parent = Get(w->parent);
        // Focus held inside the dying tree moves to the parent when that is a real window not
        // itself dying, and otherwise to no window.
        SetFocus(parent && !IsDesktop(parent->handle) && !parent->destroying ? parent->handle : nullptr);
    }
    if (table.active == hwnd) {
        table.active = nullptr;
        // Activation passes to the owner if it is still alive.
        if (w->owner && Find(w->owner))
            SetActiveWindow(w->owner);
    }
    if (w->style & WS_VISIBLE) {
        // What the window covered is the parent's to paint again.
        if (auto* parent = Get(w->parent); parent && !IsDesktop(parent->handle) && !parent->destroying)
            InvalidateRect(parent->handle, &w->rect, TRUE);
    }
    // WM_DESTROY reaches the whole tree top-down before anything is freed; FreeUp then frees it
    // bottom-up.
    SendDestroyDown(hwnd);
    FreeUp(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd)
{
    auto* w = Get(hwnd);
    if (!w || !parent || parent == hwnd)
        return FALSE;
    // The walk passes only through child windows, so it stops at a pop-up and a pop-up is never
    // IsChild of its owner.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = Get(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd)
{
    auto* w = Get(hwnd);
    if (!w || IsDesktop(hwnd))
        return nullptr;
    if (w->style & WS_CHILD)
        return w->parent;
    // A child answers its parent, a pop-up its owner, an overlapped window null.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    auto w = Find(child);
    auto& table = Table();
    if (!newParent)
        newParent = table.desktop;
    auto parent = Find(newParent);
    // Refuses a move that would place the window inside its own tree, such as under one of its
    // descendants.
    if (!w || !parent || IsDesktop(child) || IsSelfOrAncestor(child, newParent))
        return nullptr;
    HWND old = w->parent;
    if (old == newParent)
        return old;
    const bool visible = (w->style & WS_VISIBLE) != 0;
    // Hidden during the move so that it leaves its old place and shows again under the new parent.
    if (visible)
        ShowWindow(child, SW_HIDE);
    const bool wasTopLevel = IsTopLevel(*w);
    RemoveFromParent(*w);
    w->parent = newParent;
    // Goes to the front of the new parent's list, the top of the Z order and GW_CHILD's answer,
    // whereas creation appends children at the end.
    parent->children.insert(parent->children.begin(), child);
    // These hooks keep the top-level bookkeeping in step when a window moves to or away from the
    // desktop.
    if (wasTopLevel && !IsTopLevel(*w))
        OnTopLevelDestroyed(*w);
    if (!wasTopLevel && IsTopLevel(*w))
        OnTopLevelCreated(*w);
    if (visible)
        ShowWindow(child, SW_SHOW);
    return IsDesktop(old) ? table.desktop : old;
}

HWND GetDesktopWindow()
{
    EnsureSystemClasses();
    return Table().desktop;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    auto* w = Get(hwnd);
    if (!w)
        return nullptr;
    // The front of a children list is the top of the Z order.
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    auto* parent = Get(w->parent);
    if (!parent)
        return nullptr;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end())
        return nullptr;
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return std::next(it) == siblings.end() ? nullptr : *std::next(it);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *std::prev(it);
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }
HWND GetNextWindow(HWND hwnd, UINT relation) { return GetWindow(hwnd, relation); }

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    auto* desktop = Get(GetDesktopWindow());
    const auto cls = className ? FindClass(className) : nullptr;
    if (className && !cls)
        return nullptr;
    // Searches only the desktop's direct children, top of the Z order first; a null class or name
    // matches any, and names compare without regard to case.
    for (HWND hwnd : desktop->children) {
        auto* w = Get(hwnd);
        if (!w || w->messageOnly)
            continue;
        if (cls && w->windowClass != cls)
            continue;
        if (windowName && !EqualNoCase(w->text, windowName))
            continue;
        return hwnd;
    }
    return nullptr;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc || !Find(parent))
        return FALSE;
    auto all = TreePreOrder(parent);
    // Index 0 is the parent itself; its descendants come from a snapshot, and the result is TRUE
    // even when the callback stops early.
    for (std::size_t i = 1; i < all.size(); ++i)
        if (Find(all[i]) && !proc(all[i], lParam))
            break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    // The list is copied so the callback may create or destroy windows.
    const auto topLevels = Get(GetDesktopWindow())->children;
    for (HWND hwnd : topLevels)
        if (Find(hwnd) && !proc(hwnd, lParam))
            break;
    return TRUE;
}

namespace {

LONG_PTR* ExtraWord(Window& w, int index)
{
    // Example: index 8 gives slot 2, which exists only when the class reserved at least 9 extra
    // bytes; a negative or unaligned index gives null, so reads answer 0 and writes change
    // nothing.
    if (index < 0 || index % 4 != 0)
        return nullptr;
    const auto slot = static_cast<std::size_t>(index / 4);
    return slot < w.extra.size() ? &w.extra[slot] : nullptr;
}

} // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    auto* w = Get(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    // A top-level window answers its menu handle for GWLP_ID.
    case GWLP_ID: return (w->style & WS_CHILD) ? w->controlId : reinterpret_cast<LONG_PTR>(w->menu);
    default: {
        auto* word = ExtraWord(*w, index);
        return word ? *word : 0;
    }
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    auto* w = Get(hwnd);
    // The desktop refuses every change.
    if (!w || IsDesktop(hwnd))
        return 0;
    switch (index) {
    case GWLP_WNDPROC: {
        if (!value)
            return 0; // a window without a procedure could never answer again
        auto old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(std::exchange(w->instance, reinterpret_cast<HINSTANCE>(value)));
    case GWLP_HWNDPARENT: {
        if (w->style & WS_CHILD)
            return 0;
        auto newOwner = reinterpret_cast<HWND>(value);
        // A new owner must be alive and outside hwnd's tree; its top-level window is stored, and
        // null clears the owner.
        if (newOwner && (!Find(newOwner) || IsSelfOrAncestor(hwnd, newOwner)))
            return 0;
        return reinterpret_cast<LONG_PTR>(std::exchange(w->owner, newOwner ? TopLevelOf(newOwner) : nullptr));
    }
    case GWL_STYLE: {
        auto old = static_cast<LONG_PTR>(w->style);
        // Parenthood is fixed by SetParent; the style word may not turn a child into a top-level window.
        const DWORD fixed = WS_CHILD;
        w->style = (static_cast<DWORD>(value) & ~fixed) | (w->style & fixed);
        return old;
    }
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(std::exchange(w->exStyle, static_cast<DWORD>(value)));
    case GWLP_USERDATA: return std::exchange(w->userData, value);
    case GWLP_ID:
        // Only children carry a control id; for others the call changes nothing and returns 0.
        if (!(w->style & WS_CHILD))
            return 0;
        return std::exchange(w->controlId, value);
    default: {
        auto* word = ExtraWord(*w, index);
        return word ? std::exchange(*word, value) : 0;
    }
    }
}

LONG_PTR GetWindowLong(HWND hwnd, int index) { return GetWindowLongPtr(hwnd, index); }
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtr(hwnd, index, value); }
// Keeps only the low 16 bits of the long.
WORD GetWindowWord(HWND hwnd, int index) { return static_cast<WORD>(GetWindowLongPtr(hwnd, index)); }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // The result is whatever the window procedure returns for WM_SETTEXT, with any nonzero value
    // meaning TRUE.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    // The buffer is emptied first, so an invalid window still leaves an empty string.
    buffer[0] = '\0';
    if (!IsWindow(hwnd))
        return 0;
    // The capacity goes to the procedure as WM_GETTEXT's wParam, and the count returned is the
    // procedure's.
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    return IsWindow(hwnd) ? static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

namespace win32 {

void ResetWindows()
{
    auto& table = Table();
    // Nothing was created before the desktop existed, so there is nothing to reset.
    if (!table.desktop)
        return;
    // Copied because each DestroyWindow removes its window from the list; the desktop itself and
    // the system classes remain.
    const auto topLevels = Get(table.desktop)->children;
    for (HWND hwnd : topLevels)
        DestroyWindow(hwnd);
    auto& classes = table.classes;
    classes.erase(std::remove_if(classes.begin(), classes.end(), [](const auto& c) { return !c->system; }), classes.end());
    table.focus = table.capture = table.active = nullptr;
}

} // namespace win32
