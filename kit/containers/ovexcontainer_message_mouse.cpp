// The container's mouse: arming and starting drags, selecting by click and while captured with auto-scroll,
// double clicks, menus and the right button.

#include "kit/containers/ovexcontainer.h"

#include "kit/containers/containermessages.h"
#include "kit/core/classids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <cstdlib>

namespace {

// Bit 0x8000 of GetKeyState is set while the key is down now, so this reads the live keyboard and
// not the flags in the message's wParam.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }
// The handlers below forward a mouse message to a child only when this is false, that is, when the
// child has no live window of its own.
bool HasOwnWindow(OvexObject* object) { return IsWindow(object->hwndGetObject()); }

// Read as signed values, so a captured pointer left of or above the client area keeps its negative
// coordinate (for example y = -5), which the auto-scroll test in OnMouseMove relies on.
POINT PointOf(LPARAM lParam) { return POINT{containermsg::SignedLow(lParam), containermsg::SignedHigh(lParam)}; }


} // namespace

int OvexContainer::bGetDragWithTitle()
{
    OvexPreferenceMgr* preferences = pGetOvexPreferenceMgr();
    // Gives 0 (dragging by title off) when there is no preference manager.
    return preferences != nullptr ? preferences->cDragWithTitle : 0;
}

// Through the managers alone, so that it may follow a message that deleted the container.
static void ClearPendingPress(OvexDragDropMgr* dragDrop, OvexContainerMgr* containers)
{
    // Each manager may be null and is then skipped; this clears both the drag candidate and the
    // object recorded at the last left press.
    if (dragDrop != nullptr)
        dragDrop->pSetPendingDragObject(nullptr);
    if (containers != nullptr)
        containers->SetOnLeftButtonDownObject(nullptr);
}

// Each move is handled in three stages: it is passed to a focused text frame, then an armed press
// becomes a drag once the pointer has moved far enough, and otherwise, while the left button is
// captured, the object under the pointer is selected, with row views scrolling when the pointer
// leaves them above or below.
LRESULT OvexContainer::OnMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    // The auto-scroll direction is cleared on every move and set again further down only when the
    // pointer lies outside a row view's height.
    if (containers != nullptr)
        containers->nSetAutoScrollDirection(0);
    OvexObject* focused = containers != nullptr ? containers->GetFocusedObject() : nullptr;
    // A focused text frame other than this container sees the move before the container acts on
    // it; template frames are left out.
    if (focused != nullptr && focused != this && focused->nGetClassID() == CID_TEXTFRAME
        && (focused->nGetStyle() & OBJECT_STYLE_TEMPLATE) == 0)
        focused->MessageProc(hwnd, WM_MOUSEMOVE, wParam, lParam);

    const POINT point = PointOf(lParam);
    const bool leftDown = (wParam & MK_LBUTTON) != 0;
    OvexObject* pending = dragDrop != nullptr ? dragDrop->pGetPendingDragObject() : nullptr;
    // The press is turned into a drag only when the left button is down, OnLButtonDown armed an
    // object, no drag is running yet, and the armed object is still registered, since it may have
    // been deleted since the press.
    if (leftDown && pending != nullptr && !dragDrop->IsDragging() && OvexObjectRegistry::IsLive(pending)) {
        // The press position is stored in screen coordinates, so the current point is converted
        // before the two are compared.
        POINT screen = point;
        if (IsWindow(hwnd))
            ClientToScreen(hwnd, &screen);
        const POINT press = *dragDrop->ptGetDragPosition();
        // Each axis is tested on its own: moving more than kDragDistance along x or along y starts
        // the drag, and a move of exactly kDragDistance does not.
        if (std::abs(screen.x - press.x) > containermsg::kDragDistance
            || std::abs(screen.y - press.y) > containermsg::kDragDistance) {
            // The drag takes over this move, so drag selection is skipped.
            pending->PrepDrag(hwnd, static_cast<unsigned short>(wParam), &screen);
            return 0;
        }
    }

    containermsg::ProcState& state = containermsg::State();
    // Drag selection runs only with the left button held, capture on this window, no Alt, no drag
    // by title, and no activation pending.
    if (!leftDown || KeyHeld(VK_MENU) || bGetDragWithTitle() != 0 || GetCapture() != hwnd || hwnd == nullptr
        || state.activation)
        return 0;
    OvexObject* child = nullptr;
    OBJECTFROMPOINTSTRUCT hit{};
    int direction = 0;
    // In row views a pointer above the client area scrolls one line up and picks the sibling
    // before the last selected object (direction 1), and a pointer below it scrolls down and picks
    // the next sibling (direction 2).
    if (IsRowViewType(nGetViewType())) {
        OvexObject* last = pGetLastObjectSelected();
        if (point.y < 0) {
            SendMessage(hwnd, WM_VSCROLL, SB_LINEUP, 0);
            child = last != nullptr ? last->pGetPreviousSibling() : nullptr;
            direction = 1;
        } else if (point.y > nGetClientHeight()) {
            SendMessage(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
            child = last != nullptr ? last->pGetNextSibling() : nullptr;
            direction = 2;
        } else {
            POINT p = point;
            child = ChildObjectFromPoint(&p, &hit, 0, 0x1);
        }
    } else {
        POINT p = point;
        child = ChildObjectFromPoint(&p, &hit, 0, 0);
    }
    if (containers != nullptr)
        containers->nSetAutoScrollDirection(direction);
    // A hit on the container itself, on a nested container, or on the object that is already last
    // selected does nothing, so staying over one row does not select it again on every pixel.
    if (child == nullptr || child == this || ContainerFromObject(child) != nullptr || child == pGetLastObjectSelected())
        return 0;
    // The weak reference shows whether the selection call below destroyed the child before it is
    // used again.
    const OvexWeak<OvexObject> childRef(child);
    // With multiple selection the range runs from the first selected object, the anchor, to the
    // child; otherwise only the child is selected.
    if (bGetMultipleSelection() != 0)
        ExtendSelection(pGetFirstObjectSelected(), child, 1);
    else
        SelectSingleObject(child, 1, 0);
    if (!childRef.IsLive())
        return 0;
    pSetLastObjectSelected(child);
    MakeCurrentAndFocused(child);
    PaintRequestedChildren(0, nullptr, nullptr);
    MSG waiting{};
    // Auto-scroll keeps going while the mouse is still: if no move and no button message (the
    // range also covers the release) is queued, the same move is posted again, so the view scrolls
    // one line per round.
    if (direction != 0 && !PeekMessage(&waiting, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)
        && !PeekMessage(&waiting, hwnd, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE))
        PostMessage(hwnd, WM_MOUSEMOVE, wParam, lParam);
    return 0;
}

