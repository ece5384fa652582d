/*
 * Lays a tool bar's children out in a grid and sizes the bar from its icon and title style. It
 * also handles the bar's own window messages: style commands, the caption-strip menu and close on
 * a floating bar, and floating on drop. SetToolBarStyle ties the pieces together: it stores the
 * style, can reload and rearrange the children, then takes the size from
 * rcGetRecommendedImageArea. That call gets cell and margin values from GetRecommendedCellArea and
 * GetRecommendedMargins and writes the margins back onto the bar. ArrangeChildren reads the same
 * margins and cell sizes, and recomputes them itself when called with columns below 1.
 */
#include "kit/containers/ovextoolbar.h"

#include "kit/core/messageids.h"
#include "kit/core/objectmenus.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <new>

namespace {

// Position methods 1-3 are the floating palettes; only they get the caption strip and the
// caption-square menu and close.
bool IsFloating(int positionMethod) { return positionMethod >= 1 && positionMethod <= 3; }
// Side bars keep their left edge (4, 8) or right edge (5, 9) in rcGetRecommendedImageArea, and
// ArrangeChildren stacks their children one per row.
bool IsSideDocked(int positionMethod)
{
    return positionMethod == 4 || positionMethod == 5 || positionMethod == 8 || positionMethod == 9;
}
// The caption strip and the menu hot spot are half the system caption height; for example, a
// 22-pixel caption gives an 11-pixel square.
int CaptionSquare() { return GetSystemMetrics(SM_CYCAPTION) / 2; }

} // namespace

OvexToolBar::~OvexToolBar() = default;

OvexObject* OvexToolBar::Clone(OvexContainer* parent, OvexObject* after)
{
    // With nothrow a failed allocation gives null instead of throwing.
    return new (std::nothrow) OvexToolBar(this, parent, after, pGetSessionMgr());
}

void OvexToolBar::InitializeContainer()
{
    // Set before the base initialization so the bar never takes the focus.
    bSetFocusable(0);
    OvexContainer::InitializeContainer();
}

void OvexToolBar::GetRecommendedMargins(int& left, int& top, int& right, int& bottom, int)
{
    // Every view type gets the same margins: 4 pixels on each side.
    left = top = right = bottom = 4;
}

// Icons 1 is small, 2 is large; any other value keeps 50x18 (titles only). Small icons give 50x40
// with titles and 25x25 without. Large icons without titles use layout metrics 0 and 1, or 40x40
// without a resource manager.
void OvexToolBar::GetRecommendedCellArea(RECT* cell, int& columns, int& rows, int positionMethod, int, int icons,
                                         int titles)
{
    int width = 50, height = 18;
    if (icons == 1) {
        width = titles == 1 ? 50 : 25;
        height = titles == 1 ? 40 : 25;
    } else if (icons == 2) {
        OvexResourceMgr* resources = pGetOvexResourceMgr();
        width = titles == 1 ? 50 : resources != nullptr ? resources->nGetLayoutMetric(0) : 40;
        height = titles == 1 ? 50 : resources != nullptr ? resources->nGetLayoutMetric(1) : 40;
    }
    if (cell != nullptr)
        *cell = RECT{0, 0, width, height};
    // Methods 0-3 use a 7x2 grid, side bars 2 by 1, and the top and bottom bars a single row of
    // 50.
    if (positionMethod >= 0 && positionMethod <= 3) {
        columns = 7;
        rows = 2;
    } else if (IsSideDocked(positionMethod)) {
        columns = 2;
        rows = 1;
    } else {
        columns = 50;
        rows = 1;
    }
}

