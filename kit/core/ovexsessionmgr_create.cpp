// CreateContainer: the one way the browser side and the kit open a container, a frame around content, or a
// 3D world. A frame is opened from its folder file first and the content takes the place of the frame's
// view placeholder; a cached container is reused; a replaced container hands over its window and place.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexfile.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/windows.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// Opens a container for a file, URL or stream, choosing the 3D class when IsWorldContent
// recognises a world and otherwise the requested class. With a frame file, CreateContainer first
// calls itself for the frame and then again for the content, passing the frame's view container as
// the one to replace, so TakeOver moves the content into the view's window and place in the tree.
// A container found in the container manager's cache is reused without being created or filled
// again. Otherwise the new container is instantiated, given a path or a size taken from its parent
// window, and filled from the stream only after it has a window.
constexpr int kFrameOnlyWindowType = WINDOW_TYPE_MDI_FRAME;
constexpr int kUseDefaultPathsNone = 5;
constexpr int kUseDefaultPathsFolderFile = 16;
constexpr int kRestrictedOpDrag = OBJECT_RESTRICT_DRAG;

// Whether the content is a 3D world: a world file's extension, a world URL (case-sensitive substrings,
// also in a query), or a stream that sniffs as a world.
bool IsWorldContent(std::string_view file, std::string_view url, OvexStream* stream)
{
    // Extensions are compared after upper-casing, so ".wrl" and ".Wrl" both match here; a file
    // name that is not a drive path is not checked at all.
    if (kittext::IsDrivePath(file)) {
        static constexpr std::array<std::string_view, 5> kExtensions = {".RWX", ".WRZ", ".IV", ".CGI", ".WRL"};
        const std::string extension = file_objects::UpperExtension(file);
        for (std::string_view each : kExtensions)
            if (extension == each)
                return true;
    }
    // Both cases of each extension are listed because the URL search is exact; a mixed case such
    // as ".Wrl" in a URL does not count as a world.
    static constexpr std::array<std::string_view, 10> kUrlParts = {".wrl", ".WRL", ".cgi", ".CGI", ".iv",
                                                                   ".IV",  ".rwx", ".RWX", ".WRZ", ".wrz"};
    for (std::string_view part : kUrlParts)
        if (url.find(part) != std::string_view::npos)
            return true;
    // The stream is sniffed last, only when no name matched, and uGetFileType keeps its answer in
    // the stream.
    if (stream != nullptr) {
        const unsigned type = stream->uGetFileType();
        return type == FILETYPE_GZIP || type == FILETYPE_INVENTOR || type == 6 || type == FILETYPE_VRML;
    }
    return false;
}

// Detaches a cached container from the object it was opened from, which is repainted as closed.
void ForgetOpener(OvexContainer* container)
{
    OvexObject* opener = container->pGetObjectOpenedFrom();
    if (opener == nullptr)
        return;
    // The open flag is cleared before the repaint so that the opener is drawn in its closed state.
    opener->SetStateFlagOff(OBJECT_STATE_OPEN);
    opener->RequestPaint(0, 0, nullptr, nullptr);
    opener->pSetContainerOpenedTo(nullptr);
    container->pSetObjectOpenedFrom(nullptr);
}

