/*
 * Three message handlers that fetch URLs for a container's view. The base handler takes URL
 * commands and either jumps to a viewpoint or has the parent container open or retrieve the URL.
 * The browser-hosted variant asks the host's geturl service and, when a host refuses an inline
 * fetch, ends that request at once. The standalone variant keeps one OvexURLRequest at a time,
 * names a unique local file for it, sends it toward the extension manager's helper window and, on
 * the helper's reply, opens that file as the parent's stream and streams it inline or reports the
 * request done. Command texts arrive as posted texts that can be taken only once.
 */
#include "kit/core/objecttexts.h"
#include "kit/core/ovexcommunicationshandler.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "kit/core/ovexurlrequest.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/dde.h"
#include "platform/win32/messagebox.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Open's mode value that asks for an inline fetch rather than navigation.
constexpr int OPEN_MODE_INLINE = 6;
constexpr DWORD DDE_TIMEOUT_MS = 100000;

// Both the window command message and the kit's own message carry the same command ids in wParam,
// so every handler treats them alike.
bool IsCommand(UINT msg) { return msg == WM_COMMAND || msg == WM_OVEXCOMM; }

// The URL text of a command: a text posted through the kit's store, taken once; nothing for any other number.
std::string CommandText(LPARAM lParam)
{
    // Taking the posted text removes it from the store, so each command's text can be read only
    // once; a second read gives an empty string.
    const std::unique_ptr<char[]> text = ovexkit::TakePostedText(lParam);
    return text ? std::string(text.get()) : std::string();
}

// The comparison is byte by byte and case-blind: "World.WRL#x" starts with "world.wrl".
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

using objecttexts::UrlOf;
using objecttexts::WorkingDirectoryOf;

