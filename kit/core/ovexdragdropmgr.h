#pragma once
// The session's drag-and-drop manager: the state of a drag of kit objects (what is dragged, from where, over
// what, how the feedback is drawn), the drag itself (the feedback on the screen, the object under the
// cursor, the operation, the drop) and the hidden copy-and-paste clipboard container. The session creates
// the OvexWin31DragDropMgr, which adds the shell's file drops both ways.

#include "kit/core/ovexobjectdeathhooks.h"
#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

#include <cstddef>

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

// Answers of an object's QueryContinueDrag and GiveFeedback.
inline constexpr int DRAG_QUERY_DROP = 200;
inline constexpr int DRAG_QUERY_CANCEL = 201;
inline constexpr int DRAG_FEEDBACK_DONE = 202;
inline constexpr int DRAG_QUERY_CONTINUE = 203;
// Key flags handed to QueryContinueDrag for the keyboard.
inline constexpr unsigned long DRAG_KEY_CONTROL = 0x8;
inline constexpr unsigned long DRAG_KEY_SHIFT = 0x4;
inline constexpr unsigned long DRAG_KEY_ALT = 0x12;
// The cancel sound: one event beyond the multimedia manager's six, so it plays nothing.
inline constexpr int DRAG_CANCEL_SOUND_EVENT = 7;
// What WM_DROPOBJECT answers: "FILE", ask the sender for a file drop.
inline constexpr LRESULT DROP_OBJECT_FILE = 0x454C4946;
// The longest dropped path a file object takes; a longer one is skipped, never cut.
inline constexpr std::size_t DROPPED_PATH_MAX = 144;

// Sends the responder message of a dropped attribute object (or a font push button) to `window`, its
// texts made safe to hand over (kit/core/respondermessage.h).
void SendDroppedResponderMessage(OvexObject* dragged, HWND window);
// True for an attribute object, or a push button whose responder message sets a font.
bool IsDroppedResponder(OvexObject* dragged);

class OvexDragDropMgr : public OvexSession {
public:
    // Makes the clipboard container (hidden, large icons, never written to disk) and resets the drag.
    explicit OvexDragDropMgr(OvexSessionMgr* mgr);
    // Deletes the dropped-files container and the clipboard container.
    ~OvexDragDropMgr() override;

    // The copy-and-paste clipboard. Reopening replaces (and deletes) the clipboard container; pasting an
    // empty clipboard does nothing.
    virtual void OpenCopyPasteClipboard();
    virtual void ClearCopyPasteClipboard();
    virtual void CopyToClipboard(OvexObject* object);
    virtual void PasteFromClipboard(OvexObject* target);
    // Every mouse and key message of kit windows during a drag. Always 0.
    virtual LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Starts a drag of `object` at the screen point in feedback mode `mode`.
    virtual int DoDragDrop(OvexObject* object, POINT* screenPoint, int mode, OvexDataObject* data);
    // One mouse move of the drag (screen point).
    virtual int DragObjects(unsigned keys, POINT* screenPoint);
    // The button release of the drag: 1 when a receiver took the drop.
    virtual int DropObjects(unsigned keys, POINT* screenPoint);
    virtual void DragEnd();
    // Every field of a drag back to its idle value; the clipboard, the outline rectangle and the insertion
    // mark stay.
    virtual void DragReset();
    virtual void SetupDragScreen();
    // Restores the screen, releases the mouse and gives back every device context and bitmap.
    virtual void CleanUpDragScreen();
    virtual void SaveDragScreen(int mode);
    virtual void RestoreDragScreen(int mode);
    virtual void ShowDragOutline(RECT* rect);
    virtual void HideDragOutline();
    // Makes the container of dropped files, deleting the one it replaces.
    virtual void OpenDragDropClipboard();
    // 1 when the drop at the current place is allowed.
    virtual int ValidateDropOperation();
    virtual int GetDragDropOperation();
    virtual void RegisterDragDrop(HWND hwnd);
    virtual void UnRegisterDragDrop(HWND hwnd);

    // The selected children of the source that a drag of several objects moves: the source's selected
    // children when more than one is selected and the dragged object is one of them; else the dragged
    // object alone.
    bool IsDraggingSelection();
    // True when `object` is the dragged object, one of the dragged selected objects, or inside one.
    bool IsInsideDraggedObjects(OvexObject* object);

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
    void pSetDroppedFilesContainer(OvexContainer* container) { pDroppedFilesContainer = container; }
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

    HDC hdcGetScreen() const { return hdcScreen; }
    // The bitmaps and device contexts the drag holds (0 when idle): for checks that nothing leaks.
    int nGetHeldScreenResources() const;

protected:
    // Re-reads the fields after a call into an object, which may have ended the drag or deleted the
    // objects it names.
    bool StillDragging() const { return nDragState == DRAG_STATE_DRAGGING; }
    // Draws the outline rectangles (one, or three nested) with XOR-like inversion.
    void DrawOutline(const RECT& rect);
    // Puts the screen back and gives back the device contexts and bitmaps of the feedback.
    void ReleaseScreenResources();
    OvexContainer* MakeHiddenContainer();

private:
    // Clears every pointer that names a dying object, so that a drag never reaches a deleted one.
    void ForgetObject(OvexObject* object);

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
    // 1 while the saved background holds the screen under the drag icon.
    int bScreenSaved = 0;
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

// The session's manager: adds the shell's file-drop protocol (files dropped from the shell onto kit
// windows, kit objects dropped as files onto other programs' windows) and its clipboard.
class OvexWin31DragDropMgr : public OvexDragDropMgr {
public:
    explicit OvexWin31DragDropMgr(OvexSessionMgr* mgr);
    ~OvexWin31DragDropMgr() override = default;

    void OpenCopyPasteClipboard() override;
    void ClearCopyPasteClipboard() override;
    void CopyToClipboard(OvexObject* object) override;
    void PasteFromClipboard(OvexObject* target) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int DragObjects(unsigned keys, POINT* screenPoint) override;
    int DropObjects(unsigned keys, POINT* screenPoint) override;
    void DragReset() override;

    // Fills the dropped-files container with one selected file object per dropped path and gives the drop
    // block back (DragFinish). Paths longer than DROPPED_PATH_MAX are skipped.
    void CopyWin31ToClipBoard(HDROP drop);

private:
    LRESULT DropShellFiles(HWND hwnd, HDROP drop);
    // Hands the selected children of `source` to `window` as one WM_DROPFILES; 0 when nothing was sent.
    int SendFilesToWindow(OvexContainer* source, HWND window, POINT screenPoint);
};
