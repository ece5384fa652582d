// The plug-in stub: the host loads it for VRML worlds; it finds the function-table library and forwards each
// of the host's calls to its table.

#include "plugin/map/qxmaptable.h"
#include "interfaces/npapi.h"
#include "platform/win32/files.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/modules.h"
#include "platform/win32/paths.h"
#include "platform/win32/registry.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr char kMimeDescription[] = "x-world/x-vrml:wrl:VRML Worlds (*.wrl,*.flr)";
constexpr char kSettingsKey[] = "Software\\OvexInc\\Tazel\\Main";
constexpr char kSystemDirectoryValue[] = "System Directory";
constexpr char kMapLibrary[] = "OVXMAP.DLL";
constexpr char kErrorCaption[] = "Tazel Plugin Error";
constexpr char kNoSystemDirectory[] = "Failed to find the Tazel System directory which contains Tazel's DLLs";
constexpr char kNoEntryPoints[] = "Failed to load the Tazel/Netscape Entry points.";
constexpr DWORD kValueCapacity = 255;

HMODULE mapModule = nullptr;
tagQXMapFunctionTable* mapTable = nullptr;
NPNetscapeFuncs* hostFuncs = nullptr;

// The configured system folder, empty when the value cannot be read. The read is bounded by the buffer and
// the text always terminated.
std::string ConfiguredFolder()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    char value[kValueCapacity + 1] = {};
    DWORD size = kValueCapacity;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueEx(key, kSystemDirectoryValue, nullptr, &type, reinterpret_cast<BYTE*>(value),
        &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    value[kValueCapacity] = '\0';
    return std::string(value, strnlen(value, kValueCapacity));
}

// A folder given as an absolute path, native or with a drive letter.
bool IsAbsoluteFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    if (folder[0] == '/' || folder[0] == '\\')
        return true;
    return folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
        (folder[2] == '\\' || folder[2] == '/');
}

// Loads the function-table library from `folder` alone (never through a search path).
HMODULE LoadFromFolder(std::string folder)
{
    if (!IsAbsoluteFolder(folder))
        return nullptr;
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return LoadLibrary((folder + "\\" + kMapLibrary).c_str());
}

std::string OwnFolder()
{
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileName(win32::ModuleOfAddress(reinterpret_cast<const void*>(&ConfiguredFolder)), path,
        sizeof path);
    std::string file(path, n);
    const auto slash = file.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

void UnloadMapTable()
{
    if (mapTable && mapTable->pfnShutdown)
        mapTable->pfnShutdown();
    if (mapModule)
        FreeLibrary(mapModule);
    mapTable = nullptr;
    mapModule = nullptr;
}

// The configured folder when it holds the library, else the stub's own folder. The current directory is
// neither changed nor searched, so a library planted there is never loaded.
NPError LoadMapTable()
{
    HMODULE module = LoadFromFolder(ConfiguredFolder());
    if (!module)
        module = LoadFromFolder(OwnFolder());
    if (!module) {
        MessageBox(nullptr, kNoSystemDirectory, kErrorCaption, MB_OK);
        return NPERR_INVALID_PLUGIN_ERROR;
    }
    auto* table = reinterpret_cast<tagQXMapFunctionTable*>(GetProcAddress(module, kQXMapTableName));
    if (!table)
        table = reinterpret_cast<tagQXMapFunctionTable*>(GetProcAddress(module, kQXMapTableDecoratedName));
    if (!table) {
        MessageBox(nullptr, kNoEntryPoints, kErrorCaption, MB_OK);
        FreeLibrary(module);
        return NPERR_INVALID_PLUGIN_ERROR;
    }
    mapModule = module;
    mapTable = table;
    if (!table->pfnInitialize)
        return NPERR_INVALID_PLUGIN_ERROR;
    const NPError result = table->pfnInitialize(win32::ModuleOfAddress(reinterpret_cast<const void*>(&LoadMapTable)));
    if (result != NPERR_NO_ERROR)
        UnloadMapTable();
    return result;
}

// Forwarders: before a successful start there is no table, and the calls answer "invalid plug-in".
template <typename Member>
bool HasMember(Member tagQXMapFunctionTable::*member)
{
    return mapTable && mapTable->*member;
}

NPError ForwardNew(NPMIMEType type, NPP instance, std::uint16_t mode, std::int16_t argc, char* argn[], char* argv[],
    NPSavedData* saved)
{
    if (!HasMember(&tagQXMapFunctionTable::pfnNew))
        return NPERR_INVALID_PLUGIN_ERROR;
    return mapTable->pfnNew(type, instance, mode, argc, argn, argv, saved);
}

NPError ForwardDestroy(NPP instance, NPSavedData** save)
{
    if (!HasMember(&tagQXMapFunctionTable::pfnDestroy))
        return NPERR_INVALID_PLUGIN_ERROR;
    return mapTable->pfnDestroy(instance, save);
}

NPError ForwardSetWindow(NPP instance, NPWindow* window)
{
    if (!HasMember(&tagQXMapFunctionTable::pfnSetWindow))
        return NPERR_INVALID_PLUGIN_ERROR;
    return mapTable->pfnSetWindow(instance, window);
}

NPError ForwardNewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable, std::uint16_t* stype)
{
    if (!HasMember(&tagQXMapFunctionTable::pfnNewStream))
        return NPERR_INVALID_PLUGIN_ERROR;
    return mapTable->pfnNewStream(instance, type, stream, seekable, stype);
}

