// Copy, move and erase of the children marked with state bit 0x2000: copies in a destination container
// (and, for a move, the source children removed), erasing (and what the children stand for), keeping tree
// views, their folder files and other windows on the same folders in step. Nothing is lost on the way: an
// early end clears every mark, a child is never put into its own subtree, and the files behind directory
// entries are transferred by the entries themselves before any entry changes.

#include "kit/containers/ovexcontainer.h"

#include "kit/core/classids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexexceptionmgr.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexmultimediamgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"

#include <string>

namespace {

constexpr int kDriveAsk = 3;
constexpr int kDeleteSound = 4;
// Sort type 0 keeps the children in list order.
constexpr int kSortNone = 0;
// A drop at (-1, -1) gives no point: the copy is placed where there is room.
constexpr int kNoDropPoint = -1;

bool IsMarked(OvexObject* object) { return (object->nGetState() & OBJECT_STATE_MARKED) != 0; }

bool IsMove(int operation) { return operation == DRAG_OPERATION_MOVE || operation == DRAG_OPERATION_FILE_MOVE; }

bool IsPlacedCopy(int operation) { return operation == 5 || operation == 7; }

void ClearMarks(OvexContainer* container)
{
    for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        child->SetStateFlagOff(OBJECT_STATE_MARKED);
}

bool MayBeWritten(OvexContainer* container) { return container != nullptr && container->bGetNeverWriteToDisk() == 0; }

// Writes a folder container of a tree even when it is never written otherwise.
void WriteFolder(OvexContainer* folder)
{
    const int never = folder->bGetNeverWriteToDisk();
    folder->bSetNeverWriteToDisk(0);
    folder->StreamOut(nullptr);
    folder->bSetNeverWriteToDisk(never);
}

void Rearrange(OvexContainer* container)
{
    container->ArrangeChildren(container->nGetViewType() == VIEW_TYPE_DOCKING_FRAME ? 0 : 1, 0, 0, 0);
}

// 0 when the drive of the container's file answers (or the file has no drive letter), else the cancel
// answer.
int CheckDrive(OvexContainer* container)
{
    const int drive = file_objects::DriveOf(file_objects::FileOf(container));
    if (drive < 0)
        return 0;
    OvexExceptionMgr* exceptions = container->pGetOvexExceptionMgr();
    if (exceptions == nullptr || exceptions->IsDriveHappy(drive, kDriveAsk) == 0)
        return 0;
    return CHILD_OP_CANCEL;
}

// Deletes the tree entry that shows `child` in a tree view of `owner`, writes the folder container the entry
// stood in and asks its views to catch up. Answers that folder, null when the entry stood in none.
OvexContainer* DropTreeEntry(OvexContainer* owner, OvexObject* child)
{
    OvexObject* treeObject = child->pGetTreeObject();
    OvexContainer* treeFolder = treeObject->pGetParentContainer();
    child->pSetTreeObject(nullptr);
    delete treeObject;
    if (treeFolder != nullptr) {
        WriteFolder(treeFolder);
        if (OvexContainerMgr* containers = owner->pGetOvexContainerMgr())
            containers->RequestResynch(treeFolder, nullptr);
    }
    return treeFolder;
}

// The folder container that a tree entry was expanded from, emptied: it goes, and its entry collapses.
void DropEmptyFolder(const OvexWeak<OvexContainer>& folderRef)
{
    OvexContainer* folder = folderRef.Get();
    if (folder == nullptr || folder->pGetFirstChild() != nullptr)
        return;
    const OvexWeak<OvexObject> entryRef = folder->pGetTreeObject();
    folder->bSetNeverWriteToDisk(1);
    delete folder;
    if (OvexObject* entry = entryRef.Get()) {
        entry->SetStateFlagOff(OBJECT_STATE_EXPANDED);
        entry->SetStyleFlagOff(OBJECT_STYLE_EXPANDABLE);
    }
}

// A copy in a tree view takes its level from the entry it follows: one deeper below an expanded entry. When
// that places it inside a folder shown in the tree, a copy of it goes into that folder's own container, which
// is written out; that container is the answer (null when there is none).
OvexContainer* PlaceInTree(OvexObject* copy, OvexObject* after)
{
    OvexContainer* treeFolder = nullptr;
    if (after != nullptr && (after->nGetState() & OBJECT_STATE_EXPANDED) != 0) {
        copy->nSetTreeLevel(after->nGetTreeLevel() + 1);
        OvexObject* below = after->pGetNextSibling();
        if (below != nullptr && below->pGetTreeObject() != nullptr)
            treeFolder = below->pGetTreeObject()->pGetParentContainer();
    } else if (after != nullptr) {
        copy->nSetTreeLevel(after->nGetTreeLevel());
        if (after->pGetTreeObject() != nullptr)
            treeFolder = after->pGetTreeObject()->pGetParentContainer();
    } else {
        copy->nSetTreeLevel(0);
    }
    if (treeFolder == nullptr)
        return nullptr;
    if (OvexObject* inFolder = copy->Clone(treeFolder, nullptr)) {
        inFolder->nSetTreeLevel(0);
        copy->pSetTreeObject(inFolder);
    }
    WriteFolder(treeFolder);
    return treeFolder;
}

// The k-th copy dropped into an icon view at (x, y), now in the row at `row`: copies go side by side in cells from the drop point,
// a new row when the next would pass the client's right edge. A container without a window of its own is
// arranged instead; a drop without a point lets the copy find its own place.
void PlaceInIconView(OvexContainer* destination, OvexObject* copy, int x, int y, int& k, int& row)
{
    if (destination->nGetWindowType() == WINDOW_TYPE_NONE) {
        destination->nSetSortType(kSortNone);
        destination->ArrangeChildren(1, 0, 0, 0);
        return;
    }
    if (x == kNoDropPoint && y == kNoDropPoint) {
        copy->Position(kNoDropPoint, kNoDropPoint);
        return;
    }
    const int cellWidth = destination->nGetCellWidth();
    int left = x + k * cellWidth;
    if (k > 0 && left + cellWidth > destination->nGetClientWidth()) {
        k = 0;
        row += destination->nGetCellHeight();
        left = x;
    }
    copy->Position(left, row);
}

} // namespace

