// The program in a window on an X server of the test's own, worked by a scripted person through XTest: the
// right-click menu's sub-menus open and their entries take effect, and a world that cannot be shown, or a local
// inline or texture that is missing, is told in a message box over the window.

#include "support/corpus.h"
#include "support/file_bytes.h"
#include "support/gzip_bytes.h"
#include "loopback_server.h"
#include "support/png_region.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"
#include "support/xvfb.h"

#include "browserhost/report.h"
#include "browserhost/urls.h"

#include <gtest/gtest.h>

#if TAZEL_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/x11_window.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <cerrno>

#include <sys/wait.h>

namespace {

// The window's title of a world from disk: the world by its path.
std::string LocalTitle(const std::string& world)
{
    return "Tazel - " + browserhost::ShownName(browserhost::FileUrlFromPath(world));
}

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

// The program showing `world` in a window on `xserver`, its standard error kept in `errors`; with `tmp`, in a
// process group of its own with `tmp` as its temporary folder; with `extra`, these variables ("NAME=value") added
// to its environment.
class WindowedTazel {
public:
    WindowedTazel(const Xvfb& xserver, const std::string& world, const std::string& errors, const std::string& tmp = {},
        const std::vector<std::string>& extra = {})
        : program({kTazel, world}, Options(xserver, errors, tmp, extra))
    {
    }
    bool Started() const { return program.Started(); }
    // Whether any process of its group is left (only for a program in a group of its own).
    bool GroupLeft() const { return program.GroupLeft(); }
    // Waits for the program to end; its exit code, -1 when it did not end in time (it is killed when the test
    // leaves it).
    int Wait(std::chrono::seconds limit = 20s)
    {
        const auto end = program.Wait(limit);
        return end && WIFEXITED(end->status) ? WEXITSTATUS(end->status) : -1;
    }

private:
    static SpawnOptions Options(const Xvfb& xserver, const std::string& errors, const std::string& tmp,
        const std::vector<std::string>& extra)
    {
        std::vector<std::string> environment = tmp.empty() ? EnvironmentOn(xserver) : EnvironmentOn(xserver, tmp);
        environment.insert(environment.end(), extra.begin(), extra.end());
        SpawnOptions options = SpawnOptions().Env(std::move(environment)).Errors(errors);
        return tmp.empty() ? std::move(options) : std::move(options).OwnGroup();
    }

    SpawnedProgram program;
};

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

    // The program's window of that title once it shows; 0 when it never does.
    Window ShownWindow(const std::string& title, TitleMatch match = TitleMatch::Whole)
    {
        Window window = 0;
        WaitFor([&] { return (window = FindWindowTitled(display, title, match)) != 0; });
        return window;
    }

    Xvfb xserver;
    Display* display = nullptr;
    TempFolder folder;
};

TEST_F(WindowRoad, TheRightClickMenusSubmenusOpenAndTheirEntriesTakeEffect)
{
    const std::string world = kOwnCones;
    WindowedTazel program(xserver, world, folder.path + "/stderr.txt");
    ASSERT_TRUE(program.Started());
    const std::string title = LocalTitle(world);
    const Window window = ShownWindow(title, TitleMatch::Prefix);
    ASSERT_NE(window, 0u);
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

    // Navigation > Fly (its second item): the sub-menu opens, the choice closes the menus, and the bar shows
    // Fly checked in Walk's place (the faces are where the first picture found them).
    choose(0, 2 + kItemHeight);
    EXPECT_TRUE(WaitFor([&] {
        const auto shot = Grab(display, window, 640, 480);
        return Checked(shot, faces[1]) && !Checked(shot, faces[0]);
    })) << "the navigation bar did not show Fly checked";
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
    struct Case {
        const char* name;
        std::string content;
        const char* why;  // what is said after "not a VRML 1.0 world"
    };
    // The second's start unpacks to a right header: only the reader finds that the whole cannot be unpacked.
    const Case cases[] = {
        {"two.wrl", "#VRML V2.0 utf8\nShape { geometry Box {} }\n", "it starts with \"#VRML V2.0 utf8\""},
        {"short.wrz", CutShortGzipWorld(), "it is gzip-compressed but cannot be unpacked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string world = folder.path + "/" + c.name;
        std::ofstream(world, std::ios::binary) << c.content;
        const std::string errors = folder.path + "/" + c.name + ".stderr";
        WindowedTazel program(xserver, world, errors);
        ASSERT_TRUE(program.Started());
        // The window is named after the world first; the box over it is "Tazel".
        const std::string title = LocalTitle(world);
        ASSERT_NE(ShownWindow(title, TitleMatch::Prefix), 0u);
        const Window box = ShownWindow("Tazel");
        ASSERT_NE(box, 0u) << "no message box";
        SendWindowManagerClose(display, box);
        EXPECT_EQ(program.Wait(), 1);
        std::ifstream in(errors);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, "tazel: " + world + ": not a VRML 1.0 world (" + c.why + ")");
    }
}

