#pragma once
// The session's drag-and-drop manager: the state of a drag of kit objects (what is dragged, from where, over
// what, how the feedback is drawn) and the hidden copy-and-paste clipboard container. The drag itself and
// the shell's file-drop protocol are built on these fields by the drag code; this is the plain manager the
// session creates.

#include "kit/core/ovexobjectdeathhooks.h"
#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

class OvexObject;
class OvexContainer;
class OvexDataObject;

// Drag states and feedback modes.
inline constexpr int DRAG_STATE_IDLE = 0;
inline constexpr int DRAG_STATE_DRAGGING = 1;
inline constexpr int DRAG_FEEDBACK_ICON = 1;
inline constexpr int DRAG_FEEDBACK_OUTLINE = 2;
inline constexpr int DRAG_FEEDBACK_NONE = 3;
inline constexpr int DRAG_FEEDBACK_SCREEN_ICON = 4;
// Insert modes: onto the target, or between siblings.
inline constexpr int DRAG_INSERT_ONTO = 1;
inline constexpr int DRAG_INSERT_BETWEEN = 2;
// Operations.
inline constexpr int DRAG_OPERATION_COPY = 1;
inline constexpr int DRAG_OPERATION_MOVE = 2;
inline constexpr int DRAG_OPERATION_FILE_COPY = 3;
inline constexpr int DRAG_OPERATION_FILE_MOVE = 4;
inline constexpr int DRAG_OPERATION_TEMPLATE = 6;

class OvexDragDropMgr : public OvexSession {
public:
    // Makes the clipboard container (hidden, large icons, never written to disk) and resets the drag.
    explicit OvexDragDropMgr(OvexSessionMgr* mgr);
    // Deletes the dropped-files container and the clipboard container.
    ~OvexDragDropMgr() override;

    // Every field of a drag back to its idle value; the clipboard, the outline rectangle and the insertion
    // mark stay.
    virtual void DragReset();

    // The clipboard and the windows that take dropped files; each does nothing until drag and drop is
    // built on them.
    virtual void ClearCopyPasteClipboard() {}
    virtual void CopyToClipboard(OvexObject* object) { (void)object; }
    virtual void PasteFromClipboard(OvexObject* target) { (void)target; }
    virtual void RegisterDragDrop(HWND hwnd) { (void)hwnd; }
    virtual void UnRegisterDragDrop(HWND hwnd) { (void)hwnd; }

    bool IsDragging() const { return nDragState == DRAG_STATE_DRAGGING; }
    int nGetDragState() const { return nDragState; }
    void nSetDragState(int state) { nDragState = state; }

    OvexContainer* pGetSourceContainer() const { return pSourceContainer; }
    void pSetSourceContainer(OvexContainer* container) { pSourceContainer = container; }
    OvexObject* pGetPendingDragObject() const { return pPendingDragObject; }
    void pSetPendingDragObject(OvexObject* object) { pPendingDragObject = object; }
    OvexDataObject* pGetDataObject() const { return pDataObject; }
    void pSetDataObject(OvexDataObject* data) { pDataObject = data; }
    OvexObject* pGetDraggedObject() const { return pDraggedObject; }
    void pSetDraggedObject(OvexObject* object) { pDraggedObject = object; }
    OvexContainer* pGetTargetContainer() const { return pTargetContainer; }
    void pSetTargetContainer(OvexContainer* container) { pTargetContainer = container; }
    OvexObject* pGetCurrentTarget() const { return pCurrentTarget; }
    void pSetCurrentTarget(OvexObject* object) { pCurrentTarget = object; }
    OvexObject* pGetPreviousTarget() const { return pPreviousTarget; }
    void pSetPreviousTarget(OvexObject* object) { pPreviousTarget = object; }
    OvexContainer* pGetDroppedFilesContainer() const { return pDroppedFilesContainer; }
    OvexContainer* pGetClipboardContainer() const { return pClipboardContainer; }

    unsigned long* pGetDropEffect() { return &ulDropEffect; }
    HWND hwndGetCursorWindow() const { return hwndCursor; }
    void hwndSetCursorWindow(HWND hwnd) { hwndCursor = hwnd; }
    HWND hwndGetDockingWindow() const { return hwndDocking; }
    void hwndSetDockingWindow(HWND hwnd) { hwndDocking = hwnd; }
    HICON hGetDragIcon() const { return hDragIcon; }
    void hSetDragIcon(HICON icon) { hDragIcon = icon; }
    POINT* ptGetDragPosition() { return &ptDrag; }
    POINT* ptGetPreviousDragPosition() { return &ptPreviousDrag; }
    RECT* rcGetOutline() { return &rcOutline; }
    RECT* rcGetInsertionMark() { return &rcInsertionMark; }

    int bGetMoved() const { return bMoved; }
    void bSetMoved(int moved) { bMoved = moved; }
    int bGetDocking() const { return bDocking; }
    void bSetDocking(int docking) { bDocking = docking; }
    int bGetOutlineShown() const { return bOutlineShown; }
    int nGetFeedbackMode() const { return nFeedbackMode; }
    void nSetFeedbackMode(int mode) { nFeedbackMode = mode; }
    int nGetOutlinePositionMethod() const { return nOutlinePositionMethod; }
    void nSetOutlinePositionMethod(int method) { nOutlinePositionMethod = method; }
    int nGetInsertMode() const { return nInsertMode; }
    void nSetInsertMode(int mode) { nInsertMode = mode; }
    POINT ptGetHotSpot() const { return POINT{nHotSpotX, nHotSpotY}; }
    void SetHotSpot(int x, int y)
    {
        nHotSpotX = x;
        nHotSpotY = y;
    }
    int nGetOperation() const { return nOperation; }
    void nSetOperation(int operation) { nOperation = operation; }

private:
    // Clears every pointer that names a dying object, so that a drag never reaches a deleted one.
    void ForgetObject(OvexObject* object);
    OvexContainer* MakeHiddenContainer();

    OvexContainer* pSourceContainer = nullptr;
    OvexObject* pPendingDragObject = nullptr;
    OvexDataObject* pDataObject = nullptr;
    OvexObject* pDraggedObject = nullptr;
    OvexContainer* pTargetContainer = nullptr;
    OvexObject* pCurrentTarget = nullptr;
    OvexObject* pPreviousTarget = nullptr;
    OvexContainer* pDroppedFilesContainer = nullptr;
    unsigned long ulDropEffect = 0;
    HWND hwndCursor = nullptr;
    HWND hwndDocking = nullptr;
    HICON hDragIcon = nullptr;
    POINT ptDrag{};
    POINT ptPreviousDrag{};
    RECT rcOutline{};
    RECT rcInsertionMark{};
    HDC hdcScreen = nullptr;
    HDC hdcMemory = nullptr;
    HDC hdcScratch = nullptr;
    HBITMAP hbmSavedBackground = nullptr;
    HBITMAP hbmWork = nullptr;
    int bMoved = 0;
    int bDocking = 0;
    int bOutlineShown = 0;
    int nDragState = DRAG_STATE_IDLE;
    int nFeedbackMode = 0;
    int nOutlinePositionMethod = 0;
    int nInsertMode = DRAG_INSERT_ONTO;
    int nHotSpotX = 0;
    int nHotSpotY = 0;
    int nOperation = 0;
    OvexContainer* pClipboardContainer = nullptr;
    OvexObjectDeathHook deathHook{[this](OvexObject* dying) { ForgetObject(dying); }};
};
