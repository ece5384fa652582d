// Opening and retrieving URLs through the session's communications handlers, the container's handler
// container, and its history of visited objects.

#include "kit/core/objecttexts.h"
#include "kit/containers/ovexcontainer.h"

#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcommunicationshandler.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexlocalfile.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/observerhook.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/paths.h"
#include "platform/win32/shell.h"
#include "platform/win32/window.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Open modes of the handlers: the browser-hosted handler navigates with 1 and fetches inline data with 6,
// the stand-alone handler the other way round.
constexpr int HANDLER_MODE_NAVIGATE_HOSTED = 1;
constexpr int HANDLER_MODE_INLINE_HOSTED = 6;
constexpr int HANDLER_MODE_NAVIGATE_STANDALONE = 6;
constexpr int HANDLER_MODE_INLINE_STANDALONE = 1;

// History entries are placed objects; the history container is no folder of its own.
constexpr int HISTORY_USE_DEFAULT_PATHS = 0x10;

bool NamesWorld(std::string_view url)
{
    return kittext::ContainsAny(url, {".WRL", ".wrl", ".CGI", ".cgi", ".WRZ", ".wrz", ".RWX", ".rwx"});
}

bool NamesFileUrl(std::string_view url) { return kittext::ContainsAny(url, {"file:", "FILE:"}); }

using objecttexts::UrlOf;
using objecttexts::FileOf;

std::string TitleTextOf(OvexObject* object)
{
    char title[OBJECT_TITLE_SIZE] = {};
    if (object)
        object->GetTitle(title, sizeof title);
    return title;
}

int CommunicationType(OvexObject* object)
{
    OvexExtensionMgr* extensions = object->pGetOvexExtensionMgr();
    return extensions ? extensions->nGetCommType() : COMM_TYPE_BROWSER;
}

// The local file of a "file:" URL, whole however long.
std::string LocalFileOf(std::string_view url) { return OvexResourceMgr::LocalFileOfUrl(url); }

// `reference` resolved by `resolver` against `base`, whole: the room given is all a resolution can take (the
// base, the reference and a scheme's prefix), so that no long name is cut. Empty when nothing resolves.
std::string ResolvedBy(OvexObject* resolver, const std::string& base, const std::string& reference)
{
    constexpr std::size_t kPrefixRoom = 64;
    std::string resolved(base.size() + reference.size() + kPrefixRoom, '\0');
    resolver->ResolveURL(base.c_str(), reference.c_str(), resolved.data(), resolved.size());
    resolved.resize(std::strlen(resolved.c_str()));
    return resolved;
}

// The name `url` stands for, resolved against the view container's URL (or its file when it has none).
std::string ResolvedAgainstView(OvexContainer* view, std::string_view url)
{
    if (!view)
        return {};
    std::string base = UrlOf(view);
    if (base.empty())
        base = FileOf(view);
    if (base.empty())
        return {};
    return ResolvedBy(view, base, std::string(url));
}

// The absolute URL a handler is given: the URL itself when remote, else the handler's resolution of it
// against the base.
std::string AbsoluteFor(OvexObject* handler, const std::string& base, const std::string& url)
{
    if (kittext::IsRemoteUrl(url))
        return url;
    return ResolvedBy(handler, base, url);
}

bool IsHandler(OvexObject* object) { return object && object->nGetClassID() == CID_MESSAGEHANDLER; }

ObserverHook<OvexMissingFileObserver> missingFile;

} // namespace

OvexMissingFileObserver OvexSetMissingFileObserver(OvexMissingFileObserver observer)
{
    return missingFile.Set(observer);
}

// The handler child titled `title`, made (and titled) when there is none; null when none can be made.
static OvexObject* HandlerChild(OvexContainer* container, const char* title)
{
    if (OvexObject* found = container->ChildObjectFromTitle(title); IsHandler(found))
        return found;
    OvexInstantiationMgr* factory = container->pGetOvexInstantiationMgr();
    OvexObject* handler = factory ? factory->NewObject(CID_MESSAGEHANDLER, title, container, nullptr) : nullptr;
    if (handler)
        handler->SetTitle(title);
    return handler;
}

