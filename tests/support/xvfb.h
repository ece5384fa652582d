#pragma once
// An X server for tests: Xvfb as a child process on a display number it picks itself (told through a pipe),
// killed when the object goes. `name()` is empty when Xvfb is not installed or did not start.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// What a program started on `xserver` puts over this process's environment (for `SpawnOptions::env`): DISPLAY
// names the server. The leak checker's tracer can crash at the exit of a program killed from outside under load,
// so it is off there; the program's leaks are the unit tests' business.
inline std::vector<std::string> EnvironmentOn(const Xvfb& xserver)
{
    return {"DISPLAY=" + xserver.name(), "ASAN_OPTIONS=detect_leaks=0"};
}

// The same for a program with `tmp` as its temporary folder (and no runtime folder, so that it makes its private
// folders there).
inline std::vector<std::string> EnvironmentOn(const Xvfb& xserver, const std::string& tmp)
{
    std::vector<std::string> environment = EnvironmentOn(xserver);
    environment.push_back("TMPDIR=" + tmp);
    environment.push_back("XDG_RUNTIME_DIR");
    return environment;
}
