// Worlds as people wrote and sent them: Mac, Windows and Unix line ends, a last line that is a comment with no
// line end, a download cut short inside its groups, and 3D text in Latin-1 and UTF-8. Each shows the picture its
// tidy twin shows, exits 0, and tells what it should once, at its line.

#include "in_process_run.h"
#include "support/file_bytes.h"
#include "support/png_region.h"
#include "program_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The lines joined with `end` after each, the last one with none.
std::string Joined(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 < lines.size() ? end : "");
    return text;
}

// A world with comments everywhere and a node of an unknown type at line 7.
const std::vector<std::string> kCommented = {
    "#VRML V1.0 ascii",
    "# made on a Mac, 1996",
    "Separator {",
    "  # a red cube",
    "  Material { diffuseColor 1 0 0 }  # red",
    "  Cube { }",
    "  Cubx { }",
    "}",
    "# the end",
};

// The world's picture saved by the program's code in the test's process: its exit code and what it said.
ProgramRun SavePicture(const std::string& world, const std::string& png)
{
    return RunInProcess({"--png", png, "--size", "320x200", world});
}

// Whether the picture shows anything but the view's background and its bar.
bool ShowsSomething(const pngregion::Image& image)
{
    const std::uint32_t background = image.Pixel(2, 2);
    return pngregion::Count(image, {0, 0, image.width, image.height * 3 / 4}, background, 4) <
        image.width * image.height * 3 / 4;
}

TEST(WorldsAsWritten, EachShowsWhatItsTidyTwinShowsAndTellsItOnceAtItsLine)
{
    TempFolder temp;
    // A folder named as people name them.
    const std::string folder = temp.path + "/Welten f\xC3\xBCr Ann (1996)";
    fs::create_directory(folder);
    struct Case {
        const char* name;
        std::string content;
        std::string twin;  // the same world written tidily: the same picture
        std::vector<std::string> told;  // after "WORLD:", in order; the twin tells the same but the last
        bool twinTellsAll;
    };
    const std::string cutTail = "#VRML V1.0 ascii\nSeparator {\n  Material { diffuseColor 0 0 1 }\n  Cone { }\n"
                                "  Separator {\n    Translation { translation 2 0 0 }\n    Cube { }\n";
    const std::vector<Case> cases = {
        {"mac.wrl", Joined(kCommented, "\r"), Joined(kCommented, "\n") + "\n",
            {"7: Unknown node type \"Cubx\": skipped"}, true},
        {"windows.wrl", Joined(kCommented, "\r\n"), Joined(kCommented, "\n") + "\n",
            {"7: Unknown node type \"Cubx\": skipped"}, true},
        {"lastcomment.wrl", "#VRML V1.0 ascii\nSeparator {\n  Sphere { }\n}\n# no line end after this",
            "#VRML V1.0 ascii\nSeparator {\n  Sphere { }\n}\n", {}, true},
        // A download cut off, or the last braces missing: what was read shows as if they were closed.
        {"cut.wrl", cutTail, cutTail + "  }\n}\n",
            {"8: the world ends before 2 nodes are closed ('}' missing): what was read is shown"}, false},
        {"cutword.wrl", cutTail + "  }\n  Sphe", cutTail + "  }\n}\n",
            {"9: the world ends before 1 node is closed ('}' missing): what was read is shown"}, false},
        // 3D text: a letter outside the glyphs is drawn without its accent, never as another letter.
        {"latin1.wrl", "#VRML V1.0 ascii\nSeparator {\n  AsciiText { string \"Caf\xE9 M\xFCller\" }\n}\n",
            "#VRML V1.0 ascii\nSeparator {\n  AsciiText { string \"Cafe Muller\" }\n}\n",
            {"3: AsciiText \"Caf\xC3\xA9 M\xC3\xBCller\": 2 letters drawn without their accents"}, false},
        {"utf8.wrl",
            "#VRML V1.0 ascii\nSeparator {\n  AsciiText { string [\"\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9\", "
            "\"\xE2\x80\x9C\xCE\xA9mega\xE2\x80\x9D\"] }\n}\n",
            "#VRML V1.0 ascii\nSeparator {\n  AsciiText { string [\"Unicode\", \"\\\"mega\\\"\"] }\n}\n",
            {"3: AsciiText \"\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9\", \"\xE2\x80\x9C\xCE\xA9mega\xE2\x80\x9D\": 4 "
             "letters drawn without their accents, 1 character not drawn"},
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string world = folder + "/" + c.name;
        const std::string twin = folder + "/twin-" + c.name;
        WriteFile(world, c.content);
        WriteFile(twin, c.twin);
        const ProgramRun run = SavePicture(world, folder + "/world.png");
        const ProgramRun tidy = SavePicture(twin, folder + "/twin.png");
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(tidy.exitCode, 0) << tidy.errors;
        std::string expected;
        for (const std::string& line : c.told)
            expected += world + ":" + line + "\n";
        expected += "tazel: saved " + folder + "/world.png (320x200)\n";
        EXPECT_EQ(run.errors, expected);
        const pngregion::Image shown = pngregion::Load(folder + "/world.png");
        const pngregion::Image tidyShown = pngregion::Load(folder + "/twin.png");
        ASSERT_EQ(shown.width, 320);
        EXPECT_TRUE(ShowsSomething(shown));
        EXPECT_TRUE(shown.pixels == tidyShown.pixels) << "the picture differs from its tidy twin's";
    }
}

TEST(WorldsAsWritten, AnInlineCutShortShowsWhatWasReadAndIsToldByItsName)
{
    TempFolder folder;
    const std::string part = "#VRML V1.0 ascii\r\nSeparator {\r\n  Material { diffuseColor 0 1 0 }\r\n  Cube { }\r\n";
    WriteFile(folder.path + "/part.wrl", part);
    WriteFile(folder.path + "/whole.wrl", part + "}\r\n");
    WriteFile(folder.path + "/main.wrl", "#VRML V1.0 ascii\rWWWInline { name \"part.wrl\" }\r# a comment\r");
    WriteFile(folder.path + "/twin.wrl", "#VRML V1.0 ascii\nWWWInline { name \"whole.wrl\" }\n");
    // The program itself, as a person runs it: the road end to end.
    const ProgramRun run = Tazel({"--png", folder.path + "/main.png", "--size", "320x200", folder.path + "/main.wrl"},
        folder.path);
    const ProgramRun tidy = SavePicture(folder.path + "/twin.wrl", folder.path + "/twin.png");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.FirstLine(),
        folder.path + "/part.wrl:5: the world ends before 1 node is closed ('}' missing): what was read is shown");
    EXPECT_EQ(tidy.exitCode, 0) << tidy.errors;
    const pngregion::Image shown = pngregion::Load(folder.path + "/main.png");
    ASSERT_EQ(shown.width, 320);
    EXPECT_TRUE(ShowsSomething(shown));
    EXPECT_TRUE(shown.pixels == pngregion::Load(folder.path + "/twin.png").pixels);
}

} // namespace
