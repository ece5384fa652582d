// The selection model of a container: the current object, single, toggled and extended selection, bulk
// state changes, the selection notice to list and tree windows, and the view port of row-mode lists.

#include "kit/containers/ovexcontainer.h"

#include "kit/containers/containermanagers.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexmarkedobjects.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/windows.h"

namespace {

// Open methods: shown in the connected container; a folder opened in place as a cascading menu.
constexpr int kOpenInConnectedContainer = 7;
constexpr int kOpenAsSubMenu = 13;
// Class-id bits of objects that take no focus from FocusFirstChild: controls, containers, and the file
// and handler classes.
constexpr int kNoFirstFocusClassBits = 0x40 | CID_CONTAINER_FLAG | 0x106;

// The container's window takes the scroll positions and ranges (0 to the maximum) the container keeps.
void ShowOwnScrollBars(OvexContainer* container)
{
    HWND hwnd = container->hwndGetObject();
    if (hwnd == nullptr || !IsWindow(hwnd))
        return;
    // A maximum of 0 makes the range minimum equal its maximum, which Windows takes as hiding that
    // bar; each call redraws the bar at once.
    SetScrollRange(hwnd, SB_VERT, 0, container->nGetVscrollMax(), TRUE);
    SetScrollPos(hwnd, SB_VERT, container->nGetVscrollPos(), TRUE);
    SetScrollRange(hwnd, SB_HORZ, 0, container->nGetHscrollMax(), TRUE);
    SetScrollPos(hwnd, SB_HORZ, container->nGetHscrollPos(), TRUE);
}

bool IsSelected(OvexObject* object) { return (object->nGetState() & OBJECT_STATE_SELECTED) != 0; }

bool IsAnyOf(int value, std::initializer_list<int> values)
{
    for (int v : values) {
        if (v == value)
            return true;
    }
    return false;
}

} // namespace

bool OvexContainer::IsRowMode() { return (nGetStyle() & OBJECT_STYLE_ROW_MODE) != 0; }

// Whole rows of the cell height in `height`; none before the layout has given the rows a height.
int OvexContainer::RowsThatFit(int height)
{
    const int cell = nGetCellHeight();
    // With a cell height of 20, a height of 110 gives 5 rows and the 10 pixels left over are
    // dropped.
    return cell > 0 ? height / cell : 0;
}

bool OvexContainer::IsOwnChild(OvexObject* object)
{
    // Range ends and the cached first visible object are used only while this holds. A null
    // pointer fails it, and so does an object now in another container.
    return object != nullptr && object->pGetParentContainer() == this;
}

int OvexContainer::nGetRowNumber(OvexObject* child)
{
    // A visible row's number is its 1-based place in the view port plus the rows scrolled past.
    // With the scroll position at 3, the second visible row is row 5. Rows outside the view port
    // fall back to the child's 1-based place among its siblings.
    if (const int place = nGetChildViewPortIndex(child); place != 0)
        return place + nGetVscrollPos();
    return nGetChildIndex(child);
}

void OvexContainer::NotifySelection(OvexObject* child, int selected)
{
    HWND hwnd = hwndGetObject();
    // Only details and tree views hear of changes. SendMessage runs the window's handler before it
    // returns, with 1 or 0 in wParam and the child's address in lParam.
    if (hwnd == nullptr || !IsWindow(hwnd) || !IsAnyOf(nGetViewType(), {VIEW_TYPE_DETAILS, VIEW_TYPE_TREE}))
        return;
    SendMessage(hwnd, WM_OVEXSELECTNOTICE, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(child));
}

void OvexContainer::MarkSelected(OvexObject* child)
{
    // Every caller tests IsSelected first, so an already selected child is not repainted or
    // announced again.
    child->SetStateFlagOn(OBJECT_STATE_SELECTED);
    child->RequestPaint(OBJECT_REQUEST_FILL_SELECTED, 0, nullptr, nullptr);
    NotifySelection(child, 1);
}

void OvexContainer::MarkDeselected(OvexObject* child, int bits)
{
    // `bits` lets a caller clear the focused bit along with the selected one, as
    // SelectSingleObject does. The background fill and a 0 notice follow in either case.
    child->SetStateFlagOff(bits);
    child->RequestPaint(OBJECT_REQUEST_FILL_BACKGROUND, 0, nullptr, nullptr);
    NotifySelection(child, 0);
}

