// Child layout of a container: the recommended cell and margins of each view type, the grid arrangement
// with the content extent the scroll bars show, docking, header bars and divider panes, placing dragged
// children at a drop point, the sort and the search for the child under a point.

#include "kit/containers/ovexcontainer.h"
#include "kit/containers/ovexdivider.h"

#include "kit/containers/containerlayout.h"
#include "kit/core/classids.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexfind.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/siblingsort.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Set only while ArrangeChildren sets the scroll bars: setting them resizes the window, whose size message
// would arrange again.
bool arrangingScrollBars = false;

// Class-id bit of objects that are not hit or walked to outside edit mode (annotations, hot spots).
constexpr int kClassIdNotHit = 0x40;

// Used to orient tabs: for these four position methods GetRecommendedCellArea stacks tabs in one
// column, swapping the width and height it gives top or bottom tabs.
bool IsSideTabMethod(int method)
{
    return method == POSITION_METHOD_LEFT || method == POSITION_METHOD_RIGHT
        || method == POSITION_METHOD_LEFT_FLOAT || method == POSITION_METHOD_RIGHT_FLOAT;
}

// Counts points on the right and bottom edges as inside, unlike the Win32 PtInRect, so a point on
// the shared border of two touching rectangles hits both, and the walk order in
// ChildObjectFromPoint decides which wins.
bool Inside(const RECT& rect, POINT p)
{
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
}

} // namespace

namespace containerlayout {

// Clamps a value used as a divisor, so an empty metric or a zero cell size gives one column or row
// instead of a division by zero.
int AtLeastOne(int value) { return value < 1 ? 1 : value; }

// Reads the layout metrics from the session's resource manager; with no session or no resource
// manager the Metrics defaults come back unchanged.
Metrics MetricsOf(OvexSession* session)
{
    Metrics metrics;
    OvexResourceMgr* resources = session != nullptr ? session->pGetOvexResourceMgr() : nullptr;
    if (resources == nullptr)
        return metrics;
    metrics.largeIconWidth = resources->nGetLayoutMetric(LAYOUT_LARGE_ICON_WIDTH);
    metrics.largeIconHeight = resources->nGetLayoutMetric(LAYOUT_LARGE_ICON_HEIGHT);
    metrics.smallIconWidth = resources->nGetLayoutMetric(LAYOUT_SMALL_ICON_WIDTH);
    metrics.smallIconHeight = resources->nGetLayoutMetric(LAYOUT_SMALL_ICON_HEIGHT);
    metrics.iconTitleWidth = resources->nGetLayoutMetric(LAYOUT_ICON_TITLE_WIDTH);
    metrics.iconTitleHeight = resources->nGetLayoutMetric(LAYOUT_ICON_TITLE_HEIGHT);
    metrics.tabWidth = resources->nGetLayoutMetric(LAYOUT_TAB_WIDTH);
    return metrics;
}

// Creates the font at that index on first use if the font manager has none yet, so the line height
// comes from a real font; with no font manager the height is 0.
int LineHeightOf(OvexSession* session, int fontIndex)
{
    OvexFontMgr* fonts = session != nullptr ? session->pGetOvexFontMgr() : nullptr;
    if (fonts == nullptr)
        return 0;
    if (fonts->hGetFont(fontIndex) == nullptr)
        fonts->MakeOvexFont(nullptr, fontIndex, 0, 0, 0, 0, 0);
    return fonts->nGetLineHeight(fontIndex);
}

} // namespace containerlayout

using containerlayout::AtLeastOne;

