// The whole road through the program: `tazel` with the real plug-in on worlds of our own and of the corpus,
// given as a path, a "file:" URL and over http, and its exit codes.

#include "loopback_server.h"
#include "program_run.h"
#include "support/corpus.h"
#include "support/png_region.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "vrml/picture_compare.h"

#include "browserhost/report.h"
#include "browserhost/urls.h"

#include <gtest/gtest.h>

#if TAZEL_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>

#include "support/x11_window.h"
#endif

#include <chrono>
#include <cstring>
#include <thread>


#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;


TEST(Road, AWorldShowsTheSameAsAPathAFileUrlAndOverHttp)
{
    SKIP_WITHOUT_CORPUS();
    TempFolder folder;
    LoopbackServer server(kCorpus);
    ASSERT_TRUE(server.Running());
    const std::string world = kCorpus + "/vrml_engine_doc_simple_examples/leaking.wrl";
    const std::vector<std::string> sources = {world, browserhost::FileUrlFromPath(world),
        server.Url("vrml_engine_doc_simple_examples/leaking.wrl")};
    std::vector<pngregion::Image> shown;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i]);
        const std::string png = folder.path + "/shown" + std::to_string(i) + ".png";
        const ProgramRun run = Tazel({"--png", png, "--size", "800x450", "--embed", sources[i]}, folder.path);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        shown.push_back(pngregion::Load(png));
        EXPECT_EQ(shown.back().width, 800);
        EXPECT_EQ(shown.back().height, 450);
    }
    EXPECT_EQ(shown[0].pixels, shown[1].pixels);
    EXPECT_EQ(shown[0].pixels, shown[2].pixels);
}

TEST(Road, AnEmbeddedWorldAgreesWithItsScreenshotFromAPathAFileUrlAndHttp)
{
    SKIP_WITHOUT_CORPUS();
    TempFolder folder;
    LoopbackServer server(kCorpus);
    ASSERT_TRUE(server.Running());
    const std::string world = "vrml_engine_doc_simple_examples/leaking.wrl";
    picture::Image reference;
    {
        const auto png = pngregion::Load(kCorpus + "/" + world + "_screenshot.png");
        reference = {png.width, png.height, png.pixels};
    }
    ASSERT_FALSE(reference.pixels.empty());
    const auto expected = picture::Summarise(reference);
    for (const std::string& source : {kCorpus + "/" + world, browserhost::FileUrlFromPath(kCorpus + "/" + world),
             server.Url(world)}) {
        SCOPED_TRACE(source);
        const std::string out = folder.path + "/out.png";
        ASSERT_EQ(Tazel({"--png", out, "--size", "800x450", "--embed", source}, folder.path).exitCode, 0);
        const auto png = pngregion::Load(out);
        const picture::Verdict verdict = picture::Compare(picture::Summarise({png.width, png.height, png.pixels}),
            expected);
        SCOPED_TRACE(verdict.details);
        EXPECT_TRUE(verdict.background);
        EXPECT_TRUE(verdict.box);
        EXPECT_TRUE(verdict.cells);
    }
}

TEST(Road, ACompressedWorldOverHttpShowsLikeItsPlainTwin)
{
    TempFolder folder;
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    const std::string plain = folder.path + "/plain.png";
    const std::string packed = folder.path + "/packed.png";
    EXPECT_EQ(Tazel({"--png", plain, "--size", "320x200", server.Url("cones.wrl")}, folder.path).exitCode, 0);
    EXPECT_EQ(Tazel({"--png", packed, "--size", "320x200", server.Url("cones.wrl.gz")},
                  folder.path)
                  .exitCode,
        0);
    const auto a = pngregion::Load(plain);
    const auto b = pngregion::Load(packed);
    ASSERT_EQ(a.width, 320);
    EXPECT_EQ(a.pixels, b.pixels);
}

