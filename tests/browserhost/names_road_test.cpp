// Worlds where people keep them: a world in a folder whose name holds a space, an accent, a '#' or any other
// byte Linux allows shows as it does from a plain folder, by relative and absolute name, as a "file:" URL typed
// or escaped, plain or gzip; the names a world writes as URLs are decoded as the web decodes them; and every
// line names a local file as it is on disk. The cases run the program's own code in this process; a run of the
// program beside them shows each road whole.

#include "browserhost/urls.h"
#include "support/file_bytes.h"
#include "shown_world.h"
#include "support/bmp_bytes.h"
#include "support/corpus.h"
#include "support/gzip_bytes.h"
#include "support/png_region.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A red cube, an inlined cube with a blue texture, and the three cones of our own inlined packed.
std::string World(const std::string& red, const std::string& inlined, const std::string& cones)
{
    return "#VRML V1.0 ascii\n"
           "PerspectiveCamera { position 2 1 12 }\n"
           "Separator { Texture2 { filename \"" + red + "\" } Cube {} }\n"
           "Translation { translation 3 0 0 }\nWWWInline { name \"" + inlined + "\" }\n"
           "Translation { translation -3 -3 0 }\nWWWInline { name \"" + cones + "\" }\n";
}

// The world of `World` in `folder` under the names given, its parts under the names on disk; the world's path.
std::string WriteNamedWorld(const std::string& folder, const std::string& red = "red.bmp",
    const std::string& inlined = "in.wrl", const std::string& cones = "cones.wrl.gz",
    const std::string& redFile = "red.bmp", const std::string& inlinedFile = "in.wrl")
{
    fs::create_directories(folder);
    WriteFile(folder + "/" + redFile, UniformBmp24(8, 8, 0xD02010));
    WriteFile(folder + "/blue.bmp", UniformBmp24(8, 8, 0x1030D0));
    WriteFile(folder + "/" + inlinedFile, "#VRML V1.0 ascii\nTexture2 { filename \"blue.bmp\" } Cube {}\n");
    WriteFile(folder + "/cones.wrl.gz", ReadFile(kOwnWorlds + "/cones.wrl.gz"));
    const std::string world = World(red, inlined, cones);
    WriteFile(folder + "/main.wrl", world);
    WriteFile(folder + "/main.wrl.gz", Gzip(world));
    return folder + "/main.wrl";
}

// Names of folders as people have them, and bytes no name of a plain folder holds.
const std::vector<std::string> kFolderNames = {
    "My Worlds (1996) #1 \xC3\xA9",
    "C# stuff",
    "100% a%20b %41",
    "x?y&z'[];,+=!$@~{}`^|<>\"*:\\",
    "back\\slash\\",
    "T\xC3\xA9l\xC3\xA9" "chargements \xE6\x97\xA5\xE6\x9C\xAC",
    "tab\tand\nnew line",
    "caf\xE9 from a Mac \x7F",
};

} // namespace

TEST(Names, AWorldInAFolderOfAnyNameShowsAsFromAPlainOne)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string plain = WriteNamedWorld(folder.path + "/plain");
    const Shown reference = Show(plain, folder.path, folder.path, true);
    ASSERT_EQ(reference.run.exitCode, 0) << reference.run.errors;
    ASSERT_EQ(reference.run.errors.find("cannot"), std::string::npos) << reference.run.errors;
    // Each part shows in the picture: without any one of them it is another.
    for (const auto& [red, inlined, cones] : {std::tuple{"gone.bmp", "in.wrl", "cones.wrl.gz"},
             std::tuple{"red.bmp", "gone.wrl", "cones.wrl.gz"}, std::tuple{"red.bmp", "in.wrl", "gone.wrl.gz"}}) {
        const Shown without = Show(WriteNamedWorld(folder.path + "/without", red, inlined, cones), folder.path, folder.path);
        ASSERT_NE(without.picture.pixels, reference.picture.pixels) << red << " " << inlined << " " << cones;
    }

    for (const std::string& name : kFolderNames) {
        SCOPED_TRACE(name);
        const std::string world = WriteNamedWorld(folder.path + "/" + name);
        std::vector<std::string> ways = {
            name + "/main.wrl",
            world,
            name + "/main.wrl.gz",
            browserhost::FileUrlFromPath(world),
            // Typed: every character as it is.
            "file://" + world,
        };
        for (const std::string& way : ways) {
            SCOPED_TRACE(way);
            const Shown shown = Show(way, folder.path, folder.path);
            EXPECT_EQ(shown.run.exitCode, 0) << shown.run.errors;
            EXPECT_EQ(shown.run.errors.find("cannot"), std::string::npos) << shown.run.errors;
            EXPECT_EQ(shown.picture.pixels, reference.picture.pixels);
        }
    }
    // Typed with "%20" for its spaces and everything else as it is, from the folder's own folder.
    const std::string spaced = folder.path + "/My%20Worlds%20(1996)%20#1%20\xC3\xA9/main.wrl";
    const Shown typed = Show("file://localhost" + spaced, folder.path, folder.path + "/" + kFolderNames[0], true);
    EXPECT_EQ(typed.run.exitCode, 0) << typed.run.errors;
    EXPECT_EQ(typed.picture.pixels, reference.picture.pixels);
}

