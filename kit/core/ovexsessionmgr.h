#pragma once
// The root of a kit session: the session container, the application container and the managers that every
// kit object reaches through its session part. The session manager owns them; start-up makes them in a
// fixed order and shut-down deletes them (kit/core/ovexkit.*).

#include "kit/core/ovexobjectdeathhooks.h"
#include "platform/win32/wintypes.h"

#include <cstddef>

class OvexContainer;
class OvexStream;
class OvexPreferenceMgr;
class OvexInstantiationMgr;
class OvexExtensionMgr;
class OvexContainerMgr;
class OvexDragDropMgr;
class OvexFontMgr;
class OvexResourceMgr;
class OvexExceptionMgr;
class OvexRequestMgr;
class OvexFileMgr;
class OvexMultiMediaMgr;
class OvexOLEMgr;
enum class KitPath;

class OvexSessionMgr {
public:
    // Becomes the process's current session manager.
    OvexSessionMgr();
    OvexSessionMgr(const OvexSessionMgr&) = delete;
    OvexSessionMgr& operator=(const OvexSessionMgr&) = delete;

    // Stops being the current session manager; deletes nothing (FreeSession does).
    virtual ~OvexSessionMgr();
    // Makes each manager whose field is still null, then the session container.
    virtual void SetupSession(HINSTANCE instance, HWND hwndApplication, HWND hwndMDIClient, void* reserved,
                              const char* szIniFile, const char* reservedText, int flag);
    // Deletes the session container and then the managers.
    virtual void FreeSession();
    // Opens a container, a frame or a 3D world; null when it cannot be made.
    virtual OvexContainer* CreateContainer(int nClassID, const char* szTypeName, OvexContainer* pParent,
                                           HWND hwndParent, const char* szFile, const char* szURL,
                                           OvexStream* pStream, int nWindowType, int nReserved,
                                           int nContainerClassFlags, int nShowCmd, OvexContainer* pReplace,
                                           const char* szFrameFile, int nFrameWindowType, int nFrameReserved,
                                           int nCacheSearchType, void* pCacheKey);
    // Has the application window lay out its children again.
    virtual void ArrangeApplicationWindows();
    virtual OvexContainer* pGetSessionContainer();
    virtual OvexContainer* pGetAppContainer();
    virtual OvexPreferenceMgr* pGetOvexPreferenceMgr();
    virtual OvexMultiMediaMgr* pGetOvexMultiMediaMgr();
    virtual OvexOLEMgr* pGetOvexOLEMgr();
    virtual OvexInstantiationMgr* pGetOvexInstantiationMgr();
    virtual OvexExtensionMgr* pGetOvexExtensionMgr();
    virtual OvexContainerMgr* pGetOvexContainerMgr();
    virtual OvexDragDropMgr* pGetOvexDragDropMgr();
    virtual OvexFontMgr* pGetOvexFontMgr();
    virtual OvexResourceMgr* pGetOvexResourceMgr();
    virtual OvexExceptionMgr* pGetOvexExceptionMgr();
    virtual OvexRequestMgr* pGetOvexRequestMgr();
    virtual OvexFileMgr* pGetOvexFileMgr();
    virtual OvexContainer* pSetSessionContainer(OvexContainer* container);
    virtual OvexContainer* pSetAppContainer(OvexContainer* container);
    virtual OvexPreferenceMgr* pSetOvexPreferenceMgr(OvexPreferenceMgr* mgr);
    virtual OvexMultiMediaMgr* pSetOvexMultiMediaMgr(OvexMultiMediaMgr* mgr);
    virtual OvexOLEMgr* pSetOvexOLEMgr(OvexOLEMgr* mgr);
    virtual OvexInstantiationMgr* pSetOvexInstantiationMgr(OvexInstantiationMgr* mgr);
    virtual OvexExtensionMgr* pSetOvexExtensionMgr(OvexExtensionMgr* mgr);
    virtual OvexContainerMgr* pSetOvexContainerMgr(OvexContainerMgr* mgr);
    virtual OvexDragDropMgr* pSetOvexDragDropMgr(OvexDragDropMgr* mgr);
    virtual OvexFontMgr* pSetOvexFontMgr(OvexFontMgr* mgr);
    virtual OvexResourceMgr* pSetOvexResourceMgr(OvexResourceMgr* mgr);
    virtual OvexExceptionMgr* pSetOvexExceptionMgr(OvexExceptionMgr* mgr);
    virtual OvexFileMgr* pSetOvexFileMgr(OvexFileMgr* mgr);
    virtual OvexRequestMgr* pSetOvexRequestMgr(OvexRequestMgr* mgr);
    // The five paths live in the resource manager. Getters copy into the caller's buffer (always
    // terminated, "" without a resource manager); setters return their argument.
    virtual char* GetSystemPath(char* out, std::size_t capacity);
    virtual char* GetDesktopPath(char* out, std::size_t capacity);
    virtual char* GetAppPath(char* out, std::size_t capacity);
    virtual char* GetHelpPath(char* out, std::size_t capacity);
    virtual char* GetDataPath(char* out, std::size_t capacity);
    virtual const char* szSetSystemPath(const char* path);
    virtual const char* szSetDesktopPath(const char* path);
    virtual const char* szSetAppPath(const char* path);
    virtual const char* szSetHelpPath(const char* path);
    virtual const char* szSetDataPath(const char* path);
    // Sets all five paths and the 3D shape search path to `dir`.
    virtual const char* szSetOvexkitPaths(const char* dir);
    // Icons, cursors, sounds, window classes and the system font of the kit.
    virtual void LoadOvexkitResources();

private:
    void CreateManagers(HINSTANCE instance, HWND hwndApplication, HWND hwndMDIClient, const char* szIniFile);
    void CreateSessionContainer();
    void DeleteManagers();
    void MakeSystemFont();
    char* CopyPath(KitPath which, char* out, std::size_t capacity);
    const char* SetPath(KitPath which, const char* path);
    static void Trace(const char* what, const char* name);

