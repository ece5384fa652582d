// The 3D view's message procedure: its message handlers first, hover tracking over picked objects, then
// paint, size, timer, palette, keys and mouse to the view's handlers (or the hit object's), the context menu
// keys to the default procedure and its question to the view's menu, menu check marks and the view's own
// commands; whatever they leave goes on to the container.

#include "world3d/view/ovex3dcontainer.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcommands.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/view3dalive.h"

#include <algorithm>

namespace {

// Motions during which the cursor is left as it is.
constexpr int CURSOR_HELD_MOTIONS = CAMERA_MOTION_TRANSLATE | CAMERA_MOTION_PAN | CAMERA_MOTION_TILT | CAMERA_MOTION_ORBIT;
// Motions during which hover tracking rests.
constexpr int HOVER_RESTING_MOTIONS = CURSOR_HELD_MOTIONS | CAMERA_MOTION_BANK;
// Container class flags of a view embedded in a page by the host plug-in.
constexpr int EMBEDDED_IN_PAGE = 0x10 | 0x08;
constexpr int BACKGROUND_BRUSH_INDEX = 0;

struct MousePoint {
    int x = 0;
    int y = 0;
    unsigned int keys = 0;
};

MousePoint MouseOf(WPARAM wParam, LPARAM lParam)
{
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), LOWORD(static_cast<std::uintptr_t>(wParam))};
}

// The object under the mouse becomes the view's hit object, with leave and enter reports on a change; the
// view itself under the mouse clears it.
void TrackHover(Ovex3DContainer& view, HWND hwnd, const MousePoint& m)
{
    if (GetCapture() != nullptr)
        return;
    if (Ovex3DCamera* camera = view.pGetCurrentCamera();
        camera != nullptr && (camera->nGetAnimationMode() & HOVER_RESTING_MOTIONS) != 0)
        return;
    // The pick takes the client point (it allows for the margins itself); the objects get it relative to the
    // viewport.
    POINT client{m.x, m.y};
    OBJECTFROMPOINTSTRUCT result;
    OvexObject* found = view.ChildObjectFromPoint(&client, &result, 0, 0);
    const POINT p{m.x - view.nGetLeftMargin(), m.y - view.nGetTopMargin()};
    OvexObject* next = found == &view ? nullptr : found;
    OvexObject* previous = view.pGetHitObject();
    if (previous == next)
        return;
    const View3DLife ownLife(&view);
    const OvexWeak<OvexObject> nextRef(next);
    if (previous != nullptr) {
        previous->MouseLeave(hwnd, p.x, p.y, static_cast<unsigned short>(m.keys));
        if (!View3DStillAlive(ownLife))
            return;
    }
    next = nextRef.Get();
    view.pSetHitObject(next);
    if (next != nullptr)
        next->MouseEnter(hwnd, p.x, p.y, static_cast<unsigned short>(m.keys));
}

// The 3D object that takes the mouse instead of the view: in author mode any 3D object under the mouse,
// else only one of another class than plain 3D objects and views. A hit object that no longer lives reads
// as none.
Ovex3DObject* MouseTaker(Ovex3DContainer& view)
{
    OvexObject* hit = view.pGetHitObject();
    if (hit == nullptr)
        return nullptr;
    const unsigned int classId = hit->nGetClassID();
    if (view.nGetNavigationMode() != NAVIGATION_AUTHOR && (classId == CID_3DOBJECT || classId == CID_3DCONTAINER))
        return nullptr;
    return Object3DFromObject(hit);
}

