// The program in a window on an X server of the test's own, worked by a scripted person through XTest: the
// right-click menu's sub-menus open and their entries take effect, and a world that cannot be shown is told
// in a message box over the window.

#include "loopback_server.h"
#include "png_region.h"
#include "temp_folder.h"
#include "xvfb.h"

#include "browserhost/urls.h"

#include <gtest/gtest.h>

#if TAZEL_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x11_window.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;

const std::string kCorpus = TAZEL_CORPUS_DIR;
const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

// Waits up to `limit` for `done`, looking again every 50 ms.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = 30s)
{
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// The program showing `world` in a window on `xserver`, its standard error kept in `errors`.
class WindowedTazel {
public:
    WindowedTazel(const Xvfb& xserver, const std::string& world, const std::string& errors)
    {
        started = SpawnOn(xserver, kTazel, world, &pid, errors.c_str());
    }
    ~WindowedTazel()
    {
        if (started && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Waits for the program to end; its exit code, -1 when it did not end in time (it is killed then).
    int Wait(std::chrono::seconds limit = 20s)
    {
        int status = 0;
        WaitFor([&] { return ended = waitpid(pid, &status, WNOHANG) == pid; }, limit);
        if (!ended)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool started = false;

private:
    pid_t pid = 0;
    bool ended = false;
};

std::set<Window> MappedTopWindows(Display* display)
{
    std::set<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attrs{};
            if (XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable)
                found.insert(children[i]);
        }
        if (children)
            XFree(children);
    }
    return found;
}

// A window mapped since `before` was taken (a pop-up menu), 0 when none came.
Window NewWindow(Display* display, const std::set<Window>& before)
{
    Window found = 0;
    WaitFor([&] {
        for (Window w : MappedTopWindows(display))
            if (!before.count(w))
                found = w;
        return found != 0;
    }, 10s);
    return found;
}

pngregion::Image Grab(Display* display, Window window, int width, int height)
{
    pngregion::Image image;
    if (XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
            AllPlanes, ZPixmap)) {
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF));
        XDestroyImage(shot);
    }
    return image;
}

void Click(Display* display, int x, int y, unsigned button)
{
    XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
}

constexpr std::uint32_t kBarGrey = 0xC0C0C0, kChecked = 0xE0E0E0;
constexpr int kItemHeight = 20, kSeparatorHeight = 8;

// The left edges of the navigation bar's button faces along the bottom 48 pixels of a 640x480 page.
std::vector<int> ButtonFaces(const pngregion::Image& shot)
{
    std::vector<int> faces;
    const int y = 480 - 48 + 4;
    for (int x = 0; x < 300; ++x) {
        const bool face = !pngregion::Near(shot.Pixel(x, y + 18), kBarGrey, 0);
        if (face && (faces.empty() || x > faces.back() + 36))
            faces.push_back(x);
    }
    return faces;
}

bool Checked(const pngregion::Image& shot, int face)
{
    const int y = 480 - 48 + 4;
    return pngregion::Share(shot, pngregion::Box{face + 4, y + 4, face + 10, y + 10}, kChecked) > 0.9;
}

class WindowRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (xserver.name().empty())
            GTEST_SKIP() << "Xvfb is not installed or did not start";
        display = XOpenDisplay(xserver.name().c_str());
        ASSERT_NE(display, nullptr);
        // Menus come and go while their windows are looked at: a window gone meanwhile is no failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    Xvfb xserver;
    Display* display = nullptr;
    TempFolder folder;
};

