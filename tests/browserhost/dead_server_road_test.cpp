// Servers that never answer, answer a byte at a time or too slowly, or redirect to one that never answers:
// `tazel` gives up on what they hold once the stall time passes (shortened to a second here), asks them for
// nothing more in the same run (nor follows a redirect to them), names each thing it did not get once, and shows
// the rest of the world. A run its time-out ends names every request it has not got; a stall time that cannot be
// used is told.

#include "loopback_server.h"
#include "support/png_region.h"
#include "program_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(TAZEL_SOURCE_DIR) + "/tests/imagecodecs/fixtures";

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// A world of an inline fetched at a slow modem's pace (`modem`), three inlines and a texture named by `far`, then
// a local inline on the left and a textured cube on the right. The first of `far` comes after the modem's inline:
// every later request of the world waits behind it.
std::string WorldNaming(const std::string& modem, const std::vector<std::string>& far)
{
    std::ostringstream world;
    world << "#VRML V1.0 ascii\nSeparator {\n"
          << "Separator { Translation { translation 0 2 0 } WWWInline { name \"" << modem << "\" } }\n";
    for (std::size_t i = 0; i < 3; ++i)
        world << "WWWInline { name \"" << far[i] << "\" }\n";
    world << "Separator { Texture2 { filename \"" << far[3] << "\" } Translation { translation 0 -2 0 } Cube {} }\n"
          << "Separator { Translation { translation -3 0 0 } WWWInline { name \"left.wrl\" } }\n"
          << "Separator { Translation { translation 3 0 0 } Texture2 { filename \"quadrants.png\" } Cube {} }\n}\n";
    return world.str();
}

// `text` with "{dead}" replaced by `dead`.
std::string Filled(std::string text, const std::string& dead)
{
    if (const auto at = text.find("{dead}"); at != std::string::npos)
        text.replace(at, 6, dead);
    return text;
}

struct DeadServerCase {
    const char* name;
    // The server; `log` is where it notes what it was asked.
    std::function<std::unique_ptr<LoopbackServer>(const std::string& folder, const std::string& log)> serve;
    // The path of the request that stalls, and what the paths of the later requests start with.
    const char* stalledPath;
    const char* laterPrefix;
    // The failure told for the stalled request, and for each later one of that server, which is not waited
    // for; "{dead}" stands for the URL the request leads to on the server that stalled.
    const char* reason;
    const char* laterReason;
    // What the server notes, one entry a line.
    std::vector<std::string> noted;
};