// Gives the cell size of one child and the column and row counts for a view type; most row counts
// are a nominal 5, and callers that pass a null cell get only the counts.
void OvexContainer::GetRecommendedCellArea(RECT* cell, int& columns, int& rows, int positionMethod, int viewType,
                                           int showIcons, int showText)
{
    const containerlayout::Metrics m = containerlayout::MetricsOf(this);
    const bool large = showIcons == 2 || showIcons == 3;
    const int lineHeight = containerlayout::LineHeightOf(this, nGetFont());
    const int clientWidth = nGetClientWidth();
    const int clientHeight = nGetClientHeight();
    const int total = nGetTotalObjects();
    int width = 0;
    int height = 0;
    switch (viewType) {
    case VIEW_TYPE_ICONS:
    case VIEW_TYPE_AUTO_ARRANGE:
    case VIEW_TYPE_ICON_PANEL:
        width = m.iconTitleWidth;
        // Large icons are those with show-icons 2 or 3; e.g. a large icon 32 high with a title 16
        // high gives a cell 32 + 16 + 6 = 54 high.
        height = large ? m.largeIconHeight + m.iconTitleHeight + 6 : m.smallIconHeight + m.iconTitleHeight + 3;
        // Columns fill the client width, e.g. 400 / 75 gives 5; with no client width yet a fixed 5
        // is used.
        columns = clientWidth == 0 ? 5 : clientWidth / AtLeastOne(width);
        rows = 5;
        break;
    case VIEW_TYPE_DETAILS:
    case VIEW_TYPE_MENU:
    case VIEW_TYPE_TREE:
    case VIEW_TYPE_LIST:
    case VIEW_TYPE_TREE_2:
        width = clientWidth;
        if (large)
            height = m.largeIconHeight + 3;
        else if (viewType == VIEW_TYPE_MENU)
            height = lineHeight + 1;
        else
            height = std::max(lineHeight, m.smallIconHeight - 3);
        columns = 1;
        rows = 5;
        break;
    case 4:
        width = m.iconTitleWidth;
        height = large ? m.largeIconHeight + 3 : lineHeight;
        columns = clientHeight == 0 ? 3 : clientHeight / AtLeastOne(height) * total;
        rows = 5;
        break;
    case VIEW_TYPE_TABS:
        if (IsSideTabMethod(positionMethod)) {
            // Side tabs are laid out turned: the tab width becomes the cell height and the text
            // line plus 10 the cell width, one tab per row.
            width = lineHeight + 10;
            height = m.tabWidth;
            columns = 1;
            rows = 5;
        } else {
            width = m.tabWidth;
            height = lineHeight + 10;
            columns = clientWidth == 0 ? 5 : clientWidth / AtLeastOne(m.tabWidth);
            rows = 1;
        }
        break;
    case VIEW_TYPE_PALETTE:
        height = large ? m.largeIconHeight : m.smallIconHeight;
        width = showText == 0 ? height : m.iconTitleWidth + height + 4;
        // A palette never asks for more columns than it has children, so 3 children in a wide
        // window give 3 columns.
        columns = clientWidth == 0 ? 5 : std::min(clientWidth / AtLeastOne(width), total);
        rows = clientHeight == 0 ? 1 : clientHeight / AtLeastOne(height);
        break;
    case VIEW_TYPE_DOCKING_FRAME:
        width = m.largeIconWidth;
        height = m.largeIconHeight;
        columns = 4;
        rows = 5;
        break;
    case VIEW_TYPE_MENU_BAR:
    case VIEW_TYPE_HEADER_BAR:
    case VIEW_TYPE_DIVIDER_PANES:
        // Menu bars, header bars and pane views use half the title width plus 15 per cell, in a
        // single row.
        width = m.iconTitleWidth / 2 + 15;
        height = (large ? m.largeIconHeight : m.smallIconHeight) + 3;
        columns = clientWidth == 0 ? 5 : clientWidth / AtLeastOne(width);
        rows = 1;
        break;
    default:
        width = m.largeIconHeight + 3;
        height = m.largeIconWidth + 3;
        columns = 1;
        rows = 5;
        break;
    }
    // Keeps at least one column whatever the case above gave, since PlaceChildrenInGrid divides
    // the cell index by it.
    columns = AtLeastOne(columns);
    if (cell != nullptr)
        *cell = RECT{0, 0, width, height};
}

// Overwrites the four margins only for the listed view types; for any other type the values the
// caller passed in stay, which is why ArrangeChildren passes the current margins in.
void OvexContainer::GetRecommendedMargins(int& left, int& top, int& right, int& bottom, int viewType)
{
    const containerlayout::Metrics m = containerlayout::MetricsOf(this);
    auto set = [&](int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    };
    switch (viewType) {
    case VIEW_TYPE_ICONS:
    case VIEW_TYPE_AUTO_ARRANGE:
    case VIEW_TYPE_DETAILS:
    case VIEW_TYPE_LIST:
        set(5, 5, 5, 5);
        break;
    case VIEW_TYPE_MENU:
        set(15, 2, 2, 2);
        break;
    case VIEW_TYPE_TREE:
    case VIEW_TYPE_TREE_2:
        set((nGetShowIcons() == 2 ? m.largeIconWidth : m.smallIconWidth) + 3, 5, 2, 5);
        break;
    case VIEW_TYPE_PALETTE:
        set(1, 1, 1, 1);
        break;
    case VIEW_TYPE_MENU_BAR:
    case VIEW_TYPE_HEADER_BAR:
        set(5, 0, 5, 0);
        break;
    case VIEW_TYPE_DIVIDER_PANES:
        set(0, 0, 0, 0);
        break;
    default:
        break;
    }
    // Border style 8 widens the left margin by 10 on top of whatever the view type set.
    if (nGetBorderStyle() == 8)
        left += 10;
}

// Any argument of -1 is taken from the container's current setting. The result lives in one static
// RECT that every call overwrites, so callers copy it at once.
RECT* OvexContainer::rcGetRecommendedImageArea(int positionMethod, RECT* rect, int viewType, int showIcons,
                                               int showText)
{
    static RECT recommended{};
    if (positionMethod == -1)
        positionMethod = nGetPositionMethod();
    if (viewType == -1)
        viewType = nGetViewType();
    if (showIcons == -1)
        showIcons = nGetShowIcons();
    if (showText == -1)
        showText = nGetShowText();
    // A null rect starts from an empty rectangle, so the edges computed below are relative to 0,0.
    RECT result = rect != nullptr ? *rect : RECT{};
    RECT cell{};
    int columns = 1;
    int rows = 1;
    GetRecommendedCellArea(&cell, columns, rows, positionMethod, viewType, showIcons, showText);
    const int cellWidth = cell.right - cell.left;
    const int cellHeight = cell.bottom - cell.top;
    const int horizontalMargins = nGetLeftMargin() + nGetRightMargin();
    const int verticalMargins = nGetTopMargin() + nGetBottomMargin();
    switch (positionMethod) {
    case 1:
    case 2:
    case 3:
        // Sized to hold every column and row of cells plus margins, a 2-pixel border and a caption
        // bar: 5 columns of 75 with margins 10 give 375 + 10 + 2 = 387 wide.
        result.right = result.left + columns * cellWidth + horizontalMargins + 2;
        result.bottom = result.top + rows * cellHeight + verticalMargins + 2 + GetSystemMetrics(SM_CYCAPTION);
        break;
    case POSITION_METHOD_LEFT:
    case POSITION_METHOD_LEFT_FLOAT:
        result.right = result.left + cellWidth + horizontalMargins;
        result.bottom += verticalMargins;
        break;
    case POSITION_METHOD_RIGHT:
    case POSITION_METHOD_RIGHT_FLOAT:
        result.left = result.right - cellWidth;
        result.right += horizontalMargins;
        result.bottom += verticalMargins;
        break;
    case POSITION_METHOD_TOP:
    case POSITION_METHOD_TOP_FLOAT:
        result.right += horizontalMargins;
        // The bottom is set to margins plus one cell without adding the top, unlike the other
        // cases that keep the passed rectangle's position.
        result.bottom = verticalMargins + cellHeight;
        break;
    case POSITION_METHOD_BOTTOM:
    case POSITION_METHOD_BOTTOM_FLOAT:
        result.top = result.bottom - cellHeight;
        result.right += horizontalMargins;
        result.bottom += verticalMargins;
        break;
    // Sized from the drag-drop manager's docking window client area; with no such window the
    // client stays empty, so width and height come out as 0, while left and top are moved in by 2.
    case 12: {
        OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
        HWND docking = dragDrop != nullptr ? dragDrop->hwndGetDockingWindow() : nullptr;
        RECT client{};
        if (docking != nullptr && IsWindow(docking))
            GetClientRect(docking, &client);
        const int left = result.left;
        const int top = result.top;
        result.left += 2;
        result.top += 2;
        result.right = left + client.right;
        result.bottom = top + client.bottom;
        break;
    }
    default:
        break;
    }
    recommended = result;
    return &recommended;
}