TEST(Names, NamesWrittenAsUrlsAreDecodedAndANameOnDiskAsWrittenIsThatFile)
{
    TempFolder folder;
    const Shown reference = Show(WriteNamedWorld(folder.path + "/plain"), folder.path, folder.path);
    ASSERT_EQ(reference.run.exitCode, 0) << reference.run.errors;
    struct Case {
        // As the world writes them, and as they are on disk.
        std::string red, inlined, redFile, inlinedFile;
    };
    const std::vector<Case> cases = {
        {"my%20wall.bmp", "part%20one.wrl", "my wall.bmp", "part one.wrl"},
        {"t%C3%ABx.bmp", "t%C3%ABx%20%23%3F.wrl", "t\xC3\xABx.bmp", "t\xC3\xABx #?.wrl"},
        {"tex #1.bmp", "part one?.wrl", "tex #1.bmp", "part one?.wrl"},
        {"100%.bmp", "100%25%20%.wrl", "100%.bmp", "100% %.wrl"},
        {"red.bmp#top", "in.wrl?x=1", "red.bmp", "in.wrl"},
        // A name on disk holding "%20" itself is that file.
        {"my%20wall.bmp", "in.wrl", "my%20wall.bmp", "in.wrl"},
    };
    for (const std::string& base : {std::string("plainer"), kFolderNames[0]}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(base + ": " + c.red + " " + c.inlined);
            const std::string world = WriteNamedWorld(folder.path + "/" + base + "/" + std::to_string(i), c.red,
                c.inlined, "cones.wrl.gz", c.redFile, c.inlinedFile);
            const Shown shown = Show(world, folder.path, folder.path);
            EXPECT_EQ(shown.run.exitCode, 0) << shown.run.errors;
            EXPECT_EQ(shown.run.errors.find("cannot"), std::string::npos) << shown.run.errors;
            EXPECT_EQ(shown.picture.pixels, reference.picture.pixels);
        }
    }
    // Beside the file of that name, the file "my wall.bmp" (blue) is not taken for "my%20wall.bmp".
    const std::string both = folder.path + "/both";
    WriteNamedWorld(both, "my%20wall.bmp", "in.wrl", "cones.wrl.gz", "my%20wall.bmp");
    WriteFile(both + "/my wall.bmp", UniformBmp24(8, 8, 0x1030D0));
    EXPECT_EQ(Show(both + "/main.wrl", folder.path, folder.path, true).picture.pixels, reference.picture.pixels);
}

TEST(Names, ALocalFileIsToldAsItIsOnDiskAndABrokenNameEscaped)
{
    TempFolder folder;
    const std::string name = "My Worlds (1996) #1 \xC3\xA9 caf\xE9\x1B[31m";
    const std::string told = "My Worlds (1996) #1 \xC3\xA9 caf\\xE9\\x1B[31m";
    WriteNamedWorld(folder.path + "/" + name, "gone%20away.bmp", "gone #2.wrl");
    const Shown shown = Show(name + "/main.wrl", folder.path, folder.path, true);
    EXPECT_EQ(shown.run.exitCode, 0) << shown.run.errors;
    const std::string world = told + "/main.wrl";
    for (const std::string& line :
        {"tazel: " + world + ": cannot fetch " + folder.path + "/" + told + "/gone away.bmp: no such file\n",
            "tazel: " + world + ": cannot fetch " + folder.path + "/" + told + "/gone #2.wrl: no such file\n"})
        EXPECT_NE(shown.run.errors.find(line), std::string::npos) << shown.run.errors;
    EXPECT_EQ(shown.run.errors.find('%'), std::string::npos) << shown.run.errors;
    EXPECT_EQ(shown.run.errors.find('\xE9'), std::string::npos) << shown.run.errors;
    EXPECT_EQ(shown.run.errors.find('\x1B'), std::string::npos) << shown.run.errors;
}
