// The container's side of drag and drop: dragging the whole container as an outline (floated, docked or
// moved as a window), and, as a target, which drops it takes and what a drop does.

#include "kit/containers/ovexcontainer.h"

#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

namespace {

// Width of the strip along each edge of the docking window's client area where the cursor makes
// the outline dock to that edge; with a client width of 800, a cursor x above 780 falls in the
// right strip.
constexpr int kDockingBand = 20;
// Snap value and background colour index that the edit toggle drop in Drop sets when edit mode is
// entered.
constexpr int kEditSnap = 10;
constexpr int kEditBackground = 1;
// Outline position methods handed to the drag manager; DropThisObject later passes the chosen one
// to FloatObjectWindow.
constexpr int kPositionFloating = 2;
constexpr int kDockLeft = 4;
constexpr int kDockRight = 5;
constexpr int kDockTop = 6;
constexpr int kDockBottom = 7;

bool IsSelected(OvexObject* object) { return (object->nGetState() & OBJECT_STATE_SELECTED) != 0; }

} // namespace

// Starts an outline drag of the whole container. Returns -1 without dragging when the
// restricted-op word forbids dragging, when there is no parent container, or when there is no drag
// manager. Otherwise it returns 0 after handing the drag to the manager.
int OvexContainer::PrepDrag(HWND, unsigned short, POINT* point)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if ((nGetRestrictedOp() & OBJECT_RESTRICT_DRAG) != 0 || pGetParentContainer() == nullptr || drag == nullptr)
        return -1;
    drag->DoDragDrop(this, point, DRAG_FEEDBACK_OUTLINE, nullptr);
    return 0;
}

// Adds nothing to the base object's handling of escape and key state.
int OvexContainer::QueryContinueDrag(int escape, unsigned long keys)
{
    return OvexObject::QueryContinueDrag(escape, keys);
}

// Rebuilds the outline on every feedback call. It resets to floating, picks a docking window,
// tests the cursor against that window's edge strips, then places the outline and shows it in
// screen coordinates.
int OvexContainer::GiveFeedback(unsigned long, HDC, int, int)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if (drag == nullptr)
        return DRAG_FEEDBACK_DONE;
    // Docking and method are reset each call, so a docked edge from an earlier call does not
    // outlive the cursor leaving the strip.
    drag->bSetDocking(0);
    drag->nSetOutlinePositionMethod(kPositionFloating);
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
    HWND docking = nullptr;
    // A live application window is always preferred. Only without one can a container window under
    // the cursor serve, and never this container's own window.
    if (application != nullptr && IsWindow(application)) {
        docking = application;
        drag->bSetDocking(1);
    } else {
        HWND cursorWindow = drag->hwndGetCursorWindow();
        if (containers != nullptr && containers->ContainerFromWindow(cursorWindow) != nullptr
            && cursorWindow != hwndGetObject()) {
            docking = cursorWindow;
            drag->bSetDocking(1);
        }
    }
    drag->hwndSetDockingWindow(docking);
    const POINT hot = drag->ptGetHotSpot();
    const POINT dragPosition = *drag->ptGetDragPosition();
    RECT client{};
    if (docking != nullptr)
        GetClientRect(docking, &client);
    if (drag->bGetDocking() != 0) {
        // The cursor is the drag position plus the hot spot. A drag position of (100,200) with hot
        // spot (5,8) gives screen (105,208), which is then made client-relative.
        POINT cursor{dragPosition.x + hot.x, dragPosition.y + hot.y};
        ScreenToClient(docking, &cursor);
        const int restricted = nGetRestrictedOp();
        int method = 0;
        // The order of tests decides corners: top wins over left, left over right, and both sides
        // over bottom. A cursor at (10,10) docks top; at (790,590) in an 800x600 client it docks
        // right. A restricted pair of edges is skipped and the next test is tried.
        if (cursor.y < kDockingBand && (restricted & OBJECT_RESTRICT_DOCK_TOP_BOTTOM) == 0)
            method = kDockTop;
        else if (cursor.x < kDockingBand && (restricted & OBJECT_RESTRICT_DOCK_SIDES) == 0)
            method = kDockLeft;
        else if (cursor.x > client.right - kDockingBand && (restricted & OBJECT_RESTRICT_DOCK_SIDES) == 0)
            method = kDockRight;
        else if (cursor.y > client.bottom - kDockingBand && (restricted & OBJECT_RESTRICT_DOCK_TOP_BOTTOM) == 0)
            method = kDockBottom;
        if (method != 0) {
            drag->nSetOutlinePositionMethod(method);
        } else {
            // The cursor lies in no allowed strip, so the outline floats even though a docking
            // window was found.
            drag->bSetDocking(0);
        }
    }
    RECT outline{};
    const int position = nGetPositionMethod();
    // When docking, or when the container's own position method is outside 1 to 3, the outline
    // starts from the recommended area for the outline's method. That area is computed in the
    // docking client rectangle, which stays empty when there is no docking window.
    if (drag->bGetDocking() != 0 || (position < 1 || position > 3)) {
        outline = client;
        if (RECT* recommended = rcGetRecommendedImageArea(drag->nGetOutlinePositionMethod(), &outline, -1, -1, -1))
            outline = *recommended;
    }
    if (drag->bGetDocking() == 0) {
        // An empty or inverted outline falls back to the container's own image area.
        if (outline.right <= outline.left || outline.bottom <= outline.top)
            outline = *rcGetImageArea();
        POINT at = dragPosition;
        if (docking != nullptr)
            ScreenToClient(docking, &at);
        // Moves the outline so its top-left sits at the drag position. The outline (0,0,200,100)
        // at (50,60) becomes (50,60,250,160). Without a docking window the position stays in
        // screen coordinates.
        OffsetRect(&outline, at.x - outline.left, at.y - outline.top);
    }
    // The outline is in the docking window's client coordinates and is mapped to the screen, which
    // ShowDragOutline and DropThisObject both expect.
    if (docking != nullptr)
        MapWindowPoints(docking, nullptr, reinterpret_cast<POINT*>(&outline), 2);
    drag->ShowDragOutline(&outline);
    return DRAG_FEEDBACK_DONE;
}