NPError ForwardDestroyStream(NPP instance, NPStream* stream, NPReason reason)
{
    if (!HasMember(&tagQXMapFunctionTable::pfnDestroyStream))
        return NPERR_INVALID_PLUGIN_ERROR;
    return mapTable->pfnDestroyStream(instance, stream, reason, hostFuncs);
}

void ForwardStreamAsFile(NPP instance, NPStream* stream, const char* fileName)
{
    if (HasMember(&tagQXMapFunctionTable::pfnStreamAsFile))
        mapTable->pfnStreamAsFile(instance, stream, fileName);
}

std::int32_t ForwardWriteReady(NPP instance, NPStream* stream)
{
    if (!HasMember(&tagQXMapFunctionTable::pfnWriteReady))
        return NPERR_INVALID_PLUGIN_ERROR;
    return mapTable->pfnWriteReady(instance, stream);
}

std::int32_t ForwardWrite(NPP instance, NPStream* stream, std::int32_t offset, std::int32_t len, void* buffer)
{
    // A table that is not there takes no bytes: the host then ends the stream with an error.
    if (!HasMember(&tagQXMapFunctionTable::pfnWrite))
        return -1;
    return mapTable->pfnWrite(instance, stream, offset, len, buffer);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) NPError NP_GetEntryPoints(NPPluginFuncs* funcs)
{
    if (!funcs)
        return NPERR_INVALID_FUNCTABLE_ERROR;
    funcs->newp = &ForwardNew;
    funcs->destroy = &ForwardDestroy;
    funcs->setwindow = &ForwardSetWindow;
    funcs->newstream = &ForwardNewStream;
    funcs->destroystream = &ForwardDestroyStream;
    funcs->asfile = &ForwardStreamAsFile;
    funcs->writeready = &ForwardWriteReady;
    funcs->write = &ForwardWrite;
    return NPERR_NO_ERROR;
}

__attribute__((visibility("default"))) NPError NP_PluginInit(NPNetscapeFuncs* funcs)
{
    hostFuncs = funcs;
    if (mapTable)
        return NPERR_NO_ERROR;
    return LoadMapTable();
}

__attribute__((visibility("default"))) NPError NP_PluginShutdown()
{
    UnloadMapTable();
    hostFuncs = nullptr;
    return NPERR_NO_ERROR;
}

__attribute__((visibility("default"))) const char* NP_GetMIMEDescription()
{
    return kMimeDescription;
}

} // extern "C"
