/*
 * Runs one kit session. The constructor registers the object as the process's current session
 * manager, SetupSession makes the managers and the session container, and FreeSession deletes the
 * container before the managers. The getters and setters are plain field accesses that every
 * object's session part forwards to, and setters overwrite without deleting. The path calls and
 * LoadOvexkitResources work through the resource manager and do nothing useful until one is set,
 * so they belong after SetupSession.
 */
#include "kit/core/ovexsessionmgr.h"

#include "kit/containers/dialogeditor.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/objectmenus.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexkit.h"
#include "kit/core/postedtexts.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

namespace {

// Each constructor sets this, so the latest manager wins; only the destructor of that same object
// clears it.
OvexSessionMgr* currentSessionMgr = nullptr;

} // namespace

OvexSessionMgr* pGetCurrentSessionMgr() { return currentSessionMgr; }

OvexSessionMgr::OvexSessionMgr()
    : appContainerHook([this](OvexObject* dying) {
          // The message procedure reads the application container on clicks: it never names a dead one.
          if (appContainer != nullptr && dying == static_cast<OvexObject*>(appContainer))
              appContainer = nullptr;
      })
{
    // A session manager made later replaces this one here, while this one stays alive.
    currentSessionMgr = this;
}

OvexSessionMgr::~OvexSessionMgr()
{
    // The check keeps an older manager's destruction from clearing a newer current one.
    if (currentSessionMgr == this)
        currentSessionMgr = nullptr;
}

// The reserved pointer, the reserved text and the flag are ignored.
void OvexSessionMgr::SetupSession(HINSTANCE instance, HWND hwndApplication, HWND hwndMDIClient, void*,
                                  const char* szIniFile, const char*, int)
{
    CreateManagers(instance, hwndApplication, hwndMDIClient, szIniFile);
    // A container already installed through pSetSessionContainer is kept rather than replaced.
    if (sessionContainer == nullptr)
        CreateSessionContainer();
}

void OvexSessionMgr::FreeSession()
{
    if (OvexContainer* container = sessionContainer) {
        // The teardown flag is on for the whole of the container's destruction.
        container->SetStateFlagOn(OBJECT_STATE_SESSION_TEARDOWN);
        // Cleared first, so that no destructor running below finds a container being deleted.
        sessionContainer = nullptr;
        delete container;
        Trace("delete", "session container");
    }
    // The managers are deleted after the container, so objects destroyed with the container can
    // still reach them.
    DeleteManagers();
    // Texts posted to windows of the session that nobody took.
    ovexkit::FreePostedTexts(this);
}

void OvexSessionMgr::ArrangeApplicationWindows()
{
    // Without a resource manager or a living application window, nothing is posted.
    HWND application = resourceMgr != nullptr ? resourceMgr->hwndGetApplication() : nullptr;
    if (!IsWindow(application))
        return;
    RECT outer{};
    GetWindowRect(application, &outer);
    // Maximized is tested before minimized, and any other state posts SIZE_RESTORED.
    const WPARAM sizeType = IsZoomed(application) ? SIZE_MAXIMIZED : IsIconic(application) ? SIZE_MINIMIZED : SIZE_RESTORED;
    // The sizes come from the outer window rectangle, and each is cut to 16 bits. For example, a
    // window from 100,50 to 900,650 posts width 800 and height 600.
    PostMessage(application, WM_SIZE, sizeType,
                MAKELPARAM(static_cast<WORD>(outer.right - outer.left), static_cast<WORD>(outer.bottom - outer.top)));
    // PostMessage only queues the resize, so activation happens before the application window
    // handles it.
    SetActiveWindow(application);
}

// These return fields directly, and each stays null until SetupSession or its setter fills it.
OvexContainer* OvexSessionMgr::pGetSessionContainer() { return sessionContainer; }
OvexContainer* OvexSessionMgr::pGetAppContainer() { return appContainer; }
OvexPreferenceMgr* OvexSessionMgr::pGetOvexPreferenceMgr() { return preferenceMgr; }
OvexMultiMediaMgr* OvexSessionMgr::pGetOvexMultiMediaMgr() { return multiMediaMgr; }
OvexOLEMgr* OvexSessionMgr::pGetOvexOLEMgr() { return oleMgr; }
OvexInstantiationMgr* OvexSessionMgr::pGetOvexInstantiationMgr() { return instantiationMgr; }
OvexExtensionMgr* OvexSessionMgr::pGetOvexExtensionMgr() { return extensionMgr; }
OvexContainerMgr* OvexSessionMgr::pGetOvexContainerMgr() { return containerMgr; }
OvexDragDropMgr* OvexSessionMgr::pGetOvexDragDropMgr() { return dragDropMgr; }
OvexFontMgr* OvexSessionMgr::pGetOvexFontMgr() { return fontMgr; }
OvexResourceMgr* OvexSessionMgr::pGetOvexResourceMgr() { return resourceMgr; }
OvexExceptionMgr* OvexSessionMgr::pGetOvexExceptionMgr() { return exceptionMgr; }
OvexRequestMgr* OvexSessionMgr::pGetOvexRequestMgr() { return requestMgr; }
OvexFileMgr* OvexSessionMgr::pGetOvexFileMgr() { return fileMgr; }

// Setters store the pointer as given, including null, overwrite the old one without deleting it,
// and return the new value.
OvexContainer* OvexSessionMgr::pSetSessionContainer(OvexContainer* container)
{
    sessionContainer = container;
    return sessionContainer;
}

