// Files that are not files, and textures whose bytes are not what their names say: a world given as a pipe is
// read as it comes while the time-out and a stop still act; a device given as the world, and a named pipe, a
// device, a folder, a symbolic-link loop or an unreadable file named by a world, are refused at once by name
// with their reason; a texture is read by what its bytes are, and one that is no image is refused by name,
// never replacing the world.

#include "loopback_server.h"
#include "support/file_bytes.h"
#include "program_run.h"
#include "support/bmp_forms.h"
#include "support/gzip_bytes.h"
#include "support/png_region.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Only keeps a test that went wrong (a program stuck in a read) from hanging: every wait below is for an end.
constexpr std::chrono::seconds kBound{120};

const std::string kCube = "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 0 0 1 } Cube { } }\n";

// Runs the program to its end, or fails the test when it has not ended within the bound (it is killed then).
ProgramRun RunToEnd(const std::vector<std::string>& args, const std::string& folder)
{
    const std::string errors = folder + "/stderr.txt";
    RunningTazel tazel(args, {}, errors);
    ProgramRun run;
    if (const auto end = tazel.Wait(kBound))
        run.exitCode = end->exitCode;
    else
        ADD_FAILURE() << "the program did not end";
    std::ifstream in(errors);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// The writing end of the named pipe `fifo`, once a reader has opened it; -1 when none came within the bound.
int WriterOnceRead(const std::string& fifo)
{
    int fd = -1;
    WaitFor([&] { return (fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, kBound);
    return fd;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FilesRoad, AWorldGivenAsAPipeIsReadAsItComesAndTheTimeOutAndAStopEndItWhileItWaits)
{
    TempFolder folder;
    const std::string png = folder.path + "/out.png";
    const std::string world = folder.path + "/w.wrl";
    WriteFile(world, kCube);

    // A pipe the shell makes (/dev/fd/63): the world is shown.
    {
        const std::string command = "exec \"$0\" --png \"$1\" --size 160x120 <(cat \"$2\")";
        SpawnedProgram shell({"/bin/bash", "-c", command, kTazel, png, world}, folder.path + "/stderr.txt");
        const auto end = shell.Wait(kBound);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(0, end->exitCode);
        const pngregion::Image picture = pngregion::Load(png);
        EXPECT_GT(pngregion::Count(picture, {0, 0, 160, 120}, 0x0000FF, 160), 0) << "the blue cube is not shown";
    }

    // A named pipe whose writer comes and says nothing: the time-out ends the run, naming what is missing; a
    // stop ends it as killed by the signal. Bytes that come in pieces are shown whole.
    struct Case {
        const char* what;
        std::vector<std::string> options;
        int signal;
        int exitCode;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"time-out", {"--timeout", "1"}, 0, 3, "tazel: missing after 1 s: "},
        {"stop", {}, SIGTERM, 128 + SIGTERM, ""},
        {"pieces", {}, 0, 0, "tazel: saved "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fifo = folder.path + "/pipe " + c.what + ".wrl";
        ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
        std::vector<std::string> args = {"--png", png, "--size", "160x120"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(fifo);
        const std::string errors = folder.path + "/stderr.txt";
        RunningTazel tazel(args, {}, errors);
        const int writer = WriterOnceRead(fifo);
        ASSERT_GE(writer, 0) << "the program never opened the pipe";
        if (c.signal)
            tazel.Signal(c.signal);
        if (c.exitCode == 0) {
            const std::string half = kCube.substr(0, kCube.size() / 2);
            ASSERT_EQ(static_cast<ssize_t>(half.size()), ::write(writer, half.data(), half.size()));
            const std::string rest = kCube.substr(half.size());
            ASSERT_EQ(static_cast<ssize_t>(rest.size()), ::write(writer, rest.data(), rest.size()));
            ::close(writer);
        }
        const auto end = tazel.Wait(kBound);
        if (c.exitCode != 0)
            ::close(writer);
        ASSERT_TRUE(end.has_value()) << "the program waited for the pipe";
        EXPECT_EQ(c.exitCode, end->exitCode);
        std::ifstream in(errors);
        const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(Holds(said, c.line + (c.exitCode == 3 ? fifo : std::string()))) << said;
    }
}

// A world read from a pipe has no folder of its own: its relative inline and texture are found in the folder the
// command is run from, on every road a pipe comes by, and it shows as the file itself does.
TEST(FilesRoad, AWorldFromAPipeFindsItsPartsInTheFolderTheCommandRunsIn)
{
    TempFolder folder;
    const std::string dir = folder.path;
    const std::string world = "#VRML V1.0 ascii\nSeparator {\n"
                              "  Separator { Translation { translation -2 0 0 } WWWInline { name \"part.wrl\" } }\n"
                              "  Separator { Translation { translation 2 0 0 } Texture2 { filename \"green.bmp\" } "
                              "Cube { } }\n}\n";
    WriteFile(dir + "/w.wrl", world);
    WriteFile(dir + "/w.wrz", Gzip(world));
    WriteFile(dir + "/part.wrl", kCube);
    // Two by two green texels, rows padded to four bytes.
    const std::string greenRow("\0\xFF\0\0\xFF\0\0\0", 8);
    WriteFile(dir + "/green.bmp", BmpFile({40, 24}, 2, 2, {}, greenRow + greenRow));
    ASSERT_TRUE(fs::create_directory(dir + "/elsewhere"));
    const std::string fifo = dir + "/elsewhere/w.wrl";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    SpawnedProgram writer({"/bin/sh", "-c", "exec cat w.wrl > elsewhere/w.wrl"},
        SpawnOptions().Errors(dir + "/writer.txt").In(dir));

    const auto picture = [&](const std::string& command) {
        const std::string png = dir + "/out.png";
        fs::remove(png);
        const ProgramRun run = RunProgram("/bin/bash",
            {"-c", "exec \"$0\" --png out.png --size 160x120 " + command, kTazel}, dir, {}, dir);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors.find("cannot fetch"), std::string::npos) << run.errors;
        return pngregion::Load(png);
    };
    const pngregion::Image file = picture("w.wrl");
    ASSERT_EQ(file.width, 160);
    EXPECT_GT(pngregion::Count(file, {0, 0, 160, 120}, 0x00FF00), 0) << "the texture is not shown";
    EXPECT_GT(pngregion::Count(file, {0, 0, 80, 120}, 0x0000FF, 160), 0) << "the inline is not shown";
    for (const char* road :
        {"<(cat w.wrl)", "<(gzip -dc w.wrz)", "/dev/fd/3 3<w.wrl", "/dev/stdin <w.wrl", "elsewhere/w.wrl"}) {
        SCOPED_TRACE(road);
        EXPECT_EQ(picture(road).pixels, file.pixels);
    }
}

TEST(FilesRoad, ADeviceGivenAsTheWorldIsRefusedAtOnce)
{
    TempFolder folder;
    for (const char* device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
        SCOPED_TRACE(device);
        const ProgramRun run = RunToEnd({"--png", folder.path + "/out.png", device}, folder.path);
        EXPECT_EQ(1, run.exitCode);
        EXPECT_EQ("tazel: " + std::string(device) + ": it is a device, not a file", run.FirstLine()) << run.errors;
    }
}

TEST(FilesRoad, PartsThatAreNoFilesAreRefusedAtOnceByNameWithTheirReason)
{
    TempFolder top;
    const std::string folder = top.path + "/worlds";
    fs::create_directory(folder);
    struct Part {
        const char* stem;
        std::string reason;
        std::function<void(const std::string&)> make;
    };
    std::vector<Part> parts = {
        {"pipe", "it is a named pipe, not a file", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
        {"loop", "too many levels of symbolic links",
            [](const std::string& p) {
                fs::create_symlink(fs::path(p).filename().string() + ".other", p);
                fs::create_symlink(fs::path(p).filename(), p + ".other");
            }},
        {"folder", "it is a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"device", "it is a device, not a file", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    };
    // Permissions refuse nobody who runs as root.
    if (::geteuid() != 0)
        parts.push_back({"locked", "permission denied", [](const std::string& p) {
                             WriteFile(p, kCube);
                             ::chmod(p.c_str(), 0);
                         }});
    else
        std::printf("the unreadable part is not tried: this test runs as root, whom permissions do not refuse\n");
    std::string world = "#VRML V1.0 ascii\nSeparator {\n";
    std::vector<std::string> lines;
    const std::string holder = folder + "/holder.wrl";
    for (const Part& part : parts) {
        for (const char* extension : {".wrl", ".png"}) {
            const std::string name = std::string(part.stem) + extension;
            part.make(folder + "/" + name);
            world += extension == std::string(".wrl") ? "WWWInline { name \"" + name + "\" }\n"
                                                      : "Texture2 { filename \"" + name + "\" } Cube { }\n";
            lines.push_back("tazel: " + holder + ": cannot fetch " + folder + "/" + name + ": " + part.reason);
        }
    }
    WriteFile(holder, world + "Material { diffuseColor 0 0 1 } Cube { }\n}\n");
    const ProgramRun run = RunToEnd({"--png", folder + "/out.png", "--size", "160x120", holder}, folder);
    EXPECT_EQ(0, run.exitCode) << run.errors;
    for (const std::string& line : lines)
        EXPECT_TRUE(Holds(run.errors, line + "\n")) << line << "\n" << run.errors;
}

// A GIF of 2 x 2 red pixels.
std::string RedGif()
{
    const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xFF,
        0x00, 0x00, 0x00, 0xFF, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x84,
        0x51, 0x00, 0x3B};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(FilesRoad, ATexturesBytesDecideHowItIsReadAndNeverReplaceTheWorld)
{
    TempFolder folder;
    // What a texture's file may hold, and what is told of it.
    struct Texture {
        const char* name;
        std::string bytes;
        const char* told; // empty: shown
    };
    const std::vector<Texture> textures = {
        {"red.jpg", RedGif(), ""},
        {"fake.png", "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 0 1 0 } Sphere { radius 100 } }\n",
            "it is not an image (it is a VRML world)"},
        {"notes.gif", "hello, world\n", "it is not an image (it starts with \"hello, world\")"},
        {"empty.bmp", "", "it is not an image (it is empty)"},
        {"packed.png", Gzip(kCube), "it is not an image (it is gzip-compressed)"},
        {"Brick.Bmp", RedGif(),
            "its name holds .Bmp in mixed case, which is not taken: a texture's name must hold .bmp, .ras, .gif, .jpg "
            "or .png all in lower case or all in upper case"},
        {"wide.bmp", BmpFile({40, 64, 3}, 4, 4, {}, std::string(128, '\0')),
            "it is a BMP compressed as bit fields of 64 bits, which is not read"},
        // A paint tool's run-length BMP, blue: drawn on a cube of its own below.
        {"paint.bmp",
            BmpFile({40, 8, 1}, 4, 4, {0, 0x0000FF}, std::string("\4\1\0\0\4\1\0\0\4\1\0\0\4\1\0\1", 16)), ""},
    };
    // The red texture on a cube at the left; the others on cubes at the right, on a white background.
    std::string world = "#VRML V1.0 ascii\nDEF BackgroundColor Info { string \"1 1 1\" }\nSeparator {\n"
                        "Separator { Translation { translation -2 0 0 } Texture2 { filename \"red.jpg\" } Cube { } }\n";
    world += "Separator { Translation { translation 0 -2.5 0 } Texture2 { filename \"paint.bmp\" } Cube { } }\n";
    for (std::size_t i = 1; i + 1 < textures.size(); ++i)
        world += "Separator { Translation { translation 2 0 0 } Texture2 { filename \"" + std::string(textures[i].name) +
            "\" } Cube { } }\n";
    world += "}\n";
    WriteFile(folder.path + "/castle.wrl", world);
    for (const Texture& t : textures)
        WriteFile(folder.path + "/" + t.name, t.bytes);
    LoopbackServer server(folder.path);
    ASSERT_TRUE(server.Running());
    for (const bool web : {false, true}) {
        const auto name = [&](const std::string& file) { return web ? server.Url(file) : folder.path + "/" + file; };
        SCOPED_TRACE(web ? "http" : "files");
        const std::string png = folder.path + "/out.png";
        fs::remove(png);
        const ProgramRun run = RunToEnd({"--png", png, "--size", "320x240", name("castle.wrl")}, folder.path);
        EXPECT_EQ(0, run.exitCode) << run.errors;
        for (const Texture& t : textures) {
            if (*t.told) {
                EXPECT_TRUE(Holds(run.errors, "tazel: " + name("castle.wrl") + ": texture " + name(t.name) +
                                                  " refused: " + t.told + "\n"))
                    << t.name << "\n" << run.errors;
            }
        }
        EXPECT_FALSE(Holds(run.errors, "red.jpg")) << run.errors;
        EXPECT_FALSE(Holds(run.errors, "paint.bmp")) << run.errors;
        const pngregion::Image picture = pngregion::Load(png);
        ASSERT_FALSE(picture.pixels.empty());
        // The GIF named .jpg is drawn red; the world that came as a texture shows nowhere (no green), and the
        // world's own background stays.
        EXPECT_GT(pngregion::Count(picture, {0, 0, 160, 240}, 0xFF0000, 100), 100) << "the red texture is not drawn";
        EXPECT_EQ(0, pngregion::Count(picture, {0, 0, 320, 240}, 0x00FF00, 100));
        EXPECT_GT(pngregion::Count(picture, {0, 120, 320, 240}, 0x0000FF, 100), 100) << "the RLE texture is not drawn";
        EXPECT_GT(pngregion::Share(picture, {0, 0, 320, 20}, 0xFFFFFF, 8), 0.9);
    }
}

} // namespace