// Moves the ends of the selected range of a row-mode list so that they include `child` at `row`; each end
// keeps its row number in its group order.
void OvexContainer::TakeIntoRange(OvexObject* child, int row)
{
    // pHighestObjectSelected is the top end, with the smallest row, and pLowestObjectSelected is
    // the bottom end. With the range at rows 4..6, a child at row 2 becomes the top end with order
    // 2 and the bottom end stays. A child at row 9 leaves the top end alone, drops the old
    // bottom's order to 0 and becomes the bottom end with order 9.
    if (pHighestObjectSelected == nullptr || row < pHighestObjectSelected->nGetGroupOrder()) {
        // A displaced end loses its row number, unless it is also the other end, which still needs
        // that number.
        if (pHighestObjectSelected != nullptr && pHighestObjectSelected != pLowestObjectSelected)
            pHighestObjectSelected->nSetGroupOrder(0);
        pHighestObjectSelected = child;
        child->nSetGroupOrder(row);
    }
    // On an empty range both ends become `child`, because the bottom end is still null when this
    // test runs.
    if (pLowestObjectSelected != nullptr && pLowestObjectSelected->nGetGroupOrder() >= row)
        return;
    if (pLowestObjectSelected != nullptr && pLowestObjectSelected != pHighestObjectSelected)
        pLowestObjectSelected->nSetGroupOrder(0);
    pLowestObjectSelected = child;
    child->nSetGroupOrder(row);
}

void OvexContainer::pSetCurrentObject(OvexObject* object)
{
    // A null argument toggles the current object. With no stored object, the first child becomes
    // current; otherwise the current object is cleared.
    if (object != nullptr)
        pCurrentObject = object;
    else if (pCurrentObject.pGetAddress() == nullptr)
        pCurrentObject = pGetFirstChild();
    else
        pCurrentObject = nullptr;
}

OvexObject* OvexContainer::pGetCurrentObject()
{
    // A current object that left its container gives way to the first child; one that died is none.
    OvexObject* current = pCurrentObject.Get();
    if (current != nullptr && current->pGetParentContainer() == nullptr) {
        current = pGetFirstChild();
        pCurrentObject = current;
    }
    return current;
}

void OvexContainer::SelectSingleObject(OvexObject* child, int open, int scroll)
{
    if (child == nullptr)
        return;
    // Choosing a child that is already selected never opens it again.
    if (IsSelected(child))
        open = 0;

    OvexObject* from = pGetFirstChild();
    OvexObject* through = nullptr;
    // In row mode only the recorded range, from the top end to the bottom end, is cleared. If the
    // top end is not this container's child, nothing is cleared; if only the bottom end is not,
    // the walk runs to the last child. Other modes clear every child.
    if (IsRowMode()) {
        from = IsOwnChild(pHighestObjectSelected) ? pHighestObjectSelected : nullptr;
        through = IsOwnChild(pLowestObjectSelected) ? pLowestObjectSelected : nullptr;
    }
    for (OvexObject* walk = from; walk != nullptr; walk = walk->pGetNextSibling()) {
        if (walk != child && (walk->nGetState() & (OBJECT_STATE_SELECTED | OBJECT_STATE_FOCUSED)) != 0)
            MarkDeselected(walk, OBJECT_STATE_SELECTED | OBJECT_STATE_FOCUSED);
        if (walk == through)
            break;
    }

    // In multiple-selection mode every anchor restarts at `child`, and the old ends lose their row
    // numbers first. The container's 800 state bit is also cleared, so ExtendSelection will not
    // restart the range again.
    if (bGetMultipleSelection() == 1) {
        if (IsRowMode()) {
            if (pHighestObjectSelected != nullptr)
                pHighestObjectSelected->nSetGroupOrder(0);
            if (pLowestObjectSelected != nullptr)
                pLowestObjectSelected->nSetGroupOrder(0);
        }
        pFirstObjectSelected = pLastObjectSelected = pHighestObjectSelected = pLowestObjectSelected = child;
        SetStateFlagOff(OBJECT_STATE_RESERVED_800);
        if (IsRowMode())
            child->nSetGroupOrder(nGetRowNumber(child));
    }

    // An open cascading sub-menu closes when another entry is chosen; the entry being chosen stays.
    if (IsAnyOf(nGetViewType(), {VIEW_TYPE_MENU, VIEW_TYPE_MENU_BAR})) {
        OvexObject* walk = pGetFirstChild();
        while (walk != nullptr) {
            // `next` is read before the delete, because a deleted sibling can no longer give its
            // successor.
            OvexObject* next = walk->pGetNextSibling();
            if (walk != child && ContainerFromObject(walk) != nullptr)
                delete walk;
            walk = next;
        }
    }

    // A container child is neither made current nor selected here; in a menu it is the one entry
    // spared by the loop above.
    if (ContainerFromObject(child) != nullptr)
        return;

    pCurrentObject = child;
    // The container manager, when there is one, learns of the new focus before MarkSelected paints
    // the child and sends its notice.
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->SetFocusedObject(child, 1);
    if (!IsSelected(child))
        MarkSelected(child);
    if (scroll != 0)
        ScrollIntoView(child);
    // Opening comes last, after the child is painted and scrolled into view, and happens only for
    // an open value of exactly 1.
    if (open == 1)
        OpenSelected(child);
}

