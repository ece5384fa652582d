#include "browserhost/host.h"

#include "browserhost/heappolicy.h"
#include "browserhost/urls.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexlocalfile.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/fileurls.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvurlrecord.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <dlfcn.h>
#include <unistd.h>

namespace browserhost {

namespace {

constexpr char kFrameClass[] = "TazelHostFrame";
constexpr char kPluginClass[] = "TazelPluginWindow";
constexpr UINT kPumpMessage = WM_USER + 10;
constexpr UINT kNavigateMessage = WM_USER + 11;
constexpr UINT kStopMessage = WM_USER + 12;
constexpr UINT_PTR kTimeoutTimer = 1;
constexpr UINT_PTR kRetryTimer = 2;
constexpr UINT_PTR kNavigateTimer = 3;
constexpr UINT_PTR kPageOpenerTimer = 4;
// How often the host looks whether a program it asked to open a web page has ended, and how.
constexpr UINT kPageOpenerTickMs = 250;
// How long the host waits before offering bytes again to a plug-in that is not ready for them.
constexpr UINT kRetryMs = 20;
// The time-out timer ticks this often and each tick compares the clock with the deadline, so that a tick a
// plug-in's message pump did not dispatch delays the end by no more than this.
constexpr UINT kDeadlineTickMs = 200;
constexpr char kVrmlType[] = "x-world/x-vrml";
// The window's title holds this many bytes: the X11 display takes no more of a window's text.
constexpr std::size_t kTitleBytes = 255;

// The host's services are plain functions of the plug-in interface: they reach the one host of the process.
Host* theHost = nullptr;

NPError HostGetUrl(NPP npp, const char* url, const char* target)
{
    return theHost ? theHost->GetUrl(npp, url, target) : NPERR_GENERIC_ERROR;
}

NPError HostPostUrl(NPP, const char*, const char*, std::uint32_t, const char*, NPBool) { return NPERR_GENERIC_ERROR; }
NPError HostRequestRead(NPStream*, void*) { return NPERR_GENERIC_ERROR; }
NPError HostNewStream(NPP, NPMIMEType, const char*, NPStream**) { return NPERR_GENERIC_ERROR; }
std::int32_t HostWrite(NPP, NPStream*, std::int32_t, void*) { return -1; }
NPError HostDestroyStream(NPP, NPStream*, NPReason) { return NPERR_GENERIC_ERROR; }
void HostStatus(NPP, const char*) {}
const char* HostUserAgent(NPP) { return nullptr; }
void* HostMemAlloc(std::uint32_t) { return nullptr; }
void HostMemFree(void*) {}
std::uint32_t HostMemFlush(std::uint32_t) { return 0; }
void HostReloadPlugins(NPBool) {}

void RegisterHostClasses(WNDPROC frameProc)
{
    static const bool registered = [frameProc] {
        WNDCLASS frame{};
        frame.lpfnWndProc = frameProc;
        frame.lpszClassName = kFrameClass;
        frame.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        WNDCLASS child{};
        child.lpfnWndProc = &DefWindowProc;
        child.lpszClassName = kPluginClass;
        child.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        return RegisterClass(&frame) != 0 && RegisterClass(&child) != 0;
    }();
    (void)registered;
}

// The URL of a world as a person gives it: a path, or a URL. A "file:" URL is taken as a person types it (a
// space as it is or as "%20", a folder's '#' as it is on disk) and written as the host writes a path's URL.
std::string AsUrl(std::string_view worldOrUrl)
{
    if (!HasScheme(worldOrUrl))
        return FileUrlFromPath(worldOrUrl);
    if (UrlScheme(worldOrUrl) == "file")
        if (const auto found = win32::FindFileOfUrl(worldOrUrl))
            return FileUrlFromPath(found->path.empty() ? "/" : found->path) + found->rest;
    return std::string(worldOrUrl);
}

// Dispatches a message a loop of the host's took, counted in `dispatching` while it is handled (the stop
// message itself aside).
void DispatchFromLoop(MSG& msg, HWND top, int& dispatching)
{
    const int counted = msg.hwnd == top && msg.message == kStopMessage ? 0 : 1;
    dispatching += counted;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    dispatching -= counted;
}

} // namespace

std::optional<PluginEntryPoints> LoadPluginLibrary(const std::string& path, std::string* error)
{
    if (path.empty() || path.front() != '/') {
        if (error)
            *error = "the plug-in must be given by absolute path: " + path;
        return std::nullopt;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = dlerror();
        return std::nullopt;
    }
    PluginEntryPoints entries;
    entries.getEntryPoints = reinterpret_cast<NP_GetEntryPointsFunc>(dlsym(handle, "NP_GetEntryPoints"));
    entries.init = reinterpret_cast<NP_PluginInitFunc>(dlsym(handle, "NP_PluginInit"));
    entries.shutdown = reinterpret_cast<NP_PluginShutdownFunc>(dlsym(handle, "NP_PluginShutdown"));
    if (!entries.getEntryPoints || !entries.init || !entries.shutdown) {
        if (error)
            *error = path + " lacks the plug-in entry points";
        dlclose(handle);
        return std::nullopt;
    }
    return entries;
}

struct Host::Instance {
    NPP_t npp;
    NPWindow window;
    HWND hwnd = nullptr;
    std::string worldUrl;
    std::uint16_t mode = NP_FULL;
    bool created = false;
    bool dying = false;
    // Calls of the plug-in for this instance under way (one may start inside another's message pump).
    int busy = 0;
};

struct Host::Stream {
    std::uint64_t id = 0;
    Instance* instance = nullptr;
    std::string url;
    // The URL the plug-in is given when it is not `url` (a world read from a pipe).
    std::string pluginUrl;
    NPStream np;
    Fetcher::Id fetch = 0;
    std::string pending;
    std::uint64_t offset = 0;
    bool started = false;
    bool ended = false;
    bool complete = false;
    // Inside a plug-in call about this stream; a stream being ended stays so until it is dropped.
    bool busy = false;
    bool world = false;
    // The world of a link: its failures are told and the program goes on; the viewpoint the link named, if any.
    bool linked = false;
    std::optional<std::string> fragment;
    std::string reason;
};

// A link being followed: its world's bytes, gathered while the world shown stays.
struct Host::Link {
    std::uint64_t serial = 0;
    // The world's URL, without the fragment, which names a viewpoint of it and is no part of its name.
    std::string url;
    std::optional<std::string> fragment;
    Fetcher::Id fetch = 0;
    std::string bytes;
    bool ended = false;
    bool complete = false;
    // Its bytes are a VRML 1.0 world: it replaces the one shown once that one is outside its calls.
    bool checked = false;
    std::string reason;
};

// Marks a stream or an instance as inside a plug-in call while it lives. The call may end the stream (the
// plug-in's message pump can reach code that drops it): a stream no longer there is not touched afterwards.
class Host::PluginCall {
public:
    PluginCall(Host& host, Stream& stream) : host(host), stream(stream.id) { stream.busy = true; }
    PluginCall(Host& host, Instance& instance) : host(host), instance(&instance) { ++instance.busy; }
    ~PluginCall()
    {
        if (instance) {
            for (const auto& i : host.instances)
                if (i.get() == instance)
                    --i->busy;
        } else if (const auto it = host.streams.find(stream); it != host.streams.end()) {
            it->second->busy = false;
        }
    }
    PluginCall(const PluginCall&) = delete;
    PluginCall& operator=(const PluginCall&) = delete;

private:
    Host& host;
    std::uint64_t stream = 0;
    Instance* instance = nullptr;
};

Host::Host(PluginEntryPoints pluginEntries, HostOptions hostOptions) : plugin(pluginEntries), options(hostOptions)
{
    // The plug-in's calls of the host's services reach one host: a second one made while it lives stays
    // unusable (Start refuses it) rather than take them over.
    if (theHost)
        return;
    theHost = this;
    RegisterHostClasses(&Host::FrameProc);
    top = CreateWindowEx(0, kFrameClass, "Tazel", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
        std::max(1, options.width), std::max(1, options.height), nullptr, nullptr, nullptr, nullptr);
    if (!top)
        return;
    SetWindowLongPtr(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Before the plug-in starts: the clean-up it registers for the exit then runs before the signal is raised.
    if (options.catchStopSignals) {
        win32::CatchStopSignals(top, kStopMessage);
        catchingStopSignals = true;
    }
    if (!options.pageOpener.empty())
        pageOpener = std::make_unique<PageOpener>(options.pageOpener);
}

Host::~Host()
{
    if (link)
        fetcher.Cancel(link->fetch);
    link.reset();
    // Once the run's picture is kept, a stop signal changes nothing of its end: the signals are given back only
    // after the teardown, which a signal would otherwise end as killed, the picture kept.
    const bool releaseLast = catchingStopSignals && win32::WorkKeptOnStop();
    if (catchingStopSignals && !releaseLast)
        win32::ReleaseStopSignals();
    while (!instances.empty())
        DestroyInstance(instances.back().get());
    if (started && plugin.shutdown)
        plugin.shutdown();
    if (releaseLast)
        win32::ReleaseStopSignals();
    if (IsWindow(top)) {
        SetWindowLongPtr(top, GWLP_USERDATA, 0);
        DestroyWindow(top);
    }
    if (theHost == this)
        theHost = nullptr;
}

bool Host::Start(std::string* error)
{
    const auto refuse = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    if (theHost != this)
        return refuse("another host is already running in this process");
    if (!top)
        return refuse("the host's window could not be made");
    if (started)
        return refuse("the plug-in is already started");
    if (!plugin.getEntryPoints || !plugin.init)
        return refuse("no plug-in");
    pluginFuncs = NPPluginFuncs{};
    pluginFuncs.size = sizeof pluginFuncs;
    pluginFuncs.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    const NPError entryResult = plugin.getEntryPoints(&pluginFuncs);
    hostFuncs = NPNetscapeFuncs{};
    hostFuncs.size = sizeof hostFuncs;
    hostFuncs.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    hostFuncs.geturl = &HostGetUrl;
    hostFuncs.posturl = &HostPostUrl;
    hostFuncs.requestread = &HostRequestRead;
    hostFuncs.newstream = &HostNewStream;
    hostFuncs.write = &HostWrite;
    hostFuncs.destroystream = &HostDestroyStream;
    hostFuncs.status = &HostStatus;
    hostFuncs.uagent = &HostUserAgent;
    hostFuncs.memalloc = &HostMemAlloc;
    hostFuncs.memfree = &HostMemFree;
    hostFuncs.memflush = &HostMemFlush;
    hostFuncs.reloadplugins = &HostReloadPlugins;
    if (entryResult != NPERR_NO_ERROR || !pluginFuncs.newp || !pluginFuncs.destroy || !pluginFuncs.setwindow ||
        !pluginFuncs.newstream || !pluginFuncs.destroystream || !pluginFuncs.writeready || !pluginFuncs.write)
        return refuse("the plug-in gave no usable entry points");
    const NPError initResult = plugin.init(&hostFuncs);
    if (initResult != NPERR_NO_ERROR)
        return refuse("the plug-in failed to start (error " + std::to_string(initResult) + ")");
    started = true;
    if (auto notice = TakeStallSecondsNotice())
        report.SettingNotUsed(*notice);
    return true;
}

bool Host::Open(std::string_view worldOrUrl)
{
    if (!started)
        return false;
    const std::string url = AsUrl(worldOrUrl);
    report.SetWorld(ReadableName(worldOrUrl), url);
    Instance* instance = NewInstance(url);
    if (!instance)
        return false;
    Stream* s = StartStream(instance, url, "http,https,file", true, true);
    // A world read from a pipe is handed to the plug-in under a name of the current folder, where its relative
    // parts are looked for; it is named to the person as it was given.
    if (const auto path = PathOfFileUrl(url))
        if (auto pipeUrl = PipeWorldUrl(*path)) {
            s->pluginUrl = std::move(*pipeUrl);
            s->np.url = s->pluginUrl.c_str();
        }
    return true;
}

Host::Instance* Host::NewInstance(const std::string& worldUrl)
{
    auto owned = std::make_unique<Instance>();
    Instance* instance = owned.get();
    instance->worldUrl = worldUrl;
    instance->mode = options.embed ? NP_EMBED : NP_FULL;
    instance->npp.ndata = instance;
    RECT client{};
    GetClientRect(top, &client);
    instance->hwnd = CreateWindowEx(0, kPluginClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
        0, 0, client.right - client.left, client.bottom - client.top, top, nullptr, nullptr, nullptr);
    if (!instance->hwnd) {
        std::fprintf(stderr, "tazel: no window could be made for %s\n", ShownName(worldUrl).c_str());
        return nullptr;
    }
    instances.push_back(std::move(owned));
    char type[] = "x-world/x-vrml";
    NPError result = NPERR_NO_ERROR;
    {
        const PluginCall call(*this, *instance);
        result = pluginFuncs.newp(type, &instance->npp, instance->mode, 0, nullptr, nullptr, nullptr);
    }
    if (result != NPERR_NO_ERROR) {
        std::fprintf(stderr, "tazel: the plug-in refused an instance for %s (error %d)\n", ShownName(worldUrl).c_str(),
            result);
        DestroyWindow(instance->hwnd);
        instances.pop_back();
        return nullptr;
    }
    instance->created = true;
    instance->window.window = instance->hwnd;
    instance->window.x = 0;
    instance->window.y = 0;
    instance->window.width = static_cast<std::uint32_t>(client.right - client.left);
    instance->window.height = static_cast<std::uint32_t>(client.bottom - client.top);
    instance->window.clipRect = NPRect{0, 0, static_cast<std::uint16_t>(instance->window.height),
        static_cast<std::uint16_t>(instance->window.width)};
    const PluginCall call(*this, *instance);
    pluginFuncs.setwindow(&instance->npp, &instance->window);
    return instance;
}

void Host::DestroyInstance(Instance* instance)
{
    // From here on the plug-in's requests for this instance are refused: nothing may outlive it.
    instance->dying = true;
    std::vector<std::uint64_t> ids;
    for (const auto& [id, s] : streams)
        if (s->instance == instance)
            ids.push_back(id);
    for (const auto id : ids) {
        auto it = streams.find(id);
        if (it == streams.end())
            continue;
        Stream* s = it->second.get();
        fetcher.Cancel(s->fetch);
        if (s->started && !s->busy) {
            s->busy = true;
            pluginFuncs.destroystream(&instance->npp, &s->np, NPRES_USER_BREAK);
        }
        streams.erase(id);
    }
    if (instance->created) {
        NPSavedData* saved = nullptr;
        pluginFuncs.destroy(&instance->npp, &saved);
    }
    if (IsWindow(instance->hwnd))
        DestroyWindow(instance->hwnd);
    auto it = std::find_if(instances.begin(), instances.end(), [&](const auto& i) { return i.get() == instance; });
    if (it != instances.end())
        instances.erase(it);
}

Host::Instance* Host::FindInstance(NPP npp) const
{
    for (const auto& i : instances)
        if (&i->npp == npp)
            return i.get();
    return nullptr;
}

NPError Host::GetUrl(NPP npp, const char* url, const char* target)
{
    Instance* instance = FindInstance(npp);
    if (!instance || instance->dying)
        return NPERR_INVALID_INSTANCE_ERROR;
    if (!url || !*url)
        return NPERR_INVALID_URL;
    // A remote world may not reach into local files; a local one may.
    const bool local = UrlScheme(instance->worldUrl) == "file";
    const std::string schemes = local ? "http,https,file" : "http,https";
    const auto absolute = ResolveUrl(instance->worldUrl, NativeFileUrl(url));
    if (!absolute && !target) {
        // Nor is an inline or texture: one whose URL cannot be parsed (a raw control character in it) is fetched
        // as it is, and its fetch fails in the words of any other.
        StartStream(instance, NativeFileUrl(url), schemes, false);
        return NPERR_NO_ERROR;
    }
    if (!absolute) {
        // A link is never dropped in silence; a "file:" URL of another machine is told as such.
        const std::string noFile = OvexWhyNoFileOfUrl(url);
        report.LinkFailed(url, noFile.empty() ? "it is no URL that can be read" : noFile);
        return NPERR_INVALID_URL;
    }
    if (target && IsWebPage(*absolute)) {
        if (local || UrlScheme(*absolute) != "file" || IsOwnPage(*absolute))
            HandOverPage(*absolute);
        else
            report.PageNotOpened(*absolute, "a world from the web may not open local files");
        return NPERR_NO_ERROR;
    }
    if (target) {
        // Every named target is this host's one window: the world there is replaced by a new instance.
        navigations.push_back(*absolute);
        PostMessage(top, kNavigateMessage, 0, 0);
        return NPERR_NO_ERROR;
    }
    StartStream(instance, *absolute, schemes, false);
    return NPERR_NO_ERROR;
}

Host::Stream* Host::NewStream(Instance* instance, const std::string& url, bool world)
{
    auto owned = std::make_unique<Stream>();
    Stream* s = owned.get();
    s->id = nextStream++;
    s->instance = instance;
    s->url = url;
    s->world = world;
    s->np.ndata = s;
    s->np.url = s->url.c_str();
    streams.emplace(s->id, std::move(owned));
    return s;
}

Host::Stream* Host::StartStream(Instance* instance, const std::string& url, const std::string& schemes, bool world,
    bool pipes)
{
    Stream* s = NewStream(instance, url, world);
    const auto id = s->id;
    FetchSink sink;
    sink.data = [this, id](std::string& bytes, std::uint64_t announced) {
        auto it = streams.find(id);
        if (it == streams.end())
            return false;
        Stream* st = it->second.get();
        if (st->world)
            report.WorldBytes(bytes);
        // A world that arrives at once (a file) is taken over, not copied.
        if (st->pending.empty())
            st->pending.swap(bytes);
        else
            st->pending.append(bytes);
        if (announced && !st->started) {
            st->np.end = announced > std::numeric_limits<std::uint32_t>::max()
                ? 0
                : static_cast<std::uint32_t>(announced);
        }
        PostPump();
        return true;
    };
    sink.end = [this, id](bool complete, const std::string& reason, std::uint64_t) {
        auto it = streams.find(id);
        if (it == streams.end())
            return;
        Stream* st = it->second.get();
        st->fetch = 0;
        if (!st->ended) {
            st->ended = true;
            st->complete = complete;
            st->reason = reason;
        }
        PostPump();
    };
    s->fetch = fetcher.Start(FetchRequest{url, schemes, pipes}, std::move(sink));
    return s;
}

void Host::PostPump()
{
    if (!pumpPosted && IsWindow(top))
        pumpPosted = PostMessage(top, kPumpMessage, 0, 0) != FALSE;
}

void Host::Pump()
{
    if (pumping) {
        // A plug-in call below us is dispatching messages: the outer pass looks again once it returns. Posting
        // again here would feed a nested message loop forever.
        pumpAgain = true;
        return;
    }
    pumping = true;
    bool retry = false;
    do {
        pumpAgain = false;
        retry = false;
        std::vector<std::uint64_t> ids;
        for (const auto& [id, s] : streams)
            ids.push_back(id);
        for (const auto id : ids) {
            auto it = streams.find(id);
            if (it == streams.end() || it->second->busy)
                continue;
            retry |= !PumpStream(it->second.get());
        }
    } while (pumpAgain);
    pumping = false;
    if (retry)
        SetTimer(top, kRetryTimer, kRetryMs, nullptr);
}

// Tells the plug-in that the stream begins, as a VRML world; the stream may be gone when this returns.
NPError Host::BeginPluginStream(Stream* s)
{
    std::uint16_t type = NP_NORMAL;
    char mime[sizeof kVrmlType];
    std::copy(std::begin(kVrmlType), std::end(kVrmlType), mime);
    const PluginCall call(*this, *s);
    return pluginFuncs.newstream(&s->instance->npp, mime, &s->np, 0, &type);
}

// Offers the stream's waiting bytes and its end to the plug-in; false when the plug-in was not ready for all.
bool Host::PumpStream(Stream* s)
{
    const auto id = s->id;
    NPP npp = &s->instance->npp;
    auto alive = [&] { return streams.count(id) != 0; };
    if (!s->started) {
        if (s->pending.empty() && !s->ended)
            return true;
        const NPError result = BeginPluginStream(s);
        if (!alive())
            return true;
        if (result != NPERR_NO_ERROR) {
            const std::string line = report.FetchFailed(s->url, "the plug-in refused the stream", s->world);
            if (s->world && !s->linked && !worldFailure)
                worldFailure = line;
            fetcher.Cancel(s->fetch);
            streams.erase(id);
            return true;
        }
        s->started = true;
    }
    while (!s->pending.empty() && !(s->ended && !s->complete)) {
        std::int32_t ready = 0;
        {
            const PluginCall call(*this, *s);
            ready = pluginFuncs.writeready(npp, &s->np);
        }
        if (!alive())
            return true;
        if (ready <= 0)
            return false;
        const auto count = static_cast<std::int32_t>(
            std::min<std::size_t>({s->pending.size(), static_cast<std::size_t>(ready),
                static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())}));
        std::int32_t written = 0;
        {
            const PluginCall call(*this, *s);
            written = pluginFuncs.write(npp, &s->np, static_cast<std::int32_t>(s->offset), count, s->pending.data());
        }
        if (!alive())
            return true;
        if (written < 0) {
            fetcher.Cancel(s->fetch);
            s->fetch = 0;
            s->ended = true;
            s->complete = false;
            s->reason = "the plug-in refused the data";
            break;
        }
        if (written == 0)
            return false;
        const auto taken = std::min<std::size_t>(static_cast<std::size_t>(written), static_cast<std::size_t>(count));
        s->pending.erase(0, taken);
        s->offset += taken;
    }
    if (s->ended)
        FinishStream(s);
    return true;
}

void Host::FinishStream(Stream* s)
{
    const auto id = s->id;
    bool refused = false;
    if (s->complete) {
        resolver.Remember(s->url);
        // Bytes that are no VRML 1.0 world still reach the plug-in, which builds nothing of them in silence;
        // the host tells the person and shows no picture.
        if (s->world) {
            if (const auto line = report.CheckWorld(s->url)) {
                refused = true;
                if (!s->linked && !worldFailure)
                    worldFailure = *line;
            }
        }
    } else if (!TakeStopMessage()) {
        // A stop signal that came while the fetch ended (a download cut at its cap) wins: the run ends as
        // killed by it, and the failure is not told.
        const std::string line = report.FetchFailed(s->url, s->reason, s->world);
        if (s->world && !s->linked && !worldFailure)
            worldFailure = line;
    }
    s->busy = true;
    {
        // The reader's messages while the plug-in reads this document are about it.
        const WorldReport::Reading reading(report, s->world);
        if (refused)
            report.MuteReading();
        pluginFuncs.destroystream(&s->instance->npp, &s->np, s->complete ? NPRES_DONE : NPRES_NETWORK_ERR);
    }
    if (s->world)
        GiveBackHeap(); // what the world's load held on its way
    // A world whose start looked right may still be gzip data the reader could not unpack whole.
    if (const auto line = report.TakeWorldUnpackFailed(); line && s->world && !s->linked && !worldFailure)
        worldFailure = *line;
    if (s->linked) {
        // The world a link opened is shown: told when nothing of it could be, else taken to the viewpoint the
        // link named.
        report.FinishParseErrors();
        if (report.BuiltNothing())
            report.NothingShown();
        else if (s->fragment && !refused)
            GoToViewPoint(s->instance, *s->fragment);
    }
    streams.erase(id);
}

void Host::Navigate()
{
    if (navigations.empty() || instances.empty())
        return;
    if (!link) {
        StartLink(navigations.front());
        return;
    }
    if (!link->ended)
        return;
    if (!link->complete)
        report.LinkFailed(link->url, link->reason);
    else if (!link->checked)
        link->checked = !report.LinkNotAWorld(link->url, link->bytes);
    if (link->checked && !ReplaceWorld(*link)) {
        // The world shown is still inside a call: try again shortly rather than feed a nested loop.
        SetTimer(top, kNavigateTimer, kRetryMs, nullptr);
        return;
    }
    link.reset();
    navigations.erase(navigations.begin());
    if (!navigations.empty())
        PostMessage(top, kNavigateMessage, 0, 0);
}

void Host::StartLink(const std::string& url)
{
    auto owned = std::make_unique<Link>();
    owned->serial = nextLink++;
    auto [withoutFragment, fragment] = SplitFragment(url);
    owned->url = std::move(withoutFragment);
    owned->fragment = std::move(fragment);
    link = std::move(owned);
    const auto serial = link->serial;
    FetchSink sink;
    sink.data = [this, serial](std::string& bytes, std::uint64_t) {
        if (!link || link->serial != serial)
            return false;
        if (link->bytes.empty())
            link->bytes.swap(bytes);
        else
            link->bytes.append(bytes);
        return true;
    };
    sink.end = [this, serial](bool complete, const std::string& reason, std::uint64_t) {
        if (!link || link->serial != serial)
            return;
        link->fetch = 0;
        link->ended = true;
        link->complete = complete;
        link->reason = reason;
        PostMessage(top, kNavigateMessage, 0, 0);
    };
    const std::string schemes = UrlScheme(link->url) == "file" ? "http,https,file" : "http,https";
    link->fetch = fetcher.Start(FetchRequest{link->url, schemes}, std::move(sink));
}

bool Host::ReplaceWorld(Link& arrived)
{
    Instance* old = instances.back().get();
    if (old->busy || pumping)
        return false;
    // Told only now, for a world that opens: a link that cannot be followed is told as such alone.
    report.Opening(arrived.url);
    report.LinkedWorld(ShownName(arrived.url), arrived.url);
    worldByLink = true;
    DestroyInstance(old);
    GiveBackHeap(); // what the world replaced held
    if (Instance* instance = NewInstance(arrived.url)) {
        // The stream of a world that has come whole: its bytes are handed over as the plug-in takes them.
        Stream* s = NewStream(instance, arrived.url, true);
        s->linked = true;
        s->fragment = arrived.fragment;
        if (arrived.bytes.size() <= std::numeric_limits<std::uint32_t>::max())
            s->np.end = static_cast<std::uint32_t>(arrived.bytes.size());
        report.WorldBytes(arrived.bytes);
        s->pending = std::move(arrived.bytes);
        s->ended = true;
        s->complete = true;
        PostPump();
    }
    NameWindow();
    return true;
}

void Host::GoToViewPoint(Instance* instance, const std::string& fragment)
{
    // The plug-in's container is the first child of the instance's window; the view is found in it as the
    // links within a world find theirs.
    HWND outer = IsWindow(instance->hwnd) ? GetWindow(instance->hwnd, GW_CHILD) : nullptr;
    OvexObject* object =
        outer ? OvexObjectRegistry::Resolve(static_cast<std::uintptr_t>(GetWindowLongPtr(outer, 0))) : nullptr;
    auto* container = dynamic_cast<OvexContainer*>(object);
    OvexContainer* view = container ? container->pGetViewContainer() : nullptr;
    const OvexViewPointJump jump = ovexkit::FindViewPointJump();
    if (!view || !jump || !jump(view, fragment.c_str()))
        report.NoViewPoint(instance->worldUrl, fragment);
}

void Host::HandOverPage(const std::string& url)
{
    // The world stays: the page opens beside it, as a web browser would open it.
    if (!pageOpener) {
        report.PageNotShown(url);
        return;
    }
    std::string why;
    if (!pageOpener->Open(url, &why)) {
        report.PageNotOpened(url, why);
        return;
    }
    SetTimer(top, kPageOpenerTimer, kPageOpenerTickMs, nullptr);
}

void Host::HearFromPageOpener()
{
    for (const auto& failure : pageOpener->TakeFailures()) {
        if (failure.noBrowser)
            report.NoWebBrowser(failure.url, failure.reason);
        else
            report.PageNotOpened(failure.url, failure.reason);
    }
    if (!pageOpener->Waiting())
        KillTimer(top, kPageOpenerTimer);
}

LRESULT CALLBACK Host::FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Host*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case kPumpMessage:
        self->pumpPosted = false;
        self->Pump();
        return 0;
    case kNavigateMessage:
        self->Navigate();
        return 0;
    case kStopMessage:
        self->Stop(static_cast<int>(wParam));
        return 0;
    case WM_CLOSE:
        // Closed while the plug-in reads or builds a world: its call could go on for seconds more, and tearing
        // its objects down under it is not safe, so the run ends at once.
        if (self->quitOnClose && self->InsidePluginCall())
            self->EndClosedRun();
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
        // A load's own message loop may take the quit request off the queue: the flag still ends the run.
        self->closed = true;
        if (self->quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_TIMER:
        if (wParam == kRetryTimer) {
            KillTimer(hwnd, kRetryTimer);
            self->Pump();
        } else if (wParam == kNavigateTimer) {
            KillTimer(hwnd, kNavigateTimer);
            self->Navigate();
        } else if (wParam == kPageOpenerTimer) {
            self->HearFromPageOpener();
        } else if (wParam == kTimeoutTimer) {
            if (win32::CurrentClock().NowMs() < self->deadlineMs)
                return 0;
            KillTimer(hwnd, kTimeoutTimer);
            self->timedOut = true;
            // Often reached from a plug-in's own message pump (a build, or a serve started by a message the
            // plug-in posted to itself): its call may go on for minutes, so the run ends here.
            if (self->options.endProcessOnTimeOut)
                self->EndTimedOutRun();
        }
        return 0;
    case WM_SIZE:
        for (const auto& instance : self->instances) {
            instance->window.width = LOWORD(lParam);
            instance->window.height = HIWORD(lParam);
            MoveWindow(instance->hwnd, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            if (instance->created)
                self->pluginFuncs.setwindow(&instance->npp, &instance->window);
        }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

bool Host::Idle() const
{
    return streams.empty() && fetcher.InFlight() == 0 && navigations.empty() &&
        (GetQueueStatus(QS_POSTMESSAGE | QS_INPUT) & 0xFFFF) == 0;
}

std::vector<std::string> Host::Missing() const
{
    std::vector<std::string> missing;
    // Each once, in the order first met: a set of those named, so that a queue of a hundred thousand requests
    // costs a look-up each, not a walk of the list.
    std::unordered_set<std::string> named;
    const auto name = [&](const std::string& url) {
        if (named.insert(url).second)
            missing.push_back(url);
    };
    // A document that came whole is still being read or built: not missing (ReportTimeOut tells it unfinished).
    for (const auto& [id, s] : streams)
        if (!CameWhole(*s))
            name(s->url);
    for (const auto& url : navigations)
        name(url);
    // The requests of the plug-in's queue wait behind the one in flight: they are missing too.
    if (QvRequestQueue) {
        // The names as the queue holds them, each resolved once.
        std::unordered_set<std::string_view> seen;
        const std::string world = WorldUrl();
        for (auto* node = QvRequestQueue->pGetFirstChild(); node; node = node->pGetNextSibling()) {
            const char* queued = static_cast<const QvUrlRecord*>(node)->GetURL();
            if (!queued || !*queued || !seen.insert(queued).second)
                continue;
            // Named as the host names the URL it fetches for the request.
            name(ResolveUrl(world, NativeFileUrl(queued)).value_or(queued));
        }
    }
    return missing;
}

bool Host::CameWhole(const Stream& s) { return s.ended && s.complete; }

bool Host::StillBuilding() const
{
    return std::any_of(streams.begin(), streams.end(), [](const auto& entry) { return CameWhole(*entry.second); });
}

HWND Host::PluginWindow() const
{
    return instances.empty() ? nullptr : instances.back()->hwnd;
}

std::string Host::WorldUrl() const
{
    return instances.empty() ? std::string() : instances.back()->worldUrl;
}

bool Host::RunUntilIdle(std::uint64_t maxWaitMs)
{
    const auto& clock = win32::CurrentClock();
    const auto deadline = clock.NowMs() + maxWaitMs;
    while (!Idle()) {
        if (clock.NowMs() >= deadline)
            return false;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return false;
            DispatchFromLoop(msg, top, loopDispatching);
            continue;
        }
        if (!clock.AdvancesByItself()) {
            win32::StepClock(10);
            continue;
        }
        ::usleep(1000);
    }
    return true;
}

RunResult Host::RunToPng(const std::string& pngPath, int timeoutSeconds)
{
    timedOut = false;
    runPng = pngPath;
    runTimeoutSeconds = timeoutSeconds;
    deadlineMs = win32::CurrentClock().NowMs() + static_cast<std::uint64_t>(std::max(1, timeoutSeconds)) * 1000u;
    SetTimer(top, kTimeoutTimer, kDeadlineTickMs, nullptr);
    // A draw gives up once the time is past (its timer cannot tick inside it); the run's end forgets the time.
    win32::SetRunDeadline(deadlineMs);
    struct DeadlineForgotten {
        ~DeadlineForgotten() { win32::SetRunDeadline(0); }
    } forgotten;
    for (;;) {
        if (TakeStopMessage()) {
            KillTimer(top, kTimeoutTimer);
            return RunResult::Stopped;
        }
        if (worldFailure) {
            KillTimer(top, kTimeoutTimer);
            return RunResult::WorldFailed;
        }
        // A load whose last steps ran past the time (a long build or draw, where the timer could not tick) was cut
        // short: it is told as such, not saved as a world that came whole.
        const bool late = win32::CurrentClock().NowMs() >= deadlineMs;
        if (Idle() && !late) {
            KillTimer(top, kTimeoutTimer);
            report.FinishParseErrors();
            if (report.BuiltNothing()) {
                report.NothingShown();
                return RunResult::WorldFailed;
            }
            SIZE saved{};
            const bool written = SavePluginWindow(pngPath, &saved);
            if (stopSignal != 0)
                return RunResult::Stopped;
            if (!written) {
                report.CannotWrite(pngPath);
                return RunResult::Unwritable;
            }
            report.Saved(pngPath, saved.cx, saved.cy);
            // The picture is kept: the run ends with exit 0 whatever signal comes now.
            win32::KeepWorkOnStop();
            return RunResult::Saved;
        }
        if (timedOut || late) {
            timedOut = true;
            KillTimer(top, kTimeoutTimer);
            const bool reported = ReportTimeOut();
            if (stopSignal != 0)
                return RunResult::Stopped;
            return reported ? RunResult::TimedOut : RunResult::Unwritable;
        }
        MSG msg;
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // A quit request, or nothing that could ever arrive: show what there is.
            timedOut = true;
            continue;
        }
        DispatchFromLoop(msg, top, loopDispatching);
    }
}

void Host::ShowEmptyViewOfWorldNotCome()
{
    // The world the person gave, of which not one byte came (a pipe that gave nothing): its stream has not begun.
    const auto waiting = std::find_if(streams.begin(), streams.end(), [](const auto& entry) {
        const Stream& s = *entry.second;
        return s.world && !s.linked && !s.started && !s.ended && s.pending.empty();
    });
    if (waiting == streams.end() || InsidePluginCall())
        return;
    Stream* s = waiting->second.get();
    const auto id = s->id;
    report.NothingCame(s->url, runTimeoutSeconds);
    // The plug-in is handed an empty world, which it shows as the window shows any world before its shapes: the
    // view and its bars, not a blank window. Its reader's complaints about the empty document are not told.
    fetcher.Cancel(s->fetch);
    s->fetch = 0;
    NPP npp = &s->instance->npp;
    const NPError result = BeginPluginStream(s);
    if (streams.count(id) != 0 && result == NPERR_NO_ERROR) {
        s->started = true;
        s->busy = true;
        const WorldReport::Reading reading(report, true);
        report.MuteReading();
        // The header of a world and nothing else: the plug-in reads it as the world it is, whatever the name it
        // came by (a pipe's /dev/fd/63 as a named pipe's slow.wrl).
        static char emptyWorld[] = "#VRML V1.0 ascii\n";
        pluginFuncs.write(npp, &s->np, 0, static_cast<std::int32_t>(sizeof emptyWorld - 1), emptyWorld);
        if (streams.count(id) != 0)
            pluginFuncs.destroystream(npp, &s->np, NPRES_DONE);
    }
    streams.erase(id);
}

bool Host::ReportTimeOut()
{
    const std::vector<std::string> missing = Missing();
    report.Missing(missing, runTimeoutSeconds);
    ShowEmptyViewOfWorldNotCome();
    // A world, or an inline, that came whole but is still being read or built is not finished, not missing.
    if (missing.empty() || StillBuilding())
        report.Unfinished(runTimeoutSeconds);
    report.FinishParseErrors();
    SIZE saved{};
    // A run cut short saves what the window shows now: drawing a world of thousands of objects afresh could
    // take long past the time.
    const bool written = SavePluginWindow(runPng, &saved);
    if (stopSignal != 0)
        return false;
    if (!written) {
        report.CannotWrite(runPng);
        return false;
    }
    report.Saved(runPng, saved.cx, saved.cy);
    return true;
}

bool Host::InsidePluginCall() const
{
    if (pumping)
        return true;
    for (const auto& instance : instances)
        if (instance->busy)
            return true;
    for (const auto& [id, s] : streams)
        if (s->busy)
            return true;
    return false;
}

void Host::EndTimedOutRun()
{
    const RunResult result = ReportTimeOut() ? RunResult::TimedOut : RunResult::Unwritable;
    // The plug-in may still be inside its call, and tearing down its objects under it is not safe.
    EndCutShortRun(ExitCode(result));
}

void Host::EndClosedRun() { QuickExit(0); }

void Host::EndCutShortRun(int code) { QuickExit(stopSignal != 0 ? StopExitCode() : code); }

void Host::QuickExit(int code)
{
    std::fflush(nullptr);
    std::quick_exit(code);
}

void Host::Stop(int signal)
{
    stopSignal = signal;
    win32::EndAsKilledAtExit(signal);
    // As for a closed window: a plug-in inside a call, or a handler of a message of the host's loop that pumps
    // (an inline's build), may go on for long, and tearing its objects down under it is not safe.
    if (InsidePluginCall() || loopDispatching > 0)
        EndCutShortRun(StopExitCode());
    // Ends the host's loop, and a message box's on the way to it.
    PostQuitMessage(0);
}

bool Host::TakeStopMessage()
{
    // A stop message already posted, or a signal noted and not yet posted (the look at the queue posts it),
    // wins over whatever the run would do next: a world that failed, a picture just written. The caller ends
    // the run.
    MSG msg;
    if (stopSignal == 0 && IsWindow(top) && PeekMessage(&msg, top, kStopMessage, kStopMessage, PM_REMOVE)) {
        stopSignal = static_cast<int>(msg.wParam);
        win32::EndAsKilledAtExit(stopSignal);
    }
    return stopSignal != 0;
}

int Host::RunInWindow()
{
    quitOnClose = true;
    // Closing the window ends the run as a stop signal does: a long load gives up within moments.
    win32::StopWhenClosed(top);
    struct CloseForgotten {
        ~CloseForgotten() { win32::StopWhenClosed(nullptr); }
    } forgotten;
    NameWindow();
    MSG msg;
    bool settled = false;
    for (;;) {
        if (TakeStopMessage())
            return StopExitCode();
        if (closed || !IsWindow(top))
            return 0;
        if (worldFailure) {
            ShowNews();
            return static_cast<int>(RunResult::WorldFailed);
        }
        // Once nothing is in flight, what went wrong is shown over the window; a world of which nothing could
        // be built ends the program once the box is answered.
        const bool resting = streams.empty() && fetcher.InFlight() == 0 && navigations.empty();
        if (resting && !settled) {
            report.FinishParseErrors();
            // A world a link opened is told as it is shown (FinishStream): the program goes on.
            if (report.BuiltNothing() && !worldByLink) {
                report.NothingShown();
                ShowNews();
                return static_cast<int>(RunResult::WorldFailed);
            }
        }
        FocusView();
        settled = resting;
        if (resting)
            ShowNews();
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1 || !IsWindow(top))
            return StopExitCode();
        DispatchFromLoop(msg, top, loopDispatching);
    }
}

