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

#include <signal.h>
#include <stdlib.h>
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

// Removes folders "<prefix><pid>-XXXXXX" of the given prefixes in `parent` that belong to this user and whose
// process is gone, in one pass over `parent`. A process id that is in use again keeps its folder: it might be
// that process's own.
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
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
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
bool OvexPrivateFolder::MakeIn(const std::filesystem::path& parent)
{
    if (parent.empty())
        return false;
    RemoveStaleFolders(parent, {prefix});
    const std::string pattern = (parent / (prefix + std::to_string(getpid()) + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return false;
    folder = name.data();
    Track(folder);
    return true;
}
