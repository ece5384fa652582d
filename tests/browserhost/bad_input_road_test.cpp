// What a person sees when the world is not what the program can show: one clear line on standard error and
// a failure exit for anything that is not a VRML 1.0 world (or unpacks past the limit), each parse error once
// with its line (and a shape too large to build, and a node of an unknown type, at its line), failed inlines and
// textures listed (and inlines that are no VRML 1.0 world, and textures by names worlds do not take), and where
// the picture went. The cases run the program's own code in this process; runs of the program beside them show
// the road whole.

#include "support/gzip_bytes.h"
#include "support/file_bytes.h"
#include "loopback_server.h"
#include "support/png_region.h"
#include "in_process_run.h"
#include "support/corpus.h"
#include "support/temp_folder.h"

#include "browserhost/urls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;


void WriteGzip(const std::string& path, const std::string& text)
{
    WriteFile(path, Gzip(text));
}

std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A way to the documents of a folder, and how the program names a document reached by it.
struct Road {
    const char* what;
    std::function<std::string(const std::string&)> name;
};

// The folder's documents as files and from `server`.
std::vector<Road> Roads(const TempFolder& folder, const LoopbackServer& server)
{
    return {{"files", [&folder](const std::string& f) { return folder.path + "/" + f; }},
        {"http", [&server](const std::string& f) { return server.Url(f); }}};
}

// Shows `world` by the program's own code, saving a picture of 320 x 200 as `png`.
ProgramRun SavePicture(const std::string& world, const std::string& png)
{
    return RunInProcess({"--png", png, "--size", "320x200", world});
}

