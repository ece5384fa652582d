/*
 * Stands for a folder file, or a directory when its class is CID_FILEDIRECTORY, as an entry of
 * another container. Most work goes through short-lived scratch containers made under the session
 * container and loaded from the entry's file: they answer whether the entry expands, render
 * thumbnails, receive drops and supply the children that ExpandCollapse clones into the parent as
 * deeper tree levels. As a page of a tab strip, the entry can be dragged off into an MDI child
 * window of its own, and the page is then deleted once the drop has returned. Erase deletes the
 * folder file only while no other live object names it.
 */
#include "kit/core/ovexfilecontainer.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexexceptionmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexrequestmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <new>
#include <vector>

using file_objects::FileOf;

namespace {

// The most DeleteFile attempts Erase makes while the error handler keeps answering IDRETRY.
constexpr int kFileErrorRetries = 3;

// Rejects control bytes (below 0x20, and 0x7F), path separators, wildcards, quotes, angle
// brackets, the pipe and the dot. The cast makes bytes above 0x7F compare as large values, so they
// are kept.
bool IsFileNameCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
        return false;
    return std::string_view("\\/:*?\"<>|.").find(c) == std::string_view::npos;
}

// Keeps the accepted characters in their order: "Budget/2" -> "Budget2". Text with none of them
// gives "".
std::string FileNameCharacters(std::string_view text)
{
    std::string kept;
    for (char c : text)
        if (IsFileNameCharacter(c))
            kept += c;
    return kept;
}

// The caller owns the result and deletes it. It is null when the factory or the session container
// is missing, or when the new object is no container.
OvexContainer* NewScratchContainer(OvexObject* asker)
{
    OvexInstantiationMgr* factory = asker->pGetOvexInstantiationMgr();
    OvexContainer* session = asker->pGetSessionContainer();
    if (factory == nullptr || session == nullptr)
        return nullptr;
    return ContainerFromObject(factory->NewObject(CID_CONTAINER, "", session, nullptr));
}

// The children of a container taken before a walk that adds to or deletes from the tree.
std::vector<OvexObject*> ChildrenOf(OvexContainer* container)
{
    std::vector<OvexObject*> children;
    for (OvexObject* child = container != nullptr ? container->pGetFirstChild() : nullptr; child != nullptr;
         child = child->pGetNextSibling())
        children.push_back(child);
    return children;
}

// Whether the marked child of `source`, put into the scratch container `folder` of a dropped-on entry by
// `operation`, is kept anywhere once the scratch container goes: only files that directory entries move or
// copy into a directory (and new folders made from a template there) are; a folder file's container writes
// nothing, so objects put into it would be lost.
bool KeptByTheEntry(OvexContainer* folder, OvexContainer* source, OvexObject* child, int operation)
{
    // A folder file's container has no directory mapping, so it keeps nothing.
    if (folder->bGetMappedToDirectory() == 0)
        return false;
    if (operation == DRAG_OPERATION_TEMPLATE)
        return true;
    // For example, a file entry copied from one directory listing onto a directory entry is kept.
    // The same entry coming from a folder file's container, or a folder entry from anywhere, is
    // not.
    return (operation == DRAG_OPERATION_MOVE || operation == DRAG_OPERATION_COPY) && source->bGetMappedToDirectory() != 0
        && (child->nGetStyle() & OBJECT_STYLE_FOLDER_ENTRY) == 0;
}

} // namespace

OvexFileContainer::OvexFileContainer(unsigned int classId, OvexContainer* parent, OvexObject* after,
                                     OvexSessionMgr* mgr)
    : OvexFile(classId, parent, after, mgr)
{
}

OvexFileContainer::OvexFileContainer(OvexObject* source, OvexContainer* parent, OvexObject* after,
                                     OvexSessionMgr* mgr)
    : OvexFile(source, parent, after, mgr)
{
}

// An expanded tree entry collapses as it dies, so the clones shown under it and their scratch
// folder go with it. This is skipped while the parent or the session is being torn down.
OvexFileContainer::~OvexFileContainer()
{
    OvexContainer* parent = pGetParentContainer();
    OvexContainer* session = pGetSessionContainer();
    const bool teardown = (parent != nullptr && (parent->nGetState() & OBJECT_STATE_SESSION_TEARDOWN) != 0)
        || (session != nullptr && (session->nGetState() & OBJECT_STATE_SESSION_TEARDOWN) != 0);
    if (!teardown && parent != nullptr && IsTreeViewType(parent->nGetViewType())
        && (nGetState() & OBJECT_STATE_EXPANDED) != 0)
        ExpandCollapse(0);
}

