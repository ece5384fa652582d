// `tazel.sh view` as a person runs it from a folder of their own: WORLD and OUT.png are named from there,
// a build that is up to date is neither configured again nor copies its data folder again, and a build folder
// configured before is built with the generator it was made with.

#include "program_run.h"
#include "support/corpus.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteExecutable(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

TEST(Script, ViewNamesItsPathsFromWhereItIsRun)
{
    TempFolder folder;
    fs::create_directories(folder.path + "/worlds");
    fs::copy_file(kOwnCones, folder.path + "/worlds/cones.wrl");
    // The script shows worlds with the build these tests belong to; that build already has the program and
    // its data folder.
    const std::string build = fs::path(TAZEL_BIN_DIR).parent_path().string();
    const int code = SpawnedProgram::Run({std::string(TAZEL_SOURCE_DIR) + "/tazel.sh", "view", "worlds/cones.wrl", "out.png"},
        SpawnOptions()
            .Env({"DISPLAY", "ASAN_OPTIONS=detect_leaks=0", "TAZEL_BUILD_DIR=" + build})
            .Errors(folder.path + "/stderr.txt")
            .Output(folder.path + "/stdout.txt")
            .In(folder.path))
                         .exitCode;
    const std::string out = ReadText(folder.path + "/stdout.txt");
    const std::string errors = ReadText(folder.path + "/stderr.txt");
    EXPECT_EQ(code, 0) << out << errors;
    const std::string png = (fs::canonical(folder.path) / "out.png").string();
    EXPECT_TRUE(fs::exists(png)) << out << errors;
    EXPECT_NE(errors.find("tazel: saved " + png + " (640x480)"), std::string::npos) << errors;
    EXPECT_EQ(out.find("Copying the data directory"), std::string::npos) << out;
    EXPECT_EQ(out.find("Re-running CMake"), std::string::npos) << out;
}

TEST(Script, ViewKeepsTheGeneratorOfAFolderConfiguredBefore)
{
    // The script's cmake and program are stand-ins that note how they are called: what matters is how the
    // script configures and builds each kind of build folder.
    enum class Configured { Not, ForNinja, WithItsOwnGenerator };
    struct Case {
        const char* what;
        std::vector<const char*> files;  // what the build folder holds
        Configured configured;
    };
    const std::vector<Case> cases = {
        {"new", {}, Configured::ForNinja},
        {"made for make", {"CMakeCache.txt", "Makefile"}, Configured::Not},
        {"made for Ninja", {"CMakeCache.txt", "build.ninja"}, Configured::Not},
        // Cut short after the cache was written: configured again with the generator the cache names.
        {"cut short", {"CMakeCache.txt"}, Configured::WithItsOwnGenerator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string build = folder.path + "/build";
        const std::string log = folder.path + "/calls.txt";
        fs::create_directories(build + "/bin");
        fs::create_directories(folder.path + "/stand-ins");
        for (const char* file : c.files)
            std::ofstream(build + "/" + file) << "";
        WriteExecutable(folder.path + "/stand-ins/cmake", "#!/bin/sh\necho \"cmake $*\" >>'" + log + "'\n");
        WriteExecutable(build + "/bin/tazel", "#!/bin/sh\necho \"tazel $*\" >>'" + log + "'\n");
        const int code = SpawnedProgram::Run({std::string(TAZEL_SOURCE_DIR) + "/tazel.sh", "view", "cones.wrl", "out.png"},
            SpawnOptions()
                .Env({"DISPLAY", "PATH=" + folder.path + "/stand-ins:" + std::getenv("PATH"), "TAZEL_BUILD_DIR=" + build})
                .Errors(folder.path + "/stderr.txt")
                .In(folder.path))
                             .exitCode;
        const std::string calls = ReadText(log);
        EXPECT_EQ(code, 0) << calls << ReadText(folder.path + "/stderr.txt");
        std::istringstream lines(calls);
        std::vector<std::string> configures;
        bool built = false;
        bool shown = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("cmake -S "))
                configures.push_back(line);
            built |= line.starts_with("cmake --build " + build + " ") && line.ends_with("--target tazel tazel_data");
            shown |= line.starts_with("tazel --png ");
        }
        EXPECT_TRUE(built) << calls;
        EXPECT_TRUE(shown) << calls;
        if (c.configured == Configured::Not) {
            EXPECT_TRUE(configures.empty()) << calls;
            continue;
        }
        ASSERT_EQ(configures.size(), 1u) << calls;
        const bool generatorNamed = configures[0].find(" -G ") != std::string::npos;
        EXPECT_EQ(generatorNamed, c.configured == Configured::ForNinja) << calls;
        if (c.configured == Configured::ForNinja) {
            EXPECT_NE(configures[0].find(" -G Ninja "), std::string::npos) << calls;
        }
    }
}

TEST(Script, ViewHandsTheProgramsUrlsOnAsTheyAreAndMakesEverythingElseAPath)
{
    TempFolder folder;
    const std::string build = folder.path + "/build";
    const std::string log = folder.path + "/calls.txt";
    fs::create_directories(build + "/bin");
    fs::create_directories(folder.path + "/stand-ins");
    for (const char* file : {"CMakeCache.txt", "build.ninja"})
        std::ofstream(build + "/" + file) << "";
    WriteExecutable(folder.path + "/stand-ins/cmake", "#!/bin/sh\n");
    WriteExecutable(build + "/bin/tazel", "#!/bin/sh\nprintf '%s\\n' \"$3\" >>'" + log + "'\n");
    const std::string here = fs::current_path().string();
    struct Case {
        std::string given, shown;
    };
    const Case cases[] = {
        {"file:/tmp/x.wrl", "file:/tmp/x.wrl"},
        {"HTTPS://h/w.wrl", "HTTPS://h/w.wrl"},
        {"worlds/files:x.wrl", here + "/worlds/files:x.wrl"},
    };
    const char* path = std::getenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        fs::remove(log);
        const auto run = RunProgram(std::string(TAZEL_SOURCE_DIR) + "/tazel.sh",
            {"view", c.given, folder.path + "/out.png"}, folder.path,
            {"DISPLAY", "TAZEL_BUILD_DIR=" + build, "PATH=" + folder.path + "/stand-ins:" + (path ? path : "")});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(ReadText(log), c.shown + "\n");
    }
}

} // namespace
