#pragma once
// The function table that the function-table library exports as the data item "QXMapTable" and the plug-in
// stub forwards the host's calls to. Every member answers a 16-bit plug-in error code.

#include "interfaces/npapi.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

extern "C" {
using QxMapInitializeFunc = NPError (*)(HINSTANCE stubModule);
using QxMapShutdownFunc = NPError (*)();
using QxMapNewFunc = NPError (*)(NPMIMEType type, NPP instance, unsigned mode, int argc, char* argn[], char* argv[],
    NPSavedData* saved);
using QxMapDestroyFunc = NPError (*)(NPP instance, NPSavedData** save);
using QxMapSetWindowFunc = NPError (*)(NPP instance, NPWindow* window);
using QxMapNewStreamFunc = NPError (*)(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
    std::uint16_t* stype);
using QxMapStreamAsFileFunc = NPError (*)(NPP instance, NPStream* stream, const char* fileName);
using QxMapWriteReadyFunc = std::int32_t (*)(NPP instance, NPStream* stream);
using QxMapWriteFunc = std::int32_t (*)(NPP instance, NPStream* stream, std::int32_t offset, std::int32_t len,
    void* buffer);
using QxMapDestroyStreamFunc = NPError (*)(NPP instance, NPStream* stream, NPReason reason,
    NPNetscapeFuncs* hostFuncs);
}

struct tagQXMapFunctionTable {
    QxMapInitializeFunc pfnInitialize = nullptr;
    QxMapShutdownFunc pfnShutdown = nullptr;
    QxMapNewFunc pfnNew = nullptr;
    QxMapDestroyFunc pfnDestroy = nullptr;
    QxMapSetWindowFunc pfnSetWindow = nullptr;
    QxMapNewStreamFunc pfnNewStream = nullptr;
    QxMapStreamAsFileFunc pfnStreamAsFile = nullptr;
    QxMapWriteReadyFunc pfnWriteReady = nullptr;
    QxMapWriteFunc pfnWrite = nullptr;
    QxMapDestroyStreamFunc pfnDestroyStream = nullptr;
};

// The names the stub looks the table up by: the plain one, then the decorated one of older builds.
inline constexpr char kQXMapTableName[] = "QXMapTable";
inline constexpr char kQXMapTableDecoratedName[] = "?QXMapTable@@3UtagQXMapFunctionTable@@E";
