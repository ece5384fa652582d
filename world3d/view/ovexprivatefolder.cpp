#include "world3d/view/ovexprivatefolder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every folder made and not yet removed: a quick exit (the host ending a run from inside a call) removes
// them, since no owner's destructor runs then.
struct LiveFolders {
    std::mutex lock;
    std::set<std::filesystem::path> folders;
};

LiveFolders& Live()
{
    // Never destroyed: a quick exit may come after the static objects are gone.
    static LiveFolders* live = new LiveFolders;
    return *live;
}

void RemoveLiveFolders()
{
    LiveFolders& live = Live();
    std::lock_guard guard(live.lock);
    for (const auto& folder : live.folders) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    live.folders.clear();
}

void Track(const std::filesystem::path& folder)
{
    static const bool registered = [] { return at_quick_exit(&RemoveLiveFolders) == 0; }();
    (void)registered;
    LiveFolders& live = Live();
    std::lock_guard guard(live.lock);
    live.folders.insert(folder);
}

void Untrack(const std::filesystem::path& folder)
{
    LiveFolders& live = Live();
    std::lock_guard guard(live.lock);
    live.folders.erase(folder);
}

// A usable parent: an absolute path of an existing directory this user may write to.
bool Usable(const char* directory)
{
    return directory && directory[0] == '/' && access(directory, W_OK | X_OK) == 0
        && std::filesystem::is_directory(directory);
}

// Whether the owner of `folder`, named for process `pid`, still lives: it holds the lock of the folder's lock
// file. A folder without one (made by an older version) lives while a process of its id does: an id in use
// again keeps its folder, which might be that process's own. What cannot be told is kept.
bool OwnerLives(const std::filesystem::path& folder, long pid)
{
    // Opened for writing: on NFS an exclusive lock is a byte-range write lock, refused (EBADF) on a descriptor
    // open for reading only, which would keep every folder there for ever.
    const int fd = ::open((folder / kPrivateFolderLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            return true;
        return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
    }
    // Got: nobody holds it. The lock goes with the descriptor.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// Removes folders "<prefix><pid>-XXXXXX" of the given prefixes in `parent` that belong to this user and whose
// owner is gone, in one pass over `parent`.
void RemoveStaleFolders(const std::filesystem::path& parent, std::initializer_list<std::string_view> prefixes)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        const auto prefix = std::find_if(prefixes.begin(), prefixes.end(),
            [&name](std::string_view p) { return name.starts_with(p); });
        if (prefix == prefixes.end())
            continue;
        const std::string_view rest = std::string_view(name).substr(prefix->size());
        long pid = 0;
        const auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (failure != std::errc() || end == rest.data() || *end != '-' || pid <= 0 || pid == getpid())
            continue;
        struct stat info {};
        if (lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
            continue;
        if (OwnerLives(entry.path(), pid))
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace

OvexPrivateFolder::~OvexPrivateFolder()
{
    if (folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    Untrack(folder);
    ::close(lockFile);
}

std::filesystem::path OvexPrivateFolder::Parent()
{
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* directory = std::getenv(variable); Usable(directory))
            return directory;
    return "/tmp";
}

void OvexPrivateFolder::RemoveFoldersOfEndedProcesses()
{
    RemoveStaleFolders(Parent(), {kImageFolderPrefix, kScriptFolderPrefix, kConversionFolderPrefix});
}

std::string OvexPrivateFolder::FilePath(std::string_view name)
{
    if (folder.empty() && !MakeIn(Parent()))
        return {};
    return (folder / name).string();
}

// mkdtemp makes the folder with a name nobody could have predicted, readable and writable by this user alone.
// It is made under a name no sweep looks at and takes its own name once its lock is held: a sweep never finds
// it without its lock file.
bool OvexPrivateFolder::MakeIn(const std::filesystem::path& parent)
{
    if (parent.empty())
        return false;
    RemoveStaleFolders(parent, {prefix});
    const std::string name = prefix + std::to_string(getpid()) + "-XXXXXX";
    const std::string pattern = (parent / ("." + name)).string();
    std::vector<char> making(pattern.begin(), pattern.end());
    making.push_back('\0');
    if (!mkdtemp(making.data()))
        return false;
    const std::filesystem::path made = making.data();
    const std::filesystem::path named = parent / made.filename().string().substr(1);
    const int fd = ::open((made / kPrivateFolderLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) != 0) {
        if (fd >= 0)
            ::close(fd);
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
        return false;
    }
    lockFile = fd;
    folder = named;
    Track(folder);
    return true;
}