    OvexContainer* sessionContainer = nullptr;
    OvexContainer* appContainer = nullptr;
    // Clears appContainer when that container dies.
    OvexObjectDeathHook appContainerHook;
    OvexInstantiationMgr* instantiationMgr = nullptr;
    OvexContainerMgr* containerMgr = nullptr;
    OvexDragDropMgr* dragDropMgr = nullptr;
    OvexFontMgr* fontMgr = nullptr;
    OvexExtensionMgr* extensionMgr = nullptr;
    OvexResourceMgr* resourceMgr = nullptr;
    OvexExceptionMgr* exceptionMgr = nullptr;
    OvexPreferenceMgr* preferenceMgr = nullptr;
    OvexFileMgr* fileMgr = nullptr;
    OvexRequestMgr* requestMgr = nullptr;
    OvexMultiMediaMgr* multiMediaMgr = nullptr;
    OvexOLEMgr* oleMgr = nullptr;
};

// The session manager made last in this process (null when none lives); the container message procedure
// and the properties dialog read it.
OvexSessionMgr* pGetCurrentSessionMgr();

// The kit's window classes, in the order start-up registers them; the last is the frame of window type 9.
inline constexpr const char* OVEXKIT_WINDOW_CLASSES[] = {"OvexContainer",      "MDIOvexContainer", "OvexObject",
                                                         "3DOvexContainer",    "3DMDIOvexContainer",
                                                         "3DOvexObject",       "OvexToolbar",
                                                         "YurComposerOvexContainer"};
// Registers them on ObjectWindowProc with the resource manager's instance and folder icon.
void RegisterOvexkitWindowClasses(HINSTANCE instance, HICON folderIcon);
// Unregisters them, in the order shut-down does.
void UnregisterOvexkitWindowClasses(HINSTANCE instance);

namespace ovexkit {

// A trace of the session's start-up and shut-down: called with "new" or "delete" and the manager's class
// name (or "session container") as each is made or deleted. Null switches it off. For diagnostics and tests.
// Setting one returns the one before, to be put back.
using SessionTrace = void (*)(const char* what, const char* name);
SessionTrace SetSessionTrace(SessionTrace trace);

} // namespace ovexkit
