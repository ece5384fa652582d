/*
 * Runs a drag of kit objects from DoDragDrop to DropObjects or DragEnd, with MessageProc feeding
 * each captured mouse and key message into DragObjects, DropObjects or DragEnd. The manager's
 * fields hold the state of the drag: what is dragged, its source, the container and object under
 * the cursor, the operation and the drop effect. DragReset returns these fields to idle, and the
 * death hook clears any of them that names an object being deleted. Feedback is drawn straight
 * onto the screen DC, either by saving and restoring the background under a 32-pixel icon or by
 * drawing an inverted outline. Every call into an object is followed by a StillDragging check,
 * because that object may end the drag. The hidden clipboard containers are owned here and live
 * outside every tree.
 */
#include "kit/core/ovexdragdropmgr.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexmultimediamgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/respondermessage.h"
#include "platform/win32/windows.h"

#include <new>

namespace {

// The clipboard shows its objects as large icons.
constexpr int SHOW_LARGE_ICONS = 2;
// The size of the saved icon background. The work area is twice that size, with a 16-pixel margin
// on each side, so an icon that moved by at most 16 pixels each way still fits inside it.
constexpr int kIconSize = 32;
constexpr int kWorkSize = 64;
constexpr int kWorkMargin = 16;
// The Escape key's virtual-key code; it is compared with wParam of WM_KEYDOWN and WM_KEYUP.
constexpr int kEscape = 27;

template <typename T>
void ClearIf(T*& field, const OvexObject* dying)
{
    // Compares the bare addresses, so the same template clears both OvexContainer* and OvexObject*
    // fields.
    if (static_cast<const void*>(field) == static_cast<const void*>(dying))
        field = nullptr;
}

// GetKeyState sets the sign bit while the key is held.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

bool AcceptsFiles(HWND hwnd)
{
    return hwnd != nullptr && IsWindow(hwnd) && (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

} // namespace

bool IsDroppedResponder(OvexObject* dragged)
{
    if (dragged == nullptr)
        return false;
    // Only these two kinds are treated as responders whose message goes to the drop window.
    const unsigned cid = dragged->nGetClassID();
    return cid == CID_ATTRIBUTE || (cid == CID_PUSHBUTTON && dragged->nGetResponderMessage() == WM_OVEXSETFONT);
}

// The responder fields come from folder files: the message goes through the safe form, which never hands
// a number on as a pointer.
void SendDroppedResponderMessage(OvexObject* dragged, HWND window)
{
    if (dragged == nullptr || window == nullptr || !IsWindow(window))
        return;
    const ResponderMessage message = SafeResponderMessage(*dragged, dragged->nGetResponderMessage(),
                                                          dragged->lGetResponderParam1(), dragged->lGetResponderParam2());
    SendMessage(window, message.msg, message.wParam, message.lParam);
}

OvexDragDropMgr::OvexDragDropMgr(OvexSessionMgr* mgr) : OvexSession(mgr)
{
    // The clipboard may be null if allocation fails; every user in this file checks for that.
    pClipboardContainer = MakeHiddenContainer();
    DragReset();
}

OvexDragDropMgr::~OvexDragDropMgr()
{
    // Released first, while the fields still describe any drag, so capture and screen DCs are
    // returned before the containers go.
    CleanUpDragScreen();
    // Detached first: each deletion would otherwise come back through the death hook.
    OvexContainer* dropped = pDroppedFilesContainer;
    OvexContainer* clipboard = pClipboardContainer;
    pDroppedFilesContainer = nullptr;
    pClipboardContainer = nullptr;
    delete dropped;
    delete clipboard;
}

// ---- clipboard -------------------------------------------------------------------------------------

void OvexDragDropMgr::OpenCopyPasteClipboard()
{
    // Detached before the delete, so the death hook's ForgetObject does not touch the field while
    // the container is being deleted.
    OvexContainer* old = pClipboardContainer;
    pClipboardContainer = nullptr;
    delete old;
    pClipboardContainer = MakeHiddenContainer();
}

void OvexDragDropMgr::ClearCopyPasteClipboard()
{
    if (pClipboardContainer != nullptr)
        pClipboardContainer->DeleteChildren();
}

void OvexDragDropMgr::CopyToClipboard(OvexObject* object)
{
    // Cloning the clipboard into itself is refused.
    if (object == nullptr || pClipboardContainer == nullptr || object == pClipboardContainer)
        return;
    // The copy is marked selected because Paste and IsDraggingSelection treat the selected
    // children as the payload.
    if (OvexObject* copy = object->Clone(pClipboardContainer, nullptr))
        copy->SetStateFlagOn(OBJECT_STATE_SELECTED);
}

// The clipboard's objects are dropped onto the target as a copy. An empty clipboard pastes nothing.
void OvexDragDropMgr::PasteFromClipboard(OvexObject* target)
{
    // A paste in the middle of a real drag would overwrite the drag's fields, so it is skipped.
    if (target == nullptr || pClipboardContainer == nullptr || pClipboardContainer->pGetFirstChild() == nullptr
        || IsDragging())
        return;
    // Sets up a fake drag whose source is the clipboard and whose operation is copy, then drops it
    // straight onto the target at (0,0) with no screen feedback or capture.
    pClipboardContainer->SetStateForAllChildren(1, OBJECT_STATE_SELECTED);
    nFeedbackMode = DRAG_FEEDBACK_ICON;
    pSourceContainer = pClipboardContainer;
    pDraggedObject = pClipboardContainer->pGetFirstChild();
    nOperation = DRAG_OPERATION_COPY;
    POINT origin{0, 0};
    unsigned long effect = 0;
    target->Drop(nullptr, 0, &origin, &effect);
    // The clipboard keeps its children; only the drag fields are cleared, so the same contents can
    // be pasted again.
    DragReset();
}

void OvexDragDropMgr::OpenDragDropClipboard()
{
    OvexContainer* old = pDroppedFilesContainer;
    pDroppedFilesContainer = nullptr;
    delete old;
    pDroppedFilesContainer = MakeHiddenContainer();
}

// ---- the drag ------------------------------------------------------------------------------------------

int OvexDragDropMgr::DoDragDrop(OvexObject* object, POINT* screenPoint, int mode, OvexDataObject* data)
{
    // Returns -1 while another drag runs, so nested drags never share the fields.
    if (object == nullptr || IsDragging())
        return -1;
    const POINT cursor = screenPoint != nullptr ? *screenPoint : POINT{};
    nDragState = DRAG_STATE_DRAGGING;
    nFeedbackMode = mode;
    pDataObject = data;
    if (mode == DRAG_FEEDBACK_ICON && hDragIcon == nullptr)
        hDragIcon = object->hGetImage();
    pDraggedObject = object;
    pSourceContainer = object->pGetParentContainer();

    // The hot spot is the offset of the cursor inside the feedback image. Example: a container
    // using position method 2, with the cursor at client (40,30), gets hot (47,37), and a screen
    // cursor of (140,130) puts ptDrag at (93,93).
    POINT hot{10, 10};
    if (OvexContainer* container = ContainerFromObject(object)) {
        const int method = container->nGetPositionMethod();
        if (method >= 1 && method <= 3) {
            POINT inWindow = cursor;
            if (HWND hwnd = container->hwndGetObject(); hwnd != nullptr && IsWindow(hwnd))
                ScreenToClient(hwnd, &inWindow);
            hot = POINT{inWindow.x + 7, inWindow.y + 7};
        } else {
            hot = POINT{100, 50};
        }
    } else if (object->nGetClassID() == CID_CONTROLPOINT) {
        hot = POINT{0, 0};
    } else if (pSourceContainer != nullptr
               && (pSourceContainer->nGetShowIcons() == 2 || pSourceContainer->nGetShowIcons() == 3)) {
        // Icon views (show-icons 2 or 3) centre the hot spot in the icon.
        hot = POINT{23, 23};
    }
    SetHotSpot(hot.x, hot.y);
    ptDrag = POINT{cursor.x - hot.x, cursor.y - hot.y};
    // Both positions start equal, so the first restore puts back exactly the square saved by the
    // next line.
    ptPreviousDrag = ptDrag;
    SetupDragScreen();
    SaveDragScreen(0);
    // Every mouse message of the drag comes to the kit, over whatever window the cursor is.
    if (HWND hwnd = object->hwndGetPaintWindow(); hwnd != nullptr && IsWindow(hwnd))
        SetCapture(hwnd);
    return 0;
}

LRESULT OvexDragDropMgr::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Does nothing unless a drag is running, and ignores every message numbered below WM_KEYDOWN.
    if (!IsDragging() || pDraggedObject == nullptr || msg < WM_KEYDOWN)
        return 0;
    if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
        // Key messages carry no modifier state, so it is read from the keyboard and packed into
        // the DRAG_KEY flags.
        unsigned long flags = 0;
        if (KeyDown(VK_CONTROL))
            flags |= DRAG_KEY_CONTROL;
        if (KeyDown(VK_SHIFT))
            flags |= DRAG_KEY_SHIFT;
        if (KeyDown(VK_MENU))
            flags |= DRAG_KEY_ALT;
        // Escape passes 1 as the first argument; an object that answers cancel ends the drag, with
        // a sound when the preferences ask for sounds.
        if (pDraggedObject->QueryContinueDrag(wParam == kEscape ? 1 : 0, flags) == DRAG_QUERY_CANCEL) {
            OvexPreferenceMgr* preferences = pGetOvexPreferenceMgr();
            if (preferences != nullptr && preferences->cUseSounds == 1)
                if (OvexMultiMediaMgr* media = pGetOvexMultiMediaMgr())
                    media->PlaySoundFile(DRAG_CANCEL_SOUND_EVENT, 1);
            DragEnd();
        }
        return 0;
    }
    if (msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP)
        return 0;
    const unsigned keys = static_cast<unsigned>(LOWORD(wParam));
    // Cast through short so that coordinates left of or above the window stay negative.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (hwnd != nullptr && IsWindow(hwnd))
        ClientToScreen(hwnd, &point);
    // The object's answer decides the step; StillDragging is checked next because the object may
    // have ended the drag itself.
    const int answer = pDraggedObject->QueryContinueDrag(0, keys);
    if (!StillDragging())
        return 0;
    if (msg == WM_MOUSEMOVE) {
        if (answer == DRAG_QUERY_CONTINUE) {
            bMoved = 1;
            DragObjects(keys, &point);
        } else {
            DragEnd();
        }
    } else if (answer == DRAG_QUERY_DROP && bMoved != 0) {
        DropObjects(keys, &point);
    } else {
        DragEnd();
    }
    return 0;
}

