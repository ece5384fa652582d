/*
 * Wraps the kit's session manager as a browser object. Init creates the session through
 * QxInitializeOvexKit and Shutdown releases it, and every accessor reaches the resource, extension
 * or container manager through that session, answering 0 or null when any link is missing. A
 * file-scope pointer names the current instance for pGetInstance, OvexTazelGetSession and
 * pTZChangeBackgroundColor. OpenYurOvexContainer is the main path: it normalises path and URL,
 * finds or creates a frame, fills the address field and titles, creates the content container and
 * records it in history, and MessageProc routes a host open-URL command into it.
 */
#include "plugin/browser/ovextazel.h"
#include "kit/core/kittext.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/objectwindowproc.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexcommunicationshandler.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/windows.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Set by every constructor and cleared by Shutdown only while it still names that instance, so a
// newer instance survives an older one's shutdown.
OvexTazel* theBrowser = nullptr;

// Control id of the application container's address field.
constexpr unsigned int ADDRESS_FIELD_ID = 65;
constexpr int CACHE_SEARCH_URL = 5;
constexpr int SHOW_NORMAL = 5;

using kittext::Contains;

// A substring test in lower or upper case only: "a.flr.htm" matches, "a.Flr" does not.
bool IsFolderPage(std::string_view url) { return kittext::ContainsAny(url, {".flr", ".FLR"}); }

bool Is3DContent(std::string_view url)
{
    return kittext::ContainsAny(url, {".wrl", ".WRL", ".iv", ".IV", ".cgi", ".CGI", ".rwx", ".RWX", ".WRZ", ".wrz"});
}

// The URL text of a host command: a posted text taken from the kit's store, else, inside a sent message,
// the sender's text, which lives as long as the call.
std::string HostCommandText(LPARAM lParam)
{
    // The taken text is copied into the returned string before its holder releases it.
    if (auto text = ovexkit::TakePostedText(lParam))
        return text.get();
    // A posted lParam absent from the store is not read; only a sent message's pointer is known to
    // be live.
    if (lParam && InSendMessage())
        return reinterpret_cast<const char*>(lParam);
    return {};
}

} // namespace

OvexTazel::OvexTazel()
{
    theBrowser = this;
}

OvexTazel::~OvexTazel()
{
    // Shutdown nulls the session, so a prior explicit Shutdown makes this call do nothing.
    Shutdown();
}

OvexTazel* OvexTazel::pGetInstance() { return theBrowser; }

int OvexTazel::Init(HINSTANCE instance, HWND hwndApplication, HWND hwndMDIClient, void* reserved, const char* iniFile,
    const char* text, int flag)
{
    // 1 when the kit returned a session manager, else 0.
    pSessionMgr = QxInitializeOvexKit(instance, hwndApplication, hwndMDIClient, reserved, iniFile, text, flag);
    return pSessionMgr ? 1 : 0;
}

void OvexTazel::Shutdown()
{
    if (pSessionMgr)
        UninitOvexKit(pSessionMgr);
    pSessionMgr = nullptr;
    if (theBrowser == this)
        theBrowser = nullptr;
}

void OvexTazel::OpenURL(char*) {}
void OvexTazel::InsertURL(char*) {}

LRESULT OvexTazel::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Opens the text as both path and URL with type 0 and reuse on, and returns the content
    // window, or 0 when the text is empty or the open fails.
    if (msg == WM_COMMAND && wParam == CMD_HOST_OPEN_URL_COMMAND) {
        const std::string url = HostCommandText(lParam);
        if (url.empty())
            return 0;
        return reinterpret_cast<LRESULT>(OpenYurOvexContainer(url.c_str(), url.c_str(), nullptr, 0, 1, 1));
    }
    return ObjectWindowProc(hwnd, msg, wParam, lParam);
}

int OvexTazel::SetIniFile(char* name)
{
    // 0 with no session, no name or no resource manager; otherwise whether the resource manager
    // accepted the file.
    if (!pSessionMgr || !name || !pSessionMgr->pGetOvexResourceMgr())
        return 0;
    return pSessionMgr->pGetOvexResourceMgr()->SetIniFile(name) ? 1 : 0;
}

char* OvexTazel::lpszGetIniFile()
{
    if (!pSessionMgr || !pSessionMgr->pGetOvexResourceMgr())
        return nullptr;
    return const_cast<char*>(pSessionMgr->pGetOvexResourceMgr()->szGetIniFile());
}

int OvexTazel::nGetBrowserType()
{
    OvexExtensionMgr* ext = pSessionMgr ? pSessionMgr->pGetOvexExtensionMgr() : nullptr;
    return ext ? ext->nGetBrowserType() : 0;
}

