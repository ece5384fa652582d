#pragma once
// Runs the `tazel` program beside the tests as a person would from a shell, keeping its exit code and what it
// said on standard error; or starts it in the background, for a test that acts on it while it runs.

#include "argv_words.h"
#include "wait_for.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// The `tazel` program started in the background with `args`, the variables of `env` ("NAME=value") put over
// the test's own, its standard error written to `errors`. It starts with the default handling of the stop
// signals and none blocked, whatever the test runner chose; a program the test leaves running is killed.
class RunningTazel {
public:
    RunningTazel(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& errors)
    {
        std::vector<std::string> words = {kTazel};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv = ArgvOf(words);
        std::vector<std::string> variables = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const auto& v : env)
                replaced |= v.starts_with(name);
            if (!replaced)
                variables.push_back(entry);
        }
        std::vector<char*> envp = ArgvOf(variables);
        posix_spawnattr_t attrs;
        posix_spawnattr_init(&attrs);
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&stops, signal);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attrs, &stops);
        posix_spawnattr_setsigmask(&attrs, &none);
        posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid, kTazel.c_str(), &actions, &attrs, argv.data(), envp.data()) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attrs);
    }
    ~RunningTazel()
    {
        if (pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    RunningTazel(const RunningTazel&) = delete;
    RunningTazel& operator=(const RunningTazel&) = delete;

    pid_t Pid() const { return pid; }
    bool Started() const { return pid > 0; }
    void Signal(int signal) const { ::kill(pid, signal); }
    // Waits for the program to end: its wait status, nothing when it did not end within `limit`.
    std::optional<int> Wait(std::chrono::seconds limit = std::chrono::seconds(60))
    {
        int waited = 0;
        if (!status && WaitFor([&] { return ::waitpid(pid, &waited, WNOHANG) == pid; }, limit))
            status = waited;
        return status;
    }

private:
    pid_t pid = 0;
    std::optional<int> status;
};
