/*
 * Gives containers and objects the session managers' services (resources, instantiation, drag and
 * drop, containers, session paths and file searches) with a neutral answer when a manager is
 * missing: null, 0, an empty string, false, or nothing done. Most functions fetch their manager
 * from the asker on each call, and none keeps state of its own. The title and file-name helpers
 * fill fixed, zeroed buffers and return them as std::string. ReadFoundEntry copies one search
 * result into a FoundEntry, and DeleteFind ends the search.
 */
#include "kit/containers/containermanagers.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexfind.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"

namespace container_managers {

HWND MDIClientWindow(OvexObject* asker)
{
    OvexResourceMgr* resources = asker->pGetOvexResourceMgr();
    return resources != nullptr ? resources->hwndGetMDIClient() : nullptr;
}

// Both slots are checked separately, so a window held as both the application and the MDI client
// is cleared from each.
void ForgetHostWindow(OvexObject* asker, HWND hwnd)
{
    OvexResourceMgr* resources = asker->pGetOvexResourceMgr();
    if (resources == nullptr)
        return;
    if (resources->hwndGetApplication() == hwnd)
        resources->hwndSetApplication(nullptr);
    if (resources->hwndGetMDIClient() == hwnd)
        resources->hwndSetMDIClient(nullptr);
}

void ForgetMenuRoot(OvexContainer* container)
{
    OvexResourceMgr* resources = container->pGetOvexResourceMgr();
    // The menu root is cleared only when it is this container; another container's menu root
    // stays.
    if (resources != nullptr && resources->pGetMenuRoot() == container)
        resources->pSetMenuRoot(nullptr);
}

int CreateBrush(OvexObject* asker, COLORREF color)
{
    OvexResourceMgr* resources = asker->pGetOvexResourceMgr();
    return resources != nullptr ? resources->CreateABrush(color) : 0;
}

void DeleteBrush(OvexObject* asker, int index)
{
    if (OvexResourceMgr* resources = asker->pGetOvexResourceMgr())
        resources->DeleteABrush(index);
}

HBRUSH Brush(OvexObject* asker, int index)
{
    OvexResourceMgr* resources = asker->pGetOvexResourceMgr();
    return resources != nullptr ? resources->hbrGetBrush(index) : nullptr;
}

OvexObject* NewObject(OvexObject* asker, int classId, OvexContainer* parent, OvexObject* after)
{
    OvexInstantiationMgr* factory = asker->pGetOvexInstantiationMgr();
    return factory != nullptr ? factory->NewObject(classId, "", parent, after) : nullptr;
}

std::string UniqueTitle(OvexContainer* container, const char* title)
{
    OvexResourceMgr* resources = container->pGetOvexResourceMgr();
    char out[OBJECT_TITLE_SIZE] = {};
    // An empty string means there is no resource manager or MakeUniqueTitle failed.
    if (resources == nullptr || !resources->MakeUniqueTitle(container, title, out, sizeof out))
        return {};
    return out;
}

std::string UniqueFolderFileName(OvexObject* asker)
{
    OvexResourceMgr* resources = asker->pGetOvexResourceMgr();
    OvexSessionMgr* session = asker->pGetSessionMgr();
    if (resources == nullptr || session == nullptr)
        return {};
    char directory[OBJECT_PATH_SIZE] = {};
    session->GetSystemPath(directory, sizeof directory);
    char out[OBJECT_PATH_SIZE] = {};
    // The name is made in the session's system path from the FOLDER stem and the .FLR extension; a
    // failure gives an empty string.
    if (!resources->MakeUniqueName(directory, "FOLDER", ".FLR", out, sizeof out))
        return {};
    return out;
}

void DeleteTitleEditorIn(OvexContainer* container)
{
    OvexResourceMgr* resources = container->pGetOvexResourceMgr();
    if (resources == nullptr)
        return;
    OvexObject* editor = resources->pGetTitleEditor();
    // Only an editor whose parent is this container is deleted. The manager's pointer is cleared
    // before the delete, so the manager never holds a freed editor.
    if (editor != nullptr && editor->pGetParentContainer() == container) {
        resources->pSetTitleEditor(nullptr);
        delete editor;
    }
}

void ClearPendingDragObject(OvexObject* asker)
{
    if (OvexDragDropMgr* dragDrop = asker->pGetOvexDragDropMgr())
        dragDrop->pSetPendingDragObject(nullptr);
}

void ResynchOthers(OvexContainer* container)
{
    if (OvexContainerMgr* containers = container->pGetOvexContainerMgr()) {
        // The container is queued with a null second argument, then the manager is asked to
        // resynch the queued containers.
        containers->RequestResynch(container, nullptr);
        containers->ResynchRequestedContainers();
    }
}

bool ReadFoundEntry(OvexFind* find, FoundEntry& entry)
{
    // The result is false only for a null find; otherwise every field is filled and the result is
    // true.
    if (find == nullptr)
        return false;
    char name[OBJECT_PATH_SIZE] = {};
    find->GetFoundName(name, sizeof name);
    entry.name = name;
    entry.attributes = find->ulGetFoundAttributes();
    entry.date = find->uGetFoundDate();
    entry.time = find->uGetFoundTime();
    entry.size = find->lGetFoundSize();
    return true;
}

// Deleting a null pointer does nothing.
void DeleteFind(OvexFind* find) { delete find; }

} // namespace container_managers