// Places the dragged container where the outline ended. Returns 0 when the drop is refused or
// there is no drag manager, and 1 in every case where it floated or moved the container.
int OvexContainer::DropThisObject(HWND, unsigned short, POINT*)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    if (drag == nullptr)
        return 0;
    HWND cursorWindow = drag->hwndGetCursorWindow();
    OvexContainer* under = containers != nullptr ? containers->ContainerFromWindow(cursorWindow) : nullptr;
    // Never into itself or anything inside it.
    if (under != nullptr && under != this && IsSelfOrDescendant(under))
        return 0;
    // The drag manager's outline rectangle, taken as screen coordinates by every mapping below.
    RECT outline = *drag->rcGetOutline();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
    // With no application window and no container under the cursor, the container floats with
    // method 1 at the outline, against the cursor window.
    if (application == nullptr && under == nullptr) {
        FloatObjectWindow(1, &outline, cursorWindow, 0);
        return 1;
    }
    HWND own = hwndGetObject();
    HWND parentWindow = own != nullptr ? GetParent(own) : nullptr;
    // Dropped on its own window or on its parent window. With no container there, it floats.
    // Otherwise it is moved within the parent without changing z-order, and it takes the outline's
    // position method.
    if (cursorWindow != nullptr && (cursorWindow == own || cursorWindow == parentWindow)) {
        if (under == nullptr) {
            FloatObjectWindow(1, &outline, cursorWindow, 0);
        } else if (own != nullptr && IsWindow(own)) {
            RECT inParent = outline;
            // Screen to parent client coordinates. An outline at screen (300,200,500,300) over a
            // parent whose client origin is at screen (100,100) moves to (200,100) with size
            // 200x100.
            MapWindowPoints(nullptr, parentWindow, reinterpret_cast<POINT*>(&inParent), 2);
            SetWindowPos(own, nullptr, inParent.left, inParent.top, inParent.right - inParent.left,
                         inParent.bottom - inParent.top, SWP_NOZORDER);
            nSetPositionMethod(drag->nGetOutlinePositionMethod());
        }
        return 1;
    }
    // Not docking, or over the desktop. A missing cursor window or the desktop floats the
    // container on the desktop. Any other window floats it in that window's client coordinates,
    // with method 3 for the MDI client class and 2 otherwise.
    if (drag->bGetDocking() == 0 || cursorWindow == GetDesktopWindow()) {
        if (cursorWindow == nullptr || cursorWindow == GetDesktopWindow()) {
            FloatObjectWindow(1, &outline, GetDesktopWindow(), 0);
            return 1;
        }
        // A class name longer than 63 characters is cut to fit the buffer, and such a name cannot
        // match the nine-character MDIClient.
        char className[64] = {};
        GetClassName(cursorWindow, className, sizeof className);
        RECT inWindow = outline;
        MapWindowPoints(nullptr, cursorWindow, reinterpret_cast<POINT*>(&inWindow), 2);
        FloatObjectWindow(kittext::EqualsNoCase(className, "MDIClient") ? 3 : 2, &inWindow, cursorWindow, 0);
        return 1;
    }
    // Docking: the outline goes into the docking window's client coordinates, with the edge method
    // that GiveFeedback chose last.
    HWND docking = drag->hwndGetDockingWindow();
    RECT inDocking = outline;
    MapWindowPoints(nullptr, docking, reinterpret_cast<POINT*>(&inDocking), 2);
    FloatObjectWindow(drag->nGetOutlinePositionMethod(), &inDocking, docking, 0);
    return 1;
}

