/*
 * Gives file-backed objects their path helpers, their drag-and-drop checks, copying and moving of
 * their files, and opening them in container windows. The free functions in file_objects split
 * paths into folder, name, stem and extension and find a container's folder; TransferFile and
 * OpenInContainer build on them. OpenInContainer picks the new container's parent and any
 * container it replaces, makes or reuses the container, and links container and file both ways. A
 * replaced container is not deleted at once: DeleteObjectLater puts it in a process-wide set that
 * a zero-delay timer empties after the current message returns, while a death hook drops objects
 * that died some other way.
 */
#include "kit/core/ovexfile.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexexceptionmgr.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexmultimediamgr.h"
#include "kit/core/ovexobjectdeathhooks.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexweak.h"
#include "platform/win32/windows.h"

#include <new>
#include <unordered_set>
#include <vector>

namespace file_objects {

// An empty first path never matches, so two objects without files are never taken for one file;
// otherwise the paths compare ignoring case, exactly as written.
bool SameFile(std::string_view a, std::string_view b) { return !a.empty() && kittext::EqualsNoCase(a, b); }

// Everything after the last backslash, slash or colon: "C:\docs\a.txt" and "C:a.txt" both give
// "a.txt".
std::string_view NameAndExtension(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing separator: "C:\docs\a.txt" gives "C:\docs\", "C:a.txt" gives "C:", and a bare
// name gives an empty text.
std::string_view DirectoryOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos)
        return path.substr(0, slash + 1);
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2);
    return {};
}

// Cuts at the last dot: "a.b.txt" gives "a.b"; a name without a dot is returned whole.
std::string_view StemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// The extension keeps its dot: "a.b.txt" gives ".txt", and a name without a dot gives an empty
// text.
std::string_view ExtensionOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// "C:\x\a.txt" gives ".TXT".
std::string UpperExtension(std::string_view path) { return kittext::UpperCase(ExtensionOf(NameAndExtension(path))); }

// Tries in order the working directory, the folder of the first search spec of a container mapped
// to a directory, and the folder of the container's own file; the first non-empty one gains a
// trailing backslash so a name can be appended directly. An empty result means none was known.
std::string DirectoryOfContainer(OvexContainer* container)
{
    if (container == nullptr)
        return {};
    char text[OBJECT_PATH_SIZE] = {};
    std::string directory = container->GetWorkingDirectory(text, sizeof text);
    if (directory.empty() && container->bGetMappedToDirectory() != 0) {
        container->GetSearchSpec(0, text, sizeof text);
        directory = std::string(DirectoryOf(text));
    }
    if (directory.empty())
        directory = std::string(DirectoryOf(FileOf(container)));
    if (!directory.empty() && directory.back() != '\\')
        directory += '\\';
    return directory;
}

bool IsSoundFile(std::string_view path)
{
    const std::string_view extension = ExtensionOf(NameAndExtension(path));
    return kittext::EqualsNoCase(extension, ".wav") || kittext::EqualsNoCase(extension, ".mid");
}

// Any of the four extensions, in any case, marks a folder file.
bool IsFolderFile(std::string_view path)
{
    const std::string_view extension = ExtensionOf(NameAndExtension(path));
    for (std::string_view folder : {".flr", ".yur", ".fl_", ".yu_"})
        if (kittext::EqualsNoCase(extension, folder))
            return true;
    return false;
}

// "d:\x" gives 3, letters A to Z mapping to 0 to 25; a path without a letter and colon in front
// gives -1.
int DriveOf(std::string_view path)
{
    if (path.size() < 2 || path[1] != ':')
        return -1;
    const char letter = kittext::ToUpper(path[0]);
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

} // namespace file_objects

using file_objects::FileOf;
using file_objects::SameFile;

