#pragma once
// The `tazel` program run as a person runs it, for the tests that follow a world along the whole road.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

inline const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

struct ProgramRun {
    int exitCode = -1;
    std::string errors;
};

// Runs the program with `args`, its standard error kept.
inline ProgramRun Tazel(const std::vector<std::string>& args, const std::string& folder, const std::string& env = "")
{
    std::string command = env + "'" + kTazel + "'";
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
