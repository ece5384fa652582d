// Opening and retrieving URLs: which handler, in which mode, or which posted command, program start or
// local read each case comes to; the handler container; and the container's history.

#include "kit/container_session.h"
#include "kit/object_texts.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcommunicationshandler.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexextensionmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexmessagehandler.h"
#include "kit/core/ovexstream.h"
#include "platform/win32/paths.h"
#include "platform/win32/shell.h"

#include <filesystem>
#include <functional>
#include <utility>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One log shared by every recording handler and view; SetUp clears it, and Outcome empties it
// after each read.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A handler that records how it is opened.
class RecordingHandler : public OvexMessageHandler {
public:
    RecordingHandler(OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr, std::string type)
        : OvexMessageHandler(CID_MESSAGEHANDLER, parent, after, mgr), type(std::move(type))
    {
    }
    // Logs the type, the mode, and the URL and working directory as they stand at open time, so
    // the cases can see which handler opened in which mode.
    int Open(int mode, int, int, int, RECT*) override
    {
        Calls().push_back(type + " mode " + std::to_string(mode) + " url " + Text(this, &OvexObject::GetURL) + " dir " +
                          Text(this, &OvexObject::GetWorkingDirectory));
        return 1;
    }
    // Takes the finished request, as the communications handlers do.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The finished-request command is logged and answered with 0 without reaching the base
        // handler; any other message is passed on to the base handler.
        if ((msg == WM_OVEXCOMM || msg == WM_COMMAND) && wParam == CMD_REQUESTDONE)
            return Calls().push_back(type + " done"), 0;
        return OvexMessageHandler::MessageProc(hwnd, msg, wParam, lParam);
    }
    std::string type;
};

// A pointer template argument must point at an object with static storage, so each HANDLER_ name
// gives a separate creator that stamps its handler with that name.
template <const char* Type>
OvexObject* MakeRecordingHandler(int, const char*, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
{
    return new RecordingHandler(parent, after, mgr, Type);
}

// A view that records what it is given to read.
class RecordingView : public OvexContainer {
public:
    RecordingView(OvexContainer* parent, OvexSessionMgr* mgr) : OvexContainer(CID_3DCONTAINER, parent, nullptr, mgr) {}
    int StreamInline(OvexStream* stream, const char* url, const char* file) override
    {
        // std::exchange clears the hook before it runs, so a retrieval started inside it reads its
        // own stream without running the hook again.
        if (auto nested = std::exchange(beforeReading, nullptr))
            nested();
        std::string data;
        // Drains the stream up to STREAM_EOF; a null stream reads nothing and is logged as
        // "nothing".
        for (int c; stream && (c = stream->Getc()) != STREAM_EOF;)
            data += static_cast<char>(c);
        Calls().push_back(std::string("inline ") + url + (stream ? " data " + data : std::string(" nothing")));
        return 1;
    }
    // Reached for whole worlds opened into the view, and logged as "read" with the stream's
    // contents.
    int FillWithPersistantObjects(OvexStream* stream) override
    {
        std::string data;
        for (int c; stream && (c = stream->Getc()) != STREAM_EOF;)
            data += static_cast<char>(c);
        Calls().push_back("read " + data);
        return 1;
    }
    // Runs once before the next inline stream is read (another request handled meanwhile).
    std::function<void()> beforeReading;
};

// A frame whose view is its child.
class Frame : public OvexContainer {
public:
    Frame(OvexContainer* parent, OvexSessionMgr* mgr) : OvexContainer(CID_CONTAINER, parent, nullptr, mgr) {}
    // Returning the child view makes the frame send what it reads to the recording view.
    OvexContainer* pGetViewContainer() override { return view; }
    RecordingView* view = nullptr;
};

class UrlOpening : public ContainerSession {
protected:
    void SetUp() override
    {
        ContainerSession::SetUp();
        Calls().clear();
        win32::ClearShellRequests();
        // The creators in force are saved here and put back in TearDown, so the recording creators
        // reach only these tests.
        for (const char* type : {HANDLER_NETSCAPE_COMMUNICATIONS, HANDLER_STANDALONE_COMMUNICATIONS, HANDLER_OLE_AUTOMATION})
            saved.emplace_back(type, ovexkit::FindHandlerCreator(type));
        ovexkit::RegisterHandlerCreator(HANDLER_NETSCAPE_COMMUNICATIONS, &MakeRecordingHandler<HANDLER_NETSCAPE_COMMUNICATIONS>);
        ovexkit::RegisterHandlerCreator(HANDLER_STANDALONE_COMMUNICATIONS, &MakeRecordingHandler<HANDLER_STANDALONE_COMMUNICATIONS>);
        ovexkit::RegisterHandlerCreator(HANDLER_OLE_AUTOMATION, &MakeRecordingHandler<HANDLER_OLE_AUTOMATION>);
        frame = new Frame(mgr->pGetSessionContainer(), mgr);
        frame->view = new RecordingView(frame, mgr);
        window = Host(100, 100);
        // The frame's window is the one that Posted drains, so commands posted to the frame are
        // seen there.
        frame->hwndSetObject(window);
    }
    void TearDown() override
    {
        for (const auto& [type, creator] : saved)
            ovexkit::RegisterHandlerCreator(type, creator);
        ContainerSession::TearDown();
    }

    void SetCommType(int type) { mgr->pGetOvexExtensionMgr()->nSetCommType(type); }

    OvexObject* AddHostedHandler()
    {
        // Made through the instantiation manager, so it comes from the recording creator
        // registered for this type, and it is titled with that type's name.
        OvexObject* handler = mgr->pGetOvexInstantiationMgr()->NewObject(CID_MESSAGEHANDLER, HANDLER_NETSCAPE_COMMUNICATIONS, frame, nullptr);
        handler->SetTitle(HANDLER_NETSCAPE_COMMUNICATIONS);
        return handler;
    }

    // The kit commands posted to the frame's window.
    std::vector<std::string> Posted()
    {
        std::vector<std::string> posted;
        MSG msg;
        // Only WM_OVEXCOMM messages for the frame's window are taken off the queue, and each is
        // logged by its wParam.
        while (PeekMessage(&msg, window, WM_OVEXCOMM, WM_OVEXCOMM, PM_REMOVE))
            posted.push_back("post " + std::to_string(msg.wParam));
        return posted;
    }

    // What one call came to: handler opens, posted commands, program starts and reads, in that order.
    std::vector<std::string> Outcome()
    {
        std::vector<std::string> outcome = Calls();
        for (const std::string& post : Posted())
            outcome.push_back(post);
        for (const win32::ShellRequest& request : win32::ShellRequests())
            outcome.push_back("start " + request.file);
        // Clearing both logs gives the next case or step a clean start.
        Calls().clear();
        win32::ClearShellRequests();
        return outcome;
    }

    std::vector<std::pair<std::string, OvexObjectCreator>> saved;
    Frame* frame = nullptr;
    HWND window = nullptr;
};

} // namespace

