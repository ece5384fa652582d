// The OLE manager and the automation client: OLE started only for a usable build, the message queue asked
// for, and downloads through the host's network object against a loopback server, polled on a manual clock
// in 1000 ms ticks: relative URLs, byte-exact worlds, empty documents, retrieval, log-in loops, failures,
// replaced and orphaned downloads.

#include "support/file_bytes.h"
#include "support/corpus.h"
#include "recording_network.h"

#include "browserhost/loopback_server.h"
#include "support/temp_folder.h"

#include "plugin/ole/ovexolemgr.h"
#include "plugin/ole/ovexolenetscapehandler.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcreators.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexsessionmgr.h"
#include "kit/core/ovexstream.h"
#include "platform/ole/ole.h"
#include "platform/win32/messages.h"
#include "platform/win32/timers.h"
#include "platform/win32/windows.h"
#include "world3d/view/ovex3dreader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The gzip copy of the cones world, copied into the served folder as world.wrl.gz.
const std::string kGzipWorld = kOwnCones + ".gz";
const std::string kScene = "#VRML V1.0 ascii\nSeparator { Cube {} }\n";

// Reads the stream from wherever it stands in 4096-byte chunks until StreamIn returns 0; a stream
// already read to its end gives an empty string.
std::string BytesOf(OvexStream* stream)
{
    std::string bytes;
    char chunk[4096];
    for (unsigned long n; (n = stream->StreamIn(chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, n);
    return bytes;
}

// Byte i is (i*13 + i/509) & 0xFF: i=1 gives 13, and i=509 gives (6617+1) & 0xFF = 218. The i/509
// term shifts each later run, so the 100 KiB document does not repeat every 256 bytes, and a
// misplaced chunk would change the delivered bytes.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
    return bytes;
}

// The view's status gauge, as calls.
class GaugeView : public OvexContainer {
public:
    // Records each status gauge call as text in order; the two setters return the value they were
    // given.
    GaugeView(OvexContainer* parent, OvexSessionMgr* mgr) : OvexContainer(CID_CONTAINER, parent, nullptr, mgr) {}
    int bSetDisplayStatusOn(int gauge) override
    {
        calls.push_back("on " + std::to_string(gauge));
        return 1;
    }
    void InitializeStatusGuage() override { calls.push_back("init"); }
    long lSetStatusMax(long value, int) override
    {
        calls.push_back("max " + std::to_string(value));
        return value;
    }
    long lSetStatusCurrent(long value, int) override
    {
        calls.push_back("current " + std::to_string(value));
        return value;
    }
    void RenderStatusGuage(unsigned int, HDC, RECT*) override { calls.push_back("render"); }

    std::vector<std::string> calls;
};

// A frame with a window of the kit's own class, so that its object timers tick into it; it hands timer ticks
// to its handlers and keeps what CMD_REQUESTDONE delivers.
class Frame : public OvexContainer {
public:
    // The frame is a child of the session container, with a pop-up window of the kit's
    // "OvexContainer" class attached, and a gauge view as its child.
    explicit Frame(OvexSessionMgr* mgr) : OvexContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr)
    {
        hwndSetObject(CreateWindowEx(0, "OvexContainer", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
            nullptr));
        AttachObjectToWindow(0);
        view = new GaugeView(this, mgr);
    }
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // A finished request must name this frame in lParam. The bytes delivered are recorded
        // before onDelivery runs, so a test hook that deletes the handler cannot lose them.
        if (msg == WM_OVEXCOMM && wParam == static_cast<WPARAM>(CMD_REQUESTDONE)) {
            EXPECT_EQ(lParam, reinterpret_cast<LPARAM>(this));
            deliveries.push_back(pGetStream() ? BytesOf(pGetStream()) : "(no stream)");
            if (onDelivery)
                onDelivery();
            return 0;
        }
        // Other messages, timer ticks among them, go first to the child handlers; one that answers
        // 0 ends the message there.
        if (BroadcastToChildMessageHandlers(hwnd, msg, wParam, lParam) == 0)
            return 0;
        return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
    }
    // Returning the gauge view makes the handler's progress calls and its URL land on an object
    // the tests can inspect.
    OvexContainer* pGetViewContainer() override { return view; }

    GaugeView* view = nullptr;
    std::vector<std::string> deliveries;
    std::function<void()> onDelivery;
};