// Any argument of -1 takes the bar's current value. The result points to one static RECT that the
// next call overwrites, so callers copy it. As a side effect the bar's margins are set, with the
// caption strip added to the top margin when floating.
RECT* OvexToolBar::rcGetRecommendedImageArea(int positionMethod, RECT* rect, int viewType, int icons, int titles)
{
    static RECT recommended{};
    if (positionMethod == -1)
        positionMethod = nGetPositionMethod();
    if (viewType == -1)
        viewType = nGetViewType();
    if (icons == -1)
        icons = nGetShowIcons();
    if (titles == -1)
        titles = nGetShowText();
    // Only the edges the position method decides are changed; the rest come from the given rect or
    // the current image area.
    recommended = rect != nullptr ? *rect : *rcGetImageArea();
    RECT cell{};
    int columns = 0, rows = 0;
    GetRecommendedCellArea(&cell, columns, rows, positionMethod, viewType, icons, titles);
    int l = 0, t = 0, r = 0, b = 0;
    GetRecommendedMargins(l, t, r, b, viewType);
    nSetLeftMargin(l);
    nSetTopMargin(t);
    // The right and bottom margins go through char, so they must fit its range.
    nSetRightMargin(static_cast<char>(r));
    nSetBottomMargin(static_cast<char>(b));
    const int w = cell.right, h = cell.bottom;
    RECT& R = recommended;
    // For a floating bar with small icons and no titles, a 25x25 cell, 4-pixel margins and an
    // 11-pixel strip: width 7*25+4+4 = 183, height 11+2*25+2*4+4 = 73.
    switch (positionMethod) {
    case 1: case 2: case 3:
        R.right = R.left + columns * w + l + r;
        R.bottom = R.top + CaptionSquare() + rows * h + 2 * b + t;
        // Children of a floating bar start below the caption strip.
        nSetTopMargin(nGetTopMargin() + CaptionSquare());
        break;
    // A left bar is one cell wide plus margins; its bottom grows by the top margin.
    case 4: case 8:
        R.right = R.left + 2 * l + r + w;
        R.bottom += t;
        break;
    // A right bar keeps its right edge and grows to the left.
    case 5: case 9:
        R.left = R.right - l - r - w;
        R.right += l;
        R.bottom += t;
        break;
    // A top bar keeps its top edge and is one cell high.
    case 6: case 10:
        R.right += l;
        R.bottom = R.top + b + t + h;
        break;
    // A bottom bar keeps its bottom edge and rises one cell.
    case 7: case 11:
        R.top = R.bottom - t - h;
        R.right += l;
        R.bottom += t;
        break;
    // Method 0 and any unlisted method return the starting rect unchanged.
    default:
        break;
    }
    return &recommended;
}

