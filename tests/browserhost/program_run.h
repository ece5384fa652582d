#pragma once
// Runs the `tazel` program beside the tests as a person would from a shell, keeping its exit code and what it
// said on standard error; or starts it in the background, for a test that acts on it while it runs.

#include "support/spawned_program.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramRun {
    // As a shell shows it: 128 and the signal's number for a program a signal killed.
    int exitCode = -1;
    std::string errors;
    // The first line it said, without its end.
    std::string FirstLine() const { return errors.substr(0, errors.find('\n')); }
};

// Runs `program` with `args` to its end, the entries of `env` put over the test's environment ("NAME=value";
// a bare "NAME" takes it away), its standard error kept in `folder`.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
    const std::string& folder, const std::vector<std::string>& env = {})
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    const std::string errors = folder + "/stderr.txt";
    SpawnedProgram spawned(words, errors, env);
    ProgramRun run;
    if (const auto end = spawned.Wait())
        run.exitCode = end->exitCode;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

inline const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

// Runs the `tazel` program beside the tests with `args`, its standard error kept.
inline ProgramRun Tazel(const std::vector<std::string>& args, const std::string& folder,
    const std::vector<std::string>& env = {})
{
    return RunProgram(kTazel, args, folder, env);
}

// The `tazel` program started in the background with `args`, the variables of `env` put over the test's own,
// its standard error written to `errors`; a program the test leaves running is killed.
class RunningTazel : public SpawnedProgram {
public:
    RunningTazel(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& errors)
        : SpawnedProgram(WordsOf(args), errors, env)
    {
    }

private:
    static std::vector<std::string> WordsOf(const std::vector<std::string>& args)
    {
        std::vector<std::string> words = {kTazel};
        words.insert(words.end(), args.begin(), args.end());
        return words;
    }
};
