// Child layout of containers: cells and margins by view type, the grid arrangement, scroll ranges, docking,
// header bars, the sort and the child under a point.

#include "kit/container_session.h"
#include "kit/object_texts.h"

#include "kit/core/classids.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexinstantiationmgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContainerLayout : public ContainerSession {
protected:
    // The font is made before its line height is read, so the measure comes from a font the font
    // manager has built for this container's font number.
    int LineHeight(OvexContainer* container)
    {
        OvexFontMgr* fonts = mgr->pGetOvexFontMgr();
        fonts->MakeOvexFont(nullptr, container->nGetFont(), 0, 0, 0, 0, 0);
        return fonts->nGetLineHeight(container->nGetFont());
    }
};

} // namespace

TEST_F(ContainerLayout, RecommendedCellsByViewType)
{
    struct Case {
        int viewType;
        int positionMethod;
        int showIcons;
        int showText;
        int width;
        int height;
        int children;
        // lineFactor is multiplied by the measured line height and added to the expected bottom,
        // so cases with text below the cell do not hard-code a font size; 0 keeps the table value
        // as it is.
        int lineFactor;  // the cell height adds lineFactor x the line height
        RECT cell;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {2, 2, 2, 1, 400, 300, 0, 0, {0, 0, 130, 96}, 3, 5},
        {2, 2, 1, 1, 0, 0, 0, 0, {0, 0, 130, 73}, 5, 5},
        {3, 2, 2, 1, 250, 300, 0, 0, {0, 0, 250, 43}, 1, 5},
        {9, 2, 1, 1, 250, 300, 0, 1, {0, 0, 250, 1}, 1, 5},
        {11, 2, 1, 1, 400, 30, 0, 1, {0, 0, 95, 10}, 4, 1},
        {16, 2, 2, 0, 130, 90, 2, 0, {0, 0, 40, 40}, 2, 2},
        {16, 2, 1, 1, 0, 0, 4, 0, {0, 0, 154, 20}, 5, 1},
        {17, 2, 2, 1, 300, 300, 0, 0, {0, 0, 40, 40}, 4, 5},
        {19, 2, 1, 1, 400, 20, 0, 0, {0, 0, 80, 23}, 5, 1},
        {30, 2, 2, 1, 400, 20, 0, 0, {0, 0, 43, 43}, 1, 5},
        {2, 2, 2, 1, 50, 300, 0, 0, {0, 0, 130, 96}, 1, 5},
    };
    // Each case builds a fresh container with its own size and child count and deletes it
    // afterwards, so no cell or grid value carries over into the next case.
    for (const Case& c : cases) {
        OvexContainer* container = NewContainer(c.viewType, RECT{0, 0, c.width, c.height});
        AddChildren(container, c.children);
        const int line = LineHeight(container);
        RECT cell{};
        int columns = 0;
        int rows = 0;
        // The position method, view type and icon and text switches are passed as arguments rather
        // than read from the container, so one container can be asked about any of these
        // combinations.
        container->GetRecommendedCellArea(&cell, columns, rows, c.positionMethod, c.viewType, c.showIcons,
                                          c.showText);
        RECT expected = c.cell;
        // For example, with lineFactor 1 and a line height of 13, the expected bottom of the case
        // with table bottom 1 becomes 14.
        expected.bottom += c.lineFactor * line;
        if (c.viewType == 11)
            expected.right = 95;
        EXPECT_EQ(cell.right, expected.right) << "view " << c.viewType;
        EXPECT_EQ(cell.bottom, expected.bottom) << "view " << c.viewType;
        EXPECT_EQ(columns, c.columns) << "view " << c.viewType;
        EXPECT_EQ(rows, c.rows) << "view " << c.viewType;
        delete container;
    }

    // Tabs on a side edge swap the tab's two measures.
    OvexContainer* tabs = NewContainer(11, RECT{0, 0, 100, 400});
    RECT cell{};
    int columns = 0;
    int rows = 0;
    // The tab container is 100 wide and 400 high; on the left edge its cell is the line height
    // plus 10 across and 95 down, the reverse of the 95-wide cell given in the 400-by-30 case
    // above.
    tabs->GetRecommendedCellArea(&cell, columns, rows, POSITION_METHOD_LEFT, 11, 1, 1);
    EXPECT_EQ(cell.right, LineHeight(tabs) + 10);
    EXPECT_EQ(cell.bottom, 95);
    EXPECT_EQ(columns, 1);
}