// Hands a URL to the container's communications handler: with communication type 3 the one stand-alone
// handler, else the host's handler when there is one — `give` sets either up and opens it in its mode — else
// the OLE handler, which takes the absolute URL and is asked with `oleCommand` once this call has returned.
static void RouteToHandler(OvexContainer* container, const std::string& base, const std::string& url,
                           const std::function<void(OvexObject*, int)>& give, int standaloneMode, int hostedMode,
                           UINT oleCommand)
{
    if (CommunicationType(container) == COMM_TYPE_HELPER_PROGRAM) {
        // One stand-alone handler serves every call.
        if (OvexObject* handler = HandlerChild(container, HANDLER_STANDALONE_COMMUNICATIONS))
            give(handler, standaloneMode);
        return;
    }
    if (OvexObject* hosted = container->ChildObjectFromTitle(HANDLER_NETSCAPE_COMMUNICATIONS); IsHandler(hosted)) {
        give(hosted, hostedMode);
        return;
    }
    OvexObject* ole = HandlerChild(container, HANDLER_OLE_AUTOMATION);
    if (!ole)
        return;
    const std::string absolute = AbsoluteFor(ole, base, url);
    ole->SetURL(absolute.c_str());
    ole->SetWorkingDirectory(url.c_str());
    container->SetURL(absolute.c_str());
    PostMessage(container->hwndGetPaintWindow(), WM_OVEXCOMM, oleCommand, 0);
}

int OvexContainer::OpenURL(const char* urlText)
{
    if (!urlText)
        return 0;
    const std::string url = urlText;
    const int commType = CommunicationType(this);
    if (!NamesWorld(url) && commType != COMM_TYPE_PLUGIN) {
        // No world: the host browser shows it. When none runs, it is started by its fixed program name; the
        // URL never goes on a command line.
        if (!FindWindow("AfxFrameOrView", nullptr) && WinExec("Netscape.exe", SW_SHOW) < 32)
            WinExec("c:\\netscape\\netscape.exe", SW_SHOW);
        return 0;
    }
    OvexContainer* view = pGetViewContainer();
    const std::string base = view ? UrlOf(view) : UrlOf(this);

    auto navigate = [&](OvexObject* handler, int mode) {
        if (!url.empty()) {
            SetURL(url.c_str());
            handler->SetURL(url.c_str());
        } else if (const std::string own = UrlOf(this); !own.empty()) {
            handler->SetURL(own.c_str());
        }
        handler->Open(mode, 0, 0, 0, nullptr);
    };
    if (kittext::IsRemoteUrl(url) || (!base.empty() && !NamesFileUrl(base))) {
        RouteToHandler(this, base, url, navigate, HANDLER_MODE_NAVIGATE_STANDALONE, HANDLER_MODE_NAVIGATE_HOSTED,
                       CMD_OLEOPENURL);
        return 0;
    }

    // A local world: read into the view from its file. A host that navigates (the plug-in's) is handed a link the
    // view cannot follow itself, as it is given: a "file:" URL's fragment names a viewpoint of the world, no part
    // of the file's name, and a file that cannot be opened here is read, or told why it cannot be, by the host,
    // as a world from the web is. A link is never dropped in silence.
    OvexObject* hosted = ChildObjectFromTitle(HANDLER_NETSCAPE_COMMUNICATIONS);
    if (!IsHandler(hosted) || CommunicationType(this) == COMM_TYPE_HELPER_PROGRAM)
        hosted = nullptr;
    if (hosted && NamesFileUrl(url) && url.find('#') != std::string::npos) {
        navigate(hosted, HANDLER_MODE_NAVIGATE_HOSTED);
        return 0;
    }
    std::string file;
    if (NamesFileUrl(url))
        file = LocalFileOf(url);
    else
        file = ResolvedAgainstView(view, url);
    if (file.empty() || !view) {
        if (hosted)
            navigate(hosted, HANDLER_MODE_NAVIGATE_HOSTED);
        return 0;
    }
    delete pGetStream();
    pSetStream(nullptr);
    auto stream = std::make_unique<OvexStreamFile>(STREAM_FILE);
    const bool opened = stream->Open(file.c_str(), 0, 0) != 0;
    const std::string why = stream->WhyNotOpened().empty() ? "no such file" : stream->WhyNotOpened();
    pSetStream(stream.release());
    if (opened) {
        // The host is told the world by the view's URL: the link's own "file:" URL keeps every character of the
        // file's name as the web writes it.
        view->SetURL(hosted && NamesFileUrl(url) ? url.c_str() : file.c_str());
        MessageProc(hwndGetPaintWindow(), WM_OVEXCOMM, CMD_REQUESTDONE, reinterpret_cast<LPARAM>(this));
    } else if (hosted) {
        navigate(hosted, HANDLER_MODE_NAVIGATE_HOSTED);
    } else if (missingFile) {
        const std::string path = win32::NativePath(file);
        missingFile.Post(path.c_str(), why.c_str());
    }
    return 0;
}

