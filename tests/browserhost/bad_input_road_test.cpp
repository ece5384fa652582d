// What a person sees when the world is not what the program can show: one clear line on standard error and
// a failure exit for anything that is not a VRML 1.0 world, each parse error once with its line (and a shape
// too large to build at its line), failed inlines and textures listed, and where the picture went.

#include "loopback_server.h"
#include "program_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kCorpus = TAZEL_CORPUS_DIR;

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

TEST(BadInput, EachGetsOneClearFirstLineAndItsExitCode)
{
    TempFolder folder;
    struct Case {
        const char* name;     // the world's file name in the folder ("" for the folder itself)
        std::string content;  // what it holds
        int exitCode;
        std::string firstLine;  // "W" stands for the world as named on the command line
        bool picture;
    };
    std::string many = "#VRML V1.0 ascii\nCube {}\n";
    for (int i = 0; i < 25; ++i)
        many += "Cube { colour " + std::to_string(i) + " }\n";
    // One point more than the budget of one shape takes (four vertices a point), and a cube after it.
    std::string huge = "#VRML V1.0 ascii\nSeparator {\nCoordinate3 { point [";
    for (int i = 0; i < 500'001; ++i)
        huge += "0 0 0,";
    huge += "] }\nPointSet { }\nCube { }\n}\n";
    const std::vector<Case> cases = {
        {"", "", 1, "tazel: W: not a VRML 1.0 world (it is a folder)", false},
        {"empty.wrl", "", 1, "tazel: W: not a VRML 1.0 world (it is empty)", false},
        {"notes.wrl", "hello, world\nsecond line\n", 1, "tazel: W: not a VRML 1.0 world (it starts with \"hello, world\")",
            false},
        {"picture.wrl", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), 1,
            "tazel: W: not a VRML 1.0 world (it is a PNG picture)", false},
        {"two.wrl", "#VRML V2.0 utf8\nShape { geometry Box {} }\n", 1,
            "tazel: W: not a VRML 1.0 world (it starts with \"#VRML V2.0 utf8\")", false},
        {"scene.x3d", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\"><Scene/></X3D>\n", 1,
            "tazel: W: not a VRML 1.0 world (it is an X3D world: it starts with "
            "\"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\")",
            false},
        {"two.wrl.gz", "#VRML V2.0 utf8\nShape { geometry Box {} }\n", 1,
            "tazel: W: not a VRML 1.0 world (it starts with \"#VRML V2.0 utf8\")", false},
        // Cut short inside a group: the group is dropped, nothing is left to show.
        {"cut.wrl", "#VRML V1.0 ascii\nSeparator {\n  Cube { width 2 }\n  Sphere { radius", 1,
            "W:4: Couldn't read value for field \"radius\"", false},
        // Cut short after a whole node: that node is shown.
        {"cutcube.wrl", "#VRML V1.0 ascii\nCube { width 2 }\nSphere { radius", 0,
            "W:3: Couldn't read value for field \"radius\"", true},
        {"broken.wrl", "#VRML V1.0 ascii\n}\nCube {}\n", 1, "W:2: Extra characters ('}') found in input", false},
        {"many.wrl", many, 0, "W:3: Unknown field \"colour\"", true},
        // A shape past the budget of one shape is told at its line; the rest of the world shows.
        {"huge.wrl", huge, 0,
            "W:4: PointSet not shown: its 2000004 vertices and 1000002 polygons pass the limit of one shape "
            "(2000000 vertices, 2000000 polygons)",
            true},
        {"fine.wrl", "#VRML V1.0 ascii\nCube {}\n", 0, "tazel: saved OUT (320x200)", true},
    };
    for (const Case& c : cases) {
        const std::string world = c.name[0] ? folder.path + "/" + c.name : folder.path;
        SCOPED_TRACE(world);
        if (c.name[0]) {
            if (fs::path(world).extension() == ".gz") {
                WriteFile(folder.path + "/plain", c.content);
                ASSERT_EQ(std::system(("gzip -c '" + folder.path + "/plain' > '" + world + "'").c_str()), 0);
            } else {
                WriteFile(world, c.content);
            }
        }
        const std::string png = folder.path + "/out.png";
        fs::remove(png);
        const ProgramRun run = RunProgram(kTazel, {"--png", png, "--size", "320x200", world}, folder.path);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_EQ(run.FirstLine(), Replace(Replace(c.firstLine, "W", world), "OUT", png)) << run.errors;
        EXPECT_EQ(fs::exists(png), c.picture);
    }

    // At most twenty parse errors are listed, then how many more there were; none is told twice.
    const ProgramRun many25 = RunProgram(kTazel, {"--png", folder.path + "/out.png", folder.path + "/many.wrl"},
        folder.path);
    EXPECT_NE(many25.errors.find("many.wrl:22: Unknown field \"colour\"\n"), std::string::npos) << many25.errors;
    EXPECT_EQ(many25.errors.find("many.wrl:23:"), std::string::npos) << many25.errors;
    EXPECT_NE(many25.errors.find("tazel: " + folder.path + "/many.wrl: 5 more parse errors\n"), std::string::npos)
        << many25.errors;
}

TEST(BadInput, APictureThatCannotBeWrittenFailsAndFailedInlinesAndTexturesAreListed)
{
    TempFolder folder;
    const std::string world = kCorpus + "/vrml_1/cones.wrl";
    const ProgramRun unwritable = RunProgram(kTazel, {"--png", "/no/such/folder/out.png", world}, folder.path);
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.FirstLine(), "tazel: cannot write /no/such/folder/out.png") << unwritable.errors;

    // An inline and a texture the server does not have are listed under the world; the world is shown.
    WriteFile(folder.path + "/main.wrl", "#VRML V1.0 ascii\nWWWInline { name \"gone.wrl\" }\n"
                                         "Texture2 { filename \"gone.png\" } Cube {}\n");
    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    const std::string png = folder.path + "/main.png";
    const ProgramRun run = RunProgram(kTazel, {"--png", png, server.Url("main.wrl")}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::exists(png));
    for (const char* gone : {"gone.wrl", "gone.png"})
        EXPECT_NE(run.errors.find("tazel: " + server.Url("main.wrl") + ": cannot fetch " + server.Url(gone) +
                      ": HTTP status 404\n"),
            std::string::npos)
            << run.errors;
}

} // namespace
