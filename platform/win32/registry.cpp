// The registry over one INI-style file: each key is a section named by its full path, each value an entry
// "name=type:data".
#include "platform/win32/registry.h"

#include "platform/win32/folders.h"
#include "platform/win32/handletable.h"
#include "platform/win32/inifile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// A predefined root handle's numeric id paired with the section-path prefix used for keys under
// it.
struct Root {
    std::uintptr_t id;
    std::string_view name;
};
// These ids are the ones registry.h turns into HKEY_CLASSES_ROOT and the other roots, so PathOf
// and RegCloseKey recognise roots without a table entry.
constexpr Root kRoots[] = {{0x80000000u, "HKEY_CLASSES_ROOT"}, {0x80000001u, "HKEY_CURRENT_USER"},
    {0x80000002u, "HKEY_LOCAL_MACHINE"}, {0x80000003u, "HKEY_USERS"}};

// Open keys: their full paths, by handle.
win32::HandleTable<HKEY, std::string>& Keys()
{
    // Function-local static, built on first use; a handle from Add stays resolvable until
    // RegCloseKey removes it.
    static win32::HandleTable<HKEY, std::string> table;
    return table;
}

// Root handles resolve to their root name and other handles to the path stored when they were
// opened. An unknown handle gives nullopt, which every caller turns into ERROR_INVALID_HANDLE.
std::optional<std::string> PathOf(HKEY key)
{
    const std::uintptr_t id = IdFromHandle(key);
    for (const Root& r : kRoots)
        if (r.id == id)
            return std::string(r.name);
    if (const std::string* path = Keys().Find(key))
        return *path;
    return std::nullopt;
}

// "a\\b\\\\c\\" becomes "a\b\c": separators are single and never trail.
std::string Join(const std::string& base, LPCSTR subKey)
{
    // A null subKey leaves the base as it is, so opening a key with no subkey yields another
    // handle to the same path.
    std::string path = base;
    if (!subKey)
        return path;
    std::string part;
    auto flush = [&] {
        if (!part.empty())
            path += "\\" + part;
        part.clear();
    };
    // Empty segments are dropped. For example, base "HKEY_CURRENT_USER" with subKey
    // "Software\\\\App\\" gives "HKEY_CURRENT_USER\Software\App".
    for (const char* p = subKey; *p; ++p) {
        if (*p == '\\')
            flush();
        else
            part += *p;
    }
    flush();
    return path;
}

// A key exists if a section has exactly its path or any section lies beneath it. So a section
// "HKEY_CURRENT_USER\Software\App" makes "HKEY_CURRENT_USER\Software" exist, but not
// "HKEY_CURRENT_USER\Soft", because the character after the prefix must be a backslash.
bool KeyExists(const win32::IniFile& ini, const std::string& path)
{
    for (const std::string& name : ini.SectionNames()) {
        if (win32::EqualNoCase(name, path))
            return true;
        if (name.size() > path.size() && name[path.size()] == '\\' && win32::EqualNoCase(std::string_view(name).substr(0, path.size()), path))
            return true;
    }
    return false;
}

HKEY OpenHandle(const std::string& path) { return Keys().Add(path); }

// Roots count as existing even when the file has no section for them, so they open before anything
// is written.
bool IsRoot(const std::string& path)
{
    return std::any_of(std::begin(kRoots), std::end(kRoots), [&](const Root& r) { return win32::EqualNoCase(r.name, path); });
}

// The empty name is the key's default value, written "@" in the file.
std::string EntryName(LPCSTR name) { return name && *name ? name : "@"; }

// Rejects names that would not fit an entry line: ones containing '=', CR, LF or '[', ones
// starting or ending with whitespace, and ones starting with ';' or '#'.
bool ValidName(std::string_view name)
{
    return !name.empty() && name.find_first_of("=\r\n[") == std::string_view::npos && !std::isspace(static_cast<unsigned char>(name.front()))
        && !std::isspace(static_cast<unsigned char>(name.back())) && name.front() != ';' && name.front() != '#';
}

