// Mouse tracking and the object's side of drag and drop: starting a drag, the feedback, the insertion
// mark over a target, and which drops it takes.

#include "kit/core/ovexobject.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <algorithm>

namespace {

// How far each strip that DragLeave invalidates reaches to either side of a mark edge: a top edge
// at y 40 gives a strip from 37 to 43, which covers the pen the mark was drawn with.
constexpr int kMarkStrip = 3;

// Views laid out in rows, where DragEnter offers an insertion above or below the object when the
// pointer is outside its image area's vertical span.
bool IsListLikeView(int viewType)
{
    return viewType == VIEW_TYPE_DETAILS || viewType == 4 || viewType == VIEW_TYPE_MENU || viewType == VIEW_TYPE_TREE;
}

} // namespace

void OvexObject::MouseEnter(HWND, long, long, unsigned short) {}

void OvexObject::MouseLeave(HWND, long, long, unsigned short) {}

// The dragged object does not handle the drop itself.
int OvexObject::DropThisObject(HWND, unsigned short, POINT*) { return 0; }

// Chooses the drag feedback, then starts the drag. Returns 0 with no drag begun when there is no
// parent or manager, -1 when dragging is restricted, and 0 after DoDragDrop. An object with an
// image that meets none of the special cases drags in icon mode with a null icon, and GiveFeedback
// then draws nothing.
int OvexObject::PrepDrag(HWND, unsigned short, POINT* point)
{
    OvexContainer* parent = pGetParentContainer();
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if (parent == nullptr || drag == nullptr)
        return 0;
    // When AmIOperable hands back the drag restriction bit, no drag starts and -1 is returned,
    // unlike the 0 of a missing parent or manager.
    if (AmIOperable(OBJECT_RESTRICT_DRAG) == OBJECT_RESTRICT_DRAG)
        return -1;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    int mode = DRAG_FEEDBACK_ICON;
    HICON icon = nullptr;
    // The multiple-drag icon is used only when this object is itself selected among more than one
    // selected sibling. Its variant follows whether the parent's show-icons value is 1.
    if (parent->GetTotalChildrenInState(OBJECT_STATE_SELECTED) > 1 && (nGetState() & OBJECT_STATE_SELECTED) != 0) {
        if (resources != nullptr)
            icon = resources->hGetIcon(parent->nGetShowIcons() == 1 ? KitIcon::MMultDrag : KitIcon::MultDrag);
    } else if ((nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0 && nGetClassID() == CID_FILECONTAINER) {
        if (resources != nullptr)
            icon = resources->hGetIcon(KitIcon::Folder);
    } else if (nGetClassID() == CID_ATTRIBUTE && nGetResponderMessage() == WM_OVEXSETFONT) {
        if (resources != nullptr)
            icon = resources->hGetIcon(KitIcon::Data);
    } else if (hGetImage() == nullptr) {
        // An object with no image of its own gets outline feedback, so GiveFeedback draws a
        // rectangle the size of its image area instead of an icon.
        mode = DRAG_FEEDBACK_OUTLINE;
    }
    // GiveFeedback reads the icon back from the manager, so it is stored before the drag starts; a
    // null icon is stored as well.
    drag->hSetDragIcon(icon);
    drag->DoDragDrop(this, point, mode, nullptr);
    return 0;
}

// A target refuses a drop onto itself, onto another dragged selected object or into one of them, a
// mixture of templates and other objects, and drops its restricted-op word forbids.
int OvexObject::WillIAcceptTheDraggedObjects()
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    OvexObject* dragged = drag != nullptr ? drag->pGetDraggedObject() : nullptr;
    // Nothing being dragged, or a dragged control point, is refused outright.
    if (dragged == nullptr || dragged->nGetClassID() == CID_CONTROLPOINT)
        return 0;
    if (drag->IsInsideDraggedObjects(this))
        return 0;
    // The source container's selected children are counted only for a dragged selection, and the
    // source container is read here without a null check. For example, two templates and one plain
    // object give templates 2 and others 1, and the drop is refused.
    if (drag->IsDraggingSelection()) {
        int templates = 0;
        int others = 0;
        for (OvexObject* child = drag->pGetSourceContainer()->pGetFirstChild(); child != nullptr;
             child = child->pGetNextSibling()) {
            if ((child->nGetState() & OBJECT_STATE_SELECTED) == 0)
                continue;
            ((child->nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0 ? templates : others) += 1;
        }
        if (templates != 0 && others != 0)
            return 0;
    }
    if ((nGetRestrictedOp() & OBJECT_RESTRICT_DROP_ON) != 0)
        return 0;
    // A drop between rows is refused on its own when this object forbids inserting beside it,
    // while a drop onto it can still be taken.
    if (drag->nGetInsertMode() == DRAG_INSERT_BETWEEN && (nGetRestrictedOp() & OBJECT_RESTRICT_INSERT_BESIDE) != 0)
        return 0;
    // 1 means the target takes the drop; every refusal returns 0.
    return 1;
}

// Cancel on Escape, continue while the left button is down, else drop.
int OvexObject::QueryContinueDrag(int escape, unsigned long keys)
{
    if (escape != 0)
        return DRAG_QUERY_CANCEL;
    // Bit 0x1 of the key state is MK_LBUTTON, so releasing the button without Escape turns the
    // drag into a drop.
    return (keys & 0x1) != 0 ? DRAG_QUERY_CONTINUE : DRAG_QUERY_DROP;
}

// Draws the drag image at (x, y) in the mode PrepDrag chose and always answers DRAG_FEEDBACK_DONE;
// any other mode draws nothing.
int OvexObject::GiveFeedback(unsigned long, HDC hdc, int x, int y)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if (drag == nullptr)
        return DRAG_FEEDBACK_DONE;
    if (drag->nGetFeedbackMode() == DRAG_FEEDBACK_ICON) {
        if (hdc != nullptr && drag->hGetDragIcon() != nullptr)
            DrawIcon(hdc, x, y, drag->hGetDragIcon());
    } else if (drag->nGetFeedbackMode() == DRAG_FEEDBACK_OUTLINE) {
        // Only the width and height of the image area carry over; the rectangle is then placed
        // with its top-left corner at the pointer.
        RECT outline = *rcGetImageArea();
        if (HWND window = hwndGetPaintWindow(); window != nullptr && IsWindow(window))
            MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&outline), 2);
        const int width = outline.right - outline.left;
        const int height = outline.bottom - outline.top;
        // An image area 32 wide and 20 high with the pointer at (100, 50) gives the outline {100,
        // 50, 132, 70}.
        outline = RECT{x, y, x + width, y + height};
        drag->ShowDragOutline(&outline);
    }
    return DRAG_FEEDBACK_DONE;
}

