// Textures the program leaves out, told once each on standard error with the shape keeping its plain look
// (SGI images, which worlds do not take as textures), and runs whose memory is capped: they end by exit 0, or
// by exit 1 with one clear line when the run cannot go on (also while the world is read), never by a signal,
// and leave no private folder; a chain of long texts under a cap the same.

#include "program_run.h"
#include "support/file_bytes.h"
#include "support/bmp_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(TAZEL_SOURCE_DIR) + "/tests/imagecodecs/fixtures";

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST(TextureRefusal, AnSgiTextureIsToldOnceAndItsShapesShowPlain)
{
    TempFolder folder;
    fs::copy_file(kFixtures + "/rgb_rle.rgb", folder.path + "/bark.rgb");
    const std::string world = folder.path + "/main.wrl";
    WriteFile(world, "#VRML V1.0 ascii\nTexture2 { filename \"bark.rgb\" }\nCube {}\n"
                     "Translation { translation 3 0 0 } Cube {}\n");
    const ProgramRun run = Tazel({"--png", folder.path + "/main.png", "--size", "160x120", world}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string line = "tazel: " + world + ": texture " + folder.path +
        "/bark.rgb refused: SGI images are not taken as textures\n";
    EXPECT_EQ(Count(run.errors, line), 1) << run.errors;
    EXPECT_TRUE(fs::exists(folder.path + "/main.png"));
}

#if !defined(__SANITIZE_ADDRESS__) // the address sanitizer cannot start in a small address space

// A 24-bit BMP of `side` x `side` pixels of one colour.
void WriteBmp(const std::string& path, int side)
{
    WriteFile(path, UniformBmp24(side, side, 0x606060));
}

// Folders of the program's own left in `parent`.
std::vector<std::string> PrivateFoldersIn(const std::string& parent)
{
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(parent))
        if (entry.path().filename().string().starts_with("tazel-"))
            left.push_back(entry.path().filename().string());
    return left;
}

// What a capped run needs of its environment, set here whatever the environment the test was started in:
// Mesa drawing on the calling thread (its worker threads, one a core, take with their stacks so much of a
// small address space that the program dies at start-up), and the private folder in `run`.
std::vector<std::string> CappedRunEnvironment(const std::string& run)
{
    std::vector<std::string> env = kMesaForTests;
    env.push_back("XDG_RUNTIME_DIR=" + run);
    return env;
}

TEST(TextureRefusal, UnderAnAddressSpaceCapARunEndsByExitAndLeavesNoFolder)
{
    // Four cubes with a 4096 x 4096 texture each (a converted JPEG among them, so the conversion folder is
    // made), under caps from where the program barely starts to where a few textures fit.
    TempFolder folder;
    const std::string run = folder.path + "/run";
    fs::create_directory(run);
    std::string text = "#VRML V1.0 ascii\n";
    for (int i = 0; i < 4; ++i) {
        const std::string image = "t" + std::to_string(i) + ".bmp";
        WriteBmp(folder.path + "/" + image, 4096);
        text += "Separator { Translation { translation " + std::to_string(3 * i - 4) + " 0 0 } Texture2 { filename \"" +
            image + "\" } Cube {} }\n";
    }
    text += "Texture2 { filename \"q.jpg\" } Cube {}\n";
    fs::copy_file(kFixtures + "/quadrants.jpg", folder.path + "/q.jpg");
    const std::string world = folder.path + "/main.wrl";
    WriteFile(world, text);
    for (const int megabytes : {400, 600, 800, 1000, 1200}) {
        SCOPED_TRACE(megabytes);
        const ProgramRun capped = TazelUnderCap(megabytes, {"--png", folder.path + "/main.png", "--size", "160x120", world},
            folder.path, CappedRunEnvironment(run));
        EXPECT_TRUE(capped.exitCode == 0 || capped.exitCode == 1) << capped.exitCode << "\n" << capped.errors;
        if (capped.exitCode == 1) {
            EXPECT_NE(capped.errors.find("tazel: out of memory\n"), std::string::npos) << capped.errors;
        }
        EXPECT_EQ(PrivateFoldersIn(run), std::vector<std::string>{});
    }
}

