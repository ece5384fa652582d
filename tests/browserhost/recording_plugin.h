/*
 * Records, in process, each call a host makes into a plug-in whose entry points it is handed
 * directly, all in one State reached through Plugin(). Entries() gives the host GetEntryPoints,
 * Init and Shutdown, and Init keeps the host's function table, which GetUrl later calls through.
 * NewStream files a StreamRecord per stream and puts its one-based index in the stream's pdata, so
 * DestroyStream and Write can find it again through RecordOf. Tests set fields such as writeReady,
 * refuseWrites, initResult or the hooks before the host calls in, then read calls, modes and
 * streams.
 */
#pragma once
// A plug-in that records what the host calls, in-process: its entry points are handed to the host directly.

#include "browserhost/host.h"
#include "interfaces/npapi.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace recording {

// bytes grows by every accepted Write and offsets keeps each write's offset in order; reason stays
// -1 until DestroyStream runs.
struct StreamRecord {
    std::string url;
    std::uint32_t end = 0;
    std::string bytes;
    std::vector<std::int32_t> offsets;
    std::int32_t largestWrite = 0;
    NPP instance = nullptr;
    bool destroyed = false;
    NPReason reason = -1;
};

struct State {
    NPNetscapeFuncs* host = nullptr;
    std::vector<std::string> calls;
    std::vector<std::uint16_t> modes;
    std::vector<NPP> instances;
    std::vector<StreamRecord> streams;
    NPWindow lastWindow;
    bool inGetUrl = false;
    bool streamDuringGetUrl = false;
    // What WriteReady returns for every stream; the default is 1 << 20 = 1048576 bytes.
    std::int32_t writeReady = 1 << 20;
    bool refuseWrites = false;
    NPError initResult = NPERR_NO_ERROR;
    // Runs inside NPP_DestroyStream, as a plug-in that reads a world there would.
    std::function<void(NPP, NPStream*)> onDestroyStream;
    // Runs inside NPP_Destroy.
    std::function<void(NPP)> onDestroy;
};

inline State& Plugin()
{
    // A function-local static, built on first use and shared by every instance and stream.
    static State state;
    return state;
}

inline StreamRecord* RecordOf(NPStream* stream)
{
    // pdata holds the index plus one, so a null pdata maps to nullptr; the first stream carries 1
    // and finds streams[0].
    auto index = reinterpret_cast<std::uintptr_t>(stream->pdata);
    return index && index <= Plugin().streams.size() ? &Plugin().streams[index - 1] : nullptr;
}

extern "C" {

inline NPError New(NPMIMEType, NPP instance, std::uint16_t mode, std::int16_t, char*[], char*[], NPSavedData*)
{
    Plugin().calls.push_back("new");
    Plugin().modes.push_back(mode);
    Plugin().instances.push_back(instance);
    return NPERR_NO_ERROR;
}

inline NPError Destroy(NPP instance, NPSavedData**)
{
    Plugin().calls.push_back("destroy");
    if (auto hook = Plugin().onDestroy)
        hook(instance);
    return NPERR_NO_ERROR;
}

inline NPError SetWindow(NPP, NPWindow* window)
{
    Plugin().calls.push_back("setwindow");
    Plugin().lastWindow = *window;
    return NPERR_NO_ERROR;
}

inline NPError NewStream(NPP instance, NPMIMEType, NPStream* stream, NPBool, std::uint16_t* type)
{
    auto& p = Plugin();
    p.calls.push_back("newstream");
    // The |= keeps the flag true once any stream has arrived inside a GetUrl call.
    p.streamDuringGetUrl |= p.inGetUrl;
    StreamRecord record;
    record.url = stream->url;
    record.end = stream->end;
    record.instance = instance;
    p.streams.push_back(record);
    // An index rather than a pointer, because later push_backs may move the records; it is taken
    // after the push_back, so it is one-based.
    stream->pdata = reinterpret_cast<void*>(static_cast<std::uintptr_t>(p.streams.size()));
    *type = NP_NORMAL;
    return NPERR_NO_ERROR;
}

inline NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason)
{
    Plugin().calls.push_back("destroystream");
    if (auto* r = RecordOf(stream)) {
        r->destroyed = true;
        r->reason = reason;
        // The URL must still be readable here.
        r->url = stream->url;
    }
    if (auto hook = Plugin().onDestroyStream)
        hook(instance, stream);
    return NPERR_NO_ERROR;
}

inline std::int32_t WriteReady(NPP, NPStream*) { return Plugin().writeReady; }

inline std::int32_t Write(NPP, NPStream* stream, std::int32_t offset, std::int32_t len, void* buffer)
{
    // A negative return tells the host that the write failed.
    if (Plugin().refuseWrites)
        return -1;
    if (auto* r = RecordOf(stream)) {
        r->bytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(len));
        r->offsets.push_back(offset);
        r->largestWrite = std::max(r->largestWrite, len);
    }
    // Returning len tells the host that every byte was taken.
    return len;
}

inline NPError GetEntryPoints(NPPluginFuncs* funcs)
{
    funcs->newp = &New;
    funcs->destroy = &Destroy;
    funcs->setwindow = &SetWindow;
    funcs->newstream = &NewStream;
    funcs->destroystream = &DestroyStream;
    funcs->writeready = &WriteReady;
    funcs->write = &Write;
    return NPERR_NO_ERROR;
}

inline NPError Init(NPNetscapeFuncs* host)
{
    Plugin().host = host;
    // Lets a test make Init fail with the error it chooses.
    return Plugin().initResult;
}

inline NPError Shutdown()
{
    Plugin().calls.push_back("shutdown");
    return NPERR_NO_ERROR;
}

} // extern "C"

inline browserhost::PluginEntryPoints Entries()
{
    return {&GetEntryPoints, &Init, &Shutdown};
}

// The host's geturl, as the plug-in calls it, noting any stream that arrives inside the call.
inline NPError GetUrl(NPP instance, const char* url, const char* target)
{
    // Set only around the host call, so a stream that arrives later is not counted.
    Plugin().inGetUrl = true;
    const NPError result = Plugin().host->geturl(instance, url, target);
    Plugin().inGetUrl = false;
    return result;
}

} // namespace recording