void OvexFileContainer::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    OvexFile::AbsorbAttributes(source, withClassIds);
}

OvexObject* OvexFileContainer::Clone(OvexContainer* parent, OvexObject* after)
{
    // This is null when allocation fails; ExpandCollapse skips a null clone.
    return new (std::nothrow) OvexFileContainer(this, parent, after, pGetSessionMgr());
}

// The entry is a tab page when its parent shows the tabs view.
bool OvexFileContainer::InTabView()
{
    OvexContainer* parent = pGetParentContainer();
    return parent != nullptr && parent->nGetViewType() == VIEW_TYPE_TABS;
}

// The result is written into `out`, bounded by `capacity`. When the parent shows no icons or has
// no window type, OvexFile chooses. Otherwise the entry's own image file is used; if that is
// empty, a folder image is chosen by show-icons mode: 2 gives "OVEXFOLDER", any other non-zero
// mode gives "OVEXMFOLDER".
char* OvexFileContainer::GetRecommendedImageFile(char* out, std::size_t capacity)
{
    OvexContainer* parent = pGetParentContainer();
    if (out == nullptr || capacity == 0)
        return out;
    if (parent == nullptr || parent->nGetShowIcons() == 0 || parent->nGetWindowType() == 0)
        return OvexFile::GetRecommendedImageFile(out, capacity);
    GetImageFile(out, capacity);
    if (out[0] == '\0')
        kittext::CopyBounded(out, capacity, parent->nGetShowIcons() == 2 ? "OVEXFOLDER" : "OVEXMFOLDER");
    return out;
}

// When the application window exists, it opens the file path and answers with the window it made.
// Otherwise the entry opens in a container here.
int OvexFileContainer::Open(int method, int, int, int, RECT* rect)
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
    if (application != nullptr) {
        const std::string file = FileOf(this);
        // The entry is flagged open before the synchronous send and cleared only when no live
        // window comes back. A parent that replaces on opening leaves the flag set and returns at
        // once.
        SetStateFlagOn(OBJECT_STATE_OPEN);
        // The path buffer outlives the call because SendMessage returns only after the message is
        // handled.
        const LRESULT answer = SendMessage(application, WM_COMMAND, CMD_HOSTOPENURL, reinterpret_cast<LPARAM>(file.c_str()));
        OvexContainer* parent = pGetParentContainer();
        if (parent != nullptr && parent->bGetReplaceOnOpening() != 0)
            return 0;
        HWND hwnd = reinterpret_cast<HWND>(answer);
        if (hwnd != nullptr && IsWindow(hwnd)) {
            OvexContainerMgr* containers = pGetOvexContainerMgr();
            // The opened container and this entry are linked both ways, so each can find the other
            // later.
            if (OvexContainer* opened = containers != nullptr ? containers->ContainerFromWindow(hwnd) : nullptr) {
                opened->pSetObjectOpenedFrom(this);
                pSetContainerOpenedTo(opened);
            }
        } else {
            SetStateFlagOff(OBJECT_STATE_OPEN);
        }
        return 0;
    }
    // Both replace methods open into the parent container; every other method lets OpenInContainer
    // choose.
    const bool replacing = method == OPEN_METHOD_REPLACE_PARENT || method == OPEN_METHOD_REPLACE_CONNECTED;
    OpenInContainer(method, 0, 0, 0, rect, replacing ? pGetParentContainer() : nullptr);
    char url[OBJECT_PATH_SIZE] = {};
    // A non-empty URL also has the object requested through the request manager.
    if (GetURL(url, sizeof url)[0] != '\0')
        if (OvexRequestMgr* requests = pGetOvexRequestMgr())
            requests->RequestObject(this, 0, url);
    return 0;
}

