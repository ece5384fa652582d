#include "platform/win32/fileurls.h"

#include "platform/win32/hexdigit.h"

#include <sys/stat.h>

#include <climits>

#include <algorithm>
#include <cctype>

namespace win32 {

namespace {

bool SameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Appends to `out` the byte that `text` holds at `i`, a %XX of two hex digits made its byte (a NUL byte too: the
// path is then never opened), and returns how many characters it took.
std::size_t AppendDecoded(std::string_view text, std::size_t i, std::string& out)
{
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
        out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        return 3;
    }
    out += text[i];
    return 1;
}

// `text` with every %XX of two hex digits made its byte.
std::string Decoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        i += AppendDecoded(text, i, out);
    return out;
}

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A "file:" URL of this machine: its drive letter (0 without) and everything after the drive, as written.
struct Local {
    char drive = 0;
    std::string_view text;
};

std::optional<Local> SplitLocal(std::string_view url)
{
    constexpr std::string_view scheme = "file:";
    if (url.size() < scheme.size() || !SameNoCase(url.substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
        const std::string_view host = rest.substr(0, end);
        if (!host.empty() && !SameNoCase(host, "localhost"))
            return std::nullopt;
        rest.remove_prefix(end);
    }
    Local local;
    // The kit's drive form: "/C|/dir" or "/C:/dir".
    const auto endsPart = [&rest](std::size_t at) {
        return at == rest.size() || std::string_view("/?#").find(rest[at]) != std::string_view::npos;
    };
    if (rest.size() >= 3 && rest[0] == '/' && std::isalpha(static_cast<unsigned char>(rest[1])) &&
        (rest[2] == '|' || rest[2] == ':') && endsPart(3)) {
        local.drive = rest[1];
        rest.remove_prefix(3);
    }
    local.text = rest;
    return local;
}

// Whether `folder` followed by `name` names an entry on disk. A name past NAME_MAX bytes, or a whole path past
// PATH_MAX, names none, and is not asked for: the disk would refuse it, and making it costs what its bytes do.
bool EntryExists(const std::string& folder, std::string_view name)
{
    // A name with a NUL byte names no entry either: the system would read it only up to that byte.
    if (name.size() > NAME_MAX || folder.size() + name.size() >= PATH_MAX || HoldsNul(name) || HoldsNul(folder))
        return false;
    const std::string path = folder + std::string(name);
    struct stat st;
    return ::lstat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// The part before the first '?' or '#' of `part` that names an entry in `folder`, as written or decoded, and
// where that mark is; nothing when none does. Only the marks within the first NAME_MAX bytes of the decoded part
// can end a name on disk, so the text before each is decoded once, as the walk goes, and never copied whole.
struct NamedBeforeMark {
    std::string name;
    std::size_t mark = 0;
};

std::optional<NamedBeforeMark> FindNameBeforeMark(const std::string& folder, std::string_view part)
{
    // The part decoded up to `i`: a %XX holds no mark, so the decoded text before a mark is that of the text
    // before it.
    std::string decoded;
    bool escaped = false; // whether `decoded` differs from the text it was decoded from
    for (std::size_t i = 0; i < part.size() && decoded.size() <= NAME_MAX;) {
        if (part[i] == '?' || part[i] == '#') {
            const std::string_view before = part.substr(0, i);
            if (EntryExists(folder, before))
                return NamedBeforeMark{std::string(before), i};
            if (escaped && EntryExists(folder, decoded))
                return NamedBeforeMark{decoded, i};
        }
        const std::size_t took = AppendDecoded(part, i, decoded);
        escaped = escaped || took > 1;
        i += took;
    }
    return std::nullopt;
}

// The file a "file:" URL of this machine names, as FindFileOfUrl finds it, but with a part that decodes to a NUL
// byte kept so.
std::optional<FileUrlPath> FindWithNul(std::string_view url)
{
    const auto local = SplitLocal(url);
    if (!local)
        return std::nullopt;
    FileUrlPath found;
    found.drive = local->drive;
    const std::string_view text = local->text;
    std::size_t start = 0;
    while (start < text.size()) {
        if (text[start] == '/') {
            found.path += '/';
            ++start;
            continue;
        }
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        if (part.find_first_of("%?#") == std::string_view::npos || EntryExists(found.path, part)) {
            found.path += part;
            start = end;
            continue;
        }
        // Not an entry as written: the part is read as a URL's, whose path a '?' or '#' ends. Which one ends it
        // is learnt from the disk: the part before each, in turn, names an entry as written or decoded (a file
        // "room #2.wrl" or "my%20room.wrl" followed by a viewpoint's "#Far").
        if (auto named = FindNameBeforeMark(found.path, part)) {
            found.path += named->name;
            found.rest = std::string(text.substr(start + named->mark));
            return found;
        }
        found.path += Decoded(part);
        start = end;
    }
    return found;
}

} // namespace

std::optional<FileUrlPath> FindFileOfUrl(std::string_view url)
{
    auto found = FindWithNul(url);
    if (found && HoldsNul(found->path))
        return std::nullopt;
    return found;
}

FileUrlRefusal WhyNoFileOfUrl(std::string_view url)
{
    constexpr std::string_view scheme = "file:";
    if (url.size() < scheme.size() || !SameNoCase(url.substr(0, scheme.size()), scheme))
        return FileUrlRefusal::NotFileUrl;
    const auto found = FindWithNul(url);
    if (!found)
        return FileUrlRefusal::OtherMachine;
    return HoldsNul(found->path) ? FileUrlRefusal::NulByte : FileUrlRefusal::None;
}

std::optional<std::string> ShownPathOfFileUrl(std::string_view url)
{
    auto found = FindWithNul(url);
    if (!found)
        return std::nullopt;
    return found->path.empty() ? std::string("/") : std::move(found->path);
}

} // namespace win32