// A press captures the mouse, takes focus or activates the application, records the object under
// the point, may arm it for dragging, applies the click's selection rules and then forwards the
// press to a child that has no window.
LRESULT OvexContainer::OnLButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    containermsg::ProcState& state = containermsg::State();
    // A mouse press ends keyboard extended selection and drops any earlier drag candidate.
    if (containers != nullptr)
        containers->nSetKeyboardExtendedSelectionMode(0);
    if (dragDrop != nullptr)
        dragDrop->pSetPendingDragObject(nullptr);
    state.activation = false;
    if (IsWindow(hwnd)) {
        // Capture makes later moves and the release come here even outside the window, and
        // OnMouseMove's drag selection and OnLButtonUp both depend on it.
        SetCapture(hwnd);
        if (bGetFocusable() != 0) {
            SetFocus(hwnd);
        } else if (HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
                   IsWindow(application)) {
            SetActiveWindow(application);
        }
    }
    POINT point = PointOf(lParam);
    OBJECTFROMPOINTSTRUCT hit{};
    OvexObject* object = ChildObjectFromPoint(&point, &hit, 0, 0x8);
    if (object == nullptr)
        return 0;
    if (containers != nullptr)
        containers->SetOnLeftButtonDownObject(object);
    // A modifier counts if either the message flags or the live keyboard state report it.
    const bool shift = (wParam & MK_SHIFT) != 0 || KeyHeld(VK_SHIFT);
    const bool ctrl = (wParam & MK_CONTROL) != 0 || KeyHeld(VK_CONTROL);
    const bool alt = KeyHeld(VK_MENU);
    // Shift+Alt opens the object's properties and skips both selection and forwarding.
    if (shift && alt) {
        object->EditProperties();
        return 0;
    }
    const bool editMode = (nGetMode() & CONTAINER_MODE_EDIT) != 0;
    const int dragWithTitle = bGetDragWithTitle();
    // The object is armed for a drag when it allows dragging and its image was hit, or in edit
    // mode, in tab view, or with drag by title; the screen position is kept for OnMouseMove's
    // distance check.
    if (((object->nGetRestrictedOp() & OBJECT_RESTRICT_DRAG) == 0 && hit.bImageHit != 0) || editMode
        || nGetViewType() == VIEW_TYPE_TABS || dragWithTitle != 0) {
        if (dragDrop != nullptr) {
            POINT screen = PointOf(lParam);
            if (IsWindow(hwnd))
                ClientToScreen(hwnd, &screen);
            *dragDrop->ptGetDragPosition() = screen;
            dragDrop->pSetPendingDragObject(object);
        }
        state.doubleClick = false;
    }
    const bool multiple = bGetMultipleSelection() == 1;
    // A press on the container's own background with Ctrl annotates it at that point; otherwise,
    // with multiple selection and outside row mode, the selected state of every child is reset.
    if (object == this) {
        if (ctrl) {
            POINT at = PointOf(lParam);
            AnnotateContainer(&at, nullptr);
            return 0;
        }
        if (bGetMultipleSelection() != 0 && !IsRowMode())
            SetStateForAllChildren(0, OBJECT_STATE_SELECTED);
    }
    // Selection is applied by the container that directly holds the object, which may be a nested
    // container and not this one.
    OvexContainer* owner = object->pGetParentContainer() != nullptr ? object->pGetParentContainer() : this;
    const OvexWeak<OvexObject> objectRef(object);
    if (object != this) {
        // Rules, first match wins: Shift+Ctrl on a title extends from the anchor, Ctrl on a title
        // adds the object and makes it both anchor and last, Shift extends, and a plain press
        // selects the object alone only when its title was hit without drag by title or it was not
        // yet selected, so pressing an already selected image keeps a multiple selection for
        // dragging.
        if (shift && ctrl && hit.bTitleHit != 0 && multiple) {
            owner->ExtendSelection(owner->pGetFirstObjectSelected(), object, 0);
        } else if (ctrl && hit.bTitleHit != 0 && multiple) {
            owner->SelectAnObject(object);
            owner->pSetFirstObjectSelected(object);
            owner->pSetLastObjectSelected(object);
        } else if (shift && multiple) {
            owner->ExtendSelection(owner->pGetFirstObjectSelected(), object, 1);
        } else if (((hit.bTitleHit != 0 && dragWithTitle == 0) || (object->nGetState() & OBJECT_STATE_SELECTED) == 0)
                   && ContainerFromObject(object) == nullptr) {
            owner->SelectSingleObject(object, 1, 0);
        }
    }
    // The press is forwarded only if the selection calls left the object alive.
    if (object != this && objectRef.IsLive() && !HasOwnWindow(object))
        object->MessageProc(hwnd, WM_LBUTTONDOWN, wParam, lParam);
    PaintRequestedChildren(0, nullptr, nullptr);
    return 0;
}

