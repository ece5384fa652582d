#pragma once
// An X server for tests: Xvfb as a child process on a display number it picks itself (told through a pipe),
// killed when the object goes. `name()` is empty when Xvfb is not installed or did not start.

#include "tests/argv_words.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Xvfb as a child; it chooses a free display number and tells it through a pipe.
class Xvfb {
public:
    Xvfb()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            freopen("/dev/null", "w", stderr);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~Xvfb() { Stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The environment of a program started on `xserver`: this process's own, with DISPLAY naming the server. The
// leak checker's tracer can crash at the exit of a program killed from outside under load, so it is off there;
// the program's leaks are the unit tests' business.
inline std::vector<std::string> EnvironmentOn(const Xvfb& xserver)
{
    extern char** environ;
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            environment.emplace_back(*e);
    environment.push_back("DISPLAY=" + xserver.name());
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    return environment;
}

// Starts `program` with the one argument `argument` and the environment `environment`, its standard error written
// to `errorsFile` when one is named; with `ownGroup`, in a process group of its own, so that everything it starts
// can be ended together. False when it could not be started.
inline bool SpawnWith(std::vector<std::string> environment, const std::string& program, const std::string& argument,
    pid_t* pid, const char* errorsFile, bool ownGroup)
{
    std::vector<char*> envp = ArgvOf(environment);
    std::string name = program;
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};
    posix_spawnattr_t attrs;
    posix_spawnattr_init(&attrs);
    if (ownGroup) {
        posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attrs, 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errorsFile)
        posix_spawn_file_actions_addopen(&actions, 2, errorsFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool started = posix_spawn(pid, program.c_str(), &actions, &attrs, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attrs);
    return started;
}

// Starts `program` with the one argument `argument` on `xserver`, its standard error written to `errorsFile` when
// one is named; false when it could not be started.
inline bool SpawnOn(const Xvfb& xserver, const std::string& program, const std::string& argument, pid_t* pid,
    const char* errorsFile = nullptr)
{
    return SpawnWith(EnvironmentOn(xserver), program, argument, pid, errorsFile, false);
}

// The same in a process group of its own, with `tmp` as its temporary folder.
inline bool SpawnAloneOn(const Xvfb& xserver, const std::string& program, const std::string& argument,
    const std::string& tmp, pid_t* pid, const char* errorsFile = nullptr)
{
    std::vector<std::string> environment;
    for (auto& e : EnvironmentOn(xserver))
        if (!e.starts_with("TMPDIR=") && !e.starts_with("XDG_RUNTIME_DIR="))
            environment.push_back(e);
    environment.push_back("TMPDIR=" + tmp);
    return SpawnWith(std::move(environment), program, argument, pid, errorsFile, true);
}
