// Servers that never answer, answer a byte at a time or too slowly, or redirect to one that never answers:
// `tazel` gives up on what they hold once the stall time passes (shortened to a few seconds here), asks them for
// nothing more in the same run (nor follows a redirect to them), names each thing it did not get once, and shows
// the rest of the world. A run its time-out ends names every request it has not got; a stall time that cannot be
// used is told.

#include "in_process_run.h"
#include "loopback_server.h"
#include "support/png_region.h"
#include "program_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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

// The stall time the runs below use, shortened from the rule's own for the test's time: long enough that a
// machine at several times its cores' load, its servers and the program late by a second, still tells a slow
// download from a dead server.
constexpr int kStallSeconds = 3;
const std::string kStall = std::to_string(kStallSeconds) + " s";

// A world of an inline fetched at a slow modem's pace (`modem`), then for each group of `far` three inlines and a
// texture it names, then a local inline on the left and a textured cube on the right. The groups come after the
// modem's inline: every later request of the world waits behind it, and the requests of each group behind its
// first.
std::string WorldNaming(const std::string& modem, const std::vector<std::vector<std::string>>& far)
{
    std::ostringstream world;
    world << "#VRML V1.0 ascii\nSeparator {\n"
          << "Separator { Translation { translation 0 2 0 } WWWInline { name \"" << modem << "\" } }\n";
    for (const auto& group : far) {
        for (std::size_t i = 0; i < 3; ++i)
            world << "WWWInline { name \"" << group[i] << "\" }\n";
        world << "Separator { Texture2 { filename \"" << group[3]
              << "\" } Translation { translation 0 -2 0 } Cube {} }\n";
    }
    world << "Separator { Translation { translation -3 0 0 } WWWInline { name \"left.wrl\" } }\n"
          << "Separator { Translation { translation 3 0 0 } Texture2 { filename \"quadrants.png\" } Cube {} }\n}\n";
    return world.str();
}

// `text` with "{dead}" replaced by `dead`, and "{stall}" by the stall time.
std::string Filled(std::string text, const std::string& dead)
{
    for (const auto& [mark, with] : {std::pair<std::string, std::string>{"{dead}", dead}, {"{stall}", kStall}})
        if (const auto at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), with);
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
    // for; "{dead}" stands for the URL the request leads to on the server that stalled, "{stall}" for the stall
    // time.
    const char* reason;
    const char* laterReason;
    // What the server notes, one entry a line.
    std::vector<std::string> noted;
};

// Every kind of dead server in one world, each on a server of its own, so that one run shows them all: what one
// server did never touches the requests of another.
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
            "a.wrl", "", "no answer in {stall}", "not asked: its server did not answer", {"connection"}},
        {"a server that sends a byte every half second", folderServer, "trickle/far.wrl", "",
            "fewer than 10 bytes a second for {stall}", "not asked: its server sent fewer than 10 bytes a second",
            {"/trickle/far.wrl"}},
        {"a server that sends 100 bytes a second, not stalling but too slow", folderServer, "drip/100/far.wrl", "",
            "fewer than 1000 bytes a second on average over {stall}",
            "not asked: its server sent fewer than 1000 bytes a second", {"/drip/100/far.wrl"}},
        {"a server that sends its headers and then nothing", folderServer, "headers-only/far.wrl", "",
            "its headers came, then nothing for {stall}", "not asked: its server sent its headers, then nothing",
            {"/headers-only/far.wrl"}},
        {"a server that redirects every request to one that never answers", folderServer, "to-silent/a.wrl",
            "to-silent/", "it leads to {dead}: no answer in {stall}",
            "not asked: it leads to {dead}, whose server did not answer",
            {"/to-silent/a.wrl", "connection", "/to-silent/b.wrl", "/to-silent/c.wrl", "/to-silent/wall.png"}},
    };
    TempFolder folder;
    // 4 KB of comment first: the servers that stall or are too slow never get to the sphere.
    std::ofstream(folder.path + "/far.wrl") << "#VRML V1.0 ascii\n" << std::string(4000, '#') << "\nSphere {}\n";
    std::ofstream(folder.path + "/left.wrl") << "#VRML V1.0 ascii\nMaterial { diffuseColor 1 0 0 } Cube {}\n";
    // Twice the stall time at a slow modem's 2 KB a second: a download that takes longer than the stall time but
    // keeps its pace is not cut.
    std::ofstream(folder.path + "/modem.wrl")
        << "#VRML V1.0 ascii\n" << std::string(2 * 2000 * kStallSeconds, '#') << "\nCone {}\n";
    fs::copy_file(kFixtures + "/quadrants_rgb.png", folder.path + "/quadrants.png");
    const LoopbackServer modem(folder.path);
    ASSERT_TRUE(modem.Running());

    std::vector<std::unique_ptr<LoopbackServer>> servers;
    std::vector<std::string> logs;
    std::vector<std::vector<std::string>> paths;
    std::vector<std::vector<std::string>> dead;
    std::vector<std::vector<std::string>> gone;
    for (const auto& c : cases) {
        logs.push_back(folder.path + "/requests" + std::to_string(servers.size()) + ".txt");
        servers.push_back(c.serve(folder.path, logs.back()));
        ASSERT_TRUE(servers.back()->Running()) << c.name;
        paths.push_back({c.stalledPath, std::string(c.laterPrefix) + "b.wrl", std::string(c.laterPrefix) + "c.wrl",
            std::string(c.laterPrefix) + "wall.png"});
        dead.emplace_back();
        for (const auto& path : paths.back())
            dead.back().push_back(servers.back()->Url(path));
        // Local files that are not there in place of the server's: what a failed fetch leaves is the same.
        const std::string n = std::to_string(gone.size());
        gone.push_back({"gone" + n + "a.wrl", "gone" + n + "b.wrl", "gone" + n + "c.wrl", "gone" + n + ".png"});
    }
    std::ofstream(folder.path + "/main.wrl") << WorldNaming(modem.Url("drip/2000/modem.wrl"), dead);
    std::ofstream(folder.path + "/local.wrl") << WorldNaming("modem.wrl", gone);

    const std::vector<std::string> stall = {"TAZEL_STALL_SECONDS=" + std::to_string(kStallSeconds),
        "ASAN_OPTIONS=detect_leaks=0"};
    const ProgramRun run = Tazel({"--png", folder.path + "/main.png", "--size", "320x240", "--timeout", "300",
                                     folder.path + "/main.wrl"},
        folder.path, stall);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string world = "tazel: " + folder.path + "/main.wrl: cannot fetch ";
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const DeadServerCase& c = cases[k];
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < dead[k].size(); ++i) {
            // Where a redirect leads: the same path, past the prefix, on the server that never answers.
            std::string leadsTo = servers[k]->Url(paths[k][i].substr(
                i == 0 ? std::string(c.stalledPath).rfind('/') + 1 : std::string(c.laterPrefix).size()));
            leadsTo.replace(leadsTo.find("127.0.0.1"), 9, "127.0.0.2");
            const std::string reason = Filled(i == 0 ? c.reason : c.laterReason, leadsTo);
            EXPECT_EQ(Count(run.errors, world + dead[k][i] + ": " + reason + "\n"), 1) << run.errors;
        }
        // Only the first request reached the server that stalled: the others ended without asking it.
        EXPECT_EQ(LoopbackServer::Logged(logs[k]), c.noted);
    }
    // Nothing else failed: the modem's inline, the local inline and texture came.
    EXPECT_EQ(Count(run.errors, "cannot"), static_cast<int>(4 * cases.size())) << run.errors;

    const ProgramRun local = Tazel({"--png", folder.path + "/local.png", "--size", "320x240", "--timeout", "300",
                                       folder.path + "/local.wrl"},
        folder.path, stall);
    EXPECT_EQ(local.exitCode, 0) << local.errors;
    EXPECT_EQ(Count(local.errors, "cannot"), static_cast<int>(4 * cases.size())) << local.errors;
    EXPECT_EQ(Count(local.errors, "left.wrl") + Count(local.errors, "quadrants.png"), 0) << local.errors;
    const pngregion::Image shown = pngregion::Load(folder.path + "/main.png");
    ASSERT_EQ(shown.width, 320);
    EXPECT_TRUE(shown.pixels == pngregion::Load(folder.path + "/local.png").pixels)
        << "the world does not show as it does when its far parts are local files that are not there";
}