bool Host::IsOwnPage(const std::string& url) const
{
    const auto path = PathOfFileUrl(url);
    return path && !options.ownPage.empty() &&
        std::filesystem::path(*path).lexically_normal() == std::filesystem::path(options.ownPage).lexically_normal();
}

void Host::NameWindow()
{
    // A local world by its path; cut to what the title's text holds at a whole character.
    if (IsWindow(top))
        SetWindowText(top, CutToFit("Tazel - " + WindowText(ShownName(WorldUrl())), kTitleBytes).c_str());
}

void Host::FocusView()
{
    HWND plugin = PluginWindow();
    if (!plugin || !IsWindow(plugin))
        return;
    // The window a first click in the middle of the picture would give the keyboard to: the view.
    RECT client{};
    GetClientRect(plugin, &client);
    POINT middle{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(plugin, &middle);
    HWND view = WindowFromPoint(middle);
    HWND focus = GetFocus();
    if (!view || view == focus || !IsChild(plugin, view))
        return;
    // The keyboard stays where the person put it inside the page; only when it is nowhere, on the frame or on
    // a window that holds the view (the view came after it) does it go to the view.
    if (!focus || focus == top || focus == plugin || IsChild(focus, view))
        SetFocus(view);
}

void Host::ShowNews()
{
    const std::string text = report.TakeBoxText();
    if (text.empty())
        return;
    const WorldReport::OwnBox own(report);
    MessageBox(IsWindow(top) ? top : nullptr, WindowText(text).c_str(), "Tazel", MB_OK | MB_ICONEXCLAMATION);
}

bool Host::SavePluginWindow(const std::string& pngPath, SIZE* saved)
{
    HWND hwnd = PluginWindow();
    if (!hwnd)
        hwnd = top;
    // A finished load has drawn its world: only what is still invalid is painted, and nothing twice.
    RedrawWindow(top, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    const win32::Surface* surface = win32::SurfaceOfWindow(hwnd);
    POINT origin{};
    RECT client{};
    if (!surface || !win32::ClientOriginInSurface(hwnd, &origin) || !GetClientRect(hwnd, &client))
        return false;
    *saved = SIZE{std::max(1, client.right - client.left), std::max(1, client.bottom - client.top)};
    // A stop signal that came while the world was painted writes nothing; one that came while the picture was
    // written (the writer gives up at once) leaves no picture. The picture is written from the window's own
    // rows: a copy of a large one first would keep a stop waiting.
    if (TakeStopMessage())
        return false;
    const bool written = surface->SavePng(pngPath, origin.x, origin.y, saved->cx, saved->cy);
    if (TakeStopMessage()) {
        std::error_code ignored;
        std::filesystem::remove(pngPath, ignored);
        return false;
    }
    return written;
}

} // namespace browserhost