void OvexContainer::ScrollIntoView(OvexObject* child)
{
    HWND hwnd = hwndGetObject();
    if (hwnd == nullptr || !IsWindow(hwnd))
        return;
    const int position = nGetVscrollPos();
    int target = 0;
    if (IsRowMode()) {
        // A row-mode child already in the view port stays where it is. Otherwise the target puts
        // it at the edge of the view: with 5 rows fitting at scroll position 10, child 4 gives a
        // target of 3 and child 20 gives 14.
        if (nGetChildViewPortIndex(child) != 0)
            return;
        const int place = nGetChildIndex(child);
        const int rows = RowsThatFit(nGetClientHeight());
        if (place <= position)
            target = place - 1;
        else if (place > position + rows)
            target = place - 1 - rows;
        else
            return;
    } else {
        // Other modes scroll in pixels. The target is the top of the child's image area, unless
        // its bottom already lies within the client height below the scroll position.
        const RECT* area = child->rcGetImageArea();
        if (position + nGetClientHeight() >= area->bottom && position <= area->bottom)
            return;
        target = area->top;
    }
    // The target travels as SB_THUMBTRACK in the 16-bit high word of wParam, so the window's own
    // scroll handler moves the view; values above a WORD are cut to 16 bits.
    SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(target)), 0);
}

void OvexContainer::OpenSelected(OvexObject* child)
{
    OvexContainer* connected = pGetConnectedContainer();
    // Tree, second tree and tab views show the child in their connected container, unless that
    // container is a header bar. Any mouse capture on this window is released and a pending drag
    // is cleared before the open.
    if (connected != nullptr && connected->nGetViewType() != VIEW_TYPE_HEADER_BAR
        && IsAnyOf(nGetViewType(), {VIEW_TYPE_TREE, VIEW_TYPE_TREE_2, VIEW_TYPE_TABS})) {
        HWND hwnd = hwndGetObject();
        if (hwnd != nullptr && GetCapture() == hwnd) {
            ReleaseCapture();
            container_managers::ClearPendingDragObject(this);
        }
        PaintRequestedChildren(0, nullptr, nullptr);
        OvexContainer* opened = child->OpenInContainer(kOpenInConnectedContainer, 0, 0, 0, nullptr, nullptr);
        // Opening can pump messages: the container it answered may be gone by now.
        if (opened != nullptr && OvexObjectRegistry::IsLive(opened))
            ShowOwnScrollBars(opened);
        return;
    }
    // In a menu or menu bar only a file container opens, and it opens as a cascading sub-menu;
    // other children are not opened.
    if (child->nGetClassID() == CID_FILECONTAINER && IsAnyOf(nGetViewType(), {VIEW_TYPE_MENU, VIEW_TYPE_MENU_BAR})) {
        PaintRequestedChildren(0, nullptr, nullptr);
        child->Open(kOpenAsSubMenu, VIEW_TYPE_MENU, 0, 0, nullptr);
    }
}