// Filled by the replaced inline entry point with each URL it is given ("(null)" for none); cleared
// in every SetUp.
std::vector<std::string> riddenInlines;

class OleClient : public ::testing::Test {
protected:
    // One folder and one loopback server serve every test in the suite. The server serves the
    // scene under dir/, an empty file, the gzip world, all 256 byte values and the 100 KiB
    // pattern.
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        const fs::path root = folder->path;
        fs::create_directories(root / "dir");
        std::ofstream(root / "dir" / "scene.wrl", std::ios::binary) << kScene;
        std::ofstream(root / "empty", std::ios::binary);
        fs::copy_file(kGzipWorld, root / "world.wrl.gz");
        std::ofstream(root / "bytes256", std::ios::binary) << AllBytes();
        std::ofstream(root / "big100k", std::ios::binary) << Pattern(100 * 1024);
        server = new LoopbackServer(folder->path);
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete folder;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->Running());
        Start();
        // The reader's own entry points stay, but for the inline requests noted here; they come back after.
        savedEntries = Ovex3DGetReaderEntryPoints();
        Ovex3dReaderEntryPoints entries = savedEntries;
        entries.nRidVRMLInlineNode = [](const char* url) {
            riddenInlines.push_back(url ? url : "(null)");
            return 1;
        };
        Ovex3DSetReaderEntryPoints(&entries);
        riddenInlines.clear();
    }
    void TearDown() override
    {
        Stop();
        Ovex3DSetReaderEntryPoints(&savedEntries);
        // Restores the usable build version, so a test that set an unusable one cannot affect the
        // tests after it.
        win32::SetOleBuildVersion((OLE_BUILD_MAJOR << 16) | OLE_BUILD_MINOR);
    }

    // The manual clock is installed before the kit starts, so the kit's timers run on it. The
    // recording network is registered before the handler is made, and the handler comes from the
    // creator registered under HANDLER_OLE_AUTOMATION, with the frame as its parent.
    void Start()
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        clock = std::make_unique<win32::ScopedManualClock>();
        mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(mgr, nullptr);
        cookie = recordingnet::Register();
        frame = new Frame(mgr);
        OvexObjectCreator create = ovexkit::FindHandlerCreator(HANDLER_OLE_AUTOMATION);
        ASSERT_NE(create, nullptr);
        handler = dynamic_cast<OvexOLENetscapeHandler*>(
            create(CID_MESSAGEHANDLER, HANDLER_OLE_AUTOMATION, frame, nullptr, mgr));
        ASSERT_NE(handler, nullptr);
    }
    // Safe to call twice: the kit is shut down only while mgr is set. The clock and windows are
    // reset last.
    void Stop()
    {
        if (mgr)
            UninitOvexKit(mgr);
        mgr = nullptr;
        recordingnet::Revoke(cookie);
        clock.reset();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    // URL and working directory are set before the command is sent, and the handler must answer
    // the command with 0.
    void Command(int command, const std::string& url, const std::string& directory = "")
    {
        handler->SetURL(url.c_str());
        handler->SetWorkingDirectory(directory.c_str());
        EXPECT_EQ(handler->MessageProc(nullptr, WM_OVEXCOMM, static_cast<WPARAM>(command), 0), 0);
    }

    // Ticks the clock a second at a time (waiting a moment of real time for the server) until `done`. A wait
    // for what does happen ends with it, its only limit a safety net of minutes of real time; `maxTicks`
    // bounds a look at what must not happen.
    bool TickUntil(const std::function<bool()>& done, int maxTicks = std::numeric_limits<int>::max())
    {
        // The three minutes of real time end a wait even when maxTicks is unbounded. The final
        // done() after the loop catches a state reached on the last step. With maxTicks 3 and a
        // done that is never true, the clock moves exactly three periods.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        for (int tick = 0; tick < maxTicks && std::chrono::steady_clock::now() < end; ++tick) {
            if (done())
                return true;
            win32::StepClock(OLE_POLL_PERIOD_MS);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool Delivered() { return TickUntil([this] { return !frame->deliveries.empty(); }); }
    // A timer id of unsigned -1 means no poll timer is running, which is what a handler with no
    // download shows.
    bool Idle() { return handler->uGetTimerID() == static_cast<unsigned>(-1); }
    std::string Url(const OvexObject* object) const
    {
        char url[OBJECT_TITLE_SIZE] = {};
        // GetURL is not const, hence the cast; the zeroed buffer gives an empty string when
        // nothing is written.
        const_cast<OvexObject*>(object)->GetURL(url, sizeof url);
        return url;
    }
    std::string Directory(OvexObject* object) const
    {
        char directory[OBJECT_TITLE_SIZE] = {};
        object->GetWorkingDirectory(directory, sizeof directory);
        return directory;
    }

    static TempFolder* folder;
    static LoopbackServer* server;
    std::unique_ptr<win32::ScopedManualClock> clock;
    Ovex3dReaderEntryPoints savedEntries;
    OvexSessionMgr* mgr = nullptr;
    DWORD cookie = 0;
    Frame* frame = nullptr;
    OvexOLENetscapeHandler* handler = nullptr;
};

// The suite-wide folder and server, created in SetUpTestSuite and deleted in TearDownTestSuite.
TempFolder* OleClient::folder = nullptr;
LoopbackServer* OleClient::server = nullptr;

TEST_F(OleClient, LoadingTheLibraryRegistersItsCreatorsAndStartsOle)
{
    EXPECT_NE(ovexkit::FindHandlerCreator("ovexoleautomation"), nullptr);
    EXPECT_NE(ovexkit::FindOLEMgrCreator(), nullptr);
    EXPECT_NE(ovexkit::FindOLEMgrDeleter(), nullptr);
    ASSERT_NE(mgr->pGetOvexOLEMgr(), nullptr);
    ASSERT_NE(mgr->pGetOvexOLEMgr()->pGetOLEInit(), nullptr);
    EXPECT_EQ(mgr->pGetOvexOLEMgr()->pGetOLEInit()->nState, OLE_INIT_STARTED);
    EXPECT_EQ(win32::OleInitializeCount(), 1);
    EXPECT_EQ(win32::GrantedMessageQueueSize(), OLE_MESSAGE_QUEUE_SIZE);
    // Stop must undo the single OLE initialization; Start again so TearDown has a kit to stop.
    Stop();
    EXPECT_EQ(win32::OleInitializeCount(), 0);
    Start();
}

TEST_F(OleClient, TheMessageQueueRequestShrinksByEightUntilGranted)
{
    // With a queue limit of 50 the size granted is 48, with 8 it is 8, and with 7 nothing is
    // granted, so the recorded size stays as it was before Start. The limit is lifted after each
    // Start so later starts are not bound by it.
    for (const auto& [limit, granted] : std::vector<std::pair<int, int>>{{50, 48}, {8, 8}, {7, 0}}) {
        Stop();
        win32::SetMessageQueueLimit(limit);
        const int before = win32::GrantedMessageQueueSize();
        Start();
        win32::SetMessageQueueLimit(INT_MAX);
        EXPECT_EQ(win32::GrantedMessageQueueSize(), granted ? granted : before) << limit;
    }
}

TEST_F(OleClient, AnUnusableBuildStartsNoOleAndFetchesNothing)
{
    // Both build versions are treated as unusable: no OLE initialization takes place, and an open
    // creates no network object and leaves no timer or stream. Each pass ends with Start so the
    // next pass, or TearDown, has a kit.
    for (const DWORD version : {(22u << 16) | 639u, (23u << 16) | 638u}) {
        Stop();
        win32::SetOleBuildVersion(version);
        Start();
        EXPECT_EQ(mgr->pGetOvexOLEMgr()->pGetOLEInit(), nullptr);
        EXPECT_EQ(win32::OleInitializeCount(), 0);
        Command(CMD_OLEOPENURL, server->Url("empty"));
        EXPECT_EQ(handler->pGetDispatch(), nullptr);  // CoCreateInstance failed: OLE never started
        EXPECT_EQ(recordingnet::TheLog().created, 0);
        EXPECT_TRUE(Idle());
        EXPECT_EQ(handler->pGetStream(), nullptr);
        Stop();
        EXPECT_EQ(win32::OleInitializeCount(), 0);
        Start();
    }
}

TEST_F(OleClient, ARelativeUrlIsResolvedAgainstThePageAndFetched)
{
    const std::string page = server->Url("dir/page.html");
    // The relative name is resolved against the page's folder into the handler's URL, while the
    // working directory then holds the bare name; mode flag 0 marks an open, as against 1 for a
    // retrieve.
    Command(CMD_OLEOPENURL, "scene.wrl", page);
    EXPECT_EQ(Url(handler), server->Url("dir/scene.wrl"));
    EXPECT_EQ(Directory(handler), "scene.wrl");
    EXPECT_EQ(handler->nGetModeFlag(), 0);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(frame->deliveries, std::vector<std::string>{kScene});
    EXPECT_EQ(Url(frame->view), server->Url("dir/scene.wrl"));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(handler->pGetStream(), nullptr);
    EXPECT_EQ(recordingnet::TheLog().Count("Open"), 1);
}

TEST_F(OleClient, AGzipWorldArrivesByteIdenticalWithTheGaugeShowingProgress)
{
    const std::string world = ReadFile(kGzipWorld);
    // The working directory is ignored here, since the URL is already absolute.
    Command(CMD_OLEOPENURL, server->Url("world.wrl.gz"), "http://elsewhere/");
    EXPECT_EQ(Url(handler), server->Url("world.wrl.gz"));  // "http:" URLs are taken as they are
    EXPECT_NE(handler->uGetTimerID(), static_cast<unsigned>(-1));
    ASSERT_TRUE(Delivered());
    ASSERT_EQ(frame->deliveries.size(), 1u);
    EXPECT_EQ(frame->deliveries[0], world);
    const std::string size = std::to_string(world.size());
    // The first five gauge calls set up the gauge with the full size as its maximum; the last
    // three set current to that size. The calls in between vary with how the reads were split.
    const std::vector<std::string> start = {"on 0", "init", "current 0", "max " + size, "render"};
    ASSERT_GE(frame->view->calls.size(), start.size() + 3);
    EXPECT_EQ(std::vector<std::string>(frame->view->calls.begin(), frame->view->calls.begin() + 5), start);
    const std::vector<std::string> end(frame->view->calls.end() - 3, frame->view->calls.end());
    EXPECT_EQ(end, (std::vector<std::string>{"current " + size, "max " + size, "render"}));
}

TEST_F(OleClient, EveryDocumentArrivesByteIdentical)
{
    // Every byte value, a document of many reads, and an empty one, which still hands over a stream.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bytes256", AllBytes()},
        {"big100k", Pattern(100 * 1024)},
        {"empty", ""},
        {"slow", std::string(4000, 's')},
    };
    for (const auto& [route, expected] : cases) {
        SCOPED_TRACE(route);
        // Cleared each pass so that Delivered waits for this document's delivery and not an
        // earlier one.
        frame->deliveries.clear();
        Command(CMD_OLEOPENURL, server->Url(route));
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(frame->deliveries, std::vector<std::string>{expected});
        EXPECT_TRUE(Idle());
    }
}

