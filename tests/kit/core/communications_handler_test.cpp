// Communications handlers: the commands each class takes, where links and inline requests go, the fetches
// of Open in both handlers, the stand-alone requests, and the host's URL resolution through DDE.

#include "kit/started_kit.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcommunicationshandler.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "kit/core/ovexurlrequest.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A container that records what it is asked to open or retrieve, with a view of its own.
class RecordingContainer : public OvexContainer {
public:
    // The log is held by reference, so every entry lands in the fixture's own vector. This
    // container must not outlive that vector.
    RecordingContainer(unsigned int classId, OvexContainer* parent, OvexSessionMgr* mgr, std::vector<std::string>& log)
        : OvexContainer(classId, parent, nullptr, mgr), log(log)
    {
    }
    int OpenURL(const char* url) override
    {
        log.push_back(std::string("open ") + url);
        return 1;
    }
    int RetrieveURL(const char* url) override
    {
        log.push_back(std::string("retrieve ") + url);
        return 1;
    }
    // This lets the test choose which container the handlers treat as the world being shown.
    OvexContainer* pGetViewContainer() override { return view; }
    // The stream is ignored here. Only the URL is logged, as "inline <url>".
    int StreamInline(OvexStream*, const char* directory, const char* url) override
    {
        log.push_back(std::string("inline ") + url);
        return 1;
    }
    OvexContainer* view = nullptr;
    std::vector<std::string>& log;
};

// This is global because RecordingJump is registered as a plain function pointer. It stays null
// outside a test, and then a jump records nothing.
std::vector<std::string>* jumps = nullptr;

int RecordingJump(OvexContainer*, const char* fragment)
{
    if (jumps)
        jumps->push_back(std::string("jump ") + fragment);
    return 1;
}

struct GetUrlCall {
    NPP instance;
    std::string url;
    std::string target;
};
// This is global because RecordingGetUrl sits in the host table as a plain function pointer.
std::vector<GetUrlCall> getUrlCalls;

NPError RecordingGetUrl(NPP instance, const char* url, const char* target)
{
    // A null URL is recorded as an empty string. A null target is recorded as "(null)", so it can
    // be told apart from an empty target.
    getUrlCalls.push_back({instance, url ? url : "", target ? target : "(null)"});
    return NPERR_NO_ERROR;
}

class CommunicationsHandlers : public StartedKit {
protected:
    void SetUp() override
    {
        StartedKit::SetUp();
        // If the kit failed to start there is no manager to build the containers from, so the rest
        // of SetUp is skipped.
        if (HasFatalFailure())
            return;
        frame = new RecordingContainer(CID_CONTAINER, mgr->pGetSessionContainer(), mgr, log);
        // The view is a 3D container inside the frame. The link tests change its URL and class
        // case by case.
        frame->view = new RecordingContainer(CID_3DCONTAINER, frame, mgr, log);
        jumps = &log;
        ovexkit::RegisterViewPointJump(&RecordingJump);
        getUrlCalls.clear();
        // Only geturl is filled in the host table. Handlers see the table only once a test sets
        // their pNetscapeFuncs.
        host.geturl = &RecordingGetUrl;
    }
    void TearDown() override
    {
        // The jump hook is unregistered before the kit shuts down, so nothing can reach the log
        // after the fixture ends.
        ovexkit::RegisterViewPointJump(nullptr);
        jumps = nullptr;
        StartedKit::TearDown();
    }

    // Picks the handler's name at compile time from Handler, falling back to
    // HANDLER_COMMUNICATIONS for the base class. The dynamic_cast confirms the manager built that
    // exact class.
    template <class Handler>
    Handler* Make()
    {
        auto* made = mgr->pGetOvexInstantiationMgr()->NewObject(CID_MESSAGEHANDLER,
            std::is_same_v<Handler, OvexNetscapeCommunicationsHandler>      ? HANDLER_NETSCAPE_COMMUNICATIONS
                : std::is_same_v<Handler, OvexStandaloneCommunicationsHandler> ? HANDLER_STANDALONE_COMMUNICATIONS
                                                                             : HANDLER_COMMUNICATIONS,
            frame, nullptr);
        auto* handler = dynamic_cast<Handler*>(made);
        EXPECT_NE(handler, nullptr);
        return handler;
    }