void OvexContainer::SelectAnObject(OvexObject* child)
{
    if (child == nullptr)
        return;
    // Details and list views toggle: a second call on a selected child deselects it, and the range
    // ends stay as they were.
    if (IsAnyOf(nGetViewType(), {VIEW_TYPE_DETAILS, VIEW_TYPE_LIST}) && IsSelected(child)) {
        MarkDeselected(child, OBJECT_STATE_SELECTED);
        return;
    }
    if (IsSelected(child))
        return;
    MarkSelected(child);
    // Only row mode records the child in the range ends, keyed by its row number.
    if (IsRowMode())
        TakeIntoRange(child, nGetRowNumber(child));
}

void OvexContainer::ExtendSelection(OvexObject* from, OvexObject* to, int deselect)
{
    // Views that are not row views only add `to`, in the way SelectAnObject does.
    if (!IsRowViewType(nGetViewType())) {
        SelectAnObject(to);
        return;
    }
    // With the container's 800 state bit on, the range first restarts at `from` as a single
    // selection.
    if ((nGetState() & OBJECT_STATE_RESERVED_800) != 0) {
        SelectSingleObject(from, 0, 0);
        SetStateFlagOff(OBJECT_STATE_RESERVED_800);
    }
    // Nothing more happens unless both range ends still belong to this container and `to` is
    // given.
    if (!IsOwnChild(pHighestObjectSelected) || !IsOwnChild(pLowestObjectSelected) || to == nullptr)
        return;

    // Row mode widens the range by row number. Other modes widen it by title-area position, moving
    // the top end when `to` sits higher, or the bottom end when `to` reaches lower.
    if (IsRowMode()) {
        TakeIntoRange(to, nGetRowNumber(to));
    } else if (to->rcGetTitleArea()->top < pHighestObjectSelected->rcGetTitleArea()->top) {
        pHighestObjectSelected = to;
    } else if (pLowestObjectSelected->rcGetTitleArea()->bottom < to->rcGetTitleArea()->bottom) {
        pLowestObjectSelected = to;
    }
    // When both ends are the same object, it is chosen alone and opened.
    if (from == to) {
        SelectSingleObject(to, 1, 0);
        return;
    }

    // The run goes from whichever of `from` and `to` comes first through the other.
    int endpointsMet = 0;
    // Take the range at rows 2..7, with `from` at 3 and `to` at 6. Row 2 lies outside the run,
    // rows 3 to 6 are selected, and row 7 lies outside again. Rows outside the run lose their
    // selection only when deselect is 1.
    for (OvexObject* walk = pHighestObjectSelected; walk != nullptr; walk = walk->pGetNextSibling()) {
        const bool endpoint = walk == from || walk == to;
        if (endpoint)
            ++endpointsMet;
        const bool inRun = endpointsMet == 1 || (endpoint && endpointsMet == 2);
        if (inRun) {
            if (!IsSelected(walk))
                MarkSelected(walk);
        } else if (deselect == 1 && IsSelected(walk)) {
            MarkDeselected(walk, OBJECT_STATE_SELECTED);
        }
        // The walk stops at the bottom end, or at the last sibling if the bottom end is never met.
        if (walk == pLowestObjectSelected)
            break;
    }
}

void OvexContainer::SetStateForAllChildren(int on, int bits)
{
    const bool selection = (bits & OBJECT_STATE_SELECTED) != 0;
    const bool multiple = bGetMultipleSelection() == 1;
    // Selecting all in multiple-selection mode makes the range span every child. The top end is
    // the first child, with row number 1, and the loop leaves the bottom and last anchors on the
    // final child.
    if (multiple && on == 1 && selection) {
        if (pHighestObjectSelected != nullptr && pHighestObjectSelected != pLowestObjectSelected)
            pHighestObjectSelected->nSetGroupOrder(0);
        pHighestObjectSelected = pFirstObjectSelected = pGetFirstChild();
        if (pHighestObjectSelected != nullptr)
            pHighestObjectSelected->nSetGroupOrder(1);
    }
    // Only children whose selected bit actually changes get a fill repaint. An `on` other than 0
    // or 1 changes no child.
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (on == 1) {
            if (selection && !IsSelected(child))
                child->RequestPaint(OBJECT_REQUEST_FILL_SELECTED, 0, nullptr, nullptr);
            if (multiple && selection)
                pLowestObjectSelected = pLastObjectSelected = child;
            child->SetStateFlagOn(bits);
        } else if (on == 0) {
            if (selection && IsSelected(child))
                child->RequestPaint(OBJECT_REQUEST_FILL_BACKGROUND, 0, nullptr, nullptr);
            child->SetStateFlagOff(bits);
        }
    }
}

