// The test command's own tools, on a stand-in test program run by a real ctest: the ctest file that
// cmake/ListTestSuites.cmake writes runs each suite once and never a disabled test, which ctest lists as not run;
// tools/skipped_tests.py lists every skipped case with its reason, and names each suite whose output ctest cut
// rather than lose the skips in the removed part without a word.

#include "support/file_bytes.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kSource = TAZEL_SOURCE_DIR;

// A test program as GoogleTest lists and runs it: the suite Alpha with a disabled case, the suite DISABLED_Beta,
// and Long, which says much before a case that skips. Every run writes its arguments to ran.txt beside it.
const std::string kProgram = R"(#!/bin/sh
if [ "$1" = --gtest_list_tests ]; then
  printf 'Alpha.\n  One\n  DISABLED_Two\nDISABLED_Beta.\n  Three\nLong.\n  Skips\n'
  exit 0
fi
echo "$*" >> "$(dirname "$0")/ran.txt"
case "$*" in
  *DISABLED_*|*--gtest_also_run_disabled_tests*) echo "a disabled test ran"; exit 1 ;;
  *Long.*)
    i=0
    while [ $i -lt 100 ]; do echo "what the suite said before its case, line $i"; i=$((i + 1)); done
    printf '[ RUN      ] Long.Skips\nlong_test.cpp:9: Skipped\nno corpus here\n[  SKIPPED ] Long.Skips (0 ms)\n' ;;
  *) printf '[ RUN      ] Alpha.One\n[       OK ] Alpha.One (0 ms)\n' ;;
esac
exit 0
)";

struct CommandRun {
    int exitCode = -1;
    std::string said;
};

CommandRun RunCommand(std::vector<std::string> words, const std::string& folder)
{
    const std::string said = folder + "/said.txt";
    CommandRun run;
    run.exitCode = SpawnedProgram::Run(std::move(words), SpawnOptions().Errors(said).Output(said)).exitCode;
    run.said = ReadFile(said);
    return run;
}

class TestCommand : public testing::Test {
protected:
    void SetUp() override
    {
        program = folder.path + "/test_fake";
        WriteFile(program, kProgram);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const CommandRun listed = RunCommand({"cmake", "-D", "EXECUTABLE=" + program, "-D", "OUTPUT=" + folder.path + "/suites.cmake",
                                          "-D", "WORKING_DIRECTORY=" + folder.path, "-D", "TIMEOUT=60", "-D", "WEIGHT=1",
                                          "-D", "ENVIRONMENT=", "-P", kSource + "/cmake/ListTestSuites.cmake"},
            folder.path);
        ASSERT_EQ(listed.exitCode, 0) << listed.said;
        WriteFile(folder.path + "/CTestTestfile.cmake", "include(\"" + folder.path + "/suites.cmake\")\n");
    }

    // A ctest run that keeps `kept` bytes of a passed test's output, then the list of what it did not run.
    CommandRun CtestAndSkips(int kept)
    {
        const std::string junit = folder.path + "/results.xml";
        ctest = RunCommand({"ctest", "--test-dir", folder.path, "--test-output-size-passed", std::to_string(kept),
                        "--output-junit", junit},
            folder.path);
        return RunCommand({"python3", kSource + "/tools/skipped_tests.py", junit}, folder.path);
    }

    TempFolder folder;
    std::string program;
    CommandRun ctest;
};

TEST_F(TestCommand, ADisabledTestIsListedAsNotRunAndNeverRunsAndASkipIsListedWithItsReason)
{
    const CommandRun skips = CtestAndSkips(1 << 20);
    EXPECT_EQ(ctest.exitCode, 0) << ctest.said;
    EXPECT_NE(ctest.said.find("Alpha.DISABLED_Two (Disabled)"), std::string::npos) << ctest.said;
    EXPECT_NE(ctest.said.find("DISABLED_Beta.Three (Disabled)"), std::string::npos) << ctest.said;
    // Each suite with a case to run ran once, and nothing disabled ran.
    EXPECT_EQ(ReadFile(folder.path + "/ran.txt"), "--gtest_filter=Alpha.*\n--gtest_filter=Long.*\n");
    EXPECT_NE(skips.said.find("  Alpha.DISABLED_Two: not run: disabled\n"), std::string::npos) << skips.said;
    EXPECT_NE(skips.said.find("  DISABLED_Beta.Three: not run: disabled\n"), std::string::npos) << skips.said;
    EXPECT_NE(skips.said.find("  Long.Skips: no corpus here\n"), std::string::npos) << skips.said;
    EXPECT_EQ(skips.said.find("cut"), std::string::npos) << skips.said;
}

TEST_F(TestCommand, ASuiteWhoseOutputCtestCutIsNamedForTheSkipsItMayHaveLost)
{
    const CommandRun skips = CtestAndSkips(1000);
    EXPECT_EQ(ctest.exitCode, 0) << ctest.said;
    EXPECT_EQ(skips.said.find("Long.Skips"), std::string::npos) << skips.said;
    EXPECT_NE(skips.said.find("Skips that may be missing: ctest cut the output of 1 suite"), std::string::npos)
        << skips.said;
    EXPECT_NE(skips.said.find("  Long: ctest kept only 1000 bytes of its output\n"), std::string::npos) << skips.said;
}

} // namespace