// Returns the type passed in, not one read back, so setting type 0 cannot be told from failure.
int OvexTazel::nSetBrowserType(int type)
{
    OvexExtensionMgr* ext = pSessionMgr ? pSessionMgr->pGetOvexExtensionMgr() : nullptr;
    if (!ext)
        return 0;
    ext->nSetBrowserType(type);
    return type;
}

int OvexTazel::nGetCommType()
{
    OvexExtensionMgr* ext = pSessionMgr ? pSessionMgr->pGetOvexExtensionMgr() : nullptr;
    return ext ? ext->nGetCommType() : 0;
}

int OvexTazel::nSetCommType(int type)
{
    OvexExtensionMgr* ext = pSessionMgr ? pSessionMgr->pGetOvexExtensionMgr() : nullptr;
    if (!ext)
        return 0;
    ext->nSetCommType(type);
    return type;
}

HWND OvexTazel::hwndGetApplication()
{
    OvexResourceMgr* res = pSessionMgr ? pSessionMgr->pGetOvexResourceMgr() : nullptr;
    return res ? res->hwndGetApplication() : nullptr;
}

HWND OvexTazel::hwndGetApplicationClient()
{
    OvexResourceMgr* res = pSessionMgr ? pSessionMgr->pGetOvexResourceMgr() : nullptr;
    return res ? res->hwndGetMDIClient() : nullptr;
}

OvexSessionMgr* OvexTazel::pGetOvexSessionMgr() { return pSessionMgr; }

// Type 2 reuses only the active frame and skips address, titles and history; types 1 and 2 use the
// "yurovex.flr" frame; type -1 uses no frame file. The last argument is ignored.
HWND OvexTazel::OpenYurOvexContainer(const char* pathText, const char* urlText, OvexStream* stream, int type, int reuse,
    int)
{
    if (!pSessionMgr)
        return nullptr;
    OvexResourceMgr* res = pSessionMgr->pGetOvexResourceMgr();
    OvexContainerMgr* containers = pSessionMgr->pGetOvexContainerMgr();
    // The caller's texts are read, never written: the local path is a copy of our own.
    std::string path = pathText ? pathText : "";
    // Any path containing "file:" is turned into a local file name before it also becomes the
    // default URL.
    if (res && Contains(path, "file:"))
        path = OvexResourceMgr::LocalFileOfUrl(path);
    std::string url = path;
    if (urlText) {
        url = urlText;
        // An explicit drive path such as "C:\a.wrl" is turned into its URL so later tests and
        // titles see a URL.
        if (res && kittext::IsDrivePath(url))
            url = OvexResourceMgr::UrlOfLocalFile(url);
    }
    // A URL of any other scheme names no local file: taken as the view's file it would be read as a folder
    // file and never fetched. Without a file the view fetches its URL.
    if (Contains(path, "://"))
        path.clear();

    OvexContainer* frame = pGetActiveFrameContainer();
    // A new frame is made when the type is not 2 and there is no active frame or reuse is off;
    // type 2 with no active frame proceeds with none.
    if (type != 2 && (!frame || !reuse)) {
        frame = pSessionMgr->CreateContainer(CID_CONTAINER, "", nullptr, nullptr, "frame.flr", "", nullptr, 4, 3, 0,
            SHOW_NORMAL, nullptr, nullptr, 5, 1, 0, nullptr);
        if (frame)
            frame->bSetNeverWriteToDisk(1);
    }
    OvexContainer* view = frame ? frame->pGetViewContainer() : nullptr;

    if (type != 2) {
        // Without urlText the address field shows the converted path.
        if (OvexContainer* app = pSessionMgr->pGetAppContainer())
            if (OvexObject* address = app->ChildObjectFromControlID(ADDRESS_FIELD_ID))
                if (HWND field = address->hwndGetObject())
                    SetWindowText(field, url.c_str());
        // Folder pages leave the frame's text untouched.
        if (frame && urlText && !IsFolderPage(url))
            frame->SetObjectWindowText(url.c_str());
    }

    OvexContainer* result = nullptr;
    // Only an explicit URL can open as 3D, and only that branch passes the caller's stream.
    if (urlText && Is3DContent(url)) {
        result = pSessionMgr->CreateContainer(CID_CONTAINER, "", frame, nullptr, path.c_str(), url.c_str(), stream, 2, 2,
            0, SHOW_NORMAL, view, type == -1 ? "" : "3dframe.flr", 2, 2, CACHE_SEARCH_URL,
            const_cast<char*>(url.c_str()));
    } else {
        const char* frameFile = "2dframe.flr";
        int frameWindowType = 2;
        int frameReserved = 2;
        // For example type 1 gives "yurovex.flr" with 9 and 1, type 0 keeps "2dframe.flr" with 2
        // and 2.
        if (type == 1 || type == 2) {
            frameFile = "yurovex.flr";
            frameWindowType = 9;
            frameReserved = 1;
        } else if (type == -1) {
            frameFile = nullptr;
        }
        result = pSessionMgr->CreateContainer(CID_CONTAINER, "", frame, nullptr, path.c_str(), url.c_str(), nullptr, 2,
            2, 0, SHOW_NORMAL, view, frameFile, frameWindowType, frameReserved, CACHE_SEARCH_URL,
            const_cast<char*>(url.c_str()));
    }
    if (!result)
        return nullptr;
    result->nSetBorderStyle(1);

    if (type != 2) {
        // Looked up again after creation rather than reusing frame, so the title and history go to
        // the MDI child active now.
        OvexContainer* active = pGetActiveFrameContainer();
        char title[OBJECT_TITLE_SIZE] = {};
        result->GetTitle(title, sizeof title);
        result->SetURL(url.c_str());
        if (active) {
            active->Show(SHOW_NORMAL, 0);
            active->SetTitle(title);
            active->SetObjectWindowText(title);
            active->AddHistoryObject(result);
        }
        result->Show(SHOW_NORMAL, 0);
        // Adds the drag restriction while keeping any restriction bits already set.
        result->nSetRestrictedOp(result->nGetRestrictedOp() | OBJECT_RESTRICT_DRAG);
        if (containers) {
            containers->AddGlobalHistoryObject(result);
            containers->nSetHistorySuppression(0);
        }
    }
    // The content container's window, not the frame's.
    return result->hwndGetObject();
}