TEST_F(OleClient, RetrievingFetchesNothingAndDropsTheInlineRequest)
{
    // A retrieve only hands the unresolved name to the inline entry point and resolves the
    // handler's URL; mode flag 1, no Open, no timer and no stream.
    Command(CMD_OLERETRIEVEURL, "tex.gif", server->Url("dir/page.html"));
    EXPECT_EQ(riddenInlines, std::vector<std::string>{"tex.gif"});
    EXPECT_EQ(Url(handler), server->Url("dir/tex.gif"));
    EXPECT_EQ(handler->nGetModeFlag(), 1);
    EXPECT_EQ(recordingnet::TheLog().Count("Open"), 0);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(handler->pGetStream(), nullptr);
}

TEST_F(OleClient, ALogInThatIsNeverAcceptedIsResubmittedThreeTimes)
{
    Command(CMD_OLEOPENURL, server->Url("auth"));
    const auto& log = recordingnet::TheLog();
    // The counts are checked right after Command with no ticks, so the first Open and all its
    // retries take place inside the command itself.
    EXPECT_EQ(log.Count("Open"), 1 + OLE_MAX_LOGIN_RETRIES);
    EXPECT_EQ(log.Count("Username="), 1 + OLE_MAX_LOGIN_RETRIES);
    EXPECT_EQ(log.Count("Password="), 1 + OLE_MAX_LOGIN_RETRIES);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(handler->pGetStream(), nullptr);
}

