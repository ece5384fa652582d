#include "platform/win32/spawn.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace win32 {

namespace {

// The set-up of a spawn, taken down when it goes; `error` holds the error of the first set-up call that failed.
class SpawnSetup {
public:
    SpawnSetup()
    {
        Check(posix_spawn_file_actions_init(&actions));
        actionsMade = error == 0;
        Check(posix_spawnattr_init(&attrs));
        attrsMade = error == 0;
    }
    ~SpawnSetup()
    {
        if (attrsMade)
            posix_spawnattr_destroy(&attrs);
        if (actionsMade)
            posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Keeps the first failure of a set-up call.
    void Check(int result)
    {
        if (error == 0 && result != 0)
            error = result;
    }
    bool Ok() const { return error == 0; }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attrs;
    int error = 0;

private:
    bool actionsMade = false;
    bool attrsMade = false;
};

} // namespace

Spawned SpawnProgram(const std::vector<std::string>& words, const std::string& directory, SpawnOutput output)
{
    if (words.empty() || words[0].empty())
        return {0, ENOENT};
    SpawnSetup setup;
    if (!setup.Ok())
        return {0, setup.error};
    setup.Check(posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0));
    if (output == SpawnOutput::Discarded) {
        setup.Check(posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0));
        setup.Check(posix_spawn_file_actions_adddup2(&setup.actions, 1, 2));
    }
    // The caller's own files (its display connection, its downloads, its sockets) are not the program's.
    setup.Check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3));
    if (!directory.empty())
        setup.Check(posix_spawn_file_actions_addchdir_np(&setup.actions, directory.c_str()));
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Signals the caller blocks or ignores (a stop signal it waits for in its own way) are the program's to
    // have as any program has them.
    setup.Check(posix_spawnattr_setsigmask(&setup.attrs, &none));
    setup.Check(posix_spawnattr_setsigdefault(&setup.attrs, &all));
    setup.Check(posix_spawnattr_setpgroup(&setup.attrs, 0));
    setup.Check(posix_spawnattr_setflags(&setup.attrs,
        static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)));
    if (!setup.Ok())
        return {0, setup.error};
    std::vector<std::string> arguments = words;
    std::vector<char*> argv;
    for (std::string& word : arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &setup.actions, &setup.attrs, argv.data(), environ);
    if (error != 0)
        return {0, error};
    return {pid, 0};
}

} // namespace win32
