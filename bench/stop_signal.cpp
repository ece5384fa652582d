// The time from a stop signal to the program's end while `tazel --png` (beside this program, or the one given)
// loads one large texture, at every moment of the load: an opaque 16384 x 4096 PNG, its rows read and handed to
// GL as they come (the room GL takes, the bands of rows, the smaller levels), an 8192 x 8192 PNG with
// transparency, decoded and written as a Sun raster with its mask, read back, masked and handed to GL, and an
// 8192 x 8192 BMP of run lengths unpacked into its raster; and while it draws and writes an 8192 x 8192 picture
// (`--size 8192x8192`) of a small world. A whole run without a signal is timed first; then SIGTERM is sent at 5%,
// 15%, ... 95% of that time after the start, and at 0, 0.1, 0.2, 0.3 and 0.4 s after the program tells the
// picture saved. Each run tells how it ended, the seconds from the signal to the end (and the processor time the
// program took in them, which says more than the seconds on a loaded machine), and whether a picture or a private
// folder was left: a run killed by the signal leaves no picture, one that ends with exit 0 has saved it.
// BUSY loops of this program's own run beside, for a machine under load (each spins until the bench ends, at
// most half an hour).
// usage: bench_stop_signal [TAZEL [BUSY [MOMENTS [WORLD]]]]   (the environment is passed on: LD_LIBRARY_PATH picks
// another build's libraries for an older program; MOMENTS through the run instead of 10; WORLD: only the worlds
// whose description holds it, such as "BMP" or "picture"). TAZEL may name several programs, separated by commas
// (an older build and a newer one): each moment is then run by each in turn, under the same load, and the longest
// is told for each.

#include "large_texture_worlds.h"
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
    bool agrees = true; // killed by the signal with no picture left, or ended with exit 0 and the picture
};

// When to send the signal: so many seconds after the start, or after the program told the picture saved.
struct Moment {
    double seconds = -1; // none when negative
    bool afterSaved = false;
};

// Whether the program's standard error, written to `errors`, tells the picture saved.
bool ToldSaved(const fs::path& errors)
{
    std::ifstream in(errors);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("tazel: saved ") != std::string::npos;
}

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

// One run of `world` (with `size`, WxH, when not empty), with SIGTERM at `moment`.
Run OneRun(const std::string& tazel, const fs::path& folder, const fs::path& world, const std::string& size, int run,
           Moment moment)
{
    const fs::path runtime = folder / ("runtime" + std::to_string(run));
    fs::create_directories(runtime);
    const fs::path png = folder / "out.png";
    const fs::path errors = folder / "errors.txt";
    fs::remove(png);
    fs::remove(errors);
    std::vector<std::string> words = {tazel, "--png", png.string(), "--timeout", "600"};
    if (!size.empty())
        words.insert(words.end(), {"--size", size});
    words.push_back(world.string());
    SpawnedProgram program(words, errors.string(), {"XDG_RUNTIME_DIR=" + runtime.string()});
    const auto start = Clock::now();
    auto signalled = start;
    double cpuAtSignal = 0;
    const double delay = moment.seconds;
    if (delay >= 0) {
        auto from = start;
        if (moment.afterSaved) {
            while (!ToldSaved(errors) && !program.Poll())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            from = Clock::now();
        }
        std::this_thread::sleep_until(from + std::chrono::duration<double>(delay));
        cpuAtSignal = ProcessorSeconds(program.Pid());
        signalled = Clock::now();
        if (!program.Poll())
            program.Signal(SIGTERM);
    }
    const auto end = program.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    if (!end) {
        std::printf("  the program did not run\n");
        return {};
    }
    const bool killed = WIFSIGNALED(end->status) && WTERMSIG(end->status) == SIGTERM;
    const bool pictureLeft = fs::exists(png);
    const bool agrees = killed ? !pictureLeft : (end->exitCode == 0) == pictureLeft;
    if (delay >= 0)
        std::printf("  signal at %5.2f s%s: %s %.2f s later, %.2f s of processor time (exit %d), picture %s, "
                    "private folder %s%s\n",
                    delay, moment.afterSaved ? " after saved" : "", killed ? "killed by it" : "ended", seconds,
                    end->cpu - cpuAtSignal, end->exitCode, pictureLeft ? "left" : "none",
                    FolderLeft(runtime) ? "LEFT" : "none", agrees ? "" : " (the exit does not tell what was kept)");
    fs::remove_all(runtime);
    return {seconds, true, agrees};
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
    std::vector<std::string> programs;
    {
        std::istringstream named(argc > 1 && *argv[1] ? argv[1] : bench::TazelBeside());
        for (std::string program; std::getline(named, program, ',');)
            if (!program.empty())
                programs.push_back(program);
    }
    const int busy = argc > 2 ? std::atoi(argv[2]) : 0;
    const int steps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    const std::string only = argc > 4 ? argv[4] : "";
    bench::Folder folder("stop-signal");
    struct World {
        std::string what;
        fs::path world;
        std::string size;
    };
    std::vector<World> worlds;
    for (const bench::TextureWorld& t : bench::WriteLargeTextureWorlds(folder.path))
        worlds.push_back({t.what, t.world, ""});
    const fs::path small = folder.path / "small.wrl";
    std::ofstream(small) << "#VRML V1.0 ascii\nSeparator { Cone {} }\n";
    worlds.push_back({"an 8192 x 8192 picture of a cone", small, "8192x8192"});
    const BusyLoops loops(busy);
    std::printf("SIGTERM during the load of a large texture, and the draw and write of a large picture, %d busy "
                "loops beside\n", busy);
    std::vector<double> longest(programs.size(), 0);
    std::vector<int> disagreeing(programs.size(), 0);
    int run = 0;
    for (const World& w : worlds) {
        if (w.what.find(only) == std::string::npos)
            continue;
        // The moments are fractions of each program's own whole run.
        std::vector<Run> whole;
        for (const std::string& tazel : programs) {
            whole.push_back(OneRun(tazel, folder.path, w.world, w.size, ++run, {}));
            std::printf("%s, %s: %.2f s to the picture without a signal\n", w.what.c_str(), tazel.c_str(),
                        whole.back().seconds);
        }
        for (int step = 0; step < steps + 5; ++step)
            for (std::size_t p = 0; p < programs.size(); ++p) {
                if (!whole[p].ended)
                    continue;
                const Moment moment = step < steps ? Moment{whole[p].seconds * (step + 0.5) / steps, false}
                                                   : Moment{(step - steps) / 10.0, true};
                if (programs.size() > 1)
                    std::printf(" %s\n", programs[p].c_str());
                const Run stopped = OneRun(programs[p], folder.path, w.world, w.size, ++run, moment);
                longest[p] = std::max(longest[p], stopped.seconds);
                disagreeing[p] += stopped.agrees ? 0 : 1;
            }
    }
    for (std::size_t p = 0; p < programs.size(); ++p)
        std::printf("%s: longest from the signal to the end: %.2f s; runs whose exit does not tell what was kept: "
                    "%d\n", programs[p].c_str(), longest[p], disagreeing[p]);
    return 0;
}
