/*
 * Reads profile text of at most kMaxIniBytes, parses it into sections of entries and writes it
 * back. Comments, blank and unparsed lines become keyless entries holding the raw line, and lines
 * before the first header go to a headerless first section, so Text reproduces them in order.
 * Lookups ignore ASCII case and take the first match. Save writes a temporary file and renames it
 * over the target.
 */
#include "platform/win32/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <sstream>

namespace win32 {

namespace {

constexpr std::size_t kMaxIniBytes = 4 << 20;

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// A value in matching quotes loses them, as the profile functions return it.
std::string_view Unquote(std::string_view s)
{
    // 'abc' gives abc, while a value opening with a double quote and closing with a single one is
    // returned whole.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

} // namespace

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

IniFile IniFile::Load(const std::string& nativePath)
{
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return IniFile{};
    // Profiles are read many times a second: hold only what the file has, up to the limit.
    std::string text;
    struct stat info {};
    // The size only sets the reservation; the loop stops at end of file, a read error or the
    // limit, and parses whatever it has.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        text.reserve(std::min(static_cast<std::size_t>(info.st_size), kMaxIniBytes));
    char chunk[4096];
    while (text.size() < kMaxIniBytes) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, kMaxIniBytes - text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return Parse(text);
}

IniFile IniFile::Parse(std::string_view text)
{
    IniFile ini;
    // Lines before the first header belong to this headerless section, which Text writes back
    // without brackets.
    ini.sections.push_back(Section{"", false, {}});
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        start = end + 1;
        const std::string_view line = Trim(raw);
        // Anything after the closing bracket is dropped: "[Video] x" names section Video. A '['
        // line with no ']' falls through to the key test.
        if (line.size() >= 2 && line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos) {
                ini.sections.push_back(Section{std::string(Trim(line.substr(1, close - 1))), true, {}});
                continue;
            }
        }
        const std::size_t eq = line.find('=');
        // These lines keep their raw text with only the CR removed, so indentation and comments
        // survive a save; "=x" counts as keyless too.
        if (line.empty() || line.front() == ';' || line.front() == '#' || eq == std::string_view::npos || eq == 0) {
            ini.sections.back().entries.push_back(Entry{"", std::string(raw)});
            continue;
        }
        // Key and value are trimmed, so "  Width = 640 " is stored as Width and 640 and saved as
        // Width=640.
        ini.sections.back().entries.push_back(Entry{std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1)))});
    }
    return ini;
}

// With repeated headers only the first section of that name is found; later ones are still written
// by Text, and RemoveSection drops them all.
const IniFile::Section* IniFile::Find(std::string_view name) const
{
    for (const Section& s : sections)
        if (s.header && EqualNoCase(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::Find(std::string_view name)
{
    return const_cast<Section*>(static_cast<const IniFile*>(this)->Find(name));
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const
{
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            if (!e.key.empty() && EqualNoCase(e.key, key))
                return std::string(Unquote(e.value));
    return std::nullopt;
}

bool IniFile::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::vector<std::string> IniFile::SectionNames() const
{
    std::vector<std::string> names;
    for (const Section& s : sections)
        if (s.header)
            names.push_back(s.name);
    return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const
{
    std::vector<std::string> keys;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            if (!e.key.empty())
                keys.push_back(e.key);
    return keys;
}

std::vector<std::string> IniFile::SectionLines(std::string_view section) const
{
    std::vector<std::string> lines;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            if (!e.key.empty())
                lines.push_back(e.key + "=" + e.value);
    return lines;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = Find(section);
    if (!s) {
        // A missing section is appended at the end of the file under the caller's spelling.
        sections.push_back(Section{std::string(section), true, {}});
        s = &sections.back();
    }
    for (Entry& e : s->entries)
        if (!e.key.empty() && EqualNoCase(e.key, key)) {
            e.value = std::string(value);
            return;
        }
    // New keys go after the section's last entry, before its trailing blank lines.
    auto at = s->entries.end();
    // Steps back over blank keyless lines: with entries a=1 and two blank lines, the new key goes
    // at index 1. A comment line stops the walk.
    while (at != s->entries.begin() && std::prev(at)->key.empty() && Trim(std::prev(at)->value).empty())
        --at;
    s->entries.insert(at, Entry{std::string(key), std::string(value)});
}

void IniFile::RemoveKey(std::string_view section, std::string_view key)
{
    if (Section* s = Find(section))
        std::erase_if(s->entries, [&](const Entry& e) { return !e.key.empty() && EqualNoCase(e.key, key); });
}

void IniFile::RemoveSection(std::string_view section)
{
    std::erase_if(sections, [&](const Section& s) { return s.header && EqualNoCase(s.name, section); });
}

std::string IniFile::Text() const
{
    std::ostringstream out;
    for (const Section& s : sections) {
        if (s.header)
            out << '[' << s.name << "]\n";
        for (const Entry& e : s.entries)
            out << (e.key.empty() ? e.value : e.key + "=" + e.value) << '\n';
    }
    return out.str();
}

bool IniFile::Save(const std::string& nativePath) const
{
    // The temporary name is created exclusively, so an existing file or link is never written through.
    std::string temp = nativePath + ".XXXXXX";
    // mkstemp replaces the six X characters and creates the file beside the target, so the rename
    // stays within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    const std::string text = Text();
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A short write loops for the rest; a zero or failed write removes the temporary file and
        // leaves the target untouched.
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // A failed close can mean unwritten data, so the rename happens only after close succeeds.
    if (::close(fd) != 0 || ::rename(temp.c_str(), nativePath.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace win32
