// A 3D object under the mouse: its message procedure, menu, cursor, opening, tips, drag rotation, click
// report and drops.

#include "world3d/view/ovex3dobject.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/objecttexts.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/messages.h"
#include "platform/win32/paint.h"
#include "platform/win32/resources.h"
#include "platform/win32/window.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovex3dshape.h"
#include "world3d/view/ovexballoon.h"

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Menu commands of the 3D object menu.
constexpr int kFirstObjectCommand = 61010;
// This is the command range MessageProc accepts. Ids inside it that no case names, such as 61013
// to 61029, reach the default and return 0, just like ids outside the range.
constexpr int kLastObjectCommand = 61032;
constexpr int kHighDetail = 61010;
constexpr int kMediumDetail = 61011;
constexpr int kLowDetail = 61012;
constexpr int kSolid = 61030;
constexpr int kWireframe = 61031;
constexpr int kPointCloud = 61032;

// A drag across the whole viewport turns the object by this many radians.
constexpr float kDragTurn = 3.14f;
// Where a tip goes when it cannot be placed over its shape.
constexpr int kTipCorner = 5;
// A tip over a shape sits this far below the top of the shape's box.
constexpr int kTipDrop = 20;

void Repaint(HWND hwnd)
{
    // Invalidates the whole client area with erase, then paints at once instead of waiting for the
    // next queued WM_PAINT.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

// The view's point for the object's client point (x, y), in screen coordinates.
POINT ScreenPoint(Ovex3DContainer* view, int x, int y)
{
    // The view's left and top margins are added before the paint window's client point is
    // converted. This keeps the anchor and previous positions all in screen space.
    POINT p{x + view->nGetLeftMargin(), y + view->nGetTopMargin()};
    ClientToScreen(view->hwndGetPaintWindow(), &p);
    return p;
}

} // namespace

LRESULT Ovex3DObject::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Commands arrive as either WM_COMMAND or the kit's WM_OVEXCOMM and are handled alike; neither
    // one reaches OvexObject::MessageProc.
    if (msg == WM_COMMAND || msg == WM_OVEXCOMM) {
        const int id = LOWORD(wParam);
        if (id < kFirstObjectCommand || id > kLastObjectCommand)
            return 0;
        switch (id) {
        case kHighDetail: SetDetailLevel(DETAIL_HIGH); break;
        case kMediumDetail: SetDetailLevel(DETAIL_MEDIUM); break;
        case kLowDetail: SetDetailLevel(DETAIL_LOW); break;
        case kSolid:
        case kWireframe:
        case kPointCloud: {
            // For example, id 61031 is kWireframe, so the mode is OVEX3D_DRAW_WIREFRAME;
            // SetDrawMode stores it and resamples the top clump.
            const int mode = id == kSolid ? OVEX3D_DRAW_SOLID : id == kWireframe ? OVEX3D_DRAW_WIREFRAME
                                                                                 : OVEX3D_DRAW_POINTCLOUD;
            SetDrawMode(mode);
            // The finished shape changes too, so that the choice shows.
            if (pShape != nullptr)
                pShape->ChangeDrawMode(mode);
            break;
        }
        default: return 0;
        }
        // The view that owns the paint window is rendered once after any handled command.
        if (Ovex3DContainer* view = pGetRenderContainer())
            view->Render(0, nullptr, nullptr);
        return 0;
    }

    // The cast goes through short so that points left of or above the window, which arrive as
    // negative 16-bit values, stay negative.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const auto keys = static_cast<unsigned int>(wParam);
    int passOn = 1;
    // The weak reference is taken before any handler runs, because a handler can leave this object
    // deleted.
    const OvexWeak<Ovex3DObject> self(this);
    switch (msg) {
    case WM_MOUSEMOVE: passOn = HandleMouseMove(hwnd, x, y, keys); break;
    case WM_LBUTTONDOWN: passOn = HandleLButtonDown(hwnd, x, y, keys); break;
    case WM_LBUTTONUP: passOn = HandleLButtonUp(hwnd, x, y, keys); break;
    case WM_RBUTTONDOWN: passOn = HandleRButtonDown(hwnd, x, y, keys); break;
    case WM_RBUTTONUP: passOn = HandleRButtonUp(hwnd, x, y, keys); break;
    default: break;
    }
    // A handler that reported a click may have seen the object deleted by whoever received the report.
    if (passOn == 0 || !self.IsLive())
        return 0;
    // Only a nonzero handler result lets the message reach the base class. The right-button and
    // move handlers return 0, so they keep their messages.
    return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
}

