// A plain object's message procedure and its command sender.

#include "kit/core/ovexobject.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/respondermessage.h"
#include "kit/core/winproclinks.h"
#include "platform/win32/windows.h"

namespace {

// HitTest bits.
constexpr int kHitExpandButton = 0x1;
// Matches the value 4 that HitTest sets for a point in the title area.
constexpr int kHitTitle = 0x4;

// Open methods and modes the kit passes.
constexpr int kOpenOrdinary = 1;
constexpr int kOpenInMdiFrame = 11;
constexpr int kOpenMenuEntry = 13;
constexpr int kOpenModeMenu = 9;

// View types of a parent that change what Enter does.
constexpr int kViewMenu = 9;
constexpr int kViewPopupMenu = 18;
constexpr int kViewTree = 14;
constexpr int kViewTreeRows = 23;
constexpr int kViewPalette = 11;

// Class-id bits of objects that keep an open pop-up menu alive when Enter opens them.
constexpr int kKeepsMenuClassBits = 0x105;

// GetKeyState sets the high bit, which makes the short negative, while the key is down.
bool IsAltDown() { return GetKeyState(VK_MENU) < 0; }

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a point left of or above the window keeps its
// negative coordinate.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// -1 without a parent, a value that none of the view constants here takes.
int ParentViewType(OvexObject* object)
{
    OvexContainer* parent = object->pGetParentContainer();
    return parent != nullptr ? parent->nGetViewType() : -1;
}

bool ParentOpensOnSingleClick(OvexObject* object)
{
    OvexContainer* parent = object->pGetParentContainer();
    return parent != nullptr && (parent->nGetContainerClassFlags() & CONTAINER_CLASS_SINGLE_CLICK_OPEN) != 0;
}

// An application container with an MDI frame window opens objects as MDI children.
int ClickOpenMethod(OvexObject* object)
{
    OvexContainer* app = object->pGetAppContainer();
    return app != nullptr && app->nGetWindowType() == WINDOW_TYPE_MDI_FRAME ? kOpenInMdiFrame : kOpenOrdinary;
}

// A disabled object never takes the focus; otherwise the container manager makes it the focused
// object.
void TakeFocus(OvexObject* object)
{
    if ((object->nGetState() & OBJECT_STATE_DISABLED) != 0)
        return;
    if (OvexContainerMgr* containerMgr = object->pGetOvexContainerMgr())
        containerMgr->SetFocusedObject(object, 1);
}

// Enter opens the object the way its parent's view asks. Menu entries open and may close the menu,
// tree rows toggle expansion, palettes do nothing, and every other view opens ordinarily.
void OpenOnEnter(OvexObject* object)
{
    switch (ParentViewType(object)) {
    case kViewMenu:
    case kViewPopupMenu: {
        // The session and the class test are read before Open, since after it this object may no
        // longer exist.
        OvexSessionMgr* session = object->pGetSessionMgr();
        const bool keepsMenu = (object->nGetClassID() & kKeepsMenuClassBits) != 0;
        object->Open(kOpenMenuEntry, kOpenModeMenu, 0, 0, nullptr);
        // The opened entry's menu goes away; this object may be one of its children, so nothing of it is
        // touched afterwards.
        if (OvexContainer* menu = winproc::MenuRoot(session); menu != nullptr && !keepsMenu) {
            // The root is cleared before the menu is deleted, so the session never holds a pointer
            // to a deleted menu.
            winproc::ClearMenuRoot(session);
            delete menu;
        }
        break;
    }
    case kViewTree:
    case kViewTreeRows:
        object->ExpandCollapse(0);
        break;
    case kViewPalette:
        break;
    default:
        object->Open(kOpenOrdinary, 0, 0, 0, nullptr);
        break;
    }
}

// Focuses the object, then acts on what was hit. The expand button toggles expansion and clears
// the session's pending drag object. Alt on the title starts title editing, unless the parent is a
// palette or the object is a push button.
void PressLeftButton(OvexObject* object, LPARAM lParam)
{
    TakeFocus(object);
    POINT point = PointOf(lParam);
    const int hit = object->HitTest(&point);
    if ((hit & kHitExpandButton) != 0) {
        object->ExpandCollapse(0);
        winproc::ClearPendingDragObject(object->pGetSessionMgr());
    } else if ((hit & kHitTitle) != 0 && ParentViewType(object) != kViewPalette
               && object->nGetClassID() != CID_PUSHBUTTON && IsAltDown()) {
        object->EditTitle();
    }
}

} // namespace

