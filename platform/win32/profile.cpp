// The profile functions over INI files.
#include "platform/win32/profile.h"

#include "platform/win32/folders.h"
#include "platform/win32/inifile.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Also serves as the file name passed on when a caller gives none.
constexpr std::string_view kWinIni = "win.ini";

// Values win.ini answers when it does not have them: the international settings of a US installation,
// and no event sounds.
struct BuiltIn {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};
// Consulted only for win.ini, and only after the file itself lacks the key.
constexpr BuiltIn kBuiltIns[] = {
    {"intl", "iCountry", "1"},
    {"intl", "iDate", "0"},
    {"intl", "iTime", "0"},
    {"intl", "iTLZero", "0"},
    {"intl", "sDate", "/"},
    {"intl", "sTime", ":"},
    {"intl", "sShortDate", "M/d/yy"},
    {"intl", "sLongDate", "dddd, MMMM dd, yyyy"},
    {"intl", "s1159", "AM"},
    {"intl", "s2359", "PM"},
    {"intl", "sDecimal", "."},
    {"intl", "sThousand", ","},
    {"intl", "sList", ","},
    {"intl", "sCountry", "United States"},
    {"intl", "sLanguage", "enu"},
    {"sounds", "SystemDefault", ""},
};

std::optional<std::string> BuiltInValue(std::string_view section, std::string_view key)
{
    for (const BuiltIn& b : kBuiltIns)
        if (win32::EqualNoCase(b.section, section) && win32::EqualNoCase(b.key, key))
            return std::string(b.value);
    return std::nullopt;
}

bool IsWinIni(std::string_view file) { return win32::EqualNoCase(file, kWinIni); }

// Copies `text` into the caller's buffer, cut to fit and terminated.
DWORD CopyValue(std::string_view text, LPSTR buffer, DWORD capacity)
{
    // Returns the characters copied, not counting the terminator. For example, "hello" with
    // capacity 4 gives "hel" and 3. A null buffer or zero capacity copies nothing.
    if (!buffer || capacity == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies a list of strings, each terminated, with a final terminator; a list that does not fit is cut
// and the result is capacity - 2, as Windows reports it.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD capacity)
{
    // A null buffer or zero capacity answers 0 without writing.
    if (!buffer || capacity == 0)
        return 0;
    if (capacity == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t at = 0;
    for (const std::string& item : items) {
        // Each item needs its bytes, its own terminator and room for the final terminator. For
        // example, with capacity 8 and items "abc" and "defg": "abc" fits (0 + 3 + 2 <= 8) and at
        // becomes 4. "defg" needs 10, so "de" is copied into bytes 4 and 5, bytes 6 and 7 are
        // zeroed, and 6 is returned.
        if (at + item.size() + 2 > capacity) {
            const std::size_t room = at < capacity - 2 ? capacity - 2 - at : 0;
            std::memcpy(buffer + at, item.data(), room);
            buffer[capacity - 2] = '\0';
            buffer[capacity - 1] = '\0';
            return capacity - 2;
        }
        std::memcpy(buffer + at, item.data(), item.size());
        at += item.size();
        buffer[at++] = '\0';
    }
    // An empty list leaves a single terminator and answers 0.
    buffer[at] = '\0';
    return static_cast<DWORD>(at == 0 ? 0 : at);
}

std::string TrimmedDefault(LPCSTR value)
{
    // A null default reads as empty; only trailing spaces are removed.
    std::string s = value ? value : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::optional<std::string> Lookup(const win32::IniFile& ini, std::string_view file, std::string_view section, std::string_view key)
{
    // A value in the file wins over any built-in one.
    if (auto value = ini.Value(section, key))
        return value;
    if (IsWinIni(file))
        return BuiltInValue(section, key);
    return std::nullopt;
}

UINT ParseNumber(std::string_view text)
{
    std::string s(text);
    const char* begin = s.c_str();
    // Skips leading blanks and an optional sign, then reads hex after "0x" and decimal otherwise.
    // strtoull stops at the first non-digit, so "12abc" gives 12 and text with no digits gives 0.
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    const bool negative = *begin == '-';
    const char* digits = (*begin == '-' || *begin == '+') ? begin + 1 : begin;
    const int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
    const unsigned long long v = std::strtoull(base == 16 ? digits + 2 : digits, nullptr, base);
    const UINT value = static_cast<UINT>(v);
    // A minus sign negates in unsigned arithmetic, so "-5" answers 0xFFFFFFFB. Values wider than
    // UINT keep only their low bits.
    return negative ? static_cast<UINT>(0u - value) : value;
}

} // namespace

namespace win32 {

std::string ProfilePath(std::string_view file)
{
    // A bare name with no separator or drive goes to the configuration folder for win.ini, or to
    // the data folder for any other file. Anything else is mapped as a path.
    if (file.find_first_of("\\/:") == std::string_view::npos) {
        const std::string folder = IsWinIni(file) ? ConfigDirectory() : DataDirectory();
        return NativePath(folder + "/" + std::string(file));
    }
    return NativePath(file);
}

} // namespace win32

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD capacity, LPCSTR file)
{
    // The file is loaded anew on every call, so writes made through WritePrivateProfileString are
    // seen at once.
    if (!file)
        file = kWinIni.data();
    const win32::IniFile ini = win32::IniFile::Load(win32::ProfilePath(file));
    // A null section lists the section names, and a null key lists that section's key names, both
    // in CopyList's format.
    if (!section)
        return CopyList(ini.SectionNames(), buffer, capacity);
    if (!key)
        return CopyList(ini.KeyNames(section), buffer, capacity);
    const std::optional<std::string> value = Lookup(ini, file, section, key);
    return CopyValue(value ? *value : TrimmedDefault(defaultValue), buffer, capacity);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file)
{
    // Without a section or key the default is answered without reading the file.
    if (!section || !key)
        return static_cast<UINT>(defaultValue);
    if (!file)
        file = kWinIni.data();
    const win32::IniFile ini = win32::IniFile::Load(win32::ProfilePath(file));
    const std::optional<std::string> value = Lookup(ini, file, section, key);
    return value ? ParseNumber(*value) : static_cast<UINT>(defaultValue);
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD capacity, LPCSTR file)
{
    // A missing section or file gives an empty list: just a terminator in a buffer with room.
    if (!section || !file)
        return CopyList({}, buffer, capacity);
    return CopyList(win32::IniFile::Load(win32::ProfilePath(file)).SectionLines(section), buffer, capacity);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    if (!section || !file)
        return FALSE;
    const std::string path = win32::ProfilePath(file);
    const std::size_t slash = path.rfind('/');
    // The folders above the file are created first. A slash at position 0 is the root, which is
    // not created.
    if (slash != std::string::npos && slash > 0 && !win32::MakeDirectories(path.substr(0, slash)))
        return FALSE;
    win32::IniFile ini = win32::IniFile::Load(path);
    // A null key removes the whole section, and a null value removes just the key. The whole file
    // is then loaded, changed and saved back.
    if (!key)
        ini.RemoveSection(section);
    else if (!value)
        ini.RemoveKey(section, key);
    else
        ini.Set(section, key, value);
    return ini.Save(path) ? TRUE : FALSE;
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD capacity)
{
    // The profile functions without a file name read and write win.ini, with the same built-in
    // values as the private ones.
    return GetPrivateProfileString(section, key, defaultValue, buffer, capacity, kWinIni.data());
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue, kWinIni.data());
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value)
{
    return WritePrivateProfileString(section, key, value, kWinIni.data());
}
