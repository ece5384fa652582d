#pragma once
// The browser plug-in interface, as far as this system uses it: the records that pass between the host and a
// plug-in, the plug-in's function table, the host's service table and the plug-in library's exports. The
// layouts are those of the published interface (C layout, 16-bit results); the host `tazel` and the plug-in
// libraries include this one header.

#include <cstdint>

using NPError = std::int16_t;
using NPReason = std::int16_t;
using NPBool = unsigned char;
using NPMIMEType = char*;

inline constexpr NPError NPERR_NO_ERROR = 0;
inline constexpr NPError NPERR_GENERIC_ERROR = 1;
inline constexpr NPError NPERR_INVALID_INSTANCE_ERROR = 2;
inline constexpr NPError NPERR_INVALID_FUNCTABLE_ERROR = 3;
inline constexpr NPError NPERR_MODULE_LOAD_FAILED_ERROR = 4;
inline constexpr NPError NPERR_OUT_OF_MEMORY_ERROR = 5;
inline constexpr NPError NPERR_INVALID_PLUGIN_ERROR = 6;
inline constexpr NPError NPERR_INVALID_PLUGIN_DIR_ERROR = 7;
inline constexpr NPError NPERR_INCOMPATIBLE_VERSION_ERROR = 8;
inline constexpr NPError NPERR_INVALID_PARAM = 9;
inline constexpr NPError NPERR_INVALID_URL = 10;

inline constexpr NPReason NPRES_DONE = 0;
inline constexpr NPReason NPRES_NETWORK_ERR = 1;
inline constexpr NPReason NPRES_USER_BREAK = 2;

// Instance modes of NPP_New.
inline constexpr std::uint16_t NP_EMBED = 1;
inline constexpr std::uint16_t NP_FULL = 2;

// Stream types a plug-in asks for in NPP_NewStream.
inline constexpr std::uint16_t NP_NORMAL = 1;
inline constexpr std::uint16_t NP_SEEK = 2;
inline constexpr std::uint16_t NP_ASFILE = 3;
inline constexpr std::uint16_t NP_ASFILEONLY = 4;

inline constexpr int NP_VERSION_MAJOR = 0;
inline constexpr int NP_VERSION_MINOR = 11;

// One plug-in instance: `pdata` is the plug-in's, `ndata` the host's.
struct NPP_t {
    void* pdata = nullptr;
    void* ndata = nullptr;
};
using NPP = NPP_t*;

struct NPSavedData {
    std::int32_t len = 0;
    void* buf = nullptr;
};

struct NPRect {
    std::uint16_t top = 0;
    std::uint16_t left = 0;
    std::uint16_t bottom = 0;
    std::uint16_t right = 0;
};

enum NPWindowType { NPWindowTypeWindow = 1, NPWindowTypeDrawable };

// The plug-in's window: `window` is its HWND.
struct NPWindow {
    void* window = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    NPRect clipRect;
    NPWindowType type = NPWindowTypeWindow;
};

// A stream from the host: `pdata` is the plug-in's, `ndata` the host's; `url` stays valid until
// NPP_DestroyStream has returned. `end` is the announced length (0: unknown).
struct NPStream {
    void* pdata = nullptr;
    void* ndata = nullptr;
    const char* url = nullptr;
    std::uint32_t end = 0;
    std::uint32_t lastmodified = 0;
    void* notifyData = nullptr;
};

struct NPPrint;