TEST_F(ContainerLayout, RecommendedMarginsByViewTypeAndTheRipBorder)
{
    struct Case {
        int viewType;
        int showIcons;
        int borderStyle;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {2, 2, 0, 5, 5, 5, 5},   {3, 2, 0, 5, 5, 5, 5},    {9, 2, 0, 15, 2, 2, 2}, {14, 2, 0, 43, 5, 2, 5},
        {14, 1, 0, 23, 5, 2, 5}, {16, 2, 0, 1, 1, 1, 1},   {19, 2, 0, 5, 0, 5, 0}, {25, 2, 0, 0, 0, 0, 0},
        {2, 2, 8, 15, 5, 5, 5},  {30, 2, 0, 7, 8, 9, 10},
    };
    for (const Case& c : cases) {
        OvexContainer* container = NewContainer(c.viewType, RECT{0, 0, 100, 100});
        container->nSetShowIcons(c.showIcons);
        container->nSetBorderStyle(c.borderStyle);
        // The four margins start as 7, 8, 9 and 10 so that a view type which sets none of them
        // shows up as those numbers unchanged, as the last case expects.
        int left = 7, top = 8, right = 9, bottom = 10;
        // In the table, border style 8 on the same view and icon setting raises the left margin
        // from 5 to 15 and leaves the other three alone.
        container->GetRecommendedMargins(left, top, right, bottom, c.viewType);
        EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{c.left, c.top, c.right, c.bottom}))
            << "view " << c.viewType << " border " << c.borderStyle;
        delete container;
    }
}