int OvexContainer::GetTotalChildrenInState(int bits)
{
    int count = 0;
    // In a row-mode details view, the selected count covers only the range from the top end to the
    // bottom end, and is 0 when the top end is not this container's child. Every other case counts
    // each child with any of `bits` set.
    if (nGetViewType() == VIEW_TYPE_DETAILS && IsRowMode() && bits == OBJECT_STATE_SELECTED) {
        if (!IsOwnChild(pHighestObjectSelected))
            return 0;
        OvexObject* through = IsOwnChild(pLowestObjectSelected) ? pLowestObjectSelected : nullptr;
        for (OvexObject* walk = pHighestObjectSelected; walk != nullptr; walk = walk->pGetNextSibling()) {
            if ((walk->nGetState() & bits) != 0)
                ++count;
            if (walk == through)
                break;
        }
        return count;
    }
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if ((child->nGetState() & bits) != 0)
            ++count;
    }
    return count;
}

// Asked on every tick of a view's timer: a view of thousands of children, none of them focused, selected
// or current, answers at once instead of walking them all.
OvexObject* OvexContainer::GetSelection()
{
    // The selection size is reset to 0 on every call, before any early return.
    lSetSelectionSize(0);
    OvexObject* current = pCurrentObject.Get();
    if ((current == nullptr || current->pGetParentContainer() != this) && !OvexSelectedRegistry::MayHoldSelected(this))
        return nullptr;
    // The first child that is focused or current wins. A child that is only selected counts just
    // in single-selection mode, so in multiple-selection mode a run of selected children with no
    // focus gives null.
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        const int state = child->nGetState();
        if ((state & OBJECT_STATE_FOCUSED) != 0 || child == current
            || (bGetMultipleSelection() == 0 && (state & OBJECT_STATE_SELECTED) != 0))
            return child;
    }
    return nullptr;
}

void OvexContainer::FocusFirstChild()
{
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        // Busy children, and those with any of the excluded class bits, are passed over; when none
        // is left, nothing is selected.
        if ((child->nGetState() & OBJECT_STATE_BUSY) != 0 || (child->nGetClassID() & kNoFirstFocusClassBits) != 0)
            continue;
        // The chosen child is selected without opening or scrolling, and is then painted at once.
        SelectSingleObject(child, 0, 0);
        child->Paint(9, nullptr, nullptr);
        return;
    }
}

OvexObject* OvexContainer::pGetFirstObjectInViewPort()
{
    const int position = nGetVscrollPos();
    // Scroll position 0 always resets the cache to the first child. At any other position, a
    // cached object still in this container is returned unchanged.
    if (position == 0) {
        pFirstObjectInViewPort = pGetFirstChild();
        return pFirstObjectInViewPort;
    }
    if (IsOwnChild(pFirstObjectInViewPort))
        return pFirstObjectInViewPort;
    OvexObject* first = pGetFirstChild();
    // Row mode steps one sibling per scrolled row, so position 3 gives the fourth child. A
    // position past the end, and every other mode, give the first child.
    if (IsRowMode()) {
        OvexObject* walk = first;
        for (int step = 0; walk != nullptr && step < position; ++step)
            walk = walk->pGetNextSibling();
        if (walk != nullptr)
            first = walk;
    }
    pFirstObjectInViewPort = first;
    return first;
}

