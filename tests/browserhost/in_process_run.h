#pragma once
// The program's own code run in the test's process: what `tazel` does after it found its plug-in
// (browserhost::RunHost), with the real plug-in beside the tests. A test of many cases runs them so rather than
// starting the program once for each (the program's start and end are the same for every case, and cost more than
// most cases); a real run of the program beside them shows the road end to end. What the program keeps for a
// whole process (the stall time it reads from its environment, the servers it found dead) is the test process's:
// a case that needs its own runs the program.

#include "program_run.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include "browserhost/options.h"
#include "platform/win32/timers.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// What `run` writes on the descriptor `fd` while it runs.
inline std::string WrittenOn(int fd, const std::function<void()>& run)
{
    TempFolder folder;
    const std::string path = folder.path + "/out.txt";
    std::fflush(nullptr);
    const int saved = dup(fd);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, fd);
    close(file);
    run();
    std::fflush(nullptr);
    dup2(saved, fd);
    close(saved);
    return ReadFile(path);
}

// Runs the program's code with `args` as its command line, from the folder `start` (the test's own when empty):
// its exit code and what it said on standard error, with the tests' time-out unless `args` set one. Only for runs
// that end by themselves: a time-out or a stop signal ends the process, as it ends the program's (RunInChild runs
// those).
inline ProgramRun RunInProcess(const std::vector<std::string>& args, const std::string& start = {})
{
    const std::filesystem::path before = std::filesystem::current_path();
    if (!start.empty())
        std::filesystem::current_path(start);
    ProgramRun run;
    const std::string plugin = std::string(TAZEL_BIN_DIR) + "/npovx.so";
    run.errors = WrittenOn(2, [&] { run.exitCode = browserhost::RunHost(WithTestTimeOut(args), plugin); });
    std::filesystem::current_path(before);
    return run;
}


// As RunInProcess, in a child process of this one with `clock` as its clock: for a run that a time-out or a stop
// signal ends, which ends the process. The child's exit code as a shell shows it (128 and the signal's number for
// a child a signal killed), and what it said on standard error.
inline ProgramRun RunInChild(const std::vector<std::string>& args, std::shared_ptr<win32::Clock> clock)
{
    TempFolder folder;
    const std::string errors = folder.path + "/errors.txt";
    const std::string plugin = std::string(TAZEL_BIN_DIR) + "/npovx.so";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0 || dup2(file, 2) < 0)
            _exit(125);
        win32::SetClock(std::move(clock));
        const int code = browserhost::RunHost(WithTestTimeOut(args), plugin);
        std::fflush(nullptr);
        _exit(code);
    }
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child)
        run.exitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    run.errors = ReadFile(errors);
    return run;
}
