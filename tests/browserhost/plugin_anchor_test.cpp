// The host with the real plug-in in this process, its worlds on disk or served on loopback: a link the plug-in is
// asked to open, as a click on an anchor asks, is resolved against the world's own URL and the host loads that
// world, at the viewpoint its name after '#' names; a link that cannot be followed is told by its target, and the
// world shown stays as it was.

#include "loopback_server.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include "kit/core/messageids.h"
#include "kit/core/postedtexts.h"
#include "browserhost/host.h"
#include "browserhost/options.h"
#include "browserhost/urls.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kWaitMs = 20000;

void WriteVrml(const std::string& path, const std::string& body)
{
    WriteFile(path, "#VRML V1.0 ascii\n" + body + "\n");
}

TEST(PluginAnchor, ARelativeAnchorOpenedOnTheFrameLoadsTheResolvedWorld)
{
    TempFolder folder;
    WriteVrml(folder.path + "/a/world.wrl", "WWWAnchor { name \"../other.wrl\" Cube { } }");
    WriteVrml(folder.path + "/other.wrl", "Sphere { }");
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

// The host with the real plug-in showing a world of a folder named as people name theirs; its anchor is clicked as
// a person clicks it (the view is pointed at and clicked), and the pictures of the plug-in's window before and
// after are compared.
class LinkRoad : public ::testing::Test {
protected:
    // Cameras Near and Side in front of a large cube, the anchor to `link`, so that a click in the middle of the
    // view follows it from either; a red ball beside makes the two pictures differ.
    static std::string AnchorWorld(const std::string& link)
    {
        return "DEF Cameras Switch { whichChild 0\n"
               "  DEF Near PerspectiveCamera { position 0 0 6 }\n"
               "  DEF Side PerspectiveCamera { position 1.5 0.5 6 } }\n"
               "WWWAnchor { name \"" + link + "\" Cube { width 5 height 3 depth 1 } }\n"
               "Translation { translation -1.5 -0.8 1 } Material { diffuseColor 1 0 0 } Sphere { radius 0.5 }\n";
    }
    // A world of two cameras, Near and Far, on a sphere.
    static std::string TwoCamerasWorld()
    {
        return "DEF Cameras Switch { whichChild 0\n"
               "  DEF Near PerspectiveCamera { position 0 0 4 }\n"
               "  DEF Far PerspectiveCamera { position 0 0 12 } }\n"
               "Material { diffuseColor 0 0 1 } Sphere { }\n";
    }

    void SetUp() override
    {
        std::string error;
        plugin = browserhost::LoadPluginLibrary(std::string(TAZEL_BIN_DIR) + "/npovx.so", &error);
        ASSERT_TRUE(plugin.has_value()) << error;
    }

    // Shows `world` in a new host, the previous one gone first.
    void Show(const std::string& world)
    {
        host.reset();
        host = std::make_unique<browserhost::Host>(*plugin, browserhost::HostOptions{320, 240, false});
        std::string error;
        ASSERT_TRUE(host->Start(&error)) << error;
        ASSERT_TRUE(host->Open(world));
        ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
        ASSERT_FALSE(host->WorldFailure().has_value()) << *host->WorldFailure();
    }

    // The view: the window in the middle of the plug-in's.
    HWND View() const
    {
        RECT client{};
        GetClientRect(host->PluginWindow(), &client);
        POINT middle{client.right / 2, client.bottom / 2};
        ClientToScreen(host->PluginWindow(), &middle);
        return WindowFromPoint(middle);
    }

    // Clicks the middle of the view, and points away afterwards (the anchor's tip goes), until the host rests.
    void ClickAnchor()
    {
        // Objects are picked where the view last drew them.
        Picture();
        HWND view = View();
        RECT client{};
        GetClientRect(view, &client);
        const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
        // The first move finds the object under the mouse, the second enters it.
        SendMessage(view, WM_MOUSEMOVE, 0, middle);
        SendMessage(view, WM_MOUSEMOVE, 0, middle);
        SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessage(view, WM_LBUTTONUP, 0, middle);
        ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
        if (IsWindow(view))
            SendMessage(view, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
        ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
    }

    // Asks the view to follow `url`, as an anchor's click asks.
    void Follow(const std::string& url)
    {
        ASSERT_TRUE(ovexkit::PostTextMessage(View(), WM_OVEXCOMM, CMD_OPENURL, url, nullptr));
        ASSERT_TRUE(host->RunUntilIdle(kWaitMs));
    }

    // What the plug-in's window shows, drawn afresh.
    std::vector<std::uint32_t> Picture() const
    {
        RedrawWindow(host->TopWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HWND window = host->PluginWindow();
        const win32::Surface* surface = win32::SurfaceOfWindow(window);
        POINT origin{};
        RECT client{};
        std::vector<std::uint32_t> pixels;
        if (!surface || !win32::ClientOriginInSurface(window, &origin) || !GetClientRect(window, &client))
            return pixels;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                pixels.push_back(surface->Pixel(origin.x + x, origin.y + y));
        return pixels;
    }

    // The lines told that name `text`.
    std::vector<std::string> LinesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const auto& line : host->Report().Lines())
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

    std::optional<browserhost::PluginEntryPoints> plugin;
    std::unique_ptr<browserhost::Host> host;
};

// A port of loopback nobody listens on.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

TEST_F(LinkRoad, ALinkThatCannotBeFollowedLeavesTheWorldAsItWasAndNamesItsTarget)
{
    TempFolder folder;
    const std::string dir = folder.path + "/my worlds (1996)";
    fs::create_directories(dir);
    std::ofstream(dir + "/two.wrl") << "#VRML V2.0 utf8\nShape { geometry Box { } }\n";
    LoopbackServer server(dir);
    ASSERT_TRUE(server.Running());
    const std::string dead = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/w.wrl";
    struct Case {
        std::string from;  // "disk" or "http"
        std::string link;
        std::string told;  // the line that names the target
    };
    const Case cases[] = {
        {"disk", "gone.wrl", "cannot open " + dir + "/gone.wrl: no such file"},
        {"disk", "two.wrl", "cannot open " + dir + "/two.wrl: not a VRML 1.0 world (it starts with \"#VRML V2.0 utf8\")"},
        {"http", "gone.wrl", "cannot open " + server.Url("gone.wrl") + ": HTTP status 404"},
        {"http", "two.wrl", "cannot open " + server.Url("two.wrl") + ": not a VRML 1.0 world (it starts with \"#VRML V2.0 utf8\")"},
        {"disk", dead, "cannot open " + dead + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " " + c.link);
        WriteVrml(dir + "/world.wrl", AnchorWorld(c.link));
        const std::string world = c.from == "disk" ? dir + "/world.wrl" : server.Url("world.wrl");
        Show(world);
        const std::string url = host->WorldUrl();
        const auto first = Picture();
        // The person has moved: the world is kept as it is now, not as it began.
        Follow(url + "#Side");
        const auto moved = Picture();
        ASSERT_NE(moved, first) << "the view did not move to Side";

        ClickAnchor();
        EXPECT_EQ(host->WorldUrl(), url);
        EXPECT_EQ(host->InstanceCount(), 1u);
        EXPECT_FALSE(host->WorldFailure().has_value()) << *host->WorldFailure();
        EXPECT_EQ(LinesWith("cannot open ").size(), 1u);
        EXPECT_EQ(LinesWith(c.told).size(), 1u) << "expected: " << c.told;
        EXPECT_TRUE(Picture() == moved) << "the world shown changed";
        // It goes on: another link of the world is followed.
        Follow(url + "#Near");
        EXPECT_EQ(Picture(), first);
    }
}

TEST_F(LinkRoad, ALinkOpensTheWorldBesideAndItsNameAfterTheHashPicksTheViewpointFromDiskAsOverHttp)
{
    TempFolder folder;
    const std::string dir = folder.path + "/my worlds (1996)";
    WriteVrml(dir + "/other.wrl", TwoCamerasWorld());
    LoopbackServer server(dir);
    ASSERT_TRUE(server.Running());
    // The world beside at its first camera, and at Far as a link within it takes it there.
    Show(dir + "/other.wrl");
    const auto near = Picture();
    Follow(host->WorldUrl() + "#Far");
    const auto far = Picture();
    ASSERT_NE(far, near) << "the view did not move to Far";

    struct Case {
        std::string from;
        std::string link;
        const std::vector<std::uint32_t>& shown;
    };
    const Case cases[] = {
        {"disk", "other.wrl", near},
        {"disk", "other.wrl#Far", far},
        {"http", "other.wrl", near},
        {"http", "other.wrl#Far", far},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " " + c.link);
        WriteVrml(dir + "/world.wrl", AnchorWorld(c.link));
        Show(c.from == "disk" ? dir + "/world.wrl" : server.Url("world.wrl"));
        ClickAnchor();
        const std::string other = c.from == "disk" ? browserhost::FileUrlFromPath(dir + "/other.wrl")
                                                   : server.Url("other.wrl");
        EXPECT_EQ(host->WorldUrl(), other);
        EXPECT_EQ(host->InstanceCount(), 1u);
        EXPECT_FALSE(host->WorldFailure().has_value());
        const std::string named = c.from == "disk" ? dir + "/other.wrl" : other;
        EXPECT_EQ(LinesWith("opening " + named).size(), 1u);
        EXPECT_TRUE(LinesWith("cannot open").empty());
        EXPECT_TRUE(LinesWith("no viewpoint").empty());
        EXPECT_TRUE(Picture() == c.shown) << "not shown from the camera the link names";
    }
}

TEST_F(LinkRoad, ALinksNameThatNamesNoViewpointIsToldAndItsWorldShownFromItsStart)
{
    TempFolder folder;
    WriteVrml(folder.path + "/other.wrl", TwoCamerasWorld());
    WriteVrml(folder.path + "/world.wrl", AnchorWorld("other.wrl#Nowhere"));
    Show(folder.path + "/other.wrl");
    const auto near = Picture();
    Show(folder.path + "/world.wrl");
    ClickAnchor();
    EXPECT_EQ(host->WorldUrl(), browserhost::FileUrlFromPath(folder.path + "/other.wrl"));
    EXPECT_EQ(LinesWith(folder.path + "/other.wrl: no viewpoint named \"Nowhere\"").size(), 1u);
    EXPECT_TRUE(Picture() == near);
}

} // namespace