// Gives a mouse message to the hit object or the view; `taken` says whether a handler had it.
LRESULT RouteMouse(Ovex3DContainer& view, HWND hwnd, UINT msg, const MousePoint& m, bool& taken)
{
    taken = true;
    if (Ovex3DObject* object = MouseTaker(view)) {
        switch (msg) {
        case WM_LBUTTONDOWN: return object->HandleLButtonDown(hwnd, m.x, m.y, m.keys);
        case WM_RBUTTONDOWN: return object->HandleRButtonDown(hwnd, m.x, m.y, m.keys);
        case WM_LBUTTONUP: return object->HandleLButtonUp(hwnd, m.x, m.y, m.keys);
        case WM_RBUTTONUP: return object->HandleRButtonUp(hwnd, m.x, m.y, m.keys);
        default: return object->HandleMouseMove(hwnd, m.x, m.y, m.keys);
        }
    }
    switch (msg) {
    case WM_LBUTTONDOWN: return view.HandleLButtonDown(hwnd, m.x, m.y, m.keys);
    case WM_RBUTTONDOWN: return view.HandleRButtonDown(hwnd, m.x, m.y, m.keys);
    case WM_LBUTTONUP: return view.HandleLButtonUp(hwnd, m.x, m.y, m.keys);
    case WM_RBUTTONUP: return view.HandleRButtonUp(hwnd, m.x, m.y, m.keys);
    default:
        // A move reaches the view only while one of its drags is under way.
        if (view.nGetMouseMoveMode() == 0) {
            taken = false;
            return 0;
        }
        return view.HandleMouseMove(hwnd, m.x, m.y, m.keys);
    }
}

// With the window size optimised, the client area around the viewport gets the window background.
void FillAroundViewport(Ovex3DContainer& view, HWND hwnd, HDC dc)
{
    OvexResourceMgr* resources = view.pGetOvexResourceMgr();
    const HBRUSH brush = resources != nullptr ? resources->hbrGetBrush(BACKGROUND_BRUSH_INDEX) : nullptr;
    RECT client{};
    if (brush == nullptr || !GetClientRect(hwnd, &client))
        return;
    const LONG left = view.nGetLeftMargin();
    const LONG top = view.nGetTopMargin();
    const LONG right = std::min(client.right, static_cast<LONG>(left + view.lGetViewportWidth()));
    const LONG bottom = std::min(client.bottom, static_cast<LONG>(top + view.lGetViewportHeight()));
    const RECT bands[] = {
        {client.left, client.top, client.right, top},
        {client.left, bottom, client.right, client.bottom},
        {client.left, top, left, bottom},
        {right, top, client.right, bottom},
    };
    for (const RECT& band : bands) {
        if (band.right > band.left && band.bottom > band.top)
            FillRect(dc, &band, brush);
    }
}

void PaintView(Ovex3DContainer& view, HWND hwnd)
{
    PAINTSTRUCT paint{};
    if (HDC dc = BeginPaint(hwnd, &paint)) {
        if ((view.lGetOptions() & VIEW3D_OPTION_OPTIMIZE_WINDOW) != 0)
            FillAroundViewport(view, hwnd, dc);
        view.Render((view.nGetRequest() & OBJECT_REQUEST_IMAGE_ERASE) != 0 ? 1 : 0, dc, &paint.rcPaint);
    }
    view.TerminatePaintRequest();
    EndPaint(hwnd, &paint);
}

// Only a view embedded in a page realises the display's palette, as a background palette.
LRESULT RealizeViewPalette(Ovex3DContainer& view)
{
    if ((view.nGetContainerClassFlags() & EMBEDDED_IN_PAGE) != EMBEDDED_IN_PAGE)
        return 0;
    HPALETTE palette = nullptr;
    Ovex3DGetDeviceInfo(OVEX3D_INFO_PALETTE, &palette, sizeof palette);
    const HWND paintWindow = view.hwndGetPaintWindow();
    if (palette == nullptr || paintWindow == nullptr)
        return 1;
    UINT changed = 0;
    if (HDC dc = GetDC(paintWindow)) {
        const HPALETTE old = SelectPalette(dc, palette, TRUE);
        changed = RealizePalette(dc);
        SelectPalette(dc, old, TRUE);
        ReleaseDC(paintWindow, dc);
    }
    if (changed != 0) {
        InvalidateRect(paintWindow, nullptr, FALSE);
        UpdateWindow(paintWindow);
    }
    return 1;
}