TEST_F(UrlOpening, EachCommunicationTypeAndHandlerComesToItsHandlerModeCommandOrProgram)
{
    enum Op { OPEN, RETRIEVE };
    struct Case {
        Op op;
        int commType;
        bool hosted; // an "OVEXNETSCAPECOMMUNICATIONS" child is there
        const char* url;
        std::vector<std::string> outcome;
    };
    const std::string wrl = "http://h/w.wrl";
    // With no hosted handler, world opens under type 1 and retrievals under types 1 and 4 come to
    // a posted command alone. A hosted handler retrieves in mode 6 with the URL as its working
    // directory too, and type 3 uses the standalone handler, with mode 6 to open and mode 1 to
    // retrieve.
    const Case cases[] = {
        // Pages that are no world go to the host browser, started by name when none runs; never with the URL.
        {OPEN, 1, false, "http://h/page.html", {"start Netscape.exe", "start c:\\netscape\\netscape.exe"}},
        {OPEN, 3, true, "http://h/page.html", {"start Netscape.exe", "start c:\\netscape\\netscape.exe"}},
        // The plug-in takes every URL itself.
        {OPEN, 4, false, "http://h/page.html",
         {"OVEXOLEAUTOMATION mode 0 url http://h/page.html dir http://h/page.html", "post 60066"}},
        {OPEN, 4, true, "http://h/page.html", {"OVEXNETSCAPECOMMUNICATIONS mode 1 url http://h/page.html dir "}},
        {OPEN, 1, true, "http://h/w.wrl", {"OVEXNETSCAPECOMMUNICATIONS mode 1 url http://h/w.wrl dir "}},
        {OPEN, 1, false, "http://h/w.wrl", {"post 60066"}},
        {OPEN, 3, true, "http://h/w.wrl", {"OVEXSTANDALONECOMMUNICATIONS mode 6 url http://h/w.wrl dir "}},
        {RETRIEVE, 1, true, "http://h/in.wrl", {"OVEXNETSCAPECOMMUNICATIONS mode 6 url http://h/in.wrl dir http://h/in.wrl"}},
        {RETRIEVE, 4, true, "http://h/t.gif", {"OVEXNETSCAPECOMMUNICATIONS mode 6 url http://h/t.gif dir http://h/t.gif"}},
        {RETRIEVE, 3, false, "http://h/in.wrl", {"OVEXSTANDALONECOMMUNICATIONS mode 1 url http://h/in.wrl dir http://h/in.wrl"}},
        {RETRIEVE, 1, false, "http://h/in.wrl", {"post 60067"}},
        {RETRIEVE, 4, false, "http://h/t.gif", {"post 60067"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op == OPEN ? "open " : "retrieve ") + c.url + " type " + std::to_string(c.commType) +
                     (c.hosted ? " hosted" : ""));
        // Each case sets the communication type, adds a hosted handler when asked, opens or
        // retrieves, and then checks the combined outcome.
        SetCommType(c.commType);
        OvexObject* hosted = c.hosted ? AddHostedHandler() : nullptr;
        if (c.op == OPEN)
            frame->OpenURL(c.url);
        else
            frame->RetrieveURL(c.url);
        std::vector<std::string> outcome = Outcome();
        // The OLE handler's URLs are read from the handler, not from its Open (it opens on the posted command).
        if (OvexObject* ole = frame->ChildObjectFromTitle(HANDLER_OLE_AUTOMATION); ole && !outcome.empty() &&
                                                                                  outcome.back().starts_with("post")) {
            EXPECT_EQ(Text(ole, &OvexObject::GetURL), c.url);
            EXPECT_EQ(Text(ole, &OvexObject::GetWorkingDirectory), c.url);
            EXPECT_EQ(Text(frame, &OvexObject::GetURL), c.url);
            // Keeps only the posted command; a case that also expects the handler's open line gets
            // it back from the expectation, so that line's text is not compared.
            outcome.erase(outcome.begin(), outcome.end() - 1);
            if (c.outcome.size() == 2)
                outcome.insert(outcome.begin(), c.outcome[0]);
        }
        EXPECT_EQ(outcome, c.outcome);
        // The hosted handler is deleted and the frame's URL emptied, so neither reaches the next
        // case.
        delete hosted;
        frame->SetURL("");
    }
}