OvexObject* OvexContainer::pGetLastObjectInViewPort()
{
    OvexObject* first = pGetFirstObjectInViewPort();
    if (first == nullptr)
        return nullptr;
    const int clientHeight = nGetClientHeight();
    const int cell = nGetCellHeight();
    if (IsRowMode()) {
        int height = clientHeight;
        // The height loses a scroll-bar metric when the content is wider than the client area.
        if (nGetClientWidth() < nGetHscrollMax())
            height -= GetSystemMetrics(SM_CXHSCROLL);
        int rows = RowsThatFit(height);
        // A partial row of at least half a cell counts: 110 pixels at 20 a row give 5 rows, plus
        // one for the 10 pixels left over.
        if (cell > 0 && height % cell >= cell / 2)
            ++rows;
        OvexObject* last = first;
        // The first visible object is advanced rows minus one times, stopping early at the last
        // sibling.
        for (int step = 1; step < rows && last->pGetNextSibling() != nullptr; ++step)
            last = last->pGetNextSibling();
        return last;
    }
    // Other modes take each following child whose title bottom lies within the client height below
    // the scroll position, plus a third of a cell. The first object counts even when it does not
    // fit.
    const int limit = nGetVscrollPos() + clientHeight + cell / 3;
    OvexObject* last = first;
    for (OvexObject* walk = first; walk != nullptr && walk->rcGetTitleArea()->bottom <= limit;
         walk = walk->pGetNextSibling())
        last = walk;
    return last;
}

int OvexContainer::nGetChildViewPortIndex(OvexObject* child)
{
    // Returns the 1-based place of `child` among the visible rows, or 0 outside row mode, for
    // null, or when the child is not visible.
    if (!IsRowMode() || child == nullptr)
        return 0;
    const int clientHeight = nGetClientHeight();
    const int rows = RowsThatFit(clientHeight);
    int number = 1;
    // Up to rows plus one objects are checked, and a partly shown last row counts when its top
    // lies within the client height. At 100 pixels and 20 a row, the sixth object starts at 100
    // and gets 6. The product is taken in 64 bits.
    for (OvexObject* walk = pGetFirstObjectInViewPort(); walk != nullptr && number <= rows + 1;
         walk = walk->pGetNextSibling(), ++number) {
        if (walk == child)
            return static_cast<long long>(number - 1) * nGetCellHeight() <= clientHeight ? number : 0;
    }
    return 0;
}

int OvexContainer::UpdateViewPortList(OvexObject* child, int row)
{
    HWND hwnd = hwndGetObject();
    // The result is 1 when the list was handled, and 0 outside row mode, with no window, or with
    // no child.
    if (!IsRowMode() || hwnd == nullptr || !IsWindow(hwnd) || child == nullptr)
        return 0;
    // A row of 0 stands for the child's place in the sibling list.
    if (row == 0)
        row = nGetChildIndex(child);
    ArrangeChildren(0, 0, 0, 0);
    // Each recorded range end at or past `row` moves down one row number. When both ends are one
    // object, it is moved once, not twice.
    for (OvexObject* end : {pHighestObjectSelected, pLowestObjectSelected}) {
        if (end != nullptr && end->nGetGroupOrder() >= row)
            end->nSetGroupOrder(end->nGetGroupOrder() + 1);
        if (pHighestObjectSelected == pLowestObjectSelected)
            break;
    }
    // A visible child at the top of a list longer than the view is shown by a full repaint and a
    // one-line scroll. Otherwise the client area from the child's top downward shifts one cell
    // lower, and the child's band is repainted.
    if (nGetChildViewPortIndex(child) != 0) {
        if (child == pGetFirstChild() && RowsThatFit(nGetClientHeight()) < nGetTotalObjects()) {
            ArrangeChildren(0, 0, 0, 0);
            InvalidateRect(hwnd, nullptr, TRUE);
            uSetContainerPaintMode(9);
            SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        } else {
            RECT client{};
            GetClientRect(hwnd, &client);
            const RECT* area = child->rcGetImageArea();
            RECT below = client;
            below.top = area->top;
            ScrollWindow(hwnd, 0, nGetCellHeight(), &below, &client);
            RECT band{client.left, area->top, client.right, area->bottom};
            InvalidateRect(hwnd, &band, TRUE);
        }
    } else if (row <= nGetVscrollPos()) {
        // Above the view port: the visible rows stay where they are.
        ++nVscrollPos;
        SetObjectWindowScrollBars();
    }
    return 1;
}
