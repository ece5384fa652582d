#pragma once
// The host-related settings of a session (browser type, communications type) and, for stand-alone use,
// the helper program "hostnav.exe" that fetches URLs. The session's extension manager is the 3D one,
// derived from this class.

#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

inline constexpr int COMM_TYPE_HELPER_PROGRAM = 3;
// The host browser's own communication (the default) and the host plug-in's.
inline constexpr int COMM_TYPE_BROWSER = 1;
inline constexpr int COMM_TYPE_PLUGIN = 4;
inline constexpr char HELPER_PROGRAM_NAME[] = "hostnav.exe";
inline constexpr char HELPER_WINDOW_CLASS[] = "HOSTNAVSE";

class OvexExtensionMgr : public OvexSession {
public:
    // Browser type 2, communications type 1, no helper window; the module instance is the derived
    // class's to set.
    explicit OvexExtensionMgr(OvexSessionMgr* mgr);
    // Asks a helper window that still exists to close.
    ~OvexExtensionMgr() override;

    // Reads the settings from [OvexKit] of the resource manager's INI file; with communications type 3
    // finds or starts the helper program.
    virtual void LoadResources();

    // Reads the settings from [OvexKit] of `iniFile` (nothing for an empty name).
    void LoadSettings(const char* iniFile);

    HINSTANCE hGetModuleInstance() const { return hModuleInstance; }
    void hSetModuleInstance(HINSTANCE instance) { hModuleInstance = instance; }
    int nGetBrowserType() const { return nBrowserType; }
    void nSetBrowserType(int type) { nBrowserType = type; }
    int nGetCommType() const { return nCommType; }
    void nSetCommType(int type) { nCommType = type; }
    HWND hwndGetHelper() const { return hwndHelper; }

private:
    void FindOrStartHelper();

    HINSTANCE hModuleInstance = nullptr;
    int nBrowserType = 2;
    int nCommType = 1;
    HWND hwndHelper = nullptr;
};
