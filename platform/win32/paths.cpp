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

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case, or `name` itself when none does
// (`*none` then set).
std::string MatchComponent(const std::string& dir, const std::string& name, bool* none)
{
    *none = false;
    std::string candidate = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
    if (name == "." || name == ".." || Exists(candidate))
        return name;
    *none = true;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return name;
    std::string found = name;
    while (dirent* entry = ::readdir(d)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            *none = false;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// A Linux name may hold a '\\' itself ("a\\b"), which the kit's paths take as a separator. Where the piece of
// `rest` from `start` to `end` names no entry of `dir` and a '\\' ends it, the first run of the pieces after it,
// joined to it by '\\', that names an entry (at most a name's length): that name and where it ends.
std::optional<std::pair<std::string, std::size_t>> JoinedByBackslash(const std::string& dir, std::string_view rest,
    std::size_t start, std::size_t end)
{
    if (end >= rest.size() || rest[end] != '\\' || !Exists(dir.empty() ? "." : dir))
        return std::nullopt;
    while (end < rest.size() && rest[end] == '\\') {
        end = std::min(rest.find_first_of("\\/", end + 1), rest.size());
        if (end - start > NAME_MAX)
            break;
        std::string name(rest.substr(start, end - start));
        if (Exists(dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name)))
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
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (end > start) {
            std::string name(rest.substr(start, end - start));
            bool none = false;
            std::string matched = MatchComponent(result, name, &none);
            if (none)
                if (auto joined = JoinedByBackslash(result, rest, start, end)) {
                    matched = std::move(joined->first);
                    end = joined->second;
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
