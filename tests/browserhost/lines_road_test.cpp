// The lines a person reads are true, along the whole road: a world or inline cut short is told once, by its cut;
// a name that names no file here says what it is; a pipe a world names is never opened (a program waiting to
// write to it goes on waiting); a world of which parse errors leave nothing to draw is told so; a world that sent
// nothing by the time-out is saved as the window shows an empty world, and told; a local world past the limit
// of a download is told in the download's words.

#include "program_run.h"
#include "support/file_bytes.h"
#include "support/png_region.h"
#include "support/temp_folder.h"
#include "waiting_pipe_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

// One run of a world whose inlines are cut short, name no file here, name a file with a '#' of its own and a
// viewpoint, and name a named pipe that a program waits to write to.
TEST(LinesRoad, InlinesCutShortOrNamingNoFileAreToldOnceInTheirOwnWordsAndAPipeIsNeverOpened)
{
    TempFolder folder;
    const std::string dir = folder.path;
    const std::string cutEnds = "2 nodes are closed ('}' missing): what was read is shown";
    struct Cut {
        const char* name;
        const char* text;
    };
    const Cut cuts[] = {
        {"sph.wrl", "Separator { Cube { } Sph"},
        {"sphere.wrl", "Separator { Cube { } Separator { Sphere"},
        {"radius.wrl", "Separator { Cube { } Sphere { radius"},
        {"points.wrl", "Separator { Cube { } Coordinate3 { point [ 0 0 0, 1 1"},
    };
    std::string world = "#VRML V1.0 ascii\n";
    for (const Cut& cut : cuts) {
        WriteFile(dir + "/" + cut.name, std::string("#VRML V1.0 ascii\n\n") + cut.text);
        world += std::string("WWWInline { name \"") + cut.name + "\" }\n";
    }
    WriteFile(dir + "/room #2.wrl", "#VRML V1.0 ascii\nCube { }\n");
    WaitingPipeWriter writer(dir + "/pipe.wrl");
    ASSERT_TRUE(writer.Made());
    world += "WWWInline { name \"room #2.wrl#Far\" }\nWWWInline { name \"a%00b.wrl\" }\n"
             "WWWInline { name \"file://otherhost/w.wrl\" }\nWWWInline { name \"pipe.wrl\" }\n";
    WriteFile(dir + "/main.wrl", world);

    const ProgramRun run = Tazel({"--png", dir + "/out.png", dir + "/main.wrl"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> lines = LinesOf(run.errors);
    // Only the cut itself, at each inline's last line: no "Unknown field", no value that could not be read.
    for (const Cut& cut : cuts)
        EXPECT_TRUE(Has(lines, dir + "/" + cut.name + ":3: the world ends before " +
            (std::string(cut.name) == "sph.wrl" ? std::string("1 node is closed ('}' missing): what was read is shown")
                                                 : cutEnds)))
            << cut.name << "\n" << run.errors;
    const std::string named = "tazel: " + dir + "/main.wrl: cannot fetch ";
    const std::vector<std::string> expected = {
        named + dir + "/a\\x00b.wrl: its name holds a NUL byte (%00), which no file's name can",
        named + "file://otherhost/w.wrl: it names a file of another machine",
        named + dir + "/pipe.wrl: it is a named pipe, not a file",
        "tazel: saved " + dir + "/out.png (640x480)",
    };
    for (const std::string& line : expected)
        EXPECT_TRUE(Has(lines, line)) << line << "\n" << run.errors;
    EXPECT_EQ(lines.size(), std::size(cuts) + expected.size()) << run.errors;

    EXPECT_TRUE(writer.StillWaiting()) << "the pipe was opened, and its writer let go";
}

// A world of which parse errors leave nothing to draw (its only node unknown) is told, and nothing is saved; a
// local world past the limit of a download is told in the download's words.
TEST(LinesRoad, AWorldParseErrorsLeaveNothingToDrawAndALocalWorldPastTheLimitAreToldAndNotSaved)
{
    TempFolder folder;
    const std::string dir = folder.path;
    WriteFile(dir + "/cubx.wrl", "#VRML V1.0 ascii\nCubx { }\n");
    const ProgramRun unknown = Tazel({"--png", dir + "/out.png", dir + "/cubx.wrl"}, dir);
    EXPECT_EQ(unknown.exitCode, 1) << unknown.errors;
    EXPECT_EQ(LinesOf(unknown.errors), (std::vector<std::string>{dir + "/cubx.wrl:2: Unknown node type \"Cubx\": skipped",
        "tazel: " + dir + "/cubx.wrl: nothing in it could be shown"}));
    EXPECT_FALSE(fs::exists(dir + "/out.png"));

    // A world cut short before its first shape, after an unknown node or after properties only, says so in one
    // line: the cut's, which does not claim that what was read is shown.
    const std::string cutNothing = ": the world ends before 2 nodes are closed ('}' missing): nothing in it could be shown";
    struct Cut {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
    };
    const Cut cuts[] = {
        {"sph.wrl", "Separator { Separator { Sph", {dir + "/sph.wrl:2" + cutNothing}},
        {"cubx.wrl", "Separator {\nCubx { } Separator { Sph",
            {dir + "/cubx.wrl:3: Unknown node type \"Cubx\": skipped", dir + "/cubx.wrl:3" + cutNothing}},
        {"red.wrl", "Separator { Material { diffuseColor 1 0 0 } Separator {", {dir + "/red.wrl:2" + cutNothing}},
    };
    for (const Cut& cut : cuts) {
        WriteFile(dir + "/" + cut.name, std::string("#VRML V1.0 ascii\n") + cut.text);
        const ProgramRun run = Tazel({"--png", dir + "/out.png", dir + "/" + cut.name}, dir);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_EQ(LinesOf(run.errors), cut.lines) << run.errors;
        EXPECT_FALSE(fs::exists(dir + "/out.png"));
    }

    // A sparse file: nothing of it is read.
    {
        std::ofstream big(dir + "/big.wrl", std::ios::binary);
        big << "#VRML V1.0 ascii\n";
    }
    fs::resize_file(dir + "/big.wrl", (std::uintmax_t{256} << 20) + 1);
    const ProgramRun large = Tazel({"--png", dir + "/out.png", dir + "/big.wrl"}, dir);
    EXPECT_EQ(large.exitCode, 1) << large.errors;
    EXPECT_EQ(large.errors, "tazel: " + dir + "/big.wrl: it holds more than 256 MiB, more than a download may\n");
    EXPECT_FALSE(fs::exists(dir + "/out.png"));
}

// A world from a pipe that sent nothing by the time-out: the picture is the window's empty view, its navigation
// bar and all, not a blank one, and the line says that nothing of the world had come.
TEST(LinesRoad, AWorldThatSentNothingByTheTimeOutIsSavedAsAnEmptyViewAndTold)
{
    TempFolder folder;
    const std::string dir = folder.path;
    // Named pipes held open by writers that write nothing; killed when the test ends.
    std::vector<std::unique_ptr<SpawnedProgram>> writers;
    for (const char* name : {"slow.wrl", "slow", "fed"}) {
        const std::string pipe = dir + "/" + name;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        writers.push_back(std::make_unique<SpawnedProgram>(
            std::vector<std::string>{"/bin/sh", "-c", "exec sleep 600 > '" + pipe + "'"}, dir + "/writer.txt"));
    }
    // Every road a pipe comes by, whatever its name: a named pipe, and one the shell makes (/dev/fd/63), here fed
    // by a program that waits on a named pipe.
    struct Road {
        std::string command;
        std::string named;
    };
    const Road roads[] = {
        {"\"$1\"", dir + "/slow.wrl"},
        {"\"$1\"", dir + "/slow"},
        {"<(exec cat fed)", "/dev/fd/63"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.named);
        fs::remove(dir + "/out.png");
        const ProgramRun run = RunProgram("/bin/bash",
            {"-c", "exec \"$0\" --png out.png --timeout 2 " + road.command, kTazel, road.named}, dir, {}, dir);
        EXPECT_EQ(run.exitCode, 3) << run.errors;
        EXPECT_EQ(LinesOf(run.errors), (std::vector<std::string>{"tazel: missing after 2 s: " + road.named,
            "tazel: " + road.named + ": nothing of it had come after 2 s: an empty view is saved",
            "tazel: saved out.png (640x480)"}));
        const pngregion::Image shot = pngregion::Load(dir + "/out.png");
        ASSERT_EQ(shot.width, 640);
        const pngregion::Box whole{0, 0, 640, 480};
        EXPECT_LT(pngregion::Share(shot, whole, 0xFFFFFF), 0.5) << "a blank picture";
        // The navigation bar along the bottom, on the button face, under the view.
        EXPECT_GT(pngregion::Share(shot, {0, 440, 640, 480}, 0xC0C0C0, 8), 0.5);
        EXPECT_LT(pngregion::Share(shot, {0, 0, 640, 400}, 0xC0C0C0, 8), 0.1);
    }
}