// Bytes become comma-separated two-digit lower-case hex, so {1,255} gives "01,ff". Four bytes hold
// ",ff" plus its terminator.
std::string Hex(const BYTE* data, std::size_t size)
{
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", data[i]);
        out += buf;
    }
    return out;
}

// Reads two hex digits, then expects a comma or the end of the text. Empty text gives an empty
// vector, and "0" or "01;02" fails.
std::optional<std::vector<BYTE>> Unhex(std::string_view text)
{
    std::vector<BYTE> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return std::nullopt;
        out.push_back(static_cast<BYTE>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
        if (i < text.size() && text[i++] != ',')
            return std::nullopt;
    }
    return out;
}

// Text is stored as is only if it has no outer whitespace, no CR, LF or NUL, and is not wrapped in
// a matching pair of quotes. Any other string is written in the hex form.
bool PlainText(std::string_view s)
{
    return (s.empty() || (!std::isspace(static_cast<unsigned char>(s.front())) && !std::isspace(static_cast<unsigned char>(s.back()))))
        && std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; })
        && !(s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front());
}

std::string Encode(DWORD type, const BYTE* data, DWORD size)
{
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::string_view text(reinterpret_cast<const char*>(data), size);
        // The string is cut at its first NUL, so the caller's terminator is never stored; Decode
        // adds one back.
        if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
            text = text.substr(0, nul);
        const char* tag = type == REG_SZ ? "sz" : "expand";
        if (PlainText(text))
            return std::string(tag) + ":" + std::string(text);
        return std::string(tag) + "-hex:" + Hex(reinterpret_cast<const BYTE*>(text.data()), text.size());
    }
    // The first four bytes are read in memory order and printed as eight hex digits, so 255
    // becomes "dword:000000ff".
    if (type == REG_DWORD && size >= 4) {
        DWORD v = 0;
        std::memcpy(&v, data, 4);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", v);
        return buf;
    }
    char tag[24];
    // Any other type keeps its number, so REG_BINARY data {1,2} becomes "hex(3):01,02".
    std::snprintf(tag, sizeof tag, "hex(%u):", type);
    return tag + Hex(data, size);
}

struct Decoded {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Splits the text at its first colon. An unknown tag or malformed data gives nullopt, which
// RegQueryValueEx reports as ERROR_FILE_NOT_FOUND.
std::optional<Decoded> Decode(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view tag = text.substr(0, colon), rest = text.substr(colon + 1);
    Decoded d;
    auto asString = [&](DWORD type, bool hex) -> std::optional<Decoded> {
        d.type = type;
        if (hex) {
            auto bytes = Unhex(rest);
            if (!bytes)
                return std::nullopt;
            d.bytes = *bytes;
        } else {
            d.bytes.assign(rest.begin(), rest.end());
        }
        // The terminator is appended so a string's size counts it: "sz:abc" decodes to 4 bytes.
        d.bytes.push_back(0);
        return d;
    };
    if (tag == "sz" || tag == "expand")
        return asString(tag == "sz" ? REG_SZ : REG_EXPAND_SZ, false);
    if (tag == "sz-hex" || tag == "expand-hex")
        return asString(tag == "sz-hex" ? REG_SZ : REG_EXPAND_SZ, true);
    if (tag == "dword") {
        char* end = nullptr;
        const std::string digits(rest);
        const unsigned long v = std::strtoul(digits.c_str(), &end, 16);
        // All of the text after the colon must be consumed as hex digits; an empty value or
        // trailing junk is rejected.
        if (digits.empty() || *end)
            return std::nullopt;
        d.type = REG_DWORD;
        const DWORD value = static_cast<DWORD>(v);
        d.bytes.resize(4);
        std::memcpy(d.bytes.data(), &value, 4);
        return d;
    }
    // The size check makes sure at least one character sits between "hex(" and ")"; that text is
    // read as a decimal type number.
    if (tag.size() > 5 && tag.substr(0, 4) == "hex(" && tag.back() == ')') {
        auto bytes = Unhex(rest);
        if (!bytes)
            return std::nullopt;
        d.type = static_cast<DWORD>(std::strtoul(std::string(tag.substr(4, tag.size() - 5)).c_str(), nullptr, 10));
        d.bytes = *bytes;
        return d;
    }
    return std::nullopt;
}

} // namespace