// The name argument is unused; only the class id and placement reach the handler's constructor.
template <typename Handler>
OvexObject* Create(int classId, const char*, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
{
    return new Handler(static_cast<unsigned int>(classId), parent, after, mgr);
}

// The factory makes the three handlers under their handler types.
const bool registered = [] {
    // The lambda runs during static initialisation of this file, so the creators are registered
    // before any code asks the factory for these handler types.
    ovexkit::RegisterHandlerCreator(HANDLER_COMMUNICATIONS, &Create<OvexCommunicationsHandler>);
    ovexkit::RegisterHandlerCreator(HANDLER_NETSCAPE_COMMUNICATIONS, &Create<OvexNetscapeCommunicationsHandler>);
    ovexkit::RegisterHandlerCreator(HANDLER_STANDALONE_COMMUNICATIONS, &Create<OvexStandaloneCommunicationsHandler>);
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------------------------------------
// DdeResolveURL

void DdeResolveURL(const char* base, const char* relative, char* out, std::size_t capacity)
{
    if (!out || capacity == 0)
        return;
    out[0] = '\0';
    // The request item is "base,relative"; a null base or relative becomes empty, so "a/b.wrl"
    // with null relative sends "a/b.wrl,".
    const std::string item = std::string(base ? base : "") + "," + (relative ? relative : "");
    // Without the DDE conversation, out stays the empty string written above.
    DWORD instance = 0;
    if (DdeInitialize(&instance, nullptr, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        MessageBox(nullptr, "It Failed", nullptr, MB_OK);
        return;
    }
    HSZ service = DdeCreateStringHandle(instance, "NETSCAPE", CP_WINANSI);
    HSZ topic = DdeCreateStringHandle(instance, "WWW_ParseAnchor", CP_WINANSI);
    HSZ itemHandle = DdeCreateStringHandle(instance, item.c_str(), CP_WINANSI);
    // Every string handle made above is freed below whether or not the connection or transaction
    // succeeds.
    if (HCONV conversation = DdeConnect(instance, service, topic, nullptr)) {
        DWORD result = 0;
        if (HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, itemHandle, CF_TEXT, XTYP_REQUEST,
                DDE_TIMEOUT_MS, &result)) {
            DWORD size = 0;
            const BYTE* bytes = DdeAccessData(data, &size);
            // A null data pointer yields an empty answer; otherwise the answer is cut at its first
            // NUL, since the returned size can include the terminator.
            std::string answer(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
            answer = answer.substr(0, answer.find('\0'));
            DdeUnaccessData(data);
            DdeFreeDataHandle(data);
            // The answer comes in double quotes; they go only when both are there.
            if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"')
                answer = answer.substr(1, answer.size() - 2);
            // The answer is copied only when it fits with its terminator: a 10-character result
            // needs capacity 11 or more, else out stays empty.
            if (!answer.empty() && answer.size() < capacity)
                std::memcpy(out, answer.c_str(), answer.size() + 1);
        }
        DdeDisconnect(conversation);
    }
    DdeFreeStringHandle(instance, itemHandle);
    DdeFreeStringHandle(instance, topic);
    DdeFreeStringHandle(instance, service);
    DdeUninitialize(instance);
}

// ---------------------------------------------------------------------------------------------------------
// OvexCommunicationsHandler

OvexCommunicationsHandler::OvexCommunicationsHandler(unsigned int classId, OvexContainer* parent, OvexObject* after,
    OvexSessionMgr* mgr)
    : OvexMessageHandler(classId, parent, after, mgr)
{
}

OvexCommunicationsHandler::OvexCommunicationsHandler(OvexObject* source, OvexContainer* parent, OvexObject* after,
    OvexSessionMgr* mgr)
    : OvexMessageHandler(source, parent, after, mgr)
{
}

OvexObject* OvexCommunicationsHandler::Clone(OvexContainer* parent, OvexObject* after)
{
    return new OvexCommunicationsHandler(this, parent, after, pGetSessionMgr());
}

// CMD_REQUESTDONE is swallowed here; every other command and message goes on to the rest of the
// handler broadcast.
LRESULT OvexCommunicationsHandler::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsCommand(msg)) {
        switch (static_cast<int>(wParam)) {
        case CMD_GETINLINEURL:
            GetInlineURL(lParam);
            return 0;
        case CMD_OPENURL:
            OpenURLCommand(lParam);
            return 0;
        case CMD_REQUESTDONE:
            return 0;
        default:
            break;
        }
    }
    return ContinueMessageHandlerBroadCast(hwnd, msg, wParam, lParam);
}

int OvexCommunicationsHandler::Open(int, int, int, int, RECT*)
{
    // The URL lives in the params field; Comm_GetURL takes a writable buffer, hence a copy in a
    // string.
    std::string url = UrlOf(this);
    Comm_GetURL(url.data());
    return 1;
}

void OvexCommunicationsHandler::Comm_GetURL(char*) {}

void OvexCommunicationsHandler::GetInlineURL(LPARAM lParam)
{
    const std::string url = CommandText(lParam);
    // An empty URL, as from a text already taken or never posted, retrieves nothing.
    if (OvexContainer* parent = pGetParentContainer(); parent && !url.empty())
        parent->RetrieveURL(url.c_str());
}

void OvexCommunicationsHandler::OpenURLCommand(LPARAM lParam)
{
    const std::string url = CommandText(lParam);
    OvexContainer* parent = pGetParentContainer();
    if (!parent || url.empty())
        return;
    OvexContainer* view = parent->pGetViewContainer();
    // The last '#' splits off the viewpoint name: "world.wrl#Entry" gives "Entry".
    const auto hash = url.rfind('#');
    if (view && hash != std::string::npos && view->nGetClassID() == CID_3DCONTAINER) {
        // Only a view that shows a world of its own takes a link as one within it: an empty URL would be
        // the prefix of every link.
        const std::string viewUrl = UrlOf(view);
        if (!viewUrl.empty() && StartsWithNoCase(url, viewUrl))
            if (OvexViewPointJump jump = ovexkit::FindViewPointJump(); jump && jump(view, url.c_str() + hash + 1))
                return;
    }
    parent->OpenURL(url.c_str());
}

// ---------------------------------------------------------------------------------------------------------
// OvexNetscapeCommunicationsHandler

OvexNetscapeCommunicationsHandler::OvexNetscapeCommunicationsHandler(unsigned int classId, OvexContainer* parent,
    OvexObject* after, OvexSessionMgr* mgr)
    : OvexCommunicationsHandler(classId, parent, after, mgr)
{
}

OvexNetscapeCommunicationsHandler::OvexNetscapeCommunicationsHandler(OvexObject* source, OvexContainer* parent,
    OvexObject* after, OvexSessionMgr* mgr)
    : OvexCommunicationsHandler(source, parent, after, mgr)
{
}

void OvexNetscapeCommunicationsHandler::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    OvexCommunicationsHandler::AbsorbAttributes(source, withClassIds);
    // After absorbing another object, the copy has no host services, so Comm_GetURL makes no
    // request until they are set again.
    pNetscapeFuncs = nullptr;
    pNPInstance = nullptr;
    pNPWindow = nullptr;
    hwndCallback = nullptr;
}

