#pragma once
// The one way the program starts another: without a shell, the words as separate arguments, and nothing of
// this process's state passed on that the program did not ask for.

#include <string>
#include <sys/types.h>
#include <vector>

namespace win32 {

struct Spawned {
    pid_t pid = 0;   // the program's process, the caller's child (it reaps it); 0 when it did not start
    int error = 0;   // the error number why it did not start
};

// What becomes of the started program's standard output and error.
enum class SpawnOutput {
    Kept,       // the caller's
    Discarded,  // /dev/null: a helper program whose chatter is no message of the caller's
};

// Starts `words[0]` (a path, or a name looked up on PATH) with `words` as its arguments, in `directory` when one
// is given. It reads standard input from /dev/null and keeps standard output and error unless `output` says
// otherwise; every other descriptor is closed, its signal mask is empty and every signal has its default action,
// and it runs in a process group of its own, so that a signal for the caller's group (Ctrl+C in its terminal)
// does not reach it.
Spawned SpawnProgram(const std::vector<std::string>& words, const std::string& directory = {},
                     SpawnOutput output = SpawnOutput::Kept);

} // namespace win32
