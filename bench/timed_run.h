#pragma once
// What the benchmarks that run the whole `tazel` share: a folder of their own for the worlds they write, and a
// run of a program to its end as a process of its own, with the times and the peak memory the kernel tells
// when it ends.

#include "tests/argv_words.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// A folder under the system's temporary directory, named for its benchmark and this process; removed with all
// it holds.
struct Folder {
    explicit Folder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("tazel-bench-" + name + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::filesystem::path path;
};

struct TimedRun {
    bool ran = false;
    int exitCode = -1;
    double seconds = 0;
    // Processor time of the run (user and system): on a loaded machine the wall-clock time says little.
    double cpu = 0;
    double peakMB = 0;
};

// Runs `words` (the program, then its arguments) with this process's environment to its end, standard output
// thrown away and standard error written to `errors`.
inline TimedRun RunTimed(std::vector<std::string> words, const std::string& errors)
{
    std::vector<char*> argv = ArgvOf(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    TimedRun run;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ran = true;
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The `tazel` beside the running benchmark.
inline std::string TazelBeside()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tazel").string();
}

} // namespace bench