// The grid: cells row by row in child order, half a cell between groups. In a header bar (view type 19) a
// child that overruns a floating bar's client is tried again in the next slot; one that overruns even at the
// start of a row is placed there all the same, so the arrangement always ends.
void OvexToolBar::ArrangeChildren(int rearrange, int columns, int cellWidth, int cellHeight)
{
    const int viewType = nGetViewType();
    // The icon view uses the container's own layout; view type 1 is not laid out at all.
    if (viewType == VIEW_TYPE_ICONS) {
        OvexContainer::ArrangeChildren(rearrange, columns, cellWidth, cellHeight);
        return;
    }
    if (viewType == 1)
        return;
    // Sort type 7 sorts first, so the grid order follows the sort.
    if (nGetSortType() == 7)
        SortChildren(0);
    const int method = nGetPositionMethod();
    // This branch also sets the top margin the way rcGetRecommendedImageArea does, with the
    // caption strip added on floating bars.
    if (columns < 1) {
        RECT cell{};
        int rows = 0;
        GetRecommendedCellArea(&cell, columns, rows, method, viewType, nGetShowIcons(), nGetShowText());
        cellWidth = cell.right;
        cellHeight = cell.bottom;
        int l = 0, t = 0, r = 0, b = 0;
        GetRecommendedMargins(l, t, r, b, viewType);
        nSetLeftMargin(l);
        nSetTopMargin(t + (IsFloating(method) ? CaptionSquare() : 0));
        nSetRightMargin(static_cast<char>(r));
        nSetBottomMargin(static_cast<char>(b));
    }
    nSetGridWidth(columns);
    nSetCellWidth(cellWidth);
    nSetCellHeight(cellHeight);
    ySetBottomMostObject(0);
    xSetRightMostObject(0);

    // Side bars hold one child per row whatever columns says; the max keeps at least one slot per
    // row.
    const int perRow = std::max(IsSideDocked(method) ? 1 : columns, 1);
    // Only methods 1 and 2 add the bottom margin between rows.
    const int rowHeight = cellHeight + ((method == 1 || method == 2) ? nGetBottomMargin() : 0);
    const int clientWidth = nGetClientWidth();
    const int clientHeight = nGetClientHeight();
    // In a header bar, the first idle child with position method 2 is the header. It is kept out
    // of the grid and afterwards fills the band that is left.
    OvexObject* header = nullptr;
    if (viewType == VIEW_TYPE_HEADER_BAR)
        for (OvexObject* child = pGetFirstChild(); child != nullptr && header == nullptr; child = child->pGetNextSibling())
            if (child->nGetPositionMethod() == 2 && (child->nGetState() & OBJECT_STATE_BUSY) == 0)
                header = child;

    // Each new row rebuilds the band, which drops the half-cell shifts that group gaps added to
    // band.left.
    auto bandFor = [&] {
        RECT band{nGetLeftMargin(), nGetTopMargin(), clientWidth - nGetRightMargin(), clientHeight - nGetBottomMargin()};
        if (header != nullptr) {
            band.top = header->rcGetImageArea()->top;
            band.bottom = header->rcGetImageArea()->bottom;
        }
        return band;
    };
    int row = 0, slot = 0, column = 0, gaps = 0;
    RECT band = bandFor();
    auto newRow = [&] {
        ++row;
        slot = column = gaps = 0;
        band = bandFor();
    };
    auto place = [&](OvexObject* child) {
        // For example, with cellWidth 25, left margin 4, column 3 and one gap: x = 4+75+12 = 91.
        // Gaps shift children down instead on side bars.
        int x = nGetLeftMargin() + column * cellWidth;
        int y = row * rowHeight + nGetTopMargin() - 1;
        if (IsSideDocked(method))
            y += (cellWidth / 2) * gaps;
        else
            x += (cellWidth / 2) * gaps;
        if (viewType != VIEW_TYPE_HEADER_BAR) {
            child->Position(x, y);
            return true;
        }
        // The hint and the old area are read before moving: bit 0x1 restores the old left and bit
        // 0x2 the old top.
        const unsigned char hint = child->cGetGeometryHint();
        const RECT before = *child->rcGetImageArea();
        child->Position(x, y);
        // Returns false only for a floating header bar past the first column; the caller then
        // moves to the next slot.
        if (child->rcGetImageArea()->right > clientWidth - 3 && IsFloating(method) && column > 0)
            return false;
        RECT image = *child->rcGetImageArea();
        child->AdjustAlignedAndFloatingRects(&image, &band, 1);
        // On these methods an aligned child keeps the fitted left if it landed within 15 pixels of
        // x; otherwise it is pushed past the client's right edge.
        if (child->nGetPositionMethod() != 0
            && (method == 1 || method == 2 || method == 6 || method == 7 || method == 10 || method == 11))
            x = x - 15 <= image.left ? image.left : clientWidth + 5;
        if ((hint & 0x1) != 0)
            x = before.left;
        else if ((hint & 0x2) != 0)
            y = before.top;
        child->Position(x, y);
        return true;
    };
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        // Skipped children (the header, busy ones) still use up a slot and a column.
        const bool skipped = child == header || (child->nGetState() & OBJECT_STATE_BUSY) != 0;
        if (!skipped) {
            while (!place(child)) {
                // Did not fit: the next slot, or the start of the next row.
                ++column;
                if (++slot >= perRow)
                    newRow();
            }
        }
        OvexObject* next = child->pGetNextSibling();
        // A higher group id in the next sibling adds a half-cell gap. On methods 0-3 every odd gap
        // also uses a slot: with groups 1, 1, 2 the second child adds one gap and one extra slot.
        if (child->nGetGroupID() > 0 && next != nullptr && next->nGetGroupID() > child->nGetGroupID()) {
            ++gaps;
            if (method >= 0 && method <= 3 && gaps % 2 == 1)
                ++slot;
            band.left += cellWidth / 2;
        }
        ++column;
        if (++slot >= perRow)
            newRow();
    }
    // The header takes the last row's band, inset 4 pixels on the left and bottom, as its image,
    // title and desired areas.
    if (header != nullptr) {
        RECT area = band;
        area.left += 4;
        area.bottom -= 4;
        header->rcSetImageArea(&area);
        header->rcSetTitleArea(&area);
        header->rcSetDesiredImageArea(&area);
        header->rcSetDesiredTitleArea(&area);
        header->Position(band.left, band.top);
    }
}

