// The function table of the plug-in: the host's plug-in calls become containers, frames and worlds of the kit.

#include "plugin/map/qxmap.h"
#include "plugin/map/qxmapgauge.h"
#include "plugin/map/qxmaptable.h"

#include "plugin/browser/ovextazel.h"
#include "kit/core/objecttexts.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/ovexcommunicationshandler.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexweak.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/windows.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int SHOW_NORMAL = 5;
constexpr int CACHE_SEARCH_NONE = 0;
constexpr int CACHE_SEARCH_URL = 5;
constexpr int CLASS_FLAGS_EMBED = 0x18;
constexpr int CLASS_FLAGS_FULL = 0x10;

// The window arguments of CreateContainer. The plug-in's containers, and the frames made around a world or a
// folder page, are child windows; the word after each window type is one the session does not read, given
// as 2. Where no frame file is given, the frame's two arguments go unused: 5 and 1, as the session itself
// passes them.
constexpr int kChildWindow = WINDOW_TYPE_CHILD;
constexpr int kUnreadArgument = 2;
constexpr int kUnusedFrameWindowType = WINDOW_TYPE_OVERLAPPED;
constexpr int kUnusedFrameArgument = 1;

OvexTazel* theBrowser = nullptr;

QxMapInstance* InstanceOf(NPP instance)
{
    return instance ? static_cast<QxMapInstance*>(instance->pdata) : nullptr;
}

// A container pointer the kit may have deleted since (replaced by a newer page, closed by the user).
OvexContainer* Live(const OvexWeak<OvexContainer>& container) { return container.Get(); }

// The container a new stream's content goes into: the last frame, else the outer container.
OvexContainer* CurrentContainer(QxMapInstance* qi)
{
    if (!qi)
        return nullptr;
    OvexContainer* frame = Live(qi->pFrame);
    return frame ? frame : Live(qi->pOuter);
}

int ClassFlags(const QxMapInstance* qi) { return qi->nMode == NP_EMBED ? CLASS_FLAGS_EMBED : CLASS_FLAGS_FULL; }

OvexSessionMgr* Session() { return theBrowser ? theBrowser->pGetOvexSessionMgr() : nullptr; }

// What a stream from the host collects in its `pdata`: its bytes, and how far the page's gauge shows them.
// The block never grows past the largest stream collected, whatever length the stream turns out to have.
struct HostStream {
    HostStream() { memory.SetSizeLimit(static_cast<unsigned long>(QXMAP_MAX_STREAM_BYTES)); }
    OvexStreamHugeMemory memory{STREAM_HUGEMEMORY, HOST_STREAM_SIZE};
    QxMapStreamGauge gauge;
};

HostStream* HostStreamOf(NPStream* stream) { return stream ? static_cast<HostStream*>(stream->pdata) : nullptr; }

// While a world's bytes arrive on a page with no view yet, the page shows how many have come.
void ShowArrivingBytes(NPP instance, NPStream* stream, HostStream& collected)
{
    QxMapInstance* qi = InstanceOf(instance);
    OvexContainer* page = CurrentContainer(qi);
    if (!page || page->pGetViewContainer() != nullptr)
        return;
    QxMapShowStreamBytes(Session(), page->hwndGetObject(), collected.gauge, collected.memory.lGetStreamSize(),
        stream->end);
}

OvexNetscapeCommunicationsHandler* HandlerOf(QxMapInstance* qi)
{
    OvexContainer* outer = qi ? Live(qi->pOuter) : nullptr;
    if (!outer)
        return nullptr;
    return dynamic_cast<OvexNetscapeCommunicationsHandler*>(outer->ChildObjectFromTitle(
        HANDLER_NETSCAPE_COMMUNICATIONS));
}

// The instance's handler, made before a world is read: the read dispatches messages, and a request it posts
// must find the handler there.
OvexNetscapeCommunicationsHandler* EnsureHandler(QxMapInstance* qi, NPP instance, NPNetscapeFuncs* hostFuncs)
{
    if (auto* handler = HandlerOf(qi))
        return handler;
    OvexSessionMgr* session = Session();
    OvexContainer* outer = Live(qi->pOuter);
    if (!session || !session->pGetOvexInstantiationMgr() || !outer)
        return nullptr;
    auto* handler = dynamic_cast<OvexNetscapeCommunicationsHandler*>(session->pGetOvexInstantiationMgr()->NewObject(
        CID_MESSAGEHANDLER, HANDLER_NETSCAPE_COMMUNICATIONS, outer, nullptr));
    if (!handler)
        return nullptr;
    handler->pNetscapeFuncs = hostFuncs;
    handler->SetTitle(HANDLER_NETSCAPE_COMMUNICATIONS);
    handler->pNPInstance = instance;
    handler->pNPWindow = static_cast<NPWindow*>(outer->pHostWindow);
    handler->hwndCallback = theBrowser ? theBrowser->hwndGetCallback() : nullptr;
    return handler;
}