int OvexDragDropMgr::DragObjects(unsigned keys, POINT* screenPoint)
{
    if (!IsDragging() || pDraggedObject == nullptr || screenPoint == nullptr)
        return 0;
    const POINT cursor = *screenPoint;
    ptDrag = POINT{cursor.x - nHotSpotX, cursor.y - nHotSpotY};
    // The old target is kept so that enter and leave go out only when the object under the cursor
    // changes.
    pPreviousTarget = pCurrentTarget;

    hwndCursor = WindowFromPoint(cursor);
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    pTargetContainer = containers != nullptr ? containers->ContainerFromWindow(hwndCursor) : nullptr;
    // A container of another session is treated as no target at all.
    if (pTargetContainer != nullptr && pTargetContainer->pGetSessionMgr() != pGetSessionMgr())
        pTargetContainer = nullptr;
    pCurrentTarget = nullptr;
    if (pTargetContainer != nullptr) {
        POINT inWindow = cursor;
        ScreenToClient(hwndCursor, &inWindow);
        OBJECTFROMPOINTSTRUCT hit{};
        // The hit test calls into the container's objects, which may end the drag.
        pCurrentTarget = pTargetContainer->ChildObjectFromPoint(&inWindow, &hit, 0, 0);
        if (!StillDragging())
            return 0;
    }

    // Recomputed on each move so that pressing or releasing Control during the drag switches
    // between copy and move.
    GetDragDropOperation();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    const unsigned draggedClass = pDraggedObject->nGetClassID();
    // The cursor shape is set only for plain objects; control points and dragged containers keep
    // theirs.
    if (resources != nullptr && draggedClass != CID_CONTROLPOINT && ContainerFromObject(pDraggedObject) == nullptr) {
        const int valid = ValidateDropOperation();
        if (valid == 0 && nFeedbackMode != DRAG_FEEDBACK_OUTLINE)
            SetCursor(resources->hGetNoDropCursor());
        else if (valid != 0 && nFeedbackMode != DRAG_FEEDBACK_OUTLINE && nOperation == DRAG_OPERATION_COPY)
            SetCursor(resources->hGetDragCopyCursor());
        else
            SetCursor(AcceptsFiles(hwndCursor) ? LoadCursor(nullptr, IDC_ARROW) : resources->hGetNoDropCursor());
    }

    // The icon is lifted off its old place before the targets are told, and the new background is
    // saved only after they have drawn, so the saved square never holds the icon.
    RestoreDragScreen(0);
    if (pCurrentTarget != pPreviousTarget) {
        if (pPreviousTarget != nullptr)
            pPreviousTarget->DragLeave();
        if (!StillDragging())
            return 0;
        if (pCurrentTarget != nullptr)
            pCurrentTarget->DragEnter(nullptr, keys, screenPoint, &ulDropEffect);
        if (!StillDragging())
            return 0;
    }
    SaveDragScreen(0);
    if (pDraggedObject != nullptr)
        pDraggedObject->GiveFeedback(ulDropEffect, hdcScreen, ptDrag.x, ptDrag.y);
    if (!StillDragging())
        return 0;
    if (pCurrentTarget != nullptr)
        pCurrentTarget->DragOver(keys, screenPoint, &ulDropEffect);
    if (!StillDragging())
        return 0;
    // Updated only after a full pass; an early return leaves the old place, which the next restore
    // then uses.
    ptPreviousDrag = ptDrag;
    return 0;
}

