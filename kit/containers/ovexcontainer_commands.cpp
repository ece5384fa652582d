// The container commands (WM_COMMAND and WM_OVEXCOMM) and the notifications of the in-place title edit.

#include "kit/containers/ovexcontainer.h"
#include "kit/containers/ovexwindowscontrol.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexstream.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <cstdint>
#include <memory>

namespace {

// The title edit reads at most 144 characters and the terminator.
constexpr int kTitleEditCapacity = 145;

// The arguments of the folder-file opening command: window type 6, shown normally, framed as type 5.
constexpr int kOpenFolderWindowType = 6;
constexpr int kOpenFolderShow = 5;
constexpr int kOpenFolderFrameType = 5;

} // namespace

void OvexContainer::Refresh()
{
    ArrangeChildren(1, 0, 0, 0);
    Paint(9, nullptr, nullptr);
}

void OvexContainer::Reload()
{
    Fill(nullptr);
    Refresh();
}

// Used by the view commands once the view, icon and text settings are set. It fills and arranges
// the container, selects the first child, paints, and then writes the container out with the new
// settings. Only the tree view passes false, which keeps its header bar as it was.
void OvexContainer::SwitchView(bool initHeaderBar)
{
    if (initHeaderBar)
        InitHeaderBar();
    Fill(nullptr);
    ArrangeChildren(1, 0, 0, 0);
    // SelectSingleObject can run code that deletes or moves the first child. It is made current
    // only if the weak reference still lives and the child still belongs to this container.
    if (OvexObject* first = pGetFirstChild()) {
        const OvexWeak<OvexObject> firstRef(first);
        SelectSingleObject(first, 0, 0);
        if (firstRef.IsLive() && first->pGetParentContainer() == this)
            pSetCurrentObject(first);
    }
    Paint(9, nullptr, nullptr);
    StreamOut(nullptr);
}

// Posts the command to the application window rather than sending it. Nothing is posted when the
// resource manager is missing or its window is no longer a window.
void OvexContainer::PostToApplication(int command, LPARAM lParam)
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
    if (IsWindow(application))
        PostMessage(application, WM_COMMAND, static_cast<WPARAM>(command), lParam);
}

// Clears the clipboard, then copies every focused child in sibling order. With mark set, the
// copied children are also marked, so that CMD_CUT's EraseMarkedChildren removes exactly the
// children just copied.
void OvexContainer::CopySelectionToClipboard(bool mark)
{
    OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr();
    if (dragDrop == nullptr)
        return;
    dragDrop->ClearCopyPasteClipboard();
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if ((child->nGetState() & OBJECT_STATE_FOCUSED) == 0)
            continue;
        dragDrop->CopyToClipboard(child);
        if (mark)
            child->SetStateFlagOn(OBJECT_STATE_MARKED);
    }
}

