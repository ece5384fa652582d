#include "kit/core/ovexdragdropmgr.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"

#include <new>

namespace {

// The clipboard shows its objects as large icons.
constexpr int SHOW_LARGE_ICONS = 2;

template <typename T>
void ClearIf(T*& field, const OvexObject* dying)
{
    if (static_cast<const void*>(field) == static_cast<const void*>(dying))
        field = nullptr;
}

} // namespace

OvexDragDropMgr::OvexDragDropMgr(OvexSessionMgr* mgr) : OvexSession(mgr)
{
    pClipboardContainer = MakeHiddenContainer();
    DragReset();
}

OvexDragDropMgr::~OvexDragDropMgr()
{
    // Detached first: each deletion would otherwise come back through the death hook.
    OvexContainer* dropped = pDroppedFilesContainer;
    OvexContainer* clipboard = pClipboardContainer;
    pDroppedFilesContainer = nullptr;
    pClipboardContainer = nullptr;
    delete dropped;
    delete clipboard;
}

void OvexDragDropMgr::DragReset()
{
    pSourceContainer = nullptr;
    pPendingDragObject = nullptr;
    pDataObject = nullptr;
    pDraggedObject = nullptr;
    pTargetContainer = nullptr;
    pCurrentTarget = nullptr;
    pPreviousTarget = nullptr;
    ulDropEffect = 0;
    hwndCursor = nullptr;
    hwndDocking = nullptr;
    hDragIcon = nullptr;
    ptDrag = POINT{};
    ptPreviousDrag = POINT{};
    hdcScreen = nullptr;
    hdcMemory = nullptr;
    hdcScratch = nullptr;
    hbmSavedBackground = nullptr;
    hbmWork = nullptr;
    bMoved = 0;
    bDocking = 0;
    bOutlineShown = 0;
    nDragState = DRAG_STATE_IDLE;
    nFeedbackMode = 0;
    nOutlinePositionMethod = 0;
    nInsertMode = DRAG_INSERT_ONTO;
    nHotSpotX = 0;
    nHotSpotY = 0;
    nOperation = 0;
}

// The manager owns its hidden containers; they hang in no tree, so that deleting the session container
// never deletes them behind the manager's back.
OvexContainer* OvexDragDropMgr::MakeHiddenContainer()
{
    auto* container = new (std::nothrow) OvexContainer(CID_CONTAINER, nullptr, nullptr, pGetSessionMgr());
    if (container != nullptr) {
        container->nSetShowIcons(SHOW_LARGE_ICONS);
        container->bSetNeverWriteToDisk(1);
    }
    return container;
}

void OvexDragDropMgr::ForgetObject(OvexObject* object)
{
    ClearIf(pSourceContainer, object);
    ClearIf(pPendingDragObject, object);
    ClearIf(pDraggedObject, object);
    ClearIf(pTargetContainer, object);
    ClearIf(pCurrentTarget, object);
    ClearIf(pPreviousTarget, object);
    ClearIf(pDroppedFilesContainer, object);
    ClearIf(pClipboardContainer, object);
}
