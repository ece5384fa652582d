#pragma once
// Hands web pages to the desktop's browser: the host shows worlds only. The opening program (xdg-open unless
// told otherwise) runs without a shell, in a process group of its own so that the browser it starts outlives
// the host, with the URL as its one argument. What it and the browser it starts write goes to /dev/null: the
// host's standard error holds the host's own lines, and an opener's end is told by its exit code (xdg-open's in
// words: its 3 means that no web browser was found).

#include <string>
#include <sys/types.h>
#include <vector>

namespace browserhost {

class PageOpener {
public:
    // `program`: a path, or a name looked up on PATH.
    explicit PageOpener(std::string program) : program(std::move(program)) {}
    // Programs still running are left to run; the ones that ended are reaped.
    ~PageOpener();
    PageOpener(const PageOpener&) = delete;
    PageOpener& operator=(const PageOpener&) = delete;

    // Starts the program for `url`; false with the reason when the URL is no http, https or file URL (or holds
    // control characters) or the program cannot be started.
    bool Open(const std::string& url, std::string* reason);
    // Whether a program started is still to be heard from.
    bool Waiting() const { return !running.empty(); }

    struct Failure {
        std::string url;
        std::string reason;
        // The desktop has no web browser: nothing the page or its world did.
        bool noBrowser = false;
    };
    // The programs that ended since the last call without opening their page.
    std::vector<Failure> TakeFailures();

private:
    struct Run {
        pid_t pid;
        std::string url;
    };
    std::string program;
    std::vector<Run> running;
};

} // namespace browserhost
