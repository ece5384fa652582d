/*
 * Runs the drag of a divider strip between two neighbours. A left-button press records the pointer
 * in screen coordinates. The first move with the button held finds or checks the neighbours, clips
 * the cursor to the span between them and draws an inverted line; later moves erase the line and
 * draw it again. On release the line is erased, the strip moves to the pointer, the neighbour
 * objects or windows are resized, and the parent's view type decides which rearrange or resize
 * messages are posted. nDragging, nLastX/nLastY, rcClip and the neighbour fields are shared by all
 * these steps, and ForgetNeighbours clears what a drag found but keeps bound neighbours.
 */
#include "kit/containers/ovexdivider.h"

#include "kit/containers/containermanagers.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/gdiscope.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <new>

namespace {

// In views other than docking frames, header bars and divider panes, FindNeighbours looks this
// many pixels left and right of the pointer.
constexpr int kProbeDistance = 10;
// In a header bar, a release that puts the left neighbour's right edge within this distance of its
// left edge marks it busy instead of resizing it. With image.left 100 and x 105, 105 - 7 = 98 <
// 100, so it is marked busy.
constexpr int kCollapseDistance = 7;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// True only when the object has a drag-drop manager and that manager reports a drag; the divider's
// own drag steps aside while one is running.
bool IsDragDropDragging(OvexObject* object)
{
    OvexDragDropMgr* dragDrop = object->pGetOvexDragDropMgr();
    return dragDrop != nullptr && dragDrop->IsDragging();
}

// IsWindow also rejects handles whose windows have been destroyed since they were stored.
bool IsUsable(HWND hwnd) { return hwnd != nullptr && IsWindow(hwnd); }

// A window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    // A window without a parent keeps its screen rectangle.
    if (HWND parent = GetParent(hwnd)) {
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ScreenToClient(parent, &corners[0]);
        ScreenToClient(parent, &corners[1]);
        r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return r;
}

} // namespace