// The children's message handlers see the command first. When that broadcast answers 0, default
// processing handles the command and none of the cases below runs.
LRESULT OvexContainer::OnCommand(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (BroadcastToChildMessageHandlers(hwnd, msg, wParam, lParam) == 0)
        return DefaultProcessing(hwnd, msg, wParam, lParam);
    // Only the low word of wParam picks the case. The title edit's notification code is taken from
    // the high word of lParam instead.
    const int id = LOWORD(wParam);
    // Writes the container out, applies the change, then fills and refreshes. The show-text and
    // show-icon commands all share this order.
    auto setThenReload = [&](auto&& change) {
        StreamOut(nullptr);
        change();
        Reload();
    };
    // Sets the sort type, sorts the children and refreshes. The five sort commands pass 1 to 5.
    auto sortBy = [&](int sortType) {
        nSetSortType(sortType);
        SortChildren(0);
        Refresh();
    };
    switch (id) {
    case IDC_TITLE_EDIT:
        OnTitleEdit(hwnd, HIWORD(static_cast<DWORD>(lParam)));
        return 0;
    case CMD_DELETE:
        DeleteSelectedChildren();
        return 0;
    case CMD_SHOW_TITLES:
    case CMD_SHOW_DETAILS:
    case CMD_RENAME:
        setThenReload([&] {
            // Titles gives 1, details gives SHOW_TEXT_DETAILS and CMD_RENAME gives 0.
            nSetShowText(id == CMD_SHOW_TITLES ? 1 : id == CMD_SHOW_DETAILS ? SHOW_TEXT_DETAILS : 0);
            InitHeaderBar();
        });
        return 0;
    case CMD_SHOW_LARGE_ICONS:
        setThenReload([&] { nSetShowIcons(2); });
        return 0;
    case CMD_SHOW_SMALL_ICONS:
        setThenReload([&] { nSetShowIcons(1); });
        return 0;
    case CMD_HIDE_ICONS:
        setThenReload([&] { nSetShowIcons(0); });
        return 0;
    case CMD_AUTO_ARRANGE:
        setThenReload([&] { nSetViewType(VIEW_TYPE_AUTO_ARRANGE); });
        return 0;
    case CMD_PROPERTIES: {
        OvexContainerMgr* containers = pGetOvexContainerMgr();
        OvexResourceMgr* resources = pGetOvexResourceMgr();
        if (resources != nullptr && hwnd != nullptr && hwnd == resources->hwndGetApplication()) {
            // The application window is the receiver: posting again would go round for ever. The object
            // posted is taken only while it lives.
            OvexObject* object = lParam != 0 ? OvexObjectRegistry::Resolve(static_cast<std::uintptr_t>(lParam))
                                             : (containers != nullptr ? containers->GetChosenObject() : nullptr);
            if (object != nullptr)
                object->EditProperties();
            return 0;
        }
        // From any other window, the chosen object pointer, which may be null, is posted as lParam
        // for the application window to act on.
        PostToApplication(CMD_PROPERTIES,
                          reinterpret_cast<LPARAM>(containers != nullptr ? containers->GetChosenObject() : nullptr));
        return 0;
    }
    case CMD_SORT_BY_DESCRIPTION: sortBy(1); return 0;
    case CMD_SORT_BY_URL: sortBy(2); return 0;
    case CMD_SORT_BY_DATE: sortBy(3); return 0;
    case CMD_SORT_BY_SIZE: sortBy(4); return 0;
    case CMD_SORT_BY_TYPE: sortBy(5); return 0;
    case CMD_NEW_FOLDER:
        if (OvexObject* made = InstantiateObject(CID_FILECONTAINER, nullptr, nullptr, nullptr))
            made->EditTitle();
        return 0;
    // Small icons and list differ only in view type: both show small icons and title text. Details
    // differs by using SHOW_TEXT_DETAILS for its text.
    case CMD_VIEW_SMALL_ICONS:
        nSetShowIcons(1);
        nSetShowText(1);
        nSetViewType(VIEW_TYPE_ICONS);
        SwitchView(true);
        return 0;
    case CMD_VIEW_LARGE_ICONS:
        nSetViewType(VIEW_TYPE_ICONS);
        nSetShowIcons(2);
        nSetShowText(1);
        SwitchView(true);
        return 0;
    case CMD_VIEW_DETAILS:
        nSetViewType(VIEW_TYPE_DETAILS);
        nSetShowIcons(1);
        nSetShowText(SHOW_TEXT_DETAILS);
        SwitchView(true);
        return 0;
    case CMD_VIEW_LIST:
        nSetShowIcons(1);
        nSetShowText(1);
        nSetViewType(VIEW_TYPE_DETAILS);
        SwitchView(true);
        return 0;
    // The tree view sets no text mode and keeps its header bar, because SwitchView gets false.
    case CMD_VIEW_TREE:
        nSetViewType(VIEW_TYPE_TREE);
        nSetShowIcons(1);
        SwitchView(false);
        return 0;
    // The palette bypasses SwitchView. It writes out first, then fills and arranges, selects
    // nothing, paints with 1 and is not written out again afterwards.
    case CMD_VIEW_PALETTE:
        StreamOut(nullptr);
        nSetViewType(VIEW_TYPE_PALETTE);
        Fill(nullptr);
        ArrangeChildren(1, 0, 0, 0);
        Paint(1, nullptr, nullptr);
        return 0;
    case CMD_NEW_WORLD:
        // The new URL object becomes the chosen object and is posted as CMD_PROPERTIES, so its
        // properties are edited through the application window.
        if (OvexObject* made = InstantiateObject(CID_URL, nullptr, "New World", "newworld.wrl")) {
            if (OvexContainerMgr* containers = pGetOvexContainerMgr())
                containers->SetChosenObject(made);
            PostToApplication(CMD_PROPERTIES, reinterpret_cast<LPARAM>(made));
        }
        return 0;
    case CMD_PASTE:
        // Refresh runs even when there is no drag-drop manager to paste from.
        if (OvexDragDropMgr* dragDrop = pGetOvexDragDropMgr())
            dragDrop->PasteFromClipboard(this);
        Refresh();
        return 0;
    case CMD_CUT:
        // Copying must come before erasing, because erasing deletes the marked children that the
        // copy reads.
        CopySelectionToClipboard(true);
        EraseMarkedChildren(this, 0);
        Refresh();
        return 0;
    case CMD_COPY:
        CopySelectionToClipboard(false);
        Refresh();
        return 0;
    case CMD_ARRANGE:
    case CMD_REARRANGE:
        Refresh();
        return 0;
    case CMD_DISABLE_CHILD:
    case CMD_ENABLE_CHILD: {
        // For these two commands, lParam carries the child's control ID rather than a pointer.
        OvexObject* child = ChildObjectFromControlID(static_cast<unsigned int>(lParam));
        if (child == nullptr)
            return 0;
        // Only an actual change of the disabled bit repaints the child, so a repeated command does
        // nothing.
        const bool disabled = (child->nGetState() & OBJECT_STATE_DISABLED) != 0;
        if (id == CMD_DISABLE_CHILD && !disabled) {
            child->SetStateFlagOn(OBJECT_STATE_DISABLED);
            child->Paint(9, nullptr, nullptr);
        } else if (id == CMD_ENABLE_CHILD && disabled) {
            child->SetStateFlagOff(OBJECT_STATE_DISABLED);
            child->Paint(9, nullptr, nullptr);
        }
        return 0;
    }
    case CMD_OPEN_FOLDER_FILE: {
        OvexSessionMgr* session = pGetSessionMgr();
        // lParam is read as the folder file's path string. A zero lParam or a missing session
        // manager ends the command without effect.
        if (lParam == 0 || session == nullptr)
            return 0;
        session->CreateContainer(CID_CONTAINER, "", nullptr, nullptr, reinterpret_cast<const char*>(lParam), "",
                                 nullptr, kOpenFolderWindowType, 1, 0, kOpenFolderShow, nullptr, nullptr,
                                 kOpenFolderFrameType, 1, 0, nullptr);
        return 0;
    }
    case CMD_SEND_REQUEST:
        // The request is sent to this window synchronously. Unlike the other cases, the command
        // then still gets default processing.
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_OVEXREQUEST, 0, lParam);
        return DefaultProcessing(hwnd, msg, wParam, lParam);
    case CMD_GETINLINEURL:
    case CMD_OPENURL:
        // Arriving as WM_OVEXCOMM, these are not handled here but passed on to the responder or
        // the application.
        if (msg == WM_OVEXCOMM)
            return PassCommandOn(hwnd, msg, wParam, lParam);
        if (lParam != 0) {
            const char* url = reinterpret_cast<const char*>(lParam);
            if (id == CMD_GETINLINEURL)
                RetrieveURL(url);
            else
                OpenURL(url);
        }
        return 0;
    case CMD_REQUESTDONE:
        // No handler took the finished request: the container's stream is read into its view.
        // The stream is taken out while it is read, so that nothing run meanwhile can delete it; it stays
        // the container's afterwards unless the container got another one or died.
        if (OvexContainer* view = pGetViewContainer(); view != nullptr && pGetStream() != nullptr) {
            const OvexWeak<OvexContainer> self(this);
            std::unique_ptr<OvexStream> stream(pGetStream());
            pSetStream(nullptr);
            stream->Seek(0, 0);
            view->FillWithPersistantObjects(stream.get());
            // If the stream is not put back, the unique_ptr frees it when this block ends.
            if (self.IsLive() && pGetStream() == nullptr)
                pSetStream(stream.release());
        }
        return 0;
    // Both commands stop here, so neither reaches the responder, the application or default
    // processing.
    case CMD_OBJECT_CLICKED:
    case CMD_CAMERA_MOVED:
        return 0;
    default:
        return PassCommandOn(hwnd, msg, wParam, lParam);
    }
}