// Grows the content extent that the scroll ranges are built from; the scroll bar thickness is
// added so the last child is not hidden under a bar.
void OvexContainer::ExtendContent(OvexObject* child)
{
    const RECT area = child->rcGetObjectArea();
    nBottomMostObject = std::max(nBottomMostObject, area.bottom + GetSystemMetrics(SM_CYHSCROLL));
    nRightMostObject = std::max(nRightMostObject, area.right + GetSystemMetrics(SM_CXVSCROLL));
}

bool OvexContainer::ExtendsContent(OvexObject* child)
{
    // Child containers and dividers are left out of the content extent; ArrangeChildren and
    // PlaceChildrenInGrid test this before extending.
    return ContainerFromObject(child) == nullptr && child->nGetClassID() != CID_DIVIDER;
}

// Lays out the children for the current view type, stores the cell and margin settings it used,
// then updates the scroll bars. Columns below 1 mean the recommended cell and column count are
// used and the passed cell size is ignored.
void OvexContainer::ArrangeChildren(int rearrange, int columns, int cellWidth, int cellHeight)
{
    // Re-entry from the resize that setting the scroll bars causes stops here.
    if (arrangingScrollBars)
        return;
    const int viewType = nGetViewType();
    RECT layout{0, 0, nGetClientWidth(), nGetClientHeight()};
    // A client area under 2 pixels, such as before the window has a size, is replaced by the
    // recommended image area.
    if (layout.right < 2 || layout.bottom < 2)
        layout = *rcGetRecommendedImageArea(-1, nullptr, -1, -1, -1);

    if (columns < 1) {
        RECT cell{};
        int rows = 0;
        GetRecommendedCellArea(&cell, columns, rows, nGetPositionMethod(), viewType, nGetShowIcons(),
                               nGetShowText());
        cellWidth = cell.right - cell.left;
        cellHeight = cell.bottom - cell.top;
    }
    int left = nGetLeftMargin();
    int top = nGetTopMargin();
    int right = nGetRightMargin();
    int bottom = nGetBottomMargin();
    GetRecommendedMargins(left, top, right, bottom, viewType);
    nSetLeftMargin(left);
    nSetTopMargin(top);
    nSetRightMargin(static_cast<char>(right));
    nSetBottomMargin(static_cast<char>(bottom));
    nSetCellWidth(cellWidth);
    nSetGridWidth(columns);
    nSetCellHeight(cellHeight);

    // Row mode, docking frames, header bars and pane views never rearrange, whatever the caller
    // asked.
    if (IsRowMode() || viewType == VIEW_TYPE_DOCKING_FRAME || viewType == VIEW_TYPE_HEADER_BAR
        || viewType == VIEW_TYPE_DIVIDER_PANES)
        rearrange = 0;

    bool place = true;
    // An icon view that keeps its children where they are only recomputes the content extent from
    // the children that are not busy; nothing is moved.
    if (viewType == VIEW_TYPE_ICONS && rearrange == 0) {
        nBottomMostObject = 0;
        nRightMostObject = 0;
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            if ((child->nGetState() & OBJECT_STATE_BUSY) == 0 && ExtendsContent(child))
                ExtendContent(child);
        }
        place = false;
    } else {
        if (viewType == VIEW_TYPE_DOCKING_FRAME)
            AlignChildContainers();
        else if (viewType == VIEW_TYPE_HEADER_BAR || viewType == VIEW_TYPE_UNARRANGED_PANEL || viewType == VIEW_TYPE_DIVIDER_PANES)
            AlignChildren();
        // Without rearranging, these views keep their children where the alignment above or
        // earlier placement put them.
        if (rearrange == 0
            && (viewType == VIEW_TYPE_DETAILS || viewType == VIEW_TYPE_TREE || viewType == VIEW_TYPE_DOCKING_FRAME
                || viewType == VIEW_TYPE_DIVIDER_PANES))
            place = false;
    }

    if (place)
        PlaceChildrenInGrid(rearrange, columns, cellWidth, cellHeight);

    // With incremental fill the content height is the line height times the find object's second
    // value, replacing the extent measured from placed children.
    if ((nGetStyle() & OBJECT_STYLE_INCREMENTAL_FILL) != 0 && pGetFind() != nullptr)
        nBottomMostObject = containerlayout::LineHeightOf(this, nGetFont()) * pGetFind()->nGetSecondValue();

    OvexContainer* header = pGetConnectedContainer();
    // For a details list whose connected container is a header bar, the header's last column is
    // stretched to at least the visible width or 100 beyond the column before it, whichever is
    // larger, and the list's horizontal extent is set to match.
    if (nGetShowText() == SHOW_TEXT_DETAILS && IsRowMode() && header != nullptr
        && header->nGetViewType() == VIEW_TYPE_HEADER_BAR && header->pGetLastChild() != nullptr) {
        OvexObject* last = header->pGetLastChild();
        OvexObject* lastButOne = last->pGetPreviousSibling();
        const int extent = lastButOne != nullptr ? lastButOne->rcGetImageArea()->right + 100 : 100;
        nRightMostObject = std::max(extent, static_cast<int>(layout.right - layout.left));
        RECT area = *last->rcGetImageArea();
        area.right = nRightMostObject;
        last->rcSetImageArea(&area);
    }

    // The flag is cleared right after, so only the nested arrange from this call is blocked.
    arrangingScrollBars = true;
    SetObjectWindowScrollBars();
    arrangingScrollBars = false;
}