int OvexDragDropMgr::DropObjects(unsigned keys, POINT* screenPoint)
{
    if (!IsDragging() || pDraggedObject == nullptr) {
        DragEnd();
        return 0;
    }
    // The screen is put back before any object draws its drop.
    CleanUpDragScreen();
    POINT point = screenPoint != nullptr ? *screenPoint : POINT{};
    // A non-zero answer means the dragged object handled the drop itself, and no receiver is
    // asked.
    int result = pDraggedObject->DropThisObject(nullptr, 0, &point);
    // The fields are read again after every call into an object: a drop may end the drag or close the
    // objects it names.
    if (StillDragging() && pTargetContainer != nullptr && result == 0) {
        OvexObject* receiver = nullptr;
        // Between siblings the container receives the drop; onto an object, that object does.
        if (nInsertMode == DRAG_INSERT_BETWEEN) {
            receiver = pTargetContainer;
        } else if (pCurrentTarget != nullptr) {
            receiver = pCurrentTarget;
        }
        // Dropping onto one of the dragged objects, or onto something inside them, is refused,
        // which keeps an object from being moved into itself.
        if (receiver != nullptr && (IsInsideDraggedObjects(receiver) || receiver->WillIAcceptTheDraggedObjects() == 0))
            result = 1;  // refused
        else if (receiver != nullptr && StillDragging()) {
            receiver->Drop(nullptr, keys, &point, &ulDropEffect);  // the kit has no data objects
            result = 1;
        }
    }
    // Runs on every path, so the target always gets its DragLeave and the fields always go back to
    // idle.
    DragEnd();
    return result;
}