TEST_F(WindowRoad, ALocalInlineAndTextureThatAreMissingAreToldInAMessageBox)
{
    const std::string world = folder.path + "/main.wrl";
    std::ofstream(world) << "#VRML V1.0 ascii\nWWWInline { name \"gone.wrl\" }\n"
                            "Texture2 { filename \"gone.png\" } Cube {}\n";
    const std::string errors = folder.path + "/main.stderr";
    WindowedTazel program(xserver, world, errors);
    ASSERT_TRUE(program.Started());
    const Window window = ShownWindow(LocalTitle(world), TitleMatch::Prefix);
    ASSERT_NE(window, 0u);
    auto told = [&] {
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Each box is answered as it comes; both lines are told, the first of them in a box.
    bool boxed = false;
    const bool allTold = WaitFor([&] {
        if (const Window box = FindWindowTitled(display, "Tazel")) {
            boxed = boxed || told().find(": no such file") != std::string::npos;
            SendWindowManagerClose(display, box);
        }
        const std::string text = told();
        return boxed && text.find("gone.wrl: no such file") != std::string::npos &&
            text.find("gone.png: no such file") != std::string::npos;
    });
    EXPECT_TRUE(boxed) << "no message box";
    EXPECT_TRUE(allTold) << told();
    for (const char* gone : {"gone.wrl", "gone.png"})
        EXPECT_NE(told().find("tazel: " + world + ": cannot fetch " + folder.path + "/" + gone + ": no such file\n"),
            std::string::npos)
            << told();
    // The world was shown all the same: the window closes as ever.
    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(), 0);
}

