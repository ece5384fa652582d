// Window geometry: frames and client areas, visibility, enabling, moving and sizing, Z order, coordinate
// mapping, hit testing and activation; and the surfaces of top-level windows.

#include "platform/win32/backend.h"
#include "platform/win32/input.h"
#include "platform/win32/metrics.h"
#include "platform/win32/paint.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"
#include "platform/win32/windowsurface.h"

#include <algorithm>

namespace win32::detail {

// Frame width comes from the first style that matches: thick frame, then dialog or modal frame,
// then border. A client edge adds to that width. For WS_OVERLAPPEDWINDOW the insets are SM_CXFRAME
// on every side, with SM_CYCAPTION added on top. The desktop has no insets.
RECT ClientInsets(const Window& w)
{
    RECT in{};
    if (IsDesktop(w.handle))
        return in;
    int frame = 0;
    if (w.style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (w.style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    if (w.exStyle & WS_EX_CLIENTEDGE)
        frame += GetSystemMetrics(SM_CXEDGE);
    in = {frame, frame, frame, frame};
    // WS_CAPTION is two bits, border and dialog frame. Both must be set, so WS_BORDER alone adds
    // no caption height.
    if ((w.style & WS_CAPTION) == WS_CAPTION)
        in.top += GetSystemMetrics(SM_CYCAPTION);
    // Menu bar height is only added for windows without WS_CHILD.
    if (!(w.style & WS_CHILD) && w.menu)
        in.top += GetSystemMetrics(SM_CYMENU);
    if (w.style & WS_VSCROLL)
        in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (w.style & WS_HSCROLL)
        in.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return in;
}

// The result is in the window's own coordinates. The max keeps the size from going negative. For a
// width of 10 with left and right insets of 8, right = max(8, 2) = 8, so the client width is 0.
RECT ClientRectInWindow(const Window& w)
{
    const RECT in = ClientInsets(w);
    const LONG width = w.rect.right - w.rect.left;
    const LONG height = w.rect.bottom - w.rect.top;
    RECT client{in.left, in.top, std::max(in.left, width - in.right), std::max(in.top, height - in.bottom)};
    return client;
}

SIZE ClientSize(const Window& w)
{
    const RECT c = ClientRectInWindow(w);
    return {c.right - c.left, c.bottom - c.top};
}

// Each rect is in its parent's client coordinates, so the loop adds every level's position plus
// its client offset until it reaches the desktop. For a top-level window at (100,50) with insets
// (4,30), a child at (10,10) with no insets has its client origin at (114,90).
POINT ClientOriginOnScreen(const Window& w)
{
    POINT origin{0, 0};
    for (const Window* each = &w; each && !IsDesktop(each->handle); each = Get(each->parent)) {
        const RECT c = ClientRectInWindow(*each);
        origin.x += each->rect.left + c.left;
        origin.y += each->rect.top + c.top;
    }
    return origin;
}

// Message-only windows get no surface. A surface starts at the window rect's size.
void OnTopLevelCreated(Window& w)
{
    if (w.messageOnly)
        return;
    w.surface = std::make_unique<Surface>(w.rect.right - w.rect.left, w.rect.bottom - w.rect.top);
    CurrentBackend().TopLevelCreated(w.handle);
}

// Only windows that own a surface notify the backend. The notification comes before the surface is
// released.
void OnTopLevelDestroyed(Window& w)
{
    if (!w.surface)
        return;
    CurrentBackend().TopLevelDestroyed(w.handle);
    w.surface.reset();
}

// Only top-level windows with a surface resize it. The non-client redraw applies to every window.
void OnGeometryChanged(Window& w)
{
    if (IsTopLevel(w) && w.surface) {
        w.surface->Resize(w.rect.right - w.rect.left, w.rect.bottom - w.rect.top);
        CurrentBackend().TopLevelChanged(w.handle);
    }
    RedrawNonClient(w.handle);
}

// Nothing happens if the window is already active. The old window gets WM_NCACTIVATE and
// WM_ACTIVATE, with the new handle in lParam, before table.active changes. Old is looked up again
// because those handlers may destroy it, in which case lParam is null. A null or dead hwnd leaves
// no window active.
void Activate(HWND hwnd, WORD how)
{
    auto& table = Table();
    HWND old = table.active;
    if (old == hwnd)
        return;
    if (auto previous = Find(old)) {
        Send(previous, WM_NCACTIVATE, FALSE, 0);
        Send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    auto next = Find(hwnd);
    table.active = next ? hwnd : nullptr;
    if (next) {
        Send(next, WM_NCACTIVATE, TRUE, 0);
        Send(next, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(Find(old) ? old : nullptr));
    }
}

} // namespace win32::detail

using namespace win32::detail;

namespace {

// The desktop's own style is not checked. A chain that ends in a missing parent instead of the
// desktop counts as not visible, as does a null window.
bool IsVisibleChain(const Window* w)
{
    for (; w && !IsDesktop(w->handle); w = Get(w->parent))
        if (!(w->style & WS_VISIBLE))
            return false;
    return w != nullptr;
}

// Sibling lists run from front to back. The window is taken out first and then reinserted. Among
// top-level windows the WS_EX_TOPMOST ones form a band at the front. Given [T1, T2, A, B] with T1
// and T2 topmost, moving B with HWND_TOP gives [T1, T2, B, A]. An insert-after handle not found
// among the siblings puts the window at the front.
void MoveInZOrder(Window& w, HWND insertAfter)
{
    auto* parent = Get(w.parent);
    if (!parent)
        return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w.handle), siblings.end());
    const bool topLevel = IsDesktop(parent->handle);
    if (topLevel) {
        if (insertAfter == HWND_TOPMOST)
            w.exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            w.exStyle &= ~WS_EX_TOPMOST;
    }
    // bandEnd is the first sibling without WS_EX_TOPMOST. It is recomputed on each call because
    // the list and the window's flag change above.
    const auto bandEnd = [&] {
        return std::find_if(siblings.begin(), siblings.end(),
            [](HWND h) { auto* s = Get(h); return s && !(s->exStyle & WS_EX_TOPMOST); });
    };
    auto at = siblings.end();
    if (insertAfter == HWND_BOTTOM) {
        at = siblings.end();
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        at = topLevel && !(w.exStyle & WS_EX_TOPMOST) ? bandEnd() : siblings.begin();
    } else {
        auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
        at = it == siblings.end() ? siblings.begin() : std::next(it);
    }
    // Clamps the position to the window's band. A topmost window can go no lower than the band
    // end, and any other window no higher.
    if (topLevel) {
        // Topmost windows stay above all others.
        auto end = bandEnd();
        if (w.exStyle & WS_EX_TOPMOST)
            at = std::min(at, end, [&](auto a, auto b) { return a - siblings.begin() < b - siblings.begin(); });
        else if (at < end)
            at = end;
    }
    siblings.insert(at, w.handle);
}

// Each window in the tree is invalidated separately with RDW_NOCHILDREN, in pre-order.
void InvalidateTree(HWND hwnd)
{
    for (HWND each : TreePreOrder(hwnd))
        RedrawWindow(each, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
}

// Top-level windows (whose parent is the desktop) and parents being destroyed are skipped.
void InvalidateParentArea(const Window& w, const RECT& area)
{
    auto* parent = Get(w.parent);
    if (!parent || IsDesktop(parent->handle) || parent->destroying)
        return;
    // `area` is in the parent's client coordinates already.
    InvalidateRect(parent->handle, &area, TRUE);
}

} // namespace

BOOL IsWindowVisible(HWND hwnd) { return IsVisibleChain(Get(hwnd)) ? TRUE : FALSE; }
BOOL IsIconic(HWND hwnd) { auto* w = Get(hwnd); return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE; }
BOOL IsZoomed(HWND hwnd) { auto* w = Get(hwnd); return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE; }

// WM_WINDOWPOSCHANGING may rewrite pos, including its flags, and the rewritten values are the ones
// applied. If the handler destroys the window, the call fails. Negative sizes become 0. For
// example, old {10,10,110,60} with x=20, y=10, cx=100, cy=50 counts as moved but not sized.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    auto w = Find(hwnd);
    if (!w || IsDesktop(hwnd))
        return FALSE;
    WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!w->alive)
            return FALSE;
    }
    flags = pos.flags;
    const RECT old = w->rect;
    RECT next = old;
    if (!(flags & SWP_NOMOVE))
        OffsetRect(&next, pos.x - old.left, pos.y - old.top);
    if (!(flags & SWP_NOSIZE)) {
        next.right = next.left + std::max(pos.cx, 0);
        next.bottom = next.top + std::max(pos.cy, 0);
    }
    const bool moved = next.left != old.left || next.top != old.top;
    const bool sized = (next.right - next.left) != (old.right - old.left) || (next.bottom - next.top) != (old.bottom - old.top);
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    w->rect = next;
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    const bool visible = (w->style & WS_VISIBLE) != 0;
    // A window placed after itself keeps its Z position.
    if (!(flags & SWP_NOZORDER) && pos.hwndInsertAfter != hwnd)
        MoveInZOrder(*w, pos.hwndInsertAfter);
    // A Z-order request counts as a geometry change even when nothing moved.
    if (moved || sized || (flags & SWP_FRAMECHANGED) || wasVisible != visible || !(flags & SWP_NOZORDER))
        OnGeometryChanged(*w);
    // The old area is exposed in the parent when the window moved, resized or was hidden. The
    // whole tree repaints when it was shown, moved, resized or had its frame changed.
    if (!(flags & SWP_NOREDRAW)) {
        if (wasVisible && (moved || sized || !visible))
            InvalidateParentArea(*w, old);
        if (visible && (!wasVisible || moved || sized || (flags & SWP_FRAMECHANGED)))
            InvalidateTree(hwnd);
    }
    // Only visible, enabled top-level windows that are not message-only are activated. If an
    // activation handler destroys the window, WM_WINDOWPOSCHANGED is not sent.
    if (visible && IsTopLevel(*w) && !(flags & SWP_NOACTIVATE) && !(w->style & WS_DISABLED) && !w->messageOnly) {
        Activate(hwnd, WA_ACTIVE);
        if (!w->alive)
            return TRUE;
    }
    pos.x = next.left;
    pos.y = next.top;
    pos.cx = next.right - next.left;
    pos.cy = next.bottom - next.top;
    // SWP_NOMOVE and SWP_NOSIZE are added when nothing changed, so receivers can tell what
    // actually changed.
    pos.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    // With SWP_NOSENDCHANGING, WM_WINDOWPOSCHANGED is only sent when position, size or visibility
    // changed.
    if (!(flags & SWP_NOSENDCHANGING) || moved || sized || wasVisible != visible)
        Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

