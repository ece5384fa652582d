#pragma once
// Whether a 3D view outlived a call that can run anything (a report to the frame container, a click's
// receiver, a pumped message): it is still registered as a live object and the window it had is still a
// window. Window handles are never reused, so a new object at the same address does not pass.

#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/windows.h"

class Ovex3DContainer;

inline bool View3DStillAlive(const Ovex3DContainer* view, HWND ownWindow)
{
    return OvexObjectRegistry::IsLive(view) && (ownWindow == nullptr || IsWindow(ownWindow));
}