using objecttexts::UrlOf;
using objecttexts::WorkingDirectoryOf;

bool IsFolderPage(std::string_view url)
{
    return url.find(".flr") != std::string_view::npos || url.find(".FLR") != std::string_view::npos;
}

NPError QxMapInitialize(HINSTANCE stubModule)
{
    if (!theBrowser) {
        theBrowser = new OvexTazel();
        theBrowser->Init(stubModule, nullptr, nullptr, nullptr, "tazel.ini", nullptr, 0);
        theBrowser->nSetBrowserType(1);
        theBrowser->nSetCommType(4);
    }
    return NPERR_NO_ERROR;
}

NPError QxMapShutdown()
{
    delete theBrowser;
    theBrowser = nullptr;
    return NPERR_NO_ERROR;
}

NPError QxMapNew(NPMIMEType, NPP instance, unsigned mode, int, char*[], char*[], NPSavedData*)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    auto* qi = new QxMapInstance;
    qi->nMode = static_cast<std::uint16_t>(mode);
    instance->pdata = qi;
    return NPERR_NO_ERROR;
}

NPError QxMapDestroy(NPP instance, NPSavedData**)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    std::unique_ptr<QxMapInstance> qi(InstanceOf(instance));
    instance->pdata = nullptr;
    if (!qi)
        return NPERR_NO_ERROR;
    // Everything of the instance lives in its outer container (a page that replaced it became the outer one).
    if (OvexContainer* outer = Live(qi->pOuter))
        delete outer;
    if (OvexContainer* frame = Live(qi->pFrame))
        delete frame;
    return NPERR_NO_ERROR;
}

