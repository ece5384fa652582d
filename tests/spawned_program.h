#pragma once
// A program started as a process of its own, as a shell would start it, and how it ended: its exit code as a
// shell shows it, its times and its peak memory. The tests that run the programs and the benchmarks that time
// them share it.

#include "argv_words.h"
#include "wait_for.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct ProgramEnd {
    bool ran = false;
    // The wait status, and the exit code a shell shows for it: the program's own, or 128 and the number of the
    // signal that killed it.
    int status = -1;
    int exitCode = -1;
    // From the start to the end.
    double seconds = 0;
    // Processor time of the run (user and system): on a loaded machine the wall-clock time says little.
    double cpu = 0;
    double peakMB = 0;
};

class SpawnedProgram {
public:
    // Starts `words` (the program, then its arguments) with this process's environment, the entries of `env` put
    // over it ("NAME=value"; a bare "NAME" takes that variable away), standard output thrown away and standard
    // error written to `errors`. It starts with the default handling of the stop signals and none blocked,
    // whatever its starter chose.
    SpawnedProgram(std::vector<std::string> words, const std::string& errors, const std::vector<std::string>& env = {})
        : start(std::chrono::steady_clock::now())
    {
        std::vector<char*> argv = ArgvOf(words);
        std::vector<std::string> variables = Environment(env);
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
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid, argv[0], &actions, &attrs, argv.data(), envp.data()) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attrs);
    }
    // A program still running is killed.
    ~SpawnedProgram()
    {
        if (pid > 0 && !end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    pid_t Pid() const { return pid; }
    bool Started() const { return pid > 0; }
    void Signal(int signal) const { ::kill(pid, signal); }

    // Waits for the program to end; nothing when it did not end within `limit` (it goes on then).
    std::optional<ProgramEnd> Wait(std::chrono::seconds limit)
    {
        if (pid > 0 && !end)
            WaitFor([&] { return Reap(WNOHANG); }, limit);
        return end;
    }
    // Waits for the program to end however long it takes; nothing when it never started.
    std::optional<ProgramEnd> Wait()
    {
        if (pid > 0 && !end)
            Reap(0);
        return end;
    }

private:
    static std::vector<std::string> Environment(const std::vector<std::string>& env)
    {
        std::vector<std::string> variables;
        for (const auto& v : env)
            if (v.find('=') != std::string::npos)
                variables.push_back(v);
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& v : env)
                replaced |= v == name || v.starts_with(name + "=");
            if (!replaced)
                variables.push_back(entry);
        }
        return variables;
    }

    bool Reap(int options)
    {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, options, &usage) != pid)
            return false;
        ProgramEnd ended;
        ended.ran = true;
        ended.status = status;
        ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        ended.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ended.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        ended.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        end = ended;
        return true;
    }

    pid_t pid = 0;
    std::chrono::steady_clock::time_point start;
    std::optional<ProgramEnd> end;
};
