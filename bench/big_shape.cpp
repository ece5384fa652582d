// One big shape through the whole program: `tazel --png` (beside this program, or the one given) on generated
// worlds, each run a process of its own whose peak resident memory the kernel tells at its end.
// - Peak memory per point of a PointSet and per face of an IndexedFaceSet (a terrain of quads, one-sided):
//   the difference of the peaks of two sizes over the difference of their points or faces. The peak of the
//   program alone (a cube) and of one shape at the budget (a two-sided grid of 1000 x 1000 vertices).
// - The time from the deadline (--timeout) to the program's exit: one PointSet of 2.67 million points (40 MB
//   of text, past the budget of one shape), and six PointSets of 480,000 points each (each within it).
// usage: bench_big_shape [TAZEL]   (the environment is passed on: LD_LIBRARY_PATH picks another build's
// libraries for an older program)

#include "worldgen.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Folder {
    Folder() : path(fs::temp_directory_path() / ("tazel-bench-big-shape-" + std::to_string(getpid())))
    {
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

struct Run {
    bool ran = false;
    int exitCode = -1;
    double seconds = 0;
    double peakMB = 0;
};

// Runs `tazel --png OUT --timeout SECONDS WORLD`, its standard error into `errors`.
Run RunTazel(const std::string& tazel, const fs::path& world, int timeoutSeconds, const fs::path& errors)
{
    const std::string png = (world.parent_path() / "shown.png").string();
    const std::string timeout = std::to_string(timeoutSeconds);
    const std::string worldPath = world.string();
    std::vector<char*> argv{const_cast<char*>(tazel.c_str()), const_cast<char*>("--png"), const_cast<char*>(png.c_str()),
                            const_cast<char*>("--timeout"), const_cast<char*>(timeout.c_str()),
                            const_cast<char*>(worldPath.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run run;
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, tazel.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ran = true;
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

fs::path Write(const fs::path& folder, const std::string& name, const std::string& text)
{
    const fs::path path = folder / (name + ".wrl");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Peak memory per item: two worlds of `small` and `large` items.
void PerItem(const std::string& tazel, const Folder& folder, const char* what, const fs::path& small,
             const fs::path& large, double items)
{
    const Run a = RunTazel(tazel, small, 120, folder.path / "errors.txt");
    const Run b = RunTazel(tazel, large, 120, folder.path / "errors.txt");
    if (!a.ran || !b.ran || a.exitCode != 0 || b.exitCode != 0) {
        std::printf("%-34s the program did not show the worlds (exit %d, %d)\n", what, a.exitCode, b.exitCode);
        return;
    }
    std::printf("%-34s %7.1f MB and %7.1f MB peak (%.2f s, %.2f s): %5.0f bytes each\n", what, a.peakMB, b.peakMB,
                a.seconds, b.seconds, (b.peakMB - a.peakMB) * 1024 * 1024 / items);
}

// The peak of one run.
void Peak(const std::string& tazel, const Folder& folder, const char* what, const fs::path& world)
{
    const Run r = RunTazel(tazel, world, 120, folder.path / "errors.txt");
    std::printf("%-34s %7.1f MB peak, exit %d after %.2f s\n", what, r.peakMB, r.exitCode, r.seconds);
}

// The time from the deadline to the exit.
void AfterDeadline(const std::string& tazel, const Folder& folder, const char* what, const fs::path& world,
                   int timeoutSeconds)
{
    const fs::path errors = folder.path / "errors.txt";
    const Run r = RunTazel(tazel, world, timeoutSeconds, errors);
    if (!r.ran) {
        std::printf("%-34s the program did not run\n", what);
        return;
    }
    std::ifstream in(errors);
    std::string first;
    std::getline(in, first);
    std::printf("%-34s --timeout %d: exit %d after %.2f s (%+.2f s from the deadline), %.0f MB peak\n%-34s   %s\n",
                what, timeoutSeconds, r.exitCode, r.seconds, r.seconds - timeoutSeconds, r.peakMB, "",
                first.substr(0, 110).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string tazel = argc > 1 ? argv[1] : (fs::read_symlink("/proc/self/exe").parent_path() / "tazel").string();
    Folder folder;
    std::printf("peak resident memory of whole runs of %s\n", tazel.c_str());
    PerItem(tazel, folder, "PointSet, per point",
            Write(folder.path, "points200k", worldgen::PointCloud(200'000)),
            Write(folder.path, "points400k", worldgen::PointCloud(400'000)), 200'000);
    PerItem(tazel, folder, "IndexedFaceSet (one-sided), per face", Write(folder.path, "quads300", worldgen::Terrain(300)),
            Write(folder.path, "quads500", worldgen::Terrain(500)), 500.0 * 500 - 300.0 * 300);
    Peak(tazel, folder, "a cube (the program alone)", Write(folder.path, "cube", "#VRML V1.0 ascii\nCube { }\n"));
    Peak(tazel, folder, "two-sided grid of 1000 x 1000", Write(folder.path, "grid1000", worldgen::FlatGrid(1000)));
    AfterDeadline(tazel, folder, "one PointSet of 2,670,000 points",
                  Write(folder.path, "points2670k", worldgen::PointCloud(2'670'000)), 1);
    AfterDeadline(tazel, folder, "six PointSets of 480,000 points",
                  Write(folder.path, "points480kx6", worldgen::PointCloud(480'000, 6)), 1);
    return 0;
}