TEST(TextureRefusal, MemoryRunningOutWhileAWorldIsReadEndsTheRunAsOutOfMemory)
{
    // In-line images of 16 MiB each, far more of them than the cap holds: the reader runs out while it reads
    // them (each image's pixels stop short, which is told at its line), and that is no parse error of the world.
    TempFolder folder;
    const std::string run = folder.path + "/run";
    fs::create_directory(run);
    std::string text = "#VRML V1.0 ascii\n";
    for (int i = 0; i < 300; ++i)
        text += "Texture2 { image 2048 2048 4 0 }\n";
    text += "Cube {}\n";
    const std::string world = folder.path + "/images.wrl";
    WriteFile(world, text);
    const ProgramRun capped =
        TazelUnderCap(700, {"--png", folder.path + "/images.png", "--size", "160x120", world}, folder.path,
            CappedRunEnvironment(run));
    EXPECT_EQ(capped.exitCode, 1) << capped.errors;
    EXPECT_NE(capped.errors.find(world + ":2: "), std::string::npos) << "the read began: " << capped.errors;
    EXPECT_NE(capped.errors.find("\ntazel: out of memory\n"), std::string::npos) << capped.errors;
    EXPECT_EQ(capped.errors.find("Out of memory"), std::string::npos) << capped.errors;
    EXPECT_EQ(capped.errors.find("nothing in it could be shown"), std::string::npos) << capped.errors;
    EXPECT_FALSE(fs::exists(folder.path + "/images.png"));
    EXPECT_EQ(PrivateFoldersIn(run), std::vector<std::string>{});
}

TEST(TextUnderACap, AChainOfInlinesOfLongTextsEndsByExitAndNoSignal)
{
    // Nine worlds, each a text of 99,000 letters and the in-line of the next: 891,000 letters of light glyphs
    // (7 and 8 vertices), within the shapes' budget, which must then fit the cap; memory the drawing cannot
    // get ends the run as out of memory, never by a fault inside the GL.
    TempFolder folder;
    const std::string run = folder.path + "/run";
    fs::create_directory(run);
    std::string letters;
    while (letters.size() < 99'000)
        letters += "LT";
    for (int i = 1; i <= 9; ++i) {
        const std::string next = i < 9 ? "WWWInline { name \"chain" + std::to_string(i + 1) + ".wrl\" }\n" : "";
        WriteFile(folder.path + "/chain" + std::to_string(i) + ".wrl",
                  "#VRML V1.0 ascii\nSeparator {\nTranslation { translation 0 " + std::to_string(i) +
                      " 0 }\nAsciiText { string \"" + letters.substr(0, 99'000) + "\" }\n" + next + "}\n");
    }
    const std::string world = folder.path + "/chain1.wrl";
    // Under 2 GiB the texts fit and are drawn; under 512 MiB memory runs out on the way.
    for (const int megabytes : {512, 2048}) {
        SCOPED_TRACE(megabytes);
        const ProgramRun capped = TazelUnderCap(megabytes, {"--png", folder.path + "/chain.png", world}, folder.path,
            {"XDG_RUNTIME_DIR=" + run, "LP_NUM_THREADS=0", "LIBGL_ALWAYS_SOFTWARE=true"});
        EXPECT_TRUE(capped.exitCode == 0 || capped.exitCode == 1) << capped.exitCode << "\n" << capped.errors;
        if (capped.exitCode == 1)
            EXPECT_NE(capped.errors.find("tazel: out of memory\n"), std::string::npos) << capped.errors;
        else
            EXPECT_TRUE(fs::exists(folder.path + "/chain.png")) << capped.errors;
        EXPECT_EQ(PrivateFoldersIn(run), std::vector<std::string>{});
    }
}
#endif

} // namespace