int OvexContainer::CopyMoveMarkedChildren(OvexContainer* destination, OvexContainer*, int operation, int x, int y,
                                          int keepCurrent, OvexObject* after)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if (drag != nullptr)
        drag->nSetDragState(DRAG_STATE_IDLE);
    if (destination == nullptr) {
        ClearMarks(this);
        return CHILD_OP_CANCEL;
    }
    if (operation == DRAG_OPERATION_MOVE && keepCurrent == 0 && drag != nullptr
        && drag->nGetOperation() == DRAG_OPERATION_MOVE)
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            if (IsMarked(child) && (child->nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0)
                operation = DRAG_OPERATION_TEMPLATE;

    // A drive that does not answer ends everything before anything changes.
    if ((IsMove(operation) || operation == DRAG_OPERATION_TEMPLATE) && CheckDrive(this) != 0) {
        ClearMarks(this);
        return CHILD_OP_CANCEL;
    }
    if (CheckDrive(destination) != 0) {
        ClearMarks(this);
        return CHILD_OP_CANCEL;
    }

    OvexResourceMgr* resources = pGetOvexResourceMgr();
    OvexContainer* session = pGetSessionContainer();
    const bool destinationMapped = destination->bGetMappedToDirectory() != 0;
    const OvexWeak<OvexContainer> destinationRef(destination);
    int answer = 0;
    int k = 0;
    int row = y;
    // Both are kept while children are deleted and painted: they are read afterwards only if they still live.
    OvexWeak<OvexContainer> lastContainer;
    OvexWeak<OvexContainer> folder;
    OvexObject* next = nullptr;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = next) {
        next = child->pGetNextSibling();
        if (!IsMarked(child))
            continue;
        // Never into itself or its own subtree.
        if (child->IsSelfOrDescendant(destination) || child->AmIAValidTarget(destination, operation) == 0) {
            answer = CHILD_OP_SKIP;
            child->SetStateFlagOff(OBJECT_STATE_MARKED);
            continue;
        }
        if (!IsPlacedCopy(operation)) {
            answer = child->HandleTitleClash(destination, nullptr, 0);
            if (answer == CHILD_OP_CANCEL) {
                ClearMarks(this);
                return answer;
            }
            if (answer == CHILD_OP_SKIP) {
                child->SetStateFlagOff(OBJECT_STATE_MARKED);
                continue;
            }
        }
        OvexContainer* parent = child->pGetParentContainer();
        const bool entryOfDirectory = parent != nullptr && destinationMapped && parent->bGetMappedToDirectory() != 0
            && (child->nGetStyle() & OBJECT_STYLE_FOLDER_ENTRY) == 0;
        bool childDidIt = false;
        if (entryOfDirectory && (operation == DRAG_OPERATION_MOVE || operation == DRAG_OPERATION_COPY)) {
            answer = operation == DRAG_OPERATION_MOVE ? child->Move(destination) : child->Copy(destination);
            if (answer == CHILD_OP_CANCEL) {
                ClearMarks(this);
                return answer;
            }
            if (answer == CHILD_OP_SKIP) {
                child->SetStateFlagOff(OBJECT_STATE_MARKED);
                continue;
            }
            childDidIt = answer == CHILD_OP_DONE_COPY || answer == CHILD_OP_DONE_MOVE;
        }
        OvexObject* copy = nullptr;
        if (!childDidIt) {
            copy = operation == DRAG_OPERATION_TEMPLATE ? child->CreateFromTemplate(destination, nullptr)
                                                        : child->Clone(destination, after);
            if (copy == nullptr) {
                answer = CHILD_OP_SKIP;
                child->SetStateFlagOff(OBJECT_STATE_MARKED);
                continue;
            }
            copy->SetStateFlagOff(OBJECT_STATE_MARKED | OBJECT_STATE_SELECTED);
            if (IsPlacedCopy(operation))
                copy->SetStyleFlagOn(OBJECT_STYLE_PLACED | OBJECT_STYLE_FOLDER_ENTRY);
            if (operation == DRAG_OPERATION_COPY || operation == DRAG_OPERATION_FILE_COPY || IsPlacedCopy(operation))
                copy->SetAttributeFlagOff(OBJECT_ATTRIBUTE_READONLY);
            if (!destinationMapped) {
                copy->SetStyleFlagOn(OBJECT_STYLE_PLACED);
                if (copy->nGetClassID() != CID_FILECONTAINER)
                    copy->SetStyleFlagOn(OBJECT_STYLE_FOLDER_ENTRY);
            }
            if (copy->IsExpandable() != 0)
                copy->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
            if (destination == session)
                copy->SetStyleFlagOn(OBJECT_STYLE_PLACED);
            char text[OBJECT_TITLE_SIZE] = {};
            if (!IsPlacedCopy(operation) && resources != nullptr) {
                resources->GetDesiredTitle(text, sizeof text);
                if (text[0] != '\0')
                    copy->SetTitle(text);
            }
            if (parent != nullptr && !IsPlacedCopy(operation) && operation != DRAG_OPERATION_TEMPLATE
                && (child->nGetStyle() & OBJECT_STYLE_FOLDER_ENTRY) == 0 && destinationMapped
                && parent->bGetMappedToDirectory() != 0) {
                char desired[OBJECT_PATH_SIZE] = {};
                if (resources != nullptr)
                    resources->GetDesiredFile(desired, sizeof desired);
                if (desired[0] != '\0') {
                    copy->SetFile(desired);
                    resources->GetDesiredTitle(text, sizeof text);
                    if (text[0] != '\0')
                        copy->SetTitle(text);
                    resources->SetDesiredFile("");
                    resources->SetDesiredTitle("");
                    copy->SetStyleFlagOn(OBJECT_STYLE_PLACED);
                } else {
                    const std::string file = file_objects::FileOf(child);
                    const std::string target = file_objects::DirectoryOfContainer(destination)
                        + std::string(file_objects::NameAndExtension(file));
                    copy->nSetUseDefaultPaths(0);
                    copy->SetFile(target.c_str());
                }
            }
            if (IsTreeViewType(destination->nGetViewType()))
                if (OvexContainer* treeFolder = PlaceInTree(copy, after))
                    folder = treeFolder;
        }
        if (parent != nullptr && IsTreeViewType(parent->nGetViewType()) && child->nGetTreeLevel() > 0
            && child->pGetTreeObject() != nullptr && IsMove(operation)) {
            if (OvexContainer* treeFolder = DropTreeEntry(this, child))
                folder = treeFolder;
        }
        if (copy != nullptr) {
            if (destination->nGetViewType() == VIEW_TYPE_ICONS) {
                PlaceInIconView(destination, copy, x, y, k, row);
                copy->Paint(OBJECT_PAINT_FULL, nullptr, nullptr);
            } else {
                destination->nSetSortType(kSortNone);
                Rearrange(destination);
                if (!(IsMove(operation) && destination == this))
                    destination->Paint(OBJECT_PAINT_FULL, nullptr, nullptr);
            }
        }
        if (IsMove(operation)) {
            if ((child->nGetState() & OBJECT_STATE_EXPANDED) != 0) {
                child->ExpandCollapse(0);
                next = child->pGetNextSibling();
                if (copy != nullptr)
                    copy->SetStateFlagOff(OBJECT_STATE_EXPANDED);
            }
            // The container is taken before the child goes.
            lastContainer = child->pGetParentContainer();
            child->RequestPaint(OBJECT_REQUEST_IMAGE_ERASE | OBJECT_REQUEST_ERASE, 0, nullptr, nullptr);
            child->SetStateFlagOn(OBJECT_STATE_BUSY);
            child->Paint(OBJECT_PAINT_FULL, nullptr, nullptr);
            delete child;
            child = nullptr;
        } else {
            lastContainer = child->pGetParentContainer();
        }
        ++k;
        if (child != nullptr)
            child->SetStateFlagOff(OBJECT_STATE_MARKED);
    }
    if (keepCurrent == 0)
        pSetCurrentObject(nullptr);

    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexContainer* const last = lastContainer.Get();
    if (IsMove(operation) && MayBeWritten(last)) {
        last->StreamOut(nullptr);
        if (last->nGetViewType() != VIEW_TYPE_ICONS) {
            Rearrange(last);
            last->Paint(OBJECT_PAINT_FULL, nullptr, nullptr);
        }
        if (last != this && containers != nullptr)
            containers->RequestResynch(last, nullptr);
    }
    destination = destinationRef.Get();
    if (MayBeWritten(destination)) {
        destination->StreamOut(nullptr);
        if (containers != nullptr)
            containers->RequestResynch(destination, nullptr);
    }
    if (IsMove(operation) && MayBeWritten(this) && this != last) {
        StreamOut(nullptr);
        if (containers != nullptr)
            containers->RequestResynch(this, nullptr);
    }
    DropEmptyFolder(folder);
    if (containers != nullptr)
        containers->ResynchRequestedContainers();
    return answer;
}

