// The shell's file drops: files dropped from the shell onto kit windows become selected file objects
// offered to the object under the point; kit objects that no kit window takes go to another program's
// window as a file drop.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool AcceptsFiles(HWND hwnd)
{
    return hwnd != nullptr && IsWindow(hwnd) && (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

} // namespace

OvexWin31DragDropMgr::OvexWin31DragDropMgr(OvexSessionMgr* mgr) : OvexDragDropMgr(mgr) {}

void OvexWin31DragDropMgr::OpenCopyPasteClipboard() { OvexDragDropMgr::OpenCopyPasteClipboard(); }

void OvexWin31DragDropMgr::ClearCopyPasteClipboard() { OvexDragDropMgr::ClearCopyPasteClipboard(); }

void OvexWin31DragDropMgr::CopyToClipboard(OvexObject* object) { OvexDragDropMgr::CopyToClipboard(object); }

void OvexWin31DragDropMgr::PasteFromClipboard(OvexObject* target) { OvexDragDropMgr::PasteFromClipboard(target); }

void OvexWin31DragDropMgr::DragReset() { OvexDragDropMgr::DragReset(); }

LRESULT OvexWin31DragDropMgr::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!IsDragging()) {
        switch (msg) {
        case WM_QUERYDROPOBJECT:
            result = LOWORD(wParam) == 0 ? 1 : 0;
            break;
        case WM_DROPOBJECT:
            result = DROP_OBJECT_FILE;
            break;
        case WM_DRAGSELECT:
        case WM_DRAGMOVE:
            result = 1;
            break;
        case WM_DROPFILES:
            result = DropShellFiles(hwnd, reinterpret_cast<HDROP>(wParam));
            break;
        default:
            break;
        }
    }
    OvexDragDropMgr::MessageProc(hwnd, msg, wParam, lParam);
    return result;
}

// The drop block always goes back (DragFinish), whoever takes the files.
LRESULT OvexWin31DragDropMgr::DropShellFiles(HWND hwnd, HDROP drop)
{
    POINT point{};
    DragQueryPoint(drop, &point);
    if (hwnd != nullptr && IsWindow(hwnd))
        ClientToScreen(hwnd, &point);
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    HWND under = WindowFromPoint(point);
    OvexContainer* container = containers != nullptr ? containers->ContainerFromWindow(under) : nullptr;
    if (container == nullptr && containers != nullptr)
        container = containers->ContainerFromWindow(hwnd);
    if (container == nullptr || container->pGetSessionMgr() != pGetSessionMgr()) {
        DragFinish(drop);
        return 0;
    }
    POINT inWindow = point;
    if (HWND window = container->hwndGetObject(); window != nullptr && IsWindow(window))
        ScreenToClient(window, &inWindow);
    OBJECTFROMPOINTSTRUCT hit{};
    // Both are kept while the clipboard is made again: each is asked for by its serial afterwards.
    const OvexWeak<OvexObject> child = container->ChildObjectFromPoint(&inWindow, &hit, 0, 0);
    const OvexWeak<OvexObject> target = container;

    OpenDragDropClipboard();
    OvexContainer* dropped = pGetDroppedFilesContainer();
    if (dropped == nullptr) {
        DragFinish(drop);
        return 0;
    }
    pSetSourceContainer(dropped);
    CopyWin31ToClipBoard(drop);
    if (dropped->pGetFirstChild() != nullptr) {
        nSetDragState(DRAG_STATE_DRAGGING);
        nSetFeedbackMode(0);
        pSetDraggedObject(dropped->pGetFirstChild());
        *ptGetDragPosition() = point;
        *ptGetPreviousDragPosition() = point;
        nSetOperation(DRAG_OPERATION_COPY);
        OvexObject* receiver = child.IsLive() ? child.Get() : target.Get();
        if (receiver != nullptr)
            receiver->Drop(nullptr, 0, &point, pGetDropEffect());
    }
    DragReset();
    // Read again: the drop may have replaced or deleted it.
    if (OvexContainer* leftover = pGetDroppedFilesContainer()) {
        pSetDroppedFilesContainer(nullptr);
        delete leftover;
    }
    return 0;
}