void OvexDragDropMgr::DragEnd()
{
    if (pCurrentTarget != nullptr)
        pCurrentTarget->DragLeave();
    CleanUpDragScreen();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    DragReset();
}

void OvexDragDropMgr::DragReset()
{
    // Run while nDragState still reads dragging, so CleanUpDragScreen releases the capture; the
    // state is set to idle last.
    CleanUpDragScreen();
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

// ---- screen feedback ------------------------------------------------------------------------------------

void OvexDragDropMgr::SetupDragScreen()
{
    // Anything held from an earlier drag is released first, so setting up twice does not leak DCs.
    ReleaseScreenResources();
    // Icon modes need the memory and scratch DCs and both bitmaps; outline mode needs only the
    // screen DC; any other mode takes nothing.
    if (nFeedbackMode == DRAG_FEEDBACK_ICON || nFeedbackMode == DRAG_FEEDBACK_SCREEN_ICON) {
        hdcScreen = GetDC(nullptr);
        hdcMemory = CreateCompatibleDC(hdcScreen);
        hdcScratch = CreateCompatibleDC(hdcScreen);
        hbmSavedBackground = CreateCompatibleBitmap(hdcScreen, kIconSize, kIconSize);
        hbmWork = CreateCompatibleBitmap(hdcScreen, kWorkSize, kWorkSize);
    } else if (nFeedbackMode == DRAG_FEEDBACK_OUTLINE) {
        hdcScreen = GetDC(nullptr);
    }
}

void OvexDragDropMgr::CleanUpDragScreen()
{
    // Capture is released only during a drag, so capture taken by other code while idle is left
    // alone.
    if (GetCapture() != nullptr && IsDragging())
        ReleaseCapture();
    ReleaseScreenResources();
}

void OvexDragDropMgr::ReleaseScreenResources()
{
    // The screen is put back while the DCs still exist; the handles are freed afterwards.
    if (hdcScreen != nullptr)
        RestoreDragScreen(0);
    if (bOutlineShown != 0)
        HideDragOutline();
    if (hbmSavedBackground != nullptr)
        DeleteObject(hbmSavedBackground);
    if (hbmWork != nullptr)
        DeleteObject(hbmWork);
    if (hdcMemory != nullptr)
        DeleteDC(hdcMemory);
    if (hdcScratch != nullptr)
        DeleteDC(hdcScratch);
    if (hdcScreen != nullptr)
        ReleaseDC(nullptr, hdcScreen);
    hbmSavedBackground = nullptr;
    hbmWork = nullptr;
    hdcMemory = nullptr;
    hdcScratch = nullptr;
    hdcScreen = nullptr;
    bScreenSaved = 0;
}

void OvexDragDropMgr::SaveDragScreen(int mode)
{
    // Outline mode never has these handles, so it never saves a background.
    if (hdcScreen == nullptr || hdcMemory == nullptr || hbmSavedBackground == nullptr)
        return;
    const HGDIOBJ previous = SelectObject(hdcMemory, hbmSavedBackground);
    if (mode == 0) {
        BitBlt(hdcMemory, 0, 0, kIconSize, kIconSize, hdcScreen, ptDrag.x, ptDrag.y, SRCCOPY);
    } else if (hdcScratch != nullptr && hbmWork != nullptr) {
        // The 64 x 64 area around the new place; the old background goes back into it at its offset, and
        // the new background is taken from its middle.
        const HGDIOBJ previousWork = SelectObject(hdcScratch, hbmWork);
        const int left = ptDrag.x - kWorkMargin;
        const int top = ptDrag.y - kWorkMargin;
        BitBlt(hdcScratch, 0, 0, kWorkSize, kWorkSize, hdcScreen, left, top, SRCCOPY);
        // Puts the old background into the work copy at its offset. Example: ptDrag (100,100) and
        // previous (104,98) give left and top 84, so it lands at (20,14), and the new background
        // is taken from (16,16).
        BitBlt(hdcScratch, ptPreviousDrag.x - left, ptPreviousDrag.y - top, kIconSize, kIconSize, hdcMemory, 0, 0, SRCCOPY);
        BitBlt(hdcMemory, 0, 0, kIconSize, kIconSize, hdcScratch, kWorkMargin, kWorkMargin, SRCCOPY);
        SelectObject(hdcScratch, previousWork);
    }
    SelectObject(hdcMemory, previous);
    bScreenSaved = 1;
}

void OvexDragDropMgr::RestoreDragScreen(int mode)
{
    if (nFeedbackMode == DRAG_FEEDBACK_OUTLINE) {
        HideDragOutline();
        return;
    }
    // bScreenSaved stops the same saved square from being written back twice.
    if (hdcScreen == nullptr || hdcMemory == nullptr || bScreenSaved == 0)
        return;
    if (mode == 0) {
        const HGDIOBJ previous = SelectObject(hdcMemory, hbmSavedBackground);
        BitBlt(hdcScreen, ptPreviousDrag.x, ptPreviousDrag.y, kIconSize, kIconSize, hdcMemory, 0, 0, SRCCOPY);
        SelectObject(hdcMemory, previous);
    } else if (hdcScratch != nullptr && hbmWork != nullptr) {
        const HGDIOBJ previous = SelectObject(hdcScratch, hbmWork);
        // Writes back the whole 64 x 64 work area that SaveDragScreen(1) composed, which erases
        // the old icon and the new one together.
        BitBlt(hdcScreen, ptDrag.x - kWorkMargin, ptDrag.y - kWorkMargin, kWorkSize, kWorkSize, hdcScratch, 0, 0, SRCCOPY);
        SelectObject(hdcScratch, previous);
    }
    bScreenSaved = 0;
}

void OvexDragDropMgr::DrawOutline(const RECT& rect)
{
    if (hdcScreen == nullptr)
        return;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // The pen is changed only when the resource manager exists, and is put back at the end.
    const HGDIOBJ pen = resources != nullptr ? SelectObject(hdcScreen, resources->hpenGet(KitPen::Grey2)) : nullptr;
    // Drawing with inversion twice restores the pixels, which is how HideDragOutline erases the
    // outline: it draws the same rectangle again.
    const int rop = SetROP2(hdcScreen, R2_NOT);
    DrawFocusRect(hdcScreen, &rect);
    // Position methods 4 to 11 get a single rectangle; every other method gets three nested ones,
    // one pixel apart.
    if (nOutlinePositionMethod < 4 || nOutlinePositionMethod > 11) {
        const RECT outer{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
        const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        DrawFocusRect(hdcScreen, &outer);
        DrawFocusRect(hdcScreen, &inner);
    }
    SetROP2(hdcScreen, rop);
    if (pen != nullptr)
        SelectObject(hdcScreen, pen);
}

void OvexDragDropMgr::ShowDragOutline(RECT* rect)
{
    // The old outline is erased before the rectangle changes, because erasing needs the exact
    // rectangle that was drawn.
    if (bOutlineShown != 0)
        HideDragOutline();
    if (rect != nullptr) {
        rcOutline = *rect;
    } else if (pDraggedObject != nullptr) {
        const RECT* area = pDraggedObject->rcGetImageArea();
        // Takes the size of the image area and places it at ptDrag. Example: an area of
        // (10,10,42,30) with ptDrag (100,50) gives (100,50,132,70). With no rect and no dragged
        // object, the old rcOutline is drawn.
        rcOutline = RECT{ptDrag.x, ptDrag.y, ptDrag.x + (area->right - area->left), ptDrag.y + (area->bottom - area->top)};
    }
    bOutlineShown = 1;
    DrawOutline(rcOutline);
}

void OvexDragDropMgr::HideDragOutline()
{
    // An all-zero rectangle is treated as never drawn.
    const bool zero = rcOutline.left == 0 && rcOutline.top == 0 && rcOutline.right == 0 && rcOutline.bottom == 0;
    if (bOutlineShown != 0 && !zero)
        DrawOutline(rcOutline);
    bOutlineShown = 0;
}

int OvexDragDropMgr::nGetHeldScreenResources() const
{
    int held = 0;
    // Counts the five handles, giving 0 to 5; SetupDragScreen in icon mode makes all five and
    // outline mode one.
    for (const void* handle : {static_cast<const void*>(hdcScreen), static_cast<const void*>(hdcMemory),
                               static_cast<const void*>(hdcScratch), static_cast<const void*>(hbmSavedBackground),
                               static_cast<const void*>(hbmWork)})
        held += handle != nullptr ? 1 : 0;
    return held;
}

// ---- operations -------------------------------------------------------------------------------------------

int OvexDragDropMgr::GetDragDropOperation()
{
    int operation = GetKeyState(VK_CONTROL) <= -127 ? DRAG_OPERATION_COPY : DRAG_OPERATION_MOVE;
    if (pDraggedObject != nullptr) {
        // A template object is always treated as a template drop, whatever Control says.
        if ((pDraggedObject->nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0)
            operation = DRAG_OPERATION_TEMPLATE;
        // Moving is also forbidden when the source forbids moving its children, unless the dragged
        // object is the source itself.
        const bool noMove = (pDraggedObject->nGetRestrictedOp() & OBJECT_RESTRICT_MOVE) != 0
            || (pSourceContainer != nullptr && (pSourceContainer->nGetRestrictedOp() & OBJECT_RESTRICT_MOVE_CHILDREN) != 0
                && static_cast<OvexObject*>(pSourceContainer) != pDraggedObject);
        // Relies on each copy value being one below its move value: a move of 2 becomes a copy of
        // 1, and a file move of 4 becomes a file copy of 3.
        if (noMove && (operation == DRAG_OPERATION_MOVE || operation == DRAG_OPERATION_FILE_MOVE))
            operation -= 1;
    }
    nOperation = operation;
    return operation;
}

bool OvexDragDropMgr::IsDraggingSelection()
{
    return pSourceContainer != nullptr && pDraggedObject != nullptr
        && (pDraggedObject->nGetState() & OBJECT_STATE_SELECTED) != 0
        && pSourceContainer->GetTotalChildrenInState(OBJECT_STATE_SELECTED) > 1;
}

bool OvexDragDropMgr::IsInsideDraggedObjects(OvexObject* object)
{
    if (pDraggedObject == nullptr)
        return false;
    const bool selection = IsDraggingSelection();
    // Walks from the object up through its parents, so anything nested inside a dragged object
    // counts.
    for (OvexObject* node = object; node != nullptr; node = node->pGetParentContainer()) {
        if (node == pDraggedObject)
            return true;
        // When a selection is dragged, any selected direct child of the source counts as dragged.
        if (selection && node->pGetParentContainer() == pSourceContainer
            && (node->nGetState() & OBJECT_STATE_SELECTED) != 0)
            return true;
    }
    return false;
}

int OvexDragDropMgr::ValidateDropOperation()
{
    if (pDraggedObject == nullptr)
        return 0;
    int restricted = 0;
    if (IsDraggingSelection()) {
        // Joins the restrictions of every selected child, so one restricted child restricts the
        // whole selection.
        for (OvexObject* child = pSourceContainer->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            if ((child->nGetState() & OBJECT_STATE_SELECTED) != 0)
                restricted |= child->nGetRestrictedOp();
    } else {
        restricted = pDraggedObject->nGetRestrictedOp();
    }
    const bool copy = nOperation == DRAG_OPERATION_COPY || nOperation == DRAG_OPERATION_FILE_COPY;
    const bool move = nOperation == DRAG_OPERATION_MOVE || nOperation == DRAG_OPERATION_FILE_MOVE;
    if (copy && (restricted & OBJECT_RESTRICT_COPY) != 0)
        return 0;
    // A restricted move is still allowed inside its own container, where it only reorders.
    if (move && (restricted & OBJECT_RESTRICT_MOVE) != 0 && pTargetContainer != pSourceContainer)
        return 0;
    // With no object under the cursor, or in between mode, the container is judged; outside any
    // kit container, the drop is allowed.
    if (pCurrentTarget == nullptr || nInsertMode == DRAG_INSERT_BETWEEN) {
        if (pTargetContainer == nullptr)
            return 1;
        if (IsInsideDraggedObjects(pTargetContainer))
            return 0;
        return pTargetContainer->WillIAcceptTheDraggedObjects() != 0 ? 1 : 0;
    }
    if (IsInsideDraggedObjects(pCurrentTarget))
        return 0;
    return pCurrentTarget->WillIAcceptTheDraggedObjects() != 0 ? 1 : 0;
}

void OvexDragDropMgr::RegisterDragDrop(HWND hwnd) { DragAcceptFiles(hwnd, TRUE); }

void OvexDragDropMgr::UnRegisterDragDrop(HWND hwnd) { DragAcceptFiles(hwnd, FALSE); }

// The manager owns its hidden containers; they hang in no tree, so that deleting the session container
// never deletes them behind the manager's back.
OvexContainer* OvexDragDropMgr::MakeHiddenContainer()
{
    // No parent and no previous sibling, so the container hangs in no tree; allocation failure
    // gives null instead of throwing.
    auto* container = new (std::nothrow) OvexContainer(CID_CONTAINER, nullptr, nullptr, pGetSessionMgr());
    if (container != nullptr) {
        container->nSetShowIcons(SHOW_LARGE_ICONS);
        container->bSetNeverWriteToDisk(1);
    }
    return container;
}

void OvexDragDropMgr::ForgetObject(OvexObject* object)
{
    // A dying clipboard also clears its pointer, so copying and pasting do nothing until a
    // clipboard is opened again.
    ClearIf(pSourceContainer, object);
    ClearIf(pPendingDragObject, object);
    ClearIf(pDraggedObject, object);
    ClearIf(pTargetContainer, object);
    ClearIf(pCurrentTarget, object);
    ClearIf(pPreviousTarget, object);
    ClearIf(pDroppedFilesContainer, object);
    ClearIf(pClipboardContainer, object);
}
