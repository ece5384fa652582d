/*
 * Runs browserhost::Host in this process against a recording plug-in whose shared state, Plugin(),
 * notes every call, instance and stream. A fixture makes a fresh host over cleared state for each
 * test; OpenAndSettle and Fetch drive the host's loop with RunUntilIdle, so streams arrive only
 * from the loop, never inside GetUrl. The tests cover file and http streams, refused fetches,
 * titles and message boxes, links to worlds and to web pages, stop signals and time-outs run in
 * forked children, and the URL, resolver and command-line helpers.
 */
#include "support/corpus.h"
#include "support/file_bytes.h"
#include "in_process_run.h"
#include "loopback_server.h"
#include "recording_plugin.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"
#include "waiting_pipe_writer.h"

#include "browserhost/host.h"
#include "browserhost/options.h"
#include "browserhost/urls.h"
#include "platform/win32/windows.h"
#include "vrml/qverror.h"
#include "vrml/qvrequestqueue.h"
#include "vrml/qvurlrecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using recording::Plugin;

// The bound, in milliseconds, on each wait for the host to come to rest; 20000 is 20 s.
constexpr std::uint64_t kWaitMs = 20000;

class HostTest : public ::testing::Test {
protected:
    // Plugin() is state shared by every test, so it is cleared before the host is made; otherwise
    // the records of an earlier test would count here.
    void SetUp() override
    {
        Plugin() = recording::State{};
        // The window is 320 by 200, the size later tests expect the plug-in's window and the saved
        // picture to have.
        host = std::make_unique<browserhost::Host>(recording::Entries(), browserhost::HostOptions{320, 200, false});
        std::string error;
        // Start can fail, as it does for a second host below, so the test stops at once with the
        // host's reason.
        ASSERT_TRUE(host->Start(&error)) << error;
    }
    // Destroying the host tears its instances down, which calls the plug-in's destroy hook.
    void TearDown() override { host.reset(); }

    // Opens a world and waits until the host is at rest; the instance of the world is the last one made.
    NPP OpenAndSettle(const std::string& world)
    {
        EXPECT_TRUE(host->Open(world));
        EXPECT_TRUE(host->RunUntilIdle(kWaitMs));
        // Answers nullptr when no instance was made, so callers assert before using it.
        return Plugin().instances.empty() ? nullptr : Plugin().instances.back();
    }

    // Asks for a URL the way the plug-in does and waits for its stream to end.
    const recording::StreamRecord& Fetch(NPP instance, const std::string& url)
    {
        const std::size_t before = Plugin().streams.size();
        EXPECT_EQ(recording::GetUrl(instance, url.c_str(), nullptr), NPERR_NO_ERROR);
        // A stream delivered from inside GetUrl would be re-entrant for the plug-in; the host must
        // only queue it.
        EXPECT_EQ(Plugin().streams.size(), before) << "a stream arrived inside the call";
        EXPECT_TRUE(host->RunUntilIdle(kWaitMs));
        EXPECT_EQ(Plugin().streams.size(), before + 1);
        // Stands in when no stream came, so the caller still gets a reference it can read.
        static recording::StreamRecord none;
        return Plugin().streams.size() > before ? Plugin().streams[before] : none;
    }

    std::unique_ptr<browserhost::Host> host;
};

TEST_F(HostTest, AWorldFromAPathArrivesAsAnAbsoluteFileStreamInItsWindow)
{
    const std::string path = kOwnCones;
    OpenAndSettle(path);
    ASSERT_EQ(Plugin().streams.size(), 1u);
    const auto& s = Plugin().streams[0];
    EXPECT_EQ(s.url, browserhost::FileUrlFromPath(path));
    EXPECT_EQ(s.url.rfind("file:///", 0), 0u);
    EXPECT_EQ(s.bytes, ReadFile(path));
    EXPECT_TRUE(s.destroyed);
    EXPECT_EQ(s.reason, NPRES_DONE);
    // The calls in order: one instance, its window, then a single stream opened and closed.
    EXPECT_EQ((std::vector<std::string>{"new", "setwindow", "newstream", "destroystream"}), Plugin().calls);
    EXPECT_EQ(Plugin().modes, (std::vector<std::uint16_t>{NP_FULL}));
    // The plug-in's window is the host's, at the size given in the fixture's options.
    EXPECT_EQ(Plugin().lastWindow.window, host->PluginWindow());
    EXPECT_EQ(Plugin().lastWindow.width, 320u);
    EXPECT_EQ(Plugin().lastWindow.height, 200u);
}

TEST_F(HostTest, StreamsOverHttpArriveAfterTheRequestReturnedByteForByte)
{
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    NPP instance = OpenAndSettle(server.Url("cones.wrl"));
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(Plugin().streams.size(), 1u);
    EXPECT_EQ(Plugin().streams[0].reason, NPRES_DONE);

    // A world, an image and a gzip file: each arrives byte for byte, so the .gz is not unpacked on
    // the way.
    for (const char* file : {"concave_faces.wrl", "half_clear.png", "cones.wrl.gz"}) {
        SCOPED_TRACE(file);
        const auto& s = Fetch(instance, server.Url(file));
        const std::string expected = ReadFile(kOwnWorlds + "/" + file);
        EXPECT_EQ(s.reason, NPRES_DONE);
        // The stream's end equals the whole file's length.
        EXPECT_EQ(s.end, expected.size());
        EXPECT_EQ(s.bytes, expected);
        EXPECT_FALSE(Plugin().streamDuringGetUrl);
    }
}

TEST_F(HostTest, WritesStayWithinWhatThePluginIsReadyForAndCarryTheirOffsets)
{
    // The plug-in says it is ready for 100 bytes at a time, so no write may be longer.
    Plugin().writeReady = 100;
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    OpenAndSettle(server.Url("spiked_and_crossing_faces.wrl"));
    ASSERT_EQ(Plugin().streams.size(), 1u);
    const auto& s = Plugin().streams[0];
    EXPECT_EQ(s.bytes, ReadFile(kOwnWorlds + "/spiked_and_crossing_faces.wrl"));
    EXPECT_LE(s.largestWrite, 100);
    // Each write must start where the last ended: 0, 100, 200 and so on; a short last write still
    // starts at its multiple.
    std::int32_t expected = 0;
    for (std::size_t i = 0; i < s.offsets.size(); ++i) {
        EXPECT_EQ(s.offsets[i], expected);
        expected += 100;
    }
}