// Only the header is loaded, into a container marked never written, so deleting it leaves the file
// as it was. The caller owns the result.
OvexContainer* OvexFileContainer::LoadScratchFolder()
{
    OvexContainer* scratch = NewScratchContainer(this);
    if (scratch == nullptr)
        return nullptr;
    scratch->bSetNeverWriteToDisk(1);
    const std::string file = FileOf(this);
    scratch->LoadHeader(file.c_str());
    return scratch;
}

int OvexFileContainer::IsExpandable()
{
    if (FileOf(this).empty())
        return 0;
    OvexContainer* scratch = LoadScratchFolder();
    if (scratch == nullptr)
        return 0;
    // The entry is expandable when the header counts at least one persistent object.
    const int expandable = scratch->nGetTotalPersistantObjects() != 0 ? 1 : 0;
    delete scratch;
    return expandable;
}

HBITMAP OvexFileContainer::CreateThumbnail(int width, int height)
{
    // The folder is opened invisibly just for the rendering, and is marked never written before it
    // is deleted.
    OvexContainer* folder = OpenInContainer(OPEN_METHOD_INVISIBLE, 0, 0, 0, nullptr, nullptr);
    if (folder == nullptr)
        return nullptr;
    HBITMAP bitmap = nullptr;
    folder->RenderCFBitmap(bitmap, width, height);
    folder->bSetNeverWriteToDisk(1);
    delete folder;
    return bitmap;
}

int OvexFileContainer::PrepDrag(HWND hwnd, unsigned short keys, POINT* point)
{
    // The drag is refused (-1) when the drag restriction bit is set, or when the entry is a tab
    // page.
    if (AmIOperable(OBJECT_RESTRICT_DRAG) == OBJECT_RESTRICT_DRAG || InTabView())
        return -1;
    return OvexFile::PrepDrag(hwnd, keys, point);
}

int OvexFileContainer::GiveFeedback(unsigned long effect, HDC hdc, int x, int y)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HWND application = resources != nullptr ? resources->hwndGetApplication() : nullptr;
    // Outside a tab view, or without the drag or application window, the plain file feedback is
    // used.
    if (!InTabView() || drag == nullptr || application == nullptr)
        return OvexFile::GiveFeedback(effect, hdc, x, y);
    drag->nSetOutlinePositionMethod(2);
    drag->bSetDocking(0);
    drag->hwndSetDockingWindow(application);
    const POINT hot = drag->ptGetHotSpot();
    // Example: previous drag position (100,50) and hot spot (10,5) put the outline corner at
    // screen point (110,55) before it is made client-relative.
    POINT place{drag->ptGetPreviousDragPosition()->x + hot.x, drag->ptGetPreviousDragPosition()->y + hot.y};
    ScreenToClient(application, &place);
    // The default outline is 200 by 200. The tab strip's recommended image area replaces it when
    // one is given.
    RECT outline{place.x, place.y, place.x + 200, place.y + 200};
    if (RECT* recommended = pGetParentContainer()->rcGetRecommendedImageArea(2, &outline, 3, 1, 1))
        outline = *recommended;
    // The RECT's two corners are mapped from the application's client area to the screen, where
    // the outline is drawn.
    MapWindowPoints(application, nullptr, reinterpret_cast<POINT*>(&outline), 2);
    drag->ShowDragOutline(&outline);
    // Answering 202 tells the caller the feedback was drawn here.
    return 202;
}

int OvexFileContainer::DropThisObject(HWND hwnd, unsigned short keys, POINT* point)
{
    if (!InTabView())
        return OvexFile::DropThisObject(hwnd, keys, point);
    return TabDropThisObject();
}