OvexContainer* OvexSessionMgr::pSetAppContainer(OvexContainer* container)
{
    appContainer = container;
    return appContainer;
}

OvexPreferenceMgr* OvexSessionMgr::pSetOvexPreferenceMgr(OvexPreferenceMgr* mgr)
{
    preferenceMgr = mgr;
    return preferenceMgr;
}

OvexMultiMediaMgr* OvexSessionMgr::pSetOvexMultiMediaMgr(OvexMultiMediaMgr* mgr)
{
    multiMediaMgr = mgr;
    return multiMediaMgr;
}

OvexOLEMgr* OvexSessionMgr::pSetOvexOLEMgr(OvexOLEMgr* mgr)
{
    oleMgr = mgr;
    return oleMgr;
}

OvexInstantiationMgr* OvexSessionMgr::pSetOvexInstantiationMgr(OvexInstantiationMgr* mgr)
{
    instantiationMgr = mgr;
    return instantiationMgr;
}

OvexExtensionMgr* OvexSessionMgr::pSetOvexExtensionMgr(OvexExtensionMgr* mgr)
{
    extensionMgr = mgr;
    return extensionMgr;
}

OvexContainerMgr* OvexSessionMgr::pSetOvexContainerMgr(OvexContainerMgr* mgr)
{
    containerMgr = mgr;
    return containerMgr;
}

OvexDragDropMgr* OvexSessionMgr::pSetOvexDragDropMgr(OvexDragDropMgr* mgr)
{
    dragDropMgr = mgr;
    return dragDropMgr;
}

OvexFontMgr* OvexSessionMgr::pSetOvexFontMgr(OvexFontMgr* mgr)
{
    fontMgr = mgr;
    return fontMgr;
}

OvexResourceMgr* OvexSessionMgr::pSetOvexResourceMgr(OvexResourceMgr* mgr)
{
    resourceMgr = mgr;
    return resourceMgr;
}

OvexExceptionMgr* OvexSessionMgr::pSetOvexExceptionMgr(OvexExceptionMgr* mgr)
{
    exceptionMgr = mgr;
    return exceptionMgr;
}

OvexRequestMgr* OvexSessionMgr::pSetOvexRequestMgr(OvexRequestMgr* mgr)
{
    requestMgr = mgr;
    return requestMgr;
}

OvexFileMgr* OvexSessionMgr::pSetOvexFileMgr(OvexFileMgr* mgr)
{
    fileMgr = mgr;
    return fileMgr;
}

// The caller's buffer is also returned, so the call can be used inline.
char* OvexSessionMgr::CopyPath(KitPath which, char* out, std::size_t capacity)
{
    kittext::CopyBounded(out, capacity, resourceMgr != nullptr ? resourceMgr->szGetPath(which) : "");
    return out;
}

// Without a resource manager the path is dropped, but the argument is still returned, so the
// result does not show whether it was stored.
const char* OvexSessionMgr::SetPath(KitPath which, const char* path)
{
    if (resourceMgr != nullptr)
        resourceMgr->SetPath(which, path);
    return path;
}

char* OvexSessionMgr::GetSystemPath(char* out, std::size_t capacity) { return CopyPath(KitPath::System, out, capacity); }
char* OvexSessionMgr::GetDesktopPath(char* out, std::size_t capacity) { return CopyPath(KitPath::Desktop, out, capacity); }
char* OvexSessionMgr::GetAppPath(char* out, std::size_t capacity) { return CopyPath(KitPath::App, out, capacity); }
char* OvexSessionMgr::GetHelpPath(char* out, std::size_t capacity) { return CopyPath(KitPath::Help, out, capacity); }
char* OvexSessionMgr::GetDataPath(char* out, std::size_t capacity) { return CopyPath(KitPath::Data, out, capacity); }

const char* OvexSessionMgr::szSetSystemPath(const char* path) { return SetPath(KitPath::System, path); }
const char* OvexSessionMgr::szSetDesktopPath(const char* path) { return SetPath(KitPath::Desktop, path); }
const char* OvexSessionMgr::szSetAppPath(const char* path) { return SetPath(KitPath::App, path); }
const char* OvexSessionMgr::szSetHelpPath(const char* path) { return SetPath(KitPath::Help, path); }
const char* OvexSessionMgr::szSetDataPath(const char* path) { return SetPath(KitPath::Data, path); }

// The shape path is set only if a shape path setter is found; the five kit paths are set either
// way.
const char* OvexSessionMgr::szSetOvexkitPaths(const char* dir)
{
    szSetSystemPath(dir);
    szSetDesktopPath(dir);
    szSetAppPath(dir);
    szSetHelpPath(dir);
    szSetDataPath(dir);
    if (OvexShapePathSetter setShapePath = ovexkit::FindShapePathSetter())
        setShapePath(dir);
    return dir;
}

void OvexSessionMgr::LoadOvexkitResources()
{
    // Returns before loading anything when no resource manager exists yet.
    if (resourceMgr == nullptr)
        return;
    resourceMgr->LoadResources();
    // The classes register with the instance and folder icon read after LoadResources has run.
    RegisterOvexkitWindowClasses(resourceMgr->hGetInstance(), resourceMgr->hGetIcon(KitIcon::Folder));
    // The object, container and tool-bar menus (107-109) are the kit's own resources.
    RegisterKitMenus();
    MakeSystemFont();
    resourceMgr->SetObjectCursor(LoadCursor(nullptr, IDC_ARROW));
    // Installed last, after the resources, classes, menus, font and cursor are in place.
    SetOvexkitDialogProc(DialogEditorProc);
}
