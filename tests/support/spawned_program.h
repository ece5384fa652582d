#pragma once
// A program started as a process of its own, as a shell would start it, and how it ended: its exit code as a
// shell shows it, its times and its peak memory. Every test and benchmark that starts a program starts it
// through this one class (servers that a test plays itself, such as Xvfb, aside).

#include "argv_words.h"
#include "wait_for.h"

#include <cerrno>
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

// What the programs the tests start rely on of Mesa, whatever the environment the tests were started in:
// its software renderer even where there is a GPU, drawing on the calling thread (no worker thread a core,
// whose stacks take much of a capped address space and trip the leak checker's tracer at exit), and no
// shader cache written from a thread of its own. A child gets them where its starter's environment and its
// own entries leave them unset; a test that cannot run otherwise sets them among its entries.
inline const std::vector<std::string> kMesaForTests = {"LP_NUM_THREADS=0", "MESA_SHADER_CACHE_DISABLE=true",
                                                       "LIBGL_ALWAYS_SOFTWARE=true"};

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

// How a program is started: the entries of `env` put over this process's environment ("NAME=value"; a bare
// "NAME" takes that variable away), the files its standard output and error go to (one file when both name it; the starter's own when
// empty), the folder it starts in (the
// starter's own when empty) and whether it leads a process group of its own, so that everything it starts can be
// ended together.
struct SpawnOptions {
    std::vector<std::string> env;
    std::string errors = "/dev/null";
    std::string output = "/dev/null";
    std::string folder;
    bool ownGroup = false;

    SpawnOptions Env(std::vector<std::string> entries) && { env = std::move(entries); return std::move(*this); }
    SpawnOptions Errors(std::string file) && { errors = std::move(file); return std::move(*this); }
    SpawnOptions Output(std::string file) && { output = std::move(file); return std::move(*this); }
    SpawnOptions In(std::string start) && { folder = std::move(start); return std::move(*this); }
    SpawnOptions OwnGroup() && { ownGroup = true; return std::move(*this); }
};

class SpawnedProgram {
public:
    // Starts `words` (the program, then its arguments) as `options` say. It starts with the default handling of
    // the stop signals and none blocked, whatever its starter chose.
    SpawnedProgram(std::vector<std::string> words, const SpawnOptions& options)
        : start(std::chrono::steady_clock::now()), ownGroup(options.ownGroup)
    {
        std::vector<char*> argv = ArgvOf(words);
        std::vector<std::string> variables = Environment(options.env);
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
        short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
        if (ownGroup) {
            flags |= POSIX_SPAWN_SETPGROUP;
            posix_spawnattr_setpgroup(&attrs, 0);
        }
        posix_spawnattr_setflags(&attrs, flags);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!options.folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
        if (!options.output.empty())
            posix_spawn_file_actions_addopen(&actions, 1, options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Output and errors named alike share one file, in the order they were written.
        if (!options.output.empty() && options.errors == options.output)
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        else if (!options.errors.empty())
            posix_spawn_file_actions_addopen(&actions, 2, options.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawnp(&pid, argv[0], &actions, &attrs, argv.data(), envp.data()) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attrs);
    }
    // Starts `words` with standard output thrown away and standard error written to `errors`.
    SpawnedProgram(std::vector<std::string> words, const std::string& errors, const std::vector<std::string>& env = {})
        : SpawnedProgram(std::move(words), SpawnOptions().Env(env).Errors(errors))
    {
    }
    // A program still running is killed, with its whole group when it leads one.
    ~SpawnedProgram()
    {
        if (pid > 0 && !end) {
            ::kill(ownGroup ? -pid : pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    // Runs `words` to its end; a run that never started has `ran` false.
    static ProgramEnd Run(std::vector<std::string> words, const SpawnOptions& options)
    {
        SpawnedProgram program(std::move(words), options);
        return program.Wait().value_or(ProgramEnd{});
    }

    pid_t Pid() const { return pid; }
    bool Started() const { return pid > 0; }
    void Signal(int signal) const { ::kill(pid, signal); }
    // Whether any process of its group is left (only for a program that leads a group of its own).
    bool GroupLeft() const { return ownGroup && pid > 0 && (::kill(-pid, 0) == 0 || errno != ESRCH); }

    // Waits for the program to end; nothing when it did not end within `limit` (it goes on then).
    std::optional<ProgramEnd> Wait(std::chrono::seconds limit)
    {
        if (pid > 0 && !end)
            WaitFor([&] { return Reap(WNOHANG); }, limit);
        return end;
    }
    // How the program ended, when it has; nothing while it runs. It does not wait.
    std::optional<ProgramEnd> Poll()
    {
        if (pid > 0 && !end)
            Reap(WNOHANG);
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
        for (const auto& fallback : kMesaForTests) {
            const std::string name = fallback.substr(0, fallback.find('=') + 1);
            bool set = false;
            for (const auto& v : variables)
                set |= v.starts_with(name);
            for (const auto& v : env)
                set |= v + "=" == name;
            if (!set)
                variables.push_back(fallback);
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
    bool ownGroup = false;
    std::optional<ProgramEnd> end;
};