// The new container takes the old one's window and place in the tree; the old one is deleted, or kept under
// the session container when the cache holds it.
void TakeOver(OvexSessionMgr* mgr, OvexContainer* container, OvexContainer* old, const char* url)
{
    // The old window is hidden rather than destroyed, because the new container takes it over as
    // its own.
    HWND window = old->hwndGetObject();
    if (window != nullptr && IsWindow(window))
        ShowWindow(window, SW_HIDE);
    container->nSetControlID(old->nGetControlID());
    container->nSetResponderControlID(old->nGetResponderControlID());
    container->hwndSetObject(window);
    if (window != nullptr && IsWindow(window))
        SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(static_cast<OvexObject*>(container)));
    container->rcSetImageArea(old->rcGetImageArea());
    if (url != nullptr && url[0] != '\0')
        container->SetURL(url);
    container->nSetContainerClassFlags(old->nGetContainerClassFlags());
    container->nSetWindowType(old->nGetWindowType());
    container->nSetPositionMethod(old->nGetPositionMethod());
    container->nSetViewType(old->nGetViewType());
    container->nSetShowIcons(old->nGetShowIcons());
    container->nSetShowText(old->nGetShowText());
    container->SetObjectWindowScrollBars();
    container->InitHeaderBar();
    container->bSetReplaceOnOpening(old->bGetReplaceOnOpening());
    old->SetStateFlagOn(OBJECT_STATE_BUSY);

    OvexContainer* oldParent = old->pGetParentContainer();
    if (oldParent != nullptr) {
        // Siblings that pointed at the old container through either link are moved to the new one,
        // so none of them is left pointing at a container that is deleted below.
        for (OvexObject* child = oldParent->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            OvexContainer* sibling = ContainerFromObject(child);
            if (sibling == nullptr)
                continue;
            if (sibling->pGetConnectedContainer() == old)
                sibling->pSetConnectedContainer(container);
            if (sibling->pGetResponderObject() == old)
                sibling->pSetResponderObject(container);
        }
        // A child found by searching for the old container as responder gets the new one as
        // responder, even when the loop above did not reach it.
        if (OvexContainer* found = ContainerFromObject(oldParent->ChildObjectFromSearchCriteria(SEARCH_BY_RESPONDER, old))) {
            if (found->pGetConnectedContainer() == old)
                found->pSetConnectedContainer(container);
            found->pSetResponderObject(container);
        }
    }
    container->pSetConnectedContainer(old->pGetConnectedContainer());
    container->pSetResponderObject(old->pGetResponderObject());
    // These are cleared before the old container is deleted or cached, so that it keeps nothing
    // that now belongs to the new one.
    old->pSetConnectedContainer(nullptr);
    old->pSetResponderObject(nullptr);
    old->hwndSetObject(nullptr);
    if (oldParent != nullptr)
        container->Reparent(oldParent, old);

    // A folder page that replaces the plug-in's container becomes the application container in its place.
    if (mgr->pGetAppContainer() == old)
        mgr->pSetAppContainer(container);

    OvexContainer* session = mgr->pGetSessionContainer();
    // A cached old container is kept: it is detached from its opener and parked under the session
    // container, where a later cache search can find it again.
    if ((old->nGetState() & OBJECT_STATE_CACHED) != 0) {
        ForgetOpener(old);
        old->Reparent(session, nullptr);
        return;
    }
    // When the old container's view is cached, the view gives up its window, which is destroyed
    // once long 0 is zeroed, and the view is moved under the session container before the old
    // container is deleted.
    OvexContainer* view = old->pGetViewContainer();
    if (view != nullptr && (view->nGetState() & OBJECT_STATE_CACHED) != 0) {
        HWND viewWindow = view->hwndGetObject();
        view->hwndSetObject(nullptr);
        if (viewWindow != nullptr && IsWindow(viewWindow)) {
            SetWindowLongPtr(viewWindow, 0, 0);
            DestroyWindow(viewWindow);
        }
        ForgetOpener(view);
        view->Reparent(session, nullptr);
    }
    delete old;
}

} // namespace