// Shift+F10 and the Menu key go to the default procedure, which asks the window for its context menu; the
// view's key handlers would take them as any other key.
bool AsksForContextMenu(UINT msg, WPARAM key)
{
    if (key == static_cast<WPARAM>(VK_APPS))
        return true;
    return msg == WM_SYSKEYDOWN && key == static_cast<WPARAM>(VK_F10) && GetKeyState(VK_SHIFT) < 0;
}

// The view's menu asked for by the keyboard (the point -1) opens at the viewport's top-left corner, one asked
// for at a point opens there. A view not ready to render has no menu, as with the right button.
bool OpenContextMenu(Ovex3DContainer& view, HWND hwnd, LPARAM lParam)
{
    if (view.bGetReadyToRender() == 0 || view.pGetCurrentCamera() == nullptr)
        return false;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (lParam == static_cast<LPARAM>(-1)) {
        at = POINT{view.nGetLeftMargin(), view.nGetTopMargin()};
        ClientToScreen(hwnd, &at);
    }
    view.OpenObjectMenu(nullptr, static_cast<int>(at.x), static_cast<int>(at.y), 0);
    return true;
}

} // namespace

LRESULT Ovex3DContainer::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (OvexContainer* handlers = pGetHandlerContainer();
        handlers != nullptr && handlers->BroadcastToChildMessageHandlers(hwnd, msg, wParam, lParam) == 0)
        return 0;
    const View3DLife ownLife(this);
    const bool mouse = msg >= WM_MOUSEFIRST && msg <= WM_RBUTTONDBLCLK;
    if (mouse) {
        TrackHover(*this, hwnd, MouseOf(wParam, lParam));
        if (!View3DStillAlive(ownLife))
            return 0;
    }
    switch (msg) {
    case WM_PAINT:
        // The view's paint is whole: the container's own would draw the same frame again.
        PaintView(*this, hwnd);
        return 0;
    case WM_SIZE:
        SizeViewport();
        break;
    case WM_TIMER:
        HandleTimer(hwnd, static_cast<UINT>(wParam), reinterpret_cast<TIMERPROC>(lParam));
        if (!View3DStillAlive(ownLife))
            return 0;
        break;
    case WM_QUERYNEWPALETTE:
        return RealizeViewPalette(*this);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (AsksForContextMenu(msg, wParam))
            return DefaultProcessing(hwnd, msg, wParam, lParam);
        if (HandleKeyDown(hwnd, wParam, lParam) == 0)
            return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (AsksForContextMenu(msg, wParam))
            return DefaultProcessing(hwnd, msg, wParam, lParam);
        if (HandleKeyUp(hwnd, wParam, lParam) == 0)
            return 0;
        break;
    case WM_CONTEXTMENU:
        if (OpenContextMenu(*this, hwnd, lParam))
            return 0;
        break;
    case WM_CHAR:
        if (HandleChar(hwnd, wParam, lParam) == 0)
            return 0;
        break;
    case WM_SETCURSOR:
        // While the camera moves the cursor stays as it is.
        if (Ovex3DCamera* camera = pGetCurrentCamera();
            camera != nullptr && (camera->nGetAnimationMode() & CURSOR_HELD_MOTIONS) != 0)
            return 0;
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: {
        if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
            SetFocus(hwndGetPaintWindow());
        bool taken = false;
        const LRESULT result = RouteMouse(*this, hwnd, msg, MouseOf(wParam, lParam), taken);
        if (!View3DStillAlive(ownLife))
            return 0;
        // A handler's 0 takes the message; a left button down always goes on to the container too.
        if (taken && result == 0 && msg != WM_LBUTTONDOWN)
            return 0;
        break;
    }
    case WM_INITMENUPOPUP:
        HandleInitMenu(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_COMMAND:
    case WM_OVEXCOMM: {
        LRESULT result = 0;
        if (View3DCommand(*this, hwnd, msg, wParam, lParam, result))
            return result;
        if (!View3DStillAlive(ownLife))
            return 0;
        break;
    }
    default:
        break;
    }
    return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
}