int OvexContainer::RetrieveURL(const char* urlText)
{
    if (!urlText)
        return 0;
    const std::string url = urlText;
    OvexContainer* view = pGetViewContainer();
    const std::string base = view ? UrlOf(view) : UrlOf(this);

    if (!kittext::IsRemoteUrl(url) && (base.empty() || NamesFileUrl(base))) {
        std::string file;
        // The "file:" URL the name stands for, when it is one.
        std::string fileUrl;
        if (NamesFileUrl(url))
            fileUrl = url;
        else
            fileUrl = ResolvedAgainstView(view, url);
        if (!NamesFileUrl(fileUrl))
            file = std::exchange(fileUrl, std::string());
        else
            file = LocalFileOf(fileUrl);
        if (!view)
            return 0;
        // The file is read through a stream of this call's own: one kept in the container could be deleted
        // by a nested retrieval while the view still reads it.
        OvexStreamFile stream(STREAM_FILE);
        if (!file.empty() && stream.Open(file.c_str(), 0, 0) != 0) {
            view->StreamInline(&stream, url.c_str(), file.c_str());
        } else {
            // A file that is missing, cannot be read or is no file (a folder, a named pipe, a device; never
            // waited for) stalls no later request: the view hears that nothing comes. Whoever observes it tells
            // the person why, as a failed fetch from the web is told.
            // A "file:" URL that names no file here (another machine's, or one whose name holds a NUL byte) is
            // told as what it is, by its URL.
            const std::string noFile = file.empty() ? OvexWhyNoFileOfUrl(fileUrl) : std::string();
            const std::string path = file.empty() ? (fileUrl.empty() ? url : fileUrl) : win32::NativePath(file);
            std::string why = stream.WhyNotOpened();
            if (file.empty() || why.empty())
                why = noFile.empty() ? "no such file" : noFile;
            if (missingFile)
                missingFile.Post(path.c_str(), why.c_str());
            view->StreamInline(nullptr, url.c_str(), file.c_str());
        }
        return 0;
    }

    if (base.empty())
        SetURL(url.c_str());
    auto fetch = [&](OvexObject* handler, int mode) {
        const std::string absolute = AbsoluteFor(handler, base, url);
        handler->SetURL(absolute.c_str());
        handler->SetWorkingDirectory(url.c_str());
        handler->Open(mode, 0, 0, 0, nullptr);
    };
    RouteToHandler(this, base, url, fetch, HANDLER_MODE_INLINE_STANDALONE, HANDLER_MODE_INLINE_HOSTED,
                   CMD_OLERETRIEVEURL);
    return 0;
}

OvexObject* OvexContainer::AddHandler(const char* handlerType)
{
    if (!handlerType || !*handlerType)
        return nullptr;
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    if (!factory)
        return nullptr;
    if (!pHandlerContainer) {
        OvexSessionMgr* session = pGetSessionMgr();
        pHandlerContainer = ContainerFromObject(
            factory->NewObject(CID_CONTAINER, "", session ? session->pGetSessionContainer() : nullptr, nullptr));
        if (!pHandlerContainer)
            return nullptr;
    }
    OvexObject* handler = factory->NewObject(CID_MESSAGEHANDLER, handlerType, this, nullptr);
    if (handler)
        handler->Open(1, 0, 0, 0, nullptr);
    return handler;
}