OvexObject* OvexNetscapeCommunicationsHandler::Clone(OvexContainer* parent, OvexObject* after)
{
    return new OvexNetscapeCommunicationsHandler(this, parent, after, pGetSessionMgr());
}

LRESULT OvexNetscapeCommunicationsHandler::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsCommand(msg)) {
        switch (static_cast<int>(wParam)) {
        case CMD_REQUESTDONE:
            RequestDone(lParam);
            return 0;
        case CMD_OBJECT_CLICKED:
        case CMD_CAMERA_MOVED:
            return 0;
        default:
            break;
        }
    }
    // REQUESTDONE is handled here before the base would swallow it; other commands fall through to
    // the base's URL handling.
    return OvexCommunicationsHandler::MessageProc(hwnd, msg, wParam, lParam);
}

int OvexNetscapeCommunicationsHandler::Open(int mode, int, int, int, RECT*)
{
    std::string url = UrlOf(this);
    // An inline fetch passes a null target to geturl so the data comes back as a stream;
    // navigation targets "_current".
    Comm_GetURL(url.data(), mode == OPEN_MODE_INLINE ? 1 : 0);
    return 1;
}

void OvexNetscapeCommunicationsHandler::ResolveURL(const char* base, const char* relative, char* out,
    std::size_t capacity)
{
    DdeResolveURL(base, relative, out, capacity);
}

void OvexNetscapeCommunicationsHandler::Comm_GetURL(char* url, int inlineFetch)
{
    // Pending is set before asking, and EndRefusedInline clears it when the host refuses.
    bInlinePending = inlineFetch;
    // A handler that was never given the host's services has nobody to ask.
    const bool canAsk = url && *url && pNetscapeFuncs && pNetscapeFuncs->geturl && pNPInstance;
    const NPError result = canAsk ? pNetscapeFuncs->geturl(pNPInstance, url, inlineFetch ? nullptr : "_current")
                                  : NPERR_GENERIC_ERROR;
    // A refused navigation needs no clean-up; only an inline fetch leaves a request waiting for a
    // stream.
    if (result != NPERR_NO_ERROR && inlineFetch)
        EndRefusedInline();
}

void OvexNetscapeCommunicationsHandler::EndRefusedInline()
{
    // No stream will come for a request the host refused (a local file asked for by a remote world, a URL
    // it cannot read): the request ends now as failed, so that the next one is asked for.
    bInlinePending = 0;
    OvexContainer* parent = pGetParentContainer();
    OvexContainer* view = parent ? parent->pGetViewContainer() : nullptr;
    if (!view)
        return;
    // Only a request made under a name is reported, and it is reported with a null stream.
    const std::string requested = WorkingDirectoryOf(this);
    if (!requested.empty())
        view->StreamInline(nullptr, requested.c_str(), UrlOf(this).c_str());
}

