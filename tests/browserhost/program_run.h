#pragma once
// Runs the `tazel` program beside the tests as a person would from a shell, keeping its exit code and what it
// said on standard error; or starts it in the background, for a test that acts on it while it runs.

#include "support/file_bytes.h"
#include "support/spawned_program.h"

#include <algorithm>
#include <string>
#include <vector>

struct ProgramRun {
    // As a shell shows it: 128 and the signal's number for a program a signal killed.
    int exitCode = -1;
    std::string errors;
    // The first line it said, without its end.
    std::string FirstLine() const { return errors.substr(0, errors.find('\n')); }
};

inline const std::string kTazel = std::string(TAZEL_BIN_DIR) + "/tazel";

// The time-out of every run of the program in the tests that saves a picture and gives none of its own: far beyond
// what any run needs on a machine loaded three times over its cores, so that the load never decides a test. The
// program's own default (60 s) is a person's wait; a run that would hang is still ended, with what it lacked told.
// A test of the time-out gives its own.
inline const std::string kTestRunTimeOutSeconds = "900";

// The program's command line `args`, with the tests' time-out when it saves a picture and sets none itself.
inline std::vector<std::string> WithTestTimeOut(std::vector<std::string> args)
{
    const auto options = std::find(args.begin(), args.end(), "--");
    if (std::find(args.begin(), options, "--png") != options && std::find(args.begin(), options, "--timeout") == options)
        args.insert(args.begin(), {"--timeout", kTestRunTimeOutSeconds});
    return args;
}

// Runs `program` with `args` to its end from the folder `start` (the test's own when empty), the entries of `env`
// put over the test's environment ("NAME=value"; a bare "NAME" takes it away), its standard error kept in
// `folder`. The `tazel` program runs with the tests' time-out.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
    const std::string& folder, const std::vector<std::string>& env = {}, const std::string& start = {})
{
    std::vector<std::string> words = {program};
    const std::vector<std::string> given = program == kTazel ? WithTestTimeOut(args) : args;
    words.insert(words.end(), given.begin(), given.end());
    const std::string errors = folder + "/stderr.txt";
    SpawnedProgram spawned(words, SpawnOptions().Env(env).Errors(errors).In(start));
    ProgramRun run;
    if (const auto end = spawned.Wait())
        run.exitCode = end->exitCode;
    run.errors = ReadFile(errors);
    return run;
}

// Runs the `tazel` program beside the tests with `args` from the folder `start` (the test's own when empty), its
// standard error kept in `folder`.
inline ProgramRun Tazel(const std::vector<std::string>& args, const std::string& folder,
    const std::vector<std::string>& env = {}, const std::string& start = {})
{
    return RunProgram(kTazel, args, folder, env, start);
}

// As Tazel, with the program's address space capped at `megabytes`: the shell that starts it caps its own and
// becomes the program, which keeps the cap.
inline ProgramRun TazelUnderCap(int megabytes, const std::vector<std::string>& args, const std::string& folder,
    const std::vector<std::string>& env = {})
{
    std::vector<std::string> words = {"-c", "ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" \"$@\"",
        kTazel};
    const std::vector<std::string> given = WithTestTimeOut(args);
    words.insert(words.end(), given.begin(), given.end());
    return RunProgram("/bin/sh", words, folder, env);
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
        const std::vector<std::string> given = WithTestTimeOut(args);
        words.insert(words.end(), given.begin(), given.end());
        return words;
    }
};
