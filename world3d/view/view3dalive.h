#pragma once
// Whether a 3D view outlived a call that can run anything (a report to the frame container, a click's
// receiver, a pumped message): the very view taken before the call is still a live object (by its serial,
// so a new object at the same address does not pass) and the window it had is still a window.

#include "kit/core/ovexweak.h"
#include "platform/win32/windows.h"
#include "world3d/view/ovex3dcontainer.h"

// A view and its window, taken before the call.
struct View3DLife {
    explicit View3DLife(Ovex3DContainer* view) : view(view), window(view != nullptr ? view->hwndGetObject() : nullptr) {}
    OvexWeak<Ovex3DContainer> view;
    HWND window = nullptr;
};

inline bool View3DStillAlive(const View3DLife& life)
{
    return life.view.IsLive() && (life.window == nullptr || IsWindow(life.window));
}