// ---------------------------------------------------------------------------------------------------------
// History

void OvexContainer::OpenHistory(const char* file)
{
    if (pHistoryContainer)
        return;
    OvexSessionMgr* session = pGetSessionMgr();
    OvexInstantiationMgr* factory = pGetOvexInstantiationMgr();
    OvexContainer* history = ContainerFromObject(factory ? factory->NewObject(CID_CONTAINER, "", nullptr, nullptr)
                                                         : new OvexContainer(CID_CONTAINER, nullptr, nullptr, session));
    if (!history)
        return;
    pHistoryContainer = history;
    if (file && *file) {
        history->SetFile(file);
        history->LoadHeader(file);
        history->Fill(nullptr);
    }
    history->nSetWindowType(WINDOW_TYPE_NONE);
    history->nSetViewType(0);
    history->nSetUseDefaultPaths(HISTORY_USE_DEFAULT_PATHS);
}

// The history's current entry: its selected child, or null.
static OvexObject* CurrentHistoryEntry(OvexContainer* history)
{
    if (!history)
        return nullptr;
    for (OvexObject* child = history->pGetFirstChild(); child; child = child->pGetNextSibling())
        if (child->nGetState() & OBJECT_STATE_SELECTED)
            return child;
    return nullptr;
}

void OvexContainer::AddHistoryObject(OvexObject* object)
{
    if (!object)
        return;
    if (OvexContainerMgr* containers = pGetOvexContainerMgr(); containers && containers->nGetHistorySuppression()) {
        containers->nSetHistorySuppression(0);
        return;
    }
    OpenHistory(nullptr);
    OvexContainer* history = pHistoryContainer;
    if (!history)
        return;
    const std::string title = TitleTextOf(object);
    const std::string file = FileOf(object);
    const std::string url = UrlOf(object);
    // Going back and then somewhere new drops the entries after the current one; without a current entry
    // the new one is appended.
    if (OvexObject* current = CurrentHistoryEntry(history))
        while (OvexObject* later = current->pGetNextSibling())
            delete later;
    const bool folder = file.find(".flr") != std::string::npos || file.find(".FLR") != std::string::npos;
    OvexObject* entry = history->InstantiateObject(folder ? CID_FILECONTAINER : CID_URL, nullptr, nullptr, nullptr);
    if (!entry)
        return;
    entry->SetStyleFlagOn(OBJECT_STYLE_PLACED);
    entry->SetTitle(title.c_str());
    entry->SetFile(file.c_str());
    entry->SetURL(url.empty() ? file.c_str() : url.c_str());
    const OvexWeak<OvexContainer> historyRef(history);
    const OvexWeak<OvexObject> entryRef(entry);
    if (!FileOf(history).empty()) {
        history->StreamOut(nullptr);
        if (OvexContainerMgr* containers = pGetOvexContainerMgr(); containers && historyRef.IsLive())
            containers->RequestResynch(history, nullptr);
    }
    if (historyRef.IsLive() && entryRef.IsLive())
        history->SelectSingleObject(entry, 0, 0);
}

void OvexContainer::SetCurrentHistoryObject(OvexObject* object)
{
    if (pHistoryContainer && object)
        pHistoryContainer->SelectSingleObject(object, 0, 0);
}

OvexObject* OvexContainer::GetPreviousHistoryObject()
{
    OvexObject* current = CurrentHistoryEntry(pHistoryContainer);
    return current ? current->pGetPreviousSibling() : nullptr;
}

OvexObject* OvexContainer::GetNextHistoryObject()
{
    OvexObject* current = CurrentHistoryEntry(pHistoryContainer);
    return current ? current->pGetNextSibling() : nullptr;
}