// Refused: nothing dragged, the dragged object is this container's parent or holds it (no tree cycles),
// a control point, a drop this container's restricted-op word forbids, a folder the container itself
// shows, a selection that mixes templates and other objects.
int OvexContainer::WillIAcceptTheDraggedObjects()
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    OvexObject* dragged = drag != nullptr ? drag->pGetDraggedObject() : nullptr;
    if (dragged == nullptr || dragged == pGetParentContainer() || dragged->nGetClassID() == CID_CONTROLPOINT)
        return 0;
    // Refused when this container is one of the dragged objects or lies inside one.
    if (drag->IsInsideDraggedObjects(this))
        return 0;
    if ((nGetRestrictedOp() & OBJECT_RESTRICT_DROP_ON) != 0)
        return 0;
    // A drop between objects also needs the insert-beside operation allowed, beyond drop-on.
    if (drag->nGetInsertMode() == DRAG_INSERT_BETWEEN && (nGetRestrictedOp() & OBJECT_RESTRICT_INSERT_BESIDE) != 0)
        return 0;
    // A tab view takes only file containers and file directories and skips every later test.
    if (nGetViewType() == VIEW_TYPE_TABS) {
        const unsigned cid = dragged->nGetClassID();
        return cid == CID_FILECONTAINER || cid == CID_FILEDIRECTORY ? 1 : 0;
    }
    OvexContainer* source = drag->pGetSourceContainer();
    int templates = 0;
    int others = 0;
    const std::string mine = file_objects::FileOf(this);
    const bool selection = drag->IsDraggingSelection();
    // For a selection, each selected child of the source is tested against this container's file
    // and counted as template or other. A single dragged object is only tested against the file
    // and leaves both counts at zero.
    if (selection) {
        for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            if (!IsSelected(child))
                continue;
            if (file_objects::SameFile(file_objects::FileOf(child), mine))
                return 0;
            ((child->nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0 ? templates : others) += 1;
        }
    } else if (file_objects::SameFile(file_objects::FileOf(dragged), mine)) {
        return 0;
    }
    // Only a container with a file applies these two tests. They refuse a drag whose own
    // container, or whose tree object's container, uses the same file, unless that container is
    // this one.
    if (!mine.empty()) {
        OvexContainer* draggedContainer = dragged->pGetParentContainer();
        if (draggedContainer != this && file_objects::SameFile(file_objects::FileOf(draggedContainer), mine))
            return 0;
        if (OvexObject* tree = dragged->pGetTreeObject())
            if (file_objects::SameFile(file_objects::FileOf(tree->pGetParentContainer()), mine) && draggedContainer != this)
                return 0;
    }
    // Two templates and one other object, for example, make a mixed selection and are refused.
    if (templates != 0 && others != 0)
        return 0;
    return 1;
}

