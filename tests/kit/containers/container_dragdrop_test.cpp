// The container's answers in drag and drop: docking outlines, which drops it takes, the edit toggle and
// attribute drops, and which selected children may be deleted or operated on.
#include "kit/file_drag_session.h"

#include "kit/core/messageids.h"
#include "kit/core/ovexresourcemgr.h"

namespace {

using namespace file_drag;

// Adds visible top-level popup windows placed in screen coordinates, which the docking and window
// tests use as drop surfaces.
class ContainerDragDrop : public FileDragSession {
protected:
    HWND TopWindow(const char* className, RECT at)
    {
        // CreateWindowEx takes a width and a height, so they are derived from the rect: right −
        // left and bottom − top.
        return CreateWindowEx(0, className, "", WS_POPUP | WS_VISIBLE, at.left, at.top, at.right - at.left,
                              at.bottom - at.top, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(ContainerDragDrop, DraggedNearTheApplicationWindowsEdgeAContainerDocksUnlessItMayNot)
{
    HWND application = TopWindow("OvexContainer", {0, 0, 800, 600});
    // The application window spans 800 by 600, and the edge checks are made against this window.
    mgr->pGetOvexResourceMgr()->hwndSetApplication(application);
    OvexContainer* parent = NewContainer();
    auto* dragged = new OvexContainer(CID_CONTAINER, parent, nullptr, mgr);
    const RECT area{0, 0, 200, 150};
    dragged->rcSetImageArea(&area);
    struct Case {
        const char* what;
        POINT cursor;
        int restricted;
        int method;
    };
    // The method numbers are the ones the cases show: 4 at the left, 6 at the top, 5 at the right,
    // 7 at the bottom, and 2 where the container does not dock. A docking restriction turns the
    // matching edge into 2.
    const Case cases[] = {
        {"left edge", {10, 300}, 0, 4},
        {"left edge, no side docking", {10, 300}, OBJECT_RESTRICT_DOCK_SIDES, 2},
        {"top edge", {400, 5}, 0, 6},
        {"right edge", {790, 300}, 0, 5},
        {"bottom edge", {400, 595}, 0, 7},
        {"bottom edge, no top or bottom docking", {400, 595}, OBJECT_RESTRICT_DOCK_TOP_BOTTOM, 2},
        {"middle", {400, 300}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dragged->nSetRestrictedOp(c.restricted);
        drag->pSetDraggedObject(dragged);
        drag->SetHotSpot(7, 7);
        *drag->ptGetDragPosition() = POINT{c.cursor.x - 7, c.cursor.y - 7};
        EXPECT_EQ(dragged->GiveFeedback(0, nullptr, 0, 0), DRAG_FEEDBACK_DONE);
        EXPECT_EQ(drag->nGetOutlinePositionMethod(), c.method);
        // The docking flag is set exactly when the method is something other than 2.
        EXPECT_EQ(drag->bGetDocking(), c.method == 2 ? 0 : 1);
        // Reset between cases so that no outline or docking state carries over into the next case.
        drag->DragReset();
    }
    mgr->pGetOvexResourceMgr()->hwndSetApplication(nullptr);
    DestroyWindow(application);
}

TEST_F(ContainerDragDrop, AFolderIsNotDroppedOnTheContainerThatShowsIt)
{
    OvexContainer* shown = NewContainer();
    shown->SetFile("C:\\FOLDERS\\SAME.FLR");
    shown->nSetUseDefaultPaths(0);
    OvexContainer* elsewhere = NewContainer();
    OvexObject* entry = factory->NewObject(CID_FILECONTAINER, "", elsewhere, nullptr);
    entry->SetFile("c:\\folders\\same.flr");
    drag->pSetSourceContainer(elsewhere);
    drag->pSetDraggedObject(entry);
    // The names differ only in letter case, yet the drop is refused, so the comparison ignores
    // case.
    EXPECT_EQ(shown->WillIAcceptTheDraggedObjects(), 0);
    entry->SetFile("C:\\FOLDERS\\OTHER.FLR");
    EXPECT_EQ(shown->WillIAcceptTheDraggedObjects(), 1);
    // The restriction refuses even a folder that the earlier check accepted.
    shown->nSetRestrictedOp(OBJECT_RESTRICT_DROP_ON);
    EXPECT_EQ(shown->WillIAcceptTheDraggedObjects(), 0);
    drag->DragReset();
}

TEST_F(ContainerDragDrop, DroppingTheEditToggleTwiceRestoresTheBackground)
{
    OvexContainer* target = NewContainer();
    target->nSetBackgroundColor(7);
    OvexContainer* palette = NewContainer();
    auto* toggle = new OvexObject(CID_EDITTOGGLE, palette, nullptr, mgr);
    for (int round = 0; round < 2; ++round) {
        drag->pSetSourceContainer(palette);
        drag->pSetDraggedObject(toggle);
        target->Drop(nullptr, 0, nullptr, nullptr);
        if (round == 0) {
            // The first drop sets mode bit 0x2, background 1 and snap 10. The second drop clears
            // the bit and brings back background 7 and snap 0.
            EXPECT_NE(target->nGetMode() & 0x2, 0);
            EXPECT_EQ(target->nGetBackgroundColor(), 1);
            EXPECT_EQ(target->nGetEditSnap(), 10);
        }
        drag->DragReset();
    }
    EXPECT_EQ(target->nGetMode() & 0x2, 0);
    EXPECT_EQ(target->nGetBackgroundColor(), 7);
    EXPECT_EQ(target->nGetEditSnap(), 0);
    // The toggle stays in the palette; dropping it does not move it.
    EXPECT_EQ(CountChildren(palette), 1);
}

TEST_F(ContainerDragDrop, ADroppedAttributeCarryingTheBackgroundMessageSetsTheBackground)
{
    OvexContainer* target = NewContainer();
    HWND window = TopWindow("OvexContainer", {0, 0, 300, 200});
    // The target gets a window before the attribute is dropped on it.
    target->hwndSetObject(window);
    target->AttachObjectToWindow(0);
    OvexContainer* palette = NewContainer();
    auto* attribute = new OvexObject(CID_ATTRIBUTE, palette, nullptr, mgr);
    attribute->nSetResponderMessage(WM_OVEXSETBACKGROUND);
    attribute->lSetResponderParam1(3);
    drag->pSetSourceContainer(palette);
    drag->pSetDraggedObject(attribute);
    target->Drop(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(target->nGetBackgroundColor(), 3);
    // The attribute is applied and is not moved out of the palette.
    EXPECT_EQ(CountChildren(palette), 1);
    drag->DragReset();
}

TEST_F(ContainerDragDrop, OperableDeletableAndContinuingAnswers)
{
    OvexContainer* container = NewContainer();
    auto* child = new OvexObject(CID_OBJECT, container, nullptr, mgr);
    struct Case {
        int own;
        int childRestricted;
        bool childSelected;
        int asked;
        int answer;
    };
    // Each case sets restrictions on the container and the child, and the child's selection, then
    // asks AmIOperable with a bit mask; the answer is either that mask or 0. For example, with
    // only the child barred from dragging, asking 0x40 gives 0x40 when the child is selected and 0
    // when it is not.
    const Case cases[] = {
        {OBJECT_RESTRICT_DRAG, 0, false, 0x40, 0x40},
        {0, OBJECT_RESTRICT_DRAG, true, 0x40, 0x40},
        {0, OBJECT_RESTRICT_DRAG, false, 0x40, 0},
        {OBJECT_RESTRICT_DRAG, OBJECT_RESTRICT_DRAG, true, 0x41, 0},
        {0, OBJECT_RESTRICT_COPY, true, 0x1, 0x1},
        {OBJECT_RESTRICT_COPY, 0, true, 0x1, 0},
        {OBJECT_RESTRICT_MENU, 0, true, 0x80, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        container->nSetRestrictedOp(c.own);
        child->nSetRestrictedOp(c.childRestricted);
        child->nSetState(c.childSelected ? OBJECT_STATE_SELECTED : 0);
        EXPECT_EQ(container->AmIOperable(c.asked), c.answer);
    }
    child->nSetRestrictedOp(0);
    child->nSetState(OBJECT_STATE_SELECTED);
    EXPECT_EQ(container->AmIDeleteable(), 1);
    child->cSetAttributeFlags(OBJECT_ATTRIBUTE_READONLY);
    // A selected read-only child blocks deletion; once it is unselected, deletion is allowed
    // again.
    EXPECT_EQ(container->AmIDeleteable(), 0);
    child->nSetState(0);
    EXPECT_EQ(container->AmIDeleteable(), 1);
    // The argument pairs map as follows: (0,0) drops, (1,1) cancels, and (0,1) continues.
    EXPECT_EQ(container->QueryContinueDrag(0, 0), DRAG_QUERY_DROP);
    EXPECT_EQ(container->QueryContinueDrag(1, 1), DRAG_QUERY_CANCEL);
    EXPECT_EQ(container->QueryContinueDrag(0, 1), DRAG_QUERY_CONTINUE);
}

TEST_F(ContainerDragDrop, AContainerDraggedWithoutAParentOrThatMayNotBeDraggedDoesNotStart)
{
    OvexContainer* lone = new OvexContainer(CID_CONTAINER, nullptr, nullptr, mgr);
    POINT at{10, 10};
    // A container with no parent container cannot start a drag.
    EXPECT_EQ(lone->PrepDrag(nullptr, MK_LBUTTON, &at), -1);
    delete lone;
    OvexContainer* parent = NewContainer();
    auto* child = new OvexContainer(CID_CONTAINER, parent, nullptr, mgr);
    child->nSetRestrictedOp(OBJECT_RESTRICT_DRAG);
    EXPECT_EQ(child->PrepDrag(nullptr, MK_LBUTTON, &at), -1);
    // A refused start leaves the drag manager not dragging.
    EXPECT_FALSE(drag->IsDragging());
    child->nSetRestrictedOp(0);
    EXPECT_EQ(child->PrepDrag(nullptr, MK_LBUTTON, &at), 0);
    EXPECT_TRUE(drag->IsDragging());
    EXPECT_EQ(drag->nGetFeedbackMode(), DRAG_FEEDBACK_OUTLINE);
    drag->DragEnd();
    // Ending the drag must release every screen resource it held.
    EXPECT_EQ(drag->nGetHeldScreenResources(), 0);
}

TEST_F(ContainerDragDrop, ADraggedContainerIsNeverDroppedIntoItsOwnChildrensWindows)
{
    HWND outer = TopWindow("OvexContainer", {0, 0, 400, 300});
    OvexContainer* dragged = NewContainer();
    dragged->hwndSetObject(outer);
    dragged->AttachObjectToWindow(0);
    auto* child = new OvexContainer(CID_CONTAINER, dragged, nullptr, mgr);
    auto* grandchild = new OvexContainer(CID_CONTAINER, child, nullptr, mgr);
    // Inner is a child window of outer, so the cursor over inner is still over the dragged
    // container's own window tree.
    HWND inner = CreateWindowEx(0, "OvexContainer", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, outer, nullptr,
                                nullptr, nullptr);
    grandchild->hwndSetObject(inner);
    grandchild->AttachObjectToWindow(0);
    drag->pSetDraggedObject(dragged);
    drag->hwndSetCursorWindow(inner);
    // The drop onto the grandchild's window is refused, and the grandchild stays under the child,
    // so nothing is moved.
    EXPECT_EQ(dragged->DropThisObject(nullptr, 0, nullptr), 0);
    EXPECT_EQ(grandchild->pGetParentContainer(), child);
    drag->DragReset();
}

} // namespace
