// The whole road through the program: `tazel` with the real plug-in on corpus worlds, given as a path, a
// "file:" URL and over http, and its exit codes.

#include "loopback_server.h"
#include "png_region.h"
#include "temp_folder.h"

#include "platform/hostbrowser/urls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The corpus folder, also the root each test's LoopbackServer serves, so a path and a server URL
// can name the same world.
const std::string kCorpus = TAZEL_CORPUS_DIR;
const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

// exitCode stays -1 when the program did not exit normally, for example when a signal killed it.
struct ProgramRun {
    int exitCode = -1;
    std::string errors;
};

// Runs the program with `args`, its standard error kept.
ProgramRun Tazel(const std::vector<std::string>& args, const std::string& folder, const std::string& env = "")
{
    // Every argument is wrapped in single quotes so that paths with spaces reach the program as
    // one argument. `env` goes before the program, for example "env -u DISPLAY ".
    std::string command = env + "'" + kTazel + "'";
    for (const auto& a : args)
        command += " '" + a + "'";
    const std::string errors = folder + "/stderr.txt";
    // Standard output is thrown away. Standard error overwrites folder/stderr.txt on each run, so
    // a run reads only its own messages as long as runs happen one after another.
    command += " >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // Killed by a signal rather than exiting, the program counts as -1, which matches no expected
    // code.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

TEST(Road, AWorldShowsTheSameAsAPathAFileUrlAndOverHttp)
{
    TempFolder folder;
    LoopbackServer server(kCorpus);
    ASSERT_TRUE(server.Running());
    const std::string world = kCorpus + "/vrml_engine_doc_simple_examples/leaking.wrl";
    // The same file given as a plain path, as a "file:" URL and through the loopback server. Index
    // i names its picture, shown0 to shown2.
    const std::vector<std::string> sources = {world, hostbrowser::FileUrlFromPath(world),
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
    // Pictures are compared pixel for pixel: how the world was reached must not change a single
    // pixel.
    EXPECT_EQ(shown[0].pixels, shown[1].pixels);
    EXPECT_EQ(shown[0].pixels, shown[2].pixels);
}

TEST(Road, ACompressedWorldOverHttpShowsLikeItsPlainTwin)
{
    TempFolder folder;
    LoopbackServer server(kCorpus);
    ASSERT_TRUE(server.Running());
    const std::string plain = folder.path + "/plain.png";
    const std::string packed = folder.path + "/packed.png";
    // The gzip-compressed world, fetched over http, must give the same pixels as its plain twin.
    EXPECT_EQ(Tazel({"--png", plain, "--size", "320x200", server.Url("vrml_1/cones.wrl")}, folder.path).exitCode, 0);
    EXPECT_EQ(Tazel({"--png", packed, "--size", "320x200", server.Url("vrml_1/cones_gzip_compressed.wrl.gz")},
                  folder.path)
                  .exitCode,
        0);
    const auto a = pngregion::Load(plain);
    const auto b = pngregion::Load(packed);
    ASSERT_EQ(a.width, 320);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Road, AWorldThatCannotLoadExitsOneWithoutAPicture)
{
    TempFolder folder;
    LoopbackServer server(kCorpus);
    ASSERT_TRUE(server.Running());
    // Both sources contain "missing", so the message check below holds whether the program names
    // the path or the URL.
    for (const std::string& world : {folder.path + "/missing.wrl", server.Url("missing")}) {
        SCOPED_TRACE(world);
        const std::string png = folder.path + "/out.png";
        const ProgramRun run = Tazel({"--png", png, world}, folder.path);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(fs::exists(png));
        EXPECT_NE(run.errors.find("missing"), std::string::npos) << run.errors;
    }
    // Without a picture to save the world needs a display: none here.
    EXPECT_EQ(Tazel({"--headless", kCorpus + "/vrml_1/cones.wrl"}, folder.path).exitCode, 2);
    const ProgramRun noDisplay = Tazel({kCorpus + "/vrml_1/cones.wrl"}, folder.path, "env -u DISPLAY ");
    EXPECT_EQ(noDisplay.exitCode, 2);
    EXPECT_NE(noDisplay.errors.find("needs a display"), std::string::npos) << noDisplay.errors;
}

TEST(Road, AWorldStillInFlightAtTheTimeOutIsSavedAsFarAsItCame)
{
    TempFolder folder;
    LoopbackServer server(kCorpus);
    ASSERT_TRUE(server.Running());
    const std::string png = folder.path + "/out.png";
    // With --timeout 1 the test expects exit code 3, yet the picture is still written and the
    // messages name the URL that was still loading.
    const ProgramRun run = Tazel({"--png", png, "--timeout", "1", server.Url("slow.wrl")}, folder.path);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(fs::exists(png));
    EXPECT_NE(run.errors.find(server.Url("slow.wrl")), std::string::npos) << run.errors;
}

} // namespace