// A page dragged off its tab strip becomes an MDI child window of its own.
int OvexFileContainer::TabDropThisObject()
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    OvexContainer* tabs = pGetParentContainer();
    if (drag == nullptr || tabs == nullptr)
        return -1;
    OvexContainer* target = drag->pGetTargetContainer();
    OvexContainer* openedTo = pGetContainerOpenedTo();
    // The page stays when dropped onto itself, its own tab strip, the strip's parent or the
    // container it is opened to.
    if (drag->pGetCurrentTarget() == this || target == tabs || (target != nullptr && target == tabs->pGetParentContainer())
        || (target != nullptr && target == openedTo))
        return -1;
    // The new window is a scratch container loaded from the same file and placed at the drag
    // outline.
    OvexContainer* window = NewScratchContainer(this);
    if (window == nullptr)
        return -1;
    const std::string file = FileOf(this);
    window->LoadHeader(file.c_str());
    window->rcSetImageArea(drag->rcGetOutline());
    window->nSetWindowType(WINDOW_TYPE_MDI_CHILD);
    window->nSetBorderStyle(8);
    window->nSetPositionMethod(3);
    // The window takes over the page's control ID, and the page gives its own up.
    window->nSetControlID(nGetControlID());
    nSetControlID(0);
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HWND client = resources != nullptr ? resources->hwndGetMDIClient() : nullptr;
    window->CreateObjectWindow(client, 0, nullptr);
    window->Fill(nullptr);
    window->ArrangeChildren(1, 0, 0, 0);
    window->InitializeContainer();
    window->Show(1, 1);
    if (openedTo != nullptr)
        window->nSetRestrictedOp(openedTo->nGetRestrictedOp());
    if (client != nullptr && IsWindow(client) && window->hwndGetObject() != nullptr) {
        // WM_MDIGETACTIVE reports through its lParam whether the active child is maximized. The
        // new window copies that state and is then activated.
        BOOL maximized = FALSE;
        SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
        if (maximized)
            ShowWindow(window->hwndGetObject(), SW_MAXIMIZE);
        SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window->hwndGetObject()), 0);
    }
    // The page is removed only when other pages remain; a lone page stays on its strip.
    if (tabs->nGetTotalObjects() > 1) {
        SetStateFlagOn(OBJECT_STATE_BUSY);
        tabs->ArrangeChildren(1, 0, 0, 0);
        tabs->Paint(1, nullptr, nullptr);
        // The selection moves to the next page, or to the previous one when this page was last.
        OvexObject* next = pGetNextSibling() != nullptr ? pGetNextSibling() : pGetPreviousSibling();
        if (next != nullptr)
            tabs->SelectSingleObject(next, 1, 0);
        if (openedTo != nullptr) {
            // The container the page was opened to goes without writing its file.
            openedTo->bSetNeverWriteToDisk(1);
            delete openedTo;
        }
        // The drag manager still names this page until the drop has returned: it goes afterwards.
        file_objects::DeleteObjectLater(this);
    }
    // The answer is 1 whether or not the page was removed.
    return 1;
}