// A change of icon size does nothing beyond returning 1.
int OvexToolBar::nSetToolBarIconSize(int) { return 1; }

void OvexToolBar::EnableToolBarChild(unsigned int controlId, int enable)
{
    // Goes through the bar's own MessageProc; only 1 enables, and any other value disables.
    MessageProc(hwndGetObject(), WM_OVEXCOMM, enable == 1 ? CMD_ENABLE_CHILD : CMD_DISABLE_CHILD, controlId);
}

int OvexToolBar::SetToolBarStyle(int icons, int titles, int resize, int, const char* folderFile)
{
    // An unchanged style returns at once, so folderFile is neither loaded nor the bar resized.
    if (icons == nGetShowIcons() && titles == nGetShowText())
        return 1;
    bool changed = false;
    if (icons != nGetShowIcons()) {
        nSetShowIcons(icons);
        nSetToolBarIconSize(icons);
        changed = true;
    }
    if (titles != nGetShowText()) {
        nSetShowText(titles);
        changed = true;
    }
    if (folderFile != nullptr) {
        // Header, fill, arrangement and paint come before the size is recomputed, so the new area
        // reflects the reloaded children.
        LoadHeader(folderFile);
        Fill(nullptr);
        ArrangeChildren(0, 0, 0, 0);
        Paint(0, nullptr, nullptr);
    }
    // Floating bars never make the session rearrange the application windows, but they always
    // resize their own window.
    if (IsFloating(nGetPositionMethod())) {
        changed = false;
        resize = 1;
    }
    // The static result is copied at once.
    const RECT area = *rcGetRecommendedImageArea(-1, nullptr, -1, -1, -1);
    rcSetImageArea(&area);
    if (changed)
        if (OvexSessionMgr* session = pGetSessionMgr())
            session->ArrangeApplicationWindows();
    if (resize == 1) {
        InvalidateObjectWindow(&area, 1);
        // SWP_NOMOVE changes only the size.
        if (HWND hwnd = hwndGetObject(); hwnd != nullptr && IsWindow(hwnd))
            SetWindowPos(hwnd, nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                         SWP_NOZORDER | SWP_NOMOVE);
    }
    return 1;
}