// A release stops auto-scroll and capture and ends a double-click sequence; in a details view with
// drag by title it narrows the selection to the pressed object, and in menu views it opens the
// entry and deletes the menu.
LRESULT OvexContainer::OnLButtonUp(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    containermsg::ProcState& state = containermsg::State();
    state.activation = false;
    if (containers != nullptr)
        containers->nSetAutoScrollDirection(0);
    if (hwnd == nullptr || GetCapture() != hwnd) {
        // The release that follows a double click ends it, captured or not.
        state.doubleClick = false;
        ClearPendingPress(dragDrop, containers);
        return 0;
    }
    ReleaseCapture();
    // The release after a double click's second press is swallowed here, using the flag that
    // OnLButtonDblClk set.
    if (state.doubleClick) {
        state.doubleClick = false;
        ClearPendingPress(dragDrop, containers);
        return 0;
    }
    POINT point = PointOf(lParam);
    OBJECTFROMPOINTSTRUCT hit{};
    OvexObject* object = ChildObjectFromPoint(&point, &hit, 0, 0);
    const int viewType = nGetViewType();
    const bool editMode = (nGetMode() & CONTAINER_MODE_EDIT) != 0;
    OvexObject* pressed = containers != nullptr ? containers->GetOnLeftButtonDownObject() : nullptr;
    // With drag by title and multiple selection in a details view, a press on a selected object
    // kept the whole selection for a possible drag, so a plain release with no Shift, Alt or Ctrl
    // now selects the pressed object alone.
    if (viewType == VIEW_TYPE_DETAILS && bGetDragWithTitle() == 1 && bGetMultipleSelection() == 1
        && !KeyHeld(VK_SHIFT) && !KeyHeld(VK_MENU) && !KeyHeld(VK_CONTROL) && pressed != nullptr
        && OvexObjectRegistry::IsLive(pressed) && ContainerFromObject(pressed) == nullptr)
        SelectSingleObject(pressed, 0, 0);
    const bool menu = viewType == VIEW_TYPE_MENU || viewType == VIEW_TYPE_MENU_BAR;
    // Outside menus, or in edit mode, the release is forwarded to a child that has no window and
    // the press is forgotten.
    if (!menu || editMode) {
        if (object != nullptr && object != this && !HasOwnWindow(object))
            object->MessageProc(hwnd, WM_LBUTTONUP, wParam, lParam);
        ClearPendingPress(dragDrop, containers);
        return 0;
    }
    // Pending state is cleared before Open, because the steps that follow may delete this
    // container.
    ClearPendingPress(dragDrop, containers);
    const OvexWeak<OvexContainer> self(this);
    if (object != nullptr && object != this)
        object->Open(1, 0, 0, 0, nullptr);
    // The whole menu goes; nothing of this container is touched afterwards.
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OvexContainer* root = resources != nullptr ? resources->pGetMenuRoot() : nullptr;
    // A registered, live menu root is deleted and unset; otherwise this container deletes itself
    // if Open left it alive, and after that only the return runs.
    if (root != nullptr && OvexObjectRegistry::IsLive(root)) {
        resources->pSetMenuRoot(nullptr);
        delete root;
    } else if (self.IsLive()) {
        delete this;
    }
    return 0;
}

