// The road of what worlds name besides themselves: `tazel` with the real plug-in against a loopback web
// server that notes every request, so each test sees what was asked for, how often and from where.

#include "loopback_server.h"
#include "support/corpus.h"
#include "support/png_region.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

// Runs the program on `world` saving a 400 x 300 picture to `png`; its exit code. What it wrote to its
// standard error goes to the test's output when it fails.
int Tazel(const std::string& world, const std::string& png)
{
    const std::string errors = png + ".stderr";
    // The leak checker's tracer itself crashes now and then when the program ends under load; leaks along
    // this road are checked by the reader's and the kit's own tests.
    const int code = SpawnedProgram::Run({kTazel, "--png", png, "--size", "400x300", "--timeout", "300", world},
        SpawnOptions().Env({"ASAN_OPTIONS=detect_leaks=0"}).Errors(errors))
                         .exitCode;
    if (code != 0) {
        std::ifstream in(errors);
        std::ostringstream text;
        text << in.rdbuf();
        ADD_FAILURE() << "tazel " << world << " exited " << code << ":\n" << text.str();
    }
    return code;
}

long Count(const std::vector<std::string>& paths, const std::string& path)
{
    return std::count(paths.begin(), paths.end(), path);
}

class InlineRoad : public ::testing::Test {
protected:
    // A server of `root` noting its requests in the test's folder.
    void Serve(const std::string& root)
    {
        server = std::make_unique<LoopbackServer>(root, "", "", log);
        ASSERT_TRUE(server->Running());
    }
    void WriteWorld(const std::string& name, const std::string& body)
    {
        std::ofstream(fs::path(folder.path) / name) << "#VRML V1.0 ascii\n" << body << "\n";
    }

    TempFolder folder;
    std::string log = folder.path + "/requests.txt";
    std::unique_ptr<LoopbackServer> server;
};

} // namespace