TEST_F(HostTest, FailedAndRefusedFetchesEndInANetworkError)
{
    TempFolder folder;
    WriteFile(folder.path + "/local.wrl", "#VRML V1.0 ascii\n");
    const std::string cert = folder.path + "/cert.pem";
    const std::string key = folder.path + "/key.pem";
    // When no certificate can be made, the https case is simply left out.
    const bool tls = MakeUnvouchedCertificate(cert, key);
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    std::unique_ptr<LoopbackServer> secure;
    if (tls)
        secure = std::make_unique<LoopbackServer>(kOwnWorlds, cert, key);

    NPP instance = OpenAndSettle(server.Url("cones.wrl"));
    ASSERT_NE(instance, nullptr);
    // Each of these must end as a network error: a missing file, a cut or oversized transfer,
    // redirects off the web or past five hops, a scheme other than http, and a file URL asked for
    // by a world that came over http.
    std::vector<std::string> cases = {
        server.Url("missing"),
        server.Url("cut.wrl"),
        server.Url("huge.wrl"),
        server.Url("to-file"),
        server.Url("to-ftp"),
        server.Url("hop/6/cones.wrl"),
        "ftp://127.0.0.1/x.wrl",
        browserhost::FileUrlFromPath(folder.path + "/local.wrl"),  // a remote world reaching into local files
    };
    if (secure && secure->Running())
        cases.push_back(secure->Url("cones.wrl", "https"));
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        const auto& s = Fetch(instance, url);
        EXPECT_TRUE(s.destroyed);
        EXPECT_EQ(s.reason, NPRES_NETWORK_ERR);
    }
    // Five redirects are still followed.
    const auto& hops = Fetch(instance, server.Url("hop/5/cones.wrl"));
    EXPECT_EQ(hops.reason, NPRES_DONE);
    EXPECT_EQ(hops.bytes, ReadFile(kOwnCones));
}

TEST_F(HostTest, ALocalWorldMayFetchLocalFiles)
{
    TempFolder folder;
    WriteFile(folder.path + "/w/world.wrl", "#VRML V1.0 ascii\n");
    WriteFile(folder.path + "/w/tex.gif", "GIF89a");
    NPP instance = OpenAndSettle(folder.path + "/w/world.wrl");
    // A relative name resolves against the local world's folder, giving a file URL.
    const auto& s = Fetch(instance, "tex.gif");
    EXPECT_EQ(s.url, browserhost::FileUrlFromPath(folder.path + "/w/tex.gif"));
    EXPECT_EQ(s.reason, NPRES_DONE);
    EXPECT_EQ(s.bytes, "GIF89a");
}

TEST_F(HostTest, APluginThatRefusesBytesGetsANetworkErrorEnd)
{
    // The plug-in refuses the bytes it is written, so even a world read from disk ends as a
    // network error and the host records the world as failed.
    Plugin().refuseWrites = true;
    OpenAndSettle(kOwnCones);
    ASSERT_EQ(Plugin().streams.size(), 1u);
    EXPECT_EQ(Plugin().streams[0].reason, NPRES_NETWORK_ERR);
    ASSERT_TRUE(host->WorldFailure().has_value());
}

TEST_F(HostTest, AFileUrlIsTakenAsAPersonTypesIt)
{
    TempFolder folder;
    // A folder name with a space, a '#' and a two-byte UTF-8 "é", all of which must survive the
    // trip to a file URL.
    const std::string path = folder.path + "/my worlds #1 \xC3\xA9/w.wrl";
    WriteFile(path, "#VRML V1.0 ascii\nCube {}\n");
    std::string escaped = path;
    // Replaces each space by "%20"; the search resumes at the replacement, which holds no space,
    // so "a b c" becomes "a%20b%20c".
    for (std::size_t at = escaped.find(' '); at != std::string::npos; at = escaped.find(' ', at))
        escaped.replace(at, 1, "%20");
    // A raw path, the same path escaped, and an upper-case scheme with the host "localhost" must
    // all name one file.
    for (const std::string& given : {"file://" + path, "file://" + escaped, "FILE://localhost" + path}) {
        SCOPED_TRACE(given);
        // Cleared so each form is counted on its own.
        Plugin().streams.clear();
        OpenAndSettle(given);
        ASSERT_EQ(Plugin().streams.size(), 1u);
        EXPECT_EQ(Plugin().streams[0].url, browserhost::FileUrlFromPath(path));
        EXPECT_EQ(Plugin().streams[0].reason, NPRES_DONE);
        EXPECT_FALSE(host->WorldFailure().has_value()) << *host->WorldFailure();
    }
}

TEST_F(HostTest, TheTitleNamesALocalWorldByItsPathCutAtAWholeCharacter)
{
    TempFolder folder;
    WriteFile(folder.path + "/first.wrl", "#VRML V1.0 ascii\n");
    NPP first = OpenAndSettle(folder.path + "/first.wrl");
    // Follows a link from the world shown to a new file, keeps the "opening" line off the test's
    // output, makes the newest instance the one to follow from next, and answers the window's
    // title.
    const auto titleAfterGoingTo = [&](const std::string& path) {
        WriteFile(path, "#VRML V1.0 ascii\nCube {}\n");
        testing::internal::CaptureStderr();
        EXPECT_EQ(recording::GetUrl(first, browserhost::FileUrlFromPath(path).c_str(), "_current"), NPERR_NO_ERROR);
        EXPECT_TRUE(host->RunUntilIdle(kWaitMs));
        testing::internal::GetCapturedStderr();
        first = Plugin().instances.back();
        char title[1024] = {};
        GetWindowText(host->TopWindow(), title, sizeof title);
        return std::string(title);
    };
    // The window's text is in the system's code page: an accent is its byte there, a character the page lacks a
    // '?'; a byte that is no UTF-8 is escaped.
    EXPECT_EQ(titleAfterGoingTo(folder.path + "/T\xC3\xA9l\xC3\xA9" "chargements \xE6\x97\xA5 \xFF #1/w.wrl"),
        "Tazel - " + folder.path + "/T\xE9l\xE9" "chargements ? \\xFF #1/w.wrl");
    // Too long for the title: cut before an escape that would not fit whole.
    const std::string prefix = "Tazel - " + folder.path + "/";
    // Seventy FF bytes become 280 characters of escapes, too long for the 255-character title;
    // shifting by 0 to 3 'a's moves the cut to every position within an escape.
    for (std::size_t shift = 0; shift < 4; ++shift) {
        SCOPED_TRACE(shift);
        const std::string name = std::string(shift, 'a') + std::string(70, '\xFF');
        const std::string title = titleAfterGoingTo(folder.path + "/" + name + "/w.wrl");
        ASSERT_LE(title.size(), 255u);
        // Ensures the slice taken below, between the 'a's and the final "...", has a length that
        // is not negative.
        ASSERT_GT(title.size(), prefix.size() + shift + 3);
        EXPECT_TRUE(title.ends_with("...")) << title;
        const std::string escapes = title.substr(prefix.size() + shift, title.size() - 3 - prefix.size() - shift);
        // A whole number of four-character escapes shows the cut never split one.
        EXPECT_EQ(escapes.size() % 4, 0u) << title;
        for (std::size_t at = 0; at + 4 <= escapes.size(); at += 4)
            EXPECT_EQ(escapes.substr(at, 4), "\\xFF") << title;
    }
}