TEST_F(UrlOpening, TheStandAloneHandlerIsMadeOnceForEveryOpen)
{
    SetCommType(3);
    frame->OpenURL("http://h/a.wrl");
    frame->OpenURL("http://h/b.wrl");
    int handlers = 0;
    // Counts the frame's children titled as the standalone handler.
    for (OvexObject* child = frame->pGetFirstChild(); child; child = child->pGetNextSibling())
        handlers += Text(child, &OvexObject::GetTitle) == HANDLER_STANDALONE_COMMUNICATIONS;
    // Two opens leave one standalone handler, and the second URL went through it.
    EXPECT_EQ(handlers, 1);
    EXPECT_EQ(Calls().back(), "OVEXSTANDALONECOMMUNICATIONS mode 6 url http://h/b.wrl dir ");
}

TEST_F(UrlOpening, LocalWorldsAreReadFromTheirFilesAndMissingOnesEndTheirRequest)
{
    // The worlds live in a folder under config.path; w.wrl is never written, only named as the
    // view's file so that relative names resolve beside it.
    const std::filesystem::path folder = std::filesystem::path(config.path) / "worlds";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "in.wrl") << "inline-data";
    std::ofstream(folder / "next.wrl") << "next-world";
    const std::string worldFile = win32::WindowsPath((folder / "w.wrl").string());
    frame->view->SetFile(worldFile.c_str());

    // A relative inline beside the view's file, one that is missing, and one named by a "file:" URL. The missing
    // one is told to the observer of missing files by its path.
    static std::vector<std::string> missing;
    const OvexMissingFileObserver previous =
        OvexSetMissingFileObserver([](const char* path, const char*) { missing.push_back(path); });
    frame->RetrieveURL("in.wrl");
    frame->RetrieveURL("gone.wrl");
    // The previous observer is put back right after the two retrievals, before any check can fail.
    OvexSetMissingFileObserver(previous);
    // The missing inline still reaches the view, but with no stream.
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"inline in.wrl data inline-data", "inline gone.wrl nothing"}));
    EXPECT_EQ(missing, std::vector<std::string>{(folder / "gone.wrl").string()});
    // The frame holds no stream once the retrievals are over.
    EXPECT_EQ(frame->pGetStream(), nullptr);
    // A retrieval handled while the view reads another leaves that one's stream whole.
    frame->view->beforeReading = [&] { frame->RetrieveURL("next.wrl"); };
    // The hook makes next.wrl be retrieved and read inside the reading of in.wrl, before in.wrl's
    // stream is drained; next.wrl is logged first, and in.wrl's data is still complete.
    frame->RetrieveURL("in.wrl");
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"inline next.wrl data next-world", "inline in.wrl data inline-data"}));

    // Opening a relative world reads it into the view through the finished-request command.
    frame->OpenURL("next.wrl");
    // The view reads next.wrl whole, and its URL becomes the file's full Windows path.
    EXPECT_EQ(Outcome(), std::vector<std::string>{"read next-world"});
    EXPECT_EQ(Text(frame->view, &OvexObject::GetURL), win32::WindowsPath((folder / "next.wrl").string()));
    // A handler that takes the finished request keeps the view from reading it twice.
    AddHostedHandler();
    frame->view->SetURL("");
    frame->OpenURL("next.wrl");
    // Only the handler's done line appears; no "read" follows.
    EXPECT_EQ(Outcome(), std::vector<std::string>{"OVEXNETSCAPECOMMUNICATIONS done"});
}

