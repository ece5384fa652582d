// Making and deleting a session's managers and its session container, in their fixed orders, and the kit's
// window classes.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/objectbits.h"
#include "kit/core/objectmenus.h"
#include "kit/core/objectwindowproc.h"
#include "platform/win32/observerhook.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexexceptionmgr.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexfilemgr.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexmultimediamgr.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexrequestmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <new>

namespace {

// Creates a session's managers and its session container, deletes the managers, and registers and
// unregisters the kit's window classes. CreateManagers fills only fields that are still null, in a
// fixed order, and DeleteManagers clears and deletes them in a different fixed order; every
// creation or deletion that takes place is posted to the session trace hook.
// CreateSessionContainer needs the instantiation manager, so it has to run after CreateManagers
// has made it. The OLE manager and an optional extension manager come from creators found at run
// time, and the OLE manager is deleted only through its registered deleter.
ObserverHook<ovexkit::SessionTrace> sessionTrace;

// Makes a manager when its field is still null; an allocation that fails leaves it null.
template <typename Manager, typename Make>
void MakeIfMissing(Manager*& field, const char* name, Make make)
{
    // Calling CreateManagers again keeps every manager already made and retries only the ones that
    // are still null.
    if (field != nullptr)
        return;
    field = make();
    // Only a manager that was actually made is traced; a null result is left for a later call to
    // retry.
    if (field != nullptr)
        sessionTrace.Post("new", name);
}

// Deletes a manager through its virtual destructor; the field is cleared before the destructor runs, so
// that nothing it calls reaches the dying manager through the session.
template <typename Manager, typename Delete>
void DeleteAndClear(Manager*& field, const char* name, Delete destroy)
{
    Manager* dying = field;
    field = nullptr;
    if (dying == nullptr)
        return;
    destroy(dying);
    sessionTrace.Post("delete", name);
}

template <typename Manager>
void DeleteAndClear(Manager*& field, const char* name)
{
    DeleteAndClear(field, name, [](Manager* dying) { delete dying; });
}

// One window class: its name, its class style, and whether it gets the folder icon.
struct WindowClassEntry {
    const char* name;
    UINT style;
    bool folderIcon;
};

constexpr UINT CONTAINER_CLASS_STYLE = CS_BYTEALIGNWINDOW | CS_OWNDC | CS_DBLCLKS;
// The MDI and toolbar classes also redraw the whole window when it is resized in either direction.
constexpr UINT MDI_CLASS_STYLE = CONTAINER_CLASS_STYLE | CS_HREDRAW | CS_VREDRAW;
// Three window longs: the object is long 0.
constexpr int KIT_WINDOW_EXTRA_BYTES = 12;

constexpr WindowClassEntry kWindowClasses[] = {
    {"OvexContainer", CONTAINER_CLASS_STYLE, true},  {"MDIOvexContainer", MDI_CLASS_STYLE, true},
    {"OvexObject", CS_DBLCLKS, false},               {"3DOvexContainer", CONTAINER_CLASS_STYLE, true},
    {"3DMDIOvexContainer", MDI_CLASS_STYLE, true},   {"3DOvexObject", CS_DBLCLKS, false},
    {"OvexToolbar", MDI_CLASS_STYLE, true},          {"YurComposerOvexContainer", MDI_CLASS_STYLE, true},
};

// The same eight classes as kWindowClasses, unregistered in this order.
constexpr const char* kUnregisterOrder[] = {"3DMDIOvexContainer", "3DOvexContainer", "3DOvexObject",
                                            "MDIOvexContainer",   "OvexToolbar",     "OvexContainer",
                                            "OvexObject",         "YurComposerOvexContainer"};

} // namespace

namespace ovexkit {

// Sets the hook that manager and session container creation and deletion report to.
SessionTrace SetSessionTrace(SessionTrace trace) { return sessionTrace.Set(trace); }

} // namespace ovexkit

void OvexSessionMgr::Trace(const char* what, const char* name)
{
    sessionTrace.Post(what, name);
}