TEST_F(OleClient, AStoredLogInIsSentWithTheFetch)
{
    // Init comes first; it creates the dispatch, as WrappersReachEveryMember checks, before the
    // user name and password are set.
    handler->Init();
    handler->NsNetSetUsername("ann");
    handler->NsNetSetPassword("secret");
    Command(CMD_OLEOPENURL, server->Url("auth"));
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(frame->deliveries, std::vector<std::string>{"welcome"});
    EXPECT_EQ(recordingnet::TheLog().Count("Open"), 1);
}

TEST_F(OleClient, FailedDownloadsHandNothingOver)
{
    // Refused at Open (404, a redirect to a local file) and failing after it (cut short).
    for (const std::string route : {"missing", "to-file", "cut.wrl"}) {
        SCOPED_TRACE(route);
        Command(CMD_OLEOPENURL, server->Url(route));
        // After the handler goes idle, three more ticks show that no late delivery follows and
        // that neither the handler nor the frame keeps a stream.
        EXPECT_TRUE(TickUntil([this] { return Idle(); }));
        TickUntil([] { return false; }, 3);
        EXPECT_TRUE(frame->deliveries.empty());
        EXPECT_EQ(handler->pGetStream(), nullptr);
        EXPECT_EQ(frame->pGetStream(), nullptr);
    }
}