LRESULT OvexContainer::OnLButtonDblClk(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    OvexObject* pending = dragDrop != nullptr ? dragDrop->pGetPendingDragObject() : nullptr;
    // On a double click over an armed object whose class ID has the kClassIdButtonLike bit, a
    // second press is posted instead, so that object gets two presses and no double click.
    if (pending != nullptr && (static_cast<int>(pending->nGetClassID()) & containermsg::kClassIdButtonLike) != 0) {
        PostMessage(hwnd, WM_LBUTTONDOWN, wParam, lParam);
        return 0;
    }
    if (dragDrop != nullptr)
        dragDrop->pSetPendingDragObject(nullptr);
    // The flag makes OnLButtonUp swallow the release that follows.
    containermsg::State().doubleClick = true;
    const int viewType = nGetViewType();
    const bool editMode = (nGetMode() & CONTAINER_MODE_EDIT) != 0;
    // Outside edit mode, menus, tabs and menu bars hand the double click to default processing
    // without forwarding it.
    if (!editMode && (viewType == VIEW_TYPE_MENU || viewType == VIEW_TYPE_TABS || viewType == VIEW_TYPE_MENU_BAR))
        return DefaultProcessing(hwnd, WM_LBUTTONDBLCLK, wParam, lParam);
    // Capture is let go here because the release that follows is ignored.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    POINT point = PointOf(lParam);
    OBJECTFROMPOINTSTRUCT hit{};
    OvexObject* object = ChildObjectFromPoint(&point, &hit, 0, 0);
    if (object != nullptr && object != this && !HasOwnWindow(object)) {
        const OvexWeak<OvexContainer> self(this);
        object->MessageProc(hwnd, WM_LBUTTONDBLCLK, wParam, lParam);
        // Opening the entry may have closed this container.
        if (!self.IsLive())
            return 0;
    }
    return DefaultProcessing(hwnd, WM_LBUTTONDBLCLK, wParam, lParam);
}

// A right press captures the mouse and takes focus like a left press but never activates the
// application; it cancels any drag candidate and ignores objects restricted from menus.
LRESULT OvexContainer::OnRButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (IsWindow(hwnd)) {
        SetCapture(hwnd);
        if (bGetFocusable() != 0)
            SetFocus(hwnd);
    }
    if (OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr())
        dragDrop->pSetPendingDragObject(nullptr);
    POINT point = PointOf(lParam);
    OBJECTFROMPOINTSTRUCT hit{};
    OvexObject* object = ChildObjectFromPoint(&point, &hit, 0, 0x8);
    if (object == nullptr || object == this || (object->nGetRestrictedOp() & OBJECT_RESTRICT_MENU) != 0)
        return 0;
    // An already selected object gets the press forwarded; an unselected one is only selected
    // alone in its parent container.
    if ((object->nGetState() & OBJECT_STATE_SELECTED) != 0) {
        if (!HasOwnWindow(object))
            object->MessageProc(hwnd, WM_RBUTTONDOWN, wParam, lParam);
    } else if (OvexContainer* owner = object->pGetParentContainer()) {
        owner->SelectSingleObject(object, 0, 0);
    }
    return 0;
}

// A right release forwards to a child that has no window and then opens that object's menu at the
// release point, in screen coordinates.
LRESULT OvexContainer::OnRButtonUp(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr())
        dragDrop->pSetPendingDragObject(nullptr);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    POINT point = PointOf(lParam);
    OBJECTFROMPOINTSTRUCT hit{};
    OvexObject* object = ChildObjectFromPoint(&point, &hit, 0, 0x8);
    if (object == nullptr || object == this || HasOwnWindow(object))
        return 0;
    const OvexWeak<OvexObject> objectRef(object);
    object->MessageProc(hwnd, WM_RBUTTONUP, wParam, lParam);
    // The forwarded release may destroy the object, so the menu is opened only if it is still
    // alive.
    if (!objectRef.IsLive())
        return 0;
    POINT screen = PointOf(lParam);
    if (IsWindow(hwnd))
        ClientToScreen(hwnd, &screen);
    char menuFile[OBJECT_PATH_SIZE];
    object->OpenObjectMenu(object->GetObjectMenuFile(menuFile, sizeof menuFile), screen.x, screen.y, 0);
    return 0;
}