// Never changes Z order or activation. A false repaint adds SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is not passed, so a visible, enabled top-level window also becomes active.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns the earlier visibility. Hiding a window that is already hidden returns FALSE. When
// hiding, WM_SHOWWINDOW goes out first. Focus inside the window's tree then moves to its parent,
// or is cleared for a top-level window. Activation passes to a visible owner, or to no window.
BOOL ShowWindow(HWND hwnd, int command)
{
    auto w = Find(hwnd);
    if (!w || IsDesktop(hwnd))
        return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    auto& table = Table();
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        Send(w, WM_SHOWWINDOW, FALSE, 0);
        if (!w->alive)
            return TRUE;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (w->alive && IsSelfOrAncestor(hwnd, table.focus)) {
            auto* parent = Get(w->parent);
            SetFocus(parent && !IsDesktop(parent->handle) ? parent->handle : nullptr);
        }
        if (w->alive && table.active == hwnd)
            Activate(w->owner && IsWindowVisible(w->owner) ? w->owner : nullptr, WA_ACTIVE);
        return TRUE;
    }
    UINT flags = SWP_NOZORDER | SWP_SHOWWINDOW;
    // Child windows are never activated by ShowWindow.
    if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE || (w->style & WS_CHILD))
        flags |= SWP_NOACTIVATE;
    RECT target = w->rect;
    WPARAM sizeKind = SIZE_RESTORED;
    const bool maximize = command == SW_SHOWMAXIMIZED;
    const bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
    // The restore rect is only saved when the window is not minimised, so a window that goes from
    // minimised to maximised keeps its rect from before it was minimised. For a parent client area
    // of 800x600 with a frame of 4, the target is {-4,-4,804,604}.
    if (maximize && !(w->style & WS_MAXIMIZE)) {
        if (!(w->style & WS_MINIMIZE)) {
            w->restoreRect = w->rect;
            w->restoreRectValid = true;
        }
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        auto* parent = Get(w->parent);
        const SIZE area = parent ? ClientSize(*parent) : SIZE{};
        // A maximised window's frame lies just outside its parent's client area.
        const LONG frame = ClientInsets(*w).left;
        target = {-frame, -frame, area.cx + frame, area.cy + frame};
        sizeKind = SIZE_MAXIMIZED;
    } else if (minimize && !(w->style & WS_MINIMIZE)) {
        if (!(w->style & WS_MAXIMIZE)) {
            w->restoreRect = w->rect;
            w->restoreRectValid = true;
        }
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        sizeKind = SIZE_MINIMIZED;
    } else if (restore && (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
        w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        if (w->restoreRectValid)
            target = w->restoreRect;
    }
    if (!wasVisible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!w->alive)
            return FALSE;
    }
    const bool geometry = target.left != w->rect.left || target.top != w->rect.top || target.right != w->rect.right ||
        target.bottom != w->rect.bottom;
    // The stored width becomes -1. SetWindowPos clamps widths to 0 or more, so no target width can
    // equal it, and the change is always seen as a resize, even when a minimised rect stays the
    // same.
    if (geometry || sizeKind != SIZE_RESTORED)
        w->rect.right = w->rect.left - 1; // force WM_SIZE, which tells the new size kind
    // When nothing changes, only visibility is applied.
    SetWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
        flags | ((geometry || sizeKind != SIZE_RESTORED) ? 0 : SWP_NOMOVE | SWP_NOSIZE));
    return wasVisible ? TRUE : FALSE;
}

