// Servers that never answer, or answer a byte at a time: `tazel` gives up on what they hold once the stall time
// passes (shortened to a second here), asks them for nothing more in the same run, names each thing it did not
// get once, and shows the rest of the world.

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

// A world of three inlines and a texture named by `far`, then a local inline on the left and a textured cube
// on the right. The first of `far` comes first: every later request of the world waits behind it.
std::string WorldNaming(const std::vector<std::string>& far)
{
    std::ostringstream world;
    world << "#VRML V1.0 ascii\nSeparator {\n";
    for (std::size_t i = 0; i < 3; ++i)
        world << "WWWInline { name \"" << far[i] << "\" }\n";
    world << "Separator { Texture2 { filename \"" << far[3] << "\" } Translation { translation 0 -2 0 } Cube {} }\n"
          << "Separator { Translation { translation -3 0 0 } WWWInline { name \"left.wrl\" } }\n"
          << "Separator { Translation { translation 3 0 0 } Texture2 { filename \"quadrants.png\" } Cube {} }\n}\n";
    return world.str();
}

struct DeadServerCase {
    const char* name;
    // The server, and the URL of the path that stalls on it; `log` is where it notes what it was asked.
    std::function<std::unique_ptr<LoopbackServer>(const std::string& folder, const std::string& log)> serve;
    const char* stalledPath;
    // The failure told for that path; each later request of that server is told "no answer in 1 s".
    const char* reason;
    // The line the server notes for the stalled request.
    const char* noted;
};

TEST(DeadServerRoad, WhatAStalledServerHoldsIsNamedOnceAndTheLocalPartsShow)
{
    const std::vector<DeadServerCase> cases = {
        {"a server that accepts and never answers",
            [](const std::string&, const std::string& log) {
                return std::make_unique<LoopbackServer>(LoopbackServer::Silent{log});
            },
            "a.wrl", "no answer in 1 s", "connection"},
        {"a server that sends a byte every half second",
            [](const std::string& folder, const std::string& log) {
                return std::make_unique<LoopbackServer>(folder, "", "", log);
            },
            "trickle/far.wrl", "fewer than 10 bytes a second for 1 s", "/trickle/far.wrl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string log = folder.path + "/requests.txt";
        std::ofstream(folder.path + "/far.wrl") << "#VRML V1.0 ascii\n" << std::string(4000, '#') << "\nSphere {}\n";
        std::ofstream(folder.path + "/left.wrl") << "#VRML V1.0 ascii\nMaterial { diffuseColor 1 0 0 } Cube {}\n";
        fs::copy_file(kFixtures + "/quadrants_rgb.png", folder.path + "/quadrants.png");
        const auto server = c.serve(folder.path, log);
        ASSERT_TRUE(server->Running());
        const std::vector<std::string> dead = {server->Url(c.stalledPath), server->Url("b.wrl"), server->Url("c.wrl"),
            server->Url("wall.png")};
        std::ofstream(folder.path + "/main.wrl") << WorldNaming(dead);
        // The same world with local files that are not there in place of the server's: what a failed fetch
        // leaves is the same.
        std::ofstream(folder.path + "/local.wrl") << WorldNaming({"gone1.wrl", "gone2.wrl", "gone3.wrl", "gone.png"});

        const std::vector<std::string> stall = {"TAZEL_STALL_SECONDS=1", "ASAN_OPTIONS=detect_leaks=0"};
        const ProgramRun run =
            Tazel({"--png", folder.path + "/main.png", "--size", "320x240", folder.path + "/main.wrl"}, folder.path, stall);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string world = "tazel: " + folder.path + "/main.wrl: cannot fetch ";
        EXPECT_EQ(Count(run.errors, world + dead[0] + ": " + c.reason + "\n"), 1) << run.errors;
        for (std::size_t i = 1; i < dead.size(); ++i)
            EXPECT_EQ(Count(run.errors, world + dead[i] + ": no answer in 1 s\n"), 1) << run.errors;
        EXPECT_EQ(Count(run.errors, "cannot"), 4) << run.errors;
        // Only the first request reached the server: the others ended without asking it.
        EXPECT_EQ(LoopbackServer::Logged(log), std::vector<std::string>{c.noted});

        const ProgramRun local =
            Tazel({"--png", folder.path + "/local.png", "--size", "320x240", folder.path + "/local.wrl"}, folder.path, stall);
        EXPECT_EQ(local.exitCode, 0) << local.errors;
        EXPECT_EQ(Count(local.errors, "cannot"), 4) << local.errors;
        EXPECT_EQ(Count(local.errors, "left.wrl") + Count(local.errors, "quadrants.png"), 0) << local.errors;
        const pngregion::Image shown = pngregion::Load(folder.path + "/main.png");
        ASSERT_EQ(shown.width, 320);
        EXPECT_TRUE(shown.pixels == pngregion::Load(folder.path + "/local.png").pixels)
            << "the world does not show as it does when its far parts are local files that are not there";
    }
}

} // namespace
