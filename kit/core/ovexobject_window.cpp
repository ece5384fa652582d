// An object's window, its message procedure, opening and its object menu.

#include "kit/core/ovexobject.h"

#include "kit/containers/ovexcontainer.h"

// Focus, keys, clicks and commands of a plain object are handled here once the kit routes window messages.
LRESULT OvexObject::MessageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Sends the object's command to its responder, or posts it to the application window, once the kit routes
// window messages.
int OvexObject::Open(int, int, int, int, RECT*) { return 0; }

OvexContainer* OvexObject::OpenInContainer(int, int, int, int, RECT*, OvexContainer*) { return nullptr; }

void OvexObject::Close() {}

OvexObject* OvexObject::Manipulate() { return nullptr; }

// Shows the object menu once the kit has menus.
void* OvexObject::OpenObjectMenu(const char*, int, int, int) { return nullptr; }

OvexContainer* OvexObject::OpenObjectNotebook(const char*, OvexContainer*, RECT*) { return nullptr; }

// The resource manager's object cursor, once there is one.
HCURSOR OvexObject::hGetObjectCursor() { return nullptr; }

// Creates the window of a windowed object once the kit has windows.
HWND OvexObject::CreateObjectWindow(HWND, unsigned long, void*) { return nullptr; }

// Invalidates the object in its paint window once the kit has windows.
void OvexObject::InvalidateObjectWindow(const RECT*, int) {}

void OvexObject::UpdateObjectWindow() {}

// Stores the object in its window's extra words once the kit has windows.
void OvexObject::AttachObjectToWindow(int) {}

int OvexObject::nGetObjectHandle() { return 0; }

// Without windows yet, the nearest ancestor's window is all there is.
HWND OvexObject::hwndGetParent()
{
    for (OvexObject* up = pGetParentContainer(); up != nullptr; up = up->pGetParentContainer()) {
        if (HWND hwnd = up->hwndGetObject())
            return hwnd;
    }
    return nullptr;
}

// Hides or shows the object and its window once the kit has windows.
void OvexObject::Show(int, int) {}