TEST_F(ContainerLayout, AnIconViewFillsRowsOfCellsAndKeepsHandPlacedChildrenUntilRearranged)
{
    OvexContainer* icons = NewContainer(2, RECT{0, 0, 400, 300});
    std::vector<PlacedChild*> children = AddChildren(icons, 10);
    // With a 400-wide container and 130-wide cells, 3 columns fit. Child 4 lands in row 1, column
    // 1 at (5 + 130, 5 + 96) = (135, 101), and child 9 in row 3, column 0 at (5, 5 + 3 x 96) = (5,
    // 293).
    icons->ArrangeChildren(1, 0, 0, 0);
    EXPECT_EQ(icons->nGetCellWidth(), 130);
    EXPECT_EQ(icons->nGetCellHeight(), 96);
    EXPECT_EQ(icons->nGetGridWidth(), 3);
    EXPECT_EQ(children[0]->placed.back(), std::make_pair(5, 5));
    EXPECT_EQ(children[4]->placed.back(), std::make_pair(135, 101));
    EXPECT_EQ(children[9]->placed.back(), std::make_pair(5, 293));
    const int bottomMost = icons->yGetBottomMostObject();
    // The bottom-most extent is at least the last child's bottom plus a horizontal scroll bar's
    // height, so the last row can still be scrolled clear of that bar.
    EXPECT_GE(bottomMost, children[9]->rcGetObjectArea().bottom + GetSystemMetrics(SM_CYHSCROLL));

    // A hand-placed child stays where it is; the content extent follows it.
    const RECT moved{500, 600, 540, 640};
    children[3]->rcSetImageArea(&moved);
    children[3]->rcSetTitleArea(&moved);
    // An arrange with the first argument 0 leaves the image area as set. The right and bottom
    // extents then come from the moved child's 540 and 640, each plus a scroll bar's size.
    icons->ArrangeChildren(0, 0, 0, 0);
    EXPECT_EQ(Edges(*children[3]->rcGetImageArea()), Edges(moved));
    EXPECT_EQ(icons->yGetBottomMostObject(), 640 + GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(icons->xGetRightMostObject(), 540 + GetSystemMetrics(SM_CXVSCROLL));
    // A full rearrange puts child 3 back in its own cell: index 3 is row 1, column 0, that is (5,
    // 5 + 96).
    icons->ArrangeChildren(1, 0, 0, 0);
    EXPECT_EQ(children[3]->placed.back(), std::make_pair(5, 101));
}

TEST_F(ContainerLayout, TreeIndentEditSnapAndNewChildrenInAKeptLayout)
{
    // A tree child at level 2 with cells 20 high stands 2 x (10 + 5) to the right of the margin.
    OvexContainer* tree = NewContainer(14, RECT{0, 0, 200, 200});
    tree->nSetShowIcons(1);
    PlacedChild* deep = AddChild(tree, "deep");
    deep->nSetTreeLevel(2);
    tree->ArrangeChildren(1, 1, 200, 20);
    // The 23 is the left margin of view 14 with small icons, as in the margins table, and the 30
    // is the indent for tree level 2.
    EXPECT_EQ(deep->placed.back(), std::make_pair(23 + 30, 5));

    // In edit mode a computed place (27, 53) snaps to (20, 50).
    OvexContainer* board = NewContainer(2, RECT{0, 0, 200, 200});
    board->nSetMode(CONTAINER_MODE_EDIT);
    board->nSetEditSnap(10);
    std::vector<PlacedChild*> pieces = AddChildren(board, 4);
    // Child 3 is the one whose computed place is (27, 53); the edit snap of 10 rounds each
    // coordinate down to a multiple of 10.
    board->ArrangeChildren(1, 2, 22, 48);
    EXPECT_EQ(pieces[3]->placed.back(), std::make_pair(20, 50));

    // View 12 (no margins of its own) keeps places without a rearrange, but a new child is placed in its cell.
    OvexContainer* kept = NewContainer(12, RECT{0, 0, 400, 200});
    std::vector<PlacedChild*> items = AddChildren(kept, 2);
    const RECT somewhere{300, 100, 340, 140};
    items[0]->rcSetImageArea(&somewhere);
    items[1]->SetRequestFlagOn(OBJECT_REQUEST_NEW);
    kept->ArrangeChildren(0, 0, 0, 0);
    EXPECT_EQ(items[0]->placed.back(), std::make_pair(300, 100));
    // The new child is index 1, so it goes one 130-wide cell to the right of a zero margin. Its
    // new-request bit is cleared afterwards, so the next arrange does not place it again.
    EXPECT_EQ(items[1]->placed.back(), std::make_pair(130, 0));
    EXPECT_EQ(items[1]->nGetRequest() & OBJECT_REQUEST_NEW, 0);
}

TEST_F(ContainerLayout, RowModeScrollRangeCutsThePositionAndMovesTheViewPort)
{
    OvexContainer* rows = NewContainer(3, RECT{0, 0, 200, 100});
    std::vector<PlacedChild*> children = AddChildren(rows, 10);
    rows->nSetVscrollPos(7);
    rows->SetStyleFlagOn(OBJECT_STYLE_ROW_MODE);
    rows->nSetCellHeight(20);
    // With 10 rows 20 high in a 100-high view, 5 rows show, so the range is 10 - 5 = 5. The
    // earlier position 7 is cut to 5, and the cached first visible child becomes children[5].
    rows->SetObjectWindowScrollBars();
    EXPECT_EQ(rows->nGetVscrollMax(), 5);
    EXPECT_EQ(rows->nGetVscrollPos(), 5);
    EXPECT_EQ(rows->pGetCachedFirstObjectInViewPort(), children[5]);

    // A cell height of 0 divides as 1, in the layout and in the scroll range.
    rows->ArrangeChildren(1, 1, 0, 0);
    rows->SetObjectWindowScrollBars();
    EXPECT_EQ(rows->nGetVscrollMax(), 0);
}

TEST_F(ContainerLayout, ScrollRangesFollowTheContentAndAreSetOnTheWindow)
{
    HWND host = Host(300, 200);
    OvexContainer* icons = NewContainer(2, RECT{0, 0, 300, 200});
    icons->nSetWindowType(WINDOW_TYPE_CHILD);
    ASSERT_NE(icons->CreateObjectWindow(host, 0, nullptr), nullptr);
    AddChildren(icons, 20);
    // A position far beyond the content is set before arranging, so the arrange has to pull it
    // back to the new maximum, as the next check expects.
    icons->nSetVscrollPos(10000);
    icons->ArrangeChildren(1, 0, 0, 0);
    const int height = icons->nGetClientHeight();
    // The range is the content's bottom extent less the client height, so the last line of content
    // can reach the bottom of the window and no further.
    EXPECT_EQ(icons->nGetVscrollMax(), icons->yGetBottomMostObject() - height);
    EXPECT_EQ(icons->nGetVscrollPos(), icons->nGetVscrollMax());
    int low = -1, high = -1;
    GetScrollRange(icons->hwndGetObject(), SB_VERT, &low, &high);
    EXPECT_EQ(high, icons->nGetVscrollMax());
    EXPECT_EQ(GetScrollPos(icons->hwndGetObject(), SB_VERT), icons->nGetVscrollPos());

    // Menus, tabs and header bars never scroll.
    for (int view : {9, 11, 18, 19, 25}) {
        icons->nSetViewType(view);
        icons->SetObjectWindowScrollBars();
        EXPECT_EQ(icons->nGetVscrollMax() + icons->nGetVscrollPos() + icons->nGetHscrollMax(), 0) << view;
    }
}

TEST_F(ContainerLayout, ADockingFrameDocksLeftTopAndBottomAndGivesTheClientTheRest)
{
    OvexContainer* frame = NewContainer(17, RECT{0, 0, 300, 200});
    struct Dock {
        int method;
        RECT area;
    };
    const Dock docks[] = {{POSITION_METHOD_LEFT, {0, 0, 50, 10}},
                          {POSITION_METHOD_TOP, {0, 0, 10, 30}},
                          {POSITION_METHOD_BOTTOM, {0, 0, 10, 20}},
                          {POSITION_METHOD_DEFAULT, {0, 0, 10, 10}}};
    std::vector<OvexContainer*> panes;
    for (const Dock& dock : docks) {
        OvexContainer* pane = NewContainer(2, dock.area, frame);
        pane->nSetPositionMethod(dock.method);
        panes.push_back(pane);
    }
    frame->ArrangeChildren(1, 0, 0, 0);
    // The left pane takes the full 200 height at its own width of 50. Top and bottom then run from
    // x 50 to 301, one past the frame's 300 width, with their own heights of 30 and 20. The
    // default pane fills the rest, y 30 to 180.
    EXPECT_EQ(Edges(*panes[0]->rcGetImageArea()), Edges(RECT{0, 0, 50, 200}));
    EXPECT_EQ(Edges(*panes[1]->rcGetImageArea()), Edges(RECT{50, 0, 301, 30}));
    EXPECT_EQ(Edges(*panes[2]->rcGetImageArea()), Edges(RECT{50, 180, 301, 200}));
    EXPECT_EQ(Edges(*panes[3]->rcGetImageArea()), Edges(RECT{50, 30, 301, 180}));

    // With dividers wanted, a divider four pixels wide follows the left pane and the client moves over.
    OvexContainer* divided = NewContainer(17, RECT{0, 0, 300, 200});
    divided->SetStyleFlagOn(OBJECT_STYLE_DIVIDERS);
    OvexContainer* left = NewContainer(2, RECT{0, 0, 50, 10}, divided);
    left->nSetPositionMethod(POSITION_METHOD_LEFT);
    OvexContainer* client = NewContainer(2, RECT{0, 0, 10, 10}, divided);
    // The arrange runs twice so the second pass shows that dividers are not added again: the list
    // still holds three children, with the divider second.
    for (int pass = 0; pass < 2; ++pass) {
        divided->ArrangeChildren(1, 0, 0, 0);
        std::vector<OvexObject*> list = ChildrenOf(divided);
        ASSERT_EQ(list.size(), 3u) << "pass " << pass;
        EXPECT_EQ(list[1]->nGetClassID(), static_cast<unsigned>(CID_DIVIDER));
        EXPECT_EQ(Edges(*list[1]->rcGetImageArea()), Edges(RECT{50, 0, 54, 200}));
        // The divider covers x 50 to 54, and the client starts at 55, one pixel past the divider's
        // right edge, and keeps the full height.
        EXPECT_EQ(Edges(*client->rcGetImageArea()), Edges(RECT{55, 0, 301, 200}));
    }
}

TEST_F(ContainerLayout, HeaderColumnsStandSideBySideWithTheirDividersAtTheHead)
{
    OvexContainer* header = NewContainer(19, RECT{0, 0, 500, 20});
    header->SetStyleFlagOn(OBJECT_STYLE_DIVIDERS);
    std::vector<PlacedChild*> columns = AddChildren(header, 3);
    header->ArrangeChildren(1, 0, 0, 0);
    std::vector<OvexObject*> list = ChildrenOf(header);
    // Three columns and two dividers make five children, and the dividers are linked at the head
    // of the list, ahead of the columns.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0]->nGetClassID(), static_cast<unsigned>(CID_DIVIDER));
    EXPECT_EQ(list[1]->nGetClassID(), static_cast<unsigned>(CID_DIVIDER));
    EXPECT_EQ(list[2], columns[0]);
    EXPECT_EQ(list[4], columns[2]);
    EXPECT_EQ(columns[0]->placed.front().first, 0);
    // Each column starts one pixel left of the previous column's right edge, so neighbouring
    // columns share their border pixel.
    EXPECT_EQ(columns[1]->placed.front().first, columns[0]->rcGetImageArea()->right - 1);

    // Arranging again makes the dividers anew rather than adding more.
    header->ArrangeChildren(1, 0, 0, 0);
    EXPECT_EQ(ChildrenOf(header).size(), 5u);

    // Divider panes without panes lay out nothing.
    OvexContainer* panes = NewContainer(25, RECT{0, 0, 300, 100});
    panes->ArrangeChildren(1, 0, 0, 0);
    EXPECT_EQ(ChildrenOf(panes).size(), 0u);
}

TEST_F(ContainerLayout, HitsFindTheTopmostChildTitlesAndTheContainerForDisabledWindows)
{
    OvexContainer* icons = NewContainer(2, RECT{0, 0, 300, 300});
    std::vector<PlacedChild*> children = AddChildren(icons, 2);
    const RECT same{10, 10, 50, 50};
    const RECT title{0, 55, 60, 70};
    // Both children get the same image and title rectangles, so every hit inside them has to
    // choose between two overlapping children.
    for (PlacedChild* child : children) {
        child->rcSetImageArea(&same);
        child->rcSetTitleArea(&title);
    }
    struct Case {
        POINT point;
        unsigned options;
        OvexObject* object;
        int image;
        int titleHit;
    };
    const Case cases[] = {
        {{20, 20}, 0, children[1], 1, 0},
        {{20, 20}, 0x4, children[0], 1, 0},
        {{20, 60}, 0, children[1], 0, 1},
        {{200, 200}, 0, icons, 1, 0},
        {{200, 20}, 0x1, children[1], 1, 0},
    };
    for (const Case& c : cases) {
        POINT p = c.point;
        OBJECTFROMPOINTSTRUCT result{};
        icons->ChildObjectFromPoint(&p, &result, 0, c.options);
        EXPECT_EQ(result.pObject, c.object) << c.point.x << "," << c.point.y << " options " << c.options;
        EXPECT_EQ(result.bImageHit, c.image);
        EXPECT_EQ(result.bTitleHit, c.titleHit);
    }

    // A child whose window is disabled answers as the container.
    HWND host = Host(300, 300);
    HWND disabled = CreateWindowEx(0, "ContainerHost", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 10, 40, 40, host,
                                   nullptr, nullptr, nullptr);
    // The child gets a real but disabled window, and a hit on it returns the container instead.
    // The window handle is cleared again at the end of the test.
    children[1]->hwndSetObject(disabled);
    POINT p{20, 20};
    OBJECTFROMPOINTSTRUCT result{};
    icons->ChildObjectFromPoint(&p, &result, 0, 0);
    EXPECT_EQ(result.pObject, icons);
    children[1]->hwndSetObject(nullptr);
}

TEST_F(ContainerLayout, SortingRelinksTheChildrenUnlessTheSortTypeKeepsTheOrder)
{
    OvexContainer* list = NewContainer(3, RECT{0, 0, 200, 200});
    for (const char* title : {"pear", "apple", "fig"})
        AddChild(list, title);
    auto titles = [&] {
        std::vector<std::string> out;
        for (OvexObject* child : ChildrenOf(list))
            out.push_back(TitleOf(child));
        return out;
    };
    list->nSetSortType(8);
    // Sort type 8 leaves the insertion order pear, apple, fig as it is. Type 1 orders the titles
    // alphabetically and relinks the children, so the last-child pointer moves to pear as well.
    list->SortChildren(0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"pear", "apple", "fig"}));
    list->nSetSortType(1);
    list->SortChildren(0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"apple", "fig", "pear"}));
    EXPECT_EQ(TitleOf(list->pGetLastChild()), "pear");
}