TEST_F(WindowRoad, ALinkThatCannotBeFollowedIsToldInABoxAndTheWorldStays)
{
    // A red anchor on the left to a VRML 2.0 world beside, a green one on the right to a world that is not there.
    const std::string dir = folder.path + "/my worlds (1996)";
    fs::create_directories(dir);
    std::ofstream(dir + "/two.wrl") << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
    const std::string world = dir + "/world.wrl";
    std::ofstream(world) << "#VRML V1.0 ascii\nPerspectiveCamera { position 0 0 8 }\n"
                            "Separator { Translation { translation -2 0 0 } Material { diffuseColor 1 0 0 }\n"
                            "  WWWAnchor { name \"two.wrl\" Cube { width 3 height 4 } } }\n"
                            "Separator { Translation { translation 2 0 0 } Material { diffuseColor 0 1 0 }\n"
                            "  WWWAnchor { name \"gone.wrl\" Cube { width 3 height 4 } } }\n";
    const std::string errors = folder.path + "/links.stderr";
    WindowedTazel program(xserver, world, errors);
    ASSERT_TRUE(program.Started());
    const Window window = ShownWindow("Tazel - ", TitleMatch::Prefix);
    ASSERT_NE(window, 0u);
    XWindowAttributes attrs{};
    XGetWindowAttributes(display, window, &attrs);
    const auto lit = [](std::uint32_t pixel, int shift) { return ((pixel >> shift) & 0xFF) > 0x40; };
    // The world as drawn once the window is at rest: two looks in a row show the same.
    pngregion::Image before;
    ASSERT_TRUE(WaitFor([&] {
        const pngregion::Image shot = Grab(display, window, 640, 480);
        const bool rest = shot.pixels == before.pixels;
        before = shot;
        return rest && lit(before.Pixel(190, 200), 16) && !lit(before.Pixel(190, 200), 8) &&
            lit(before.Pixel(450, 200), 8) && !lit(before.Pixel(450, 200), 16);
    })) << "the world was never drawn";
    const auto told = [&] {
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    struct Link {
        int x;
        std::string line;
    };
    const Link links[] = {
        {190, "tazel: cannot open " + dir + "/two.wrl: not a VRML 1.0 world (it starts with \"#VRML V2.0 utf8\")\n"},
        {450, "tazel: cannot open " + dir + "/gone.wrl: no such file\n"},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.line);
        // Pointed at, then clicked, as a person does.
        XTestFakeMotionEvent(display, 0, attrs.x + link.x - 4, attrs.y + 200, CurrentTime);
        Click(display, attrs.x + link.x, attrs.y + 200, Button1);
        const Window box = ShownWindow("Tazel");
        ASSERT_NE(box, 0u) << "no message box";
        EXPECT_NE(told().find(link.line), std::string::npos) << told();
        SendWindowManagerClose(display, box);
        ASSERT_TRUE(WaitFor([&] { return FindWindowTitled(display, "Tazel") == 0; })) << "the box stayed";
        // The program goes on with its world as it was, once the pointer has left the anchor and its tip (the
        // status line at the top keeps naming the link last pointed at). The pointer moves again at each look: a
        // move that came while the program was still ending the box's loop, its window not yet taking input
        // again, left the tip standing.
        const auto belowStatus = [](const pngregion::Image& shot) {
            return std::vector<std::uint32_t>(shot.pixels.begin() + 24 * shot.width, shot.pixels.end());
        };
        int step = 0;
        EXPECT_TRUE(WaitFor([&] {
            XTestFakeMotionEvent(display, 0, attrs.x + 320 + (step ^= 1), attrs.y + 470, CurrentTime);
            XFlush(display);
            return belowStatus(Grab(display, window, 640, 480)) == belowStatus(before);
        })) << "the window does not show its world as it was";
    }
    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(), 0);
}

TEST_F(WindowRoad, AMessageBoxOfManyLinesFitsTheScreenAndItsOkButtonAnswersIt)
{
    // Sixty cubes, each naming a texture that is not there: sixty lines, told in one box or a few.
    const std::string world = folder.path + "/lost.wrl";
    {
        std::ofstream out(world);
        out << "#VRML V1.0 ascii\nSeparator {\n";
        for (int i = 0; i < 60; ++i)
            out << "Separator { Translation { translation " << i % 10 - 5 << " " << i / 10 - 3
                << " -12 } Texture2 { filename \"lost-texture-" << i << ".png\" } Cube { width 0.5 height 0.5 depth 0.5 } }\n";
        out << "}\n";
    }
    const std::string errors = folder.path + "/lost.stderr";
    WindowedTazel program(xserver, world, errors);
    ASSERT_TRUE(program.Started());
    const Window window = ShownWindow(LocalTitle(world), TitleMatch::Prefix);
    ASSERT_NE(window, 0u);
    const auto toldLines = [&] {
        std::ifstream in(errors);
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            lines += line.find(": no such file") != std::string::npos;
        return lines;
    };
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // Each box is answered by a click on its OK button, centred 32 pixels above the box's bottom edge (its border,
    // the gap under the button and half the button).
    int boxes = 0;
    const bool allAnswered = WaitFor([&] {
        const Window box = FindWindowTitled(display, "Tazel");
        if (box) {
            XWindowAttributes attrs{};
            XGetWindowAttributes(display, box, &attrs);
            if (attrs.map_state != IsViewable)
                return false;
            EXPECT_GE(attrs.x, 0);
            EXPECT_GE(attrs.y, 0);
            EXPECT_LE(attrs.x + attrs.width, screenWidth) << "the box passes the screen's right edge";
            EXPECT_LE(attrs.y + attrs.height, screenHeight) << "the box passes the screen's foot";
            Click(display, attrs.x + attrs.width / 2, attrs.y + attrs.height - 1 - 20 - 12, Button1);
            EXPECT_TRUE(WaitFor([&] { return FindWindowTitled(display, "Tazel") != box; }))
                << "a click on the OK button did not answer the box";
            ++boxes;
            return false;
        }
        return toldLines() == 60;
    }, 120s);
    EXPECT_TRUE(allAnswered) << toldLines() << " lines told";
    EXPECT_GE(boxes, 1);
    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(), 0);
}