TEST(DeadServerRoad, WhatAStalledServerHoldsIsNamedOnceAndTheLocalPartsShow)
{
    const auto folderServer = [](const std::string& folder, const std::string& log) {
        return std::make_unique<LoopbackServer>(folder, "", "", log);
    };
    const std::vector<DeadServerCase> cases = {
        {"a server that accepts and never answers",
            [](const std::string&, const std::string& log) {
                return std::make_unique<LoopbackServer>(LoopbackServer::Silent{log});
            },
            "a.wrl", "", "no answer in 1 s", "not asked: its server did not answer", {"connection"}},
        {"a server that sends a byte every half second", folderServer, "trickle/far.wrl", "",
            "fewer than 10 bytes a second for 1 s", "not asked: its server sent fewer than 10 bytes a second",
            {"/trickle/far.wrl"}},
        {"a server that sends 100 bytes a second, not stalling but too slow", folderServer, "drip/100/far.wrl", "",
            "fewer than 1000 bytes a second on average over 1 s",
            "not asked: its server sent fewer than 1000 bytes a second", {"/drip/100/far.wrl"}},
        {"a server that sends its headers and then nothing", folderServer, "headers-only/far.wrl", "",
            "its headers came, then nothing for 1 s", "not asked: its server sent its headers, then nothing",
            {"/headers-only/far.wrl"}},
        {"a server that redirects every request to one that never answers", folderServer, "to-silent/a.wrl",
            "to-silent/", "it leads to {dead}: no answer in 1 s",
            "not asked: it leads to {dead}, whose server did not answer",
            {"/to-silent/a.wrl", "connection", "/to-silent/b.wrl", "/to-silent/c.wrl", "/to-silent/wall.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string log = folder.path + "/requests.txt";
        std::ofstream(folder.path + "/far.wrl") << "#VRML V1.0 ascii\n" << std::string(4000, '#') << "\nSphere {}\n";
        std::ofstream(folder.path + "/left.wrl") << "#VRML V1.0 ascii\nMaterial { diffuseColor 1 0 0 } Cube {}\n";
        // 6 KB: three seconds at a slow modem's 2 KB a second, three times the stall time.
        std::ofstream(folder.path + "/modem.wrl") << "#VRML V1.0 ascii\n" << std::string(6000, '#') << "\nCone {}\n";
        fs::copy_file(kFixtures + "/quadrants_rgb.png", folder.path + "/quadrants.png");
        const auto server = c.serve(folder.path, log);
        ASSERT_TRUE(server->Running());
        const LoopbackServer modem(folder.path);
        ASSERT_TRUE(modem.Running());
        const std::vector<std::string> paths = {c.stalledPath, std::string(c.laterPrefix) + "b.wrl",
            std::string(c.laterPrefix) + "c.wrl", std::string(c.laterPrefix) + "wall.png"};
        std::vector<std::string> dead;
        for (const auto& path : paths)
            dead.push_back(server->Url(path));
        std::ofstream(folder.path + "/main.wrl") << WorldNaming(modem.Url("drip/2000/modem.wrl"), dead);
        // The same world with local files that are not there in place of the server's: what a failed fetch
        // leaves is the same.
        std::ofstream(folder.path + "/local.wrl")
            << WorldNaming("modem.wrl", {"gone1.wrl", "gone2.wrl", "gone3.wrl", "gone.png"});

        const std::vector<std::string> stall = {"TAZEL_STALL_SECONDS=1", "ASAN_OPTIONS=detect_leaks=0"};
        const ProgramRun run = Tazel({"--png", folder.path + "/main.png", "--size", "320x240", "--timeout", "300",
                                         folder.path + "/main.wrl"},
            folder.path, stall);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string world = "tazel: " + folder.path + "/main.wrl: cannot fetch ";
        for (std::size_t i = 0; i < dead.size(); ++i) {
            // Where a redirect leads: the same path, past the prefix, on the server that never answers.
            std::string leadsTo = server->Url(paths[i].substr(i == 0 ? std::string(c.stalledPath).rfind('/') + 1
                                                                      : std::string(c.laterPrefix).size()));
            leadsTo.replace(leadsTo.find("127.0.0.1"), 9, "127.0.0.2");
            const std::string reason = Filled(i == 0 ? c.reason : c.laterReason, leadsTo);
            EXPECT_EQ(Count(run.errors, world + dead[i] + ": " + reason + "\n"), 1) << run.errors;
        }
        EXPECT_EQ(Count(run.errors, "cannot"), 4) << run.errors;
        // Only the first request reached the server that stalled: the others ended without asking it.
        EXPECT_EQ(LoopbackServer::Logged(log), c.noted);

        const ProgramRun local = Tazel({"--png", folder.path + "/local.png", "--size", "320x240", "--timeout", "300",
                                           folder.path + "/local.wrl"},
            folder.path, stall);
        EXPECT_EQ(local.exitCode, 0) << local.errors;
        EXPECT_EQ(Count(local.errors, "cannot"), 4) << local.errors;
        EXPECT_EQ(Count(local.errors, "left.wrl") + Count(local.errors, "quadrants.png"), 0) << local.errors;
        const pngregion::Image shown = pngregion::Load(folder.path + "/main.png");
        ASSERT_EQ(shown.width, 320);
        EXPECT_TRUE(shown.pixels == pngregion::Load(folder.path + "/local.png").pixels)
            << "the world does not show as it does when its far parts are local files that are not there";
    }
}

TEST(DeadServerRoad, ARunItsTimeOutEndsNamesEveryRequestItHasNotGot)
{
    // 25 inlines on a server that never answers, with a stall time of an hour: the time-out ends the run with
    // the first inline in flight and the others queued behind it.
    TempFolder folder;
    const LoopbackServer server(LoopbackServer::Silent{});
    ASSERT_TRUE(server.Running());
    constexpr int kInlines = 25;
    std::ofstream world(folder.path + "/many.wrl");
    world << "#VRML V1.0 ascii\nSeparator {\n";
    for (int i = 0; i < kInlines; ++i)
        world << "WWWInline { name \"" << server.Url("part" + std::to_string(i) + ".wrl") << "\" }\n";
    world << "Cube {}\n}\n";
    world.close();
    const ProgramRun run = Tazel({"--png", folder.path + "/many.png", "--size", "160x120", "--timeout", "20",
                                     folder.path + "/many.wrl"},
        folder.path, {"TAZEL_STALL_SECONDS=3600", "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    // The first 20 in the order they were asked for, then how many more.
    for (int i = 0; i < kInlines; ++i)
        EXPECT_EQ(Count(run.errors, "tazel: missing after 20 s: " + server.Url("part" + std::to_string(i) + ".wrl") + "\n"),
            i < 20 ? 1 : 0)
            << run.errors;
    EXPECT_EQ(Count(run.errors, "tazel: missing after 20 s: and 5 more, not yet asked for\n"), 1) << run.errors;
    EXPECT_EQ(Count(run.errors, "missing after"), 21) << run.errors;
}

TEST(DeadServerRoad, AStallTimeThatCannotBeUsedIsToldOnceAndTheRuleKeepsItsOwn)
{
    TempFolder folder;
    std::ofstream(folder.path + "/cube.wrl") << "#VRML V1.0 ascii\nCube {}\n";
    struct Case {
        const char* value;
        bool used;
    };
    for (const Case c : {Case{"0", false}, Case{"3601", false}, Case{"-1", false}, Case{"5s", false},
             Case{"abc", false}, Case{"", false}, Case{"1", true}, Case{"3600", true}}) {
        SCOPED_TRACE(std::string("TAZEL_STALL_SECONDS=\"") + c.value + "\"");
        const ProgramRun run = Tazel({"--png", folder.path + "/cube.png", "--size", "64x48", folder.path + "/cube.wrl"},
            folder.path, {std::string("TAZEL_STALL_SECONDS=") + c.value, "ASAN_OPTIONS=detect_leaks=0"});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(Count(run.errors, std::string("tazel: TAZEL_STALL_SECONDS=\"") + c.value +
                      "\" is not used (it takes a whole number of seconds from 1 to 3600): the stall time is 30 s\n"),
            c.used ? 0 : 1)
            << run.errors;
        EXPECT_EQ(Count(run.errors, "TAZEL_STALL_SECONDS"), c.used ? 0 : 1) << run.errors;
    }
}

} // namespace
