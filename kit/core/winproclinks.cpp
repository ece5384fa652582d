// The window procedure's questions to the session's managers.

#include "kit/core/winproclinks.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexlibraryinstancemgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexobject.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"

namespace winproc {
namespace {

OvexDragDropMgr* DragDropMgr(OvexSessionMgr* session)
{
    return session != nullptr ? session->pGetOvexDragDropMgr() : nullptr;
}

OvexResourceMgr* ResourceMgr(OvexSessionMgr* session)
{
    return session != nullptr ? session->pGetOvexResourceMgr() : nullptr;
}

} // namespace

int DragState(OvexSessionMgr* session)
{
    OvexDragDropMgr* dragDropMgr = DragDropMgr(session);
    return dragDropMgr != nullptr ? dragDropMgr->nGetDragState() : DRAG_STATE_IDLE;
}

// What the manager takes during a drag, and the dropped-files messages while idle.
LRESULT DragMessageProc(OvexSessionMgr* session, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    OvexDragDropMgr* dragDropMgr = DragDropMgr(session);
    return dragDropMgr != nullptr ? dragDropMgr->MessageProc(hwnd, msg, wParam, lParam) : 0;
}

void ClearPendingDragObject(OvexSessionMgr* session)
{
    if (OvexDragDropMgr* dragDropMgr = DragDropMgr(session))
        dragDropMgr->pSetPendingDragObject(nullptr);
}

// The library-instance table is still arriving; until it does, no foreign window is registered.
OvexObject* ForeignWindowObject(HWND hwnd)
{
    return OvexObjectRegistry::Resolve(GetLibraryInstanceMgr().ObjectFromWindow(hwnd));
}

HWND ApplicationWindow(OvexSessionMgr* session)
{
    OvexResourceMgr* resourceMgr = ResourceMgr(session);
    HWND application = resourceMgr != nullptr ? resourceMgr->hwndGetApplication() : nullptr;
    return application != nullptr && IsWindow(application) ? application : nullptr;
}

HINSTANCE ResourceModule(OvexSessionMgr* session)
{
    OvexResourceMgr* resourceMgr = ResourceMgr(session);
    return resourceMgr != nullptr ? resourceMgr->hGetInstance() : nullptr;
}

OvexContainer* MenuRoot(OvexSessionMgr* session)
{
    OvexResourceMgr* resourceMgr = ResourceMgr(session);
    return resourceMgr != nullptr ? resourceMgr->pGetMenuRoot() : nullptr;
}

void ClearMenuRoot(OvexSessionMgr* session)
{
    if (OvexResourceMgr* resourceMgr = ResourceMgr(session))
        resourceMgr->pSetMenuRoot(nullptr);
}

// The container's own selection operations are still arriving; until they do, the child is marked selected
// and its siblings unmarked directly.
void SelectAlone(OvexContainer* parent, OvexObject* child) { parent->SelectSingleObject(child, 0, 0); }

} // namespace winproc