OvexContainer* OvexSessionMgr::CreateContainer(int nClassID, const char* szTypeName, OvexContainer* pParent,
                                               HWND hwndParent, const char* szFile, const char* szURL,
                                               OvexStream* pStream, int nWindowType, int nReserved,
                                               int nContainerClassFlags, int nShowCmd, OvexContainer* pReplace,
                                               const char* szFrameFile, int nFrameWindowType, int nFrameReserved,
                                               int nCacheSearchType, void* pCacheKey)
{
    // A parent container passed without a window lends its own window as the parent window.
    if (pParent != nullptr && hwndParent == nullptr)
        hwndParent = pParent->hwndGetObject();

    if (szFrameFile != nullptr && szFrameFile[0] != '\0') {
        // The frame is opened as a plain container from its folder file, with no URL, stream or
        // frame of its own, so this nested call never takes this branch again; it replaces
        // pReplace when one was given.
        OvexContainer* frame = CreateContainer(CID_CONTAINER, "", pParent, hwndParent, szFrameFile, "", nullptr,
                                               nFrameWindowType, nFrameReserved, nContainerClassFlags, nShowCmd,
                                               pReplace, "", 5, 1, 0, nullptr);
        if (frame == nullptr)
            return nullptr;
        frame->InitializeContainer();
        // A frame-only window type returns the frame without opening any content into it.
        if (nFrameWindowType == kFrameOnlyWindowType)
            return frame;
        frame->bSetNeverWriteToDisk(1);
        OvexContainer* view = frame->pGetViewContainer();
        // A frame with no view placeholder has nowhere to put the content, so the frame is
        // returned alone.
        if (view == nullptr)
            return frame;
        const OvexWeak<OvexContainer> frameRef(frame);
        // The content replaces the view, taking its window, place and links, and the cache search
        // is passed on so that a cached content can be reused.
        OvexContainer* content = CreateContainer(CID_CONTAINER, "", nullptr, view->hwndGetParent(), szFile, szURL,
                                                 pStream, nWindowType, nReserved, nContainerClassFlags, nShowCmd,
                                                 view, "", 0, 0, nCacheSearchType, pCacheKey);
        if (content != nullptr)
            return content;
        // Reading the content can pump messages, which may have closed the frame.
        return frameRef.Get();
    }

    const bool world = IsWorldContent(kittext::View(szFile), kittext::View(szURL), pStream);
    // A world always gets the 3D class, whatever nClassID is; a class id of 0 selects the plain
    // container.
    const int classId = world ? CID_3DCONTAINER : nClassID != 0 ? nClassID : CID_CONTAINER;

    OvexContainer* container = nullptr;
    // A cache search type of 0 skips the cache. A hit is the responder of the matching entry under
    // the cache containers, and a responder that is not a container counts as a miss.
    if (nCacheSearchType != 0 && containerMgr != nullptr) {
        if (OvexContainer* kind = containerMgr->pGetCacheContainer(CACHE_CONTAINERS))
            if (OvexObject* entry = kind->ChildObjectFromSearchCriteria(nCacheSearchType, pCacheKey))
                container = ContainerFromObject(entry->pGetResponderObject());
    }
    const bool cached = container != nullptr;

    if (!cached) {
        // Without a parent container, the new one is created under the session container.
        if (pParent == nullptr)
            pParent = sessionContainer;
        OvexObject* made = instantiationMgr != nullptr ? instantiationMgr->NewObject(classId, szTypeName, pParent, nullptr)
                                                       : nullptr;
        container = ContainerFromObject(made);
        if (container == nullptr) {
            delete made;
            return nullptr;
        }
        // The first container created in a session becomes the application container.
        if (appContainer == nullptr)
            pSetAppContainer(container);

        const std::string_view file = kittext::View(szFile);
        std::string path;
        // A drive path is used as given, and any other non-empty name is appended to the system
        // path; with no name at all, the no-default-paths setting is chosen.
        if (kittext::IsDrivePath(file)) {
            path = file;
        } else if (!file.empty()) {
            char system[OBJECT_PATH_SIZE] = {};
            GetSystemPath(system, sizeof system);
            path = std::string(system) + std::string(file);
        } else {
            container->nSetUseDefaultPaths(kUseDefaultPathsNone);
        }
        // A path that does not fit an object's path would name another file once cut.
        if (path.size() >= static_cast<std::size_t>(OBJECT_PATH_SIZE)) {
            delete container;
            return nullptr;
        }
        // A non-world with a path loads its header from that file. Anything else is sized to the
        // parent window's client area, keeping the left and top of its current image area.
        if (!path.empty() && !world) {
            container->LoadHeader(path.c_str());
            container->SetFile(path.c_str());
            container->nSetUseDefaultPaths(kUseDefaultPathsFolderFile);
        } else if (hwndParent != nullptr) {
            RECT client{};
            GetClientRect(hwndParent, &client);
            RECT area = *container->rcGetImageArea();
            area.right = client.right;
            area.bottom = client.bottom;
            container->rcSetImageArea(&area);
        }
        // A world is shown as icons with no margins, and it keeps its name exactly as passed
        // rather than the path built above.
        if (world) {
            container->nSetViewType(VIEW_TYPE_ICONS);
            container->nSetTopMargin(0);
            container->nSetLeftMargin(0);
            container->nSetBottomMargin(0);
            container->nSetRightMargin(0);
            container->SetFile(szFile);
        }
    }

    // A cached container that is itself the one to replace keeps its place: it would be linked after itself.
    const bool replacing = pReplace != nullptr && pReplace != container;
    // With a container to replace, the new or cached container takes over its window; with none, a
    // window is created under hwndParent with dragging restricted. A cached container that is
    // pReplace itself gets neither and keeps its window.
    if (replacing) {
        TakeOver(this, container, pReplace, szURL);
    } else if (pReplace == nullptr) {
        container->nSetWindowType(nWindowType);
        container->SetRestrictedOpFlagOn(kRestrictedOpDrag);
        container->CreateObjectWindow(hwndParent, 0, nullptr);
    }

    container->SetContainerClassFlagOn(nContainerClassFlags);
    // The parent arranges its children again, now that one of them was added or replaced.
    if (OvexContainer* parent = container->pGetParentContainer())
        parent->ArrangeChildren(1, 0, 0, 0);
    // A world is shown before it is filled, so its window is visible while its reader runs.
    if (world && nShowCmd != 0)
        container->Show(nShowCmd, 0);

    // Only a new container is filled, since a cached one already holds its content; a null stream
    // is passed on as it is.
    if (!cached) {
        const OvexWeak<OvexContainer> containerRef(container);
        container->Fill(pStream);
        // A world's reader pumps messages: the container may have been closed meanwhile.
        if (!containerRef.IsLive())
            return nullptr;
    }

    HWND window = container->hwndGetObject();
    if (container == appContainer) {
        // The application window's docked panes are parted by dividers the user can drag.
        container->SetStyleFlagOn(OBJECT_STYLE_DIVIDERS);
        if (resourceMgr != nullptr)
            resourceMgr->hwndSetApplication(window);
    }
    // A new container in icon view is arranged with a first argument of 0, and every other with 1;
    // a replacement always uses 1.
    container->ArrangeChildren(container->nGetViewType() == VIEW_TYPE_ICONS && !replacing ? 0 : 1, 0, 0, 0);
    container->InitializeContainer();
    if (nShowCmd != 0)
        container->Show(nShowCmd, 0);

    // An MDI child is posted a WM_SIZE of its own client size, flagged SIZE_MAXIMIZED when
    // WM_MDIGETACTIVE reports the active child maximized, and it is then made the active child.
    if (container->nGetWindowType() == WINDOW_TYPE_MDI_CHILD && window != nullptr && IsWindow(window)) {
        HWND client = resourceMgr != nullptr ? resourceMgr->hwndGetMDIClient() : nullptr;
        BOOL maximized = FALSE;
        if (client != nullptr)
            SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
        RECT area{};
        GetClientRect(window, &area);
        PostMessage(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : 0,
                    MAKELPARAM(static_cast<WORD>(area.right), static_cast<WORD>(area.bottom)));
        if (client != nullptr)
            SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    }
    // Only the application window follows the keep-on-top preference, and it is made topmost
    // without being moved or resized.
    if (container == appContainer && preferenceMgr != nullptr && preferenceMgr->cKeepOnTop == 1 && window != nullptr)
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return container;
}