OvexDivider::OvexDivider(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexControl(classId, parent, after, mgr)
{
    // A divider takes no drops and shows no menu.
    SetRestrictedOpFlagOn(OBJECT_RESTRICT_DROP_ON | OBJECT_RESTRICT_MENU);
}

OvexDivider::OvexDivider(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexControl(source, parent, after, mgr)
{
    // When the source is not a divider, the defaults stay. Bound neighbours and their flags are
    // copied, so a clone resizes the same neighbours. The drag state is not copied, so a clone
    // starts idle.
    if (const OvexDivider* divider = DividerFromObject(source)) {
        nOrientation = divider->nOrientation;
        nFixedClip = divider->nFixedClip;
        nFixedNeighbourWindows = divider->nFixedNeighbourWindows;
        nInset = divider->nInset;
        nSecondInset = divider->nSecondInset;
        nFixedNeighbourObjects = divider->nFixedNeighbourObjects;
        hwndNeighbour1 = divider->hwndNeighbour1;
        hwndNeighbour2 = divider->hwndNeighbour2;
        pNeighbour1 = divider->pNeighbour1;
        pNeighbour2 = divider->pNeighbour2;
    }
}

OvexDivider::~OvexDivider()
{
    // Without this, a divider destroyed mid-drag would leave the cursor clipped and the inverted
    // line on the screen.
    if (nDragging != 0)
        EndDrag();
}

OvexObject* OvexDivider::Clone(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexDivider(this, parent, after, pGetSessionMgr());
}

HCURSOR OvexDivider::hGetObjectCursor()
{
    // Template-style dividers keep the control's cursor; all others show the horizontal resize
    // cursor.
    if ((nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0)
        return OvexControl::hGetObjectCursor();
    return LoadCursor(nullptr, IDC_SIZEWE);
}

void OvexDivider::Position(int x, int y)
{
    // Keeps the size and moves the top-left corner to (x, y). For example, (50,0,56,200) with
    // Position(80,0) becomes (80,0,86,200). The title area is emptied, so the divider has no
    // title.
    RECT image = *rcGetImageArea();
    OffsetRect(&image, x - image.left, y - image.top);
    rcSetImageArea(&image);
    const RECT empty{};
    rcSetTitleArea(&empty);
}

// The actual drawing happens in RenderImageBackground and RenderImage.
void OvexDivider::RequestPaint(int, unsigned int, HDC, RECT*) { SetRequestFlagOn(OBJECT_REQUEST_IMAGE); }

void OvexDivider::RenderImageBackground(unsigned int, HDC hdc, RECT*)
{
    OvexContainer* parent = pGetParentContainer();
    if (hdc == nullptr || parent == nullptr)
        return;
    // The area is turned into the parent's relative coordinates and filled with the parent's
    // background colour, so the strip blends in with its container.
    RECT area = *parent->rcGetRelativeRect(rcGetImageArea());
    if (HBRUSH brush = container_managers::Brush(this, parent->nGetBackgroundColor()))
        FillRect(hdc, &area, brush);
}

void OvexDivider::RenderImage(unsigned int, HDC hdc, RECT*)
{
    OvexContainer* parent = pGetParentContainer();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // Only template-style dividers draw the groove; the others show nothing but the background.
    if (hdc == nullptr || parent == nullptr || resources == nullptr || (nGetStyle() & OBJECT_STYLE_TEMPLATE) == 0)
        return;
    const RECT area = *parent->rcGetRelativeRect(rcGetImageArea());
    // A two-pixel groove at the middle: grey at x, white at x + 1. An area from 100 to 106 gives x
    // = 103. The scope restores the grey pen before the white one is selected.
    const int x = (area.left + area.right) / 2;
    {
        const win32::Selection grey(hdc, resources->hpenGet(KitPen::Grey1));
        MoveToEx(hdc, x, area.top, nullptr);
        LineTo(hdc, x, area.bottom);
    }
    const win32::Selection white(hdc, GetStockObject(WHITE_PEN));
    MoveToEx(hdc, x + 1, area.top, nullptr);
    LineTo(hdc, x + 1, area.bottom);
}

void OvexDivider::BindNeighbourWindows(HWND left, HWND right)
{
    hwndNeighbour1 = left;
    hwndNeighbour2 = right;
    // The flag stops FindNeighbours from probing and stops ForgetNeighbours from clearing the
    // handles.
    nFixedNeighbourWindows = 1;
}

void OvexDivider::BindNeighbourObjects(OvexObject* left, OvexObject* right, HWND window)
{
    pNeighbour1 = left;
    pNeighbour2 = right;
    // Both handles name the window showing the objects; MoveNeighbourWindows converts the release
    // point through them.
    hwndNeighbour1 = hwndNeighbour2 = window;
    nFixedNeighbourObjects = 1;
}

POINT OvexDivider::ToScreen(POINT point)
{
    // The point is taken in the parent window's client coordinates; it comes back unchanged when
    // that window is not usable.
    if (HWND window = hwndGetParent(); IsUsable(window))
        ClientToScreen(window, &point);
    return point;
}

RECT OvexDivider::rcGetNeighbourRect(HWND window, OvexObject* object)
{
    RECT r{};
    // For an object, its image area in relative coordinates is converted to the screen through the
    // window that shows it. For a window, its client rectangle is converted. With neither, the
    // result is an empty rectangle.
    if (object != nullptr) {
        OvexContainer* parent = object->pGetParentContainer();
        r = parent != nullptr ? *parent->rcGetRelativeRect(object->rcGetImageArea()) : *object->rcGetImageArea();
        HWND shownIn = object->hwndGetParent();
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        if (IsUsable(shownIn)) {
            ClientToScreen(shownIn, &corners[0]);
            ClientToScreen(shownIn, &corners[1]);
        }
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    if (IsUsable(window)) {
        GetClientRect(window, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ClientToScreen(window, &corners[0]);
        ClientToScreen(window, &corners[1]);
        r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return r;
}

// Neighbours bound in advance must still exist; a drag needs two different, existing windows at least.
bool OvexDivider::NeighboursUsable()
{
    // Bound objects must both be live. When both weak pointers hold an address, their liveness
    // alone decides and the windows are not looked at. Otherwise the two windows must be usable
    // and different.
    const bool bothLive = pNeighbour1.IsLive() && pNeighbour2.IsLive();
    if (nFixedNeighbourObjects != 0 && !bothLive)
        return false;
    if (pNeighbour1.pGetAddress() != nullptr && pNeighbour2.pGetAddress() != nullptr)
        return bothLive;
    return IsUsable(hwndNeighbour1) && IsUsable(hwndNeighbour2) && hwndNeighbour1 != hwndNeighbour2;
}

bool OvexDivider::FindNeighbours(POINT pointer)
{
    // Bound neighbours are only checked, never searched for again.
    if (nFixedNeighbourWindows != 0 || nFixedNeighbourObjects != 0)
        return NeighboursUsable();
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr)
        return false;
    POINT probes[2];
    const int viewType = parent->nGetViewType();
    // In arranged views the probes sit one strip width beyond each side, at mid-height. An area of
    // (100,0,106,40) probes (94,20) and (112,20), which are then converted to the screen.
    if (viewType == VIEW_TYPE_DOCKING_FRAME || viewType == VIEW_TYPE_HEADER_BAR || viewType == VIEW_TYPE_DIVIDER_PANES) {
        const RECT area = *parent->rcGetRelativeRect(rcGetImageArea());
        const int middle = (area.top + area.bottom) / 2;
        probes[0] = ToScreen(POINT{area.left - Width(area), middle});
        probes[1] = ToScreen(POINT{area.right + Width(area), middle});
    } else {
        probes[0] = POINT{pointer.x - kProbeDistance, pointer.y};
        probes[1] = POINT{pointer.x + kProbeDistance, pointer.y};
    }
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    HWND windows[2] = {};
    OvexObject* objects[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Objects are taken only from windows that belong to a kit container, and only when the
        // child under the probe is neither a container nor a divider.
        windows[i] = WindowFromPoint(probes[i]);
        OvexContainer* shown = containers != nullptr && windows[i] != nullptr ? containers->ContainerFromWindow(windows[i])
                                                                               : nullptr;
        if (shown == nullptr)
            continue;
        POINT client = probes[i];
        ScreenToClient(windows[i], &client);
        OvexObject* child = shown->ChildObjectFromPoint(&client, nullptr, 0, 0);
        if (child != nullptr && ContainerFromObject(child) == nullptr && DividerFromObject(child) == nullptr)
            objects[i] = child;
    }
    auto inSibling = [&](OvexObject* object) {
        OvexContainer* holder = object->pGetParentContainer();
        return holder != nullptr && holder->pGetParentContainer() == parent;
    };
    // Objects count only as a pair. If both lie in child containers of this divider's parent, they
    // are dropped and the windows found under the probes are moved instead.
    if (objects[0] == nullptr || objects[1] == nullptr || (inSibling(objects[0]) && inSibling(objects[1])))
        objects[0] = objects[1] = nullptr;
    // The windows are recorded even when the objects are dropped, so NeighboursUsable can then
    // judge by the windows.
    hwndNeighbour1 = windows[0];
    hwndNeighbour2 = windows[1];
    pNeighbour1 = objects[0];
    pNeighbour2 = objects[1];
    return NeighboursUsable();
}

void OvexDivider::StartDrag()
{
    OvexContainer* parent = pGetParentContainer();
    // The divider's own rectangle in screen coordinates.
    const RECT own = [&] {
        RECT area = parent != nullptr ? *parent->rcGetRelativeRect(rcGetImageArea()) : *rcGetImageArea();
        const POINT a = ToScreen(POINT{area.left, area.top}), b = ToScreen(POINT{area.right, area.bottom});
        return RECT{a.x, a.y, b.x, b.y};
    }();
    const RECT left = rcGetNeighbourRect(hwndNeighbour1, pNeighbour1.Get());
    const RECT right = rcGetNeighbourRect(hwndNeighbour2, pNeighbour2.Get());
    // The cursor may range from the left neighbour's left edge plus the inset to the right
    // neighbour's right edge minus the inset. With 0 and 400 and an inset of 10, that is 10 to
    // 390.
    rcClip.left = left.left + nInset;
    rcClip.top = own.top;
    // In a header bar, the right limit is the right edge of the window showing the divider. The
    // line reaches down to the bottom of the connected container's window, if that window exists.
    if (parent != nullptr && parent->nGetViewType() == VIEW_TYPE_HEADER_BAR) {
        RECT window{};
        if (HWND shown = hwndGetParent(); IsUsable(shown))
            GetWindowRect(shown, &window);
        rcClip.right = window.right;
        rcClip.bottom = own.bottom;
        if (OvexContainer* connected = parent->pGetConnectedContainer(); connected != nullptr && IsUsable(connected->hwndGetObject())) {
            RECT below{};
            GetWindowRect(connected->hwndGetObject(), &below);
            rcClip.bottom = below.bottom;
        }
    } else {
        rcClip.right = right.right - nInset;
        rcClip.bottom = own.bottom;
    }
    // While nDragging is set, exactly one line stands on the screen at nLastX. This first call
    // draws it at the press position.
    nDragging = 1;
    ClipCursor(&rcClip);
    DrawLine();
}

// The line is inverted on the screen's surface: drawn twice at the same place, it is gone.
void OvexDivider::DrawLine()
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // A display DC lets the line cross every window. It is created and deleted on each call.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (screen == nullptr)
        return;
    {
        const win32::Selection pen(screen, resources != nullptr ? resources->hpenGet(KitPen::Grey2) : GetStockObject(BLACK_PEN));
        // R2_NOT inverts the pixels whatever the pen's colour, so the line shows over any
        // background and a second draw restores the pixels.
        const int old = SetROP2(screen, R2_NOT);
        MoveToEx(screen, nLastX, rcClip.top, nullptr);
        LineTo(screen, nLastX, rcClip.bottom);
        SetROP2(screen, old);
    }
    DeleteDC(screen);
}

void OvexDivider::EndDrag()
{
    // Only a drag has a line to erase.
    if (nDragging != 0)
        DrawLine();
    nDragging = 0;
    ClipCursor(nullptr);
    ForgetNeighbours();
}

void OvexDivider::ForgetNeighbours()
{
    // Window handles are kept when either kind of neighbour is bound, because bound objects share
    // their window handle. Object pointers are kept only for bound objects.
    if (nFixedNeighbourWindows == 0 && nFixedNeighbourObjects == 0) {
        hwndNeighbour1 = hwndNeighbour2 = nullptr;
    }
    if (nFixedNeighbourObjects == 0)
        pNeighbour1 = pNeighbour2 = OvexWeak<OvexObject>();
    // Zeroing nLastX and nLastY removes the press mark, so a later move without a new press starts
    // no drag.
    nLastX = nLastY = 0;
    rcClip = RECT{};
}

void OvexDivider::MoveNeighbourWindows(POINT from, POINT to)
{
    OvexContainer* parent = pGetParentContainer();
    const int viewType = parent != nullptr ? parent->nGetViewType() : 0;
    // The horizontal distance in screen pixels, positive to the right.
    const int d = to.x - from.x;
    // Both window moves are applied together. If deferral fails, the handle is null and every
    // later window move is skipped; object neighbours are still resized.
    HDWP positioning = BeginDeferWindowPos(2);
    auto deferMove = [&](HWND hwnd, const RECT& r) {
        if (positioning != nullptr)
            positioning = DeferWindowPos(positioning, hwnd, nullptr, r.left, r.top, std::max(Width(r), 0),
                                         std::max(Height(r), 0), SWP_NOZORDER);
    };
    // The image, the desired image, the title and the desired title all take the same rectangle.
    auto takeImage = [](OvexObject* object, const RECT& image) {
        object->rcSetImageArea(&image);
        object->rcSetDesiredImageArea(&image);
        object->rcSetTitleArea(&image);
        object->rcSetDesiredTitleArea(&image);
    };
    if (OvexObject* neighbour1 = pNeighbour1.Get()) {
        POINT at = to;
        if (IsUsable(hwndNeighbour1))
            ScreenToClient(hwndNeighbour1, &at);
        // x is in content coordinates: the client x plus the parent's horizontal scroll. The right
        // edge goes 2 pixels left of it, never before the left edge. For example, client 150 with
        // scroll 20 gives x 170 and right 168.
        const int x = at.x + (parent != nullptr ? parent->nGetHscrollPos() : 0);
        RECT image = *neighbour1->rcGetImageArea();
        if (viewType == VIEW_TYPE_HEADER_BAR && x - kCollapseDistance < image.left) {
            neighbour1->SetStateFlagOn(OBJECT_STATE_BUSY);
        } else {
            image.right = std::max<LONG>(x - 2, image.left);
            takeImage(neighbour1, image);
            neighbour1->SetStateFlagOff(OBJECT_STATE_BUSY);
        }
    } else if (IsUsable(hwndNeighbour1) && GetParent(hwndNeighbour1) != nullptr) {
        RECT r = RectInParent(hwndNeighbour1);
        r.right = r.left + std::max(Width(r) + d, 0);
        deferMove(hwndNeighbour1, r);
    }
    // In a header bar only the left neighbour changes; the CMD_REARRANGE posted on release
    // arranges the rest.
    if (viewType != VIEW_TYPE_HEADER_BAR) {
        if (OvexObject* neighbour2 = pNeighbour2.Get()) {
            POINT at = to;
            if (IsUsable(hwndNeighbour2))
                ScreenToClient(hwndNeighbour2, &at);
            const RECT before = *neighbour2->rcGetImageArea();
            // The second object is positioned at the release point's client x (no scroll added)
            // with its top kept. Its right edge then becomes 3 pixels left of its former right
            // edge, but never before its new left edge.
            neighbour2->Position(at.x, before.top);
            RECT image = *neighbour2->rcGetImageArea();
            image.right = std::max<LONG>(before.right - 3, image.left);
            takeImage(neighbour2, image);
        } else if (IsUsable(hwndNeighbour2) && GetParent(hwndNeighbour2) != nullptr) {
            const RECT old = RectInParent(hwndNeighbour2);
            const int width = std::max(Width(old) - d, 0);
            // The second window's left edge moves by d while its right edge stays. For example,
            // (200,0,400,300) with d 30 becomes (230,0,400,300).
            RECT r{old.left + d, old.top, old.left + d + width, old.bottom};
            deferMove(hwndNeighbour2, r);
        }
    }
    if (positioning != nullptr)
        EndDeferWindowPos(positioning);
}

LRESULT OvexDivider::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    OvexContainer* parent = pGetParentContainer();
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    // Signed client coordinates of the mouse messages; other messages do not use them.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_INITDIALOG:
        // In a dialog, the neighbours are the controls whose IDs are one and two above the
        // divider's own. A divider with ID 500 binds 501 on the left and 502 on the right, as
        // windows.
        if (nGetResourceID() != 0 && parent != nullptr) {
            OvexObject* left = parent->ChildObjectFromControlID(nGetResourceID() + 1);
            OvexObject* right = parent->ChildObjectFromControlID(nGetResourceID() + 2);
            if (left != nullptr && right != nullptr)
                BindNeighbourWindows(left->hwndGetObject(), right->hwndGetObject());
        }
        break;
    case WM_LBUTTONDOWN:
        if ((nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0)
            break;
        // Capture makes the following moves and the release come to this divider.
        if (containers != nullptr)
            containers->SetCapture(this);
        // The press point doubles as a "pressed here" mark: moves are ignored while nLastX and
        // nLastY are both below 1.
        if (!IsDragDropDragging(this) && nDragging == 0) {
            const POINT screen = ToScreen(point);
            nLastX = screen.x;
            nLastY = screen.y;
        }
        break;
    case WM_MOUSEMOVE: {
        if ((wParam & MK_LBUTTON) == 0 || IsDragDropDragging(this))
            break;
        const POINT screen = ToScreen(point);
        if (nDragging == 0) {
            // A move with no recorded press, or with no change from the press, starts nothing.
            if ((nLastX < 1 && nLastY < 1) || (screen.x == nLastX && screen.y == nLastY))
                break;
            if (!FindNeighbours(screen))
                break;
            StartDrag();
        } else if (!NeighboursUsable()) {
            // A neighbour went away in the middle of the drag.
            EndDrag();
            break;
        }
        // Only horizontal movement redraws the line; a move that is only vertical leaves nLastY as
        // it was.
        if (screen.x != nLastX) {
            DrawLine();
            nLastX = screen.x;
            nLastY = screen.y;
            DrawLine();
        }
        break;
    }
    case WM_LBUTTONUP: {
        // Both the container manager's capture and the window capture are released.
        if (containers != nullptr && containers->GetCapture() == this)
            containers->ReleaseCapture();
        ReleaseCapture();
        container_managers::ClearPendingDragObject(this);
        // A release without a drag only clears the press mark.
        if (IsDragDropDragging(this) || nDragging == 0) {
            nLastX = nLastY = 0;
            break;
        }
        // The line is erased before anything moves, while the screen under it is still unchanged,
        // so the inversion undoes exactly.
        DrawLine();
        nDragging = 0;
        ClipCursor(nullptr);
        if (!NeighboursUsable()) {
            ForgetNeighbours();
            break;
        }
        const RECT before = *rcGetImageArea();
        // from is the divider's former left edge with the scroll taken off, in screen coordinates;
        // to is the release point. The divider itself then moves to the release point.
        const POINT from = ToScreen(POINT{before.left - (parent != nullptr ? parent->nGetHscrollPos() : 0), before.top});
        const POINT to = ToScreen(point);
        Position(point.x, before.top);
        MoveNeighbourWindows(from, to);
        if (parent != nullptr) {
            const int viewType = parent->nGetViewType();
            // The header bar arranges itself again when its posted command arrives.
            if (viewType == VIEW_TYPE_HEADER_BAR)
                PostMessage(parent->hwndGetObject(), WM_OVEXCOMM, CMD_REARRANGE, 0);
            if (viewType == VIEW_TYPE_DOCKING_FRAME) {
                OvexResourceMgr* resources = pGetOvexResourceMgr();
                HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
                if (IsUsable(application)) {
                    RECT r{};
                    GetWindowRect(application, &r);
                    // A docking frame makes the application window resize its contents. It
                    // receives WM_SIZE with its current state (2 maximized, 1 minimized, 0
                    // otherwise) and its window rectangle's width and height.
                    const WPARAM type = IsZoomed(application) ? 2 : IsIconic(application) ? 1 : 0;
                    PostMessage(application, WM_SIZE, type, MAKELPARAM(Width(r), Height(r)));
                }
            }
            // A connected container showing details is also rearranged after header-bar and
            // divider-pane drags.
            OvexContainer* connected = parent->pGetConnectedContainer();
            if (connected != nullptr && connected->nGetShowText() == SHOW_TEXT_DETAILS
                && (viewType == VIEW_TYPE_HEADER_BAR || viewType == VIEW_TYPE_DIVIDER_PANES))
                PostMessage(connected->hwndGetObject(), WM_OVEXCOMM, CMD_REARRANGE, 0);
        }
        ForgetNeighbours();
        break;
    }
    case WM_LBUTTONDBLCLK:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // However the drag ends, the line goes and the cursor is free again.
        if (nDragging != 0)
            EndDrag();
        break;
    default:
        break;
    }
    // Every message, handled or not, also goes to OvexObject's handler.
    return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
}

OvexDivider* DividerFromObject(OvexObject* object) { return dynamic_cast<OvexDivider*>(object); }