LRESULT OvexToolBar::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        // Closing only hides the bar.
        Show(SW_HIDE, 1);
        return 0;
    case WM_MOUSEACTIVATE:
        // Clicking the bar never activates its window.
        return MA_NOACTIVATE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // The fourth argument is unnamed in SetToolBarStyle and has no effect.
        case CMD_TOOLBAR_SMALL_ICONS: SetToolBarStyle(1, 0, 1, 6, nullptr); return 0;
        case CMD_TOOLBAR_LARGE_ICONS: SetToolBarStyle(2, 0, 1, 6, nullptr); return 0;
        case CMD_TOOLBAR_LARGE_ICONS_TITLES: SetToolBarStyle(2, 1, 1, 6, nullptr); return 0;
        case CMD_TOOLBAR_SMALL_ICONS_TITLES: SetToolBarStyle(1, 1, 1, 6, nullptr); return 0;
        case CMD_TOOLBAR_TITLES_ONLY: SetToolBarStyle(0, 1, 1, 6, nullptr); return 0;
        case CMD_MOVE: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE, 0); return 0;
        case CMD_CLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); return 0;
        default: break;
        }
        break;
    case WM_INITMENU: {
        const int icons = nGetShowIcons(), titles = nGetShowText();
        // Maps the style to a menu position: large icons 0, large with titles 1, small 2, small
        // with titles 3, titles only 4.
        const int position = icons == 2 ? (titles == 0 ? 0 : 1) : icons == 1 ? (titles == 0 ? 2 : 3) : 4;
        CheckMenuItem(reinterpret_cast<HMENU>(wParam), static_cast<UINT>(position), MF_BYPOSITION | MF_CHECKED);
        break;
    }
    case WM_MOUSEMOVE:
        // During a captured left-button drag, a pending drag object is replaced by the bar, so the
        // whole bar moves.
        if ((wParam & MK_LBUTTON) != 0 && GetCapture() == hwnd) {
            OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
            if (dragDrop != nullptr && dragDrop->pGetPendingDragObject() != nullptr)
                dragDrop->pSetPendingDragObject(this);
        }
        break;
    case WM_LBUTTONDOWN: {
        // The base handles the click first. A press in the top-left caption square of a floating
        // bar then opens the FAKESYSMENU popup just below the square.
        const LRESULT result = OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
        if (IsFloating(nGetPositionMethod()) && GET_X_LPARAM(lParam) < CaptionSquare()
            && GET_Y_LPARAM(lParam) < CaptionSquare() && IsWindow(hwnd)) {
            if (HMENU menu = CreateKitMenu("FAKESYSMENU")) {
                POINT at{-1, CaptionSquare() - 1};
                ClientToScreen(hwnd, &at);
                TrackPopupMenu(GetSubMenu(menu, 0), 0, at.x, at.y, 0, hwnd, nullptr);
                // TrackPopupMenu returns only after the menu closes, so the menu can be destroyed
                // here.
                DestroyMenu(menu);
            }
        }
        return result;
    }
    case WM_LBUTTONDBLCLK: {
        const LRESULT result = OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
        if (IsFloating(nGetPositionMethod()) && GET_X_LPARAM(lParam) < CaptionSquare()
            && GET_Y_LPARAM(lParam) < CaptionSquare())
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        return result;
    }
    default:
        break;
    }
    return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
}

HCURSOR OvexToolBar::hGetObjectCursor()
{
    // When dragging is refused, or over a floating bar's caption strip, the container's cursor is
    // used.
    if ((nGetRestrictedOp() & OBJECT_RESTRICT_DRAG) != 0)
        return OvexContainer::hGetObjectCursor();
    if (IsFloating(nGetPositionMethod())) {
        POINT cursor{};
        GetCursorPos(&cursor);
        if (HWND hwnd = hwndGetObject(); hwnd != nullptr && IsWindow(hwnd)) {
            ScreenToClient(hwnd, &cursor);
            if (cursor.y < CaptionSquare())
                return OvexContainer::hGetObjectCursor();
        }
    }
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    return LoadCursor(resources != nullptr ? resources->hGetInstance() : nullptr, "OVEXHANDCURSOR");
}

int OvexToolBar::DropThisObject(HWND, unsigned short, POINT*)
{
    // Bars with method 0 stay where they are; each path returns 1.
    if (nGetPositionMethod() == 0)
        return 1;
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    if (dragDrop == nullptr)
        return 1;
    RECT outline = *dragDrop->rcGetOutline();
    // The bar floats as method 2 at the drag outline, under the application window, and then the
    // windows are arranged again.
    FloatObjectWindow(2, &outline, resources != nullptr ? resources->hwndGetApplication() : nullptr, 0x90800000);
    if (OvexSessionMgr* session = pGetSessionMgr())
        session->ArrangeApplicationWindows();
    return 1;
}

// dynamic_cast gives null for any other type.
OvexToolBar* ToolBarFromObject(OvexObject* object) { return dynamic_cast<OvexToolBar*>(object); }