TEST_F(WindowRoad, AboutHandsItsPageToTheDesktopsBrowserWhereverTheWorldCameFrom)
{
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    const std::string opener = folder.path + "/opener";
    const std::string log = folder.path + "/opened.txt";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$@\" >>'" << log << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    // A world from the web may open no local page but the program's own.
    for (const std::string& world : {browserhost::FileUrlFromPath(kOwnCones), server.Url("cones.wrl")}) {
        SCOPED_TRACE(world);
        fs::remove(log);
        const std::string errors = folder.path + "/stderr.txt";
        WindowedTazel program(xserver, world, errors, {}, {"TAZEL_PAGE_OPENER=" + opener});
        ASSERT_TRUE(program.Started());
        const Window window = ShownWindow("Tazel - " + browserhost::ShownName(world), TitleMatch::Prefix);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(WaitFor([&] { return ButtonFaces(Grab(display, window, 640, 480)).size() == 5; }))
            << "the world never showed";
        XWindowAttributes attrs{};
        XGetWindowAttributes(display, window, &attrs);
        const auto before = MappedTopWindows(display);
        Click(display, attrs.x + 320, attrs.y + 100, Button3);
        const Window menu = NewWindow(display, before);
        ASSERT_NE(menu, 0u) << "no menu opened";
        // The last item, About, is a row above the menu's foot (its one-pixel border and two pixels inside).
        XWindowAttributes m{};
        XGetWindowAttributes(display, menu, &m);
        Click(display, m.x + 30, m.y + m.height - 1 - 2 - kItemHeight / 2, Button1);
        std::string opened;
        EXPECT_TRUE(WaitFor([&] {
            std::ifstream in(log);
            return std::getline(in, opened) && !opened.empty();
        })) << "the page was not handed over: " << ReadFile(errors);
        // One argument: the page's "file:" URL.
        EXPECT_TRUE(opened.starts_with("file:///")) << opened;
        EXPECT_TRUE(opened.ends_with("/data/tazel.htm|")) << opened;
        EXPECT_EQ(std::count(opened.begin(), opened.end(), '|'), 1) << opened;
        // The world stays.
        EXPECT_EQ(FindWindowTitled(display, "Tazel"), 0u) << "a box came";
        SendWindowManagerClose(display, window);
        EXPECT_EQ(program.Wait(), 0);
    }
}

TEST_F(WindowRoad, TheAuthorNoticeIsToldOnStandardErrorAsWellAsInItsBox)
{
    const std::string world = kOwnCones;
    const std::string errors = folder.path + "/stderr.txt";
    WindowedTazel program(xserver, world, errors);
    ASSERT_TRUE(program.Started());
    const Window window = ShownWindow(LocalTitle(world), TitleMatch::Prefix);
    ASSERT_NE(window, 0u);
    std::vector<int> faces;
    ASSERT_TRUE(WaitFor([&] { return (faces = ButtonFaces(Grab(display, window, 640, 480))).size() == 5; }))
        << "the world never showed";
    XWindowAttributes attrs{};
    XGetWindowAttributes(display, window, &attrs);
    // Walk, Fly, Point, Author, Chat: the fourth face switches to Author, whose first switch says it is not built.
    Click(display, attrs.x + faces[3] + 18, attrs.y + 480 - 48 + 4 + 18, Button1);
    const std::string caption = "Sorry, this Tazel feature is not available yet";
    const Window box = ShownWindow(caption);
    ASSERT_NE(box, 0u) << "no notice";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(errors).find("tazel: " + caption + ": VRML in-place authoring") == 0; }))
        << ReadFile(errors);
    SendWindowManagerClose(display, box);
    EXPECT_TRUE(WaitFor([&] { return FindWindowTitled(display, caption) == 0; }));
    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(), 0);
    // Told once, and in no box of the host's.
    const std::string told = ReadFile(errors);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