namespace {

// A transfer the user asks to retry is tried this often in all.
constexpr int kTransferAttempts = 3;

// Containers whose deletion waits until the message being handled has returned: the message that opens a
// folder in place of its parent arrives in that very parent.
// An object that dies some other way leaves the set at once, so that a later object at its address is
// never taken for it.
std::unordered_set<OvexObject*>& PendingDeletions()
{
    // Made once and kept for the whole process, so the timer callback and the death hook can reach
    // it at any time.
    static auto* pending = new std::unordered_set<OvexObject*>;
    // As a function-local static the hook is registered on the first call only; each dying object
    // is taken out of the set.
    static int hook = OvexObjectDeathHooks::Register([](OvexObject* dying) { pending->erase(dying); });
    (void)hook;
    return *pending;
}

// Timer callback of DeleteObjectLater's zero-delay timer; killing the timer first makes it fire
// once per batch.
void DeletePending(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    // Deleting one may delete others of the set (its children): each is asked for by its serial.
    std::vector<OvexWeak<OvexObject>> due(PendingDeletions().begin(), PendingDeletions().end());
    // The set is emptied before any deletion, so an object queued while these are deleted finds it
    // empty and starts a timer of its own.
    PendingDeletions().clear();
    for (const OvexWeak<OvexObject>& object : due)
        delete object.Get();
}

// Where a container opened from a file stands when no rectangle is given: cascaded by the number of open
// containers; a tree view tall and narrow, any other view wide enough for 70 characters of 20 lines beside a
// pane and kept on the screen. The pane width is the resource manager's seventh layout metric.
constexpr int kCascadeStep = 15;
constexpr int kTreeCascadeStepDown = 7;
constexpr int kScreenMargin = 20;
constexpr int kTextColumns = 70;
constexpr int kTextLines = 20;
constexpr int kPaneWidthMetric = 6;
constexpr int kPaneWidthWithoutResources = 150;
constexpr int kCharWidthWithoutFonts = 8;
constexpr int kLineHeightWithoutFonts = 16;
constexpr int kWindowFont = 1;

// With 2 containers open and a pane of 150, a tree view gets (30, 14, 310, screen height - 20);
// another view with 8 by 16 characters gets (30, 30, 740, 350).
RECT CascadedWindowRect(OvexObject& opener, int viewType)
{
    OvexContainerMgr* containers = opener.pGetOvexContainerMgr();
    OvexResourceMgr* resources = opener.pGetOvexResourceMgr();
    const int n = containers != nullptr ? containers->nGetContainerCount() : 0;
    const int pane = resources != nullptr ? resources->nGetLayoutMetric(kPaneWidthMetric) : kPaneWidthWithoutResources;
    const int left = kCascadeStep * n;
    if (IsTreeViewType(viewType))
        return RECT{left, kTreeCascadeStepDown * n, left + 2 * pane - kScreenMargin,
                    GetSystemMetrics(SM_CYSCREEN) - kScreenMargin};
    int charWidth = kCharWidthWithoutFonts;
    int lineHeight = kLineHeightWithoutFonts;
    if (OvexFontMgr* fonts = opener.pGetOvexFontMgr()) {
        charWidth = fonts->nGetAveCharWidth(kWindowFont);
        lineHeight = fonts->nGetLineHeight(kWindowFont);
    }
    RECT window{left, left, left + kTextColumns * charWidth + pane, left + kTextLines * lineHeight};
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // On a 640-wide screen that 740 edge overshoots by 100: the right edge becomes 640 and the
    // left 30 - 80 = -50.
    if (window.right > screenWidth) {
        const int overshoot = window.right - screenWidth;
        window.right = screenWidth;
        window.left -= overshoot - kScreenMargin;
    }
    return window;
}

// The other numbers of opening a file in a container.
constexpr int kSearchSpecLookup = 19;       // a parent with this search kind may open what is open already
constexpr int kSearchSpecListing = 1;       // a directory's listing outside tree views
constexpr int kBorderStyleReplacing = 1;    // a container that takes another's place
constexpr int kBackgroundTypeTabbed = 4;    // framed around its tab strip: the replacing container keeps its own look
constexpr int kPositionMethodOverlapped = 1;
constexpr int kPositionMethodMdiChild = 3;

} // namespace

namespace file_objects {

// The object is marked busy at once and a container is barred from writing to disk, so nothing
// treats it as live while it waits.
void DeleteObjectLater(OvexObject* object)
{
    if (object == nullptr)
        return;
    object->SetStateFlagOn(OBJECT_STATE_BUSY);
    if (OvexContainer* container = ContainerFromObject(object))
        container->bSetNeverWriteToDisk(1);
    // insert reports a new entry only for an object not yet queued, and the timer starts only when
    // that makes the set one entry long: a batch shares one timer, and a repeated request adds
    // nothing.
    if (PendingDeletions().insert(object).second && PendingDeletions().size() == 1)
        SetTimer(nullptr, 0, 0, DeletePending);
}

} // namespace file_objects

