// The folder-file tool: the shipped frames are what it writes of their descriptions, a dump written again
// gives the same bytes, and a faulty description is refused with its line and writes nothing.

#include "support/spawned_program.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The tool's path is fixed when the test is built, from the build folder's TAZEL_BIN_DIR.
const std::string kTool = std::string(TAZEL_BIN_DIR) + "/flrtool";

// What one run of the tool left: its exit code, and its standard output and error in the order
// they reached the shared file.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Runs the tool with `arguments`, its standard output and error together.
ToolRun RunTool(const std::vector<std::string>& arguments)
{
    // Each run gets a fresh folder for its captured output, so one run's words never carry into
    // the next run's output.
    TempFolder folder;
    const std::string said = folder.path + "/said.txt";
    std::vector<std::string> words = {kTool};
    words.insert(words.end(), arguments.begin(), arguments.end());
    ToolRun run;
    // Output and error both go to said.txt. The file is read only after Run has handed back the
    // exit code.
    run.exitCode = SpawnedProgram::Run(std::move(words), SpawnOptions().Errors(said).Output(said)).exitCode;
    std::ifstream in(said);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty vector.
std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes `description`, dumps the result and writes the dump again: both files must be the same bytes.
void ExpectRoundTrip(const TempFolder& folder, const std::string& description)
{
    // The same three file names are overwritten on every call, so callers can reuse one folder
    // across a loop.
    WriteFile(folder.path + "/in.desc", description);
    const ToolRun write = RunTool({"write", folder.path + "/in.desc", folder.path + "/one.flr"});
    // A failed ASSERT leaves only this helper: the calling test's loop goes on to its next case.
    ASSERT_EQ(write.exitCode, 0) << write.output;
    const ToolRun dump = RunTool({"dump", folder.path + "/one.flr"});
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    // The dump's text, with anything it wrote to standard error, becomes the second description
    // word for word.
    WriteFile(folder.path + "/dumped.desc", dump.output);
    const ToolRun again = RunTool({"write", folder.path + "/dumped.desc", folder.path + "/two.flr"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    // The two .flr files are compared byte for byte; the dump text itself is never compared with
    // the original description.
    EXPECT_EQ(ReadAll(folder.path + "/one.flr"), ReadAll(folder.path + "/two.flr")) << dump.output;
}

TEST(FolderFileTool, TheShippedFramesAreWhatTheToolWritesOfTheirDescriptions)
{
    TempFolder folder;
    for (const char* name : {"embed", "plugin", "3dframe", "2dframe"}) {
        SCOPED_TRACE(name);
        // Descriptions come from the source tree and the shipped .flr files from the build tree's
        // data folder.
        const std::string description = std::string(TAZEL_SOURCE_DIR) + "/data/frames/" + name + ".desc";
        const std::string written = folder.path + "/" + name + ".flr";
        const ToolRun run = RunTool({"write", description, written});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<char> shipped = ReadAll(std::string(TAZEL_BIN_DIR) + "/data/" + name + ".flr");
        // Without this check, a missing shipped file would read as empty and the failure would
        // show only as an unequal compare.
        ASSERT_FALSE(shipped.empty());
        EXPECT_EQ(ReadAll(written), shipped);
        std::ifstream in(description);
        // Each shipped description must also survive a dump and a second write, reusing the files
        // in this folder.
        ExpectRoundTrip(folder, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
}

TEST(FolderFileTool, EveryFieldAndVersionSurvivesADumpAndAWrite)
{
    TempFolder folder;
    const std::string longText(300, 'L');
    // Versions 3 to 6 are the ones accepted; the faulty cases below refuse 2 and 7.
    for (int version : {3, 4, 5, 6}) {
        SCOPED_TRACE(version);
        const std::string v = std::to_string(version);
        // The description mixes negative and hex values, escaped quotes and backslashes, a
        // 300-character parameters string, nested containers and a file reference, with the
        // version under test in both the outer and the inner container.
        ExpectRoundTrip(folder,
                        "container  # the top\n"
                        "  version " + v + "\n"
                        "  window_type 5\n  resource_id -3\n  view_type 14\n  bottom_margin -2\n"
                        "  search_spec_flag_1 1\n  search_spec_1 \"C:\\\\DIR\\\\*.WRL\"\n"
                        "  cell_height 40\n  image_area -5 0 300 200\n  class_flags 0xFFFF\n  control_id 65535\n"
                        "  title \"Quote \\\" and \\x01\"\n  file_filter \"*.*\"\n"
                        "  object\n    class_id 256\n    state_flags 0x8001\n    responder_message 60051\n"
                        "    responder_parameter_1 -2147483648\n    open_method -1\n    restricted_op_flags 0x49\n"
                        "    persistent_data_count 3\n    parameters \"" + longText + "\"\n  end\n"
                        "  object\n    class_id 32\n    title \"inline\"\n"
                        "    container\n      version " + v + "\n      class_flags 0x2\n"
                        "      object\n        class_id 256\n        title \"deep\"\n      end\n"
                        "    end\n  end\n"
                        "  object\n    class_id 37\n    container\n      view_type 2\n    end\n  end\n"
                        "  object\n    class_id 32\n    file \"C:\\\\OTHER.FLR\"\n  end\n"
                        "end\n");
    }
}

TEST(FolderFileTool, AFaultyDescriptionIsRefusedWithItsLineAndWritesNothing)
{
    struct Case {
        const char* description;
        const char* line;
    };
    const Case cases[] = {
        {"container\n  colour 3\nend\n", "line 2"},
        {"container\n  view_type 2\n  view_type 3\nend\n", "line 3"},
        {"container\n  view_type 256\nend\n", "line 2"},
        {"container\n  left_margin -129\nend\n", "line 2"},
        {"container\n  version 2\nend\n", "line 2"},
        {"container\n  version 7\nend\n", "line 2"},
        {"container\n  object\n    class_id 0x10000\n  end\nend\n", "line 3"},
        {"container\n  title \"" "0123456789012345678901234567890123456789012345678901234567890123456789"
         "0123456789012345678901234567890123456789012345678901234567890123456789012345678\"\nend\n", "line 2"},
        {"container\n  file_filter \"123456789012345\"\nend\n", "line 2"},
        {"container\n  object\n    class_id 32\n  end\nend\n", "line 2"},
        {"container\n  object\n    class_id 32\n    file \"A.FLR\"\n    container\n    end\n  end\nend\n", "line 5"},
        {"container\n  object\n    class_id 256\n    container\n    end\n  end\nend\n", "line 4"},
        {"container\n  object\n    class_id 37\n    container\n      object\n        class_id 256\n      end\n"
         "    end\n  end\nend\n", "line 5"},
        {"container\n  title \"open\nend\n", "line 2"},
        {"container\n  image_area 0 0 100\nend\n", "line 2"},
        {"container\n", "line 1"},
        {"container\nend\nend\n", "line 3"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        WriteFile(folder.path + "/bad.desc", c.description);
        const std::string out = folder.path + "/bad.flr";
        // Removing the output first keeps a file from an earlier case from passing the exists
        // checks below; removing a missing file does nothing.
        std::filesystem::remove(out);
        const ToolRun run = RunTool({"write", folder.path + "/bad.desc", out});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(out));
        // A failed write must leave no partial .part file beside the output either.
        EXPECT_FALSE(std::filesystem::exists(out + ".part"));
    }
}

TEST(FolderFileTool, ADamagedFileIsNotDumped)
{
    TempFolder folder;
    // An empty file and three short runs of bytes, none a whole folder file.
    const std::vector<std::vector<unsigned char>> files = {
        {},
        {7, 0, 0},
        {6, 2, 0},
        {'S', 'Z', 'D', 'D'},
    };
    for (const auto& bytes : files) {
        // The stream is a temporary, so the file is truncated, written and closed within this
        // statement, before the tool opens it.
        std::ofstream(folder.path + "/bad.flr", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const ToolRun run = RunTool({"dump", folder.path + "/bad.flr"});
        // Only the exit code is checked: no message is required of a refused dump.
        EXPECT_EQ(run.exitCode, 1) << run.output;
    }
}

} // namespace
