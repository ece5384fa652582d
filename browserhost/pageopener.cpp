/*
 * Hands URLs to an outside opening program and later hears how each run ended. Open checks the
 * URL, starts the program and records its pid with the URL in `running`; TakeFailures polls each
 * pid without blocking, drops the ones that ended and turns their bad exits into Failure records.
 * Callers can poll TakeFailures while Waiting is true; the destructor only reaps what has already
 * ended.
 */
#include "browserhost/pageopener.h"

#include "browserhost/urls.h"
#include "platform/win32/spawn.h"

#include <algorithm>
#include <cstring>

#include <sys/wait.h>

namespace browserhost {

namespace {

// Whether `program` is xdg-open, named or by path: its exit codes have known meanings.
bool IsXdgOpen(const std::string& program)
{
    const std::size_t slash = program.rfind('/');
    // Only the part after the last slash is compared, so "/usr/bin/xdg-open" matches but
    // "xdg-open2" does not.
    return program.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "xdg-open") == 0;
}

// What xdg-open's exit code `code` (not 0) says.
std::string XdgOpenEnd(int code)
{
    const std::string ended = "xdg-open ended with " + std::to_string(code);
    // Exit code 3 never gets here: TakeFailures reports it itself, with noBrowser set.
    switch (code) {
    case 1:
        return ended + ": it did not take the URL";
    case 2:
        return ended + ": the page's file is not there";
    case 4:
        return ended + ": the web browser it started failed";
    default:
        return ended;
    }
}

} // namespace

PageOpener::~PageOpener()
{
    // WNOHANG keeps destruction from blocking on a program that is still running.
    for (const Run& run : running)
        waitpid(run.pid, nullptr, WNOHANG);
}

bool PageOpener::Open(const std::string& url, std::string* reason)
{
    const std::string scheme = UrlScheme(url);
    // The scheme is checked before anything is started, so a refused URL leaves `running`
    // unchanged.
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
    const win32::Spawned spawned = win32::SpawnProgram({program, url}, {}, win32::SpawnOutput::Discarded);
    // A pid of 0 means the start failed, and `error` holds the errno that strerror turns into
    // words.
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
        // Zero means this child has not ended yet: it stays in `running` for a later call.
        if (ended == 0)
            return false;
        if (ended < 0)
            return true;  // reaped elsewhere: nothing more to hear
        // Exit code 127 is read as the program not being runnable.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            failures.push_back({run.url, program + ": cannot be run"});
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 3 && IsXdgOpen(program))
            failures.push_back({run.url, "xdg-open ended with 3: it found no program that opens web pages", true});
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && IsXdgOpen(program))
            failures.push_back({run.url, XdgOpenEnd(WEXITSTATUS(status))});
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            failures.push_back({run.url, program + " ended with " + std::to_string(WEXITSTATUS(status))});
        else if (WIFSIGNALED(status))
            failures.push_back({run.url, program + " was killed by signal " + std::to_string(WTERMSIG(status))});
        // Every ended run is dropped, including a clean exit 0, which adds no failure.
        return true;
    });
    return failures;
}

} // namespace browserhost
