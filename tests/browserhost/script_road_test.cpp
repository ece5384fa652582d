// `tazel.sh view` as a person runs it from a folder of their own: WORLD and OUT.png are named from there,
// and a build that is up to date is neither configured again nor copies its data folder again.

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

TEST(Script, ViewNamesItsPathsFromWhereItIsRun)
{
    TempFolder folder;
    fs::create_directories(folder.path + "/worlds");
    fs::copy_file(std::string(TAZEL_CORPUS_DIR) + "/vrml_1/cones.wrl", folder.path + "/worlds/cones.wrl");
    // The script shows worlds with the build these tests belong to; that build already has the program and
    // its data folder.
    const std::string build = fs::path(TAZEL_BIN_DIR).parent_path().string();
    const std::string command = "cd '" + folder.path + "' && env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 TAZEL_BUILD_DIR='" +
        build + "' '" + TAZEL_SOURCE_DIR + "/tazel.sh' view worlds/cones.wrl out.png >'" + folder.path +
        "/stdout.txt' 2>'" + folder.path + "/stderr.txt'";
    const int status = std::system(command.c_str());
    const std::string out = ReadText(folder.path + "/stdout.txt");
    const std::string errors = ReadText(folder.path + "/stderr.txt");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << out << errors;
    const std::string png = (fs::canonical(folder.path) / "out.png").string();
    EXPECT_TRUE(fs::exists(png)) << out << errors;
    EXPECT_NE(errors.find("tazel: saved " + png + " (640x480)"), std::string::npos) << errors;
    EXPECT_EQ(out.find("Copying the data directory"), std::string::npos) << out;
    EXPECT_EQ(out.find("Re-running CMake"), std::string::npos) << out;
}

} // namespace