TEST_F(OleClient, AReadAnsweringMoreThanAskedEndsTheDownload)
{
    // Makes the recording network answer reads with more bytes than were asked for.
    recordingnet::TheLog().overlongReads = true;
    Command(CMD_OLEOPENURL, server->Url("world.wrl.gz"));
    EXPECT_TRUE(TickUntil([this] { return Idle(); }));
    EXPECT_TRUE(frame->deliveries.empty());
    EXPECT_EQ(handler->pGetStream(), nullptr);
}

TEST_F(OleClient, ANewOpenReplacesTheRunningDownload)
{
    Command(CMD_OLEOPENURL, server->Url("slow"));
    // One poll of the slow download runs before the second open. The five ticks after the delivery
    // show the slow download never delivers as well.
    win32::StepClock(OLE_POLL_PERIOD_MS);
    Command(CMD_OLEOPENURL, server->Url("dir/scene.wrl"));
    ASSERT_TRUE(Delivered());
    TickUntil([] { return false; }, 5);
    EXPECT_EQ(frame->deliveries, std::vector<std::string>{kScene});

    // A new open that fails still ends the old download: nothing of it is handed over.
    frame->deliveries.clear();
    Command(CMD_OLEOPENURL, server->Url("slow"));
    win32::StepClock(OLE_POLL_PERIOD_MS);
    // The failing open is refused at once, without ticks, yet the handler is already idle with no
    // stream; twenty ticks follow to show nothing of the slow one arrives.
    Command(CMD_OLEOPENURL, server->Url("missing"));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(handler->pGetStream(), nullptr);
    TickUntil([] { return false; }, 20);
    EXPECT_TRUE(frame->deliveries.empty());
}

TEST_F(OleClient, AFrameDeletedMidDownloadLeavesNothingBehind)
{
    Command(CMD_OLEOPENURL, server->Url("slow"));
    win32::StepClock(OLE_POLL_PERIOD_MS);
    // Deleting the frame also takes its child handler, so both pointers are cleared; the ticks
    // that follow must leave no timer pending.
    delete frame;
    frame = nullptr;
    handler = nullptr;
    for (int tick = 0; tick < 5; ++tick)
        win32::StepClock(OLE_POLL_PERIOD_MS);
    EXPECT_EQ(win32::NextTimerDueMs(), -1);
}

TEST_F(OleClient, TheHandlerMayGoWhileItsContainerReadsTheWorld)
{
    // Runs inside the frame's CMD_REQUESTDONE handling, after the bytes are recorded, so the
    // handler is deleted while its container is still handling the delivery.
    frame->onDelivery = [this] {
        delete handler;
        handler = nullptr;
    };
    Command(CMD_OLEOPENURL, server->Url("dir/scene.wrl"));
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(frame->deliveries, std::vector<std::string>{kScene});
}