int Ovex3DObject::nGetObjectMenuID() { return OBJECT3D_MENU_ID; }

HCURSOR Ovex3DObject::hGetObjectCursor()
{
    char url[OBJECT_PATH_SIZE] = {};
    GetURL(url, sizeof url);
    // An object with a URL gets the library's own cursor, loaded by name from its module. Any
    // other object falls back to the base cursor.
    if (url[0] != '\0')
        return LoadCursor(Ovex3DModuleInstance(), OBJECT3D_CURSOR_NAME);
    return OvexObject::hGetObjectCursor();
}

int Ovex3DObject::Open(int, int, int, int, RECT*)
{
    // The anchor's URL whole, however long.
    const std::string url = objecttexts::UrlOf(this);
    // Returns 0 when there is no URL; otherwise it returns whether the post succeeded. The URL is
    // opened later by whoever reads CMD_OPENURL from the paint window's queue.
    if (url.empty())
        return 0;
    // The text travels as the kit's own copy: a second Open before the queue is read keeps its URL.
    return ovexkit::PostTextMessage(hwndGetPaintWindow(), WM_OVEXCOMM, CMD_OPENURL, url, pGetSessionMgr()) ? 1 : 0;
}

void* Ovex3DObject::OpenObjectMenu(const char*, int x, int y, int)
{
    // AmIOperable returns the restriction bit when the restriction applies, so an object barred
    // from menus shows nothing.
    if (AmIOperable(OBJECT_RESTRICT_MENU) == OBJECT_RESTRICT_MENU)
        return nullptr;
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->SetChosenObject(this);
    HMENU menu = LoadMenu(Ovex3DModuleInstance(), MAKEINTRESOURCE(OBJECT3D_MENU_ID));
    if (menu == nullptr)
        return nullptr;
    // The object menu is one of the 3D library's own: its choice goes to the view the object is in.
    HWND owner = hwndGetPaintWindow();
    // The template's only top-level entry is the "3D &Object" popup, so submenu 0 is the menu
    // itself. The arrow cursor is shown while the menu tracks.
    if (HMENU popup = GetSubMenu(menu, 0)) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    }
    // TrackPopupMenu returns once the menu closes, so the loaded menu and its submenus are
    // destroyed here. The function always returns null.
    DestroyMenu(menu);
    return nullptr;
}

// BALLOON_LABEL_MASK makes RenderTip skip the shape's rectangle, so a tip shown on entry sits at
// the view's corner.
void Ovex3DObject::MouseEnter(HWND, long, long, unsigned short) { RenderTip(nullptr, BALLOON_LABEL_MASK); }

void Ovex3DObject::MouseLeave(HWND, long, long, unsigned short)
{
    // Two tips go: the view's shared tip and the object's own balloon. Each is followed by a
    // repaint only when there was one to delete.
    if (Ovex3DContainer* view = pGetRenderContainer()) {
        if (OvexBalloon* tip = view->pGetTipBalloon()) {
            view->pSetTipBalloon(nullptr);
            delete tip;
            Repaint(view->hwndGetPaintWindow());
        }
    }
    if (pBalloon != nullptr) {
        delete pBalloon;
        pBalloon = nullptr;
        Repaint(hwndGetPaintWindow());
    }
}

int Ovex3DObject::DragEnter(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }

int Ovex3DObject::DragOver(unsigned long, POINT*, unsigned long*)
{
    WillIAcceptTheDraggedObjects();
    return 0;
}

int Ovex3DObject::DragLeave() { return 0; }

int Ovex3DObject::Drop(OvexObject*, unsigned long, POINT*, unsigned long*)
{
    // A drop is taken only when all of these hold: it is accepted, the object is in a 3D view, the
    // dragged id resolves to a live object, and that object has the CID_FILE bit. Every path
    // returns 0, including a successful drop.
    if (!WillIAcceptTheDraggedObjects())
        return 0;
    Ovex3DContainer* view = pGetRenderContainer();
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    OvexObject* dragged = dragDrop != nullptr ? OvexObjectRegistry::Resolve(dragDrop->pGetDraggedObject()) : nullptr;
    if (view == nullptr || dragged == nullptr || (dragged->nGetClassID() & CID_FILE) == 0)
        return 0;
    char file[OBJECT_PATH_SIZE] = {};
    dragged->GetFile(file, sizeof file);
    // The format is told by the upper-cased name; the file is opened by its own.
    if (!IsImageFormatSupported(kittext::UpperCase(file).c_str()))
        return 0;
    // The object is textured from the file name in its original case, and the view is rendered so
    // the texture shows.
    TextureMe(file, nullptr, 0, 0);
    view->Render(0, nullptr, nullptr);
    return 0;
}

