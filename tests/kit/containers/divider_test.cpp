// The divider: a drag between two neighbour windows or two header columns, and a drag that always cleans up
// (the cursor freed, the inverted line erased) however it ends.

#include "kit/container_session.h"

#include "kit/containers/ovexdivider.h"
#include "kit/core/classids.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"

#include <gtest/gtest.h>

namespace {

// Maps the window's screen corners through ScreenToClient of its parent, so each rectangle is in
// the host's client coordinates; the left neighbour made at 0,0 with size 200x400 reads back as
// {0, 0, 200, 400}.
RECT WindowRectIn(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(GetParent(hwnd), &a);
    ScreenToClient(GetParent(hwnd), &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// GetClipCursor reports this rectangle when the cursor is not confined, so comparing against it
// shows that a drag has freed the cursor.
RECT Screen() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// A 600x400 host carries a docking-frame container and two child windows, the left at 0..200 and
// the right at 204..600, with the divider's four-pixel bar at 200..204 between them.
class DividerTest : public ContainerSession {
protected:
    void SetUp() override
    {
        ContainerSession::SetUp();
        host = Host(600, 400);
        parent = NewContainer(VIEW_TYPE_DOCKING_FRAME, RECT{0, 0, 600, 400});
        parent->hwndSetObject(host);
        left = CreateWindowEx(0, "ContainerHost", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 400, host, nullptr, nullptr, nullptr);
        right = CreateWindowEx(0, "ContainerHost", "", WS_CHILD | WS_VISIBLE, 204, 0, 396, 400, host, nullptr, nullptr,
                               nullptr);
        divider = new OvexDivider(CID_DIVIDER, parent, nullptr, mgr);
        const RECT bar{200, 0, 204, 400};
        divider->rcSetImageArea(&bar);
        divider->BindNeighbourWindows(left, right);
        // The icon view is the parent's view for every test; the header-column test switches it to
        // the header bar before binding columns.
        parent->nSetViewType(VIEW_TYPE_ICONS);
    }
    void TearDown() override
    {
        // The divider goes first, while its parent still exists; a test that deletes it mid-drag
        // sets the pointer to null, and deleting null is harmless.
        delete divider;
        // The host is unbound before the container is deleted, so DestroyWindow below removes the
        // host and, with it, both neighbour windows.
        parent->hwndSetObject(nullptr);
        delete parent;
        DestroyWindow(host);
        ContainerSession::TearDown();
    }
    // Messages go straight to the divider's MessageProc with x and y packed into lParam as host
    // client coordinates; nothing passes through the message queue.
    LRESULT Send(UINT msg, WPARAM wParam, int x, int y) { return divider->MessageProc(host, msg, wParam, MAKELPARAM(x, y)); }
    void Press(int x) { Send(WM_LBUTTONDOWN, MK_LBUTTON, x, 100); }
    void MoveTo(int x) { Send(WM_MOUSEMOVE, MK_LBUTTON, x, 100); }
    // The button-up carries no MK_LBUTTON in wParam, since the button is no longer down.
    void Release(int x) { Send(WM_LBUTTONUP, 0, x, 100); }
    static COLORREF ScreenPixel(int x, int y)
    {
        // The pixel is read from a display DC so the inverted drag line can be seen on screen and
        // then seen gone.
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        const COLORREF pixel = GetPixel(screen, x, y);
        DeleteDC(screen);
        return pixel;
    }

    HWND host = nullptr, left = nullptr, right = nullptr;
    OvexContainer* parent = nullptr;
    OvexDivider* divider = nullptr;
};

// A press and release at the same x starts no drag: both neighbours and the bar keep their places.
TEST_F(DividerTest, PressAndReleaseWithoutMovingChangesNothing)
{
    Press(201);
    Release(201);
    EXPECT_FALSE(divider->IsDragging());
    EXPECT_EQ(Edges(WindowRectIn(left)), Edges(RECT{0, 0, 200, 400}));
    EXPECT_EQ(Edges(WindowRectIn(right)), Edges(RECT{204, 0, 600, 400}));
    EXPECT_EQ(divider->rcGetImageArea()->left, 200);
}

TEST_F(DividerTest, ThirtyPixelsRightWidenTheLeftNeighbourAndNarrowTheRightOne)
{
    Press(200);
    MoveTo(215);
    ASSERT_TRUE(divider->IsDragging());
    RECT clip{};
    GetClipCursor(&clip);
    POINT origin{0, 0};
    ClientToScreen(host, &origin);
    // The clip is inset ten pixels from both outer edges: from 0 + 10 to 600 - 10, both in screen
    // pixels after adding the host's origin.
    EXPECT_EQ(clip.left, origin.x + 0 + 10) << "the left neighbour's left plus the inset";
    EXPECT_EQ(clip.right, origin.x + 600 - 10);
    MoveTo(230);
    Release(230);
    EXPECT_FALSE(divider->IsDragging());
    // The release at 230 moves the bar 30 pixels right: the left neighbour grows to 0..230 and the
    // right one starts at 234, keeping the four-pixel gap.
    EXPECT_EQ(Edges(WindowRectIn(left)), Edges(RECT{0, 0, 230, 400}));
    EXPECT_EQ(Edges(WindowRectIn(right)), Edges(RECT{234, 0, 600, 400}));
    EXPECT_EQ(divider->rcGetImageArea()->left, 230);
    GetClipCursor(&clip);
    EXPECT_EQ(Edges(clip), Edges(Screen()));
}

TEST_F(DividerTest, NoNeighbourIsSizedBelowNothing)
{
    Press(200);
    MoveTo(150);
    // Releases far outside the host, at -900 and then at 5000, still leave each neighbour with a
    // width of zero or more.
    Release(-900);
    EXPECT_GE(WindowRectIn(left).right - WindowRectIn(left).left, 0);
    Press(200);
    MoveTo(250);
    Release(5000);
    EXPECT_GE(WindowRectIn(right).right - WindowRectIn(right).left, 0);
}

TEST_F(DividerTest, EveryEndOfADragFreesTheCursorAndErasesTheLine)
{
    POINT at{215, 50};
    ClientToScreen(host, &at);
    const COLORREF before = ScreenPixel(at.x, at.y);
    // A lost capture, a cancelled mode and a double click each end the drag; each must erase the
    // line drawn at x = 215 and free the cursor.
    for (UINT ending : {WM_CAPTURECHANGED, WM_CANCELMODE, WM_LBUTTONDBLCLK}) {
        Press(200);
        MoveTo(215);
        ASSERT_TRUE(divider->IsDragging());
        EXPECT_NE(ScreenPixel(at.x, at.y), before) << "the line is drawn";
        Send(ending, 0, 215, 100);
        EXPECT_FALSE(divider->IsDragging()) << ending;
        EXPECT_EQ(ScreenPixel(at.x, at.y), before) << ending;
        RECT clip{};
        GetClipCursor(&clip);
        EXPECT_EQ(Edges(clip), Edges(Screen())) << ending;
        // The release after a drag has ended must do nothing, so the next press starts from rest.
        Release(215);
    }
    // Deleted in the middle of a drag.
    Press(200);
    MoveTo(215);
    ASSERT_TRUE(divider->IsDragging());
    delete divider;
    divider = nullptr;
    EXPECT_EQ(ScreenPixel(at.x, at.y), before);
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_EQ(Edges(clip), Edges(Screen()));
}

TEST_F(DividerTest, ANeighbourGoneMidDragEndsTheDrag)
{
    Press(200);
    MoveTo(215);
    ASSERT_TRUE(divider->IsDragging());
    // With the right neighbour destroyed, the next move ends the drag, and the release then leaves
    // the left neighbour at its first width of 200.
    DestroyWindow(right);
    MoveTo(225);
    EXPECT_FALSE(divider->IsDragging());
    Release(225);
    EXPECT_EQ(Edges(WindowRectIn(left)), Edges(RECT{0, 0, 200, 400}));
}

TEST_F(DividerTest, HeaderColumnDraggedNearItsLeftEdgeIsHidden)
{
    parent->nSetViewType(VIEW_TYPE_HEADER_BAR);
    PlacedChild* first = AddChild(parent, "Name");
    PlacedChild* second = AddChild(parent, "Size");
    const RECT a{100, 0, 200, 20}, b{204, 0, 300, 20};
    first->rcSetImageArea(&a);
    second->rcSetImageArea(&b);
    divider->BindNeighbourObjects(first, second, host);
    Press(200);
    MoveTo(150);
    // Column one spans 100..200, so a release at 105 lies within seven pixels of its left edge:
    // the column is marked busy and its rectangles keep their right edge of 200.
    Release(105); // within 7 pixels of the column's left edge
    EXPECT_NE(first->nGetState() & OBJECT_STATE_BUSY, 0);
    EXPECT_EQ(first->rcGetImageArea()->right, 200) << "its rectangles stay";

    Press(200);
    MoveTo(180);
    // A release at 160 is far from the left edge: the busy bit is cleared again and the column's
    // right edge lands at 158, two pixels left of the release point.
    Release(160);
    EXPECT_EQ(first->nGetState() & OBJECT_STATE_BUSY, 0);
    EXPECT_EQ(first->rcGetImageArea()->right, 158);
}

TEST_F(DividerTest, FactoryMakesDividersThatRefuseDropsAndMenus)
{
    // The instantiation manager builds the divider from its class id alone, and the object it
    // returns must be one that DividerFromObject accepts.
    OvexObject* made = mgr->pGetOvexInstantiationMgr()->NewObject(CID_DIVIDER, "", parent, nullptr);
    ASSERT_NE(DividerFromObject(made), nullptr);
    EXPECT_EQ(made->nGetRestrictedOp() & (OBJECT_RESTRICT_DROP_ON | OBJECT_RESTRICT_MENU),
              OBJECT_RESTRICT_DROP_ON | OBJECT_RESTRICT_MENU);
    delete made;
}

} // namespace
