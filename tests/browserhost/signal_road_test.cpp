// The road of a program that is stopped or killed: SIGTERM, SIGINT and SIGHUP end a run (waiting for an inline,
// or in the middle of a long build) with its private folders removed and the signal seen by its parent, and
// what a killed run left is removed by the next run of any world.

#include "support/ended_process.h"
#include "support/reused_cubes.h"
#include "loopback_server.h"
#include "program_run.h"
#include "support/temp_folder.h"
#include "support/uniform_png.h"
#include "support/wait_for.h"
#include "world3d/view/ovexprivatefolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A world with an image of its own, written to a private folder as it is built, and an inline the server
// never finishes: the run waits for it until it is stopped. With `separators`, a long build comes between.
std::string WorldWithImage(int separators)
{
    std::string world = "#VRML V1.0 ascii\nSeparator {\n"
                        "  Texture2 { image 2 2 3 0xFF0000 0x00FF00 0x0000FF 0xFFFFFF }\n  Cube {}\n";
    for (int i = 0; i < separators; ++i)
        world += "  Separator { Translation { translation " + std::to_string(i % 100) + " 0 0 } Cube { width 0.5 } }\n";
    return world + "  WWWInline { name \"gated/never.wrl\" }\n}\n";
}

// The entries of `folder` whose names hold the process id `pid` ("tazel-images-PID-XXXXXX").
std::vector<std::string> FoldersOf(const std::string& folder, pid_t pid)
{
    std::vector<std::string> found;
    const std::string mark = "-" + std::to_string(pid) + "-";
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(mark) != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// Whether a private folder of the process whose name begins with `prefix` holds a file besides its lock file.
bool FileIn(const std::string& folder, pid_t pid, const std::string& prefix)
{
    for (const auto& name : FoldersOf(folder, pid)) {
        std::error_code error;
        if (name.starts_with(prefix))
            for (const auto& file : fs::directory_iterator(fs::path(folder) / name, error))
                if (file.path().filename() != kPrivateFolderLockName)
                    return true;
    }
    return false;
}

// Whether the process's image folder holds a file: the world's image was written.
bool ImageWritten(const std::string& folder, pid_t pid) { return FileIn(folder, pid, "tazel-images-"); }

// Whether a conversion of the process's texture manager began: its output file is made before the decode.
bool ConversionBegun(const std::string& folder, pid_t pid) { return FileIn(folder, pid, "tazel-texconv-"); }

// A world of one cube that fills the picture, textured with noise: its picture hardly compresses.
std::string NoisyWorld()
{
    constexpr int kSide = 512;
    std::string world = "#VRML V1.0 ascii\nSeparator {\n  PerspectiveCamera { position 0 0 3.4 }\n"
                        "  Texture2 { image " + std::to_string(kSide) + " " + std::to_string(kSide) + " 3";
    std::mt19937 noise(7);
    char hex[16];
    for (int i = 0; i < kSide * kSide; ++i) {
        std::snprintf(hex, sizeof hex, " 0x%06X", static_cast<unsigned>(noise() & 0xFFFFFF));
        world += hex;
    }
    return world + " }\n  Cube {}\n}\n";
}

class SignalRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Running());
        std::ofstream(www + "/never.wrl") << "#VRML V1.0 ascii\nSeparator { Sphere {} }\n";
    }

    // The program on the served `world`, its private folders in the test's own runtime folder.
    std::unique_ptr<RunningTazel> Start(const std::string& world)
    {
        return std::make_unique<RunningTazel>(
            std::vector<std::string>{"--png", files.path + "/out.png", "--timeout", "600", server.Url(world)},
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime.path, "ASAN_OPTIONS=detect_leaks=0"},
            files.path + "/stderr.txt");
    }

    // Whether the server was asked for the inline: the world was read and built.
    bool InlineAskedFor() const
    {
        std::ifstream in(requests);
        for (std::string line; std::getline(in, line);)
            if (line == "/gated/never.wrl")
                return true;
        return false;
    }

    TempFolder files;
    TempFolder runtime;
    TempFolder served;
    const std::string www = served.path;
    const std::string requests = files.path + "/requests.txt";
    LoopbackServer server{www, "", "", requests};
};

} // namespace