Ovex3DContainer* Ovex3DObject::pGetRenderContainer()
{
    // The view is the container that owns the paint window, looked up through the container
    // manager. The result is null without a manager, or when that container is not a 3D view.
    OvexContainerMgr* containerMgr = pGetOvexContainerMgr();
    if (containerMgr == nullptr)
        return nullptr;
    return View3DFromObject(containerMgr->ContainerFromWindow(hwndGetPaintWindow()));
}

// ---------------------------------------------------------------------------------------------------------
// Tips

void Ovex3DObject::RenderTip(const char* text, int flags)
{
    Ovex3DContainer* view = pGetRenderContainer();
    // No tip is shown before the view is ready to render.
    if (view == nullptr || !view->bGetReadyToRender())
        return;
    char title[OBJECT_TITLE_SIZE] = {};
    char url[OBJECT_PATH_SIZE] = {};
    GetTitle(title, sizeof title);
    GetURL(url, sizeof url);
    // A new tip is made only when there is something to show; otherwise the view's current tip is
    // kept and just re-anchored below.
    if (text != nullptr || title[0] != '\0' || url[0] != '\0') {
        // The view shows one tip: the one it had goes first.
        OvexBalloon* previous = view->pGetTipBalloon();
        view->pSetTipBalloon(nullptr);
        delete previous;
        // Explicit text wins. Otherwise the title is used only when a URL is also present, and the
        // URL in every other case. A title without a URL therefore picks the empty URL and returns
        // here, after the old tip has already been deleted.
        const char* shown = text != nullptr ? text : title[0] != '\0' && url[0] != '\0' ? title : url;
        if (shown[0] == '\0')
            return;
        auto* balloon = new (std::nothrow) OvexBalloon(pGetSessionMgr(), view->hwndGetPaintWindow());
        if (balloon == nullptr)
            return;
        balloon->SetFlags(flags);
        balloon->SetText(shown);
        view->pSetTipBalloon(balloon);
    }
    OvexBalloon* tip = view->pGetTipBalloon();
    if (tip == nullptr || tip->nGetText() == 0)
        return;
    // The corner (5, 5) is used unless the flags allow placing the tip over the shape and the
    // shape's viewport rectangle is found. For example, a rectangle at x 100, width 60, y 40 gives
    // an anchor of (130, 60).
    POINT anchor{kTipCorner, kTipCorner};
    Ovex3DCamera* camera = view->pGetCurrentCamera();
    RkClump* clump = pShape != nullptr ? pShape->pGetClump() : nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    if ((flags & BALLOON_LABEL_MASK) == 0 && clump != nullptr && camera != nullptr && camera->pGetCamera() != nullptr &&
        Ovex3DGetShapeViewportRect(clump, camera->pGetCamera(), &x, &y, &width, &height))
        anchor = {x + width / 2, y + kTipDrop}; // the rectangle lies in the window: the viewport's margins are in it
    tip->SetAnchor(anchor.x, anchor.y);
    Repaint(view->hwndGetPaintWindow());
}

// ---------------------------------------------------------------------------------------------------------
// Mouse: a right drag turns the object, a right click opens its menu, a left click is reported.

int Ovex3DObject::HandleLButtonDown(HWND, int, int, unsigned int) { return 1; }

int Ovex3DObject::HandleRButtonDown(HWND, int x, int y, unsigned int)
{
    Ovex3DContainer* view = pGetRenderContainer();
    if (view == nullptr || !view->bGetReadyToRender())
        return 0;
    const POINT p = ScreenPoint(view, x, y);
    // Arms a possible drag: the view waits for the threshold, the anchor and previous point become
    // the press point, the deltas clear and rotation mode turns on. Capture goes to both the kit
    // and Win32, so moves outside the window still reach this object.
    view->bSetWaitForMouseMoveThreshold(1);
    view->bSetPassedMouseMoveThreshold(0);
    view->lSetAnchorX(p.x);
    view->lSetAnchorY(p.y);
    view->lSetPreviousX(p.x);
    view->lSetPreviousY(p.y);
    view->fSetMouseDeltaX(0);
    view->fSetMouseDeltaY(0);
    nSetMouseMoveModeFlagOn(MOUSEMOVE_ROTATE_OBJECT);
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->SetCapture(this);
    SetCapture(view->hwndGetPaintWindow());
    return 0;
}