TEST_F(HostTest, CurrentTargetLoadsTheResolvedWorldInANewInstance)
{
    TempFolder folder;
    WriteFile(folder.path + "/a/world.wrl", "#VRML V1.0 ascii\n");
    WriteFile(folder.path + "/other.wrl", "#VRML V1.0 ascii\nCube {}\n");
    NPP first = OpenAndSettle(folder.path + "/a/world.wrl");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // "../other.wrl" resolves against a/world.wrl to folder/other.wrl.
    ASSERT_EQ(recording::GetUrl(first, "../other.wrl", "_current"), NPERR_NO_ERROR);
    // Still one instance right after the call: the new world is opened later, by the loop.
    EXPECT_EQ(Plugin().instances.size(), 1u) << "navigation happens later, from the loop";
    ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
    // Told on standard error, as everything is, and by the window's title; nothing on standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tazel: opening " + folder.path + "/other.wrl\n");
    char title[512] = {};
    GetWindowText(host->TopWindow(), title, sizeof title);
    EXPECT_EQ(std::string(title), "Tazel - " + folder.path + "/other.wrl");
    // The plug-in saw two instances made, while the host holds one: the first was torn down.
    ASSERT_EQ(Plugin().instances.size(), 2u);
    EXPECT_EQ(host->InstanceCount(), 1u);
    EXPECT_EQ(host->WorldUrl(), browserhost::FileUrlFromPath(folder.path + "/other.wrl"));
    const auto& s = Plugin().streams.back();
    EXPECT_EQ(s.instance, Plugin().instances.back());
    EXPECT_EQ(s.bytes, "#VRML V1.0 ascii\nCube {}\n");
    EXPECT_EQ(s.reason, NPRES_DONE);
}

// A link is told "opening" only once its world opens; one that cannot be followed is told once, in the words of the
// refusal itself. A link to a named pipe is refused without the pipe ever being opened: a program waiting to
// write to it stays waiting (it would be let go, and die of SIGPIPE, if the pipe were opened and closed).
TEST_F(HostTest, ALinkIsToldOpeningOnlyWhenItsWorldOpensAndAPipeItNamesIsNeverOpened)
{
    TempFolder folder;
    WriteFile(folder.path + "/a/world.wrl", "#VRML V1.0 ascii\n");
    WriteFile(folder.path + "/room #2.wrl", "#VRML V1.0 ascii\nCube {}\n");
    WriteFile(folder.path + "/my%20room.wrl", "#VRML V1.0 ascii\nSphere {}\n");
    const std::string fifo = folder.path + "/pipe.wrl";
    // A program waiting to write to the named pipe; it stays waiting until the pipe is opened for
    // reading.
    WaitingPipeWriter writer(fifo);
    ASSERT_TRUE(writer.Made());
    NPP first = OpenAndSettle(folder.path + "/a/world.wrl");
    ASSERT_NE(first, nullptr);
    // Answers only the report lines this one link added.
    const auto linesAfterFollowing = [&](const char* link) {
        const std::size_t before = host->Report().Lines().size();
        recording::GetUrl(Plugin().instances.back(), link, "_current");
        EXPECT_TRUE(host->RunUntilIdle(kWaitMs));
        const auto& lines = host->Report().Lines();
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    };
    // Each refusal below is told once, in its own words, and leaves the world shown in place.
    EXPECT_EQ(linesAfterFollowing("../gone.wrl"),
        std::vector<std::string>{"cannot open " + folder.path + "/gone.wrl: no such file"});
    EXPECT_EQ(linesAfterFollowing("../pipe.wrl"),
        std::vector<std::string>{"cannot open " + fifo + ": it is a named pipe, not a file"});
    EXPECT_EQ(linesAfterFollowing("file://otherhost/w.wrl"),
        std::vector<std::string>{"cannot open file://otherhost/w.wrl: it names a file of another machine"});
    // The "%00" is decoded to a NUL byte, which is shown as the escape \x00 in the name told.
    EXPECT_EQ(linesAfterFollowing("../a%00b.wrl"),
        std::vector<std::string>{"cannot open " + folder.path + "/a\\x00b.wrl: its name holds a NUL byte (%00), "
            "which no file's name can"});
    EXPECT_EQ(Plugin().instances.size(), 1u) << "the world shown stays";
    // A name with a '#' or a "%20" of its own, followed by a viewpoint's name, opens that file.
    // (Each relative to the world shown: the first from a/world.wrl, the second from the first.)
    for (const std::string link : {"../room #2.wrl#Far", "my%20room.wrl#Far"}) {
        SCOPED_TRACE(link);
        const std::vector<std::string> lines = linesAfterFollowing(link.c_str());
        const std::size_t start = link.starts_with("../") ? 3 : 0;
        const std::string file = link.substr(start, link.rfind('#') - start);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "opening " + folder.path + "/" + file);
        EXPECT_EQ(host->WorldUrl(), browserhost::FileUrlFromPath(folder.path + "/" + file));
    }
    // The last stream holds the sphere written to "my%20room.wrl", so that file, not one named
    // with a space, was opened.
    EXPECT_EQ(Plugin().streams.back().bytes, "#VRML V1.0 ascii\nSphere {}\n");
    EXPECT_TRUE(writer.StillWaiting()) << "the pipe was opened, and its writer let go";
}

TEST_F(HostTest, APluginThatDispatchesMessagesInsideAStreamEndStillGetsEveryStream)
{
    TempFolder folder;
    WriteFile(folder.path + "/world.wrl", "#VRML V1.0 ascii\n");
    WriteFile(folder.path + "/a.gif", "GIF89a-a");
    WriteFile(folder.path + "/b.gif", "GIF89a-b");
    // Like the world reader: ask for more while reading, and dispatch messages for a while.
    Plugin().onDestroyStream = [](NPP instance, NPStream* stream) {
        if (std::string(stream->url).find("world.wrl") == std::string::npos)
            return;
        recording::GetUrl(instance, "a.gif", nullptr);
        recording::GetUrl(instance, "b.gif", nullptr);
        for (int i = 0; i < 50; ++i) {
            win32::PumpWaitingMessages();
            ::usleep(1000);
        }
    };
    OpenAndSettle(folder.path + "/world.wrl");
    ASSERT_EQ(Plugin().streams.size(), 3u);
    // Joined in this order, the bytes show a.gif came before b.gif.
    EXPECT_EQ(Plugin().streams[1].bytes + Plugin().streams[2].bytes, "GIF89a-aGIF89a-b");
    for (const auto& s : Plugin().streams)
        EXPECT_EQ(s.reason, NPRES_DONE);
}