void OvexNetscapeCommunicationsHandler::RequestDone(LPARAM lParam)
{
    // The lParam is a registry key, so a holder that no longer exists resolves to null and the
    // message is ignored.
    OvexObject* holder = OvexObjectRegistry::Resolve(static_cast<std::uintptr_t>(lParam));
    if (!holder)
        return;
    // The holder's stream is taken into this unique_ptr and the holder cleared, so the stream is
    // destroyed when this method returns, whichever return is taken.
    std::unique_ptr<OvexStream> stream(holder->pGetStream());
    holder->pSetStream(nullptr);
    OvexContainer* container = pGetParentContainer();
    if (!container || !stream)
        return;
    OvexContainer* view = container->pGetViewContainer();
    OvexResourceMgr* resources = pGetSessionMgr() ? pGetSessionMgr()->pGetOvexResourceMgr() : nullptr;
    if (!view || !resources)
        return;
    // The view's URL is a local path here; it is turned into a URL and fetched again as
    // navigation.
    const std::string path = UrlOf(view);
    char url[OBJECT_TITLE_SIZE] = {};
    resources->ConvertLocalFiletoURL(path.c_str(), url, sizeof url);
    Comm_GetURL(url, 0);
}

// ---------------------------------------------------------------------------------------------------------
// OvexStandaloneCommunicationsHandler

OvexStandaloneCommunicationsHandler::OvexStandaloneCommunicationsHandler(unsigned int classId, OvexContainer* parent,
    OvexObject* after, OvexSessionMgr* mgr)
    : OvexCommunicationsHandler(classId, parent, after, mgr)
{
}

OvexStandaloneCommunicationsHandler::OvexStandaloneCommunicationsHandler(OvexObject* source, OvexContainer* parent,
    OvexObject* after, OvexSessionMgr* mgr)
    : OvexCommunicationsHandler(source, parent, after, mgr)
{
}

OvexStandaloneCommunicationsHandler::~OvexStandaloneCommunicationsHandler()
{
    // The handler owns its current request; it is deleted with it and replaced by each new
    // Comm_GetURL.
    delete pRequest;
}

void OvexStandaloneCommunicationsHandler::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    OvexCommunicationsHandler::AbsorbAttributes(source, withClassIds);
    // An absorbed handler drops any request of its own, so it starts with none pending.
    delete pRequest;
    pRequest = nullptr;
}

OvexObject* OvexStandaloneCommunicationsHandler::Clone(OvexContainer* parent, OvexObject* after)
{
    return new OvexStandaloneCommunicationsHandler(this, parent, after, pGetSessionMgr());
}

LRESULT OvexStandaloneCommunicationsHandler::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsCommand(msg)) {
        switch (static_cast<int>(wParam)) {
        case CMD_GETINLINEURL:
            GetInlineURL(lParam);
            return 0;
        case CMD_HELPERREPLY:
            HelperReply();
            return 0;
        case CMD_HELPERSTATUS:
            HelperStatus(lParam);
            return 0;
        default:
            // This variant does not go through the base MessageProc, so CMD_OPENURL and
            // CMD_REQUESTDONE reach the broadcast unhandled here.
            return ContinueMessageHandlerBroadCast(hwnd, msg, wParam, lParam);
        }
    }
    return ContinueMessageHandlerBroadCast(hwnd, msg, wParam, lParam);
}

int OvexStandaloneCommunicationsHandler::Open(int mode, int, int, int, RECT*)
{
    // The container's retrieval opens with 1 and its navigation with 6: the other way round from the
    // browser-hosted handler.
    nInline = mode != OPEN_MODE_INLINE ? 1 : 0;
    std::string url = UrlOf(this);
    if (OvexContainer* parent = pGetParentContainer())
        if (OvexContainer* view = parent->pGetViewContainer()) {
            // The old status is removed before the new one is set and drawn, the same order
            // HelperStatus keeps.
            view->RemoveStatus();
            const std::string status = std::string("Requesting : ") + url;
            view->SetStatusInfo(status.c_str());
            view->RenderStatus(0, nullptr, nullptr);
        }
    Comm_GetURL(url.data());
    return 1;
}

void OvexStandaloneCommunicationsHandler::ResolveURL(const char* base, const char* relative, char* out,
    std::size_t capacity)
{
    if (!out || !relative || capacity == 0)
        return;
    std::string result = relative;
    if (base) {
        const std::string_view text(base);
        if (const auto slash = text.rfind('/'); slash != std::string_view::npos)
            result = std::string(text.substr(0, slash + 1)) + relative;
    }
    // A cut URL would name another resource: nothing rather than part of it, as the other resolvers answer.
    if (result.size() < capacity)
        std::memcpy(out, result.c_str(), result.size() + 1);
    else
        out[0] = '\0';
}

