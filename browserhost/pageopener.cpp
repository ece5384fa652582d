#include "browserhost/pageopener.h"

#include "browserhost/urls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace browserhost {

PageOpener::~PageOpener()
{
    for (const Run& run : running)
        waitpid(run.pid, nullptr, WNOHANG);
}

bool PageOpener::Open(const std::string& url, std::string* reason)
{
    const std::string scheme = UrlScheme(url);
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        *reason = "only http, https and file URLs are handed over";
        return false;
    }
    // The URL is one argument whatever it holds; a program that hands it on in a line of text (a script's
    // command) still gets it whole.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
        *reason = "the URL holds control characters";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The host's own files (its display connection, its downloads) are not the program's.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attrs;
    posix_spawnattr_init(&attrs);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attrs, &none);
    posix_spawnattr_setpgroup(&attrs, 0);
    posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    std::string name = program;
    std::string argument = url;
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, &attrs, argv, environ);
    posix_spawnattr_destroy(&attrs);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        *reason = program + ": " + std::strerror(error);
        return false;
    }
    running.push_back({pid, url});
    return true;
}

std::vector<PageOpener::Failure> PageOpener::TakeFailures()
{
    std::vector<Failure> failures;
    std::erase_if(running, [&](const Run& run) {
        int status = 0;
        const pid_t ended = waitpid(run.pid, &status, WNOHANG);
        if (ended == 0)
            return false;
        if (ended < 0)
            return true;  // reaped elsewhere: nothing more to hear
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            failures.push_back({run.url, program + ": cannot be run"});
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            failures.push_back({run.url, program + " ended with " + std::to_string(WEXITSTATUS(status))});
        else if (WIFSIGNALED(status))
            failures.push_back({run.url, program + " was killed by signal " + std::to_string(WTERMSIG(status))});
        return true;
    });
    return failures;
}

} // namespace browserhost