TEST_F(OleClient, ResolvedUrlsAreGivenWholeOrNotAtAll)
{
    char out[64] = "unchanged";
    handler->ResolveURL("http://h/dir/page.html", "scene.wrl", out, sizeof out);
    EXPECT_STREQ(out, "http://h/dir/scene.wrl");
    handler->ResolveURL("http://h/dir/page.html", "scene.wrl", out, 20);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(handler->NsNetResolve("http://h/a/b", "../c"), "http://h/c");
}

TEST_F(OleClient, WrappersReachEveryMember)
{
    handler->Init();
    ASSERT_NE(handler->pGetDispatch(), nullptr);
    EXPECT_NE(handler->GetID("bytesready"), 0);
    EXPECT_EQ(handler->GetID("NoSuchMember"), 0);
    handler->NsNetSetUsername("ann");
    handler->NsNetSetPassword("pw");
    EXPECT_EQ(handler->NsNetGetUsername(), "ann");
    EXPECT_EQ(handler->NsNetGetPassword(), "pw");
    handler->NsNetSetFlagFancyNews(true);
    EXPECT_TRUE(handler->NsNetGetFlagFancyNews());
    EXPECT_FALSE(handler->NsNetGetFlagFancyFTP());
    EXPECT_FALSE(handler->NsNetGetFlagShowAllNews());
    handler->NsNetSetFlagFancyFTP(true);
    handler->NsNetSetFlagShowAllNews(true);
    EXPECT_TRUE(handler->NsNetGetFlagShowAllNews());

    EXPECT_NE(handler->NsNetOpen(server->Url("dir/scene.wrl").c_str(), 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(handler->NsNetGetServerStatus(), 200);
    EXPECT_EQ(handler->NsNetGetContentLength(), static_cast<long>(kScene.size()));
    EXPECT_NE(handler->NsNetGetContentType(), "");
    EXPECT_NE(handler->NsNetGetLastModified(), "");
    EXPECT_EQ(handler->NsNetGetExpires(), "");
    EXPECT_EQ(handler->NsNetGetContentEncoding(), "");
    EXPECT_EQ(handler->NsNetGetErrorMessage(-1), "");
    handler->NsNetClose();

    // Asking for 4 units from "ab" pads the string with two zero units, and the length reported is
    // still 4.
    BSTR sized = OvexOLENetscapeHandler::GetBstrLen("ab", 4);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(SysStringLen(sized), 4u);
    EXPECT_EQ(std::u16string(sized, 4), std::u16string(u"ab\0\0", 4));
    SysFreeString(sized);
    // The single byte 0xE9 comes out as the one unit U+00E9.
    BSTR plain = OvexOLENetscapeHandler::GetBstr("caf\xE9");
    EXPECT_EQ(std::u16string(plain, SysStringLen(plain)), u"caf\u00E9");
    SysFreeString(plain);

    // A clone has the auto-open style but no dispatch of its own.
    OvexObject* copy = handler->Clone(frame, handler);
    ASSERT_NE(dynamic_cast<OvexOLENetscapeHandler*>(copy), nullptr);
    EXPECT_NE(copy->nGetStyle() & OBJECT_STYLE_AUTO_OPEN, 0);
    EXPECT_EQ(dynamic_cast<OvexOLENetscapeHandler*>(copy)->pGetDispatch(), nullptr);
    // A handler's settings are its own unless asked for with class ids.
    handler->SetTitle("source");
    copy->SetTitle("copy");
    // With 0 the copy keeps its own title; with 1 it takes the source's.
    copy->AbsorbAttributes(handler, 0);
    char title[64] = {};
    EXPECT_STREQ(copy->GetTitle(title, sizeof title), "copy");
    copy->AbsorbAttributes(handler, 1);
    EXPECT_STREQ(copy->GetTitle(title, sizeof title), "source");
    delete copy;
    // Closing releases the dispatch and clears both the open and busy state bits.
    handler->Close();
    EXPECT_EQ(handler->pGetDispatch(), nullptr);
    EXPECT_EQ(handler->nGetState() & (OBJECT_STATE_OPEN | OBJECT_STATE_BUSY), 0);
}

} // namespace