TEST_F(SignalRoad, AStopSignalEndsTheRunWithItsFoldersRemovedAndIsSeenByTheParent)
{
    std::ofstream(www + "/waiting.wrl") << WorldWithImage(0);
    std::ofstream(www + "/building.wrl") << WorldWithImage(20000);
    struct Case {
        const char* world;
        // Whether the signal waits for the world to be built, or comes as soon as its image is written.
        bool built;
    };
    for (const Case& c : {Case{"waiting.wrl", true}, Case{"building.wrl", false}}) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(c.world) + ", signal " + std::to_string(signal));
            std::filesystem::remove(requests);
            auto tazel = Start(c.world);
            ASSERT_TRUE(tazel->Started());
            ASSERT_TRUE(WaitFor([&] { return ImageWritten(runtime.path, tazel->Pid()) && (!c.built || InlineAskedFor()); },
                std::chrono::seconds(120)))
                << "the world's image was never written";
            tazel->Signal(signal);
            const auto end = tazel->Wait(std::chrono::seconds(60));
            ASSERT_TRUE(end) << "the program went on after the signal";
            EXPECT_TRUE(WIFSIGNALED(end->status) && WTERMSIG(end->status) == signal) << "exit code " << end->exitCode;
            EXPECT_EQ(FoldersOf(runtime.path, tazel->Pid()), std::vector<std::string>{});
            EXPECT_FALSE(fs::exists(files.path + "/out.png")) << "a stopped run saves no picture";
        }
    }
}

