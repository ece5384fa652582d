#include "browserhost/pageopener.h"

#include "browserhost/urls.h"
#include "platform/win32/spawn.h"

#include <algorithm>
#include <cstring>

#include <sys/wait.h>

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
    const win32::Spawned spawned = win32::SpawnProgram({program, url});
    if (spawned.pid == 0) {
        *reason = program + ": " + std::strerror(spawned.error);
        return false;
    }
    running.push_back({spawned.pid, url});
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