HWND OvexTazel::hwndGetActiveFrameWindow()
{
    HWND client = hwndGetApplicationClient();
    if (!client)
        return nullptr;
    // WM_MDIGETACTIVE yields the active MDI child, or null when there is none.
    return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
}

OvexContainer* OvexTazel::pGetActiveFrameContainer()
{
    HWND active = hwndGetActiveFrameWindow();
    // A stale handle is rejected before the container manager is asked to map it.
    if (!active || !IsWindow(active) || !pSessionMgr || !pSessionMgr->pGetOvexContainerMgr())
        return nullptr;
    return pSessionMgr->pGetOvexContainerMgr()->ContainerFromWindow(active);
}

// A null window means the active frame.
OvexContainer* OvexTazel::pGetViewContainerFromFrameWindow(HWND hwnd)
{
    if (!hwnd)
        hwnd = hwndGetActiveFrameWindow();
    if (!hwnd || !pSessionMgr || !pSessionMgr->pGetOvexContainerMgr())
        return nullptr;
    OvexContainer* taken = pSessionMgr->pGetOvexContainerMgr()->ContainerFromWindow(hwnd);
    if (!taken)
        return nullptr;
    // Steps down to the frame's view, then returns that view's own view, so a frame whose view has
    // no view yields null.
    if (OvexContainer* view = taken->pGetViewContainer())
        taken = view;
    return taken->pGetViewContainer();
}

HWND OvexTazel::hwndGetCallback() { return hwndCallback; }

HWND OvexTazel::hwndSetCallback(HWND hwnd)
{
    // The callback is kept here and also pushed into the session's communications handler when the
    // titled child is of that type.
    hwndCallback = hwnd;
    if (pSessionMgr)
        if (OvexContainer* session = pSessionMgr->pGetSessionContainer())
            if (auto* handler = dynamic_cast<OvexNetscapeCommunicationsHandler*>(
                    session->ChildObjectFromTitle(HANDLER_NETSCAPE_COMMUNICATIONS)))
                handler->hwndCallback = hwnd;
    return hwnd;
}

unsigned long OvexTazelGetSession(char*, void* window)
{
    // Registers the window as callback and returns the instance's address as an integer, or 0 with
    // no instance.
    OvexTazel* browser = OvexTazel::pGetInstance();
    if (!browser)
        return 0;
    browser->hwndSetCallback(static_cast<HWND>(window));
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(browser));
}

std::string BrowserDiagnosticFile()
{
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only when absolute: "tmp" or an empty value gives "/tmp/tazel-browser.txt".
    const std::string folder = tmp && *tmp == '/' ? tmp : "/tmp";
    return folder + "/tazel-browser.txt";
}

int pTZChangeBackgroundColor()
{
    // Truncates the file on each call, then writes the current instance's address in decimal, 0
    // when none; the result is EOF if the file cannot be opened, else fclose's result.
    std::FILE* file = std::fopen(BrowserDiagnosticFile().c_str(), "w");
    if (!file)
        return EOF;
    std::fprintf(file, "%lu", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(theBrowser)));
    return std::fclose(file);
}