// The cells of the page's gauge (8 x 8, green inside a dark frame, one pixel apart from x 2, y 2) lit along
// the row through their middles.
int LitGaugeCells(const pngregion::Image& shot)
{
    int cells = 0;
    bool inCell = false;
    for (int x = 2; x < shot.width; ++x) {
        const bool lit = pngregion::Near(shot.Pixel(x, 6), 0x00A000, 8);
        cells += lit && !inCell;
        inCell = lit;
    }
    return cells;
}

TEST_F(WindowRoad, WhileTheWorldsBytesArriveThePageShowsHowManyHaveCome)
{
    // The server sends the first half of the world, then waits for the test to open its gate.
    fs::copy_file(kOwnCones, folder.path + "/cones.wrl");
    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    struct Case {
        const char* route;
        bool announced;
    };
    for (const Case& c : {Case{"gated/cones.wrl", true}, Case{"gated-chunked/cones.wrl", false}}) {
        SCOPED_TRACE(c.route);
        fs::remove(folder.path + "/cones.wrl.go");
        const std::string world = server.Url(c.route);
        WindowedTazel program(xserver, world, folder.path + "/stderr.txt");
        ASSERT_TRUE(program.Started());
        const Window window = ShownWindow("Tazel - " + world, TitleMatch::Prefix);
        ASSERT_NE(window, 0u);
        if (c.announced) {
            // Half of the announced length: half of the view's 32 cells of a 640-pixel page, and no more while
            // the gate is shut.
            int cells = 0;
            EXPECT_TRUE(WaitFor([&] { return (cells = LitGaugeCells(Grab(display, window, 640, 480))) >= 16; }))
                << cells << " cells";
            EXPECT_EQ(cells, 16);
        } else {
            // No length: the kilobytes that came, in green at the foot of the page.
            EXPECT_TRUE(WaitFor([&] {
                return pngregion::Share(Grab(display, window, 640, 480), pngregion::Box{5, 450, 60, 480}, 0x00FF00, 40)
                    > 0.005;
            })) << "no count of the bytes showed";
        }
        std::ofstream(folder.path + "/cones.wrl.go") << "go";
        // The whole world arrives and the view replaces the page: its bar shows.
        EXPECT_TRUE(WaitFor([&] { return ButtonFaces(Grab(display, window, 640, 480)).size() == 5; }, 120s))
            << "the world never showed";
        SendWindowManagerClose(display, window);
        EXPECT_EQ(program.Wait(), 0);
    }
}

TEST_F(WindowRoad, WhileInlinesLoadTheViewShowsHowManyAreServed)
{
    // Two inlines: the first comes at once, the second's server waits for the test to open its gate.
    std::ofstream(folder.path + "/main.wrl") << "#VRML V1.0 ascii\nSeparator {\n"
        "  Separator { Translation { translation -2 0 0 } WWWInline { name \"a.wrl\" } }\n"
        "  Separator { Translation { translation 2 0 0 } WWWInline { name \"gated/b.wrl\" } }\n}\n";
    std::ofstream(folder.path + "/a.wrl") << "#VRML V1.0 ascii\nCube {}\n";
    std::ofstream(folder.path + "/b.wrl") << "#VRML V1.0 ascii\nSphere {}\n";
    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    const std::string world = server.Url("main.wrl");
    WindowedTazel program(xserver, world, folder.path + "/stderr.txt");
    ASSERT_TRUE(program.Started());
    const Window window = ShownWindow("Tazel - " + world);
    ASSERT_NE(window, 0u);
    // The download status line, in green at the foot of the view (above the 48-pixel bar).
    const auto statusShown = [&] {
        return pngregion::Share(Grab(display, window, 640, 480), pngregion::Box{5, 410, 160, 432}, 0x00FF00, 40) > 0.005;
    };
    EXPECT_TRUE(WaitFor(statusShown, 120s)) << "no count of the served inlines showed";
    std::ofstream(folder.path + "/b.wrl.go") << "go";
    EXPECT_TRUE(WaitFor([&] { return !statusShown(); }, 120s)) << "the count stayed once every inline was served";
    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(), 0);
}

