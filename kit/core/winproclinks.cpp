// The window procedure's questions to the session's managers.
//
// The drag-and-drop, resource and library-instance managers and the container's selection operations are
// still arriving; until they are here each question gets the answer of a session without that manager
// (no drag, no application window, no foreign windows), and selecting a child alone marks it directly.

#include "kit/core/winproclinks.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexobject.h"

namespace winproc {

int DragState(OvexSessionMgr*) { return 0; }

LRESULT DragMessageProc(OvexSessionMgr*, HWND, UINT, WPARAM, LPARAM) { return 0; }

void ClearPendingDragObject(OvexSessionMgr*) {}

OvexObject* ForeignWindowObject(HWND) { return nullptr; }

HWND ApplicationWindow(OvexSessionMgr*) { return nullptr; }

HINSTANCE ResourceModule(OvexSessionMgr*) { return nullptr; }

HCURSOR ArrowCursor(OvexSessionMgr*) { return nullptr; }

OvexContainer* MenuRoot(OvexSessionMgr*) { return nullptr; }

void ClearMenuRoot(OvexSessionMgr*) {}

void SelectAlone(OvexContainer* parent, OvexObject* child)
{
    for (OvexObject* sibling = parent->pGetFirstChild(); sibling != nullptr; sibling = sibling->pGetNextSibling())
        sibling->SetStateFlagOff(OBJECT_STATE_SELECTED);
    child->SetStateFlagOn(OBJECT_STATE_SELECTED);
}

} // namespace winproc