TEST_F(SignalRoad, AnyWorldRemovesWhatKilledProcessesLeftAndOnlyThat)
{
    std::ofstream(www + "/waiting.wrl") << WorldWithImage(0);
    auto killed = Start("waiting.wrl");
    ASSERT_TRUE(killed->Started());
    ASSERT_TRUE(WaitFor([&] { return ImageWritten(runtime.path, killed->Pid()); }, std::chrono::seconds(120)));
    killed->Signal(SIGKILL);
    ASSERT_TRUE(killed->Wait(std::chrono::seconds(60)));
    ASSERT_FALSE(FoldersOf(runtime.path, killed->Pid()).empty()) << "a killed run cleans nothing up";
    // Folders of the other kinds a process that ended left, and one of a process that lives (this test's).
    const fs::path root(runtime.path);
    const std::string ended = std::to_string(EndedProcess());
    for (const std::string& name : {"tazel-scripts-" + ended + "-aB3dEf", "tazel-texconv-" + ended + "-aB3dEf",
             "tazel-images-" + std::to_string(getpid()) + "-aB3dEf"}) {
        fs::create_directories(root / name);
        std::ofstream(root / name / "left.bmp") << "x";
    }
    // A world that names no image, no script and no texture, read from a file.
    const std::string plain = files.path + "/plain.wrl";
    std::ofstream(plain) << "#VRML V1.0 ascii\nSeparator { Cube {} }\n";
    const ProgramRun run = Tazel({"--png", files.path + "/plain.png", plain}, files.path,
        {"XDG_RUNTIME_DIR=" + runtime.path, "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(FoldersOf(runtime.path, killed->Pid()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(root / ("tazel-scripts-" + ended + "-aB3dEf")));
    EXPECT_FALSE(fs::exists(root / ("tazel-texconv-" + ended + "-aB3dEf")));
    EXPECT_TRUE(fs::exists(root / ("tazel-images-" + std::to_string(getpid()) + "-aB3dEf" + "/left.bmp")));
}

// A stop signal that comes in the middle of a long call that looks at no queue, the decode of one large texture
// or the write of a large picture, ends the run as killed by it, and no picture is left.
TEST_F(SignalRoad, AStopInTheMiddleOfALargeDecodeOrThePicturesWriteLeavesNoPicture)
{
    const std::string big = files.path + "/big.wrl";
    {
        // A transparent PNG: converted through a file, whose making tells that the decode began.
        std::ofstream(files.path + "/big.png", std::ios::binary) << UniformGreyAlphaPng(8192, 8192);
        std::ofstream(big) << "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"big.png\" } Cube {} }\n";
    }
    const std::string noisy = files.path + "/noisy.wrl";
    std::ofstream(noisy) << NoisyWorld();
    const std::string png = files.path + "/out.png";
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime.path, "ASAN_OPTIONS=detect_leaks=0"};
    {
        SCOPED_TRACE("the decode of an 8192 x 8192 PNG");
        RunningTazel tazel({"--png", png, "--timeout", "600", big}, env, files.path + "/stderr.txt");
        ASSERT_TRUE(tazel.Started());
        ASSERT_TRUE(
            WaitFor([&] { return ConversionBegun(runtime.path, tazel.Pid()); }, std::chrono::seconds(120)))
            << "the texture's conversion never began";
        tazel.Signal(SIGTERM);
        const auto end = tazel.Wait(std::chrono::seconds(120));
        ASSERT_TRUE(end) << "the program went on after the signal";
        EXPECT_TRUE(WIFSIGNALED(end->status) && WTERMSIG(end->status) == SIGTERM) << "exit code " << end->exitCode;
        EXPECT_FALSE(fs::exists(png));
    }
    {
        SCOPED_TRACE("the write of the picture");
        // The picture goes into a pipe this test reads: the signal comes once its first bytes are read, and the
        // write cannot end before the rest is.
        fs::remove(png);
        ASSERT_EQ(::mkfifo(png.c_str(), 0600), 0);
        const int reader = ::open(png.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        RunningTazel tazel({"--png", png, "--size", "1024x1024", "--timeout", "600", noisy}, env,
            files.path + "/stderr.txt");
        ASSERT_TRUE(tazel.Started());
        char bytes[65536];
        ASSERT_TRUE(WaitFor([&] { return ::read(reader, bytes, sizeof bytes) > 0; }, std::chrono::seconds(120)))
            << "the picture was never written";
        tazel.Signal(SIGTERM);
        // Read to the end: a writer that closed leaves nothing more to read.
        EXPECT_TRUE(WaitFor([&] {
            ssize_t got = 0;
            while ((got = ::read(reader, bytes, sizeof bytes)) > 0) {
            }
            return got == 0;
        }, std::chrono::seconds(120)));
        ::close(reader);
        const auto end = tazel.Wait(std::chrono::seconds(120));
        ASSERT_TRUE(end) << "the program went on after the signal";
        EXPECT_TRUE(WIFSIGNALED(end->status) && WTERMSIG(end->status) == SIGTERM) << "exit code " << end->exitCode;
        EXPECT_FALSE(fs::exists(png)) << "a picture was left";
    }
}

// A stop signal that comes while a world of a million reused cubes is built and drawn, in the top-level world or
// inside an inline (read from a local file, its build runs under a message of the host's own loop), ends the run
// as killed by it within moments, not once the build or its draws are over: the signal comes once the world's
// image, named before its cubes, was written.
TEST_F(SignalRoad, AStopSignalDuringTheBuildAndDrawsOfAMillionCubesEndsTheRunAtOnce)
{
    std::ofstream(files.path + "/cubes.wrl") << MillionReusedCubes("  Texture2 { image 1 1 3 0xFF0000 }\n");
    std::ofstream(files.path + "/inline.wrl") << "#VRML V1.0 ascii\nSeparator { Cube { } WWWInline { name \"cubes.wrl\" } }\n";
    for (const char* world : {"cubes.wrl", "inline.wrl"}) {
        SCOPED_TRACE(world);
        RunningTazel tazel({"--png", files.path + "/out.png", "--timeout", "3600", files.path + "/" + world},
            {"XDG_RUNTIME_DIR=" + runtime.path, "ASAN_OPTIONS=detect_leaks=0"}, files.path + "/stderr.txt");
        ASSERT_TRUE(tazel.Started());
        ASSERT_TRUE(WaitFor([&] { return ImageWritten(runtime.path, tazel.Pid()); }, std::chrono::seconds(120)))
            << "the world's image was never written";
        tazel.Signal(SIGTERM);
        const auto end = tazel.Wait(std::chrono::seconds(60));
        ASSERT_TRUE(end) << "the program went on after the signal";
        EXPECT_TRUE(WIFSIGNALED(end->status) && WTERMSIG(end->status) == SIGTERM) << "exit code " << end->exitCode;
        EXPECT_FALSE(fs::exists(files.path + "/out.png"));
    }
}
