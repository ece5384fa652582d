// The time from a stop signal to the program's end while `tazel --png` (beside this program, or the one given)
// loads one large texture, at every moment of the load: an opaque 16384 x 4096 PNG, its rows read and handed to
// GL as they come (the room GL takes, the bands of rows, the smaller levels), and an 8192 x 8192 PNG with
// transparency, decoded and written as a Sun raster with its mask, read back, masked and handed to GL. A whole run
// without a signal is timed first; then SIGTERM is sent at 5%, 15%, ... 95% of that time after the start. Each run
// tells how it ended, the seconds from the signal to the end (and the processor time the program took in them,
// which says more than the seconds on a loaded machine), and whether a picture or a private folder was left.
// BUSY loops of this program's own run beside, for a machine under load (each spins until the bench ends, at
// most half an hour).
// usage: bench_stop_signal [TAZEL [BUSY]]   (the environment is passed on: LD_LIBRARY_PATH picks another build's
// libraries for an older program)

#include "tests/support/uniform_png.h"
#include "timed_run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Whether the run left a private folder of its own in `runtime`.
bool FolderLeft(const fs::path& runtime)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(runtime, error))
        if (entry.path().filename().string().starts_with("tazel-"))
            return true;
    return false;
}

struct Run {
    double seconds = 0; // from the start to the end, or from the signal to the end
    bool ended = false;
};

// The processor time (user and system) the process `pid` took so far, in seconds; 0 when it cannot be read.
double ProcessorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // Past the name: state is the 3rd field; utime and stime the 14th and 15th.
    for (int n = 3; n <= 15 && fields >> field; ++n)
        if (n >= 14)
            ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One run of `world`, with SIGTERM `delay` seconds after the start (none when negative).
Run OneRun(const std::string& tazel, const fs::path& folder, const fs::path& world, int run, double delay)
{
    const fs::path runtime = folder / ("runtime" + std::to_string(run));
    fs::create_directories(runtime);
    const fs::path png = folder / "out.png";
    fs::remove(png);
    SpawnedProgram program({tazel, "--png", png.string(), "--timeout", "600", world.string()},
                           (folder / "errors.txt").string(), {"XDG_RUNTIME_DIR=" + runtime.string()});
    const auto start = Clock::now();
    auto signalled = start;
    double cpuAtSignal = 0;
    if (delay >= 0) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(delay));
        cpuAtSignal = ProcessorSeconds(program.Pid());
        signalled = Clock::now();
        program.Signal(SIGTERM);
    }
    const auto end = program.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    if (!end) {
        std::printf("  the program did not run\n");
        return {};
    }
    const bool killed = WIFSIGNALED(end->status) && WTERMSIG(end->status) == SIGTERM;
    if (delay >= 0)
        std::printf("  signal at %5.2f s: %s %.2f s later, %.2f s of processor time (exit %d), picture %s, "
                    "private folder %s\n",
                    delay, killed ? "killed by it" : "ended", seconds, end->cpu - cpuAtSignal, end->exitCode,
                    fs::exists(png) ? "left" : "none", FolderLeft(runtime) ? "LEFT" : "none");
    fs::remove_all(runtime);
    return {seconds, true};
}

// Loops that keep `count` processors busy until the object goes.
class BusyLoops {
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            if (const pid_t pid = fork(); pid == 0) {
                alarm(1800); // ends it should the bench itself not
                volatile unsigned long spins = 0;
                for (;;)
                    spins = spins + 1;
            } else if (pid > 0) {
                pids_.push_back(pid);
            }
    }
    ~BusyLoops()
    {
        for (const pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> pids_;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string tazel = argc > 1 && *argv[1] ? argv[1] : bench::TazelBeside();
    const int busy = argc > 2 ? std::atoi(argv[2]) : 0;
    bench::Folder folder("stop-signal");
    const struct World {
        const char* name;
        int width, height;
        bool alpha;
    } worlds[] = {{"opaque 16384 x 4096 PNG, read straight to GL", 16384, 4096, false},
                  {"8192 x 8192 PNG with transparency, converted with its mask", 8192, 8192, true}};
    const BusyLoops loops(busy);
    std::printf("SIGTERM during the load of a large PNG texture (%s), %d busy loops beside\n", tazel.c_str(), busy);
    double longest = 0;
    int run = 0;
    for (const World& w : worlds) {
        const std::string image = std::string(w.alpha ? "alpha" : "opaque") + ".png";
        std::ofstream(folder.path / image, std::ios::binary) << UniformGreyPng(w.width, w.height, w.alpha);
        const fs::path world = folder.path / (std::string(w.alpha ? "alpha" : "opaque") + ".wrl");
        std::ofstream(world) << "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"" << image
                             << "\" } Cube {} }\n";
        const Run whole = OneRun(tazel, folder.path, world, ++run, -1);
        std::printf("%s: %.2f s to the picture without a signal\n", w.name, whole.seconds);
        for (int tenth = 0; whole.ended && tenth < 10; ++tenth) {
            const Run stopped = OneRun(tazel, folder.path, world, ++run, whole.seconds * (tenth + 0.5) / 10);
            longest = std::max(longest, stopped.seconds);
        }
    }
    std::printf("longest from the signal to the end: %.2f s\n", longest);
    return 0;
}