// Decides whether a drop would go onto this object or between rows and stores that in the manager.
// It then draws and records the insertion mark, returning 0 on every path.
int OvexObject::DragEnter(OvexObject*, unsigned long, POINT*, unsigned long*)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    OvexContainer* parent = pGetParentContainer();
    if (drag == nullptr)
        return 0;
    drag->GetDragDropOperation();
    OvexObject* dragged = drag->pGetDraggedObject();
    if (dragged == nullptr || parent == nullptr)
        return 0;
    const unsigned draggedClass = dragged->nGetClassID();
    // Control points, manipulators and containers being dragged get no mark, and the insert mode
    // is left as it was.
    if (draggedClass == CID_CONTROLPOINT || draggedClass == CID_MANIPULATOR || ContainerFromObject(dragged) != nullptr)
        return 0;
    char spec[OBJECT_PATH_SIZE] = {};
    const int viewType = parent->nGetViewType();
    // In these cases the drop can only go onto the object: the insert mode is set, but no mark is
    // drawn and the stored mark is not touched.
    if (viewType == VIEW_TYPE_TABS || viewType == VIEW_TYPE_ICON_PANEL || ContainerFromObject(this) != nullptr
        || nGetClassID() == CID_ATTRIBUTE || parent->GetSearchSpec(0, spec, sizeof spec) == 7) {
        drag->nSetInsertMode(DRAG_INSERT_ONTO);
        return 0;
    }
    HWND window = hwndGetPaintWindow();
    // The drag position is treated as screen coordinates and turned into client coordinates of the
    // paint window.
    POINT at = *drag->ptGetDragPosition();
    if (window != nullptr && IsWindow(window))
        ScreenToClient(window, &at);
    const POINT hot = drag->ptGetHotSpot();
    // Adding the scroll positions and the hot spot puts the point in the parent's unscrolled
    // layout, where the image and title areas are kept. A client y of 30 with vertical scroll 100
    // and hot-spot y 5 gives 135.
    at.x += parent->nGetHscrollPos() + hot.x;
    at.y += parent->nGetVscrollPos() + hot.y;
    const RECT image = *rcGetImageArea();
    const RECT title = *rcGetTitleArea();
    int insertMode = DRAG_INSERT_ONTO;
    bool above = false;
    // With an image area from 120 to 140, a point at y 115 means a drop between rows above the
    // object and one at 145 means below it; any y from 120 to 140 means onto.
    if (IsListLikeView(viewType) && (at.y < image.top || at.y > image.bottom)) {
        insertMode = DRAG_INSERT_BETWEEN;
        above = at.y < image.top;
    }
    drag->nSetInsertMode(insertMode);
    const bool largeIcons = parent->nGetShowIcons() == 2;
    RECT mark{};
    // The mark starts at whichever of the image and title areas lies further left, but the title
    // is ignored when its left is 0 or less.
    mark.left = title.left > 0 ? std::min(image.left, title.left) : image.left;
    if (insertMode == DRAG_INSERT_ONTO) {
        mark.top = image.top;
        mark.bottom = image.bottom;
        // An onto mark frames the image alone with large icons; otherwise it spans the image and
        // the title together.
        mark.right = largeIcons ? image.right : title.right;
    } else {
        // A between mark sits on the image's top or bottom edge. With large icons it is a box ten
        // pixels high (edge 140 gives 135 to 145); otherwise it is a flat line that the drawing
        // below renders as one stroke.
        const int edge = above ? image.top : image.bottom;
        mark.top = edge - 5;
        mark.bottom = edge + 5;
        if (!largeIcons)
            mark.top = mark.bottom = edge;
        // In palette view the mark ends with the image, elsewhere with the title.
        mark.right = viewType == VIEW_TYPE_PALETTE ? image.right : title.right;
    }
    // The mark is drawn and kept in the window's client coordinates, so the scroll offset is taken
    // off again.
    OffsetRect(&mark, -parent->nGetHscrollPos(), -parent->nGetVscrollPos());
    OvexContainer* target = drag->pGetTargetContainer();
    // A between drop into a target container that forbids inserting beside gets no mark. The
    // stored mark is emptied so DragLeave has nothing to repaint.
    if (insertMode == DRAG_INSERT_BETWEEN && target != nullptr
        && (target->nGetRestrictedOp() & OBJECT_RESTRICT_INSERT_BESIDE) != 0) {
        *drag->rcGetInsertionMark() = RECT{};
        return 0;
    }
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    if (window != nullptr && IsWindow(window) && resources != nullptr) {
        HDC dc = GetDC(window);
        // The previous pen is selected back and the DC is released before the mark is stored.
        const HGDIOBJ pen = SelectObject(dc, resources->hpenGet(KitPen::Black2));
        MoveToEx(dc, mark.left, mark.top, nullptr);
        LineTo(dc, mark.right, mark.top);
        LineTo(dc, mark.right, mark.bottom);
        LineTo(dc, mark.left, mark.bottom);
        LineTo(dc, mark.left, mark.top);
        SelectObject(dc, pen);
        ReleaseDC(window, dc);
    }
    *drag->rcGetInsertionMark() = mark;
    return 0;
}

