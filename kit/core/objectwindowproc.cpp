// Routing of every window message of the kit to the object that owns the window.

#include "kit/core/objectwindowproc.h"

#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobject.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/winproclinks.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace {

// Class names are read up to this many characters.
constexpr int kClassNameLength = 40;

std::string UpperClassName(HWND hwnd)
{
    char name[kClassNameLength + 1] = {};
    GetClassName(hwnd, name, sizeof name);
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}


bool IsMouseMessage(UINT msg)
{
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return true;
    default:
        return false;
    }
}

// What the drag-and-drop manager takes while a drag is under way.
bool IsDragMessage(UINT msg) { return IsMouseMessage(msg) || msg == WM_KEYDOWN || msg == WM_KEYUP; }

// What it takes while idle: dropped files and the older shell's drag protocol.
bool IsDropMessage(UINT msg)
{
    return msg == WM_DROPFILES || msg == WM_DROPOBJECT || msg == WM_QUERYDROPOBJECT || msg == WM_DRAGSELECT
           || msg == WM_DRAGMOVE;
}

OvexObject* FindObject(HWND hwnd, std::string_view upperClassName)
{
    if (IsKitWindowClassName(upperClassName))
        return OvexObjectRegistry::Resolve(static_cast<std::uintptr_t>(GetWindowLongPtr(hwnd, 0)));
    if (OvexObject* object = winproc::ForeignWindowObject(hwnd))
        return object;
    // A control id is any number a window was made with; only an object entry of the handle table counts.
    const LONG_PTR controlId = GetWindowLongPtr(hwnd, GWL_ID);
    if (controlId <= 0 || controlId > HANDLE_OBJECT_INDEX_MAX)
        return nullptr;
    return OvexObjectRegistry::Resolve(ObjectFromHandle(static_cast<int>(controlId)));
}

LRESULT CallDefaultProcedure(std::string_view upperClassName, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (DefaultProcedureForClass(upperClassName)) {
    case DefaultWindowProcedure::MdiChild:
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    case DefaultWindowProcedure::Frame:
        // Without its object the frame's MDI client is not known.
        return DefFrameProc(hwnd, nullptr, msg, wParam, lParam);
    case DefaultWindowProcedure::Plain:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

bool IsKitWindowClassName(std::string_view upperClassName)
{
    return kittext::ContainsAny(upperClassName, {"OVEXCONTAINER", "OVEXOBJECT", "OVEXTOOLBAR"});
}

DefaultWindowProcedure DefaultProcedureForClass(std::string_view upperClassName)
{
    if (kittext::Contains(upperClassName, "MDIOVEXCONTAINER"))
        return DefaultWindowProcedure::MdiChild;
    if (kittext::Contains(upperClassName, "YURCOMPOSER"))
        return DefaultWindowProcedure::Frame;
    return DefaultWindowProcedure::Plain;
}

OvexObject* FindWindowObject(HWND hwnd) { return FindObject(hwnd, UpperClassName(hwnd)); }

LRESULT ObjectWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const std::string upperClassName = UpperClassName(hwnd);
    OvexObject* object = FindObject(hwnd, upperClassName);
    if (object == nullptr)
        return CallDefaultProcedure(upperClassName, hwnd, msg, wParam, lParam);

    OvexSessionMgr* session = object->pGetSessionMgr();
    const int dragState = winproc::DragState(session);
    if ((dragState == 1 && IsDragMessage(msg)) || (dragState == 0 && IsDropMessage(msg)))
        return winproc::DragMessageProc(session, object->hwndGetObject(), msg, wParam, lParam);

    if (IsMouseMessage(msg)) {
        OvexContainerMgr* containerMgr = object->pGetOvexContainerMgr();
        OvexObject* capture = containerMgr != nullptr ? containerMgr->GetCapture() : nullptr;
        if (capture != nullptr && OvexObjectRegistry::IsLive(capture))
            return capture->MessageProc(capture->hwndGetObject(), msg, wParam, lParam);
    }
    return object->MessageProc(object->hwndGetObject(), msg, wParam, lParam);
}
