// The host with the real plug-in in this process, its worlds served on loopback: a link the plug-in is asked
// to open on its frame, as a click on an anchor asks, is resolved against the world's own URL and the host
// loads that world.

#include "loopback_server.h"
#include "support/temp_folder.h"

#include "kit/core/messageids.h"
#include "kit/core/postedtexts.h"
#include "browserhost/host.h"
#include "browserhost/options.h"
#include "browserhost/urls.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kWaitMs = 20000;

void WriteWorld(const std::string& path, const std::string& body)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "#VRML V1.0 ascii\n" << body << "\n";
}

TEST(PluginAnchor, ARelativeAnchorOpenedOnTheFrameLoadsTheResolvedWorld)
{
    TempFolder folder;
    WriteWorld(folder.path + "/a/world.wrl", "WWWAnchor { name \"../other.wrl\" Cube { } }");
    WriteWorld(folder.path + "/other.wrl", "Sphere { }");
    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    const std::string world = server.Url("a/world.wrl");

    std::string error;
    const auto plugin = browserhost::LoadPluginLibrary(std::string(TAZEL_BIN_DIR) + "/npovx.so", &error);
    ASSERT_TRUE(plugin.has_value()) << error;
    browserhost::Host host(*plugin, browserhost::HostOptions{320, 200, false});
    ASSERT_TRUE(host.Start(&error)) << error;
    ASSERT_TRUE(host.Open(world));
    ASSERT_TRUE(host.RunUntilIdle(kWaitMs));
    ASSERT_FALSE(host.WorldFailure().has_value()) << *host.WorldFailure();
    ASSERT_EQ(host.WorldUrl(), world);

    // The plug-in's instance container, the frame around the world, is the plug-in window's child.
    HWND frame = GetWindow(host.PluginWindow(), GW_CHILD);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(ovexkit::PostTextMessage(frame, WM_OVEXCOMM, CMD_OPENURL, "../other.wrl", nullptr));
    ASSERT_TRUE(host.RunUntilIdle(kWaitMs));
    EXPECT_FALSE(host.WorldFailure().has_value());
    EXPECT_EQ(host.WorldUrl(), server.Url("other.wrl"));
    EXPECT_EQ(host.InstanceCount(), 1u);
}

} // namespace