TEST_F(InlineRoad, EveryInlineAndTextureIsAskedForOnceFromItsOwnFolderAndFilesShowTheSame)
{
    SKIP_WITHOUT_CORPUS();
    Serve(kCorpus);
    const std::string fromHttp = folder.path + "/http.png";
    ASSERT_EQ(Tazel(server->Url("vrml_1/inline_test.wrl"), fromHttp), 0);
    const std::vector<std::string> asked = LoopbackServer::Logged(log);
    // Six placeholders name kings_head.wrl: one fetch serves them all, and its texture comes once.
    EXPECT_EQ(Count(asked, "/vrml_1/kings_head.wrl"), 1);
    EXPECT_EQ(Count(asked, "/textures/crown.png"), 1);
    // Nested inlines and the texture "../../../textures/test_texture.png" resolve against their own folders.
    EXPECT_EQ(Count(asked, "/vrml_1/relative_names.wrl"), 1);
    EXPECT_EQ(Count(asked, "/vrml_1/subdir1/relative_inline2.wrl"), 1);
    EXPECT_EQ(Count(asked, "/vrml_1/subdir1/subdir2/texture_test.wrl"), 1);
    EXPECT_EQ(Count(asked, "/textures/test_texture.png"), 1);

    const std::string fromFile = folder.path + "/file.png";
    ASSERT_EQ(Tazel(kCorpus + "/vrml_1/inline_test.wrl", fromFile), 0);
    const pngregion::Image a = pngregion::Load(fromHttp);
    const pngregion::Image b = pngregion::Load(fromFile);
    ASSERT_EQ(a.width, 400);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST_F(InlineRoad, AMissingInlineStallsNothingAndNoWorldAsksForItselfWithoutEnd)
{
    WriteWorld("main.wrl", "WWWInline { name \"missing.wrl\" } WWWInline { name \"\" } "
                           "WWWInline { name \"later.wrl\" } Texture2 { filename \"gone.png\" } Cube {}");
    WriteWorld("later.wrl", "Sphere {} WWWInline { name \"last.wrl\" }");
    WriteWorld("last.wrl", "Cone {}");
    WriteWorld("self.wrl", "Cube {} Translation { translation 2 0 0 } WWWInline { name \"self.wrl\" }");
    Serve(folder.path);
    EXPECT_EQ(Tazel(server->Url("main.wrl"), folder.path + "/main.png"), 0);
    std::vector<std::string> asked = LoopbackServer::Logged(log);
    EXPECT_EQ(Count(asked, "/missing.wrl"), 1);
    EXPECT_EQ(Count(asked, "/later.wrl"), 1);
    EXPECT_EQ(Count(asked, "/last.wrl"), 1);
    EXPECT_EQ(Count(asked, "/gone.png"), 1);
    // The empty name asks for nothing: the world itself was fetched once.
    EXPECT_EQ(Count(asked, "/main.wrl"), 1);

    fs::remove(log);
    EXPECT_EQ(Tazel(server->Url("self.wrl"), folder.path + "/self.png"), 0);
    asked = LoopbackServer::Logged(log);
    EXPECT_GE(Count(asked, "/self.wrl"), 2);
    EXPECT_LE(Count(asked, "/self.wrl"), 9);
}

TEST_F(InlineRoad, NoAnswerStallsTheQueueWhateverItsFateAndLaterRequestsArrive)
{
    // In the order the queue asks: a URL the host cannot read (refused inside its geturl), a local file a
    // remote world may not reach, a 404, a cut answer, a model script, an error page named ".cgi", a world
    // named ".iv", then the world that must still come, the inline it names (no extension) and a texture.
    WriteWorld("main.wrl", "WWWInline { name \"http://bad host/x.wrl\" bboxSize 1 1 1 } "
                           "WWWInline { name \"file:///C|/etc/passwd.wrl\" } WWWInline { name \"missing.wrl\" } "
                           "WWWInline { name \"cut.wrl\" } WWWInline { name \"model.rwx\" } "
                           "WWWInline { name \"page.cgi\" } WWWInline { name \"thing.iv\" } "
                           "WWWInline { name \"later.wrl\" } Texture2 { filename \"gone.png\" } Cube {}");
    std::ofstream(fs::path(folder.path) / "model.rwx") << "modelbegin\nclumpbegin\nblock 1 1 1\nclumpend\nmodelend\n";
    std::ofstream(fs::path(folder.path) / "page.cgi") << "<html><body>no world here</body></html>\n";
    WriteWorld("thing.iv", "Cone {}");
    WriteWorld("later.wrl", "Sphere {} WWWInline { name \"last\" }");
    WriteWorld("last", "Cylinder {}");
    Serve(folder.path);
    EXPECT_EQ(Tazel(server->Url("main.wrl"), folder.path + "/main.png"), 0);
    const std::vector<std::string> asked = LoopbackServer::Logged(log);
    for (const char* path : {"/missing.wrl", "/cut.wrl", "/model.rwx", "/page.cgi", "/thing.iv", "/later.wrl", "/last",
                             "/gone.png"})
        EXPECT_EQ(Count(asked, path), 1) << path;
}

TEST_F(InlineRoad, InlinesServedOneAfterAnotherShowWholeWhenTheQueueEndsHoweverTheLastAnswersEnd)
{
    // Served quickly one after another, inlines are drawn at a pace, not each at once: the end of the queue
    // must still show every one of them, also when the answers after the last one served are failures.
    struct Case {
        const char* name;
        int missing;
    };
    for (const Case c : {Case{"served.wrl", 0}, Case{"failing.wrl", 10}}) {
        SCOPED_TRACE(c.name);
        constexpr int kInlines = 120;
        std::ostringstream world;
        for (int i = 0; i < kInlines; ++i) {
            const std::string name = i < kInlines - c.missing ? "part" + std::to_string(i) + ".wrl" : "gone" + std::to_string(i) + ".wrl";
            world << "Separator { Translation { translation " << (i % 10) * 2 << " " << (i / 10) * 2 << " 0 } WWWInline { name \""
                  << name << "\" } }\n";
            WriteWorld("part" + std::to_string(i) + ".wrl", "Cube {}");
        }
        WriteWorld(c.name, world.str());
        if (!server)
            Serve(folder.path);
        const std::string fromHttp = folder.path + "/http-" + c.name + ".png";
        const std::string fromFile = folder.path + "/file-" + c.name + ".png";
        ASSERT_EQ(Tazel(server->Url(c.name), fromHttp), 0);
        ASSERT_EQ(Tazel(folder.path + "/" + c.name, fromFile), 0);
        EXPECT_EQ(pngregion::Load(fromHttp).pixels, pngregion::Load(fromFile).pixels);
    }
}