// Returns the earlier disabled state. Asking for the current state sends nothing. When disabling,
// the style is set before focus and capture are released, and WM_ENABLE is sent only if the window
// survived those steps.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    auto w = Find(hwnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(w, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        auto& table = Table();
        if (IsSelfOrAncestor(hwnd, table.focus))
            SetFocus(nullptr);
        if (IsSelfOrAncestor(hwnd, table.capture))
            ReleaseCapture();
        if (w->alive)
            Send(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    auto* w = Get(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Uses only the client size. The origin is always (0, 0).
BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    auto* w = Get(hwnd);
    if (!w || !rect)
        return FALSE;
    const SIZE size = ClientSize(*w);
    *rect = {0, 0, size.cx, size.cy};
    return TRUE;
}

// The stored rect is in the parent's client coordinates, so it is shifted by that client origin on
// screen. For a top-level window the desktop gives (0,0).
BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    auto* w = Get(hwnd);
    if (!w || !rect)
        return FALSE;
    POINT origin{0, 0};
    if (auto* parent = Get(w->parent))
        origin = ClientOriginOnScreen(*parent);
    *rect = w->rect;
    OffsetRect(rect, origin.x, origin.y);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    auto* w = Get(hwnd);
    if (!w || !point)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    auto* w = Get(hwnd);
    if (!w || !point)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null handle stands for the screen, with origin (0,0). The offset is from's client origin minus
// to's. With origins (114,90) and (100,80), each point gains (14,10) and the result is
// MAKELONG(14,10). An invalid handle returns 0 and leaves the points untouched.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a{0, 0};
    POINT b{0, 0};
    if (from) {
        auto* w = Get(from);
        if (!w)
            return 0;
        a = ClientOriginOnScreen(*w);
    }
    if (to) {
        auto* w = Get(to);
        if (!w)
            return 0;
        b = ClientOriginOnScreen(*w);
    }
    const LONG dx = a.x - b.x;
    const LONG dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {

// The right and bottom edges are excluded.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The deepest visible window under a point given in `w`'s parent's client coordinates.
HWND DeepestAt(const Window& w, POINT inParent)
{
    // A point on the frame, outside the client area, gives the window itself. Children are checked
    // front to back, and child rects are in this window's client coordinates. The first visible
    // hit decides the result: a disabled child stops the search and gives this window.
    const RECT client = ClientRectInWindow(w);
    POINT inClient{inParent.x - w.rect.left - client.left, inParent.y - w.rect.top - client.top};
    const RECT clientArea{0, 0, client.right - client.left, client.bottom - client.top};
    if (!Contains(clientArea, inClient))
        return w.handle;
    for (HWND child : w.children) {
        auto* c = Get(child);
        if (!c || !(c->style & WS_VISIBLE) || !Contains(c->rect, inClient))
            continue;
        if (c->style & WS_DISABLED)
            return w.handle;
        return DeepestAt(*c, inClient);
    }
    return w.handle;
}

} // namespace

// Top-level rects are taken as screen coordinates. The frontmost visible hit that is not
// message-only is searched in depth.
HWND WindowFromPoint(POINT screenPoint)
{
    auto* desktop = Get(GetDesktopWindow());
    for (HWND hwnd : desktop->children) {
        auto* w = Get(hwnd);
        if (!w || w->messageOnly || !(w->style & WS_VISIBLE) || !Contains(w->rect, screenPoint))
            continue;
        return DeepestAt(*w, screenPoint);
    }
    return nullptr;
}

// Only direct children are tested, front to back, and the flags filter which ones count. A point
// outside the client area gives null. A point with no child under it gives the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT clientPoint, UINT flags)
{
    auto* w = Get(parent);
    if (!w)
        return nullptr;
    const SIZE size = ClientSize(*w);
    if (!Contains(RECT{0, 0, size.cx, size.cy}, clientPoint))
        return nullptr;
    for (HWND child : w->children) {
        auto* c = Get(child);
        if (!c || !Contains(c->rect, clientPoint))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT))
            continue;
        return child;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) { return ChildWindowFromPointEx(parent, clientPoint, CWP_ALL); }

