// The tool bar: its recommended size by style and position method, the style changes, the grid with its
// group gaps and empty cells, arrangements that always end, and the caption square.

#include "kit/container_session.h"

#include "kit/containers/ovextoolbar.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexinstantiationmgr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bars built here sit in the session container in palette view with no window of their own, unless
// a test gives them one.
class ToolBarTest : public ContainerSession {
protected:
    OvexToolBar* NewBar(int positionMethod, int icons, int titles, RECT area = RECT{0, 0, 400, 60})
    {
        auto* bar = new OvexToolBar(CID_TOOLBAR, mgr->pGetSessionContainer(), nullptr, mgr);
        bar->nSetPositionMethod(positionMethod);
        bar->nSetShowIcons(icons);
        bar->nSetShowText(titles);
        bar->nSetViewType(VIEW_TYPE_PALETTE);
        bar->nSetWindowType(WINDOW_TYPE_NO_WINDOW);
        bar->rcSetImageArea(&area);
        return bar;
    }
    std::vector<PlacedChild*> Children(OvexContainer* bar, std::initializer_list<int> groups)
    {
        // Each child comes from AddChild, which records in `placed` where the bar puts it, and is
        // given the listed group id.
        std::vector<PlacedChild*> children;
        for (int group : groups) {
            children.push_back(AddChild(bar));
            children.back()->nSetGroupID(group);
        }
        return children;
    }
};

TEST_F(ToolBarTest, FloatingBarOfSmallIconsAndTitlesIsSevenByTwoCellsUnderACaptionStrip)
{
    // A one-pixel area; only its corner carries into the recommendation.
    OvexToolBar* bar = NewBar(2, 1, 1, RECT{10, 20, 11, 21});
    const RECT area = *bar->rcGetRecommendedImageArea(-1, nullptr, -1, -1, -1);
    const int strip = GetSystemMetrics(SM_CYCAPTION) / 2;
    EXPECT_EQ(area.left, 10);
    // Seven columns of 50-pixel cells give 350, plus 8 for the side margins.
    EXPECT_EQ(area.right - area.left, 7 * 50 + 8);
    // Two rows of 40-pixel cells for icons with titles make 80; the strip is half a caption's
    // height and lies inside the top margin of 4 plus the strip.
    EXPECT_EQ(area.bottom - area.top, strip + 80 + 12);
    EXPECT_EQ(bar->nGetTopMargin(), 4 + strip);
    delete bar;
}

TEST_F(ToolBarTest, CellsFollowTheStyle)
{
    const struct {
        int icons, titles, width, height;
    } cases[] = {{1, 1, 50, 40}, {1, 0, 25, 25}, {2, 1, 50, 50}, {2, 0, 40, 40}, {0, 1, 50, 18}};
    OvexToolBar* bar = NewBar(7, 0, 0);
    for (const auto& c : cases) {
        RECT cell{};
        int columns = 0, rows = 0;
        // The last two arguments replace the bar's own style, which is 0 and 0 here.
        bar->GetRecommendedCellArea(&cell, columns, rows, 7, 0, c.icons, c.titles);
        EXPECT_EQ(cell.right, c.width) << c.icons << c.titles;
        EXPECT_EQ(cell.bottom, c.height) << c.icons << c.titles;
        EXPECT_EQ(columns, 50);
        EXPECT_EQ(rows, 1);
    }
    delete bar;
}

TEST_F(ToolBarTest, ChoosingTheStyleInForceChangesNothing)
{
    OvexToolBar* bar = NewBar(7, 2, 1, RECT{0, 100, 400, 300});
    // The bar already shows large icons with titles, so the call returns 1 and the area stays
    // where it was.
    EXPECT_EQ(bar->SetToolBarStyle(2, 1, 1, 6, nullptr), 1);
    EXPECT_EQ(Edges(*bar->rcGetImageArea()), Edges(RECT{0, 100, 400, 300}));
    // The menu's "small icons only" docks it at 25 + 4 + 4 pixels.
    bar->MessageProc(nullptr, WM_COMMAND, CMD_TOOLBAR_SMALL_ICONS, 0);
    EXPECT_EQ(bar->nGetShowIcons(), 1);
    EXPECT_EQ(bar->nGetShowText(), 0);
    // Docked at the old bottom of 300: top 300 - 4 - 25 = 271, bottom 304 and right 404.
    EXPECT_EQ(Edges(*bar->rcGetImageArea()), Edges(RECT{0, 300 - 4 - 25, 404, 304}));
    delete bar;
}