    // The text is wrapped with NewPostedText, and the value it returns goes in as lParam. A
    // handler reads the text back from that value.
    LRESULT Command(OvexObject* handler, int command, const std::string& text)
    {
        return handler->MessageProc(nullptr, WM_OVEXCOMM, static_cast<WPARAM>(command),
            ovexkit::NewPostedText(mgr, text));
    }

    RecordingContainer* frame = nullptr;
    std::vector<std::string> log;
    NPNetscapeFuncs host;
    NPP_t instance;
};

TEST_F(CommunicationsHandlers, InlineRequestsReachTheContainerInEveryClass)
{
    std::vector<OvexObject*> handlers = {Make<OvexCommunicationsHandler>(), Make<OvexNetscapeCommunicationsHandler>(),
        Make<OvexStandaloneCommunicationsHandler>()};
    for (OvexObject* handler : handlers) {
        log.clear();
        // Every handler class returns 0 and passes the inline request on to the container as a
        // retrieve.
        EXPECT_EQ(Command(handler, CMD_GETINLINEURL, "http://h/in.wrl"), 0);
        EXPECT_EQ(log, (std::vector<std::string>{"retrieve http://h/in.wrl"}));
    }
    // A number that is no text the kit handed out is not read.
    log.clear();
    // 0x1234 was never handed out by NewPostedText, so the handler returns 0 without reading it or
    // logging anything.
    EXPECT_EQ(handlers[0]->MessageProc(nullptr, WM_OVEXCOMM, CMD_GETINLINEURL, 0x1234), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(CommunicationsHandlers, LinksWithinTheShownWorldMoveToTheirViewpoint)
{
    // The checks cover four things. The URL prefix is compared without regard to case. With two
    // '#' marks the viewpoint is the text after the last one, so "a#Side" gives "Side". A link
    // with no fragment is opened. A view that is not a 3D container opens the link.
    struct Case {
        const char* viewUrl;
        int viewClass;
        const char* link;
        const char* expected;
    } cases[] = {
        {"http://h/world.wrl", CID_3DCONTAINER, "http://h/world.wrl#Top", "jump Top"},
        {"http://h/world.wrl", CID_3DCONTAINER, "HTTP://H/WORLD.WRL#a#Side", "jump Side"},
        {"http://h/world.wrl", CID_3DCONTAINER, "http://h/other.wrl#Top", "open http://h/other.wrl#Top"},
        {"http://h/world.wrl", CID_3DCONTAINER, "http://h/world.wrl", "open http://h/world.wrl"},
        {"http://h/world.wrl", CID_CONTAINER, "http://h/world.wrl#Top", "open http://h/world.wrl#Top"},
        // A view without a URL of its own is no prefix of every link.
        {"", CID_3DCONTAINER, "http://h/world.wrl#Top", "open http://h/world.wrl#Top"},
    };
    // The plain handler and the hosted handler must follow the same rule for every case.
    for (OvexObject* handler : {static_cast<OvexObject*>(Make<OvexCommunicationsHandler>()),
             static_cast<OvexObject*>(Make<OvexNetscapeCommunicationsHandler>())}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.link);
            frame->view->SetURL(c.viewUrl);
            frame->view->nSetClassID(c.viewClass);
            log.clear();
            EXPECT_EQ(Command(handler, CMD_OPENURL, c.link), 0);
            EXPECT_EQ(log, (std::vector<std::string>{c.expected}));
        }
    }
}

TEST_F(CommunicationsHandlers, TheHostedHandlerFetchesInlinesAndNavigatesLinks)
{
    auto* handler = Make<OvexNetscapeCommunicationsHandler>();
    handler->SetURL("http://h/inline.wrl");
    // Without the host's services nothing is asked.
    handler->Open(6, 0, 0, 0, nullptr);
    EXPECT_TRUE(getUrlCalls.empty());

    handler->pNetscapeFuncs = &host;
    handler->pNPInstance = &instance;
    handler->Open(6, 0, 0, 0, nullptr);
    EXPECT_EQ(handler->bInlinePending, 1);
    handler->Open(1, 0, 0, 0, nullptr);
    EXPECT_EQ(handler->bInlinePending, 0);
    ASSERT_EQ(getUrlCalls.size(), 2u);
    EXPECT_EQ(getUrlCalls[0].instance, &instance);
    EXPECT_EQ(getUrlCalls[0].target, "(null)");
    EXPECT_EQ(getUrlCalls[1].target, "_current");
    EXPECT_EQ(getUrlCalls[1].url, "http://h/inline.wrl");

    // Commands of 3D objects are consumed; a copy starts without the host's fields.
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, CMD_OBJECT_CLICKED, 0), 0);
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, CMD_CAMERA_MOVED, 0), 0);
    // The clone is made in the same frame, and the host table and instance pointers are not
    // carried over to it.
    auto* copy = dynamic_cast<OvexNetscapeCommunicationsHandler*>(handler->Clone(frame, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pNetscapeFuncs, nullptr);
    EXPECT_EQ(copy->pNPInstance, nullptr);
}

