// The global history folder and the re-reading of containers whose folder file changed elsewhere.
//
// Reading and filling a container from its folder file (LoadHeader, ReLoadHeader, Fill, ArrangeChildren)
// belongs to the container's folder-file operations; the passes here only call them in their order.

#include "kit/core/objecttexts.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <string>
#include <string_view>

namespace {

// The paths the history and resynch passes follow for a container.
constexpr int kUseDefaultPathsHistory = 16;

using objecttexts::FileOf;

using objecttexts::TitleOf;

// The object of `set` whose file is `file`, or null.
OvexObject* ObjectWithFile(OvexContainer* set, std::string_view file)
{
    if (set == nullptr || file.empty())
        return nullptr;
    for (OvexObject* child = set->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        if (kittext::EqualsNoCase(FileOf(child), file))
            return child;
    }
    return nullptr;
}

// The first container of the session marked for re-reading.
OvexContainer* FirstRequestedContainer(OvexContainer* session)
{
    for (OvexObject* child = session->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        OvexContainer* container = ContainerFromObject(child);
        if (container != nullptr && (container->nGetRequest() & OBJECT_REQUEST_RESYNCH) != 0)
            return container;
    }
    return nullptr;
}

} // namespace

int OvexContainerMgr::RequestResynch(OvexContainer* changed, const char* file)
{
    OvexContainer* session = pGetSessionContainer();
    if (session == nullptr)
        return 0;
    std::string name = changed != nullptr ? FileOf(changed) : std::string();
    if (name.empty())
        name = kittext::View(file);
    if (name.empty())
        return 0;
    // One scratch container serves every request until the pass that reads it.
    if (pResynchContainer == nullptr) {
        pResynchContainer = ContainerFromObject(NewKitObject(CID_CONTAINER, session));
        if (pResynchContainer == nullptr)
            return 0;
        pResynchContainer->bSetNeverWriteToDisk(1);
    }
    for (OvexObject* child = session->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        OvexContainer* container = ContainerFromObject(child);
        if (container != nullptr && container != changed && kittext::EqualsNoCase(FileOf(container), name))
            container->SetRequestFlagOn(OBJECT_REQUEST_RESYNCH);
    }
    return 1;
}

int OvexContainerMgr::ResynchRequestedContainers()
{
    // Reading a container again can run anything: each one kept across a call is asked for by its serial.
    const OvexWeak<OvexContainer> sessionRef = pGetSessionContainer();
    while (OvexContainer* session = sessionRef.Get()) {
        OvexContainer* container = FirstRequestedContainer(session);
        if (container == nullptr)
            break;
        const OvexWeak<OvexContainer> containerRef(container);
        container->SetRequestFlagOff(OBJECT_REQUEST_RESYNCH);

        // The entry that shows the folder in a tree view may have gone with its view.
        if (OvexObject* tree = container->pGetTreeObject()) {
            const OvexWeak<OvexObject> treeRef(tree);
            OvexContainer* treeParent = tree->pGetParentContainer();
            const OvexWeak<OvexContainer> treeParentRef(treeParent);
            if (treeParent != nullptr)
                treeParent->DeferPaint();
            tree->ExpandCollapse(1);
            // A tree entry that went away while it was read again leaves nothing to expand, but its view
            // must still paint again.
            if (treeRef.IsLive()) {
                if (tree->IsExpandable() != 0)
                    tree->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
                else
                    tree->SetStyleFlagOff(OBJECT_STYLE_EXPANDABLE);
                if ((tree->nGetStyle() & OBJECT_STYLE_EXPANDABLE) != 0)
                    tree->ExpandCollapse(0);
            }
            if (treeParentRef.IsLive()) {
                ReExpandResynchedTree(treeParent);
                // Ending the deferral arranges the view's rows again and repaints it.
                if (treeParentRef.IsLive())
                    treeParent->EndDeferPaint(1);
            }
            continue;
        }
        const std::string file = FileOf(container);
        if (file.empty())
            continue;
        container->ReLoadHeader(file.c_str());
        if (containerRef.IsLive())
            container->Fill(nullptr);
        if (containerRef.IsLive())
            container->ArrangeChildren(1, 0, 0, 0);
        if (!containerRef.IsLive())
            continue;
        if (HWND hwnd = container->hwndGetObject(); hwnd != nullptr && IsWindow(hwnd)) {
            HWND titled = container->nGetWindowType() == WINDOW_TYPE_CHILD ? GetParent(hwnd) : hwnd;
            char title[OBJECT_TITLE_SIZE] = {};
            GetWindowText(titled, title, sizeof title);
            container->SetTitle(title);
            container->Paint(OBJECT_PAINT_FULL, nullptr, nullptr);
        }
    }
    delete pResynchContainer;
    pResynchContainer = nullptr;
    return 1;
}

