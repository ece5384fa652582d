/*
 * Starts and stops the kit for an application and answers version and extension queries.
 * QxInitializeOvexKit builds the handle table and the session manager, sets the session up, points
 * it at the data directory beside the kit's module and loads the kit's resources. UninitOvexKit
 * takes this down in a fixed order, and the handle table goes last. The module handle and the
 * dialog procedure are file-level state, reached through their getters and setters.
 */
#include "kit/core/ovexkit.h"

#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexmultimediamgr.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Set during static initialization by moduleKnownAtLoad and replaceable later through
// SetOvexkitModule.
HINSTANCE ovexkitModule = nullptr;
DLGPROC ovexkitDialogProc = nullptr;

// The kit library knows its own module as soon as it is loaded, as a library entry function would.
const bool moduleKnownAtLoad = [] {
    // The address of a function in this library identifies the module that contains it.
    ovexkitModule = win32::ModuleOfAddress(reinterpret_cast<const void*>(&QxGetVersion));
    return true;
}();

constexpr const char* OVEXKIT_FILE_NAME = "ovexkit.dll";
constexpr std::string_view DATA_FOLDER = "data\\";

// The kit's "data\" directory: drive and directory of the kit's own module plus "data\". Empty when the
// module's path is unknown or too long to be kept whole.
std::string KitDataDirectory(HINSTANCE instance)
{
    // The kit's own module is preferred, so the data directory sits beside the kit library; the
    // caller's instance is used only while that module is unknown.
    HMODULE module = hGetOvexkitModule() != nullptr ? hGetOvexkitModule() : instance;
    char path[RESOURCE_PATH_SIZE] = {};
    const DWORD length = GetModuleFileName(module, path, sizeof path);
    // A length of 0 is failure. A length at or above the buffer size minus one may be a cut path,
    // so it is not used.
    if (length == 0 || length >= sizeof path - 1)
        return {};
    const std::string_view full(path, length);
    const std::size_t slash = full.rfind('\\');
    if (slash == std::string_view::npos)
        return {};
    std::string directory(full.substr(0, slash + 1));
    directory += DATA_FOLDER;
    // The directory must fit a RESOURCE_PATH_SIZE buffer together with its terminator, so a result
    // of exactly that size is also dropped.
    return directory.size() < RESOURCE_PATH_SIZE ? directory : std::string();
}

} // namespace

HINSTANCE hGetOvexkitModule() { return ovexkitModule; }

void SetOvexkitModule(HINSTANCE module) { ovexkitModule = module; }

DLGPROC pGetOvexkitDialogProc() { return ovexkitDialogProc; }

void SetOvexkitDialogProc(DLGPROC proc) { ovexkitDialogProc = proc; }

OvexSessionMgr* InitOvexKit()
{
    InitializeHandleArray();
    return new (std::nothrow) OvexSessionMgr();
}

OvexSessionMgr* QxInitializeOvexKit(HINSTANCE instance, HWND hwndApplication, HWND hwndMDIClient, void* reserved,
                                    const char* szIniFile, const char* reservedText, int flag)
{
    OvexSessionMgr* mgr = InitOvexKit();
    if (mgr == nullptr)
        return nullptr;
    mgr->SetupSession(instance, hwndApplication, hwndMDIClient, reserved, szIniFile, reservedText, flag);
    const std::string directory = KitDataDirectory(instance);
    // An empty directory leaves the session's paths as SetupSession left them.
    if (!directory.empty())
        mgr->szSetOvexkitPaths(directory.c_str());
    mgr->LoadOvexkitResources();
    return mgr;
}

// The session goes first and the window classes after it: the session container's windows are destroyed
// with it, so the classes are unregistered with no window left.
void UninitOvexKit(OvexSessionMgr* mgr)
{
    if (mgr == nullptr)
        return;
    OvexResourceMgr* resources = mgr->pGetOvexResourceMgr();
    // The instance is read now, because `mgr` and its managers are freed below; the kit module is
    // used when there is no resource manager.
    const HINSTANCE instance = resources != nullptr ? resources->hGetInstance() : hGetOvexkitModule();
    OvexPreferenceMgr* preferences = mgr->pGetOvexPreferenceMgr();
    OvexMultiMediaMgr* media = mgr->pGetOvexMultiMediaMgr();
    // The closing sound plays only when sounds are enabled and both managers exist, and before
    // anything is freed.
    if (preferences != nullptr && media != nullptr && preferences->cUseSounds == 1)
        media->PlaySoundFile(SOUND_CLOSE_APP, 1);
    ClearMRIMemory();
    mgr->FreeSession();
    UnregisterOvexkitWindowClasses(instance);
    delete mgr;
    // The handle table is deleted after the manager, the reverse of InitOvexKit, which makes it
    // first.
    DeleteHandleArray();
}

// Returns the requested bits that are offered rather than 0 or 1, so any nonzero result means at
// least one of them is available.
int QxIsExtensionAvailable(int mask) { return mask & OVEXKIT_EXTENSIONS; }

int QxGetAvailableExtensions() { return OVEXKIT_EXTENSIONS; }

int QxGetVersion(int which)
{
    if (which != 1 && which != 2)
        return 0;
    DWORD handle = 0;
    // The version is read from the file named by OVEXKIT_FILE_NAME, not through the loaded
    // module's handle.
    const DWORD size = GetFileVersionInfoSize(OVEXKIT_FILE_NAME, &handle);
    if (size == 0)
        return 0;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfo(OVEXKIT_FILE_NAME, handle, size, block.data()))
        return 0;
    void* value = nullptr;
    UINT length = 0;
    // The root block "\\" is the fixed file info; a failed query, a null pointer or a short block
    // gives 0.
    if (!VerQueryValue(block.data(), "\\", &value, &length) || value == nullptr || length < sizeof(VS_FIXEDFILEINFO))
        return 0;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    // The 32-bit dword is cast to int, so a version with its high bit set comes out negative.
    return static_cast<int>(which == 1 ? info->dwFileVersionMS : info->dwFileVersionLS);
}

int QxGetMajorVersion() { return QxGetVersion(1); }

int QxGetMinorVersion() { return QxGetVersion(2); }

int QxIsSameVersion(int major, int minor)
{
    // Reads the version resource twice. If a read fails it gives 0, and then only a caller passing
    // 0 for that part gets a match.
    return major == QxGetVersion(1) && minor == QxGetVersion(2) ? 1 : 0;
}
