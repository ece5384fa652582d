// The memory a run holds as links are followed around three worlds of large textures, in the program's own
// host (in this process, with the program's heap policy): each world has a cube with an opaque 4096 x 4096 PNG
// and one with a 2048 x 2048 PNG with alpha, each image of its own. The resident memory is printed after the
// first world is shown and after each follow (A, B, C, A, B, C, A): what a world no longer needs should be given
// back, so that the figures after the follows stay near the first.
// usage: bench_link_follow [NPOVX.so]   (the plug-in beside the benchmark by default)

#include "browserhost/heappolicy.h"
#include "browserhost/host.h"
#include "kit/core/messageids.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/windows.h"
#include "tests/support/uniform_png.h"
#include "timed_run.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr std::uint64_t kWaitMs = 600000;

// The process's resident memory in megabytes.
double ResidentMB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

void WriteWorld(const std::filesystem::path& folder, char name)
{
    const std::string stem(1, name);
    std::ofstream(folder / (stem + "-opaque.png"), std::ios::binary) << UniformGreyPng(4096, 4096 - name, false);
    std::ofstream(folder / (stem + "-alpha.png"), std::ios::binary) << UniformGreyPng(2048, 2048 - name, true);
    std::ofstream(folder / (stem + ".wrl"), std::ios::binary)
        << "#VRML V1.0 ascii\nSeparator {\n"
           "  Separator { Translation { translation -1.5 0 0 } Texture2 { filename \"" + stem + "-opaque.png\" } Cube { } }\n"
           "  Separator { Translation { translation 1.5 0 0 } Texture2 { filename \"" + stem + "-alpha.png\" } Cube { } }\n"
           "}\n";
}

} // namespace

int main(int argc, char** argv)
{
    browserhost::SetHeapPolicy();
    const std::string pluginPath = argc > 1 ? argv[1] : std::string(TAZEL_BIN_DIR) + "/npovx.so";
    bench::Folder folder("link-follow");
    for (const char name : {'a', 'b', 'c'})
        WriteWorld(folder.path, name);
    std::string error;
    const auto plugin = browserhost::LoadPluginLibrary(pluginPath, &error);
    if (!plugin) {
        std::fprintf(stderr, "bench_link_follow: %s\n", error.c_str());
        return 1;
    }
    browserhost::Host host(*plugin, browserhost::HostOptions{320, 240, false});
    if (!host.Start(&error) || !host.Open((folder.path / "a.wrl").string()) || !host.RunUntilIdle(kWaitMs)) {
        std::fprintf(stderr, "bench_link_follow: the first world was not shown %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n  a.wrl shown: %6.0f MB resident\n", pluginPath.c_str(), ResidentMB());
    for (const char* next : {"b.wrl", "c.wrl", "a.wrl", "b.wrl", "c.wrl", "a.wrl"}) {
        HWND frame = GetWindow(host.PluginWindow(), GW_CHILD);
        if (!frame || !ovexkit::PostTextMessage(frame, WM_OVEXCOMM, CMD_OPENURL, next, nullptr) ||
            !host.RunUntilIdle(kWaitMs)) {
            std::fprintf(stderr, "bench_link_follow: %s was not followed\n", next);
            return 1;
        }
        std::printf("  %s followed: %6.0f MB resident (%s)\n", next, ResidentMB(), host.WorldUrl().c_str());
        std::fflush(stdout);
    }
    return 0;
}