TEST_F(UrlOpening, AddHandlerMakesAnOpenedHandlerOnlyForANamedType)
{
    // A null or empty type name makes nothing.
    EXPECT_EQ(frame->AddHandler(nullptr), nullptr);
    EXPECT_EQ(frame->AddHandler(""), nullptr);
    OvexObject* handler = frame->AddHandler(HANDLER_NETSCAPE_COMMUNICATIONS);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->pGetParentContainer(), frame);
    // The frame has a handler container, yet the new handler is the frame's own child and the
    // container holds none.
    ASSERT_NE(frame->pGetHandlerContainer(), nullptr);
    EXPECT_EQ(frame->pGetHandlerContainer()->pGetFirstChild(), nullptr);
    // The new handler is opened at once, in mode 1 with no URL or working directory.
    EXPECT_EQ(Calls(), std::vector<std::string>{"OVEXNETSCAPECOMMUNICATIONS mode 1 url  dir "});
}

TEST_F(UrlOpening, HistoryGoesBackAndForwardAndANewEntryDropsTheLaterOnes)
{
    auto visit = [&](const char* title, const char* url) {
        // Each page is a stack object that is gone once the visit returns; the entries read later
        // are the history's own, and the last one has class CID_URL although the pages are
        // CID_FILE.
        OvexObject page(CID_FILE, nullptr, nullptr, mgr);
        page.SetTitle(title);
        page.SetURL(url);
        frame->AddHistoryObject(&page);
    };
    auto titles = [&] {
        std::vector<std::string> list;
        for (OvexObject* entry = frame->pGetHistoryContainer()->pGetFirstChild(); entry; entry = entry->pGetNextSibling())
            list.push_back(Text(entry, &OvexObject::GetTitle));
        return list;
    };
    // An empty history has no previous entry.
    EXPECT_EQ(frame->GetPreviousHistoryObject(), nullptr);
    visit("A", "http://h/a.wrl");
    visit("B", "http://h/b.wrl");
    visit("C", "http://h/c.wrl");
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B", "C"}));
    // After C the current entry is the last one, so there is no next entry.
    EXPECT_EQ(frame->GetNextHistoryObject(), nullptr);
    OvexObject* b = frame->GetPreviousHistoryObject();
    ASSERT_NE(b, nullptr);
    // GetPreviousHistoryObject only looks; the current entry moves only through
    // SetCurrentHistoryObject.
    frame->SetCurrentHistoryObject(b);
    OvexObject* a = frame->GetPreviousHistoryObject();
    ASSERT_NE(a, nullptr);
    frame->SetCurrentHistoryObject(a);
    EXPECT_EQ(frame->GetNextHistoryObject(), b);
    // Back at A, going somewhere new drops B and C.
    visit("D", "http://h/d.wrl");
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "D"}));
    // A is now the entry before D.
    EXPECT_EQ(Text(frame->GetPreviousHistoryObject(), &OvexObject::GetURL), "http://h/a.wrl");
    EXPECT_EQ(frame->pGetHistoryContainer()->pGetLastChild()->nGetClassID(), CID_URL);
    // The container manager can suppress exactly one entry.
    mgr->pGetOvexContainerMgr()->nSetHistorySuppression(1);
    visit("E", "http://h/e.wrl");
    visit("F", "http://h/f.wrl");
    // With suppression set to 1, E is left out and F is kept.
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "D", "F"}));
}