namespace win32 {

std::string RegistryPath() { return ConfigDirectory() + "/registry.ini"; }

} // namespace win32

// The result is cleared first, so any failure leaves the caller a null handle. Options and access
// are accepted but not used.
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const std::optional<std::string> base = PathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const std::string path = Join(*base, subKey);
    // The file is loaded afresh for each open, and roots skip it entirely.
    if (!IsRoot(path) && !KeyExists(win32::IniFile::Load(win32::RegistryPath()), path))
        return ERROR_FILE_NOT_FOUND;
    *result = OpenHandle(path);
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKey(HKEY key, LPCSTR subKey, HKEY* result) { return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result); }

LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, const void*, HKEY* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const std::optional<std::string> base = PathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const std::string path = Join(*base, subKey);
    // A ']' or a line break would break the section header that names the key, so such paths are
    // refused before anything is written.
    if (path.find_first_of("]\r\n") != std::string::npos)
        return ERROR_INVALID_PARAMETER;
    const std::string file = win32::RegistryPath();
    win32::IniFile ini = win32::IniFile::Load(file);
    const bool exists = IsRoot(path) || KeyExists(ini, path);
    if (!exists) {
        // The configuration folder is created only when a new key must actually be saved.
        if (!win32::MakeDirectories(win32::ConfigDirectory()))
            return ERROR_ACCESS_DENIED;
        // A key without values is still kept: a section with no entries.
        ini.Set(path, "@", "sz:");
        ini.RemoveKey(path, "@");
        if (!ini.Save(file))
            return ERROR_ACCESS_DENIED;
    }
    if (disposition)
        *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = OpenHandle(path);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKey(HKEY key, LPCSTR subKey, HKEY* result)
{
    return RegCreateKeyEx(key, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

// A null or empty name reads the default value "@". Reserved is ignored, and type is written only
// after the value is found and decoded.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    const std::optional<std::string> path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    const std::optional<std::string> text = win32::IniFile::Load(win32::RegistryPath()).Value(*path, EntryName(name));
    if (!text)
        return ERROR_FILE_NOT_FOUND;
    const std::optional<Decoded> value = Decode(*text);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    const DWORD needed = static_cast<DWORD>(value->bytes.size());
    // With no buffer, only the size is reported, and the call still succeeds.
    if (!data) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    // A buffer that is too small is left untouched, and size is set to what is needed.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed != 0)
        std::memcpy(data, value->bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    const std::optional<std::string> path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    // A DWORD needs at least four bytes. Null data is allowed only with size 0, which stores an
    // empty value.
    if ((!data && size) || (type == REG_DWORD && size < 4))
        return ERROR_INVALID_PARAMETER;
    const std::string entry = EntryName(name);
    if (!ValidName(entry))
        return ERROR_INVALID_PARAMETER;
    if (!win32::MakeDirectories(win32::ConfigDirectory()))
        return ERROR_ACCESS_DENIED;
    const std::string file = win32::RegistryPath();
    win32::IniFile ini = win32::IniFile::Load(file);
    // Each write loads the whole file, sets the one entry and saves it again. Setting a value
    // under a path with no section creates that section.
    ini.Set(*path, entry, Encode(type, data, size));
    return ini.Save(file) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegDeleteValue(HKEY key, LPCSTR name)
{
    const std::optional<std::string> path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    const std::string file = win32::RegistryPath();
    win32::IniFile ini = win32::IniFile::Load(file);
    // A missing value is reported before any save, so the file is not rewritten.
    if (!ini.Value(*path, EntryName(name)))
        return ERROR_FILE_NOT_FOUND;
    ini.RemoveKey(*path, EntryName(name));
    return ini.Save(file) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegCloseKey(HKEY key)
{
    const std::uintptr_t id = IdFromHandle(key);
    // Closing a root succeeds and does nothing, because roots are never in the handle table.
    if (std::any_of(std::begin(kRoots), std::end(kRoots), [&](const Root& r) { return r.id == id; }))
        return ERROR_SUCCESS;
    return Keys().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
