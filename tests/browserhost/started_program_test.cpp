// Programs the program starts (one of WinExec's, and the desktop's browser handed a web page) begin afresh: no
// signal blocked or ignored because the host blocks or ignores it, none of the host's descriptors past standard
// error, standard input from /dev/null, and a process group of their own.

#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

#include "browserhost/pageopener.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A descriptor the host holds open without close-on-exec, as a library's may be.
constexpr int kHostDescriptor = 77;

// A program that writes what it was started with to the file its "file:" URL argument names: the blocked and
// ignored signal masks, whether the host's descriptor is open, its standard input, and its process and group ids.
// The shell reads its own masks with its builtins: a program it started to read them could look while the shell
// still blocks every signal around that start.
std::string ReportingProgram(const std::string& folder)
{
    const std::string path = folder + "/report-start";
    std::ofstream(path) << "#!/bin/sh\nout=\"${1#file://}\"\n{\n"
                           "  while read -r line; do case \"$line\" in SigBlk:*|SigIgn:*) echo \"$line\";; esac; "
                           "done </proc/$$/status\n"
                           "  if [ -e /proc/$$/fd/" << kHostDescriptor << " ]; then echo 'Descriptor: open'; "
                           "else echo 'Descriptor: closed'; fi\n"
                           "  echo \"Input: $(readlink /proc/$$/fd/0)\"\n"
                           "  echo \"Group: $(cut -d' ' -f5 /proc/$$/stat) $$\"\n"
                           "} >\"$out.part\"\nmv \"$out.part\" \"$out\"\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The value after "NAME:" in the report.
std::string Field(const std::string& report, const std::string& name)
{
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(name + ":"))
            return line.substr(line.find_first_not_of(" \t", name.size() + 1));
    return {};
}

bool HasSignal(const std::string& hexMask, int signal)
{
    return (std::stoull(hexMask, nullptr, 16) >> (signal - 1)) & 1u;
}

TEST(StartedPrograms, BeginWithNothingOfTheHostsSignalsDescriptorsOrGroup)
{
    TempFolder folder;
    const std::string program = ReportingProgram(folder.path);
    struct Case {
        const char* way;
        std::function<bool(const std::string& url)> start;
    };
    browserhost::PageOpener opener(program);
    const Case cases[] = {
        {"WinExec", [&](const std::string& url) { return WinExec((program + " " + url).c_str(), 5) >= 32; }},
        {"page opener", [&](const std::string& url) {
             std::string reason;
             return opener.Open(url, &reason);
         }},
    };
    // The host's state while the programs start: SIGUSR1 ignored, SIGUSR2 blocked, a descriptor open.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &ignore, &previous), 0);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigset_t previousMask;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
    const int held = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::dup2(held, kHostDescriptor), kHostDescriptor);
    std::vector<std::string> reports;
    for (const Case& c : cases) {
        const std::string out = folder.path + "/" + c.way + ".txt";
        EXPECT_TRUE(c.start("file://" + out)) << c.way;
        reports.push_back(out);
    }
    ::close(kHostDescriptor);
    ::close(held);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(SIGUSR1, &previous, nullptr);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].way);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(reports[i]); })) << "the program did not run";
        const std::string report = ReadFile(reports[i]);
        EXPECT_FALSE(HasSignal(Field(report, "SigBlk"), SIGUSR2)) << report;
        EXPECT_FALSE(HasSignal(Field(report, "SigIgn"), SIGUSR1)) << report;
        EXPECT_EQ(Field(report, "Descriptor"), "closed") << report;
        EXPECT_EQ(Field(report, "Input"), "/dev/null") << report;
        std::istringstream group(Field(report, "Group"));
        long pgid = 0, pid = -1;
        group >> pgid >> pid;
        EXPECT_EQ(pgid, pid) << report;
    }
}

TEST(StartedPrograms, AProgramThatCannotStartInItsFolderIsNotStarted)
{
    TempFolder folder;
    const std::string program = ReportingProgram(folder.path);
    win32::ClearShellRequests();
    ShellExecute(nullptr, "open", program.c_str(), ("file://" + folder.path + "/out.txt").c_str(),
        (folder.path + "/no-such-folder").c_str(), 5);
    ASSERT_EQ(win32::ShellRequests().size(), 1u);
    EXPECT_FALSE(win32::ShellRequests()[0].started);
    ShellExecute(nullptr, "open", program.c_str(), ("file://" + folder.path + "/out.txt").c_str(), folder.path.c_str(),
        5);
    ASSERT_EQ(win32::ShellRequests().size(), 2u);
    EXPECT_TRUE(win32::ShellRequests()[1].started);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(folder.path + "/out.txt"); }));
}

} // namespace
