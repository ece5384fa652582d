#include "platform/win32/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <climits>
#include <optional>
#include <utility>

namespace win32 {

namespace {

// The disk's answers.
class DiskLookups final : public PathLookups {
public:
    bool Exists(const std::string& path) const override
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }

    std::optional<std::string> EntryLike(const std::string& dir, const std::string& name) const override
    {
        DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
        if (!d)
            return std::nullopt;
        std::optional<std::string> found;
        while (dirent* entry = ::readdir(d)) {
            if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = entry->d_name;
                break;
            }
        }
        ::closedir(d);
        return found;
    }
};

// `name` in the folder `dir` ("" the current one).
std::string InFolder(const std::string& dir, std::string_view name)
{
    std::string path = dir;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The entry of `dir` whose name equals `name`, exactly or else without regard to case, or `name` itself when
// none does (`*none` then set).
std::string MatchComponent(const PathLookups& lookups, const std::string& dir, const std::string& name, bool* none)
{
    *none = false;
    if (name == "." || name == ".." || lookups.Exists(InFolder(dir, name)))
        return name;
    if (std::optional<std::string> entry = lookups.EntryLike(dir, name))
        return std::move(*entry);
    *none = true;
    return name;
}

// A Linux name may hold a '\\' itself ("a\\b"), which the kit's paths take as a separator. Where the piece of
// `rest` from `start` to `end` names no entry of `dir` and a '\\' ends it, the first run of the pieces after it,
// joined to it by '\\', that names an entry (at most a name's length): that name and where it ends.
std::optional<std::pair<std::string, std::size_t>> JoinedByBackslash(const PathLookups& lookups,
    const std::string& dir, std::string_view rest, std::size_t start, std::size_t end)
{
    if (end >= rest.size() || rest[end] != '\\' || !lookups.Exists(dir.empty() ? "." : dir))
        return std::nullopt;
    while (end < rest.size() && rest[end] == '\\') {
        end = std::min(rest.find_first_of("\\/", end + 1), rest.size());
        if (end - start > NAME_MAX)
            break;
        std::string name(rest.substr(start, end - start));
        if (lookups.Exists(InFolder(dir, name)))
            return std::pair{std::move(name), end};
    }
    return std::nullopt;
}

std::bitset<26>& AbsentDrives()
{
    static std::bitset<26> absent;
    return absent;
}

int DriveIndex(char letter)
{
    const int upper = std::toupper(static_cast<unsigned char>(letter));
    return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

} // namespace

void SetDriveAbsent(char letter, bool absent)
{
    if (const int index = DriveIndex(letter); index >= 0)
        AbsentDrives().set(static_cast<std::size_t>(index), absent);
}

bool IsDriveAbsent(char letter)
{
    const int index = DriveIndex(letter);
    return index >= 0 && AbsentDrives().test(static_cast<std::size_t>(index));
}

std::string NativePath(std::string_view path)
{
    static const DiskLookups disk;
    return NativePath(path, disk);
}

std::string NativePath(std::string_view path, const PathLookups& lookups)
{
    std::string_view rest = path;
    std::string result;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        if (IsDriveAbsent(rest[0]))
            return {};
        rest.remove_prefix(2);
        result = "/";
    } else if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
        result = "/";
    }
    result.reserve(result.size() + rest.size() + 1);
    // The file system is asked only while what is found so far names an entry and the system takes a path of
    // that length: past that, every component is kept as given, and a long name costs no more than its bytes.
    bool looking = true;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (end > start) {
            std::string matched(rest.substr(start, end - start));
            looking = looking && result.size() + 1 + matched.size() < PATH_MAX;
            if (looking) {
                bool none = false;
                matched = MatchComponent(lookups, result, matched, &none);
                if (none) {
                    if (auto joined = JoinedByBackslash(lookups, result, rest, start, end)) {
                        matched = std::move(joined->first);
                        end = joined->second;
                    } else {
                        looking = false;
                    }
                }
            }
            if (!result.empty() && result.back() != '/')
                result += '/';
            result += matched;
        }
        start = end + 1;
    }
    if (!rest.empty() && (rest.back() == '\\' || rest.back() == '/') && !result.empty() && result.back() != '/')
        result += '/';
    return result;
}

std::string WindowsPath(std::string_view nativePath)
{
    std::string result;
    if (!nativePath.empty() && nativePath[0] == '/')
        result = "C:";
    for (char c : nativePath)
        result += c == '/' ? '\\' : c;
    return result;
}

} // namespace win32
