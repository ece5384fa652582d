// Finding containers from windows and screen points, and the keyboard extended-selection timer.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <string>
#include <string_view>

namespace {

constexpr int kClassNameSize = 256;

bool IsKitWindowClass(HWND hwnd)
{
    char name[kClassNameSize] = {};
    // GetClassName returns 0 when it fails, and such a window is treated as foreign.
    if (GetClassName(hwnd, name, sizeof name) <= 0)
        return false;
    // Upper-casing the name makes the match case-insensitive. Because the match is a substring
    // search, a class named "myOvexObjectFrame" also counts as a kit window.
    std::string upper(name);
    for (char& c : upper)
        c = kittext::ToUpper(c);
    for (std::string_view kitClass : {"OVEXCONTAINER", "OVEXTOOLBAR", "OVEXOBJECT"}) {
        if (upper.find(kitClass) != std::string::npos)
            return true;
    }
    return false;
}

// Window long 0 of a kit window, taken only when it names a live object.
OvexObject* KitWindowObject(HWND hwnd)
{
    return OvexObjectRegistry::Resolve(static_cast<std::uintptr_t>(GetWindowLongPtr(hwnd, 0)));
}

} // namespace

OvexObject* OvexContainerMgr::ObjectOfWindow(HWND hwnd)
{
    if (hwnd == nullptr || !IsWindow(hwnd))
        return nullptr;
    if (IsKitWindowClass(hwnd))
        return KitWindowObject(hwnd);
    // A control id is any number a window was made with: one beyond the handle table must not be cut
    // down to an index that happens to name an object.
    const LONG_PTR id = GetWindowLongPtr(hwnd, GWLP_ID);
    if (id <= 0 || id > HANDLE_OBJECT_INDEX_MAX)
        return nullptr;
    return OvexObjectRegistry::Resolve(ObjectFromHandle(static_cast<int>(id)));
}

OvexContainer* OvexContainerMgr::ContainerFromWindow(HWND hwnd)
{
    // The class is checked before window long 0 is read, so the extra bytes of a foreign window
    // are never taken for an object.
    if (hwnd == nullptr || !IsWindow(hwnd) || !IsKitWindowClass(hwnd))
        return nullptr;
    return ContainerFromObject(KitWindowObject(hwnd));
}

HWND OvexContainerMgr::ChildWindowFromPoint(HWND hwnd, POINT screen)
{
    if (!IsWindow(hwnd))
        return hwnd;
    HWND current = hwnd;
    for (;;) {
        // Each step converts the same screen point into the current window's client coordinates,
        // because the Win32 call takes client coordinates. That call returns null outside the
        // window and the window itself when no child is hit; either result ends the descent.
        // Hidden and disabled children are not skipped.
        POINT client = screen;
        ScreenToClient(current, &client);
        HWND child = ::ChildWindowFromPoint(current, client);
        if (child == nullptr || child == current)
            return current;
        current = child;
    }
}

OvexContainer* OvexContainerMgr::ContainerFromPoint(const POINT* screen)
{
    if (screen == nullptr)
        return nullptr;
    HWND hwnd = WindowFromPoint(*screen);
    if (hwnd == nullptr || !IsWindow(hwnd))
        return nullptr;
    // An invisible window under the point is checked as it stands, without descending into its
    // children.
    if (IsWindowVisible(hwnd))
        hwnd = ChildWindowFromPoint(hwnd, *screen);
    return ContainerFromWindow(hwnd);
}

void OvexContainerMgr::nSetKeyboardExtendedSelectionMode(int mode)
{
    // The mode is stored before the timer is decided, so a mode such as 2 is kept but still stops
    // the timer.
    nKeyboardExtendedSelectionMode = mode;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    if (mode != 1) {
        if (nExtendedSelectionTimer != -1 && resources != nullptr)
            resources->KillObjectTimer(static_cast<unsigned>(nExtendedSelectionTimer));
        nExtendedSelectionTimer = -1;
        return;
    }
    // A running timer is not restarted. Without a resource manager, mode 1 is recorded but no
    // timer starts.
    if (nExtendedSelectionTimer != -1 || resources == nullptr)
        return;
    // If the focused window is not in a kit container, no timer is made and the field stays -1, so
    // a later call with mode 1 tries again.
    if (OvexContainer* container = ContainerFromObject(ObjectOfWindow(GetFocus())))
        nExtendedSelectionTimer = resources->CreateObjectTimer(container, EXTENDED_SELECTION_TIMER_PERIOD);
}

void OvexContainerMgr::ToggleKeyboardExtendedSelectionMode()
{
    // Mode 1 becomes 0; any other mode, 2 for example, becomes 1.
    nSetKeyboardExtendedSelectionMode(nKeyboardExtendedSelectionMode == 1 ? 0 : 1);
}