TEST_F(WindowRoad, ClosingTheWindowWhileTheWorldLoadsEndsTheProgram)
{
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    // The server answers this one only after 30 seconds: the program must not wait for it.
    const std::string world = server.Url("slow.wrl");
    WindowedTazel program(xserver, world, folder.path + "/stderr.txt");
    ASSERT_TRUE(program.Started());
    const Window window = ShownWindow("Tazel - " + world);
    ASSERT_NE(window, 0u);
    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(20s), 0) << "the program did not end before the world arrived";
}

// `xdotool windowclose`: another client destroys the program's window. The program ends as a close ends it,
// whether its world is shown or still on its way.
TEST_F(WindowRoad, AWindowAnotherProgramDestroysEndsTheProgramAsACloseDoes)
{
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    const std::string shown = folder.path + "/cone.wrl";
    std::ofstream(shown) << "#VRML V1.0 ascii\nSeparator { Cone {} }\n";
    const struct {
        const char* what;
        std::string world;
        std::string title;
        TitleMatch match;
    } cases[] = {
        {"a world shown", shown, LocalTitle(shown), TitleMatch::Prefix},
        // The server answers this one only after 30 seconds.
        {"a world on its way", server.Url("slow.wrl"), "Tazel - " + server.Url("slow.wrl"), TitleMatch::Whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tmp = folder.path + "/tmp-" + std::to_string(&c - cases);
        fs::create_directories(tmp);
        WindowedTazel program(xserver, c.world, folder.path + "/stderr.txt", tmp);
        ASSERT_TRUE(program.Started());
        const Window window = ShownWindow(c.title, c.match);
        ASSERT_NE(window, 0u);
        XDestroyWindow(display, window);
        XFlush(display);
        EXPECT_EQ(program.Wait(60s), 0) << "the program went on without its window";
        EXPECT_FALSE(program.GroupLeft()) << "processes of the program were left";
        EXPECT_TRUE(fs::is_empty(tmp)) << "the program left files in its temporary folder";
    }
}

TEST_F(WindowRoad, ClosingTheWindowWhileAWorldIsBuiltEndsTheProgramLeavingNothing)
{
    // A world whose build takes a while: many small Separators.
    {
        std::ofstream out(folder.path + "/many.wrl");
        out << "#VRML V1.0 ascii\nSeparator {\n";
        for (int i = 0; i < 20000; ++i)
            out << "Separator { Translation { translation " << i % 100 << " " << i / 100 << " -50 } Cube {} }\n";
        out << "}\n";
    }
    const std::string tmp = folder.path + "/tmp";
    fs::create_directories(tmp);
    const std::string world = folder.path + "/many.wrl";
    WindowedTazel program(xserver, world, folder.path + "/stderr.txt", tmp);
    ASSERT_TRUE(program.Started());
    const std::string title = LocalTitle(world);
    const Window window = ShownWindow(title, TitleMatch::Prefix);
    ASSERT_NE(window, 0u);
    // The build gauge's first cell (blue, right of the 32 cells of the parse gauge) says the build is under way.
    const int buildRow = 2 + 32 * 9;
    ASSERT_TRUE(WaitFor([&] {
        const auto shot = Grab(display, window, 640, 20);
        return pngregion::Near(shot.Pixel(buildRow + 4, 6), 0x0060C8, 8);
    }, 300s)) << "the build's gauge never showed";
    SendWindowManagerClose(display, window);
    EXPECT_EQ(program.Wait(120s), 0) << "closing the window did not end the program";
    EXPECT_FALSE(program.GroupLeft()) << "processes of the program were left";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the program left files in its temporary folder";
}

} // namespace

#endif