OvexFile::OvexFile(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(classId, parent, after, mgr)
{
}

OvexFile::OvexFile(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : OvexObject(source, parent, after, mgr)
{
}

OvexFile::~OvexFile()
{
    // The container's back-link is cleared only if it still points at this file, so a container
    // since claimed by another file keeps its link.
    if (OvexContainer* opened = pContainerOpenedTo.Get(); opened != nullptr && opened->pGetObjectOpenedFrom() == this)
        opened->pSetObjectOpenedFrom(nullptr);
    pContainerOpenedTo = nullptr;
}

void OvexFile::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    // The opened-to link is never taken over from the source; the base attributes are absorbed
    // only when withClassIds is non-zero.
    pContainerOpenedTo = nullptr;
    if (withClassIds != 0)
        OvexObject::AbsorbAttributes(source, withClassIds);
}

OvexObject* OvexFile::Clone(OvexContainer* parent, OvexObject* after)
{
    // A failed allocation gives null rather than throwing, as in the other factory methods here.
    return new (std::nothrow) OvexFile(this, parent, after, pGetSessionMgr());
}

// A container may die without telling its opener: the field is only handed out while it is live.
void OvexFile::pSetContainerOpenedTo(OvexContainer* container) { pContainerOpenedTo = container; }

OvexContainer* OvexFile::pGetContainerOpenedTo()
{
    return pContainerOpenedTo.Get();
}

OvexContainer* OvexFile::OpenContainer(OvexContainer* copyFrom, OvexContainer* parent, OvexObject* after)
{
    // Without a container to copy, a plain container of class CID_CONTAINER is made.
    if (copyFrom == nullptr)
        return OpenContainer(CID_CONTAINER, parent, after);
    return new (std::nothrow) OvexContainer(copyFrom, parent, after, pGetSessionMgr());
}

OvexContainer* OvexFile::OpenContainer(int classId, OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexContainer(static_cast<unsigned>(classId), parent, after, pGetSessionMgr());
}

// A plain file object answers 0 and does nothing here, as with renaming, erasing, expanding and
// folder-delete confirmation below.
int OvexFile::CopyMoveDirectory(OvexContainer*, int) { return 0; }

int OvexFile::ConfirmFolderDelete(char*) { return 0; }

// -1 when the file's path has no drive letter.
int OvexFile::GetDrive() { return file_objects::DriveOf(FileOf(this)); }

int OvexFile::Rename(const char*) { return 0; }

int OvexFile::Erase() { return 0; }

void OvexFile::ExpandCollapse(int) {}

int OvexFile::IsExpandable() { return 0; }

OvexObject* OvexFile::CreateFromTemplate(OvexContainer* parent, OvexObject* after)
{
    return new (std::nothrow) OvexFile(this, parent, after, pGetSessionMgr());
}

int OvexFile::Drop(OvexObject* data, unsigned long keys, POINT* point, unsigned long* effect)
{
    return OvexObject::Drop(data, keys, point, effect);
}

// A dropped sound file becomes the sound of the plain object under the cursor.
int OvexFile::DropThisObject(HWND, unsigned short, POINT*)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    // Only sound files are taken; anything else, or no drag manager, answers 0 so the drop is
    // handled otherwise.
    if (drag == nullptr || !file_objects::IsSoundFile(FileOf(this)))
        return 0;
    OvexContainer* target = drag->pGetTargetContainer();
    OvexObject* under = drag->pGetCurrentTarget();
    // The object under the cursor must be a plain object: not the target container itself, and not
    // a container by link or by class id.
    if (target == nullptr || under == nullptr || under == target || ContainerFromObject(under) != nullptr
        || IsContainerClassID(static_cast<int>(under->nGetClassID())))
        return 0;
    const std::string file = FileOf(this);
    under->SetSoundFile(file.c_str());
    // The new sound is played at once only when the sound preference is 1.
    if (OvexPreferenceMgr* preferences = pGetOvexPreferenceMgr(); preferences != nullptr && preferences->cUseSounds == 1)
        under->PlaySoundA(1);
    return 1;
}