void OvexContainerMgr::ReExpandResynchedTree(OvexContainer* tree)
{
    if (tree == nullptr)
        return;
    for (OvexObject* child = tree->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        OvexObject* resynched = ObjectWithFile(pResynchContainer, FileOf(child));
        if (resynched == nullptr || (child->nGetState() & OBJECT_STATE_EXPANDED) != 0)
            continue;
        // The record goes before the entry expands: an expansion that itself re-expands the tree must
        // neither find it again nor leave it behind for this loop to delete.
        delete resynched;
        const OvexWeak<OvexObject> childRef(child);
        child->ExpandCollapse(0);
        if (!childRef.IsLive())
            return;
    }
}

void OvexContainerMgr::OpenGlobalHistory(const char* file)
{
    if (pGlobalHistoryContainer != nullptr)
        return;
    std::string name(kittext::View(file));
    if (name.empty()) {
        char system[OBJECT_PATH_SIZE] = {};
        if (OvexSessionMgr* session = pGetSessionMgr())
            session->GetSystemPath(system, sizeof system);
        name = std::string(system) + GLOBAL_HISTORY_FILE;
    }
    OvexContainer* history = ContainerFromObject(NewKitObject(CID_CONTAINER, nullptr));
    if (history == nullptr)
        return;
    // Kept at once, so that a history dying while it is read is forgotten rather than left dangling.
    pGlobalHistoryContainer = history;
    history->SetFile(name.c_str());
    history->LoadHeader(name.c_str());
    if (pGlobalHistoryContainer == nullptr)
        return;
    history->nSetUseDefaultPaths(kUseDefaultPathsHistory);
    history->Fill(nullptr);
    if (pGlobalHistoryContainer == nullptr)
        return;
    history->nSetViewType(0);
    history->nSetWindowType(WINDOW_TYPE_NONE);
}

void OvexContainerMgr::AddGlobalHistoryObject(OvexObject* object)
{
    if (object == nullptr)
        return;
    OpenGlobalHistory(nullptr);
    OvexContainer* history = pGlobalHistoryContainer;
    if (history == nullptr)
        return;

    const std::string file = FileOf(object);
    const std::string title = TitleOf(object);
    if (kittext::EqualsNoCase(file, FileOf(history)) || history->ChildObjectFromTitle(title.c_str()) != nullptr ||
        file.find(".flr") != std::string::npos || file.find(".FLR") != std::string::npos)
        return;

    OvexObject* entry = NewKitObject(CID_URL, history);
    if (entry == nullptr)
        return;
    entry->RemoveFromLinkedList();
    entry->pSetParentContainer(history);
    entry->AddToLinkedList(1);
    entry->SetStyleFlagOn(OBJECT_STYLE_PLACED);
    entry->SetTitle(title.c_str());
    entry->SetFile(file.c_str());
    char url[OBJECT_TITLE_SIZE] = {};
    object->GetURL(url, sizeof url);
    entry->SetURL(url[0] != '\0' ? url : file.c_str());

    const OvexWeak<OvexContainer> historyRef(history);
    history->StreamOut(nullptr);
    if (historyRef.IsLive())
        RequestResynch(history, nullptr);
}

void OvexContainerMgr::SaveGlobalHistory()
{
    if (pGlobalHistoryContainer != nullptr)
        pGlobalHistoryContainer->StreamOut(nullptr);
}
