// The painting protocol over update rectangles.

#include "platform/win32/paint.h"

#include "platform/win32/backend.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"
#include "platform/win32/windowsurface.h"

using namespace win32::detail;

namespace {

win32::PaintDcProvider& Provider()
{
    // One provider for the whole process, replaced as a whole by SetPaintDcProvider.
    static win32::PaintDcProvider provider;
    return provider;
}

RECT WholeClient(const Window& w)
{
    const SIZE size = ClientSize(w);
    return {0, 0, size.cx, size.cy};
}

// ByStyle descends into children unless the window has WS_CLIPCHILDREN; All always descends; None
// never does.
enum class Children { ByStyle, All, None };

void Invalidate(Window& w, LPCRECT rect, bool erase, Children children)
{
    const RECT client = WholeClient(w);
    RECT area = client;
    // The rectangle is clipped to the client area. No overlap, or an empty result, changes nothing
    // and leaves the children untouched.
    if (rect && !IntersectRect(&area, rect, &client))
        return;
    if (IsRectEmpty(&area))
        return;
    // The update region is kept as one bounding rectangle: invalidating (0,0,10,10) and then
    // (20,20,30,30) leaves (0,0,30,30).
    if (w.needsPaint)
        UnionRect(&w.update, &w.update, &area);
    else
        w.update = area;
    w.needsPaint = true;
    // An erase request sticks until the window is validated.
    w.needsErase = w.needsErase || erase;
    const bool toChildren = children == Children::All || (children == Children::ByStyle && !(w.style & WS_CLIPCHILDREN));
    if (!toChildren)
        return;
    for (HWND hwnd : w.children) {
        auto* c = Get(hwnd);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        RECT inChild = area;
        const RECT childClient = ClientRectInWindow(*c);
        // Moves the area from the parent's client coordinates into the child's. For a child at
        // (50,40) with client insets of (2,2), the parent point (60,50) becomes (8,8). Hidden
        // children are skipped, and the same Children mode goes down the tree.
        OffsetRect(&inChild, -(c->rect.left + childClient.left), -(c->rect.top + childClient.top));
        Invalidate(*c, &inChild, erase, children);
    }
}

void Validate(Window& w, LPCRECT rect)
{
    // A null rectangle clears everything, the internal-paint request included.
    if (!rect) {
        w.needsPaint = false;
        w.needsErase = false;
        w.internalPaint = false;
        return;
    }
    // The update region is one rectangle: it is cleared when the validated rectangle covers it.
    RECT covered;
    // A partial validation leaves the whole rectangle pending and never clears internalPaint.
    if (w.needsPaint && IntersectRect(&covered, rect, &w.update) && EqualRect(&covered, &w.update)) {
        w.needsPaint = false;
        w.needsErase = false;
    }
}

std::vector<HWND> TopLevelsOrAll(HWND hwnd)
{
    // A null handle stands for every top-level window, which are the desktop's children.
    if (hwnd)
        return {hwnd};
    return Get(GetDesktopWindow())->children;
}

} // namespace