TEST_F(CommunicationsHandlers, AFinishedRequestTakesOverTheStreamAndNavigatesToTheView)
{
    auto* handler = Make<OvexNetscapeCommunicationsHandler>();
    handler->pNetscapeFuncs = &host;
    handler->pNPInstance = &instance;
    // The view's URL is a Windows path, and the navigation that follows must start with "file:".
    frame->view->SetURL("C:\\w\\a.wrl");
    auto* holder = new OvexObject(CID_OBJECT, frame, nullptr, mgr);
    holder->pSetStream(new OvexStreamHugeMemory());
    // The holder is passed as lParam. The handler takes its stream, so the holder's stream pointer
    // is null afterwards.
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, CMD_REQUESTDONE, reinterpret_cast<LPARAM>(holder)), 0);
    EXPECT_EQ(holder->pGetStream(), nullptr);
    ASSERT_EQ(getUrlCalls.size(), 1u);
    EXPECT_EQ(getUrlCalls[0].target, "_current");
    EXPECT_EQ(getUrlCalls[0].url.rfind("file:", 0), 0u) << getUrlCalls[0].url;

    // A number that is no live object is not used.
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, CMD_REQUESTDONE, 0x5678), 0);
    EXPECT_EQ(getUrlCalls.size(), 1u);
}

TEST_F(CommunicationsHandlers, TheStandaloneHandlerDescribesEachFetchInARequest)
{
    auto* handler = Make<OvexStandaloneCommunicationsHandler>();
    handler->SetURL("http://h/world.wrl");
    // Open with 1 sets the inline flag and creates a request for the handler's URL. The request's
    // file name contains "URL" and ends with the URL's extension, ".wrl".
    handler->Open(1, 0, 0, 0, nullptr);
    EXPECT_EQ(handler->nGetInlineFlag(), 1);
    ASSERT_NE(handler->pGetRequest(), nullptr);
    EXPECT_STREQ(handler->pGetRequest()->lpszGetURL(), "http://h/world.wrl");
    const std::string file = handler->pGetRequest()->lpszGetFile();
    EXPECT_NE(file.find("URL"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 4), ".wrl");
    handler->Open(6, 0, 0, 0, nullptr);
    EXPECT_EQ(handler->nGetInlineFlag(), 0);

    // Replies and status without a request do nothing.
    auto* fresh = Make<OvexStandaloneCommunicationsHandler>();
    log.clear();
    EXPECT_EQ(fresh->MessageProc(nullptr, WM_OVEXCOMM, CMD_HELPERREPLY, 0), 0);
    EXPECT_EQ(Command(fresh, CMD_HELPERSTATUS, "50%"), 0);
    EXPECT_TRUE(log.empty());

    // A reply that failed ends the request silently.
    handler->pGetRequest()->lpszStatus("ERROR 404");
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, CMD_HELPERREPLY, 0), 0);
    EXPECT_TRUE(log.empty());

    // A good reply for an inline: the helper's file becomes the container's stream and is read as the inline.
    TempFolder folder;
    const std::string reply = folder.path + "/reply.wrl";
    // The temporary stream is closed at the end of this statement, so the file is written before
    // the handler reads it.
    std::ofstream(reply) << "#VRML V1.0 ascii\n";
    // Opening again starts a new inline request, which the reply below completes.
    handler->Open(1, 0, 0, 0, nullptr);
    handler->pGetRequest()->lpszFile(reply.c_str());
    handler->pGetRequest()->lpszStatus("OK");
    log.clear();
    EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, CMD_HELPERREPLY, 0), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"inline http://h/world.wrl"}));
    EXPECT_NE(frame->pGetStream(), nullptr);

    // Each text has a buffer of 1024 bytes that callers may fill: a status is cut to 1023 characters, a URL
    // or file name that long is not kept at all (part of it would name something else).
    OvexURLRequest request(nullptr);
    const std::string fits = "http://h/" + std::string(1023 - 13, 'a') + ".wrl";
    ASSERT_EQ(fits.size(), 1023u);
    EXPECT_EQ(request.lpszURL(fits.c_str()), fits);
    // Passing null reads the current value back without changing it.
    EXPECT_EQ(std::string(request.lpszURL(nullptr)), fits);
    const std::string longUrl = "http://h/" + std::string(3000, 'a') + ".wrl";
    // At 3013 characters the URL does not fit, so it is cleared to the empty string. The file name
    // below is treated the same way.
    EXPECT_STREQ(request.lpszURL(longUrl.c_str()), "");
    EXPECT_STREQ(request.lpszFile(longUrl.c_str()), "");
    EXPECT_EQ(std::string(request.lpszStatus(longUrl.c_str())), longUrl.substr(0, 1023));
    // Each getter gives a writable buffer of BUFFER_SIZE bytes, so 1023 characters and a
    // terminator must fit.
    for (char* buffer : {request.lpszGetURL(), request.lpszGetFile(), request.lpszGetStatus()}) {
        std::memset(buffer, 'x', OvexURLRequest::BUFFER_SIZE - 1);
        buffer[OvexURLRequest::BUFFER_SIZE - 1] = '\0';
        EXPECT_EQ(std::strlen(buffer), 1023u);
    }
}