HWND GetActiveWindow() { return Table().active; }

// Activates the top-level ancestor of hwnd, and null deactivates. A dead handle returns null and
// changes nothing. Otherwise the earlier active window is returned.
HWND SetActiveWindow(HWND hwnd)
{
    HWND old = Table().active;
    if (hwnd && !Find(hwnd))
        return nullptr;
    HWND top = hwnd ? TopLevelOf(hwnd) : nullptr;
    Activate(top, WA_ACTIVE);
    return old;
}

// Uses the same active window as GetActiveWindow.
HWND GetForegroundWindow() { return Table().active; }
BOOL SetForegroundWindow(HWND hwnd)
{
    if (!Find(hwnd))
        return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

namespace win32 {

// Child windows draw into the surface of their top-level window.
Surface* SurfaceOfWindow(HWND hwnd)
{
    auto* top = Get(TopLevelOf(hwnd));
    return top ? top->surface.get() : nullptr;
}

// Surface coordinates are screen coordinates less the top-level window's position. For a top-level
// window at (100,50) with insets (4,30), its own client origin in the surface is (4,30).
bool ClientOriginInSurface(HWND hwnd, POINT* origin)
{
    auto* w = Get(hwnd);
    auto* top = Get(TopLevelOf(hwnd));
    if (!w || !top || !origin)
        return false;
    const POINT client = ClientOriginOnScreen(*w);
    *origin = {client.x - top->rect.left, client.y - top->rect.top};
    return true;
}

// Starts from the whole surface and intersects it with the client rect of the window and of each
// ancestor up to the top-level window. A window that is not visible gets an empty rect but still
// returns true. False only means bad arguments or no surface.
bool VisibleClientRectInSurface(HWND hwnd, RECT* rect)
{
    auto* w = Get(hwnd);
    auto* top = Get(TopLevelOf(hwnd));
    if (!w || !top || !rect || !top->surface)
        return false;
    *rect = {};
    if (!IsVisibleChain(w))
        return true;
    RECT visible{0, 0, top->surface->Width(), top->surface->Height()};
    for (const Window* each = w; each; each = IsTopLevel(*each) ? nullptr : Get(each->parent)) {
        POINT origin;
        ClientOriginInSurface(each->handle, &origin);
        const SIZE size = ClientSize(*each);
        RECT client{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
        if (!IntersectRect(&visible, &visible, &client)) {
            *rect = {};
            return true;
        }
    }
    *rect = visible;
    return true;
}

// The window's origin is its client area's, less where the client area sits inside the window.
bool WindowOriginInSurface(HWND hwnd, POINT* origin)
{
    if (!ClientOriginInSurface(hwnd, origin))
        return false;
    const RECT inWindow = ClientRectInWindow(*Get(hwnd));
    origin->x -= inWindow.left;
    origin->y -= inWindow.top;
    return true;
}

// The whole window, frame included, is clipped to the surface. For a child it is also clipped to
// the parent's visible client rect, which already includes every ancestor's clipping.
bool VisibleWindowRectInSurface(HWND hwnd, RECT* rect)
{
    auto* w = Get(hwnd);
    auto* top = Get(TopLevelOf(hwnd));
    if (!w || !top || !rect || !top->surface)
        return false;
    *rect = {};
    if (!IsVisibleChain(w))
        return true;
    POINT origin;
    WindowOriginInSurface(hwnd, &origin);
    RECT visible{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left), origin.y + (w->rect.bottom - w->rect.top)};
    RECT surface{0, 0, top->surface->Width(), top->surface->Height()};
    if (!IntersectRect(&visible, &visible, &surface))
        return true;
    if (!IsTopLevel(*w)) {
        RECT parentClient;
        if (!VisibleClientRectInSurface(w->parent, &parentClient) || !IntersectRect(&visible, &visible, &parentClient))
            return true;
    }
    *rect = visible;
    return true;
}

// Lists whole window rects in surface coordinates, not clipped further. WS_CLIPCHILDREN adds every
// visible child. WS_CLIPSIBLINGS adds the visible siblings in front of the window, and the scan
// stops at the window itself.
std::vector<RECT> ClippedOutRectsInSurface(HWND hwnd)
{
    std::vector<RECT> out;
    auto* w = Get(hwnd);
    if (!w)
        return out;
    auto add = [&](HWND other) {
        const Window* o = Get(other);
        if (!o || !(o->style & WS_VISIBLE))
            return;
        POINT origin;
        if (!WindowOriginInSurface(other, &origin))
            return;
        out.push_back(RECT{origin.x, origin.y, origin.x + (o->rect.right - o->rect.left),
                           origin.y + (o->rect.bottom - o->rect.top)});
    };
    if (w->style & WS_CLIPCHILDREN)
        for (HWND child : w->children)
            add(child);
    if ((w->style & WS_CLIPSIBLINGS) && !IsTopLevel(*w))
        if (const Window* parent = Get(w->parent))
            for (HWND sibling : parent->children) {
                if (sibling == hwnd)
                    break;
                add(sibling);
            }
    return out;
}

} // namespace win32