// Places each child in a grid cell in list order and recomputes the content extent; busy children
// and child containers take no cell.
void OvexContainer::PlaceChildrenInGrid(int rearrange, int columns, int cellWidth, int cellHeight)
{
    const int viewType = nGetViewType();
    const int method = nGetPositionMethod();
    // These views keep a child's starting position unless the child is newly added.
    const bool keepPlaces = rearrange == 0
        && (viewType == VIEW_TYPE_ICONS || viewType == VIEW_TYPE_ICON_PANEL || viewType == VIEW_TYPE_DOCKING_FRAME
            || viewType == VIEW_TYPE_HEADER_BAR || viewType == VIEW_TYPE_DIVIDER_PANES);
    // Tree-like views and palettes indent each child by its tree level.
    const bool indent = viewType == VIEW_TYPE_TREE || viewType == VIEW_TYPE_PALETTE || viewType == VIEW_TYPE_TREE_2;
    // Stacked views put each child right under the one placed before it, so children of different
    // heights pack without gaps.
    const bool stack = viewType == VIEW_TYPE_LIST || viewType == VIEW_TYPE_TREE_2
        || (viewType == VIEW_TYPE_TABS
            && (method == POSITION_METHOD_LEFT || method == POSITION_METHOD_RIGHT
                || method == POSITION_METHOD_RIGHT_FLOAT));
    // Snapping applies only in edit mode; 0 turns it off.
    const int snap = (nGetMode() & CONTAINER_MODE_EDIT) != 0 ? nGetEditSnap() : 0;
    columns = AtLeastOne(columns);

    // The extent is rebuilt from zero because children may have moved up or left.
    nBottomMostObject = 0;
    nRightMostObject = 0;
    const int total = nGetTotalObjects();
    int cellIndex = 0;
    int walked = 0;
    OvexObject* placedBefore = nullptr;
    // The walk stops after the container's object count even if the sibling chain runs longer.
    for (OvexObject* child = pGetFirstChild(); child != nullptr && walked < total;
         child = child->pGetNextSibling(), ++walked) {
        OvexContainer* childContainer = ContainerFromObject(child);
        if ((child->nGetState() & OBJECT_STATE_BUSY) != 0 || childContainer != nullptr) {
            // A child container with position method 2 or 3 still widens the scrollable content,
            // except in a docking frame.
            if (childContainer != nullptr && viewType != VIEW_TYPE_DOCKING_FRAME
                && (childContainer->nGetPositionMethod() == 2 || childContainer->nGetPositionMethod() == 3))
                ExtendContent(child);
            continue;
        }
        const int row = cellIndex / columns;
        const int column = cellIndex % columns;
        ++cellIndex;
        POINT at{};
        // The new-object request is cleared after placing, so a new child gets a grid cell once
        // and keeps its place on later arranges.
        if (keepPlaces && (child->nGetRequest() & OBJECT_REQUEST_NEW) == 0) {
            child->GetStartingPosition(&at);
        } else {
            at.x = nGetLeftMargin() + column * cellWidth;
            if (indent)
                at.x += child->nGetTreeLevel() * (cellHeight / 2 + 5);
            at.y = nGetTopMargin() + row * cellHeight;
            if (stack && placedBefore != nullptr)
                at.y = placedBefore->rcGetImageArea()->bottom;
        }
        if (snap > 0) {
            // Rounds down to the snap grid: with snap 8, 21 becomes 16.
            at.x = at.x / snap * snap;
            at.y = at.y / snap * snap;
        }
        child->SetRequestFlagOff(OBJECT_REQUEST_NEW);
        child->Position(at.x, at.y);
        placedBefore = child;
        if (ExtendsContent(child))
            ExtendContent(child);

        // In details and tree views the first child whose bottom lies below the vertical scroll
        // position becomes the first object in the viewport, unless one placed higher already
        // holds that place.
        if ((viewType == VIEW_TYPE_DETAILS || viewType == VIEW_TYPE_TREE) && hwndGetObject() != nullptr
            && IsWindow(hwndGetObject())) {
            const int bandTop = nGetVscrollPos();
            if (child->rcGetImageArea()->bottom > bandTop) {
                OvexObject* first = pGetFirstObjectInViewPort();
                if (first == nullptr || first->rcGetImageArea()->top > child->rcGetImageArea()->top)
                    pSetFirstObjectInViewPort(child);
            }
        }
    }
}