TEST_F(ContainerLayout, DroppedChildrenAreMovedAfterTheTargetOrPlacedSideBySide)
{
    // In a list the marked child moves after the drop target and the order becomes the hand-made one.
    OvexContainer* list = NewContainer(3, RECT{0, 0, 200, 300});
    for (const char* title : {"a", "b", "c", "d"})
        AddChild(list, title);
    list->ArrangeChildren(1, 0, 0, 0);
    list->nSetSortType(1);
    std::vector<OvexObject*> before = ChildrenOf(list);
    before[0]->SetStateFlagOn(OBJECT_STATE_MARKED);
    mgr->pGetOvexDragDropMgr()->pSetCurrentTarget(before[2]);
    // The marked child a is relinked after the drop target c, giving b, c, a, d. The sort type
    // drops to 0 so a later sort does not undo the hand-made order, and the mark is cleared.
    list->PositionMarkedChildren(0, before[2]->rcGetImageArea()->bottom);
    std::vector<std::string> order;
    for (OvexObject* child : ChildrenOf(list))
        order.push_back(TitleOf(child));
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(list->nGetSortType(), 0);
    EXPECT_EQ(before[0]->nGetState() & OBJECT_STATE_MARKED, 0);
    mgr->pGetOvexDragDropMgr()->pSetCurrentTarget(nullptr);

    // In an icon view the marked children stand side by side from the drop point.
    OvexContainer* icons = NewContainer(2, RECT{0, 0, 400, 300});
    std::vector<PlacedChild*> children = AddChildren(icons, 3);
    icons->ArrangeChildren(1, 0, 0, 0);
    children[0]->SetStateFlagOn(OBJECT_STATE_MARKED);
    children[2]->SetStateFlagOn(OBJECT_STATE_MARKED);
    // The marked children are placed one cell width apart from the drop point in child order; the
    // unmarked child 1 is skipped. Each placed child is flagged as placed.
    icons->PositionMarkedChildren(100, 150);
    EXPECT_EQ(children[0]->placed.back(), std::make_pair(100, 150));
    EXPECT_EQ(children[2]->placed.back(), std::make_pair(100 + icons->nGetCellWidth(), 150));
    EXPECT_NE(children[2]->nGetStyle() & OBJECT_STYLE_PLACED, 0);
}
