#pragma once
// Runs the `tazel` program beside the tests as a person would from a shell, keeping its exit code and what it
// said on standard error; or starts it in the background, for a test that acts on it while it runs.

#include "support/file_bytes.h"
#include "support/spawned_program.h"

#include <string>
#include <vector>

struct ProgramRun {
    // As a shell shows it: 128 and the signal's number for a program a signal killed.
    int exitCode = -1;
    std::string errors;
    // The first line it said, without its end.
    std::string FirstLine() const { return errors.substr(0, errors.find('\n')); }
};

// Runs `program` with `args` to its end from the folder `start` (the test's own when empty), the entries of `env`
// put over the test's environment ("NAME=value"; a bare "NAME" takes it away), its standard error kept in
// `folder`.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
    const std::string& folder, const std::vector<std::string>& env = {}, const std::string& start = {})
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    const std::string errors = folder + "/stderr.txt";
    SpawnedProgram spawned(words, SpawnOptions().Env(env).Errors(errors).In(start));
    ProgramRun run;
    if (const auto end = spawned.Wait())
        run.exitCode = end->exitCode;
    run.errors = ReadFile(errors);
    return run;
}

inline const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

// Runs the `tazel` program beside the tests with `args` from the folder `start` (the test's own when empty), its
// standard error kept in `folder`.
inline ProgramRun Tazel(const std::vector<std::string>& args, const std::string& folder,
    const std::vector<std::string>& env = {}, const std::string& start = {})
{
    return RunProgram(kTazel, args, folder, env, start);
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