// Computes scroll ranges and positions from the content extent or the row count, clamps the
// positions, then pushes them to the window and to a connected header.
void OvexContainer::SetObjectWindowScrollBars()
{
    int width = nGetClientWidth();
    int height = nGetClientHeight();
    if (width < 2 || height < 2) {
        const RECT recommended = *rcGetRecommendedImageArea(-1, nullptr, -1, -1, -1);
        width = recommended.right;
        height = recommended.bottom;
    }
    const int viewType = nGetViewType();
    // Transparent windows and these view types never scroll: all ranges and positions become 0.
    if (nGetWindowType() == WINDOW_TYPE_TRANSPARENT || viewType == VIEW_TYPE_MENU || viewType == VIEW_TYPE_TABS
        || viewType == 13 || viewType == VIEW_TYPE_MENU_BAR || viewType == VIEW_TYPE_HEADER_BAR
        || viewType == VIEW_TYPE_DIVIDER_PANES) {
        nVscrollPos = nVscrollMax = nHscrollPos = nHscrollMax = 0;
    } else {
        if (IsRowMode()) {
            // In row mode the vertical range counts rows: 50 children in a 200-pixel window with
            // 20-pixel cells show 10 rows, giving a maximum of 40.
            nVscrollMax = std::max(0, nGetTotalObjects() - height / AtLeastOne(nGetCellHeight()));
            // When the position is cut back, the first object in the viewport moves to the child
            // at that row, or the first child if the list is shorter.
            if (nVscrollPos > nVscrollMax) {
                nVscrollPos = nVscrollMax;
                OvexObject* first = pGetFirstChild();
                OvexObject* walk = first;
                for (int row = 0; walk != nullptr && row < nVscrollPos; ++row)
                    walk = walk->pGetNextSibling();
                pSetFirstObjectInViewPort(walk != nullptr ? walk : first);
            }
        } else {
            // Outside row mode the range is in pixels: the content bottom less the visible height.
            nVscrollMax = std::max(0, nBottomMostObject - height);
            nVscrollPos = std::min(nVscrollPos, nVscrollMax);
        }
        if (viewType == VIEW_TYPE_HEADER_BAR)
            nVscrollPos = nVscrollMax = 0;
        nHscrollMax = viewType == VIEW_TYPE_MENU ? 0 : std::max(0, nRightMostObject - width);
        nHscrollPos = std::min(nHscrollPos, nHscrollMax);
    }
    // Clamped to zero last, since an empty range above leaves nothing to scroll.
    nVscrollPos = std::max(0, nVscrollPos);
    nHscrollPos = std::max(0, nHscrollPos);

    HWND hwnd = hwndGetObject();
    if (hwnd != nullptr && IsWindow(hwnd)) {
        // The range goes first: a position set beyond the old range would be cut to it.
        SetScrollRange(hwnd, SB_VERT, 0, nVscrollMax, FALSE);
        SetScrollPos(hwnd, SB_VERT, nVscrollPos, TRUE);
        SetScrollRange(hwnd, SB_HORZ, 0, nHscrollMax, FALSE);
        SetScrollPos(hwnd, SB_HORZ, nHscrollPos, TRUE);
    }
    OvexContainer* header = pGetConnectedContainer();
    // A connected header in details view follows the list's horizontal scroll position; its own
    // bar gets the range 0 to 0, which Win32 shows as no bar.
    if (nGetShowText() == SHOW_TEXT_DETAILS && header != nullptr) {
        header->nSetHscrollPos(nHscrollPos);
        header->nSetHscrollMax(nHscrollMax);
        HWND headerWindow = header->hwndGetObject();
        if (headerWindow != nullptr && IsWindow(headerWindow)) {
            SetScrollRange(headerWindow, SB_HORZ, 0, 0, TRUE);
            SetScrollPos(headerWindow, SB_HORZ, nHscrollPos, FALSE);
        }
    }
}

// Moves or sizes a child's window to `area` without changing the z-order, or repaints a windowless child.
static void MoveChildTo(OvexObject* child, const RECT& area, int widthLess)
{
    HWND window = child->hwndGetObject();
    if (window != nullptr && IsWindow(window))
        SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left - widthLess, area.bottom - area.top,
                     SWP_NOZORDER);
    else
        child->Paint(1, nullptr, nullptr);
}

