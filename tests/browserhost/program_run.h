#pragma once
// Runs the `tazel` program beside the tests as a person would from a shell, keeping its exit code and what it
// said on standard error.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

struct ProgramRun {
    int exitCode = -1;
    std::string errors;
    // The first line it said, without its end.
    std::string FirstLine() const { return errors.substr(0, errors.find('\n')); }
};

// Runs `program` with `args` (after the shell words in `env`), its standard error kept in `folder`.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
    const std::string& folder, const std::string& env = "")
{
    std::string command = env + "'" + program + "'";
    for (const auto& a : args)
        command += " '" + a + "'";
    const std::string errors = folder + "/stderr.txt";
    command += " >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

inline const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

// Runs the `tazel` program beside the tests with `args`, its standard error kept.
inline ProgramRun Tazel(const std::vector<std::string>& args, const std::string& folder, const std::string& env = "")
{
    return RunProgram(kTazel, args, folder, env);
}