TEST_F(ToolBarTest, GroupsLeaveHalfACellAndAnOddGapUsesASlot)
{
    OvexToolBar* bar = NewBar(0, 1, 0);
    // Two children in group 1 and five in group 2, with small icons only, so each cell is 25 wide.
    const auto children = Children(bar, {1, 1, 2, 2, 2, 2, 2});
    bar->ArrangeChildren(0, 0, 0, 0);
    // The top sits one pixel above the 4-pixel margin.
    const int w = 25, left = 4, top = 4 - 1;
    // Group 2 starts after half a cell, 25 / 2 = 12, so the third child sits at 4 + 50 + 12 = 66;
    // the seventh starts a new row at the left edge, one cell lower.
    const std::vector<std::pair<int, int>> expected = {
        {left, top}, {left + w, top}, {left + 2 * w + w / 2, top}, {left + 3 * w + w / 2, top},
        {left + 4 * w + w / 2, top}, {left + 5 * w + w / 2, top}, {left, top + 25}};
    for (std::size_t i = 0; i < children.size(); ++i) {
        ASSERT_EQ(children[i]->placed.size(), 1u) << i;
        EXPECT_EQ(children[i]->placed.back(), expected[i]) << i;
    }
    delete bar;
}

TEST_F(ToolBarTest, BusyChildLeavesAnEmptyCell)
{
    OvexToolBar* bar = NewBar(0, 1, 0);
    const auto children = Children(bar, {0, 0, 0});
    // The busy child is skipped but keeps its cell, so the third child lands two cells in, at 54.
    children[1]->SetStateFlagOn(OBJECT_STATE_BUSY);
    bar->ArrangeChildren(0, 0, 0, 0);
    EXPECT_TRUE(children[1]->placed.empty());
    ASSERT_EQ(children[2]->placed.size(), 1u);
    EXPECT_EQ(children[2]->placed.back().first, 4 + 2 * 25);
    delete bar;
}

TEST_F(ToolBarTest, HeaderBarArrangementEndsWhenAChildIsWiderThanTheBar)
{
    OvexToolBar* bar = NewBar(2, 1, 0, RECT{0, 0, 60, 60});
    bar->nSetViewType(VIEW_TYPE_HEADER_BAR);
    const auto children = Children(bar, {0, 0});
    for (PlacedChild* child : children) {
        // Each child is 500 wide in a 60-wide header bar, so no row can hold it; the test passes
        // only if ArrangeChildren returns with both children placed.
        const RECT wide{0, 0, 500, 20};
        child->rcSetImageArea(&wide);
        child->nSetPositionMethod(0);
    }
    bar->ArrangeChildren(0, 0, 0, 0);
    EXPECT_FALSE(children[0]->placed.empty());
    EXPECT_FALSE(children[1]->placed.empty());
    delete bar;
}

TEST_F(ToolBarTest, DoubleClickInTheCaptionSquareHidesTheFloatingBar)
{
    HWND host = Host(500, 400);
    OvexToolBar* bar = NewBar(2, 1, 1, RECT{10, 10, 368, 120});
    bar->nSetWindowType(WINDOW_TYPE_CHILD);
    HWND window = bar->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr);
    ASSERT_TRUE(IsWindow(window));
    // The point (1, 1) lies in the caption square at the top left of the floating bar.
    bar->MessageProc(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 1));
    // Pumping runs whatever the double click posted before the checks.
    win32::PumpWaitingMessages();
    EXPECT_TRUE(IsWindow(window)) << "closing hides";
    EXPECT_FALSE(IsWindowVisible(window));
    delete bar;
    DestroyWindow(host);
}

TEST_F(ToolBarTest, FactoryMakesToolBarsAndTheMenuIsTheToolBars)
{
    // Class id 0 with the name alone is enough for the factory to make a tool bar.
    OvexObject* made = mgr->pGetOvexInstantiationMgr()->NewObject(0, "OvexToolBar", mgr->pGetSessionContainer(), nullptr);
    ASSERT_NE(ToolBarFromObject(made), nullptr);
    // Its object menu is the tool bar one, id 109.
    EXPECT_EQ(made->nGetObjectMenuID(), 109);
    delete made;
}

} // namespace