TEST_F(HostTest, GetUrlChecksItsInstanceAndUrl)
{
    NPP instance = OpenAndSettle(kOwnCones);
    // An NPP the host never made must be refused like a null one.
    NPP_t stranger;
    EXPECT_EQ(recording::GetUrl(&stranger, "x.wrl", nullptr), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(recording::GetUrl(nullptr, "x.wrl", nullptr), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(recording::GetUrl(instance, nullptr, nullptr), NPERR_INVALID_URL);
    EXPECT_EQ(recording::GetUrl(instance, "", nullptr), NPERR_INVALID_URL);

    // An instance that is going away asks for nothing more.
    NPError during = NPERR_NO_ERROR;
    // Runs during teardown, when the host must already treat the instance as gone.
    Plugin().onDestroy = [&](NPP npp) { during = recording::GetUrl(npp, "more.wrl", nullptr); };
    host.reset();
    EXPECT_EQ(during, NPERR_INVALID_INSTANCE_ERROR);
}

TEST_F(HostTest, ASecondHostIsRefusedAndTheFirstKeepsThePluginsCalls)
{
    TempFolder folder;
    WriteFile(folder.path + "/world.wrl", "#VRML V1.0 ascii\n");
    WriteFile(folder.path + "/a.gif", "GIF89a");
    NPP instance = OpenAndSettle(folder.path + "/world.wrl");
    {
        // Made in an inner scope so it is destroyed before the first host is used again.
        browserhost::Host second(recording::Entries(), browserhost::HostOptions{320, 200, false});
        std::string error;
        EXPECT_FALSE(second.Start(&error));
        EXPECT_NE(error.find("another host"), std::string::npos) << error;
        EXPECT_FALSE(second.Open(folder.path + "/world.wrl"));
        // Checked while the second host still lives and again after it is gone, so neither its
        // refusal nor its destruction takes the plug-in's calls from the first.
        EXPECT_EQ(Fetch(instance, "a.gif").bytes, "GIF89a") << "the first host lost the plug-in's calls";
    }
    EXPECT_EQ(Fetch(instance, "a.gif").bytes, "GIF89a") << "the second host took the plug-in's calls with it";
    EXPECT_EQ(Plugin().calls.front(), "new");
    // Only one instance was ever made: the refused host made none.
    EXPECT_EQ(std::count(Plugin().calls.begin(), Plugin().calls.end(), "new"), 1);
}

TEST_F(HostTest, AMessageBoxListsTwentyLinesAndCountsTheRestWithTheTotalsOfStandardError)
{
    TempFolder folder;
    const std::string world = folder.path + "/world.wrl";
    WriteFile(world, "#VRML V1.0 ascii\n");
    struct Case {
        // 25 shape messages leave 20 in the report; the box adds one line counting the other 5.
        int shapeMessages;  // messages about shapes not shown: 20 are listed, the rest counted in one line
        int missingTextures;
        std::string tail;  // what the box shows after the first 20 lines
    };
    // 30 missing textures: 20 listed, "and 10 more"; 25 shape messages: 20 listed and the count
    // line; both together: the count line, then "and 3" for the textures not listed.
    const Case cases[] = {
        {0, 30, "and 10 more"},
        {25, 0, world + ": 5 more messages about shapes not shown"},
        {25, 3, world + ": 5 more messages about shapes not shown\nand 3 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        // A fresh host per case, so its report starts empty.
        host.reset();
        Plugin() = recording::State{};
        host = std::make_unique<browserhost::Host>(recording::Entries(), browserhost::HostOptions{320, 200, false});
        std::string error;
        ASSERT_TRUE(host->Start(&error)) << error;
        NPP instance = OpenAndSettle(world);
        for (int i = 0; i < c.shapeMessages; ++i)
            QvPostBuildError(browserhost::FileUrlFromPath(world), i + 2, "Cube not shown");
        for (int i = 0; i < c.missingTextures; ++i)
            recording::GetUrl(instance, ("gone" + std::to_string(i) + ".png").c_str(), nullptr);
        ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
        // The report holds at most 20 shape messages but every missing texture.
        ASSERT_EQ(host->Report().Lines().size(), static_cast<std::size_t>(std::min(c.shapeMessages, 20) +
            c.missingTextures));
        // Clears the boxes recorded so far, so only the box of this run is counted.
        win32::ResetMessageBoxes();
        EXPECT_EQ(host->RunInWindow(), 0);
        const auto boxes = win32::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        std::string expected;
        for (int i = 0; i < 20; ++i)
            expected += host->Report().Lines()[static_cast<std::size_t>(i)] + "\n";
        EXPECT_EQ(boxes[0].text, expected + c.tail);
    }
}

TEST_F(HostTest, ThePluginsOwnMessageBoxIsToldOnStandardErrorAndTheHostsBoxesOnlyOnce)
{
    TempFolder folder;
    WriteFile(folder.path + "/world.wrl", "#VRML V1.0 ascii\n");
    NPP instance = OpenAndSettle(folder.path + "/world.wrl");
    win32::ResetMessageBoxes();
    testing::internal::CaptureStderr();
    // Shown as the plug-in would show it; on standard error its line break becomes a space.
    MessageBox(nullptr, "Not built yet.\nSee the page.", "Sorry", MB_OK);
    recording::GetUrl(instance, "gone.png", nullptr);
    ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
    EXPECT_EQ(host->RunInWindow(), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "tazel: Sorry: Not built yet. See the page.\ntazel: " + folder.path + "/world.wrl: cannot fetch " +
        folder.path + "/gone.png: no such file\n");
    // The plug-in's box, and the host's of the one line it did not show.
    const auto boxes = win32::TakeMessageBoxes();
    // The plug-in's box, then the host's, which lists only the fetch line, not the plug-in's
    // message again.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, folder.path + "/world.wrl: cannot fetch " + folder.path + "/gone.png: no such file");
}

TEST_F(HostTest, AMissingFileIsNamedAsOnDiskOnStandardErrorAndInTheBoxInTheWindowsText)
{
    TempFolder folder;
    // A folder name with "ö", parentheses, a '#' and "日", to compare how standard error and the
    // box name it.
    const std::string dir = folder.path + "/my w\xC3\xB6rlds (1996) #1 \xE6\x97\xA5";
    WriteFile(dir + "/world.wrl", "#VRML V1.0 ascii\n");
    NPP instance = OpenAndSettle(dir + "/world.wrl");
    win32::ResetMessageBoxes();
    testing::internal::CaptureStderr();
    // "%20" and "%C3%AB" are decoded, so the file is named with a space and "ë".
    recording::GetUrl(instance, "gone%20t%C3%ABx.png", nullptr);
    ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
    EXPECT_EQ(host->RunInWindow(), 0);
    // Standard error keeps the name's UTF-8 bytes as they are on disk.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tazel: " + dir + "/world.wrl: cannot fetch " + dir +
        "/gone t\xC3\xABx.png: no such file\n");
    const auto boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box is in the code page: "ö" is F6, "ë" is EB and "日", which the page lacks, is '?'.
    const std::string shown = folder.path + "/my w\xF6rlds (1996) #1 ?";
    EXPECT_EQ(boxes[0].text, shown + "/world.wrl: cannot fetch " + shown + "/gone t\xEBx.png: no such file");
}

// A program that notes each call's arguments, one line each, in `log`, and ends with `exitCode`.
std::string RecordingOpener(const std::string& folder, const std::string& log, int exitCode)
{
    const std::string path = folder + "/opener-" + std::to_string(exitCode);
    // Appends each argument followed by '|', then a newline, so one URL is logged as "URL|\n"; it
    // exits with the code given.
    WriteFile(path, "#!/bin/sh\nprintf '%s|' \"$@\" >>'" + log + "'\necho >>'" + log + "'\nexit " +
        std::to_string(exitCode) + "\n");
    // Made executable by its owner, so the host can run it.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// On a desktop with no web browser, xdg-open says so in lines of its own and ends with 3: the person is told that
// no web browser was found, under the program's name (neither the world nor the page is at fault), and nothing
// of xdg-open's reaches the terminal.
TEST_F(HostTest, NoWebBrowserOnTheDesktopIsToldAsSuchAndXdgOpensLinesStayOffTheTerminal)
{
    TempFolder folder;
    WriteFile(folder.path + "/world.wrl", "#VRML V1.0 ascii\n");
    const std::string opener = folder.path + "/bin/xdg-open";
    // Writes a line on standard error and one on standard output, then exits with 3.
    WriteFile(opener, "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\necho noise\nexit 3\n");
    fs::permissions(opener, fs::perms::owner_all);
    host.reset();
    Plugin() = recording::State{};
    browserhost::HostOptions options{320, 200, false};
    options.pageOpener = opener;
    host = std::make_unique<browserhost::Host>(recording::Entries(), options);
    std::string error;
    ASSERT_TRUE(host->Start(&error)) << error;
    NPP instance = OpenAndSettle(folder.path + "/world.wrl");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(recording::GetUrl(instance, "info.html", "_current"), NPERR_NO_ERROR);
    // The line is awaited while messages are pumped, so the host can handle the opener's end in
    // the meantime.
    const bool told = WaitFor([&] {
        win32::PumpWaitingMessages();
        return !host->Report().Lines().empty();
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(told);
    const std::string line = "cannot open " + folder.path +
        "/info.html: no web browser was found (xdg-open ended with 3: it found no program that opens web pages)";
    EXPECT_EQ(host->Report().Lines().back(), line);
    EXPECT_EQ(err, "tazel: " + line + "\n");
    // The opener's "noise" on standard output must not come through either.
    EXPECT_EQ(out, "");
}

TEST_F(HostTest, ALinkToAWebPageLeavesTheWorldAndGoesToTheDesktopsBrowserOrIsTold)
{
    TempFolder folder;
    WriteFile(folder.path + "/world.wrl", "#VRML V1.0 ascii\n");
    const std::string world = folder.path + "/world.wrl";
    const std::string log = folder.path + "/opened.txt";
    const std::string page = browserhost::FileUrlFromPath(folder.path + "/info.html");
    struct Case {
        std::string opener;  // empty: no desktop
        std::string told;    // the end of the line told, empty: none
    };
    // No opener: the page is refused as not shown; exit 0: nothing is told; exit 3 from an opener
    // not named xdg-open: the code is told as it is; a missing opener: the system's error text.
    const Case cases[] = {
        {"", ": not shown: " + folder.path + "/info.html is a web page (only worlds are shown here)"},
        {RecordingOpener(folder.path, log, 0), ""},
        {RecordingOpener(folder.path, log, 3), ": cannot hand " + folder.path + "/info.html to the desktop's browser: " +
                                                   folder.path + "/opener-3 ended with 3"},
        {folder.path + "/no-such-opener", ": cannot hand " + folder.path + "/info.html to the desktop's browser: " +
                                              folder.path + "/no-such-opener: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        fs::remove(log);
        host.reset();
        Plugin() = recording::State{};
        browserhost::HostOptions options{320, 200, false};
        options.pageOpener = c.opener;
        host = std::make_unique<browserhost::Host>(recording::Entries(), options);
        std::string error;
        ASSERT_TRUE(host->Start(&error)) << error;
        NPP instance = OpenAndSettle(world);
        ASSERT_EQ(recording::GetUrl(instance, "info.html", "_current"), NPERR_NO_ERROR);
        const auto told = [&] {
            win32::PumpWaitingMessages();
            const auto& lines = host->Report().Lines();
            return !lines.empty() && lines.back().ends_with(c.told);
        };
        // Only the cases that tell something wait for their line.
        if (!c.told.empty()) {
            EXPECT_TRUE(WaitFor(told)) << (host->Report().Lines().empty() ? "" : host->Report().Lines().back());
        }
        // Only the recording openers write the log; the page's file URL must be its only argument.
        if (c.opener.find("opener-") != std::string::npos) {
            EXPECT_TRUE(WaitFor([&] { return ReadFile(log) == page + "|\n"; })) << ReadFile(log);
        }
        ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
        // Whatever the opener did, the world stays, in one instance, and has not failed.
        EXPECT_EQ(host->WorldUrl(), browserhost::FileUrlFromPath(world));
        EXPECT_EQ(Plugin().instances.size(), 1u) << "the page replaced the world";
        EXPECT_FALSE(host->WorldFailure().has_value());
        if (c.told.empty()) {
            EXPECT_TRUE(host->Report().Lines().empty()) << host->Report().Lines().front();
        }
    }
    // A world from the web may not have a local page opened; the program's own page (About's) it may.
    fs::remove(log);
    host.reset();
    Plugin() = recording::State{};
    browserhost::HostOptions options{320, 200, false};
    options.pageOpener = RecordingOpener(folder.path, log, 0);
    // The program's own page, which the world from the web may still open.
    options.ownPage = folder.path + "/data/tazel.htm";
    host = std::make_unique<browserhost::Host>(recording::Entries(), options);
    std::string error;
    ASSERT_TRUE(host->Start(&error)) << error;
    NPP instance = OpenAndSettle("http://127.0.0.1:9/w.wrl");
    // Counted here so the end can check that the own page added no line.
    const std::size_t told = host->Report().Lines().size();
    ASSERT_EQ(recording::GetUrl(instance, page.c_str(), "_current"), NPERR_NO_ERROR);
    // The refusal is told inside GetUrl, before the loop runs.
    EXPECT_TRUE(host->Report().Lines().back().ends_with(": cannot hand " + folder.path +
        "/info.html to the desktop's browser: a world from the web may not open local files"))
        << host->Report().Lines().back();
    ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
    // No log at all: the opener was never run for the local page.
    EXPECT_FALSE(fs::exists(log));
    // As the view names the about page for a world from the web: the kit's path, after a drive letter.
    std::string ownPage = "C:" + folder.path + "/data/tazel.htm";
    std::replace(ownPage.begin(), ownPage.end(), '/', '\\');
    ASSERT_EQ(recording::GetUrl(instance, ownPage.c_str(), "_current"), NPERR_NO_ERROR);
    EXPECT_TRUE(WaitFor([&] {
        win32::PumpWaitingMessages();
        return ReadFile(log) == browserhost::FileUrlFromPath(folder.path + "/data/tazel.htm") + "|\n";
    })) << ReadFile(log);
    // Only the one refusal was told; opening the own page told nothing.
    EXPECT_EQ(host->Report().Lines().size(), told + 1) << host->Report().Lines().back();
}

TEST(HostUrls, TheKitsDriveFormOfAFileUrlNamesTheFileFromTheRoot)
{
    // A drive letter with '|' or ':', after "localhost" or an empty host, is dropped and the path
    // kept from the root; another host, a two-letter drive, a non-file scheme or a bare "C|/" are
    // left as given; a Windows path becomes a file URL with its space escaped.
    const std::pair<const char*, const char*> cases[] = {
        {"file://localhost/C|/work/data/tazel.htm", "file:///work/data/tazel.htm"},
        {"file://LocalHost/d:/w.wrl", "file:///w.wrl"},
        {"file:///C|/w.wrl", "file:///w.wrl"},
        {"FILE:/c|/w.wrl", "file:///w.wrl"},
        {"file:///C|", "file:///"},
        {"file:///work/w.wrl", "file:///work/w.wrl"},
        {"file://server/C|/w.wrl", "file://server/C|/w.wrl"},
        {"file:///CD|/w.wrl", "file:///CD|/w.wrl"},
        {"http://h/C|/w.wrl", "http://h/C|/w.wrl"},
        {"C|/w.wrl", "C|/w.wrl"},
        {"C:\\work\\data\\tazel.htm", "file:///work/data/tazel.htm"},
        {"d:/my world.wrl", "file:///my%20world.wrl"},
    };
    for (const auto& [given, native] : cases)
        EXPECT_EQ(browserhost::NativeFileUrl(given), native) << given;
}

TEST(HostUrls, WebPagesAreToldFromWorlds)
{
    // Pages end in .html or .htm in any case, ignoring a query or fragment, or are an http URL
    // with no path or ending in '/'.
    for (const char* page : {"http://h/info.html", "https://h/a/INFO.HTM", "file:///d/tazel.htm", "http://h",
             "http://h/docs/", "http://h/x.html?a=b#top"})
        EXPECT_TRUE(browserhost::IsWebPage(page)) << page;
    // A folder given as a file URL, an ftp URL, a name without the dot, "page.html" inside a query
    // and a relative name are all not pages.
    for (const char* world : {"http://h/w.wrl", "file:///d/w.wrl.gz", "file:///d/", "ftp://h/info.html",
             "mailto:a@h", "http://h/html", "http://h/w.wrl?page.html", "info.html"})
        EXPECT_FALSE(browserhost::IsWebPage(world)) << world;
}

TEST_F(HostTest, AWorldThatCannotLoadSavesNothing)
{
    TempFolder folder;
    // Opening succeeds even for a missing file; the failure shows only once the run fetches it.
    ASSERT_TRUE(host->Open(folder.path + "/no-such-world.wrl"));
    const std::string png = folder.path + "/out.png";
    // The run gets 10 seconds; a world that failed leaves no picture.
    EXPECT_EQ(host->RunToPng(png, 10), browserhost::RunResult::WorldFailed);
    EXPECT_FALSE(fs::exists(png));
    ASSERT_TRUE(host->WorldFailure().has_value());
    EXPECT_NE(host->WorldFailure()->find("no-such-world.wrl"), std::string::npos);
}

// Runs a host that catches the stop signals in a child process of its own (the signal would end this one): once
// `world` is at rest, SIGTERM is raised and `then` runs; the child's wait status. The child exits with 10 when
// the world does not come to rest, else with what `then` answers.
int StoppedRun(const std::string& world, const std::function<int(browserhost::Host&)>& then)
{
    // The child ends with _exit, so it never returns into the test runner it was forked from.
    const pid_t child = fork();
    if (child == 0) {
        browserhost::HostOptions options{320, 200, false};
        options.catchStopSignals = true;
        browserhost::Host stopped(recording::Entries(), options);
        std::string error;
        // 10 tells the parent the world never came to rest, before any signal.
        if (!stopped.Start(&error) || !stopped.Open(world) || !stopped.RunUntilIdle(kWaitMs))
            _exit(10);
        // With stop signals caught, the signal is only noted; the run that `then` starts must see
        // it.
        std::raise(SIGTERM);
        _exit(then(stopped));
    }
    int status = -1;
    // -1 when waitpid fails, which no exit status can be mistaken for.
    return waitpid(child, &status, 0) == child ? status : -1;
}

// A stop signal noted once the world is at rest, before the run looks at its queue, wins over what the run would
// do next: the run ends stopped, not as a world that failed to load, and a world that loaded is not saved.
TEST_F(HostTest, AStopSignalWinsOverAFailedWorldAndOverThePicture)
{
    TempFolder folder;
    const std::string png = folder.path + "/out.png";
    struct Case {
        const char* name;
        std::string world;
    };
    const Case cases[] = {
        {"a world that cannot be fetched", folder.path + "/no-such-world.wrl"},
        {"a world that loads", kOwnCones},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        // 11: the run did not end stopped, or its exit code is not 128 + SIGTERM; 12: a picture
        // was saved anyway; 0: all as expected.
        const int status = StoppedRun(c.world, [&](browserhost::Host& stopped) {
            const browserhost::RunResult result = stopped.RunToPng(png, 10);
            if (result != browserhost::RunResult::Stopped || stopped.ExitCode(result) != 128 + SIGTERM)
                return 11;
            return fs::exists(png) ? 12 : 0;
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A run cut short by a stop signal ends the process as killed by it without tearing the plug-in down: the
// teardown of a world of a million objects would take seconds more. The clean-up of a quick exit still runs.
TEST_F(HostTest, ARunAStopSignalCutShortEndsAsKilledWithoutTheTeardownOfItsWorld)
{
    TempFolder folder;
    // Static so the lambda given to at_quick_exit, which may capture nothing, can reach it.
    static std::string cleaned;
    cleaned = folder.path + "/cleaned";
    host.reset();
    const int status = StoppedRun(kOwnCones, [&](browserhost::Host& stopped) {
        if (stopped.RunToPng(folder.path + "/out.png", 10) != browserhost::RunResult::Stopped || !stopped.CutShort())
            return 11;
        // Were the world torn down, the child would exit with 13 instead of dying by the signal.
        Plugin().onDestroy = [](NPP) { _exit(13); };
        // Writes the marker file, so the parent can see the quick exit's handlers ran.
        std::at_quick_exit([] { std::ofstream(cleaned) << "yes"; });
        stopped.EndCutShortRun(0);
    });
    // The child must end killed by SIGTERM itself, not exit with a code.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status)) : "another signal");
    EXPECT_TRUE(fs::exists(cleaned)) << "the clean-up of a quick exit did not run";
}

TEST_F(HostTest, ALoadedWorldIsSavedAtThePluginWindowsSize)
{
    TempFolder folder;
    ASSERT_TRUE(host->Open(kOwnCones));
    const std::string png = folder.path + "/out.png";
    EXPECT_EQ(host->RunToPng(png, 10), browserhost::RunResult::Saved);
    // A whole run must leave the teardown to run, since it is needed for the leak checks.
    EXPECT_FALSE(host->CutShort()) << "a whole run would end without the teardown that checks for leaks";
    const std::string bytes = ReadFile(png);
    ASSERT_GT(bytes.size(), 24u);
    // Reads a big-endian 32-bit number; in a PNG the IHDR chunk puts the width at byte 16 and the
    // height at byte 20.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
            (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 200);
}

// A load whose last step (a long draw, where no timer can tick) ran past the run's time is cut short once it is at
// rest: it is saved as it stands and told as timed out, never as a world that came whole in time.
TEST_F(HostTest, ALoadThatRanPastItsTimeIsToldAsTimedOutOnceAtRest)
{
    TempFolder folder;
    // A clock moved only by hand, so time can pass where no timer ticks.
    win32::ScopedManualClock clock;
    // The stream's end jumps 11 s, past the 10 s the run is given.
    Plugin().onDestroyStream = [&](NPP, NPStream*) { clock.Advance(11000); };
    ASSERT_TRUE(host->Open(kOwnCones));
    const std::string png = folder.path + "/out.png";
    EXPECT_EQ(host->RunToPng(png, 10), browserhost::RunResult::TimedOut);
    // A run that timed out still saves the picture as it stands, and skips its teardown.
    EXPECT_TRUE(fs::exists(png));
    EXPECT_TRUE(host->CutShort()) << "a run cut short by its time would end with the teardown of its world";
}

// The time-out that comes while a world that came whole is being built (its build lets the messages through,
// where the time-out's timer ticks) ends the run telling the world not finished, never missing.
TEST_F(HostTest, TheTimeOutDuringTheWorldsBuildTellsItNotFinished)
{
    TempFolder folder;
    const std::string errors = folder.path + "/errors.txt";
    host.reset();
    const pid_t child = fork();
    if (child == 0) {
        // Standard error goes to a file, so the parent can read what the child told.
        if (!std::freopen(errors.c_str(), "w", stderr))
            _exit(10);
        win32::ScopedManualClock clock;
        browserhost::HostOptions options{320, 200, false};
        // The time-out ends the process from wherever it comes, with exit code 3.
        options.endProcessOnTimeOut = true;
        browserhost::Host timed(recording::Entries(), options);
        std::string error;
        if (!timed.Start(&error) || !timed.Open(kOwnCones))
            _exit(11);
        // 14: the world is taken as missing or not being built; 12: pumping returned, so the
        // time-out did not end the process; 13: the run returned.
        Plugin().onDestroyStream = [&](NPP, NPStream*) {
            // The world's build, past the time, pumps: the time-out ends the run from inside it.
            if (!timed.Missing().empty() || !timed.StillBuilding())
                _exit(14); // it came whole: it is being built, not missing
            // Passing the time limit, then pumping, lets the time-out's timer fire inside the
            // build.
            clock.Advance(11000);
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            _exit(12);
        };
        timed.RunToPng(folder.path + "/out.png", 10);
        _exit(13);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Any code other than 3 names which of the child's checks failed.
    EXPECT_EQ(WEXITSTATUS(status), 3) << "3: the time-out ended the run";
    const std::string told = ReadFile(errors);
    EXPECT_NE(told.find("tazel: not finished after 10 s"), std::string::npos) << told;
    EXPECT_EQ(told.find("missing after"), std::string::npos) << told;
}

// What is missing is named once each, in the order first met, however often it repeats: the fetches under way
// (two of one inline here), then the requests the plug-in queued behind them.
TEST_F(HostTest, WhatIsMissingIsNamedOnceEachInTheOrderFirstMet)
{
    const LoopbackServer silent(LoopbackServer::Silent{});
    ASSERT_TRUE(silent.Running());
    NPP instance = OpenAndSettle(kOwnCones);
    ASSERT_NE(instance, nullptr);
    const std::string a = silent.Url("a.wrl"), b = silent.Url("b.wrl"), c = silent.Url("c.wrl");
    ASSERT_EQ(recording::GetUrl(instance, a.c_str(), nullptr), NPERR_NO_ERROR);
    ASSERT_EQ(recording::GetUrl(instance, a.c_str(), nullptr), NPERR_NO_ERROR);
    // Whether this test made the request queue, so it is cleaned up as it was found.
    const bool made = !QvRequestQueue;
    QvMakeRequestQueue();
    std::vector<QvUrlRecord*> queued;
    // Eight requests with repeats: a is already being fetched, so it comes first, then b and c in
    // the order first queued, each once.
    for (const std::string& url : {b, a, c, b, c, a, b, c})
        queued.push_back(QvQueueRequest(nullptr, url, nullptr, nullptr, false));
    EXPECT_EQ(host->Missing(), (std::vector<std::string>{a, b, c}));
    // When the queue was made here, deleting it frees the requests; otherwise only the ones added
    // here are freed.
    if (made)
        QvDeleteRequestQueue();
    else
        for (QvUrlRecord* request : queued)
            delete request;
}

TEST(HostResolver, ResolvesBaseAndRelativeWithCommasInTheBase)
{
    browserhost::Resolver resolver;
    // The remembered base holds a comma, so the item can be split after it rather than at its
    // first comma.
    resolver.Remember("http://h/a,b/w.wrl");
    // Each item is a base, a comma and a reference; the answer is the resolved URL in quotes,
    // where "?b=2" replaces the query and drops the fragment, and an item with no comma has no
    // answer.
    struct Case {
        const char* item;
        const char* answer;
    } cases[] = {
        {"http://h/a,b/w.wrl,x.wrl", "\"http://h/a,b/x.wrl\""},
        {"http://h/d/w.wrl,../x.wrl", "\"http://h/x.wrl\""},
        {"http://h/d/w.wrl,http://o/y.wrl", "\"http://o/y.wrl\""},
        {"file:///t/w/a.wrl,b/c.wrl", "\"file:///t/w/b/c.wrl\""},
        {"file:///t/w/a.wrl,../../x.wrl", "\"file:///x.wrl\""},
        {"http://h/d/w.wrl,#Top", "\"http://h/d/w.wrl#Top\""},
        {"http://h/d/w.wrl?a=1#x,?b=2", "\"http://h/d/w.wrl?b=2\""},
        {"no comma here", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const auto answer = resolver.ParseAnchor(c.item);
        if (c.answer)
            EXPECT_EQ(answer.value_or("(none)"), c.answer);
        else
            EXPECT_FALSE(answer.has_value());
    }

    // The same through the DDE service, as the plug-in asks for it.
    DWORD dde = 0;
    // A client-only DDE instance, asking the host's service as the plug-in does.
    ASSERT_EQ(DdeInitialize(&dde, nullptr, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    HSZ service = DdeCreateStringHandle(dde, "NETSCAPE", CP_WINANSI);
    HSZ topic = DdeCreateStringHandle(dde, "WWW_ParseAnchor", CP_WINANSI);
    HSZ item = DdeCreateStringHandle(dde, "http://h/a,b/w.wrl,x.wrl", CP_WINANSI);
    HCONV conversation = DdeConnect(dde, service, topic, nullptr);
    ASSERT_NE(conversation, nullptr);
    // A request with a 100000 ms time-out for the same item resolved first above.
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_REQUEST, 100000, nullptr);
    ASSERT_NE(data, nullptr);
    char answer[256] = {};
    // At most 255 bytes are copied, so the zeroed last byte ends the string.
    DdeGetData(data, reinterpret_cast<LPBYTE>(answer), sizeof answer - 1, 0);
    EXPECT_STREQ(answer, "\"http://h/a,b/x.wrl\"");
    DdeFreeDataHandle(data);
    // The conversation, handles and instance are released in reverse order of their making.
    DdeDisconnect(conversation);
    DdeFreeStringHandle(dde, item);
    DdeFreeStringHandle(dde, topic);
    DdeFreeStringHandle(dde, service);
    DdeUninitialize(dde);
}

TEST(HostCommandLine, ParsesItsOptions)
{
    // Without options the size is 640 by 480 and the time-out 60 s.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int width, height, timeout;
        bool embed;
        // A world is required unless help is asked for; sizes must be WxH, neither zero nor too
        // large; the time-out may not be negative; "--" ends the options so "-w.wrl" is a world;
        // help wins over a later unknown option, while a size given before it is still read.
        bool help = false;
    } cases[] = {
        {{"--png", "o.png", "w.wrl"}, true, 640, 480, 60, false},
        {{"--png", "o.png", "--size", "800x450", "--embed", "--timeout", "5", "http://h/w.wrl"}, true, 800, 450, 5, true},
        {{"--headless", "w.wrl"}, true, 640, 480, 60, false},
        {{"w.wrl"}, true, 640, 480, 60, false},
        {{"--png", "o.png"}, false, 0, 0, 0, false},
        {{"--png"}, false, 0, 0, 0, false},
        {{"--size", "800", "w.wrl"}, false, 0, 0, 0, false},
        {{"--size", "0x10", "w.wrl"}, false, 0, 0, 0, false},
        {{"--size", "99999x10", "w.wrl"}, false, 0, 0, 0, false},
        {{"--timeout", "-1", "w.wrl"}, false, 0, 0, 0, false},
        {{"--bogus", "w.wrl"}, false, 0, 0, 0, false},
        {{"-x", "w.wrl"}, false, 0, 0, 0, false},
        {{"a.wrl", "b.wrl"}, false, 0, 0, 0, false},
        {{"--", "-w.wrl"}, true, 640, 480, 60, false},
        {{"-h"}, true, 640, 480, 60, false, true},
        {{"w.wrl", "--size", "1x1", "--help", "--bogus"}, true, 1, 1, 60, false, true},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto line = browserhost::ParseCommandLine(c.args, &error);
        // Traced by the last argument, or by nothing when there are none.
        SCOPED_TRACE(c.args.size() ? c.args.back() : "");
        ASSERT_EQ(line.has_value(), c.ok) << error;
        if (!line)
            continue;
        EXPECT_EQ(line->width, c.width);
        EXPECT_EQ(line->height, c.height);
        EXPECT_EQ(line->timeoutSeconds, c.timeout);
        EXPECT_EQ(line->embed, c.embed);
        EXPECT_EQ(line->help, c.help);
    }
    // Without --png the world needs a display, which --headless switches off.
    EXPECT_EQ(browserhost::RunHost({"--headless", "w.wrl"}, "/nonexistent/npovx.so"), 2);
}

TEST(HostCommandLine, HelpPrintsTheUsageAndAnUnknownOptionPointsToIt)
{
    for (const char* help : {"--help", "-h"}) {
        int code = -1;
        // WrittenOn collects what the call writes on descriptor 1, standard output.
        const std::string out =
            WrittenOn(1, [&] { code = browserhost::RunHost({help, "w.wrl"}, "/nonexistent/npovx.so"); });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(out, browserhost::kUsage);
    }
    // Every option with its default, one line each.
    const std::string usage = browserhost::kUsage;
    for (const char* option : {"--png OUT.png", "--size WxH  ", "(default 640x480", "--embed", "--timeout S",
             "(default 60)", "--headless", "-h, --help"}) {
        const auto at = usage.find(option);
        ASSERT_NE(at, std::string::npos) << option;
        // The last line break before each option must begin a line starting "  -", so every option
        // and its default stand on an option's own line.
        EXPECT_EQ(usage.rfind('\n', at), usage.rfind("\n  -", at)) << option << " is not on an option's line";
    }
    int code = -1;
    const std::string errors =
        WrittenOn(2, [&] { code = browserhost::RunHost({"--bogus", "w.wrl"}, "/nonexistent/npovx.so"); });
    EXPECT_EQ(code, 2);
    // An unknown option is named on standard error, followed by a pointer to --help, and ends with
    // 2.
    EXPECT_EQ(errors, "tazel: unknown option --bogus\nTry 'tazel --help' for more information.\n");
}

} // namespace