// The system's clock until `came` first answers true, and `ms` later from then on: a run's time-out of that
// length falls due at its next look, whatever the machine's load made of the time before. Without the event the
// time-out comes in its own time.
class ClockSkippingOnceItCame final : public win32::Clock {
public:
    ClockSkippingOnceItCame(std::uint64_t ms, std::function<bool()> came) : skip(ms), came(std::move(came)) {}
    std::uint64_t NowMs() const override
    {
        skipped = skipped || came();
        return system.NowMs() + (skipped ? skip : 0);
    }
    bool AdvancesByItself() const override { return true; }

private:
    win32::SystemClock system;
    std::uint64_t skip;
    std::function<bool()> came;
    mutable bool skipped = false;
};

TEST(DeadServerRoad, ARunItsTimeOutEndsNamesEveryRequestItHasNotGot)
{
    // 25 inlines on a server that never answers, with the rule's stall time of 30 s: the time-out ends the run
    // with the first inline in flight and the others queued behind it.
    TempFolder folder;
    const std::string log = folder.path + "/connections.txt";
    const LoopbackServer server(LoopbackServer::Silent{log});
    ASSERT_TRUE(server.Running());
    constexpr int kInlines = 25;
    std::ofstream world(folder.path + "/many.wrl");
    world << "#VRML V1.0 ascii\nSeparator {\n";
    for (int i = 0; i < kInlines; ++i)
        world << "WWWInline { name \"" << server.Url("part" + std::to_string(i) + ".wrl") << "\" }\n";
    world << "Cube {}\n}\n";
    world.close();
    // The world is read, and its requests queued, before the first of them reaches the server: the time-out
    // comes then, by a clock that skips the run's time once the server has its connection.
    const std::string missing = "tazel: missing after 600 s: ";
    const ProgramRun run = RunInChild({"--png", folder.path + "/many.png", "--size", "160x120", "--timeout", "600",
                                          folder.path + "/many.wrl"},
        std::make_shared<ClockSkippingOnceItCame>(600 * 1000, [&log] { return fs::exists(log); }));
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    // The first 20 in the order they were asked for, then how many more.
    for (int i = 0; i < kInlines; ++i)
        EXPECT_EQ(Count(run.errors, missing + server.Url("part" + std::to_string(i) + ".wrl") + "\n"), i < 20 ? 1 : 0)
            << run.errors;
    EXPECT_EQ(Count(run.errors, missing + "and 5 more, not yet asked for\n"), 1) << run.errors;
    EXPECT_EQ(Count(run.errors, "missing after"), 21) << run.errors;
    EXPECT_TRUE(fs::exists(folder.path + "/many.png"));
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
        // The stall time is read once per process: each value is run by the program.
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