namespace win32::detail {

namespace {

// The first window of the tree in pre-order that waits for a paint and passes the filter. It copies nothing:
// every peek for a message asks it.
HWND FirstNeedingPaint(HWND hwnd, HWND filter)
{
    const auto* w = Get(hwnd);
    if (!w)
        return nullptr;
    // An internal-paint request counts as needing paint. A window that is hidden or fails the
    // filter is still searched through for descendants.
    if ((w->needsPaint || w->internalPaint) && IsWindowVisible(hwnd) && PassesWindowFilter(hwnd, filter))
        return hwnd;
    for (HWND child : w->children)
        if (HWND found = FirstNeedingPaint(child, filter))
            return found;
    return nullptr;
}

} // namespace

HWND WindowNeedingPaint(HWND filter)
{
    for (HWND top : Get(GetDesktopWindow())->children)
        if (HWND found = FirstNeedingPaint(top, filter))
            return found;
    return nullptr;
}

} // namespace win32::detail

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase)
{
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    // With a null handle the rectangle is ignored, and every top-level window is invalidated
    // whole.
    for (HWND each : TopLevelsOrAll(hwnd))
        if (auto* w = Get(each); w && !IsDesktop(each))
            Invalidate(*w, hwnd ? rect : nullptr, erase != FALSE, Children::ByStyle);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect)
{
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    for (HWND each : TopLevelsOrAll(hwnd))
        if (auto* w = Get(each))
            Validate(*w, hwnd ? rect : nullptr);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    for (HWND each : TreePreOrder(hwnd)) {
        auto w = Find(each);
        // Sends WM_PAINT at once to each window in the tree that needs it, skipping any window
        // already between BeginPaint and EndPaint, so a nested update does not paint it twice.
        if (w && (w->needsPaint || w->internalPaint) && IsWindowVisible(each) && !w->painting)
            SendMessage(each, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags)
{
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    // RDW_ALLCHILDREN wins when it and RDW_NOCHILDREN are both set.
    const Children children = (flags & RDW_ALLCHILDREN) ? Children::All
        : (flags & RDW_NOCHILDREN)                     ? Children::None
                                                       : Children::ByStyle;
    for (HWND each : TopLevelsOrAll(hwnd)) {
        auto* w = Get(each);
        if (!w || IsDesktop(each))
            continue;
        if (flags & RDW_INVALIDATE)
            Invalidate(*w, hwnd ? rect : nullptr, (flags & RDW_ERASE) != 0, children);
        if (flags & RDW_INTERNALPAINT)
            w->internalPaint = true;
        if (flags & RDW_NOINTERNALPAINT)
            w->internalPaint = false;
        // Runs after the invalidation above, so RDW_NOERASE also cancels an erase that RDW_ERASE
        // requested in the same call.
        if (flags & RDW_NOERASE)
            w->needsErase = false;
        if (flags & RDW_VALIDATE) {
            // With children, the whole subtree is validated; only the named window gets the
            // rectangle, and its descendants are cleared whole.
            if (children == Children::None)
                Validate(*w, hwnd ? rect : nullptr);
            else
                for (HWND inTree : TreePreOrder(each))
                    if (auto* t = Get(inTree))
                        Validate(*t, inTree == each && hwnd ? rect : nullptr);
        }
        // Painting happens only after every flag has been applied to this window.
        if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
            UpdateWindow(each);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    auto* w = Get(hwnd);
    if (!w)
        return FALSE;
    // When no paint is pending, the rectangle is set empty and FALSE is returned.
    if (rect)
        *rect = w->needsPaint ? w->update : RECT{};
    return w->needsPaint ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    auto w = Find(hwnd);
    if (!w || !paint)
        return nullptr;
    // The area and erase flag are taken before validating. Validating first means that an
    // invalidation made while painting stays pending for a later paint.
    const RECT area = w->needsPaint ? w->update : RECT{};
    const bool erase = w->needsErase;
    Validate(*w, nullptr);
    // This marks the window as inside a paint, so UpdateWindow will not send it another WM_PAINT
    // until EndPaint.
    w->painting = true;
    *paint = PAINTSTRUCT{};
    paint->rcPaint = area;
    auto& provider = Provider();
    // The frame, caption and scroll bars are drawn with each paint, before the client area.
    if (provider.drawNonClient)
        provider.drawNonClient(hwnd);
    paint->hdc = provider.beginPaintDc ? provider.beginPaintDc(hwnd, area) : nullptr;
    if (erase)
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    auto w = Find(hwnd);
    // The painting mark is cleared even when `paint` is null.
    if (w)
        w->painting = false;
    if (!paint)
        return FALSE;
    auto& provider = Provider();
    if (paint->hdc && provider.endPaintDc)
        provider.endPaintDc(hwnd, paint->hdc);
    if (!w)
        return TRUE;
    POINT origin;
    // The painted rectangle is reported in the top-level surface's coordinates. An empty paint, or
    // a window with no surface origin, reports nothing.
    if (!IsRectEmpty(&paint->rcPaint) && win32::ClientOriginInSurface(hwnd, &origin)) {
        RECT painted = paint->rcPaint;
        OffsetRect(&painted, origin.x, origin.y);
        win32::CurrentBackend().SurfacePainted(TopLevelOf(hwnd), painted);
    }
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect)
{
    auto w = Find(hwnd);
    if (!w)
        return FALSE;
    if (!scrollRect) {
        // Child windows move with the content they sit on.
        const auto children = w->children;
        for (HWND child : children)
            if (auto* c = Get(child))
                SetWindowPos(child, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // No pixels are moved: the scrolled area is only invalidated with erase, so it is repainted.
    RECT area = scrollRect ? *scrollRect : WholeClient(*w);
    if (clipRect)
        IntersectRect(&area, &area, clipRect);
    return InvalidateRect(hwnd, &area, TRUE);
}

namespace win32 {

void SetPaintDcProvider(const PaintDcProvider& provider) { Provider() = provider; }

namespace detail {
const PaintDcProvider& CurrentPaintDcProvider() { return Provider(); }

void RedrawNonClient(HWND hwnd)
{
    // Uses the same hook that BeginPaint calls, so the frame can be redrawn without a client
    // paint.
    if (Provider().drawNonClient)
        Provider().drawNonClient(hwnd);
}
} // namespace detail

} // namespace win32