int OvexObject::DragOver(unsigned long, POINT*, unsigned long*)
{
    WillIAcceptTheDraggedObjects();
    return 0;
}

// The mark's four edges are repainted away as strips three pixels wide.
int OvexObject::DragLeave()
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if (drag == nullptr)
        return 0;
    // A reference, so the mark can be emptied in the manager itself at the end.
    RECT& mark = *drag->rcGetInsertionMark();
    // An all-zero mark means none is drawn, so there is nothing to repaint.
    if (mark.left == 0 && mark.top == 0 && mark.right == 0 && mark.bottom == 0)
        return 0;
    HWND window = hwndGetPaintWindow();
    if (window != nullptr && IsWindow(window)) {
        const RECT top{mark.left - kMarkStrip, mark.top - kMarkStrip, mark.right + kMarkStrip, mark.top + kMarkStrip};
        const RECT right{mark.right - kMarkStrip, mark.top - kMarkStrip, mark.right + kMarkStrip, mark.bottom + kMarkStrip};
        const RECT bottom{mark.left - kMarkStrip, mark.bottom - kMarkStrip, mark.right + kMarkStrip, mark.bottom + kMarkStrip};
        const RECT left{mark.left - kMarkStrip, mark.top - kMarkStrip, mark.left + kMarkStrip, mark.bottom + kMarkStrip};
        // Only the first strip asks for erasing; Windows erases the background of the whole update
        // region when any part of it was invalidated with erase set.
        InvalidateRect(window, &top, TRUE);
        InvalidateRect(window, &right, FALSE);
        InvalidateRect(window, &bottom, FALSE);
        InvalidateRect(window, &left, FALSE);
        // Paints the strips at once instead of waiting for a queued WM_PAINT.
        UpdateWindow(window);
    }
    // Emptied so that a second DragLeave repaints nothing.
    mark = RECT{};
    return 0;
}

// A dropped attribute object (or font push button) sends its responder message to the parent's window.
int OvexObject::Drop(OvexObject*, unsigned long, POINT*, unsigned long*)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    OvexObject* dragged = drag != nullptr ? drag->pGetDraggedObject() : nullptr;
    // The acceptance test runs again at drop time, so a refusing target sends no message; 0 is
    // returned whether or not a message goes out.
    if (dragged == nullptr || WillIAcceptTheDraggedObjects() == 0 || !IsDroppedResponder(dragged))
        return 0;
    SendDroppedResponderMessage(dragged, hwndGetParent());
    return 0;
}