int OvexFileContainer::Drop(OvexObject*, unsigned long, POINT* point, unsigned long*)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if (drag == nullptr || drag->pGetDraggedObject() == nullptr || WillIAcceptTheDraggedObjects() == 0)
        return 0;
    OvexObject* dragged = drag->pGetDraggedObject();
    const POINT hot = drag->ptGetHotSpot();
    // Without a point, both coordinates stay -1, and the scroll offsets below are not added to
    // them.
    POINT place{point != nullptr ? point->x - hot.x : -1, point != nullptr ? point->y - hot.y : -1};
    const unsigned cid = dragged->nGetClassID();
    // Dropped attributes and font push buttons go to the parent window as responder messages;
    // nothing is put into the folder.
    if (cid == CID_ATTRIBUTE || (cid == CID_PUSHBUTTON && dragged->nGetResponderMessage() == WM_OVEXSETFONT)) {
        SendDroppedResponderMessage(dragged, hwndGetParent());
        return 0;
    }
    SetStateFlagOff(OBJECT_STATE_OPEN);
    OvexContainer* folder = NewScratchContainer(this);
    if (folder == nullptr)
        return 0;
    // CopyMoveMarkedChildren may delete the folder. The weak reference then answers null, and
    // deleting null does nothing.
    const OvexWeak<OvexContainer> folderRef(folder);
    const std::string file = FileOf(this);
    folder->LoadHeader(file.c_str());
    folder->Fill(nullptr);
    folder->nSetWindowType(WINDOW_TYPE_NONE);
    // Only a directory entry maps its scratch container to a directory, so only it can keep files
    // moved or copied in.
    if (nGetClassID() == CID_FILEDIRECTORY)
        folder->bSetMappedToDirectory(1);
    OvexContainer* source = drag->pGetSourceContainer();
    if (source != nullptr)
        source->MarkDraggedObjects(1);
    if (place.x != -1)
        place.x += folder->nGetHscrollPos();
    if (place.y != -1)
        place.y += folder->nGetVscrollPos();
    // Nothing a person drags is lost: a move of objects the entry cannot keep is refused with the source left
    // as it was, and a copy leaves out what it cannot keep; either says so.
    const int operation = drag->nGetOperation();
    const bool move = operation == DRAG_OPERATION_MOVE || operation == DRAG_OPERATION_FILE_MOVE;
    bool lost = false;
    bool kept = false;
    if (source != nullptr)
        for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            if ((child->nGetState() & OBJECT_STATE_MARKED) == 0)
                continue;
            if (KeptByTheEntry(folder, source, child, operation)) {
                kept = true;
                continue;
            }
            lost = true;
            // In a copy, unkeepable children are unmarked so the copy leaves them out. In a move,
            // they stay marked until the refusal below unmarks everything.
            if (!move)
                child->SetStateFlagOff(OBJECT_STATE_MARKED);
        }
    OvexExceptionMgr* exceptions = pGetOvexExceptionMgr();
    // Either a move that would lose anything, or a copy that would keep nothing, unmarks every
    // child and idles the drag. `source` is non-null here, since only the loop sets `lost`.
    if (lost && (move || !kept)) {
        for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            child->SetStateFlagOff(OBJECT_STATE_MARKED);
        drag->nSetDragState(DRAG_STATE_IDLE);
    } else {
        SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
        RequestPaint(2, 0, nullptr, nullptr);
        if (source != nullptr)
            source->CopyMoveMarkedChildren(folder, nullptr, operation, place.x, place.y, 0, nullptr);
    }
    // The scratch folder goes after the drop, whether or not anything moved.
    delete folderRef.Get();
    if (lost) {
        // For example, a move onto a folder file entry reports "Nothing was moved", and a copy
        // that kept some children reports "Not everything was copied".
        const char* what = move ? "Nothing was moved" : kept ? "Not everything was copied" : "Nothing was copied";
        const std::string text =
            std::string(what) + ": \"" + file + "\" cannot keep objects put into it.";
        if (exceptions != nullptr)
            exceptions->ShowErrorMsg(text.c_str());
    }
    return 0;
}

// Only a folder file that no other live object names is deleted with its entry; a copy on the clipboard
// (a cut waiting to be pasted) or another entry keeps it.
int OvexFileContainer::Erase()
{
    const std::string file = FileOf(this);
    // Entries without a folder file answer 0 and leave the disk untouched.
    if (file.empty() || !file_objects::IsFolderFile(file))
        return 0;
    if (OvexContainer* session = pGetSessionContainer())
        if (OvexContainer* shown = session->ContainerFromOpenedFile(file.c_str())) {
            shown->bSetNeverWriteToDisk(1);
            delete shown;
        }
    // The path comparison ignores case. Any other live object naming the file keeps it, and the
    // answer is 0.
    for (OvexObject* other : OvexObjectRegistry::Snapshot())
        if (other != this && kittext::EqualsNoCase(FileOf(other), file))
            return 0;
    OvexExceptionMgr* exceptions = pGetOvexExceptionMgr();
    int answer = 0;
    // A file already gone counts as deleted. Any other error goes to the error handler, and the
    // attempt is repeated while it answers IDRETRY, up to kFileErrorRetries attempts. Any other
    // answer is returned, with 0 mapped to HANDLE_ERROR_SKIP; without an error handler the answer
    // is HANDLE_ERROR_CANCEL.
    for (int attempt = 0; !DeleteFile(file.c_str()); ++attempt) {
        const int error = static_cast<int>(GetLastError());
        if (error == ERROR_FILE_NOT_FOUND)
            return 0;  // nothing left to delete
        answer = exceptions != nullptr ? exceptions->HandleError(error, file.c_str(), file.c_str()) : HANDLE_ERROR_CANCEL;
        if (answer != IDRETRY || attempt + 1 >= kFileErrorRetries)
            return answer != 0 ? answer : HANDLE_ERROR_SKIP;
    }
    return 0;
}