// Docks the child containers of a docking frame into the client area one after another; the first
// default-positioned container takes the space left over.
void OvexContainer::AlignChildContainers()
{
    if (IsRowMode())
        return;
    const bool dividers = (nGetStyle() & OBJECT_STYLE_DIVIDERS) != 0;
    // With the divider style on, dividers are rebuilt on every pass, so old ones are removed
    // first.
    if (dividers)
        DeleteDividerChildren();

    OvexContainer* client = nullptr;
    bool anyContainer = false;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        OvexContainer* container = ContainerFromObject(child);
        if (container == nullptr)
            continue;
        anyContainer = true;
        // Only the first such container becomes the client; a busy one qualifies only if it
        // already has a window.
        if (client == nullptr && container->nGetPositionMethod() == POSITION_METHOD_DEFAULT
            && ((container->nGetState() & OBJECT_STATE_BUSY) == 0 || container->hwndGetObject() != nullptr))
            client = container;
    }
    if (!anyContainer)
        return;

    // The free space starts as the client area inside the margins and is handed to the client
    // container at the end.
    RECT free{nGetLeftMargin(), nGetTopMargin(), nGetClientWidth() - nGetRightMargin() + 1,
              nGetClientHeight() - nGetBottomMargin()};
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        OvexContainer* container = ContainerFromObject(child);
        const bool divider = child->nGetClassID() == CID_DIVIDER;
        // Non-containers are skipped except dividers when the divider style is off; with it on,
        // the dividers made below are stepped over.
        if (container == nullptr && (dividers || !divider))
            continue;
        if ((child->nGetState() & OBJECT_STATE_HIDDEN) != 0 || child == client)
            continue;
        RECT area = *child->rcGetImageArea();
        // Only a nonzero result stores the adjusted area and moves the child's window.
        const int docked = child->AdjustAlignedAndFloatingRects(&area, &free, 0);
        // Background type 4 pulls the free space in by 7 left and top and 5 bottom after each tab
        // container.
        if (nGetBackgroundType() == 4 && container != nullptr && container->nGetViewType() == VIEW_TYPE_TABS) {
            free.left += 7;
            free.top += 7;
            free.bottom -= 5;
        }
        if (docked != 0) {
            child->rcSetImageArea(&area);
            MoveChildTo(child, area, 0);
        }
        // A left-docked child with the divider style gets a 4-pixel divider just right of it, and
        // the free space starts 5 pixels further right to leave room.
        if (dividers && child->nGetPositionMethod() == POSITION_METHOD_LEFT) {
            free.left += 5;
            const RECT& childArea = *child->rcGetImageArea();
            const RECT bar{childArea.right, 0, childArea.right + 4, childArea.bottom - childArea.top};
            OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
            if (OvexObject* made = factory != nullptr ? factory->NewObject(CID_DIVIDER, "", this, child) : nullptr) {
                // Placed first and then given its bar, so that an object that sizes itself when placed
                // still ends up with the divider's rectangle.
                made->Position(bar.left, 0);
                made->rcSetImageArea(&bar);
                made->rcSetTitleArea(&bar);
                // The divider is bound to the docked child's window and the client container's
                // window, so it can only be bound when there is a client.
                if (OvexDivider* divider = DividerFromObject(made); divider != nullptr && client != nullptr)
                    divider->BindNeighbourWindows(child->hwndGetObject(), client->hwndGetObject());
                // The walk goes on after the divider.
                child = made;
            }
        }
    }
    // The client container's window is one pixel narrower than the free rectangle.
    if (client != nullptr) {
        client->rcSetImageArea(&free);
        MoveChildTo(client, free, 1);
    }
}

// Deletes every divider child; the next sibling is read first because deleting a child unlinks it.
void OvexContainer::DeleteDividerChildren()
{
    OvexObject* child = pGetFirstChild();
    while (child != nullptr) {
        OvexObject* next = child->pGetNextSibling();
        if (child->nGetClassID() == CID_DIVIDER)
            delete child;
        child = next;
    }
}

// Lays out pane views as equal side-by-side panes and header bars as columns left to right with
// optional dividers; other view types are left unchanged.
void OvexContainer::AlignChildren()
{
    const int viewType = nGetViewType();
    if (viewType == VIEW_TYPE_DIVIDER_PANES) {
        // A pane view without panes lays out nothing: the pane width would divide by zero.
        const int count = nGetTotalObjects();
        if (count <= 0)
            return;
        const RECT* own = rcGetImageArea();
        // Each pane gets an equal share plus one pixel: a 300-wide container with margins 5 and 5
        // and 3 panes gives (300 - 5 + 5) / 3 + 1 = 101.
        const int width = (own->right - own->left - nGetRightMargin() + nGetLeftMargin()) / count + 1;
        int x = nGetLeftMargin();
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            RECT area = *child->rcGetImageArea();
            area.left = x;
            area.right = x + width;
            child->rcSetImageArea(&area);
            RECT desired = *child->rcGetDesiredImageArea();
            desired.left = x;
            desired.right = x + width;
            child->rcSetDesiredImageArea(&desired);
            child->Position(x, nGetTopMargin());
            // The next pane starts one pixel left of this one's right edge, so neighbours share a
            // border line.
            x = child->rcGetImageArea()->right - 1;
        }
        return;
    }
    if (viewType != VIEW_TYPE_HEADER_BAR)
        return;

    // Header dividers are always removed here and rebuilt only if the divider style is on.
    DeleteDividerChildren();
    const bool dividers = (nGetStyle() & OBJECT_STYLE_DIVIDERS) != 0;
    int x = 0;
    OvexObject* child = pGetFirstChild();
    OvexObject* lastColumn = nullptr;
    while (child != nullptr) {
        OvexObject* next = child->pGetNextSibling();
        const bool busy = (child->nGetState() & OBJECT_STATE_BUSY) != 0;
        child->Position(x, nGetTopMargin());
        // A busy column is positioned but does not move x, so the next column takes its place.
        if (!busy)
            x = child->rcGetImageArea()->right - 1;
        lastColumn = child;
        if (next != nullptr) {
            if (dividers) {
                const int height = child->rcGetImageArea()->bottom - child->rcGetImageArea()->top;
                // The 4-pixel divider straddles the boundary, from 3 pixels left of it to 1 right.
                const RECT bar{x - 3, nGetTopMargin(), x + 1, nGetTopMargin() + height};
                OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
                if (OvexObject* made = factory != nullptr ? factory->NewObject(CID_DIVIDER, "", this, child)
                                                          : nullptr) {
                    made->Position(bar.left, nGetTopMargin());
                    made->rcSetImageArea(&bar);
                    made->rcSetTitleArea(&bar);
                    if (OvexDivider* divider = DividerFromObject(made)) {
                        divider->BindNeighbourObjects(child, next, made->hwndGetParent());
                        divider->SetInset(0);
                    }
                    // The divider stands at the head of the list, out of the columns' way.
                    made->RemoveFromLinkedList();
                    made->pSetParentContainer(this);
                    made->AddToLinkedList(1);
                }
            } else if (!busy) {
                // Without dividers the extra pixel cancels the one taken off above, so the next
                // column starts at this one's right edge.
                ++x;
            }
        }
        child = next;
    }
    OvexContainer* list = pGetConnectedContainer();
    // The last header column is widened to the connected list's right edge inside its margin, on
    // all four of its rectangles, when that edge lies further right.
    if (list != nullptr && lastColumn != nullptr) {
        const RECT* listArea = list->rcGetImageArea();
        const int edge = listArea->right - list->nGetRightMargin();
        if (edge > lastColumn->rcGetImageArea()->right) {
            for (auto [get, set] : {std::pair{&OvexObject::rcGetImageArea, &OvexObject::rcSetImageArea},
                                    std::pair{&OvexObject::rcGetDesiredImageArea, &OvexObject::rcSetDesiredImageArea},
                                    std::pair{&OvexObject::rcGetDesiredTitleArea, &OvexObject::rcSetDesiredTitleArea},
                                    std::pair{&OvexObject::rcGetTitleArea, &OvexObject::rcSetTitleArea}}) {
                RECT area = *(lastColumn->*get)();
                area.right = edge;
                (lastColumn->*set)(&area);
            }
            lastColumn->Position(lastColumn->rcGetImageArea()->left, nGetTopMargin());
        }
    }
}