// Tries three routes in order. First, a WM_OVEXCOMM goes to the responder object when that is
// another object. Next, it is posted to a live application window. Otherwise default processing
// handles it, and any window that is not an MDI frame sees the message as WM_COMMAND.
LRESULT OvexContainer::PassCommandOn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    OvexObject* responder = pGetResponderObject();
    if (msg == WM_OVEXCOMM && responder != nullptr && responder != this)
        return responder->MessageProc(responder->hwndGetPaintWindow(), msg, wParam, lParam);
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
    if (msg == WM_OVEXCOMM && IsWindow(application)) {
        // Only the low word goes on as wParam, so the high word is dropped.
        PostMessage(application, WM_COMMAND, LOWORD(wParam), lParam);
        return 0;
    }
    return DefaultProcessing(hwnd, nGetWindowType() == WINDOW_TYPE_MDI_FRAME ? msg : WM_COMMAND, wParam, lParam);
}

// Acts only on escape, enter and focus loss. Each of these clears the resource manager's title
// editor and deletes the edit before going further; any other notification leaves the edit in
// place.
void OvexContainer::OnTitleEdit(HWND hwnd, int notification)
{
    OvexObject* edit = ChildObjectFromControlID(IDC_TITLE_EDIT);
    OvexObject* object = edit != nullptr ? edit->pGetResponderObject() : nullptr;
    if (edit == nullptr || object == nullptr)
        return;
    // ChangeTitle, painting and resynching may run code that deletes the object, so later uses
    // check this weak reference.
    const OvexWeak<OvexObject> objectRef(object);
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    // Returns keyboard focus to the container window and focus to the object. It runs when the
    // edit is escaped or the new title is refused.
    auto refocus = [&] {
        if (IsWindow(hwnd))
            SetFocus(hwnd);
        if (containers != nullptr)
            containers->SetFocusedObject(object, 1);
    };
    if (notification == WRAPPER_NOTIFY_ESCAPE) {
        if (resources != nullptr)
            resources->pSetTitleEditor(nullptr);
        delete edit;
        refocus();
        return;
    }
    if (notification != WRAPPER_NOTIFY_ENTER && notification != WRAPPER_NOTIFY_KILLFOCUS)
        return;
    // Zero-filled, so an edit whose window is gone yields an empty title and the rename is
    // dropped.
    char text[kTitleEditCapacity] = {};
    if (HWND field = edit->hwndGetObject(); IsWindow(field))
        GetWindowText(field, text, kTitleEditCapacity);
    if (resources != nullptr)
        resources->pSetTitleEditor(nullptr);
    delete edit;
    // An empty title, or a ChangeTitle answer other than 1, keeps the old title.
    if (text[0] == '\0' || object->ChangeTitle(text) != 1) {
        refocus();
        return;
    }
    object->SetStateFlagOn(OBJECT_STATE_BUSY);
    object->Paint(1, nullptr, nullptr);
    // The area is copied before Position is called, so the object is placed at the image area's
    // coordinates as they stood before it moved.
    const RECT area = *object->rcGetImageArea();
    object->Position(area.left, area.top);
    object->SetStateFlagOff(OBJECT_STATE_BUSY);
    if (containers != nullptr)
        containers->SetFocusedObject(object, 1);
    if (IsWindow(hwnd))
        SetFocus(hwnd);

    // The folder file of the renamed object takes its new title, and the containers showing it read it again.
    char file[OBJECT_PATH_SIZE];
    // An empty file name means there is no folder file, so no scratch container is made.
    object->GetFile(file, sizeof file);
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    OvexObject* made = factory != nullptr && file[0] != '\0'
                           ? factory->NewObject(CID_CONTAINER, "", pGetSessionContainer(), nullptr)
                           : nullptr;
    // The throwaway container loads the folder file's header and children and takes the object's
    // new title. It writes the file back, serves as the source for resynching the other containers
    // on that file, and is then deleted.
    if (OvexContainer* scratch = ContainerFromObject(made)) {
        scratch->LoadHeader(file);
        scratch->Fill(nullptr);
        scratch->nSetWindowType(WINDOW_TYPE_NONE);
        char title[OBJECT_TITLE_SIZE];
        // The title is copied only if the object lived through the fill.
        if (objectRef.IsLive())
            scratch->SetTitle(object->GetTitle(title, sizeof title));
        scratch->StreamOut(nullptr);
        if (containers != nullptr) {
            containers->RequestResynch(scratch, file);
            containers->ResynchRequestedContainers();
        }
        delete scratch;
    } else {
        // When made did not yield a container, it is deleted here; made may be null.
        delete made;
    }
    // The final paint reaches the object only if it lived through the resynch.
    if (OvexObject* live = objectRef.Get())
        live->Paint(1, nullptr, nullptr);
}