int Ovex3DObject::HandleMouseMove(HWND, int x, int y, unsigned int)
{
    Ovex3DContainer* view = pGetRenderContainer();
    if (view == nullptr || !view->bGetReadyToRender())
        return 0;
    const POINT p = ScreenPoint(view, x, y);
    // Once the cursor moves more than 8 pixels from the anchor on either axis, the press becomes a
    // drag and the anchor moves to that point. For example, from (100, 100), a move to (109, 100)
    // passes, but a move to (108, 108) does not.
    if (!view->bGetPassedMouseMoveThreshold() &&
        (std::labs(p.x - view->lGetAnchorX()) > OBJECT3D_DRAG_THRESHOLD ||
         std::labs(p.y - view->lGetAnchorY()) > OBJECT3D_DRAG_THRESHOLD)) {
        view->bSetPassedMouseMoveThreshold(1);
        view->lSetAnchorX(p.x);
        view->lSetAnchorY(p.y);
    }
    // Nothing turns while the threshold is awaited and not yet passed, or when no mouse-move mode
    // is set.
    if ((view->bGetWaitForMouseMoveThreshold() && !view->bGetPassedMouseMoveThreshold()) || nMouseMoveMode == 0)
        return 0;
    if ((nMouseMoveMode & MOUSEMOVE_ROTATE_OBJECT) != 0) {
        const long width = view->lGetViewportWidth();
        const long height = view->lGetViewportHeight();
        // A viewport without area gives no fraction to turn by.
        if (width > 0 && height > 0) {
            // The turn is the fraction of the viewport crossed since the last move. With previous
            // x 149 and new x 109 on a 400-wide viewport, dx is 0.1, giving a turn of 0.314
            // radians about Z; y drives a turn about X the same way.
            const float dx = static_cast<float>(view->lGetPreviousX() - p.x) / static_cast<float>(width);
            const float dy = static_cast<float>(view->lGetPreviousY() - p.y) / static_cast<float>(height);
            view->fSetMouseDeltaX(dx);
            view->fSetMouseDeltaY(dy);
            const _Ovex3dRotation aboutZ{0, 0, 1, dx * kDragTurn};
            Rotate(&aboutZ, OVEX3D_COMBINE_PRE, 1);
            const _Ovex3dRotation aboutX{1, 0, 0, dy * kDragTurn};
            Rotate(&aboutX, OVEX3D_COMBINE_PRE, 1);
            view->Render(0, nullptr, nullptr);
        }
    }
    // The previous point advances on every move, whether or not anything turned, so the next delta
    // counts only new motion.
    view->lSetPreviousX(p.x);
    view->lSetPreviousY(p.y);
    return 0;
}

int Ovex3DObject::HandleRButtonUp(HWND, int, int, unsigned int)
{
    // All mouse-move mode bits are cleared, not only rotation, and both captures are released
    // before the menu can open.
    nMouseMoveMode = 0;
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        containerMgr->ReleaseCapture();
    ReleaseCapture();
    Ovex3DContainer* view = pGetRenderContainer();
    // A press that never passed the threshold counts as a click, so the menu opens at the current
    // cursor position. Without a view, no menu opens.
    if (view != nullptr && !view->bGetPassedMouseMoveThreshold()) {
        POINT cursor{};
        GetCursorPos(&cursor);
        OpenObjectMenu(nullptr, cursor.x, cursor.y, 0);
    }
    return 0;
}

int Ovex3DObject::HandleLButtonUp(HWND hwnd, int, int, unsigned int)
{
    OvexContainer* parent = pGetParentContainer();
    OvexContainer* frame = parent != nullptr ? parent->pGetFrameContainer() : nullptr;
    if (frame == nullptr)
        return 1;
    if (OvexObject* report = pGetObjectToReport()) {
        // The record lives on the stack and is passed by address in lParam, so the frame can use
        // it only during this call. Returning 1 lets the base class receive the message as well.
        Ovex3DClickRecord record{report, WM_LBUTTONUP};
        frame->MessageProc(hwnd, WM_COMMAND, CMD_OBJECT_CLICKED, reinterpret_cast<LPARAM>(&record));
    }
    return 1;
}