NPError QxMapSetWindow(NPP instance, NPWindow* window)
{
    if (!window)
        return NPERR_GENERIC_ERROR;
    QxMapInstance* qi = InstanceOf(instance);
    if (!instance || !qi)
        return NPERR_INVALID_INSTANCE_ERROR;
    HWND hwnd = static_cast<HWND>(window->window);
    if (!hwnd)
        return NPERR_NO_ERROR;
    OvexContainer* outer = Live(qi->pOuter);
    if (!outer) {
        OvexSessionMgr* session = Session();
        if (!session)
            return NPERR_GENERIC_ERROR;
        for (HWND w : {hwnd, GetParent(hwnd)})
            if (w)
                SetWindowLongPtr(w, GWL_STYLE, GetWindowLongPtr(w, GWL_STYLE) | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
        const bool embed = qi->nMode == NP_EMBED;
        outer = session->CreateContainer(CID_CONTAINER, "", nullptr, hwnd,
            embed ? "embed.flr" : "plugin.flr", "", nullptr, kChildWindow, kUnreadArgument, ClassFlags(qi), SHOW_NORMAL,
            nullptr, nullptr, kUnusedFrameWindowType, kUnusedFrameArgument, CACHE_SEARCH_NONE, nullptr);
        if (!outer)
            return NPERR_GENERIC_ERROR;
        outer->bSetNeverWriteToDisk(1);
        outer->pHostWindow = window;
        qi->pOuter = outer;
    }
    const int width = static_cast<int>(window->width);
    const int height = static_cast<int>(window->height);
    // The container covers the whole plug-in window: one pixel less would leave the host's background showing
    // along the right and bottom edges.
    SetWindowPos(outer->hwndGetObject(), nullptr, 0, 0, width, height, SWP_NOZORDER);
    if (Live(qi->pOuter) == outer)
        outer->MessageProc(outer->hwndGetObject(), WM_SIZE, 0, MAKELPARAM(width, height));
    return NPERR_NO_ERROR;
}

NPError QxMapNewStream(NPP instance, NPMIMEType, NPStream* stream, NPBool, std::uint16_t* stype)
{
    if (!instance)
        return NPERR_INVALID_INSTANCE_ERROR;
    if (!stream)
        return NPERR_GENERIC_ERROR;
    stream->pdata = new HostStream;
    if (stype)
        *stype = NP_NORMAL;
    return NPERR_NO_ERROR;
}

NPError QxMapStreamAsFile(NPP instance, NPStream* stream, const char* file)
{
    OvexContainer* container = CurrentContainer(InstanceOf(instance));
    OvexContainer* view = container ? container->pGetViewContainer() : nullptr;
    OvexSessionMgr* session = Session();
    if (!view || !session || !stream)
        return NPERR_NO_ERROR;
    session->CreateContainer(CID_3DCONTAINER, "", nullptr, view->hwndGetParent(), file, stream->url, nullptr,
        view->nGetWindowType(), view->nGetPositionMethod(), view->nGetContainerClassFlags(), SHOW_NORMAL, view, nullptr,
        kUnusedFrameWindowType, kUnusedFrameArgument, CACHE_SEARCH_NONE, nullptr);
    return NPERR_NO_ERROR;
}

std::int32_t QxMapWriteReady(NPP, NPStream*)
{
    return WRITE_READY_SIZE;
}

std::int32_t QxMapWrite(NPP instance, NPStream* stream, std::int32_t, std::int32_t len, void* buffer)
{
    HostStream* collected = HostStreamOf(stream);
    OvexStreamHugeMemory* memory = collected ? &collected->memory : nullptr;
    if (!memory || len < 0 || (len > 0 && !buffer))
        return -1;
    if (memory->lGetStreamSize() + static_cast<std::int64_t>(len) > QXMAP_MAX_STREAM_BYTES)
        return -1;
    if (len == 0)
        return 0;
    // Bytes are appended in the order the calls come; the offset is not used.
    memory->Seek(0, 2);
    if (memory->StreamOut(buffer, static_cast<unsigned long>(len)) != static_cast<unsigned long>(len))
        return -1;
    ShowArrivingBytes(instance, stream, *collected);
    return len;
}

NPError QxMapDestroyStream(NPP instance, NPStream* stream, NPReason reason, NPNetscapeFuncs* hostFuncs)
{
    if (!stream)
        return NPERR_NO_ERROR;
    const std::unique_ptr<HostStream> collected(HostStreamOf(stream));
    stream->pdata = nullptr;
    OvexStreamHugeMemory* memory = collected ? &collected->memory : nullptr;
    QxMapInstance* qi = InstanceOf(instance);
    OvexContainer* container = CurrentContainer(qi);
    OvexSessionMgr* session = Session();
    if (!container || !memory || !session)
        return NPERR_NO_ERROR;
    OvexNetscapeCommunicationsHandler* handler = HandlerOf(qi);
    const int pending = handler ? handler->bInlinePending : 0;
    const std::string url = stream->url ? stream->url : "";

    if (reason != NPRES_DONE) {
        // Nothing is built from an incomplete stream; a pending inline is given up so that the queue goes on.
        if (pending) {
            handler->bInlinePending = 0;
            QxMapDropPendingInline(WorkingDirectoryOf(handler).c_str());
        }
        return NPERR_NO_ERROR;
    }

    OvexContainer* result = nullptr;
    if (IsFolderPage(url)) {
        OvexResourceMgr* resources = session->pGetOvexResourceMgr();
        char local[OBJECT_PATH_SIZE] = {};
        if (resources)
            resources->ConvertURLtoLocalFile(url.c_str(), local, sizeof local);
        const bool replacesOuter = qi->pOuter.Is(container);
        result = session->CreateContainer(CID_CONTAINER, "", nullptr, GetParent(container->hwndGetObject()), local,
            url.c_str(), nullptr, kChildWindow, kUnreadArgument, ClassFlags(qi), SHOW_NORMAL, container, "2dframe.flr",
            kChildWindow, kUnreadArgument, CACHE_SEARCH_URL, const_cast<char*>(""));
        // A page that took the outer container's place is the instance's outermost container now.
        if (result && (replacesOuter || !qi->pOuter.IsLive()))
            qi->pOuter = result;
    } else if (pending && handler) {
        handler->bInlinePending = 0;
        memory->Seek(0, 0);
        const std::string directory = WorkingDirectoryOf(handler);
        const std::string inlineUrl = UrlOf(handler);
        if (OvexContainer* view = container->pGetViewContainer()) {
            const OvexWeak<OvexContainer> viewRef(view);
            view->StreamInline(memory, directory.c_str(), inlineUrl.c_str());
            result = viewRef.Get();
        }
    } else {
        EnsureHandler(qi, instance, hostFuncs);
        memory->Seek(0, 0);
        // A streamed world is never looked up in the container cache: its bytes are here to be read.
        result = session->CreateContainer(CID_CONTAINER, "", container, nullptr, nullptr, url.c_str(), memory,
            kChildWindow, kUnreadArgument, ClassFlags(qi), SHOW_NORMAL, container->pGetViewContainer(), "3dframe.flr",
            kChildWindow, kUnreadArgument, CACHE_SEARCH_NONE, nullptr);
    }
    // Just answered by the calls above: the address alone says whether it is still there.
    if (qi && result && OvexObjectRegistry::IsLive(result))
        if (OvexContainer* frame = result->pGetFrameContainer())
            qi->pFrame = frame;
    return NPERR_NO_ERROR;
}

} // namespace

// The table the plug-in stub looks up by its plain name.
extern "C" {
__attribute__((visibility("default"))) tagQXMapFunctionTable QXMapTable = {&QxMapInitialize, &QxMapShutdown,
    &QxMapNew, &QxMapDestroy, &QxMapSetWindow, &QxMapNewStream, &QxMapStreamAsFile, &QxMapWriteReady, &QxMapWrite,
    &QxMapDestroyStream};
}