void OvexWin31DragDropMgr::CopyWin31ToClipBoard(HDROP drop)
{
    OvexContainer* dropped = pGetDroppedFilesContainer();
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    OvexObject* previous = nullptr;
    for (UINT i = 0; i < count && dropped != nullptr && factory != nullptr; ++i) {
        const UINT length = DragQueryFile(drop, i, nullptr, 0);
        // A longer path would have to be cut, and a cut path names another file.
        if (length == 0 || length > DROPPED_PATH_MAX)
            continue;
        std::string path(length + 1, '\0');
        DragQueryFile(drop, i, path.data(), length + 1);
        path.resize(length);
        OvexObject* object = factory->NewObject(CID_FILE, "", dropped, previous);
        if (object == nullptr)
            continue;
        previous = object;
        object->SetFile(path.c_str());
        object->SetTitle(kittext::LowerCase(file_objects::NameAndExtension(path)).c_str());
        object->SetStateFlagOn(OBJECT_STATE_SELECTED);
    }
    DragFinish(drop);
}

int OvexWin31DragDropMgr::DragObjects(unsigned keys, POINT* screenPoint)
{
    const int result = OvexDragDropMgr::DragObjects(keys, screenPoint);
    if (!IsDragging() || screenPoint == nullptr)
        return result;
    OvexObject* dragged = pGetDraggedObject();
    if (pGetTargetContainer() == nullptr && !AcceptsFiles(WindowFromPoint(*screenPoint))
        && (dragged == nullptr || ContainerFromObject(dragged) == nullptr))
        if (OvexResourceMgr* resources = pGetOvexResourceMgr())
            SetCursor(resources->hGetNoDropCursor());
    return result;
}

int OvexWin31DragDropMgr::DropObjects(unsigned keys, POINT* screenPoint)
{
    // The drop ends the drag and resets the fields: what a file drop needs is taken first.
    const OvexWeak<OvexContainer> sourceRef = pGetSourceContainer();
    const HWND cursorWindow = screenPoint != nullptr ? WindowFromPoint(*screenPoint) : hwndGetCursorWindow();
    const POINT point = screenPoint != nullptr ? *screenPoint : POINT{};
    const int result = OvexDragDropMgr::DropObjects(keys, screenPoint);
    OvexContainer* source = sourceRef.Get();
    if (result == 1 || source == nullptr || cursorWindow == nullptr
        || !IsWindow(cursorWindow))
        return result;
    return SendFilesToWindow(source, cursorWindow, point);
}

// Only a window that takes files and belongs to no kit container gets them: a kit window has had the kit
// drop already. The block is sized from the names; without a selected name nothing is sent.
int OvexWin31DragDropMgr::SendFilesToWindow(OvexContainer* source, HWND window, POINT screenPoint)
{
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    if (!AcceptsFiles(window) || (containers != nullptr && containers->ContainerFromWindow(window) != nullptr))
        return 0;
    std::vector<std::string> names;
    for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if ((child->nGetState() & OBJECT_STATE_SELECTED) == 0)
            continue;
        char name[OBJECT_PATH_SIZE] = {};
        child->GetCFTextData(name, sizeof name);
        if (name[0] != '\0')
            names.emplace_back(name);
    }
    if (names.empty())
        return 0;
    POINT inWindow = screenPoint;
    ScreenToClient(window, &inWindow);
    const LRESULT area = SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screenPoint.x), static_cast<WORD>(screenPoint.y)));
    if (!IsWindow(window))
        return 0;
    HDROP block = win32::MakeDropBlock(names, inWindow, area != HTCLIENT);
    if (block == nullptr)
        return 0;
    SendMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    return 1;
}