int OvexFile::WillIAcceptTheDraggedObjects()
{
    // The base class's refusal stands; only what it accepts is checked further.
    if (OvexObject::WillIAcceptTheDraggedObjects() == 0)
        return 0;
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if (drag == nullptr)
        return 0;
    const std::string mine = FileOf(this);
    OvexContainer* source = drag->pGetSourceContainer();
    OvexObject* dragged = drag->pGetDraggedObject();
    // Several objects count when the source holds more than one selected child and the dragged
    // object is among them; then every selected child is checked.
    const bool several = source != nullptr && dragged != nullptr && source->GetTotalChildrenInState(OBJECT_STATE_SELECTED) > 1
        && (dragged->nGetState() & OBJECT_STATE_SELECTED) != 0;
    if (several) {
        const std::string sourceFile = FileOf(source);
        // Refused if any selected child is this very file, or if the source folder itself is this
        // file.
        for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            if ((child->nGetState() & OBJECT_STATE_SELECTED) != 0
                && (SameFile(FileOf(child), mine) || SameFile(sourceFile, mine)))
                return 0;
        return 1;
    }
    if (dragged == nullptr)
        return 1;
    const std::string draggedFile = FileOf(dragged);
    // A single object is refused when it is this file, when it is the folder this entry is listed
    // in, or when this entry is the folder it already lies in.
    if (SameFile(draggedFile, mine) || SameFile(FileOf(pGetParentContainer()), draggedFile)
        || SameFile(FileOf(dragged->pGetParentContainer()), mine))
        return 0;
    OvexContainer* parent = pGetParentContainer();
    if (parent != nullptr && parent->nGetViewType() == VIEW_TYPE_TREE) {
        // The folder files of this entry's tree ancestors: a folder is never dropped into itself.
        std::unordered_set<OvexObject*> seen;
        // Climbs through tree objects and their parent containers; the seen set ends the climb
        // should the chain loop.
        for (OvexObject* tree = pGetTreeObject(); tree != nullptr && seen.insert(tree).second;) {
            OvexContainer* folder = tree->pGetParentContainer();
            if (folder == nullptr)
                break;
            if (SameFile(FileOf(folder), draggedFile))
                return 0;
            tree = folder->pGetTreeObject();
        }
        // Also refused when this file is the folder holding the dragged object's tree object.
        if (OvexObject* draggedTree = dragged->pGetTreeObject())
            if (SameFile(FileOf(draggedTree->pGetParentContainer()), mine))
                return 0;
    }
    return 1;
}

int OvexFile::AmIAValidTarget(OvexContainer* target, int operation)
{
    // No target counts as a valid one.
    if (target == nullptr)
        return 1;
    const std::string mine = FileOf(this);
    const std::string targetFile = FileOf(target);
    // A move is refused when this file is the folder the target's file lies in: this "C:\A" with
    // target "C:\A\B.flr" gives 0.
    if (operation == DRAG_OPERATION_MOVE) {
        const std::size_t slash = targetFile.find_last_of('\\');
        if (slash != std::string::npos && SameFile(mine, std::string_view(targetFile).substr(0, slash)))
            return 0;
    }
    // Refused when this file lies inside a marked child of the target: this "C:\A\B" and marked
    // "C:\A" give "C:\A\B\", which starts with "C:\A\".
    const std::string inside = kittext::UpperCase(mine) + "\\";
    for (OvexObject* child = target->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if ((child->nGetState() & OBJECT_STATE_MARKED) == 0)
            continue;
        const std::string dragged = FileOf(child);
        if (!dragged.empty() && kittext::StartsWithNoCase(inside, dragged + "\\"))
            return 0;
    }
    return 1;
}

int OvexFile::Copy(OvexContainer* target) { return file_objects::TransferFile(this, target, false); }

int OvexFile::Move(OvexContainer* target) { return file_objects::TransferFile(this, target, true); }