void OvexSessionMgr::CreateManagers(HINSTANCE instance, HWND hwndApplication, HWND hwndMDIClient,
                                    const char* szIniFile)
{
    MakeIfMissing(resourceMgr, "OvexResourceMgr", [&]() -> OvexResourceMgr* {
        // The resource manager is given the ini file, when there is one, and both window handles
        // before any other manager exists.
        auto* mgr = new (std::nothrow) OvexResourceMgr(instance, this);
        if (mgr != nullptr) {
            if (szIniFile != nullptr)
                mgr->SetIniFile(szIniFile);
            mgr->hwndSetApplication(hwndApplication);
            mgr->hwndSetMDIClient(hwndMDIClient);
        }
        return mgr;
    });
    // The 3D layer's extension manager when that library is loaded, else the plain one.
    MakeIfMissing(extensionMgr, "OvexExtensionMgr", [&]() -> OvexExtensionMgr* {
        if (OvexExtensionMgrCreator create = ovexkit::FindExtensionMgrCreator())
            return create(this);
        return new (std::nothrow) OvexExtensionMgr(this);
    });
    MakeIfMissing(containerMgr, "OvexContainerMgr", [&] { return new (std::nothrow) OvexContainerMgr(this); });
    MakeIfMissing(dragDropMgr, "OvexDragDropMgr", [&] { return new (std::nothrow) OvexWin31DragDropMgr(this); });
    MakeIfMissing(preferenceMgr, "OvexPreferenceMgr", [&] { return new (std::nothrow) OvexPreferenceMgr(this); });
    MakeIfMissing(fontMgr, "OvexFontMgr", [&] { return new (std::nothrow) OvexFontMgr(this); });
    MakeIfMissing(exceptionMgr, "OvexExceptionMgr", [&] { return new (std::nothrow) OvexExceptionMgr(this); });
    MakeIfMissing(fileMgr, "OvexFileMgr", [&] { return new (std::nothrow) OvexFileMgr(this); });
    MakeIfMissing(multiMediaMgr, "OvexMultiMediaMgr", [&] { return new (std::nothrow) OvexMultiMediaMgr(this); });
    MakeIfMissing(oleMgr, "OvexOLEMgr", [&]() -> OvexOLEMgr* {
        // Without an OLE creator there is no OLE manager: the field stays null and is tried again
        // on the next call.
        OvexOLEMgrCreator create = ovexkit::FindOLEMgrCreator();
        return create != nullptr ? create(this) : nullptr;
    });
    MakeIfMissing(instantiationMgr, "OvexInstantiationMgr",
                  [&] { return new (std::nothrow) OvexInstantiationMgr(this); });
    MakeIfMissing(requestMgr, "OvexRequestMgr", [&] { return new (std::nothrow) OvexRequestMgr(this); });
}

void OvexSessionMgr::CreateSessionContainer()
{
    if (instantiationMgr == nullptr)
        return;
    // The session container is made with no parent.
    OvexObject* made = instantiationMgr->NewObject(CID_CONTAINER, "", nullptr, nullptr);
    // A creator registered for the container id could answer something else; only a container will do.
    auto* container = dynamic_cast<OvexContainer*>(made);
    if (container == nullptr) {
        delete made;
        return;
    }
    container->SetStateFlagOff(OBJECT_STATE_SESSION_TEARDOWN);
    sessionContainer = container;
    Trace("new", "session container");
}

void OvexSessionMgr::DeleteManagers()
{
    // Deletion order differs from creation order: the instantiation and extension managers go
    // first, the resource manager comes after the font and preference managers, and the OLE
    // manager goes last.
    DeleteAndClear(instantiationMgr, "OvexInstantiationMgr");
    DeleteAndClear(extensionMgr, "OvexExtensionMgr");
    DeleteAndClear(fileMgr, "OvexFileMgr");
    DeleteAndClear(containerMgr, "OvexContainerMgr");
    DeleteAndClear(dragDropMgr, "OvexDragDropMgr");
    DeleteAndClear(fontMgr, "OvexFontMgr");
    DeleteAndClear(preferenceMgr, "OvexPreferenceMgr");
    DeleteAndClear(resourceMgr, "OvexResourceMgr");
    DeleteAndClear(exceptionMgr, "OvexExceptionMgr");
    DeleteAndClear(requestMgr, "OvexRequestMgr");
    DeleteAndClear(multiMediaMgr, "OvexMultiMediaMgr");
    // When no deleter is found, the OLE manager is cleared from the session without being deleted.
    DeleteAndClear(oleMgr, "OvexOLEMgr", [](OvexOLEMgr* dying) {
        // Only the OLE library makes an OLE manager, and it registers how to delete one with its creator.
        if (OvexOLEMgrDeleter destroy = ovexkit::FindOLEMgrDeleter())
            destroy(dying);
    });
}

void OvexSessionMgr::MakeSystemFont()
{
    // Nothing is made before the font manager exists.
    if (fontMgr != nullptr)
        fontMgr->MakeOvexFont("System", 0, -10, FW_NORMAL, 0, 0, 0);
}

void RegisterOvexkitWindowClasses(HINSTANCE instance, HICON folderIcon)
{
    // Every class shares ObjectWindowProc and the same extra window bytes. The result of
    // RegisterClass is not used, so a class that fails to register does not stop the others.
    for (const WindowClassEntry& entry : kWindowClasses) {
        WNDCLASS wc{};
        wc.style = entry.style;
        wc.lpfnWndProc = ObjectWindowProc;
        wc.cbWndExtra = KIT_WINDOW_EXTRA_BYTES;
        wc.hInstance = instance;
        // Container and toolbar classes get the folder icon; the two object classes get none.
        wc.hIcon = entry.folderIcon ? folderIcon : nullptr;
        wc.lpszClassName = entry.name;
        RegisterClass(&wc);
    }
}

void UnregisterOvexkitWindowClasses(HINSTANCE instance)
{
    for (const char* name : kUnregisterOrder)
        UnregisterClass(name, instance);
}