// Handles focus, Enter, commands and mouse buttons for a plain object, and returns 0 for every
// message, handled or not.
LRESULT OvexObject::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    OvexContainer* parent = pGetParentContainer();
    switch (msg) {
    case WM_SETFOCUS:
        // The state flag is set before the repaint request, so the repaint sees the new focus
        // state.
        SetStateFlagOn(OBJECT_STATE_FOCUSED);
        RequestPaint(OBJECT_REQUEST_FOCUS_GAINED, 0, nullptr, nullptr);
        break;
    case WM_KILLFOCUS:
        SetStateFlagOff(OBJECT_STATE_FOCUSED);
        RequestPaint(OBJECT_REQUEST_FOCUS_LOST, 0, nullptr, nullptr);
        break;
    case WM_KEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_RETURN) && parent != nullptr)
            OpenOnEnter(this);
        break;
    case WM_COMMAND:
    case WM_OVEXCOMM:
        // Commands go on to the parent's procedure unchanged; without a parent they are dropped.
        if (parent != nullptr)
            parent->MessageProc(hwnd, msg, wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
        PressLeftButton(this, lParam);
        break;
    case WM_LBUTTONUP: {
        // The pressed state is cleared on every button release, even when nothing else follows.
        SetStateFlagOff(OBJECT_STATE_PRESSED);
        POINT point = PointOf(lParam);
        // A release on the expand button, or on an object whose state is already open, opens
        // nothing.
        if ((HitTest(&point) & kHitExpandButton) != 0 || (nGetState() & OBJECT_STATE_OPEN) != 0)
            break;
        if (ParentOpensOnSingleClick(this))
            Open(ClickOpenMethod(this), 0, 0, 0, nullptr);
        break;
    }
    case WM_LBUTTONDBLCLK:
        // In a container that opens on single click, a double click skips an object whose state is
        // already open.
        if (ParentOpensOnSingleClick(this) && (nGetState() & OBJECT_STATE_OPEN) != 0)
            break;
        Open(ClickOpenMethod(this), 0, 0, 0, nullptr);
        break;
    case WM_RBUTTONDOWN:
        TakeFocus(this);
        break;
    default:
        break;
    }
    return 0;
}

// Sends the object's command: its own responder message when it has one, else WM_OVEXCOMM with the
// low word of the control id and the parent's responder as lParam. The command goes to the
// object's responder, else the parent's, else it is posted to the application window; 0 is
// returned on every path.
int OvexObject::Open(int, int, int, int, RECT*)
{
    if (AmIOperable(OBJECT_RESTRICT_OPEN) == OBJECT_RESTRICT_OPEN)
        return 0;
    OvexContainer* parent = pGetParentContainer();
    OvexObject* parentResponder = parent != nullptr ? parent->pGetResponderObject() : nullptr;

    ResponderMessage message;
    if (nGetResponderMessage() != 0) {
        message = SafeResponderMessage(*this, nGetResponderMessage(), lGetResponderParam1(), lGetResponderParam2());
    } else {
        message.msg = WM_OVEXCOMM;
        message.wParam = LOWORD(nGetControlID());
        message.lParam = reinterpret_cast<LPARAM>(parentResponder);
    }

    OvexObject* responder = pGetResponderObject();
    if (responder == nullptr)
        responder = parentResponder;
    if (responder != nullptr) {
        // Delivered synchronously by calling the responder's procedure with the responder's own
        // window.
        responder->MessageProc(responder->hwndGetObject(), message.msg, message.wParam, message.lParam);
        return 0;
    }
    // Only the application window gets the full control id.
    if (HWND application = winproc::ApplicationWindow(pGetSessionMgr()))
        PostMessage(application, message.msg, static_cast<WPARAM>(nGetControlID()), message.lParam);
    return 0;
}
