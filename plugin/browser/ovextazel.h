#pragma once
// The process's browser object: it starts the kit with an INI file, keeps the session manager, exposes the
// settings the host side needs and opens URLs and files in frames of their own. In the plug-in the function
// table makes exactly one; a stand-alone host passes its application window's messages to MessageProc.

#include "platform/win32/wintypes.h"

#include <string>

class Ovex3DContainer;
class OvexContainer;
class OvexObject;
class OvexSessionMgr;
class OvexStream;

// The command with which the kit's link objects ask a stand-alone host to open a URL (lParam: the URL).
inline constexpr WPARAM CMD_HOST_OPEN_URL_COMMAND = 40001;

class OvexTazel {
public:
    OvexTazel();
    virtual ~OvexTazel();
    OvexTazel(const OvexTazel&) = delete;
    OvexTazel& operator=(const OvexTazel&) = delete;

    // Starts the kit; 1 when a session manager came back.
    virtual int Init(HINSTANCE instance, HWND hwndApplication, HWND hwndMDIClient, void* reserved,
        const char* iniFile, const char* text, int flag);
    virtual void Shutdown();
    virtual void OpenURL(char* url);
    virtual void InsertURL(char* url);
    virtual LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual int SetIniFile(char* name);
    virtual char* lpszGetIniFile();
    virtual int nGetBrowserType();
    virtual int nSetBrowserType(int type);
    virtual int nGetCommType();
    virtual int nSetCommType(int type);
    virtual HWND hwndGetApplication();
    virtual HWND hwndGetApplicationClient();
    virtual OvexSessionMgr* pGetOvexSessionMgr();
    // Opens a path or URL in a frame; the window of what was opened, or null. The caller's texts are only
    // read.
    virtual HWND OpenYurOvexContainer(const char* path, const char* url, OvexStream* stream, int type, int reuse,
        int flag);
    virtual HWND hwndGetActiveFrameWindow();
    virtual OvexContainer* pGetActiveFrameContainer();
    virtual OvexContainer* pGetViewContainerFromFrameWindow(HWND hwnd);
    // The view's own AddInlineObject with the same arguments; null for a null view.
    virtual OvexObject* AddInlineObject(const char* url, const char* name, Ovex3DContainer* view, float x, float y,
        float z, float roll, float pitch, float yaw, float sizeX, float sizeY, float sizeZ, int showBox);
    virtual HWND hwndGetCallback();
    virtual HWND hwndSetCallback(HWND hwnd);

    // The browser object of the process, null when there is none.
    static OvexTazel* pGetInstance();

private:
    OvexSessionMgr* pSessionMgr = nullptr;
    HWND hwndCallback = nullptr;
};

// The browser object's address for a stand-alone host, after giving it `window` as its callback window.
unsigned long OvexTazelGetSession(char* text, void* window);
// A diagnostic aid: writes the process's browser-object address in decimal to BrowserDiagnosticFile() and
// answers the result of closing it (0 when written; EOF when the file could not be written).
int pTZChangeBackgroundColor();
// The fixed text file pTZChangeBackgroundColor writes: "tazel-browser.txt" in the temporary folder (TMPDIR
// when it is an absolute path, else /tmp).
std::string BrowserDiagnosticFile();