// Moves every marked child to a drop at x, y: in icon view they are laid out in a row from the
// point, otherwise they are moved in the list after the drag target and the container is
// rearranged.
void OvexContainer::PositionMarkedChildren(int x, int y)
{
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    OvexObject* target = dragDrop != nullptr ? dragDrop->pGetCurrentTarget() : nullptr;
    // A target whose top lies below the drop point is swapped for the sibling before it, so the
    // children land ahead of it.
    if (target != nullptr && target->rcGetImageArea()->top > y)
        target = target->pGetPreviousSibling();
    const int viewType = nGetViewType();
    const int snap = (nGetMode() & CONTAINER_MODE_EDIT) != 0 ? nGetEditSnap() : 0;
    int k = 0;
    OvexObject* child = pGetFirstChild();
    while (child != nullptr) {
        if ((child->nGetState() & OBJECT_STATE_MARKED) == 0) {
            child = child->pGetNextSibling();
            continue;
        }
        if (viewType == VIEW_TYPE_ICONS) {
            child->SetStateFlagOn(OBJECT_STATE_BUSY);
            child->Paint(9, nullptr, nullptr);
            child->SetStateFlagOff(OBJECT_STATE_BUSY);
            child->SetStyleFlagOn(OBJECT_STYLE_PLACED);
            if (snap > 0) {
                x = x / snap * snap;
                y = y / snap * snap;
            }
            // Wraps to a new row when the next left edge passes the client width: at x 100 with
            // cells 80 in a 300 client, the fourth child (100 + 240 = 340) goes back to x 100 one
            // row lower.
            if (x + k * nGetCellWidth() > nGetClientWidth()) {
                k = 0;
                y += nGetCellHeight();
            }
            child->Position(x + k * nGetCellWidth(), y);
            child->Paint(9, nullptr, nullptr);
            child->SetStateFlagOff(OBJECT_STATE_MARKED);
            ++k;
            child = child->pGetNextSibling();
            continue;
        }
        // Expanded children are collapsed before being moved.
        if ((child->nGetState() & OBJECT_STATE_EXPANDED) != 0)
            child->ExpandCollapse(0);
        child->SetStateFlagOff(OBJECT_STATE_MARKED);
        // Each moved child becomes the new target, so several marked children keep their order
        // behind one another. The walk restarts from the first child because the move changed the
        // list; the mark was cleared first, so the moved child is not taken again.
        if (target != nullptr && target != child && target->pGetParentContainer() == child->pGetParentContainer()) {
            child->Reparent(this, target);
            target = child;
            child = pGetFirstChild();
        } else {
            child = child->pGetNextSibling();
        }
    }
    // Sort type 0 keeps the order made by the drop from being undone by the rearrange.
    if (viewType != VIEW_TYPE_ICONS) {
        nSetSortType(0);
        ArrangeChildren(1, 0, 0, 0);
        Paint(9, nullptr, nullptr);
    }
}

void OvexContainer::SortChildren(int)
{
    // No sort for fewer than two children or for sort types 0 and 8.
    if (nGetTotalObjects() < 2 || nGetSortType() == 0 || nGetSortType() == 8 || pGetFirstChild() == nullptr)
        return;
    Qsort(pGetFirstChild(), CompareChildObjects);
}