// The file is renamed to `name` when one is given, else to a name built from the title in the same
// directory. 0 means renamed or nothing to do; -1 means no name was found or the rename failed,
// and the file keeps its old name.
int OvexFileContainer::ChangeFile(const char* name)
{
    const std::string current = FileOf(this);
    if (current.empty())
        return 0;
    const std::string directory(file_objects::DirectoryOf(current));
    std::string target;
    if (name != nullptr && name[0] != '\0') {
        target = name;
    } else {
        char title[OBJECT_TITLE_SIZE] = {};
        const std::string_view whole = GetTitle(title, sizeof title);
        const std::size_t dot = whole.find('.');
        // The stem comes from the title before its first dot, filtered, at most 8 characters. The
        // extension comes from the text after that dot, at most 3 characters, or else from the
        // current file. Example: title "Budget/2" with file "C:\D\FOLDER.FLR" gives "Budget2.FLR".
        const std::string stem = FileNameCharacters(whole.substr(0, dot)).substr(0, 8);
        std::string extension;
        if (dot != std::string_view::npos)
            extension = FileNameCharacters(whole.substr(dot + 1)).substr(0, 3);
        extension = extension.empty() ? std::string(file_objects::ExtensionOf(file_objects::NameAndExtension(current)))
                                      : "." + extension;
        if (stem.empty())
            return 0;  // nothing usable in the title: the file keeps its name
        // A title that already matches the file name (ignoring case) only marks the entry placed.
        if (kittext::EqualsNoCase(stem + extension, file_objects::NameAndExtension(current))) {
            SetStyleFlagOn(OBJECT_STYLE_PLACED);
            return 0;
        }
        char unique[OBJECT_PATH_SIZE] = {};
        OvexResourceMgr* resources = pGetOvexResourceMgr();
        // The resource manager picks a name not yet used in the file's directory.
        if (resources == nullptr
            || !resources->MakeUniqueName(directory.c_str(), stem.c_str(), extension.c_str(), unique, sizeof unique))
            return -1;
        target = unique;
    }
    if (kittext::EqualsNoCase(target, current))
        return 0;
    if (!MoveFile(current.c_str(), target.c_str()))
        return -1;
    // The default-path flags are cleared so the full path set next is used as given.
    nSetUseDefaultPaths(nGetUseDefaultPaths() & ~(OBJECT_PATHS_FILE_IN_DEFAULT | OBJECT_PATHS_FILE_IN_PARENT));
    SetFile(target.c_str());
    return 0;
}

OvexObject* OvexFileContainer::CreateFromTemplate(OvexContainer* target, OvexObject* after)
{
    (void)after;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    const std::string templateFile = FileOf(this);
    if (target == nullptr || resources == nullptr || factory == nullptr || templateFile.empty())
        return nullptr;
    // The directory comes from the target's own file, else from what the target container stands
    // for.
    std::string directory(file_objects::DirectoryOf(FileOf(target)));
    if (directory.empty())
        directory = file_objects::DirectoryOfContainer(target);
    char unique[OBJECT_PATH_SIZE] = {};
    if (directory.empty() || !resources->MakeUniqueName(directory.c_str(), "FOLDER", ".FLR", unique, sizeof unique))
        return nullptr;
    // The copy comes first: a folder entry is made only for a whole copy.
    if (!CopyFile(templateFile.c_str(), unique, TRUE))
        return nullptr;
    // When no entry can be made, the copied file is deleted so nothing is left behind.
    OvexObject* folder = factory->NewObject(CID_FILECONTAINER, "", target, nullptr);
    if (folder == nullptr) {
        DeleteFile(unique);
        return nullptr;
    }
    folder->SetFile(unique);
    folder->nSetUseDefaultPaths(0);
    folder->SetWorkingDirectory(std::string(file_objects::DirectoryOf(unique)).c_str());
    folder->nSetIconIndex(0);
    folder->SetStyleFlagOff(OBJECT_STYLE_TEMPLATE);
    folder->AssignImage();
    char title[OBJECT_TITLE_SIZE] = "Folder";
    resources->MakeUniqueTitle(target, "Folder", title, sizeof title);
    folder->SetTitle(title);
    // A template opening as a child window shows the new folder in a placed child window instead.
    // That entry is deleted and the answer is null.
    if ((nGetStyle() & OBJECT_STYLE_OPEN_AS_CHILD_WINDOW) != 0) {
        if (OvexContainer* opened = folder->OpenInContainer(OPEN_METHOD_CHILD_WINDOW, 0, 0, 0, nullptr, nullptr))
            opened->SetStyleFlagOn(OBJECT_STYLE_PLACED);
        delete folder;
        return nullptr;
    }
    // Otherwise the folder is opened once invisibly and closed without writing, and the entry is
    // returned not flagged open.
    if (OvexContainer* opened = folder->OpenInContainer(OPEN_METHOD_INVISIBLE, 0, 0, 0, nullptr, nullptr)) {
        opened->bSetNeverWriteToDisk(1);
        delete opened;
    }
    folder->SetStateFlagOff(OBJECT_STATE_OPEN);
    return folder;
}