TEST_F(CommunicationsHandlers, StandaloneResolutionJoinsAtTheBasesLastSlash)
{
    auto* handler = Make<OvexStandaloneCommunicationsHandler>();
    struct Case {
        const char* base;
        const char* relative;
        const char* expected;
    } cases[] = {
        {"a/b.wrl", "c.wrl", "a/c.wrl"},
        {"http://h/x/y.wrl", "z.gif", "http://h/x/z.gif"},
        {"plain", "c.wrl", "c.wrl"},
    };
    for (const auto& c : cases) {
        // The buffer starts as "junk", which shows that ResolveURL writes its output in every
        // case.
        char out[64] = "junk";
        handler->ResolveURL(c.base, c.relative, out, sizeof out);
        EXPECT_STREQ(out, c.expected);
    }
    // A URL that does not fit is refused whole: a cut one would name another resource.
    char small[8] = "junk";
    handler->ResolveURL("http://h/x/y.wrl", "z.gif", small, sizeof small);
    EXPECT_STREQ(small, "");
    char exact[17] = "junk";
    handler->ResolveURL("http://h/x/y.wrl", "z.gif", exact, sizeof exact);
    EXPECT_STREQ(exact, "http://h/x/z.gif");
}

TEST(DdeResolveURL, CopiesTheHostsAnswerOnlyWhenItFits)
{
    struct Case {
        const char* answer;
        std::size_t capacity;
        const char* expected;
    } cases[] = {
        {"\"http://h/a/c.wrl\"", 64, "http://h/a/c.wrl"},
        {"\"http://h/a/c.wrl\"", 8, ""},
        {"\"unbalanced", 64, "\"unbalanced"},
        {"", 64, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::string asked;
        win32::DdeServer server;
        // The fake DDE server answers only the WWW_ParseAnchor topic.
        server.topics = {"WWW_ParseAnchor"};
        server.request = [&](std::string_view, std::string_view item, UINT) -> std::optional<std::string> {
            asked = item;
            return std::string(c.answer);
        };
        win32::RegisterDdeServer("NETSCAPE", server);
        char out[64] = "junk";
        DdeResolveURL("http://h/a,b/x.wrl", "c.wrl", out, c.capacity);
        EXPECT_STREQ(out, c.expected);
        // The item asked for is the base, a comma and the relative part. The comma already inside
        // the base is passed as it is.
        EXPECT_EQ(asked, "http://h/a,b/x.wrl,c.wrl");
    }
    // With no server registered, DdeResolveURL still writes an empty string over "junk".
    win32::UnregisterDdeServer("NETSCAPE");
    char out[16] = "junk";
    DdeResolveURL("a", "b", out, sizeof out);
    EXPECT_STREQ(out, "");
}

} // namespace