extern "C" {

using NPP_NewProcPtr = NPError (*)(NPMIMEType pluginType, NPP instance, std::uint16_t mode, std::int16_t argc,
    char* argn[], char* argv[], NPSavedData* saved);
using NPP_DestroyProcPtr = NPError (*)(NPP instance, NPSavedData** save);
using NPP_SetWindowProcPtr = NPError (*)(NPP instance, NPWindow* window);
using NPP_NewStreamProcPtr = NPError (*)(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
    std::uint16_t* stype);
using NPP_DestroyStreamProcPtr = NPError (*)(NPP instance, NPStream* stream, NPReason reason);
using NPP_StreamAsFileProcPtr = void (*)(NPP instance, NPStream* stream, const char* fname);
using NPP_WriteReadyProcPtr = std::int32_t (*)(NPP instance, NPStream* stream);
using NPP_WriteProcPtr = std::int32_t (*)(NPP instance, NPStream* stream, std::int32_t offset, std::int32_t len,
    void* buffer);
using NPP_PrintProcPtr = void (*)(NPP instance, NPPrint* platformPrint);
using NPP_HandleEventProcPtr = std::int16_t (*)(NPP instance, void* event);

using NPN_GetURLProcPtr = NPError (*)(NPP instance, const char* url, const char* target);
using NPN_PostURLProcPtr = NPError (*)(NPP instance, const char* url, const char* target, std::uint32_t len,
    const char* buf, NPBool file);
using NPN_RequestReadProcPtr = NPError (*)(NPStream* stream, void* rangeList);
using NPN_NewStreamProcPtr = NPError (*)(NPP instance, NPMIMEType type, const char* target, NPStream** stream);
using NPN_WriteProcPtr = std::int32_t (*)(NPP instance, NPStream* stream, std::int32_t len, void* buffer);
using NPN_DestroyStreamProcPtr = NPError (*)(NPP instance, NPStream* stream, NPReason reason);
using NPN_StatusProcPtr = void (*)(NPP instance, const char* message);
using NPN_UserAgentProcPtr = const char* (*)(NPP instance);
using NPN_MemAllocProcPtr = void* (*)(std::uint32_t size);
using NPN_MemFreeProcPtr = void (*)(void* ptr);
using NPN_MemFlushProcPtr = std::uint32_t (*)(std::uint32_t size);
using NPN_ReloadPluginsProcPtr = void (*)(NPBool reloadPages);

} // extern "C"

// The plug-in's functions, written by NP_GetEntryPoints in this member order.
struct NPPluginFuncs {
    std::uint16_t size = 0;
    std::uint16_t version = 0;
    NPP_NewProcPtr newp = nullptr;
    NPP_DestroyProcPtr destroy = nullptr;
    NPP_SetWindowProcPtr setwindow = nullptr;
    NPP_NewStreamProcPtr newstream = nullptr;
    NPP_DestroyStreamProcPtr destroystream = nullptr;
    NPP_StreamAsFileProcPtr asfile = nullptr;
    NPP_WriteReadyProcPtr writeready = nullptr;
    NPP_WriteProcPtr write = nullptr;
    NPP_PrintProcPtr print = nullptr;
    NPP_HandleEventProcPtr event = nullptr;
};

// The host's services, handed to NP_PluginInit. The system calls only `geturl`.
struct NPNetscapeFuncs {
    std::uint16_t size = 0;
    std::uint16_t version = 0;
    NPN_GetURLProcPtr geturl = nullptr;
    NPN_PostURLProcPtr posturl = nullptr;
    NPN_RequestReadProcPtr requestread = nullptr;
    NPN_NewStreamProcPtr newstream = nullptr;
    NPN_WriteProcPtr write = nullptr;
    NPN_DestroyStreamProcPtr destroystream = nullptr;
    NPN_StatusProcPtr status = nullptr;
    NPN_UserAgentProcPtr uagent = nullptr;
    NPN_MemAllocProcPtr memalloc = nullptr;
    NPN_MemFreeProcPtr memfree = nullptr;
    NPN_MemFlushProcPtr memflush = nullptr;
    NPN_ReloadPluginsProcPtr reloadplugins = nullptr;
};

// The plug-in library's exports, found by these plain names.
extern "C" {
using NP_GetEntryPointsFunc = NPError (*)(NPPluginFuncs* pluginFuncs);
using NP_PluginInitFunc = NPError (*)(NPNetscapeFuncs* hostFuncs);
using NP_PluginShutdownFunc = NPError (*)();
using NP_GetMIMEDescriptionFunc = const char* (*)();
}
