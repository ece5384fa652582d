// Servers that never answer, or answer a byte at a time: `tazel` gives up on what they hold once the stall time
// passes (shortened to a second here), asks them for nothing more in the same run, names each thing it did not
// get once, and shows the rest of the world.

#include "loopback_server.h"
#include "png_region.h"
#include "program_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The local part of every world below: an inline on the left, a textured cube on the right.
constexpr char kLocalParts[] =
    "Separator { Translation { translation -2 0 0 } WWWInline { name \"left.wrl\" } }\n"
    "Separator { Translation { translation 2 0 0 } Texture2 { filename \"quadrants.png\" } Cube {} }\n";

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
        std::ofstream(folder.path + "/left.wrl") << "#VRML V1.0 ascii\nMaterial { diffuseColor 0 0 0 emissiveColor 1 0 0 } Cube {}\n";
        fs::copy_file(kFixtures + "/quadrants_rgb.png", folder.path + "/quadrants.png");
        const auto server = c.serve(folder.path, log);
        ASSERT_TRUE(server->Running());
        // The stalled inline comes first: every later request of the world waits behind it. The inlines have no
        // bounding box, so a world without them looks the same.
        const std::vector<std::string> dead = {server->Url(c.stalledPath), server->Url("b.wrl"), server->Url("c.wrl"),
            server->Url("wall.png")};
        std::ofstream(folder.path + "/main.wrl")
            << "#VRML V1.0 ascii\nSeparator {\n"
            << "WWWInline { name \"" << dead[0] << "\" }\nWWWInline { name \"" << dead[1] << "\" }\n"
            << "WWWInline { name \"" << dead[2] << "\" }\nSeparator { Texture2 { filename \"" << dead[3] << "\" } }\n"
            << kLocalParts << "}\n";
        std::ofstream(folder.path + "/local.wrl") << "#VRML V1.0 ascii\nSeparator {\n" << kLocalParts << "}\n";

        const std::vector<std::string> stall = {"TAZEL_STALL_SECONDS=1", "ASAN_OPTIONS=detect_leaks=0"};
        const ProgramRun run =
            Tazel({"--png", folder.path + "/main.png", "--size", "320x240", folder.path + "/main.wrl"}, folder.path, stall);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string world = "tazel: " + folder.path + "/main.wrl: cannot fetch ";
        EXPECT_EQ(Count(run.errors, world + dead[0] + ": " + c.reason + "\n"), 1) << run.errors;
        for (std::size_t i = 1; i < dead.size(); ++i)
            EXPECT_EQ(Count(run.errors, world + dead[i] + ": no answer in 1 s\n"), 1) << run.errors;
        EXPECT_EQ(Count(run.errors, "\n"), 4) << run.errors;
        // Only the first request reached the server: the others ended without asking it.
        EXPECT_EQ(Lines(log), std::vector<std::string>{c.noted});

        const ProgramRun local =
            Tazel({"--png", folder.path + "/local.png", "--size", "320x240", folder.path + "/local.wrl"}, folder.path, stall);
        EXPECT_EQ(local.exitCode, 0) << local.errors;
        EXPECT_EQ(local.errors, "");
        const pngregion::Image shown = pngregion::Load(folder.path + "/main.png");
        const pngregion::Image expected = pngregion::Load(folder.path + "/local.png");
        ASSERT_EQ(shown.width, 320);
        EXPECT_TRUE(shown.pixels == expected.pixels) << "the local inline and texture do not show as they do alone";
        // The inline's red cube shows on the left.
        EXPECT_GT(pngregion::Count(shown, {0, 0, 160, 240}, 0xFF0000, 120), 100);
    }
}

} // namespace
