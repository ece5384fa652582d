// Closing the window while a large world loads: `tazel` (beside this program) shows a generated world of many
// Separators, or each of the large textures' worlds, in a window on an Xvfb of this program's own, and its window
// is closed at moments through the load two ways: asked to close the way a window manager asks
// (WM_DELETE_WINDOW), and destroyed by this program, as another client (`xdotool windowclose`) does. For each
// moment: how long from the close to the program's exit, its exit code, and whether anything was left (private
// folders in its temporary folder, processes of its group). The moments: once the window shows (the world's
// bytes and its read), and a number of milliseconds after that (late enough, the build of the world's objects, or
// a texture's decode and hand-over).
// usage: bench_close_during_load [SEPARATORS|WORLD.wrl|textures [DELAY_MS...]]   (by default 40000 and 0 500
// 1000 2000 4000 8000; a world named by its path, instead of the generated one, is shown as it is; "textures":
// the large textures' worlds)

#include "browserhost/report.h"
#include "browserhost/urls.h"
#include "large_texture_worlds.h"
#include "tests/support/xvfb.h"
#include "timed_run.h"
#include "worldgen.h"

#include <X11/Xlib.h>

#include "tests/support/x11_window.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Folder : bench::Folder {
    Folder() : bench::Folder("close") { fs::create_directories(path / "tmp"); }
};

struct Result {
    bool shown = false;
    bool ended = false;
    double closeToExit = 0;
    int code = -1;
    bool finishedFirst = false;  // the program ended before the close was sent
    int foldersLeft = 0;
    bool groupLeft = false;
};

enum class CloseWay { WindowManager, Destroy };

Result CloseAfter(const Xvfb& xserver, Display* display, const std::string& world, const fs::path& tmp, int delayMs,
                  CloseWay way)
{
    Result result;
    const std::string tazel = (fs::read_symlink("/proc/self/exe").parent_path() / "tazel").string();
    SpawnedProgram program({tazel, world}, SpawnOptions().Env(EnvironmentOn(xserver, tmp.string())).OwnGroup());
    if (!program.Started())
        return result;
    const std::string title = "Tazel - " + browserhost::ShownName(browserhost::FileUrlFromPath(world));
    Window window = 0;
    for (auto end = Clock::now() + std::chrono::minutes(3); !window && Clock::now() < end;) {
        window = FindWindowTitled(display, title, TitleMatch::Prefix);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.shown = window != 0;
    std::optional<ProgramEnd> ended;
    if (window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if ((ended = program.Poll())) {
            result.finishedFirst = true;
        } else {
            const auto sent = Clock::now();
            if (way == CloseWay::WindowManager) {
                SendWindowManagerClose(display, window);
            } else {
                XDestroyWindow(display, window);
                XFlush(display);
            }
            for (auto end = sent + std::chrono::seconds(30); !(ended = program.Poll()) && Clock::now() < end;)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            result.closeToExit = std::chrono::duration<double>(Clock::now() - sent).count();
        }
    }
    result.ended = ended.has_value();
    result.code = ended && WIFEXITED(ended->status) ? WEXITSTATUS(ended->status) : -1;
    result.groupLeft = program.GroupLeft();
    if (result.groupLeft)
        kill(-program.Pid(), SIGKILL);
    for (const auto& entry : fs::directory_iterator(tmp)) {
        ++result.foldersLeft;
        fs::remove_all(entry.path());
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    const bool given = first.ends_with(".wrl");
    const bool textures = first == "textures";
    const int separators = argc > 1 && !given && !textures ? std::atoi(argv[1]) : 40000;
    std::vector<int> delays;
    for (int i = 2; i < argc; ++i)
        delays.push_back(std::atoi(argv[i]));
    if (delays.empty())
        delays = {0, 500, 1000, 2000, 4000, 8000};
    Folder folder;
    std::vector<bench::TextureWorld> worlds;
    if (textures) {
        worlds = bench::WriteLargeTextureWorlds(folder.path);
    } else if (given) {
        worlds.push_back({first, fs::absolute(first)});
    } else {
        worlds.push_back({std::to_string(separators) + " Separators", folder.path / "separators.wrl"});
        std::ofstream(worlds.back().world, std::ios::binary) << worldgen::ManySeparators(separators);
    }
    Xvfb xserver;
    if (xserver.name().empty()) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    Display* display = nullptr;
    for (int attempt = 0; attempt < 50 && !display; ++attempt) {
        display = XOpenDisplay(xserver.name().c_str());
        if (!display)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!display) {
        std::fputs("the X display did not open\n", stderr);
        return 1;
    }
    int worst = 0;
    double longest = 0;
    for (const bench::TextureWorld& w : worlds) {
        const auto bytes = w.textureBytes ? w.textureBytes : fs::file_size(w.world);
        std::printf("%s (%.1f MB)\n", w.what.c_str(), static_cast<double>(bytes) / 1e6);
        for (const CloseWay way : {CloseWay::WindowManager, CloseWay::Destroy}) {
            const char* how = way == CloseWay::WindowManager ? "closed" : "destroyed";
            for (const int delay : delays) {
                const Result r = CloseAfter(xserver, display, w.world.string(), folder.path / "tmp", delay, way);
                if (!r.shown) {
                    std::printf("  %s %5d ms after the window showed: no window\n", how, delay);
                    worst = 1;
                    continue;
                }
                if (r.finishedFirst) {
                    std::printf("  %s %5d ms after the window showed: the program had ended by itself (exit %d)\n",
                        how, delay, r.code);
                    continue;
                }
                std::printf("  %s %5d ms after the window showed: exit %d %.3f s after the close, %d private "
                            "folders left, %s\n",
                    how, delay, r.code, r.closeToExit, r.foldersLeft,
                    r.groupLeft ? "processes left" : "no processes left");
                longest = std::max(longest, r.closeToExit);
                if (!r.ended || r.closeToExit >= 1.0 || r.foldersLeft > 0 || r.groupLeft || r.code != 0)
                    worst = 1;
            }
        }
    }
    std::printf("longest from a close to the end: %.3f s\n", longest);
    XCloseDisplay(display);
    return worst;
}