int file_objects::TransferFile(OvexObject* entry, OvexContainer* target, bool move)
{
    if (entry == nullptr)
        return CHILD_OP_SKIP;
    // The destination folder comes from DirectoryOfContainer and so ends in a backslash; a missing
    // source or folder skips the entry.
    const std::string source = FileOf(entry);
    const std::string directory = file_objects::DirectoryOfContainer(target);
    if (source.empty() || directory.empty())
        return CHILD_OP_SKIP;
    // Moving "C:\A" into "C:\A\B\" is skipped, since "C:\A\B\" starts with "C:\A\".
    const bool isDirectory = entry->nGetClassID() == CID_FILEDIRECTORY;
    // A directory is moved by renaming it on one file system, never copied, and never into itself.
    if (isDirectory && (!move || kittext::StartsWithNoCase(directory, source + "\\")))
        return CHILD_OP_SKIP;
    const std::string_view name = file_objects::NameAndExtension(source);
    if (name.empty())
        return CHILD_OP_SKIP;

    std::string destination = directory + std::string(name);
    OvexResourceMgr* resources = entry->pGetOvexResourceMgr();
    // Both folders end in a backslash here, so "C:\A\x.txt" and the folder "C:\A\" match.
    const bool sameDirectory = SameFile(file_objects::DirectoryOf(source), directory);
    if (sameDirectory && move)
        return CHILD_OP_SKIP;  // a move onto itself changes nothing
    // A copy into its own folder, or onto a name already taken, gets a unique name from the
    // resource manager; without one the entry is skipped.
    if (sameDirectory || GetFileAttributes(destination.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // A clash never replaces a file: the transferred file takes a name of its own.
        char unique[OBJECT_PATH_SIZE] = {};
        const std::string stem(file_objects::StemOf(name));
        const std::string extension(file_objects::ExtensionOf(name));
        if (resources == nullptr
            || !resources->MakeUniqueName(directory.c_str(), stem.c_str(), extension.c_str(), unique, sizeof unique))
            return CHILD_OP_SKIP;
        destination = unique;
    }

    OvexExceptionMgr* exceptions = entry->pGetOvexExceptionMgr();
    // CopyFile is told to fail on an existing file. On failure the exception manager's answer
    // decides: Retry tries again up to three attempts in all, the cancel result, Cancel or Abort
    // cancel the whole operation, and anything else skips this entry, as does having no exception
    // manager.
    for (int attempt = 1;; ++attempt) {
        const BOOL done = move ? MoveFile(source.c_str(), destination.c_str())
                               : CopyFile(source.c_str(), destination.c_str(), TRUE);
        if (done)
            break;
        const int error = static_cast<int>(GetLastError());
        const int answer = exceptions != nullptr ? exceptions->HandleError(error, source.c_str(), destination.c_str())
                                                 : HANDLE_ERROR_SKIP;
        if (answer == IDRETRY && attempt < kTransferAttempts)
            continue;
        return answer == HANDLE_ERROR_CANCEL || answer == IDCANCEL || answer == IDABORT ? CHILD_OP_CANCEL
                                                                                          : CHILD_OP_SKIP;
    }
    // Under a name of its own the entry is titled as a directory listing titles it.
    if (resources != nullptr && !SameFile(destination, directory + std::string(name))) {
        resources->SetDesiredFile(destination.c_str());
        resources->SetDesiredTitle(kittext::LowerCase(file_objects::NameAndExtension(destination)).c_str());
    }
    // 0 reports a finished transfer.
    return 0;
}

// Opening the file in a container window. The steps follow the open method: the replaced container, the
// cascade rectangle, the already-open check, a cached container, sounds, directory listings, the window
// by method, the fill and the showing.
OvexContainer* OvexFile::OpenInContainer(int method, int viewType, int showIcons, int showText, RECT* rect,
                                         OvexContainer*)
{
    // The file is marked open first; only the sound-file path takes the mark off again.
    SetStateFlagOn(OBJECT_STATE_OPEN);
    OvexContainer* parent = pGetParentContainer();
    // An ordinary or MDI-child open replaces the parent when the parent replaces on opening;
    // otherwise an ordinary open becomes overlapped and an MDI-child open stays as it is.
    if (method == OPEN_METHOD_ORDINARY || method == OPEN_METHOD_MDI_CHILD) {
        if (parent != nullptr && parent->bGetReplaceOnOpening() != 0)
            method = OPEN_METHOD_REPLACE_PARENT;
        else if (method == OPEN_METHOD_ORDINARY)
            method = OPEN_METHOD_OVERLAPPED;
    }
    OvexContainer* connected = parent != nullptr ? parent->pGetConnectedContainer() : nullptr;
    OvexContainer* newParent = nullptr;
    OvexContainer* replaced = nullptr;
    // Replace-connected puts the new container under the connected container's parent; without a
    // connected container the open falls to the session container.
    if (method == OPEN_METHOD_REPLACE_CONNECTED && connected != nullptr) {
        newParent = connected->pGetParentContainer();
        replaced = connected;
    } else if (method == OPEN_METHOD_REPLACE_PARENT) {
        newParent = parent != nullptr ? parent->pGetParentContainer() : nullptr;
        replaced = parent;
    } else if (method == OPEN_METHOD_CHILD_WINDOW || method == OPEN_METHOD_INSIDE) {
        newParent = parent;
    } else {
        newParent = pGetSessionContainer();
    }
    if (newParent == nullptr)
        return nullptr;

    RECT window{};
    // A parent replacement leaves the rectangle empty; it is used only by the windowed methods,
    // which exclude that one.
    if (method != OPEN_METHOD_REPLACE_PARENT) {
        window = rect != nullptr ? *rect : CascadedWindowRect(*this, viewType);
    }

    OvexContainer* session = pGetSessionContainer();
    char spec[OBJECT_PATH_SIZE] = {};
    // A parent whose first search spec is of the lookup kind may open a file already on screen,
    // and so may the fit-always method.
    const bool lookupParent = parent != nullptr && parent->GetSearchSpec(0, spec, sizeof spec) == kSearchSpecLookup;
    if (method != OPEN_METHOD_FIT_ALWAYS && !lookupParent && session != nullptr
        && session->IsObjectAlreadyOpenOnTheScreen(this, 0, 1) != 0)
        return nullptr;

    const std::string file = FileOf(this);
    OvexContainer* container = nullptr;
    bool reused = false;
    // A cached file whose container still lives reopens that container instead of making one; if
    // it is the very container being replaced, nothing is opened.
    if ((nGetState() & OBJECT_STATE_CACHED) != 0 && pGetContainerOpenedTo() != nullptr) {
        container = pGetContainerOpenedTo();
        if (container == replaced)
            return nullptr;
        if (container->pGetParentContainer() != newParent)
            container->Reparent(newParent, nullptr);
        reused = true;
    } else {
        // Sound files are played instead of opened: no container is made and the open mark is
        // taken off.
        if (file_objects::IsSoundFile(file)) {
            if (OvexMultiMediaMgr* media = pGetOvexMultiMediaMgr())
                media->PlaySoundFile(file.c_str(), SND_ASYNC);
            SetStateFlagOff(OBJECT_STATE_OPEN);
            return nullptr;
        }
        // A replacement copies the replaced container; any other open makes a plain one.
        container = replaced != nullptr ? OpenContainer(replaced, newParent, nullptr)
                                        : OpenContainer(CID_CONTAINER, newParent, nullptr);
        if (container == nullptr)
            return nullptr;
        if (!file.empty())
            container->LoadHeader(file.c_str());
        char title[OBJECT_TITLE_SIZE] = {};
        container->SetTitle(GetTitle(title, sizeof title));
        // A directory entry lists its folder: "C:\docs" gives the spec "C:\docs\*.*" and the
        // working directory "C:\docs\"; tree views list directories only.
        if (nGetClassID() == CID_FILEDIRECTORY) {
            std::string search = file;
            if (search.empty() || search.back() != '\\')
                search += '\\';
            search += "*.*";
            container->SetSearchSpecs(search.c_str(), IsTreeViewType(viewType) ? SEARCH_SPEC_DIRECTORIES_ONLY : kSearchSpecListing, nullptr, 0, nullptr, 0, nullptr,
                                      0, nullptr, 0);
            container->bSetMappedToDirectory(1);
            container->SetWorkingDirectory(std::string(file_objects::DirectoryOf(search)).c_str());
        }
    }

    const bool replacing = method == OPEN_METHOD_REPLACE_PARENT || method == OPEN_METHOD_REPLACE_CONNECTED;
    // The replaced container is hidden; the new one takes its control id, border style 1 and no
    // dragging, and the old window's first slot is pointed at the new container so that window's
    // messages reach it.
    if (replacing && replaced != nullptr) {
        replaced->Show(SW_HIDE, 1);
        container->nSetControlID(replaced->nGetControlID());
        container->SetRestrictedOpFlagOn(OBJECT_RESTRICT_DRAG);
        container->nSetBorderStyle(kBorderStyleReplacing);
        if (HWND hwnd = replaced->hwndGetObject(); hwnd != nullptr && IsWindow(hwnd))
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(container));
        container->nSetWindowType(replaced->nGetWindowType());
        if (OvexContainer* above = replaced->pGetParentContainer(); above != nullptr && above->nGetBackgroundType() != kBackgroundTypeTabbed) {
            container->nSetViewType(replaced->nGetViewType());
            container->nSetShowIcons(replaced->nGetShowIcons());
            container->nSetShowText(replaced->nGetShowText());
            container->bSetReplaceOnOpening(replaced->bGetReplaceOnOpening());
        }
        // A reused container takes over the replaced one's window, area, connected container and
        // responder, and stops being busy.
        if (reused) {
            container->SetStyleFlagOn(OBJECT_STYLE_PLACED);
            container->hwndSetObject(replaced->hwndGetObject());
            container->rcSetImageArea(replaced->rcGetImageArea());
            container->pSetConnectedContainer(replaced->pGetConnectedContainer());
            container->pSetResponderObject(replaced->pGetResponderObject());
            container->SetStateFlagOff(OBJECT_STATE_BUSY);
        }
    }
    // Siblings connected to or answering through the replaced container are pointed at the new
    // one; the replaced one is then cut loose, busy and windowless, until it is deleted.
    if (replacing) {
        OvexContainer* grand = parent != nullptr ? parent->pGetParentContainer() : nullptr;
        for (OvexObject* sibling = grand != nullptr ? grand->pGetFirstChild() : nullptr; sibling != nullptr && replaced != nullptr;
             sibling = sibling->pGetNextSibling()) {
            OvexContainer* other = ContainerFromObject(sibling);
            if (other == nullptr)
                continue;
            if (other->pGetConnectedContainer() == replaced)
                other->pSetConnectedContainer(container);
            if (other->pGetResponderObject() == replaced)
                other->pSetResponderObject(container);
        }
        if (replaced != nullptr) {
            replaced->SetStateFlagOn(OBJECT_STATE_BUSY);
            replaced->pSetConnectedContainer(nullptr);
            replaced->pSetResponderObject(nullptr);
            replaced->hwndSetObject(nullptr);
        }
    }

    // Only these three methods create a window below; the others do not.
    const bool windowed = method == OPEN_METHOD_CHILD_WINDOW || method == OPEN_METHOD_OVERLAPPED
        || method == OPEN_METHOD_MDI_CHILD;
    if (method == OPEN_METHOD_CHILD_WINDOW) {
        container->nSetWindowType(WINDOW_TYPE_CHILD);
        container->nSetPositionMethod(POSITION_METHOD_DEFAULT);
        // An area already set (right edge above 1) keeps its size and moves its top-left corner to
        // the drag point in the parent's client coordinates: a 100 by 80 area dropped at (40, 30)
        // becomes (40, 30, 140, 110).
        if (container->rcGetImageArea()->right > 1) {
            RECT area = *container->rcGetImageArea();
            POINT at{};
            if (OvexDragDropMgr* drag = pGetOvexDragDropMgr())
                at = *drag->ptGetDragPosition();
            if (HWND parentWindow = parent != nullptr ? parent->hwndGetObject() : nullptr)
                ScreenToClient(parentWindow, &at);
            OffsetRect(&area, at.x - area.left, at.y - area.top);
            container->rcSetImageArea(&area);
        }
    } else if (method == OPEN_METHOD_OVERLAPPED || method == OPEN_METHOD_MDI_CHILD) {
        OvexContainer* parentContainer = parent != nullptr ? ContainerFromObject(parent) : nullptr;
        // An open from an MDI-child container, or an explicit MDI-child open, makes an MDI child;
        // any other gets an overlapped window.
        if ((parentContainer != nullptr && parentContainer->nGetWindowType() == WINDOW_TYPE_MDI_CHILD)
            || method == OPEN_METHOD_MDI_CHILD) {
            container->nSetWindowType(WINDOW_TYPE_MDI_CHILD);
            container->nSetPositionMethod(kPositionMethodMdiChild);
        } else {
            container->nSetWindowType(WINDOW_TYPE_OVERLAPPED);
            container->nSetPositionMethod(kPositionMethodOverlapped);
        }
    } else if (method == OPEN_METHOD_INVISIBLE) {
        // An invisible container stays busy and virtual, and is never shown below.
        container->SetStateFlagOn(OBJECT_STATE_BUSY);
        container->bSetVirtualContainer(1);
    }
    if (windowed) {
        if (viewType != 0)
            container->nSetViewType(viewType);
        if (showIcons != 0)
            container->nSetShowIcons(showIcons);
        if (showText != 0)
            container->nSetShowText(showText);
        // An area still unset (right edge below 2) takes the given or cascaded rectangle.
        if (container->rcGetImageArea()->right < 2)
            container->rcSetImageArea(&window);
        // Loading the header left it busy; a container shown in a window is not (as a child container
        // read from a folder file is not), or nothing would find it open.
        container->SetStateFlagOff(OBJECT_STATE_BUSY);
        // A child window is made in the parent's window and an MDI child in the parent's parent
        // window; an overlapped window gets no parent.
        HWND parentWindow = nullptr;
        if (method == OPEN_METHOD_CHILD_WINDOW && parent != nullptr)
            parentWindow = parent->hwndGetObject();
        else if (container->nGetWindowType() == WINDOW_TYPE_MDI_CHILD && parent != nullptr)
            parentWindow = parent->hwndGetParent();
        container->CreateObjectWindow(parentWindow, 0, nullptr);
    }

    // Container and file are linked both ways before any message can be pumped.
    container->pSetObjectOpenedFrom(this);
    pSetContainerOpenedTo(container);
    // Filling, showing and painting can pump messages: a container that died meanwhile is not answered, and
    // nothing else that died is touched again.
    const OvexWeak<OvexContainer> opened(container);
    const OvexWeak<OvexContainer> parentRef(parent);
    const OvexWeak<OvexContainer> replacedRef(replaced);
    const OvexWeak<OvexFile> self(this);
    // A reused container already has its children, so only a new one is filled and arranged:
    // replacing and icon views with 0 as first argument, details, tree and list views with 1, fit
    // methods otherwise with 1, and other views not at all.
    if (!reused) {
        container->SetStyleFlagOn(nGetStyle() & OBJECT_STYLE_INCREMENTAL_FILL);
        container->Fill(nullptr);
        const int shown = container->nGetViewType();
        if (replacing)
            container->ArrangeChildren(0, 0, 0, 0);
        else if (shown == VIEW_TYPE_DETAILS || IsTreeViewType(shown) || shown == VIEW_TYPE_LIST)
            container->ArrangeChildren(1, 0, 0, 0);
        else if (shown == VIEW_TYPE_ICONS)
            container->ArrangeChildren(0, 0, 0, 0);
        else if (method == OPEN_METHOD_FIT || method == OPEN_METHOD_FIT_ALWAYS)
            container->ArrangeChildren(1, 0, 0, 0);
        container->InitializeContainer();
        // If the container or this file died during filling, null is returned without touching
        // either again.
        if (!opened.IsLive() || !self.IsLive())
            return nullptr;
    }

    // The window title is set only when the container has a live window.
    if (HWND hwnd = container->hwndGetObject(); hwnd != nullptr && IsWindow(hwnd)) {
        char title[OBJECT_TITLE_SIZE] = {};
        container->SetObjectWindowText(GetTitle(title, sizeof title));
    }
    if (method != OPEN_METHOD_INVISIBLE) {
        container->Show(SW_SHOW, 1);
        // A fresh replacing container starts with no scroll position, increments or range before
        // it is arranged and painted in full.
        if (replacing && !reused) {
            container->nSetVscrollPos(0);
            container->nSetHscrollPos(0);
            container->nSetVscrollInc(0);
            container->nSetHscrollInc(0);
            container->nSetVscrollMax(0);
            container->nSetHscrollMax(0);
        }
        if (replacing) {
            container->ArrangeChildren(0, 0, 0, 0);
            container->Paint(OBJECT_PAINT_FULL, nullptr, nullptr);
        }
        if (!opened.IsLive() || !self.IsLive())
            return nullptr;
    }

    // Parent and replaced are read back through their weak references, since showing may have
    // destroyed them.
    parent = parentRef.Get();
    replaced = replacedRef.Get();
    // Under a tab view the replaced container is kept: this file is marked cached so a later open
    // reuses its container, and the replaced one loses its placed style.
    if (parent != nullptr && parent->nGetViewType() == VIEW_TYPE_TABS) {
        SetStateFlagOn(OBJECT_STATE_CACHED);
        if (replaced != nullptr)
            replaced->SetStyleFlagOff(OBJECT_STYLE_PLACED);
    } else if (replacing && replaced != nullptr) {
        // The message that asked for this open arrived in the replaced container: it goes once that
        // message has returned.
        file_objects::DeleteObjectLater(replaced);
    }
    return container;
}