int OvexContainer::Drop(OvexObject*, unsigned long, POINT* point, unsigned long*)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    // Acceptance is checked again so every drop path passes the same refusals.
    if (drag == nullptr || drag->pGetDraggedObject() == nullptr || WillIAcceptTheDraggedObjects() == 0)
        return 0;
    OvexObject* dragged = drag->pGetDraggedObject();
    OvexContainer* source = drag->pGetSourceContainer();
    const POINT hot = drag->ptGetHotSpot();
    // The drop point is made client-relative unless it is (0,0), then the hot spot is subtracted
    // so p is the dropped image's top-left. A client point (120,80) with hot spot (20,10) gives
    // (100,70).
    POINT p = point != nullptr ? *point : POINT{};
    if (HWND own = hwndGetObject(); own != nullptr && IsWindow(own) && point != nullptr && (point->x != 0 || point->y != 0))
        ScreenToClient(own, &p);
    p.x -= hot.x;
    p.y -= hot.y;
    OvexObject* after = nullptr;
    // For a drop between objects, `after` is the child the drop goes after. If the target's image
    // top lies below p.y, the previous sibling is taken; a target top of 90 with p.y 70 steps back
    // one. A target in another container gives nullptr.
    if (drag->nGetInsertMode() == DRAG_INSERT_BETWEEN) {
        after = drag->pGetCurrentTarget();
        if (after != nullptr && after->pGetParentContainer() == this && after->rcGetImageArea()->top > p.y)
            after = after->pGetPreviousSibling();
        if (after != nullptr && after->pGetParentContainer() != this)
            after = nullptr;
    }
    // A responder is not moved; it only receives its message with this container's window.
    if (IsDroppedResponder(dragged)) {
        SendDroppedResponderMessage(dragged, hwndGetObject());
        return 0;
    }
    // The edit toggle flips bit 0x2 of the mode. Entering edit mode sets the snap, saves the
    // background colour, sets the edit colour and closes auto-open children. Leaving restores the
    // saved colour, sets the snap to 0 and reopens them.
    if (dragged->nGetClassID() == CID_EDITTOGGLE) {
        nSetMode(nGetMode() ^ 0x2);
        if ((nGetMode() & 0x2) != 0) {
            nSetEditSnap(kEditSnap);
            nSetSavedColorIndex(nGetBackgroundColor());
            nSetBackgroundColor(kEditBackground);
            CloseAutoOpenChildren();
        } else {
            nSetEditSnap(0);
            nSetBackgroundColor(nGetSavedColorIndex());
            OpenAutoOpenChildren();
        }
        Paint(9, nullptr, nullptr);
        return 0;
    }
    const int operation = drag->nGetOperation();
    // A move within the same container repositions children instead of copying or moving them.
    bool inside = source == this && (operation == DRAG_OPERATION_MOVE || operation == DRAG_OPERATION_FILE_MOVE);
    // In a tree view mapped to a directory, a move stays inside only when every selected child is
    // at the target's tree level. With the target at level 2 and one selected child at level 1,
    // the drop goes through CopyMoveMarkedChildren.
    if (inside && IsTreeViewType(nGetViewType()) && bGetMappedToDirectory() != 0 && drag->pGetCurrentTarget() != nullptr) {
        const int level = drag->pGetCurrentTarget()->nGetTreeLevel();
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            if (IsSelected(child) && child->nGetTreeLevel() != level)
                inside = false;
    }
    if (source == nullptr)
        return 0;
    // Both paths below work on the marked children, so the source's selected children are marked
    // first.
    for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        if (IsSelected(child))
            child->SetStateFlagOn(OBJECT_STATE_MARKED);
    if (inside) {
        // Scroll positions are added to reach content coordinates; p.x 100 with a horizontal
        // scroll of 40 places at x 140.
        PositionMarkedChildren(p.x + nGetHscrollPos(), p.y + nGetVscrollPos());
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            if (IsSelected(child))
                child->SetStateFlagOff(OBJECT_STATE_MARKED);
        return 0;
    }
    // On this path the marks are not cleared here.
    source->CopyMoveMarkedChildren(this, nullptr, operation, p.x + nGetHscrollPos(), p.y + nGetVscrollPos(), 0, after);
    return 0;
}

// Returns 1 only when no selected child is delete-restricted, read-only or hidden, so a container
// with nothing selected returns 1.
int OvexContainer::AmIDeleteable()
{
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (!IsSelected(child))
            continue;
        if ((child->nGetRestrictedOp() & OBJECT_RESTRICT_DELETE) != 0
            || (child->cGetAttributeFlags() & (OBJECT_ATTRIBUTE_READONLY | OBJECT_ATTRIBUTE_HIDDEN)) != 0)
            return 0;
    }
    return 1;
}

// Returns the refused bits of `op`, with 0 meaning allowed. Menu, drop-on and insert-beside are
// checked on the container's own word, copy and move on the selected children, and drag on both.
// Any other op returns 0.
int OvexContainer::AmIOperable(int op)
{
    int refused = 0;
    if (op == OBJECT_RESTRICT_MENU || op == OBJECT_RESTRICT_DROP_ON || op == OBJECT_RESTRICT_INSERT_BESIDE
        || op == OBJECT_RESTRICT_DRAG)
        refused |= nGetRestrictedOp() & op;
    if (op == OBJECT_RESTRICT_COPY || op == OBJECT_RESTRICT_MOVE || op == OBJECT_RESTRICT_DRAG)
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            if (IsSelected(child))
                refused |= child->nGetRestrictedOp() & op;
    return refused;
}

// A value of 1 marks the source container's selected children; any other value unmarks them.
void OvexContainer::MarkDraggedObjects(int on)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    OvexContainer* source = drag != nullptr ? drag->pGetSourceContainer() : nullptr;
    if (source == nullptr)
        return;
    for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (!IsSelected(child))
            continue;
        if (on == 1)
            child->SetStateFlagOn(OBJECT_STATE_MARKED);
        else
            child->SetStateFlagOff(OBJECT_STATE_MARKED);
    }
}