// A full page: the world's frame shows the navigation bar along its bottom, its four mode buttons with
// Walk checked, then after a gap the chat button; the view above it; the chat bar stays hidden.
TEST(Road, AFullPageShowsTheNavigationBarUnderTheView)
{
    TempFolder folder;
    const std::string png = folder.path + "/page.png";
    const ProgramRun run = Tazel({"--png", png, "--size", "640x480", kOwnCones}, folder.path);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const pngregion::Image shot = pngregion::Load(png);
    ASSERT_EQ(shot.height, 480);
    constexpr std::uint32_t kBarGrey = 0xC0C0C0, kViewBackground = 0x333333;
    // The bar: 48 pixels of light grey under the view, which keeps its own background above.
    const pngregion::Box bar{0, 480 - 48, 640, 480};
    EXPECT_GT(pngregion::Share(shot, pngregion::Box{300, 440, 640, 476}, kBarGrey), 0.9) << "the bar beyond the buttons";
    EXPECT_GT(pngregion::Share(shot, pngregion::Box{0, 0, 640, 420}, kViewBackground), 0.8) << "the view above";
    EXPECT_LT(pngregion::Share(shot, bar, kViewBackground), 0.01) << "no view under the bar";
    // Five button faces (36 pixels each, not grey at their centres' marks); Walk's face is lit.
    const int y = 480 - 48 + 4;
    std::vector<int> faces;
    for (int x = 0; x < 300; ++x) {
        const bool face = !pngregion::Near(shot.Pixel(x, y + 18), kBarGrey, 0);
        if (face && (faces.empty() || x > faces.back() + 36))
            faces.push_back(x);
    }
    ASSERT_EQ(faces.size(), 5u);
    EXPECT_GT(faces[4] - faces[3], faces[3] - faces[2]) << "a gap before the chat button";
    EXPECT_GT(pngregion::Share(shot, pngregion::Box{faces[0] + 4, y + 4, faces[0] + 10, y + 10}, 0xE0E0E0), 0.9)
        << "Walk checked";
    EXPECT_GT(pngregion::Share(shot, pngregion::Box{faces[1] + 4, y + 4, faces[1] + 10, y + 10}, kBarGrey), 0.9)
        << "Fly not checked";
}

TEST(Road, TheReadmesExampleWorldShowsWithoutAWord)
{
    TempFolder folder;
    const std::string png = folder.path + "/welcome.png";
    const ProgramRun run = Tazel({"--png", png, std::string(TAZEL_SOURCE_DIR) + "/examples/welcome.wrl"}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "tazel: saved " + png + " (640x480)\n");
    // Its floor fills the middle of the picture's width below the shapes.
    const auto shot = pngregion::Load(png);
    ASSERT_EQ(shot.width, 640);
    EXPECT_NE(shot.Pixel(320, 290) & 0xFFFFFF, shot.Pixel(320, 20) & 0xFFFFFF);
}

// The README's examples, as a person types them: each `./tazel.sh view WORLD [OUT.png]` shows its world (saved
// here as a picture), a world from the web fetched from the server the example before it starts on this machine.
TEST(Road, EveryExampleOfTheReadmeShowsItsWorld)
{
    const std::string source = TAZEL_SOURCE_DIR;
    std::ifstream readme(source + "/README.md");
    ASSERT_TRUE(readme.good());
    std::vector<std::string> worlds;
    std::string servedFolder, servedPort;
    // The commands of the block after "For example:", up to the text that follows it.
    bool examples = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "For example:") {
            examples = true;
            continue;
        }
        if (!examples)
            continue;
        if (!line.empty() && !line.starts_with("    "))
            break;
        std::istringstream words(line);
        std::vector<std::string> command;
        for (std::string word; words >> word && word != "#";)
            command.push_back(word);
        if (command.size() >= 3 && command[0] == "./tazel.sh" && command[1] == "view")
            worlds.push_back(command[2]);
        // python3 -m http.server ... --directory FOLDER PORT &
        if (command.size() >= 4 && command[0] == "python3" && command[2] == "http.server") {
            for (std::size_t i = 3; i + 1 < command.size(); ++i)
                if (command[i] == "--directory")
                    servedFolder = command[i + 1];
            servedPort = command.back() == "&" ? command[command.size() - 2] : command.back();
        }
    }
    ASSERT_FALSE(worlds.empty());
    TempFolder folder;
    LoopbackServer server(source + "/" + servedFolder);
    ASSERT_TRUE(server.Running());
    for (const std::string& world : worlds) {
        SCOPED_TRACE(world);
        std::string given = world;
        const std::string local = "http://127.0.0.1:" + servedPort + "/";
        if (browserhost::HasScheme(world)) {
            ASSERT_FALSE(servedPort.empty()) << "no server of this machine is started";
            ASSERT_TRUE(world.starts_with(local)) << "a world no example serves";
            given = server.Url(world.substr(local.size()));
        } else {
            given = source + "/" + world;
        }
        const std::string png = folder.path + "/example.png";
        const ProgramRun run = Tazel({"--png", png, given}, folder.path);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "tazel: saved " + png + " (640x480)\n");
    }
}

TEST(Road, AWorldThatCannotLoadExitsOneWithoutAPicture)
{
    TempFolder folder;
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    for (const std::string& world : {folder.path + "/missing.wrl", server.Url("missing")}) {
        SCOPED_TRACE(world);
        const std::string png = folder.path + "/out.png";
        const ProgramRun run = Tazel({"--png", png, world}, folder.path);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(fs::exists(png));
        EXPECT_NE(run.errors.find("missing"), std::string::npos) << run.errors;
    }
    // Without a picture to save the world needs a display: none here.
    EXPECT_EQ(Tazel({"--headless", kOwnCones}, folder.path).exitCode, 2);
    const ProgramRun noDisplay = Tazel({kOwnCones}, folder.path, {"DISPLAY"});
    EXPECT_EQ(noDisplay.exitCode, 2);
    EXPECT_NE(noDisplay.errors.find("needs a display"), std::string::npos) << noDisplay.errors;
}