// Finds the child under a point, image hits before title hits, with options 0x1 for any point in
// an image's vertical span, 0x4 for walking forward and 0x8 for descending into a child container.
// The container itself is the answer when nothing matches.
OvexObject* OvexContainer::ChildObjectFromPoint(POINT* point, OBJECTFROMPOINTSTRUCT* result, unsigned char nested,
                                                unsigned int options)
{
    // The two flags are 1, 0 for the container or an image hit and 0, 1 for a title hit.
    OBJECTFROMPOINTSTRUCT found{this, 1, 0};
    if (point == nullptr) {
        if (result != nullptr)
            *result = found;
        return this;
    }
    const int viewType = nGetViewType();
    HWND own = hwndGetObject();
    const bool windowed = own != nullptr && IsWindow(own);
    // The visible band in the coordinates of the test point: a windowless container's points are taken
    // relative to its image area below.
    RECT band{};
    if (windowed)
        GetClientRect(own, &band);
    else
        band = RECT{0, 0, rcGetImageArea()->right - rcGetImageArea()->left,
                    rcGetImageArea()->bottom - rcGetImageArea()->top};
    // Shifted by the scroll positions so the band is in the same content coordinates as the
    // children.
    OffsetRect(&band, nGetHscrollPos(), nGetVscrollPos());

    // These views are always walked first to last; otherwise the last child in the list is tested
    // first.
    if (viewType == VIEW_TYPE_DETAILS || viewType == VIEW_TYPE_TREE || viewType == VIEW_TYPE_DOCKING_FRAME
        || viewType == VIEW_TYPE_HEADER_BAR || viewType == VIEW_TYPE_DIVIDER_PANES)
        options |= 0x4;
    POINT p = *point;
    // Outside row mode children sit in content coordinates, so the scroll offsets are added to the
    // client point.
    if (!IsRowMode()) {
        p.x += nGetHscrollPos();
        p.y += nGetVscrollPos();
    }
    if (!windowed) {
        p.x -= rcGetImageArea()->left;
        p.y -= rcGetImageArea()->top;
    }

    const bool forward = (options & 0x4) != 0;
    const bool editMode = (nGetMode() & CONTAINER_MODE_EDIT) != 0;
    const bool isSession = pGetSessionContainer() == this;
    const containerlayout::Metrics m = containerlayout::MetricsOf(this);
    const bool large = nGetShowIcons() == 2 || nGetShowIcons() == 3;
    OvexObject* child = forward ? ((viewType == VIEW_TYPE_DETAILS || viewType == VIEW_TYPE_TREE)
                                       ? pGetFirstObjectInViewPort()
                                       : pGetFirstChild())
                                : pGetLastChild();
    for (; child != nullptr; child = forward ? child->pGetNextSibling() : child->pGetPreviousSibling()) {
        if ((child->nGetState() & (OBJECT_STATE_BUSY | OBJECT_STATE_HIDDEN)) != 0)
            continue;
        const int classId = static_cast<int>(child->nGetClassID());
        if (!editMode && (classId & kClassIdNotHit) != 0)
            continue;
        // The session container does not report its child containers.
        if (isSession && ContainerFromObject(child) != nullptr)
            continue;
        const RECT image = *child->rcGetImageArea();
        const RECT title = *child->rcGetTitleArea();
        bool hit = false;
        if (nGetShowIcons() != 0 && (classId & kClassIdNotHit) == 0) {
            if (Inside(image, p)) {
                found = {child, 1, 0};
                // A manipulator is kept as a match but the walk goes on, so a later child under
                // the same point takes precedence.
                if (classId != CID_MANIPULATOR)
                    break;
                hit = true;
            } else if ((options & 0x1) != 0 && p.y >= image.top && p.y <= image.bottom) {
                found = {child, 1, 0};
                break;
            } else if (IsTreeViewType(viewType) && (child->nGetStyle() & OBJECT_STYLE_EXPANDABLE) != 0) {
                const RECT box = large ? RECT{image.left - (m.largeIconWidth / 2 - 2), image.top + 5, image.left,
                                              image.bottom - 5}
                                       : RECT{image.left - (m.smallIconWidth / 2 + 7), image.top + 1, image.left,
                                              image.bottom - 1};
                if (Inside(box, p)) {
                    found = {child, 1, 0};
                    break;
                }
            }
        }
        if (!hit && nGetShowText() != 0 && Inside(title, p)) {
            found = {child, 0, 1};
            break;
        }
        // Row views stop once a child starts below the visible band.
        if (IsRowViewType(viewType) && image.top > band.bottom)
            break;
    }

    if ((options & 0x8) != 0 && found.pObject != this) {
        if (OvexContainer* inner = ContainerFromObject(found.pObject)) {
            POINT innerPoint = p;
            HWND innerWindow = inner->hwndGetObject();
            // When both containers have windows the point goes through screen coordinates into the
            // inner window's client coordinates; otherwise the adjusted point is passed on.
            if (innerWindow != nullptr && IsWindow(innerWindow) && windowed) {
                innerPoint = *point;
                ClientToScreen(own, &innerPoint);
                ScreenToClient(innerWindow, &innerPoint);
            }
            inner->ChildObjectFromPoint(&innerPoint, &found, nested, options);
        }
    }
    // A hit whose paint window is disabled falls back to the container itself.
    if (found.pObject != nullptr) {
        HWND paintWindow = found.pObject->hwndGetPaintWindow();
        if (paintWindow != nullptr && IsWindow(paintWindow) && !IsWindowEnabled(paintWindow))
            found = {this, 1, 0};
    }
    if (result != nullptr)
        *result = found;
    return found.pObject;
}
