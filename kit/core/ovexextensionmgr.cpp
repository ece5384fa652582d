#include "kit/core/ovexextensionmgr.h"

#include "kit/core/kittext.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <string>
#include <string_view>

namespace {

constexpr char kSection[] = "OvexKit";
// WinExec answers below this on failure.
constexpr UINT kFirstStartedResult = 32;

// The folder of `path` with its final '\', or an empty text when the path has none.
std::string_view FolderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

} // namespace

OvexExtensionMgr::OvexExtensionMgr(OvexSessionMgr* mgr) : OvexSession(mgr) {}

OvexExtensionMgr::~OvexExtensionMgr()
{
    if (hwndHelper != nullptr && IsWindow(hwndHelper))
        PostMessage(hwndHelper, WM_CLOSE, 0, 0);
}

void OvexExtensionMgr::LoadResources()
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    LoadSettings(resources != nullptr ? resources->szGetIniFile() : nullptr);
}

void OvexExtensionMgr::LoadSettings(const char* iniFile)
{
    if (iniFile == nullptr || iniFile[0] == '\0')
        return;
    nBrowserType = static_cast<int>(GetPrivateProfileInt(kSection, "BrowserType", 1, iniFile));
    nCommType = static_cast<int>(GetPrivateProfileInt(kSection, "CommType", 1, iniFile));
    if (OvexContainerMgr* containers = pGetOvexContainerMgr())
        containers->nSetMaxCachedContainers(
            static_cast<int>(GetPrivateProfileInt(kSection, "MaxCachedContainers", 4, iniFile)));
    if (nCommType == COMM_TYPE_HELPER_PROGRAM && hwndHelper == nullptr)
        FindOrStartHelper();
}

// The helper is started only from the kit's own folder, by its full path and without a shell, so that
// nothing in the search path or the command line can stand in for it.
void OvexExtensionMgr::FindOrStartHelper()
{
    hwndHelper = FindWindow(HELPER_WINDOW_CLASS, nullptr);
    if (hwndHelper != nullptr)
        return;

    OvexResourceMgr* resources = pGetOvexResourceMgr();
    char modulePath[MAX_PATH] = {};
    GetModuleFileName(resources != nullptr ? resources->hGetInstance() : nullptr, modulePath, sizeof modulePath);
    std::string folder(FolderOf(modulePath));
    if (folder.empty() && resources != nullptr) {
        folder = resources->szGetPath(KitPath::System);
        if (!folder.empty() && folder.back() != '\\')
            folder += '\\';
    }
    if (folder.empty() || folder.find('"') != std::string::npos)
        return;

    const std::string commandLine = '"' + folder + HELPER_PROGRAM_NAME + '"';
    if (WinExec(commandLine.c_str(), SW_SHOW) >= kFirstStartedResult)
        hwndHelper = FindWindow(HELPER_WINDOW_CLASS, nullptr);
}
