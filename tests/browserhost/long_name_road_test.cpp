// Long names along the road: textures and inlines named by local paths and http URLs of any length a path or
// URL takes are fetched and shown as short ones are; a name the system cannot open is told by name, and the
// requests after it still go out.

#include "shown_world.h"
#include "support/file_bytes.h"
#include "loopback_server.h"
#include "program_run.h"
#include "support/bmp_bytes.h"
#include "support/png_region.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A world of two cubes: the first with the texture `first`, the second inlined from `inlineName`.
std::string TwoCubes(const std::string& first, const std::string& inlineName)
{
    return "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"" + first + "\" } Cube {} }\n"
           "Translation { translation 3 0 0 }\nWWWInline { name \"" + inlineName + "\" }\n";
}

// Writes the world, its inline (a cube with the texture `wall.bmp`) and the picture `wall.bmp` into `folder`;
// the path of the world.
std::string WriteTwoCubes(const std::string& folder, const std::string& first = "wall.bmp",
    const std::string& inlineName = "in.wrl")
{
    WriteFile(folder + "/wall.bmp", UniformBmp24(8, 8, 0xC03020));
    WriteFile(folder + "/in.wrl", "#VRML V1.0 ascii\nTexture2 { filename \"wall.bmp\" } Cube {}\n");
    WriteFile(folder + "/main.wrl", TwoCubes(first, inlineName));
    return folder + "/main.wrl";
}

// A folder under `base` whose path is `length` bytes long, made of names of at most 200 bytes.
std::string FolderOfLength(const std::string& base, std::size_t length)
{
    std::string path = base;
    while (path.size() < length) {
        const std::size_t name = std::min<std::size_t>(200, length - path.size() - 1);
        path += "/" + std::string(std::max<std::size_t>(name, 1), 'd');
    }
    fs::create_directories(path);
    return path;
}

TEST(LongNames, LocalTexturesAndInlinesOfAnyPathLengthShowAsShortOnes)
{
    TempFolder folder;
    const Shown reference =
        Show(WriteTwoCubes(FolderOfLength(folder.path, folder.path.size() + 10)), folder.path, folder.path, true);
    ASSERT_EQ(reference.run.exitCode, 0) << reference.run.errors;
    ASSERT_FALSE(reference.picture.pixels.empty());
    // The picture holds both textures: without either it is another.
    for (const std::string& plain : {std::string("gone.bmp"), std::string("wall.bmp")}) {
        const std::string plainFolder = FolderOfLength(folder.path + "/plain" + plain, folder.path.size() + 20);
        WriteTwoCubes(plainFolder, plain);
        if (plain == "wall.bmp")
            WriteFile(plainFolder + "/in.wrl", "#VRML V1.0 ascii\nCube {}\n");
        ASSERT_NE(Show(plainFolder + "/main.wrl", folder.path, folder.path).picture.pixels, reference.picture.pixels);
    }

    // The length of the folder's path; the world's own name adds 9 bytes, its pictures' 9 and 7.
    for (const std::size_t length : {139, 144, 300, 4000}) {
        SCOPED_TRACE(length);
        const std::string world = WriteTwoCubes(FolderOfLength(folder.path + "/" + std::to_string(length), length));
        ASSERT_EQ(world.size(), length + 9);
        const Shown shown = Show(world, folder.path, folder.path);
        EXPECT_EQ(shown.run.exitCode, 0) << shown.run.errors;
        EXPECT_EQ(shown.run.errors.find("cannot"), std::string::npos) << shown.run.errors;
        EXPECT_EQ(shown.picture.pixels, reference.picture.pixels);
    }
}

TEST(LongNames, HttpTexturesAndInlinesOfThousandsOfCharactersShowAsShortOnes)
{
    TempFolder folder;
    WriteTwoCubes(folder.path, "wall.bmp?", "in.wrl?");
    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    const Shown reference = Show(server.Url("main.wrl"), folder.path, folder.path, true);
    ASSERT_EQ(reference.run.exitCode, 0) << reference.run.errors;
    // The server serves a file whatever query follows its name: the names differ only in their length.
    for (const std::size_t length : {200, 6000}) {
        SCOPED_TRACE(length);
        const std::string query(length, 'q');
        WriteFile(folder.path + "/main.wrl", TwoCubes("wall.bmp?" + query, "in.wrl?" + query));
        const Shown shown = Show(server.Url("main.wrl"), folder.path, folder.path);
        EXPECT_EQ(shown.run.exitCode, 0) << shown.run.errors;
        EXPECT_EQ(shown.run.errors.find("cannot"), std::string::npos) << shown.run.errors;
        EXPECT_EQ(shown.picture.pixels, reference.picture.pixels);
    }
}

TEST(LongNames, ANameNoPathCanHoldIsToldByNameAndTheNextRequestsGoOn)
{
    // The first cube's texture cannot be opened; the inlined cube after it still comes with its texture,
    // as it does after a texture that is missing.
    TempFolder folder;
    const Shown reference = Show(WriteTwoCubes(folder.path, "gone.bmp"), folder.path, folder.path, true);
    ASSERT_EQ(reference.run.exitCode, 0) << reference.run.errors;
    ASSERT_NE(reference.run.errors.find("cannot fetch " + folder.path + "/gone.bmp: no such file\n"),
        std::string::npos)
        << reference.run.errors;
    struct Case {
        std::string name;
        std::string reason;
    };
    std::string deep;
    while (deep.size() < 4200)
        deep += "sub/";
    const std::vector<Case> cases = {
        {std::string(300, 'n') + ".bmp", "a part of its name is longer than a file's name may be (255 bytes)"},
        {deep + "wall.bmp", "its name of " + std::to_string(folder.path.size() + 1 + deep.size() + 8) +
                                " bytes is longer than a path may be (4095 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string world = WriteTwoCubes(folder.path, c.name);
        const Shown shown = Show(world, folder.path, folder.path);
        EXPECT_EQ(shown.run.exitCode, 0) << shown.run.errors;
        const std::string line = "tazel: " + world + ": cannot fetch " + folder.path + "/" + c.name + ": " + c.reason + "\n";
        EXPECT_NE(shown.run.errors.find(line), std::string::npos) << shown.run.errors;
        EXPECT_EQ(shown.picture.pixels, reference.picture.pixels);
    }
}

} // namespace
