// Names and texts from outside (a world's DEF and USE names, its inlines' and textures' names, a link's
// viewpoint, a server's words, a file's own name) reach standard error readable: one line each, every control
// character and every byte that is no UTF-8 written "\xNN", so that a world can neither forge a line of the
// program's nor send a terminal its controls.

#include "program_run.h"
#include "support/temp_folder.h"

#include "browserhost/report.h"
#include "browserhost/urls.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/utf8.h"
#include "vrml/qverror.h"

#include "support/hostile_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The lines of `errors`, each checked to be readable: printable UTF-8, no control character, no C1 control.
std::vector<std::string> ReadableLines(const std::string& errors)
{
    std::vector<std::string> lines;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(win32::ReadableText(line), line) << "not readable: " << win32::ReadableText(line);
        lines.push_back(line);
    }
    EXPECT_TRUE(errors.empty() || errors.back() == '\n');
    return lines;
}

std::size_t LinesStartingWith(const std::vector<std::string>& lines, std::string_view start)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); }));
}

// Each line the report makes of a text from outside is one line, and writes it readable.
TEST(HostileText, EveryReportLineWritesOutsideTextReadable)
{
    TempFolder folder;
    const std::string world = folder.path + "/world.wrl";
    const std::string url = browserhost::FileUrlFromPath(world);
    browserhost::WorldReport report;
    report.SetWorld(browserhost::ReadableName(world), url);
    win32::ResetMessageBoxes();
    testing::internal::CaptureStderr();
    std::size_t told = 0;
    for (const HostileText& h : kHostileTexts) {
        const std::string text(h.text);
        QvPostBuildError(url, static_cast<int>(++told), "AsciiText \"%s\" not shown", text.c_str());
        report.NoViewPoint(url, text);
        report.FetchFailed("http://127.0.0.1:9/" + text + ".wrl", "the server answered " + text, false);
        report.LinkFailed("http://127.0.0.1:9/" + text, "the server answered 404 " + text);
        report.PageNotOpened("http://127.0.0.1:9/" + text + ".html", text);
        report.Missing({"http://127.0.0.1:9/" + text + ".bmp"}, 5);
        MessageBox(nullptr, text.c_str(), text.c_str(), MB_OK);
        told += 6;
    }
    const std::vector<std::string> lines = ReadableLines(testing::internal::GetCapturedStderr());
    // None forged: one line each.
    EXPECT_EQ(lines.size(), told);
    EXPECT_EQ(LinesStartingWith(lines, "tazel: saved"), 0u);
    EXPECT_EQ(LinesStartingWith(lines, world + ":1: AsciiText \"x\\x0Atazel: saved fake.png\" not shown"), 1u);
    EXPECT_EQ(LinesStartingWith(lines, "tazel: " + world + ": no viewpoint named \"Caf\\xE9\""), 1u);
    for (const HostileText& h : kHostileTexts) {
        const std::string readable(h.readable);
        SCOPED_TRACE(readable);
        // A box's text is told on one line with its line breaks as blanks; every other line quotes it.
        const bool broken = h.text.find('\n') != std::string_view::npos;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.find(readable) != std::string::npos; }),
            broken ? 6 : 7);
    }
}

TEST(HostileText, AWorldOfHostileNamesSaysEachOnOneReadableLineOnTheRoad)
{
    TempFolder folder;
    // The world's own file name holds controls too.
    const std::string world = folder.path + "/h\x1B[7m\xE9.wrl";
    std::ofstream(world, std::ios::binary)
        << "#VRML V1.0 ascii\n"
           "Separator {\n"
           "  DEF \"\x1B]0;owned\x07\" Cube { }\n"
           "  Texture2 { filename \"tex\x1B[2J\x85\x9B\xE9.bmp\" }\n"
           "  Cube { }\n"
           "  WWWInline { name \"in\\\"\nline\x7F.wrl\" }\n"
           "  Texture2 { filename \"http://127.0.0.1:9/web\x1B[2J.bmp\" }\n"
           "  Cube { }\n"
           "  WWWInline { name \"http://127.0.0.1:9/web\x01.wrl\" }\n"
           "  AsciiText { string \"\xCE\xA9 \x1B]0;t\x07\" }\n"
           "}\n"
           "USE \"x\ntazel: saved fake.png\"\n";
    const std::string png = folder.path + "/shown.png";
    const ProgramRun run = Tazel({"--png", png, "--size", "160x120", world}, folder.path);
    EXPECT_EQ(run.exitCode, 0) << win32::ReadableText(run.errors);
    const std::vector<std::string> lines = ReadableLines(run.errors);
    // The one line the program saved its picture with, and none forged.
    EXPECT_EQ(LinesStartingWith(lines, "tazel: saved "), 1u) << win32::ReadableText(run.errors);
    EXPECT_EQ(LinesStartingWith(lines, "tazel: saved fake.png"), 0u);
    // Each name told where it is at fault, after the world's own readable name.
    const std::string name = folder.path + "/h\\x1B[7m\\xE9.wrl";
    for (const std::string& said : {std::string("Unknown reference \"x\\x0Atazel: saved fake.png\""),
             "cannot fetch " + folder.path + "/tex\\x1B[2J\\x85\\x9B\\xE9.bmp",
             "cannot fetch " + folder.path + "/in\"\\x0Aline\\x7F.wrl",
             // A web name that holds a control character is no URL: told by name all the same.
             std::string("cannot fetch http://127.0.0.1:9/web\\x1B[2J.bmp: not a URL that can be fetched"),
             std::string("cannot fetch http://127.0.0.1:9/web\\x01.wrl: not a URL that can be fetched")}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) {
                          return l.find(name) != std::string::npos && l.find(said) != std::string::npos;
                      }),
            1)
            << said << "\n" << run.errors;
    }
}

} // namespace
