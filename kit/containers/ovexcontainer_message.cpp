// The container's message procedure: routing, the window messages (paint, size, focus, close, cursor,
// activation, hit test, menus), scrolling, the timer and the kit's private messages. Keys, the mouse and
// the commands have files of their own.

#include "kit/containers/ovexcontainer.h"

#include "kit/containers/containerlayout.h"
#include "kit/containers/containermessages.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexfind.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexrequestmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <cstdlib>

using containerlayout::AtLeastOne;

namespace containermsg {

// Every caller gets the same function-local static, built on first use. So the client-hit flag,
// the closing window, the activation flag and the scroll remainder are shared by all containers,
// not kept per window.
ProcState& State()
{
    static ProcState state;
    return state;
}

} // namespace containermsg

namespace {

// These are the messages MessageProc drops while the container's own window is disabled. Double
// clicks, mouse moves and WM_CHAR are not in the set, so they still go through.
bool IsButtonOrKey(UINT msg)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
        return true;
    default:
        return false;
    }
}

} // namespace

// Chooses the default procedure by window type. Every MessageProc case that breaks, and every
// control character OnChar does not use, ends here.
LRESULT OvexContainer::DefaultProcessing(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (nGetWindowType()) {
    case WINDOW_TYPE_MDI_CHILD:
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    case WINDOW_TYPE_MDI_FRAME: {
        // A frame without its MDI client still answers as a window (its text, hit tests, frame).
        OvexResourceMgr* resources = pGetOvexResourceMgr();
        // A frame whose MDI client is gone, or not yet made, gets a null client.
        HWND client = resources != nullptr ? resources->hwndGetMDIClient() : nullptr;
        return DefFrameProc(hwnd, IsWindow(client) ? client : nullptr, msg, wParam, lParam);
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Messages pass three stages in order. Buttons and keys are dropped while the container's own
// window is disabled. Then the handler container's child handlers may consume the message by
// returning 0. Last comes the switch. A case that breaks still reaches DefaultProcessing, while a
// case that returns skips it, so each case's choice between return and break decides whether
// Windows also sees the message.
LRESULT OvexContainer::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND own = hwndGetObject();
    // Only an existing and disabled own window blocks input. The message then gets 0 and no
    // default processing.
    if (IsButtonOrKey(msg) && IsWindow(own) && !IsWindowEnabled(own))
        return 0;
    // A result of 0 from the child handlers counts as handled. Any other value lets the container
    // process the message too.
    if (pHandlerContainer != nullptr
        && pHandlerContainer->BroadcastToChildMessageHandlers(hwnd, msg, wParam, lParam) == 0)
        return 0;

    containermsg::ProcState& state = containermsg::State();
    switch (msg) {
    case WM_DESTROY:
        state.closingWindow = nullptr;
        if (OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr())
            dragDrop->UnRegisterDragDrop(hwnd);
        break;
    case WM_MOVE:
        TakeImageAreaFromWindow();
        break;
    case WM_SIZE:
        // The image area is read from the window first, so that Paint and ArrangeChildren below
        // work with the new size.
        TakeImageAreaFromWindow();
        Paint(1, nullptr, nullptr);
        if ((nGetStyle() & OBJECT_STYLE_OPEN_AS_CHILD_WINDOW) == 0)
            ArrangeChildren(0, 0, 0, 0);
        // Returning here keeps DefFrameProc away from WM_SIZE, so it does not lay out the MDI
        // client itself.
        if (nGetWindowType() == WINDOW_TYPE_MDI_FRAME)
            return 0;
        break;
    case WM_SETFOCUS: {
        // Focus goes to the current object. When the container itself is current, it goes to the
        // first child instead. With neither, the focused object is left as it was.
        OvexObject* object = pGetCurrentObject();
        if (object == this)
            object = pGetFirstChild();
        if (OvexContainerMgr* containers = pGetOvexContainerMgr(); containers != nullptr && object != nullptr)
            containers->SetFocusedObject(object, 1);
        RepaintSelectedInViewPort(OBJECT_REQUEST_ERASE);
        break;
    }
    case WM_KILLFOCUS: {
        RepaintSelectedInViewPort(OBJECT_REQUEST_ERASE | OBJECT_REQUEST_FOCUS_LOST);
        if (OvexContainerMgr* containers = pGetOvexContainerMgr()) {
            OvexObject* focused = containers->GetFocusedObject();
            // A windowless focused child gets no WM_KILLFOCUS from Windows, so one is sent to it
            // here before focus is cleared. The keyboard extended selection mode is also reset to
            // 0 whenever the container loses focus.
            if (focused != nullptr && focused != this && (focused->nGetStyle() & OBJECT_STYLE_WINDOWED) == 0) {
                focused->MessageProc(focused->hwndGetPaintWindow(), WM_KILLFOCUS, 0, 0);
                containers->SetFocusedObject(nullptr, 1);
            }
            containers->nSetKeyboardExtendedSelectionMode(0);
        }
        break;
    }
    case WM_PAINT:
        OnPaint(hwnd);
        break;
    case WM_ERASEBKGND:
        // The background is not erased here. The flag makes OnPaint render with mode 1 on the next
        // unbuffered paint, and returning 0 keeps the default erase from running.
        SetRequestFlagOn(OBJECT_REQUEST_IMAGE_ERASE);
        return 0;
    case WM_CLOSE: {
        if (OvexContainerMgr* containers = pGetOvexContainerMgr())
            containers->SetFocusedObject(nullptr, 1);
        state.closingWindow = hwnd;
        OvexSessionMgr* session = pGetSessionMgr();
        // This is worked out before the delete, because afterwards the object the pointer names no
        // longer exists. Only the session or app container ends the message loop.
        const bool last = session != nullptr && (session->pGetSessionContainer() == this
                                                  || session->pGetAppContainer() == this);
        // Nothing of the container is touched once it is gone.
        delete this;
        if (last)
            PostQuitMessage(0);
        return 0;
    }
    case WM_WININICHANGE:
        if (OvexResourceMgr* resources = pGetOvexResourceMgr())
            resources->HandleWinINIChange(reinterpret_cast<const char*>(lParam));
        break;
    case WM_ACTIVATEAPP:
        state.activation = true;
        break;
    case WM_SETCURSOR:
        // WM_NCHITTEST recorded whether the last hit was in the client area. Outside it, such as
        // on borders or the caption, the default procedure picks the cursor.
        if (!state.clientHit)
            break;
        // wParam names the window under the cursor: after a client hit the cursor is always set.
        {
            POINT point{};
            GetCursorPos(&point);
            if (IsWindow(own))
                ScreenToClient(own, &point);
            OBJECTFROMPOINTSTRUCT hit{};
            OvexObject* object = ChildObjectFromPoint(&point, &hit, 0, 0);
            if (object == nullptr)
                object = this;
            HCURSOR cursor = object->hGetObjectCursor();
            if (OvexResourceMgr* resources = pGetOvexResourceMgr())
                resources->SetObjectCursor(cursor);
        }
        return 0;
    case WM_MOUSEACTIVATE: {
        // Focusable containers take the default activation. Others bring the application window
        // forward and return MA_NOACTIVATE, so clicking them does not activate their own window;
        // the click itself is still delivered.
        if (bGetFocusable() != 0)
            break;
        OvexResourceMgr* resources = pGetOvexResourceMgr();
        HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
        if (IsWindow(application) && GetActiveWindow() != application)
            SetActiveWindow(application);
        return MA_NOACTIVATE;
    }
    case WM_NCHITTEST: {
        // The default hit-test code is returned unchanged. It is only remembered for the
        // WM_SETCURSOR that follows.
        const LRESULT hit = DefaultProcessing(hwnd, msg, wParam, lParam);
        state.clientHit = hit == HTCLIENT;
        return hit;
    }
    case WM_INITMENU:
        // WM_INITMENU comes before the menu is shown, so the check marks match the current view
        // when the user sees them.
        CheckViewMenuItems(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_VSCROLL:
        // The high word is cast to short, so thumb values above 32767 turn negative; for example
        // 0xFFFF gives -1.
        return OnVScroll(hwnd, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    case WM_HSCROLL:
        return OnHScroll(hwnd, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKeyDown(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return OnKeyUp(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        return OnChar(hwnd, wParam, lParam);
    case WM_SYSCHAR:
        // The Alt character goes to a windowless selected child. It then also reaches the default
        // procedure, so system menu keys keep working.
        if (OvexObject* selected = GetSelection();
            selected != nullptr && selected != this && !IsWindow(selected->hwndGetObject()))
            selected->MessageProc(hwnd, msg, wParam, lParam);
        break;
    case WM_TIMER:
        OnTimer(hwnd, wParam, lParam);
        break;
    case WM_MOUSEMOVE:
        return OnMouseMove(hwnd, wParam, lParam);
    case WM_LBUTTONDOWN:
        return OnLButtonDown(hwnd, wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(hwnd, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(hwnd, wParam, lParam);
    case WM_RBUTTONDOWN:
        return OnRButtonDown(hwnd, wParam, lParam);
    case WM_RBUTTONUP:
        return OnRButtonUp(hwnd, wParam, lParam);
    case WM_COMMAND:
    case WM_OVEXCOMM:
        return OnCommand(hwnd, msg, wParam, lParam);
    case WM_OVEXSETBACKGROUND:
        // Only the low byte of wParam is used: 0x1203 gives index 3.
        nSetBackgroundColor(static_cast<int>(wParam & 0xFF));
        Paint(9, nullptr, nullptr);
        return 0;
    case WM_OVEXSETFONT: {
        const int index = static_cast<int>(wParam & 0xFF);
        // The font is made through the manager before the index is assigned, so the repaint below
        // can find it.
        if (OvexFontMgr* fonts = pGetOvexFontMgr())
            fonts->MakeOvexFont(nullptr, index, 0, 0, 0, 0, 0);
        nSetFont(index);
        Paint(1, nullptr, nullptr);
        return 0;
    }
    case WM_OVEXREQUEST:
        if (OvexRequestMgr* requests = pGetOvexRequestMgr())
            requests->HandleRequest(lParam);
        break;
    case WM_OVEXSESSIONFIRST:
    // Only these two ids are forwarded, not the ids between them. After the session container's
    // handlers see the message, it still gets default processing.
    case WM_OVEXSESSIONLAST:
        if (OvexContainer* session = pGetSessionContainer())
            session->BroadcastToChildMessageHandlers(hwnd, msg, wParam, lParam);
        break;
    default:
        break;
    }
    return DefaultProcessing(hwnd, msg, wParam, lParam);
}

// GetWindowRect gives screen coordinates. For a child window both corners are mapped into the
// parent's client space. For example, a window at screen (300,200) under a parent whose client
// origin is at (100,50) gets (200,150). A window without a parent keeps screen coordinates.
void OvexContainer::TakeImageAreaFromWindow()
{
    HWND hwnd = hwndGetObject();
    if (!IsWindow(hwnd))
        return;
    RECT area{};
    GetWindowRect(hwnd, &area);
    if (HWND parent = GetParent(hwnd); IsWindow(parent))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    rcSetImageArea(&area);
}

void OvexContainer::RepaintSelectedInViewPort(int request)
{
    OvexObject* last = pGetLastObjectInViewPort();
    // The walk runs from the first to the last object in the viewport, inclusive. If the last is
    // null or never met, it runs to the end of the sibling list.
    for (OvexObject* child = pGetFirstObjectInViewPort(); child != nullptr; child = child->pGetNextSibling()) {
        if ((child->nGetState() & OBJECT_STATE_SELECTED) != 0)
            child->RequestPaint(request, 0, nullptr, nullptr);
        if (child == last)
            break;
    }
}

// Paint mode bit 8 selects a buffered paint for every class but the 3D container. The client area
// is rendered into a memory bitmap, and only rcPaint is copied to the screen.
void OvexContainer::OnPaint(HWND hwnd)
{
    if (IsInDeferPaint() != 0 || !IsWindow(hwnd))
        return;
    PAINTSTRUCT paint{};
    if ((uGetContainerPaintMode() & 8) != 0 && nGetClassID() != CID_3DCONTAINER) {
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client{};
        GetClientRect(hwnd, &client);
        HDC memory = CreateCompatibleDC(dc);
        // Both sides are at least 1, so a client area of zero size still gets a valid bitmap.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1L, static_cast<long>(client.right)),
                                                std::max(1L, static_cast<long>(client.bottom)));
        if (memory != nullptr && bitmap != nullptr) {
            HGDIOBJ previous = SelectObject(memory, bitmap);
            Render(1, memory, &paint.rcPaint);
            BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
                   paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
            SelectObject(memory, previous);
        } else {
            // If the memory DC or bitmap cannot be made, the same render goes straight to the
            // window DC.
            Render(1, dc, &paint.rcPaint);
        }
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        if (memory != nullptr)
            DeleteDC(memory);
        EndPaint(hwnd, &paint);
        return;
    }
    HDC dc = BeginPaint(hwnd, &paint);
    // Mode 1 is used only when WM_ERASEBKGND has raised the image-erase flag since the last paint.
    // TerminatePaintRequest then closes the request before EndPaint.
    const unsigned mode = (nGetRequest() & OBJECT_REQUEST_IMAGE_ERASE) != 0 ? 1 : 0;
    Render(mode, dc, &paint.rcPaint);
    TerminatePaintRequest();
    EndPaint(hwnd, &paint);
}

// All nine items are unchecked first. Then at most one view item is checked, picked by the first
// matching branch, plus auto-arrange and the sort item. For example, an auto-arrange view with
// nGetShowIcons() == 1 checks Small Icons and Auto Arrange.
void OvexContainer::CheckViewMenuItems(HMENU menu)
{
    if (menu == nullptr)
        return;
    for (int item : {CMD_VIEW_LARGE_ICONS, CMD_VIEW_SMALL_ICONS, CMD_VIEW_DETAILS, CMD_VIEW_LIST, CMD_VIEW_TREE,
                     CMD_VIEW_PALETTE, CMD_SORT_BY_DESCRIPTION, CMD_SORT_BY_URL, CMD_AUTO_ARRANGE})
        CheckMenuItem(menu, static_cast<UINT>(item), MF_BYCOMMAND | MF_UNCHECKED);
    const int view = nGetViewType();
    const bool icons = view == VIEW_TYPE_ICONS || view == VIEW_TYPE_AUTO_ARRANGE;
    const bool list = view == VIEW_TYPE_DETAILS || view == 4;
    int checked = 0;
    if (nGetShowIcons() == 2 && icons)
        checked = CMD_VIEW_LARGE_ICONS;
    else if (nGetShowIcons() == 1 && icons)
        checked = CMD_VIEW_SMALL_ICONS;
    else if (nGetShowText() == 1 && list)
        checked = CMD_VIEW_LIST;
    else if (nGetShowText() == SHOW_TEXT_DETAILS && list)
        checked = CMD_VIEW_DETAILS;
    else if (view == VIEW_TYPE_PALETTE)
        checked = CMD_VIEW_PALETTE;
    else if (view == VIEW_TYPE_TREE)
        checked = CMD_VIEW_TREE;
    if (checked != 0)
        CheckMenuItem(menu, static_cast<UINT>(checked), MF_BYCOMMAND | MF_CHECKED);
    if (view == VIEW_TYPE_AUTO_ARRANGE)
        CheckMenuItem(menu, CMD_AUTO_ARRANGE, MF_BYCOMMAND | MF_CHECKED);
    if (nGetSortType() == 2)
        CheckMenuItem(menu, CMD_SORT_BY_URL, MF_BYCOMMAND | MF_CHECKED);
    if (nGetSortType() == 1)
        CheckMenuItem(menu, CMD_SORT_BY_DESCRIPTION, MF_BYCOMMAND | MF_CHECKED);
}

// The delta counts objects in row mode and pixels otherwise. During incremental fill with a find,
// thumb tracking is ignored and only the final position is taken. Without incremental fill, only
// tracking is used. The clamp keeps position plus delta within 0..maximum. For example, position
// 5, maximum 8 and a row-mode page down of 5 become 3.
LRESULT OvexContainer::OnVScroll(HWND hwnd, int code, int thumb)
{
    const bool filling = (nGetStyle() & OBJECT_STYLE_INCREMENTAL_FILL) != 0;
    if (filling && code == SB_THUMBTRACK && pGetFind() != nullptr)
        return 0;
    if (!filling && code == SB_THUMBPOSITION)
        return 0;
    const bool rows = IsRowMode();
    // At least one, so the divisions and the remainder below never divide by zero.
    const int cell = AtLeastOne(nGetCellHeight());
    const int clientHeight = nGetClientHeight();
    const int position = nVscrollPos;
    const int maximum = nVscrollMax;
    int d = 0;
    switch (code) {
    case SB_LINEUP: d = rows ? -1 : -cell; break;
    case SB_LINEDOWN: d = rows ? 1 : cell; break;
    // In row mode a page is the number of whole cells that fit: client 95 and cell 20 give 4 rows.
    // In pixel mode a page is the client height, but never less than one cell.
    case SB_PAGEUP: d = rows ? -(clientHeight / cell) : -std::max(cell, clientHeight); break;
    case SB_PAGEDOWN: d = rows ? clientHeight / cell : std::max(cell, clientHeight); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: d = thumb - position; break;
    case SB_TOP:
        d = -position;
        InvalidateObjectWindow(nullptr, 1);
        break;
    case SB_BOTTOM:
        d = maximum - position;
        InvalidateObjectWindow(nullptr, 1);
        break;
    default: break;
    }
    d = std::max(-position, std::min(d, maximum - position));
    // The clamped delta is stored even when it is 0.
    nVscrollInc = d;
    if (d == 0)
        return 0;

    if (filling && pGetFind() != nullptr && code != SB_THUMBTRACK) {
        OvexFontMgr* fonts = pGetOvexFontMgr();
        const int fontHeight = fonts != nullptr ? fonts->nGetLineHeight(nGetFont()) : 0;
        // More objects are loaded when the estimated content height is below the new bottom edge.
        // For example, font 16 × 50 objects = 800, against 700 + 100 + 200 = 1000.
        if (fontHeight * nGetTotalObjects() < d + clientHeight + position) {
            HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
            FillIncrementally(1);
            SetCursor(previous);
        }
    }
    int n = 0;
    containermsg::ProcState& state = containermsg::State();
    if (rows) {
        n = std::abs(d);
    } else {
        n = std::abs(d) / cell;
        state.scrollRemainder += d % cell;
        // Pixel-mode leftovers below one cell are added up in the shared state across calls. Once
        // they pass a cell, one more cell is counted and the sum is pulled back by one cell.
        if (std::abs(state.scrollRemainder) > cell) {
            ++n;
            state.scrollRemainder += state.scrollRemainder > 0 ? -cell : cell;
        }
    }
    if (rows && n > 0) {
        OvexObject* first = pGetFirstObjectInViewPort();
        // The first visible object moves up to n siblings and stops at either end of the list.
        for (int step = 0; first != nullptr && step < n; ++step) {
            OvexObject* next = d > 0 ? first->pGetNextSibling() : first->pGetPreviousSibling();
            if (next == nullptr)
                break;
            first = next;
        }
        pSetFirstObjectInViewPort(first);
    }
    nVscrollPos = position + d;
    int pixels = d;
    if (rows) {
        // Rows are turned into pixels. The top margin is added when the top is reached or left, so
        // the margin row scrolls too. For example, cell 20, d 3 from position 0, margin 4 gives
        // 64. The amount is capped at the client height.
        pixels = cell * d;
        if (d < 0 && nVscrollPos == 0)
            pixels -= nGetTopMargin();
        if (d > 0 && position == 0)
            pixels += nGetTopMargin();
        pixels = std::min(pixels, clientHeight);
    }
    if (IsWindow(hwnd)) {
        // A negative amount moves the content up when scrolling down. UpdateObjectWindow then
        // paints the part that was uncovered.
        ScrollWindow(hwnd, 0, -pixels, nullptr, nullptr);
        SetScrollPos(hwnd, SB_VERT, nVscrollPos, TRUE);
    }
    UpdateObjectWindow();
    return 0;
}

LRESULT OvexContainer::OnHScroll(HWND hwnd, int code, int thumb)
{
    const int position = nHscrollPos;
    const int maximum = nHscrollMax;
    const int width = nGetClientWidth();
    int d = 0;
    switch (code) {
    // A line step is a tenth of the maximum, so a maximum below 10 makes the line buttons move
    // nothing. SB_THUMBPOSITION is not handled and leaves d at 0.
    case SB_LINEUP: d = -(maximum / 10); break;
    case SB_LINEDOWN: d = maximum / 10; break;
    case SB_PAGEUP: d = -std::max(width, nGetCellWidth()); break;
    case SB_PAGEDOWN: d = std::max(width, nGetCellWidth()); break;
    case SB_THUMBTRACK: d = thumb - position; break;
    case SB_TOP: d = -position; break;
    case SB_BOTTOM: d = maximum - position; break;
    default: break;
    }
    d = std::max(-position, std::min(d, maximum - position));
    nHscrollInc = d;
    if (d == 0)
        return 0;
    nHscrollPos = position + d;
    if (IsWindow(hwnd)) {
        ScrollWindow(hwnd, -d, 0, nullptr, nullptr);
        SetScrollPos(hwnd, SB_HORZ, nHscrollPos, TRUE);
    }
    OvexContainer* header = pGetConnectedContainer();
    // In the details view, the connected header gets the same position, maximum and increment. Its
    // window scrolls by the same amount so the columns stay over their data. The parent window is
    // then updated instead of this one.
    if (nGetShowText() == SHOW_TEXT_DETAILS && header != nullptr) {
        header->nSetHscrollPos(nHscrollPos);
        header->nSetHscrollMax(nHscrollMax);
        header->nSetHscrollInc(d);
        if (HWND headerWindow = header->hwndGetObject(); IsWindow(headerWindow)) {
            ScrollWindow(headerWindow, -d, 0, nullptr, nullptr);
            SetScrollPos(headerWindow, SB_HORZ, 0, TRUE);
        }
        if (HWND ancestor = hwndGetParent(); IsWindow(ancestor))
            UpdateWindow(ancestor);
    } else {
        UpdateObjectWindow();
    }
    return 0;
}

// The timer id is checked against owners in order: the find's fill timer, then the manager's
// extended-selection timer while that mode is 1, then the child handlers. A windowless selected
// child gets the timer only if no handler returned 0.
void OvexContainer::OnTimer(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    OvexFind* find = pGetFind();
    if ((nGetStyle() & OBJECT_STYLE_INCREMENTAL_FILL) != 0 && find != nullptr
        && static_cast<WPARAM>(find->nGetTimerID()) == wParam) {
        FillIncrementally(2);
        return;
    }
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    if (containers != nullptr && static_cast<WPARAM>(containers->uGetExtendedSelectionTimer()) == wParam
        && containers->nGetKeyboardExtendedSelectionMode() == 1) {
        // While keyboard extended selection is on, each tick flips the focus render mode and
        // repaints the focused child's title. This makes the focus mark blink.
        containers->ToggleRenderFocusMode();
        if (OvexObject* focused = containers->GetFocusedObject()) {
            focused->RequestPaint(OBJECT_REQUEST_FOCUS_GAINED, 0, nullptr, nullptr);
            const RECT title = *rcGetRelativeRect(focused->rcGetTitleArea());
            focused->InvalidateObjectWindow(&title, 0);
        }
        return;
    }
    if (BroadcastToChildMessageHandlers(hwnd, WM_TIMER, wParam, lParam) == 0)
        return;
    if (OvexObject* selected = GetSelection();
        selected != nullptr && selected != this && !IsWindow(selected->hwndGetObject()))
        selected->MessageProc(hwnd, WM_TIMER, wParam, lParam);
}