void OvexFileContainer::ExpandCollapse(int keep)
{
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr)
        return;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // To expand, the file is loaded into a scratch folder, sorted like the parent and filled. Each
    // child is cloned into the parent right after this entry, or after the previous clone.
    if ((nGetState() & OBJECT_STATE_EXPANDED) == 0) {
        OvexContainer* folder = NewScratchContainer(this);
        if (folder == nullptr) {
            SetCursor(previous);
            return;
        }
        const std::string file = FileOf(this);
        folder->LoadHeader(file.c_str());
        folder->nSetWindowType(WINDOW_TYPE_NONE);
        folder->nSetSortType(parent->nGetSortType());
        folder->bSetSortAscending(parent->bGetSortAscending());
        folder->Fill(nullptr);
        folder->nSetSortType(parent->nGetSortType());
        folder->SortChildren(1);
        // The scratch folder points back at this entry, and each clone points at its original in
        // the folder. Collapsing finds the folder through those links.
        folder->pSetTreeObject(this);
        OvexObject* after = this;
        for (OvexObject* child : ChildrenOf(folder)) {
            OvexObject* clone = child->Clone(parent, after);
            if (clone == nullptr)
                continue;
            // Example: an entry at tree level 1 puts its clones at level 2.
            clone->nSetTreeLevel(nGetTreeLevel() + 1);
            clone->SetStateFlagOff(OBJECT_STATE_SELECTED);
            clone->SetStyleFlagOff(OBJECT_STYLE_PLACED);
            if (clone->IsExpandable() != 0)
                clone->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
            else
                clone->SetStyleFlagOff(OBJECT_STYLE_EXPANDABLE);
            clone->pSetTreeObject(child);
            after = clone;
        }
        // The folder is kept only while it has children to show.
        if (folder->pGetFirstChild() != nullptr)
            SetStateFlagOn(OBJECT_STATE_EXPANDED);
        else
            delete folder;  // nothing shown: the scratch folder is not kept
    } else {
        SetStateFlagOff(OBJECT_STATE_EXPANDED);
        // Kept while entries are deleted: asked for by its serial afterwards.
        OvexWeak<OvexContainer> folder;
        OvexContainerMgr* containers = pGetOvexContainerMgr();
        // Only the run of following entries deeper than this one is removed; the loop stops at the
        // first entry at this level or higher, or at the end.
        while (OvexObject* next = pGetNextSibling()) {
            if (next->nGetTreeLevel() <= nGetTreeLevel())
                break;
            // A nested expanded entry is collapsed first, so its own clones and scratch folder go
            // too.
            if ((next->nGetState() & OBJECT_STATE_EXPANDED) != 0)
                next->ExpandCollapse(keep);
            if (next != pGetNextSibling())
                continue;  // collapsing changed the list: look again
            // With `keep` set, each removed entry is first cloned into the resynch container.
            if (keep != 0 && containers != nullptr)
                if (OvexContainer* resynch = containers->pGetResynchContainer())
                    next->Clone(resynch, nullptr);
            if (folder.pGetAddress() == nullptr && next->pGetTreeObject() != nullptr)
                folder = next->pGetTreeObject()->pGetParentContainer();
            delete next;
        }
        if (OvexContainer* live = folder.Get()) {
            live->bSetNeverWriteToDisk(1);
            delete live;
        }
    }
    // The parent is rearranged with argument 0 for a docking frame and 1 for any other view, then
    // repainted.
    parent->ArrangeChildren(parent->nGetViewType() == VIEW_TYPE_DOCKING_FRAME ? 0 : 1, 0, 0, 0);
    parent->RequestPaint(2, 9, nullptr, nullptr);
    // The wait cursor gives way to the arrow. The earlier cursor is put back only on the early
    // failure above.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}