int OvexContainer::EraseMarkedChildren(OvexContainer*, int keepCurrent)
{
    OvexDragDropMgr* drag = pGetOvexDragDropMgr();
    if (drag != nullptr)
        drag->nSetDragState(DRAG_STATE_IDLE);
    int answer = 0;
    bool refused = false;
    // Both are kept while children are deleted and painted: they are read afterwards only if they still live.
    OvexWeak<OvexContainer> lastContainer;
    OvexWeak<OvexContainer> folder;
    if (CheckDrive(this) != 0) {
        ClearMarks(this);
        answer = CHILD_OP_CANCEL;
    } else {
        OvexObject* next = nullptr;
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = next) {
            next = child->pGetNextSibling();
            if (!IsMarked(child))
                continue;
            child->SetStateFlagOff(OBJECT_STATE_MARKED);
            OvexContainer* parent = child->pGetParentContainer();
            const bool directoryEntry = (child->nGetStyle() & OBJECT_STYLE_FOLDER_ENTRY) == 0;
            if (((parent != nullptr && parent->bGetMappedToDirectory() != 0) || child->nGetClassID() == CID_FILECONTAINER)
                && directoryEntry) {
                answer = child->Erase();
                if (answer == CHILD_OP_CANCEL) {
                    ClearMarks(this);
                    break;
                }
                if (answer != 0) {
                    refused = true;
                    continue;
                }
            }
            if (parent != nullptr && IsTreeViewType(parent->nGetViewType()) && child->pGetTreeObject() != nullptr
                && child->nGetTreeLevel() > 0) {
                if (OvexContainer* treeFolder = DropTreeEntry(this, child))
                    folder = treeFolder;
            }
            if (child->nGetClassID() == CID_FILEDIRECTORY && directoryEntry
                && (parent == nullptr || parent->bGetMappedToDirectory() == 0))
                continue;
            if ((child->nGetState() & OBJECT_STATE_EXPANDED) != 0) {
                child->ExpandCollapse(0);
                next = pGetFirstChild();  // the list changed: walk it again
            }
            lastContainer = parent;
            child->SetStateFlagOn(OBJECT_STATE_BUSY);
            child->Paint(OBJECT_PAINT_FULL, nullptr, nullptr);
            if (next == child)
                next = child->pGetNextSibling();
            delete child;
            if (parent != nullptr && parent->nGetViewType() != VIEW_TYPE_ICONS) {
                Rearrange(parent);
                parent->Paint(OBJECT_PAINT_FULL, nullptr, nullptr);
            }
        }
    }
    if (keepCurrent == 0)
        pSetCurrentObject(nullptr);
    OvexContainerMgr* containers = pGetOvexContainerMgr();
    OvexContainer* const last = lastContainer.Get();
    if (MayBeWritten(last)) {
        last->StreamOut(nullptr);
        if (containers != nullptr)
            containers->RequestResynch(last, nullptr);
    } else if (last != this && MayBeWritten(this)) {
        StreamOut(nullptr);
        if (containers != nullptr)
            containers->RequestResynch(this, nullptr);
    }
    DropEmptyFolder(folder);
    if (refused && answer != CHILD_OP_CANCEL)
        answer = CHILD_OP_SKIP;
    OvexPreferenceMgr* preferences = pGetOvexPreferenceMgr();
    if (preferences != nullptr && preferences->cUseSounds == 1)
        if (OvexMultiMediaMgr* media = pGetOvexMultiMediaMgr())
            media->PlaySoundFile(kDeleteSound, 1);
    if (containers != nullptr)
        containers->ResynchRequestedContainers();
    return answer;
}

int OvexContainer::RenameSelectedChildren(const char*) { return 0; }