void OvexStandaloneCommunicationsHandler::Comm_GetURL(char* url)
{
    if (!url || !*url)
        return;
    // Only one request is kept: starting a new one discards the previous one, and with it any
    // reply the helper had not yet sent.
    delete pRequest;
    pRequest = new OvexURLRequest(hwndGetPaintWindow());
    pRequest->lpszURL(url);
    OvexSessionMgr* mgr = pGetSessionMgr();
    OvexResourceMgr* resources = mgr ? mgr->pGetOvexResourceMgr() : nullptr;
    if (resources) {
        // The name checked for being free is the name the data goes to.
        char file[OBJECT_PATH_SIZE] = {};
        // The name comes from the resource manager's system path with prefix "URL" and extension
        // ".wrl"; if none is made, the request gets no file name.
        if (resources->MakeUniqueName(resources->szGetPath(KitPath::System), "URL", ".wrl", file, sizeof file))
            pRequest->lpszFile(file);
    }
    HWND helper = nullptr;
    if (mgr && mgr->pGetOvexExtensionMgr())
        helper = mgr->pGetOvexExtensionMgr()->hwndGetHelper();
    // The request travels as a pointer in the command's lParam, so it must stay alive until the
    // helper replies; the next Comm_GetURL or the destructor frees it.
    Comm_MessageProc(helper, WM_COMMAND, CMD_GETINLINEURL, static_cast<long>(reinterpret_cast<std::intptr_t>(pRequest)));
}

LRESULT OvexStandaloneCommunicationsHandler::Comm_MessageProc(void*, unsigned, long, long)
{
    return 0;
}

void OvexStandaloneCommunicationsHandler::HelperReply()
{
    // Without a request there is nothing the reply could be about.
    if (!pRequest || std::strncmp(pRequest->lpszGetStatus(), "ERROR", 5) == 0)
        return;
    OvexContainer* parent = pGetParentContainer();
    if (!parent)
        return;
    OvexContainer* view = parent->pGetViewContainer();
    if (view)
        view->RemoveStatus();
    auto file = std::make_unique<OvexStreamFile>();
    const bool opened = file->Open(pRequest->lpszGetFile(), 0, 0) != 0;
    // The parent's old stream is deleted and cleared before the new file is set, so a failed open
    // leaves the parent with no stream at all.
    delete parent->pGetStream();
    parent->pSetStream(nullptr);
    if (!opened) {
        parent->SetStatusInfo("");
        return;
    }
    // Ownership of the opened file passes from the unique_ptr to the parent.
    OvexStream* stream = file.release();
    parent->pSetStream(stream);
    if (!view)
        return;
    view->SetURL(pRequest->lpszGetURL());
    // nInline was set by Open: retrieval streams into the view under the working directory name,
    // navigation reports the request done to the parent.
    if (nInline) {
        const std::string directory = WorkingDirectoryOf(this);
        view->StreamInline(stream, directory.c_str(), pRequest->lpszGetURL());
    } else {
        parent->MessageProc(hwndGetPaintWindow(), WM_OVEXCOMM, CMD_REQUESTDONE, reinterpret_cast<LPARAM>(parent));
    }
}

void OvexStandaloneCommunicationsHandler::HelperStatus(LPARAM lParam)
{
    if (!pRequest)
        return;
    // The status text is taken from the posted store even when no view shows it, so it is consumed
    // either way.
    const std::string text = CommandText(lParam);
    OvexContainer* parent = pGetParentContainer();
    OvexContainer* view = parent ? parent->pGetViewContainer() : nullptr;
    if (view)
        view->RemoveStatus();
    // The request keeps the last status, which HelperReply checks for an error.
    pRequest->lpszStatus(text.c_str());
    if (view) {
        view->SetStatusInfo(pRequest->lpszGetStatus());
        view->RenderStatus(0, nullptr, nullptr);
    }
}