TEST(Road, AWorldStillInFlightAtTheTimeOutIsSavedAsFarAsItCame)
{
    TempFolder folder;
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    const std::string png = folder.path + "/out.png";
    const ProgramRun run = Tazel({"--png", png, "--timeout", "1", server.Url("slow.wrl")}, folder.path);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(fs::exists(png));
    EXPECT_NE(run.errors.find(server.Url("slow.wrl")), std::string::npos) << run.errors;
}

#if TAZEL_HAVE_X11

TEST(Road, WithoutAPictureTheWorldShowsInAWindowUntilItIsClosed)
{
    using namespace std::chrono_literals;
    Xvfb xserver;
    if (xserver.name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    const std::string world = kOwnCones;
    SpawnedProgram windowed({kTazel, world}, SpawnOptions().Env(EnvironmentOn(xserver)));
    ASSERT_TRUE(windowed.Started());

    Display* display = XOpenDisplay(xserver.name().c_str());
    ASSERT_NE(display, nullptr);
    const std::string title = "Tazel - " + browserhost::ShownName(browserhost::FileUrlFromPath(world));
    Window window = 0;
    // Every wait below ends with what it waits for; its limit is only a safety net for a program that hangs.
    constexpr auto kSafetyNet = 180s;
    for (auto end = std::chrono::steady_clock::now() + kSafetyNet; !window && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(50ms);
        window = FindWindowTitled(display, title, TitleMatch::Prefix);
    }
    EXPECT_NE(window, 0u) << "no window titled " << title;
    if (window) {
        // The window shows what the same run saves as a picture.
        TempFolder folder;
        const std::string png = folder.path + "/same.png";
        ASSERT_EQ(Tazel({"--png", png, world}, folder.path).exitCode, 0);
        const auto saved = pngregion::Load(png);
        ASSERT_EQ(saved.width, 640);
        const std::uint32_t expected = saved.Pixel(320, 240);
        unsigned long centre = 0;
        for (auto end = std::chrono::steady_clock::now() + kSafetyNet; std::chrono::steady_clock::now() < end;) {
            if (XImage* image = XGetImage(display, window, 320, 240, 1, 1, AllPlanes, ZPixmap)) {
                centre = XGetPixel(image, 0, 0) & 0xFFFFFF;
                XDestroyImage(image);
            }
            if (centre == expected)
                break;
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(centre, expected);

        // Walking: the view has the keyboard from the start, with no click and the pointer away from the
        // window (no window manager: the keys go where the program put the keyboard, else nowhere), so Up held
        // moves the camera forward: it is held until the picture has changed, however long the machine takes
        // to draw.
        const auto sample = [&] {
            std::vector<unsigned long> pixels;
            if (XImage* image = XGetImage(display, window, 0, 0, 640, 400, AllPlanes, ZPixmap)) {
                for (int y = 10; y < 400; y += 20)
                    for (int x = 10; x < 640; x += 20)
                        pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
                XDestroyImage(image);
            }
            return pixels;
        };
        const std::vector<unsigned long> before = sample();
        XWindowAttributes attrs{};
        XGetWindowAttributes(display, window, &attrs);
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        ASSERT_TRUE(attrs.x + attrs.width < screenWidth - 1 || attrs.y + attrs.height < screenHeight - 1);
        XTestFakeMotionEvent(display, 0, screenWidth - 1, screenHeight - 1, CurrentTime);
        const KeyCode up = XKeysymToKeycode(display, XK_Up);
        XTestFakeKeyEvent(display, up, True, CurrentTime);
        XFlush(display);
        std::size_t changed = 0;
        for (auto end = std::chrono::steady_clock::now() + kSafetyNet; std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(50ms);
            const std::vector<unsigned long> after = sample();
            changed = 0;
            for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
                changed += before[i] != after[i];
            if (changed * 20 > before.size())
                break;
        }
        XTestFakeKeyEvent(display, up, False, CurrentTime);
        XFlush(display);
        EXPECT_GT(changed * 20, before.size()) << "walking forward left the picture as it was";

        SendWindowManagerClose(display, window);
    }
    const auto ended = windowed.Wait(180s);
    XCloseDisplay(display);
    ASSERT_TRUE(ended) << "closing the window did not end the program";
    EXPECT_EQ(ended->exitCode, 0);
}

#endif

} // namespace
