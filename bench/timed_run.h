#pragma once
// What the benchmarks that run the whole `tazel` share: a folder of their own for the worlds they write, and a
// run of a program to its end as a process of its own (the tests' own way of starting one), with the times and
// the peak memory the kernel tells when it ends.

#include "tests/support/spawned_program.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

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

using TimedRun = ProgramEnd;

// Runs `words` (the program, then its arguments) with this process's environment to its end, standard output
// thrown away and standard error written to `errors`.
inline TimedRun RunTimed(std::vector<std::string> words, const std::string& errors)
{
    SpawnedProgram program(std::move(words), errors);
    return program.Wait().value_or(TimedRun{});
}

// The `tazel` beside the running benchmark.
inline std::string TazelBeside()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tazel").string();
}

// The programs named on the command line, else the `tazel` beside the running benchmark.
inline std::vector<std::string> ProgramsOf(int argc, char** argv)
{
    std::vector<std::string> programs(argv + 1, argv + argc);
    if (programs.empty())
        programs.push_back(TazelBeside());
    return programs;
}

} // namespace bench