TEST(BadInput, EachGetsOneClearFirstLineAndItsExitCode)
{
    TempFolder folder;
    struct Case {
        // The world's file name in the folder ("" for the folder itself, only as a file), none of the names the
        // loopback server answers in its own way.
        const char* name;
        std::string content;  // what it holds (".gz": once unpacked)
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
        // Its start unpacks to a right header; the reader cannot unpack the whole and shows nothing of it.
        {"short.wrz", CutShortGzipWorld(), 1,
            "tazel: W: not a VRML 1.0 world (it is gzip-compressed but cannot be unpacked)", false},
        // Cut short inside a group: what was read is shown, as if the group were closed, and the cut is told once
        // (the field the end cut short is left out, untold).
        {"opengroup.wrl", "#VRML V1.0 ascii\nSeparator {\n  Cube { width 2 }\n  Sphere { radius", 0,
            "W:4: the world ends before 2 nodes are closed ('}' missing): what was read is shown", true},
        // Cut short after a whole node: that node is shown.
        {"cutcube.wrl", "#VRML V1.0 ascii\nCube { width 2 }\nSphere { radius", 0,
            "W:3: the world ends before 1 node is closed ('}' missing): what was read is shown", true},
        // Cut short before its first shape: nothing read can be drawn, and the cut's line says so.
        {"cutfirst.wrl", "#VRML V1.0 ascii\nSeparator { Sph", 1,
            "W:2: the world ends before 1 node is closed ('}' missing): nothing in it could be shown", false},
        {"broken.wrl", "#VRML V1.0 ascii\n}\nCube {}\n", 1, "W:2: Extra characters ('}') found in input", false},
        {"many.wrl", many, 0, "W:3: Unknown field \"colour\"", true},
        // A shape past the budget of one shape is told at its line; the rest of the world shows.
        {"bigshape.wrl", huge, 0,
            "W:4: PointSet not shown: its 2000004 vertices and 1000002 polygons pass the limit of one shape "
            "(2000000 vertices, 2000000 polygons)",
            true},
        {"fine.wrl", "#VRML V1.0 ascii\nCube {}\n", 0, "tazel: saved OUT (320x200)", true},
        // Cut within its first twenty bytes, its start unpacks to a piece of a header: that is no first line.
        {"cut20.wrz", Gzip("#VRML V1.0 ascii\nCube {}\n").substr(0, 18), 1,
            "tazel: W: not a VRML 1.0 world (it is gzip-compressed but cannot be unpacked)", false},
        // Its start is a right header; the whole unpacks past the limit of a world.
        {"huge.wrz", GzipRepeated("#VRML V1.0 ascii\n", std::string(1 << 20, ' '), 257), 1,
            "tazel: W: cannot be shown: it is gzip-compressed and unpacks to more than 256 MiB, more than a world may be",
            false},
        // An image size is told as written, not as what 16 bits keep of it; the cube after it shows.
        {"bigimage.wrl", "#VRML V1.0 ascii\nTexture2 { image 100000 100000 4 }\nCube {}\n", 0,
            "W:2: Bad image size 100000 x 100000 with 4 components", true},
        // A node of no VRML 1.0 type is skipped, and said to be; when it was all the world held, nothing is shown.
        {"cubx.wrl", "#VRML V1.0 ascii\nSeparator {\n  Cubx { }\n}\n", 1, "W:3: Unknown node type \"Cubx\": skipped",
            false},
        // A texture named with an extension worlds do not take leaves its shape plain, and is told.
        {"jpeg.wrl", "#VRML V1.0 ascii\nTexture2 { filename \"wall.jpeg\" }\nCube {}\n", 0,
            "tazel: W: texture {wall.jpeg} refused: a texture's name must hold .bmp, .ras, .gif, .jpg or .png, all in "
            "lower case or all in upper case",
            true},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path + "/" + c.name;
        if (fs::path(path).extension() == ".gz")
            WriteGzip(path, c.content);
        else if (c.name[0])
            WriteFile(path, c.content);
    }
    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    for (const Road& road : Roads(folder, server)) {
        for (const Case& c : cases) {
            if (!c.name[0] && road.what != std::string("files"))
                continue;
            const std::string world = c.name[0] ? road.name(c.name) : folder.path;
            SCOPED_TRACE(world);
            const std::string png = folder.path + "/out.png";
            fs::remove(png);
            const ProgramRun run = SavePicture(world, png);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
            const std::string expected =
                Replace(Replace(Replace(c.firstLine, "W", world), "OUT", png), "{wall.jpeg}", road.name("wall.jpeg"));
            EXPECT_EQ(run.FirstLine(), expected) << run.errors;
            EXPECT_EQ(fs::exists(png), c.picture);
        }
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
    const std::string world = kOwnCones;
    const ProgramRun unwritable = RunProgram(kTazel, {"--png", "/no/such/folder/out.png", world}, folder.path);
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.FirstLine(), "tazel: cannot write /no/such/folder/out.png") << unwritable.errors;

    // An inline and a texture the server does not have, or that are no files of the folder, are listed under the
    // world, as it was named; the world is shown.
    WriteFile(folder.path + "/main.wrl", "#VRML V1.0 ascii\nWWWInline { name \"gone.wrl\" }\n"
                                         "Texture2 { filename \"gone.png\" } Cube {}\n");
    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    const std::vector<Road> roads = Roads(folder, server);
    const std::pair<const Road&, const char*> cases[] = {{roads[0], "no such file"}, {roads[1], "HTTP status 404"}};
    for (const auto& [road, why] : cases) {
        SCOPED_TRACE(road.what);
        const std::string png = folder.path + "/main-" + road.what + ".png";
        const ProgramRun run = RunInProcess({"--png", png, road.name("main.wrl")});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(fs::exists(png));
        for (const char* gone : {"gone.wrl", "gone.png"})
            EXPECT_NE(run.errors.find("tazel: " + road.name("main.wrl") + ": cannot fetch " + road.name(gone) + ": " +
                          why + "\n"),
                std::string::npos)
                << run.errors;
    }
}