TEST_F(WindowRoad, TheRightClickMenusSubmenusOpenAndTheirEntriesTakeEffect)
{
    const std::string world = kCorpus + "/vrml_1/cones.wrl";
    WindowedTazel program(xserver, world, folder.path + "/stderr.txt");
    ASSERT_TRUE(program.started);
    const std::string title = "Tazel - " + browserhost::FileUrlFromPath(world);
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindowTitled(display, title, TitleMatch::Prefix)) != 0; }));
    // The page is drawn: the bar shows its buttons with Walk checked.
    std::vector<int> faces;
    ASSERT_TRUE(WaitFor([&] {
        const auto shot = Grab(display, window, 640, 480);
        faces = ButtonFaces(shot);
        return faces.size() == 5 && Checked(shot, faces[0]);
    })) << "the navigation bar never showed";
    XWindowAttributes attrs{};
    XGetWindowAttributes(display, window, &attrs);

    // Chooses the entry whose top is `entryTop` pixels inside the sub-menu at `item` (counted without
    // separators) of the view's menu, clicking as a person does.
    const auto choose = [&](int item, int entryTop) {
        auto before = MappedTopWindows(display);
        Click(display, attrs.x + 320, attrs.y + 100, Button3);
        const Window menu = NewWindow(display, before);
        ASSERT_NE(menu, 0u) << "no menu opened";
        XWindowAttributes m{};
        XGetWindowAttributes(display, menu, &m);
        // The menu: (ViewPoints, separator,) Navigation, Lights, Detail, separator, Heads up Display, Options,
        // separator, About; its first item starts 2 pixels inside its one-pixel border.
        const bool viewpoints = m.height > 140;
        const int top = 1 + 2 + (viewpoints ? kItemHeight + kSeparatorHeight : 0);
        const int tops[] = {top, top + kItemHeight, top + 2 * kItemHeight,
            top + 3 * kItemHeight + kSeparatorHeight, top + 4 * kItemHeight + kSeparatorHeight};
        before = MappedTopWindows(display);
        Click(display, m.x + 30, m.y + tops[item] + kItemHeight / 2, Button1);
        const Window sub = NewWindow(display, before);
        ASSERT_NE(sub, 0u) << "the sub-menu did not open";
        XWindowAttributes s{};
        XGetWindowAttributes(display, sub, &s);
        Click(display, s.x + 30, s.y + 1 + entryTop + kItemHeight / 2, Button1);
        ASSERT_TRUE(WaitFor([&] { return !MappedTopWindows(display).count(sub); })) << "the menus stayed";
    };

    // Navigation > Fly (its second item): the sub-menu opens and the choice closes the menus.
    choose(0, 2 + kItemHeight);
    // Options > Navigation Bar (after two items and a separator): the bar goes and the view fills the page.
    choose(4, 2 + 2 * kItemHeight + kSeparatorHeight);
    EXPECT_TRUE(WaitFor([&] {
        const auto shot = Grab(display, window, 640, 480);
        return pngregion::Share(shot, pngregion::Box{300, 440, 640, 476}, kBarGrey) < 0.1;
    })) << "the navigation bar stayed";

    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(), 0);
}

TEST_F(WindowRoad, AWorldThatCannotBeShownIsToldInAMessageBox)
{
    const std::string world = folder.path + "/two.wrl";
    std::ofstream(world) << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
    WindowedTazel program(xserver, world, folder.path + "/stderr.txt");
    ASSERT_TRUE(program.started);
    // The window is named after the world first; the box over it is "Tazel".
    const std::string title = "Tazel - " + browserhost::FileUrlFromPath(world);
    ASSERT_TRUE(WaitFor([&] { return FindWindowTitled(display, title, TitleMatch::Prefix) != 0; }));
    Window box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = FindWindowTitled(display, "Tazel")) != 0; })) << "no message box";
    SendWindowManagerClose(display, box);
    EXPECT_EQ(program.Wait(), 1);
    std::ifstream in(folder.path + "/stderr.txt");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "tazel: " + world + ": not a VRML 1.0 world (it starts with \"#VRML V2.0 utf8\")");
}

TEST_F(WindowRoad, ClosingTheWindowWhileTheWorldLoadsEndsTheProgram)
{
    LoopbackServer server(kCorpus);
    ASSERT_TRUE(server.Running());
    // The server answers this one only after 30 seconds: the program must not wait for it.
    const std::string world = server.Url("slow.wrl");
    WindowedTazel program(xserver, world, folder.path + "/stderr.txt");
    ASSERT_TRUE(program.started);
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindowTitled(display, "Tazel - " + world)) != 0; }));
    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(20s), 0) << "the program did not end before the world arrived";
}

} // namespace

#endif