TEST(BadInput, AWorldInlineOrTextureThatIsNotThereIsToldTheSameWayWithItsNameAsGiven)
{
    TempFolder folder;
    const std::string gone = folder.path + "/no such world.wrl";
    WriteFile(folder.path + "/holder.wrl", "#VRML V1.0 ascii\nWWWInline { name \"no such inline.wrl\" }\n"
                                           "Texture2 { filename \"no such texture.png\" } Cube {}\n");
    struct Case {
        std::string world;  // as given on the command line
        int exitCode;
        std::vector<std::string> told;  // lines told, among others
    };
    const Case cases[] = {
        {gone, 1, {"tazel: " + gone + ": no such file"}},
        {browserhost::FileUrlFromPath(gone), 1, {"tazel: " + browserhost::FileUrlFromPath(gone) + ": no such file"}},
        {folder.path + "/holder.wrl", 0,
            {"tazel: " + folder.path + "/holder.wrl: cannot fetch " + folder.path + "/no such inline.wrl: no such file",
                "tazel: " + folder.path + "/holder.wrl: cannot fetch " + folder.path +
                    "/no such texture.png: no such file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        const ProgramRun run = SavePicture(c.world, folder.path + "/out.png");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        for (const std::string& line : c.told)
            EXPECT_NE(run.errors.find(line + "\n"), std::string::npos) << run.errors;
    }
}

// A document a world inlines, and what the program tells of it.
struct Inlined {
    const char* name;     // its file name in the folder
    std::string content;  // what it holds
    std::string told;
};

// A world with a cube at the left and a placeholder for each of `inlines`.
std::string InliningWorld(const std::vector<std::string>& inlines)
{
    std::string world = "#VRML V1.0 ascii\nSeparator { Translation { translation -3 0 0 } Cube {} }\n";
    for (const auto& name : inlines)
        world += "WWWInline { name \"" + name + "\" }\n";
    return world;
}

TEST(BadInput, AnInlineThatIsNoVrml1WorldIsToldUnderTheWorldThatNamesItAndKeepsItsBox)
{
    TempFolder folder;
    // What is told is what is said after "not a VRML 1.0 world"; a ".wrz" inline is written gzip-compressed.
    const std::vector<Inlined> cases = {
        {"two.wrl", "#VRML V2.0 utf8\nShape { geometry Box {} }\n", "it starts with \"#VRML V2.0 utf8\""},
        {"two.wrz", "#VRML V2.0 utf8\nShape { geometry Box {} }\n", "it starts with \"#VRML V2.0 utf8\""},
        {"scene.x3d", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\"><Scene/></X3D>\n",
            "it is an X3D world: it starts with \"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\""},
        {"page.html", "<html><body>Not here</body></html>\n", "it starts with \"<html><body>Not here</body></html>\""},
        {"picture.wrl", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "it is a PNG picture"},
        // Named as a picture, it is offered to the placeholder's box as one (this one is cut short: the box stays
        // plain), and still told.
        {"picture.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "it is a PNG picture"},
        {"empty.wrl", "", "it is empty"},
    };
    std::vector<std::string> bad;
    std::vector<std::string> gone;
    for (const Inlined& c : cases) {
        const std::string path = folder.path + "/" + c.name;
        if (fs::path(path).extension() == ".wrz")
            WriteGzip(path, c.content);
        else
            WriteFile(path, c.content);
        bad.push_back(c.name);
        gone.push_back(std::string("gone-") + c.name);
    }
    // An inline named by an inline is told under the world that names it.
    fs::create_directory(folder.path + "/sub");
    WriteFile(folder.path + "/sub/two.wrl", cases[0].content);
    WriteFile(folder.path + "/holder.wrl", InliningWorld({"sub/two.wrl"}));
    WriteFile(folder.path + "/gone-holder.wrl", InliningWorld({"sub/gone-two.wrl"}));
    bad.push_back("holder.wrl");
    gone.push_back("gone-holder.wrl");
    WriteFile(folder.path + "/main.wrl", InliningWorld(bad));
    // The same world with inlines that cannot be fetched: what is shown must be the same.
    WriteFile(folder.path + "/gone.wrl", InliningWorld(gone));

    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    for (const Road& road : Roads(folder, server)) {
        SCOPED_TRACE(road.what);
        const std::string png = folder.path + "/main.png";
        const ProgramRun run = SavePicture(road.name("main.wrl"), png);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        auto told = [&](const std::string& world, const std::string& inlined, const std::string& why) {
            const std::string line = "tazel: " + world + ": cannot show " + inlined + ": not a VRML 1.0 world (" + why + ")\n";
            const auto at = run.errors.find(line);
            EXPECT_NE(at, std::string::npos) << line << run.errors;
            EXPECT_EQ(run.errors.find(line, at + 1), std::string::npos) << "told twice: " << line;
        };
        for (const Inlined& c : cases)
            told(road.name("main.wrl"), road.name(c.name), c.told);
        told(road.name("holder.wrl"), road.name("sub/two.wrl"), cases[0].told);

        const std::string gonePng = folder.path + "/gone.png";
        const ProgramRun goneRun = SavePicture(road.name("gone.wrl"), gonePng);
        EXPECT_EQ(goneRun.exitCode, 0) << goneRun.errors;
        const pngregion::Image shown = pngregion::Load(png);
        ASSERT_EQ(shown.width, 320);
        EXPECT_EQ(shown.pixels, pngregion::Load(gonePng).pixels);
    }
}

TEST(BadInput, EachParseErrorOfAnInlineNamesTheInlineAndItsLine)
{
    TempFolder folder;
    // What is told is what is said after "NAME:".
    const std::vector<Inlined> cases = {
        {"open.wrl", "#VRML V1.0 ascii\nSeparator { Cube { width 2 }\n",
            "3: the world ends before 1 node is closed ('}' missing): what was read is shown"},
        {"junk.wrl", "#VRML V1.0 ascii\n}}}\n", "2: Extra characters ('}') found in input"},
        // An inline named by an inline, in a folder of its own, and the inline that names it.
        {"holder.wrl", "#VRML V1.0 ascii\nWWWInline { name \"sub/deep.wrl\" }\nCube { colour 1 }\n",
            "3: Unknown field \"colour\""},
        {"sub/deep.wrl", "#VRML V1.0 ascii\n\nSphere { radius }\n", "3: Couldn't read value for field \"radius\""},
    };
    fs::create_directory(folder.path + "/sub");
    for (const Inlined& c : cases)
        WriteFile(folder.path + "/" + c.name, c.content);
    // The world's own error stays named as the world is.
    const std::string world = InliningWorld({"open.wrl", "junk.wrl", "holder.wrl", "short.wrz"}) + "Cube { size 1 }\n";
    const std::string worldError = std::to_string(std::count(world.begin(), world.end(), '\n')) +
        ": Unknown field \"size\"";
    WriteFile(folder.path + "/main.wrl", world);
    WriteFile(folder.path + "/short.wrz", CutShortGzipWorld());
    // An inline with more errors than are listed: they count in the world's "more parse errors".
    std::string many = "#VRML V1.0 ascii\n";
    for (int i = 0; i < 25; ++i)
        many += "Cube { colour " + std::to_string(i) + " }\n";
    WriteFile(folder.path + "/many.wrl", many);
    WriteFile(folder.path + "/lots.wrl", InliningWorld({"many.wrl"}));

    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    for (const Road& road : Roads(folder, server)) {
        SCOPED_TRACE(road.what);
        const auto& name = road.name;
        const std::string png = folder.path + "/main.png";
        const ProgramRun run = SavePicture(name("main.wrl"), png);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.FirstLine(), name("main.wrl") + ":" + worldError) << run.errors;
        for (const Inlined& c : cases) {
            const std::string line = name(c.name) + ":" + c.told + "\n";
            EXPECT_NE(run.errors.find(line), std::string::npos) << line << run.errors;
            EXPECT_EQ(run.errors.find("cannot show " + name(c.name)), std::string::npos) << run.errors;
        }
        const std::string refused = "tazel: " + name("main.wrl") + ": cannot show " + name("short.wrz") +
            ": not a VRML 1.0 world (it is gzip-compressed but cannot be unpacked)\n";
        EXPECT_NE(run.errors.find(refused), std::string::npos) << refused << run.errors;

        const ProgramRun lots = SavePicture(name("lots.wrl"), png);
        EXPECT_EQ(lots.exitCode, 0) << lots.errors;
        EXPECT_EQ(lots.FirstLine(), name("many.wrl") + ":2: Unknown field \"colour\"") << lots.errors;
        EXPECT_NE(lots.errors.find(name("many.wrl") + ":21: Unknown field \"colour\"\n"), std::string::npos)
            << lots.errors;
        EXPECT_NE(lots.errors.find("tazel: " + name("lots.wrl") + ": 5 more parse errors\n"), std::string::npos)
            << lots.errors;
    }
}

// A face of more corners than a polygon may have, told at its line in the document it is written in.
std::string LargeFace(int line)
{
    std::string face = "IndexedFaceSet { coordIndex [";
    for (int i = 0; i < 300; ++i)
        face += " " + std::to_string(i % 3) + ",";
    return face + " -1 ] } # " + std::to_string(line) + "\n";
}

TEST(BadInput, EachCutOfAWorldIsToldOnceWithTheWorldAndTheInline)
{
    TempFolder folder;
    const std::string header = "#VRML V1.0 ascii\n";
    // A chain of ten inlines, each naming the next, the last a sphere.
    for (int i = 1; i <= 10; ++i)
        WriteFile(folder.path + "/c" + std::to_string(i) + ".wrl",
            header + (i < 10 ? "Cube {}\nWWWInline { name \"c" + std::to_string(i + 1) + ".wrl\" }\n" : "Sphere {}\n"));
    WriteFile(folder.path + "/chain.wrl", header + "WWWInline { name \"c1.wrl\" }\n");
    WriteFile(folder.path + "/self.wrl", header + "Cube {}\nWWWInline { name \"self.wrl\" }\n");
    // Twenty-five shapes not shown whole, and an inline with one at its fourth line (the line of its own
    // placeholder in the world is the third).
    std::string shapes = header + "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] }\n";
    for (int line = 3; line < 28; ++line)
        shapes += LargeFace(line);
    WriteFile(folder.path + "/shapes.wrl", shapes);
    WriteFile(folder.path + "/face.wrl", header + "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] }\n\n" + LargeFace(4));
    WriteFile(folder.path + "/holder.wrl", InliningWorld({"face.wrl"}));

    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    for (const Road& road : Roads(folder, server)) {
        SCOPED_TRACE(road.what);
        const auto& name = road.name;
        const std::string png = folder.path + "/out.png";
        auto toldOnce = [](const ProgramRun& run, const std::string& line) {
            const auto at = run.errors.find(line);
            EXPECT_NE(at, std::string::npos) << line << run.errors;
            EXPECT_EQ(run.errors.find(line, at + 1), std::string::npos) << "told twice: " << line;
        };
        const ProgramRun chain = SavePicture(name("chain.wrl"), png);
        EXPECT_EQ(chain.exitCode, 0) << chain.errors;
        toldOnce(chain, "tazel: " + name("chain.wrl") + ": inline " + name("c9.wrl") + " (named by " + name("c8.wrl") +
            ") is not shown: inlines nest more than 8 deep\n");

        const ProgramRun self = SavePicture(name("self.wrl"), png);
        EXPECT_EQ(self.exitCode, 0) << self.errors;
        toldOnce(self, "tazel: " + name("self.wrl") +
            ": the world inlines itself: it is shown 8 levels deep and no deeper\n");

        const std::string notShown = ": IndexedFaceSet: 1 of its faces not shown, each of more than 256 corners\n";
        const ProgramRun many = SavePicture(name("shapes.wrl"), png);
        EXPECT_EQ(many.exitCode, 0) << many.errors;
        EXPECT_EQ(many.FirstLine() + "\n", name("shapes.wrl") + ":3" + notShown) << many.errors;
        EXPECT_NE(many.errors.find(name("shapes.wrl") + ":22" + notShown), std::string::npos) << many.errors;
        EXPECT_EQ(many.errors.find(name("shapes.wrl") + ":23:"), std::string::npos) << many.errors;
        toldOnce(many, "tazel: " + name("shapes.wrl") + ": 5 more messages about shapes not shown\n");
        EXPECT_EQ(many.errors.find("parse error"), std::string::npos) << many.errors;

        const ProgramRun holder = SavePicture(name("holder.wrl"), png);
        EXPECT_EQ(holder.exitCode, 0) << holder.errors;
        EXPECT_EQ(holder.FirstLine() + "\n", name("face.wrl") + ":4" + notShown) << holder.errors;
    }
}

} // namespace
