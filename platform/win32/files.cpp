// Files, searches and folders over the path model.
#include "platform/win32/files.h"

#include "platform/win32/handletable.h"
#include "platform/win32/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// Open files' descriptors by handle. Handle ids are small positive numbers, so they also serve as HFILE
// values.
win32::HandleTable<HANDLE, int>& Files()
{
    // A function-local static, built on first use and shared by every file call in the process.
    static win32::HandleTable<HANDLE, int> table;
    return table;
}

int FdOf(HANDLE handle)
{
    // Find gives a null pointer for a handle that is not in the table, and that becomes -1 so
    // callers can treat it like a failed descriptor.
    const int* fd = Files().Find(handle);
    return fd ? *fd : -1;
}

// From here on the table entry owns the descriptor, until CloseHandle takes it out.
HANDLE AddFile(int fd) { return Files().Add(fd); }

// Records the error for GetLastError and returns FALSE, so a failing path can be written as a
// single return.
BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Reads errno when it is called, so it must run before any other call that could change errno.
BOOL FailErrno() { return Fail(win32::ErrorFromErrno(errno)); }

// A null name becomes the empty string, which each caller below rejects before any system call.
std::string Native(LPCSTR name) { return name ? win32::NativePath(name) : std::string(); }

DWORD CopyOut(const std::string& text, DWORD capacity, LPSTR buffer)
{
    // Too small: the size needed, terminator included, as Windows answers.
    if (!buffer || capacity <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    // On success the terminator is copied but not counted. For example, "C:\" with capacity 4
    // copies 4 bytes and returns 3, while capacity 3 copies nothing and returns 4.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// FILETIME counts 100 ns steps from 1601; Unix time seconds from 1970.
constexpr std::int64_t kEpochDifference = 11644473600LL;

FILETIME FileTimeFrom(const timespec& t)
{
    // Moves the seconds onto the 1601 epoch, scales them to 100 ns ticks and splits the 64-bit
    // count into low and high halves. For example, the Unix epoch (0 s, 0 ns) becomes
    // 116444736000000000 ticks. Nanoseconds below 100 are truncated.
    const std::uint64_t v = static_cast<std::uint64_t>((t.tv_sec + kEpochDifference) * 10000000LL + t.tv_nsec / 100);
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

timespec TimespecFrom(const FILETIME& f)
{
    // Rebuilds the 64-bit tick count and undoes FileTimeFrom. Whole seconds go back to the Unix
    // epoch, and the leftover ticks are scaled to nanoseconds, so a round trip keeps time to 100
    // ns.
    const std::int64_t v = static_cast<std::int64_t>(static_cast<std::uint64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime);
    return timespec{static_cast<time_t>(v / 10000000LL - kEpochDifference), static_cast<long>((v % 10000000LL) * 100)};
}

// Works from the mode bits and the name alone. Missing owner write permission makes a file
// read-only, and a leading dot (other than "." and "..") makes it hidden.
DWORD AttributesOf(const struct stat& st, const std::string& name)
{
    DWORD a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR))
        a |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        a |= FILE_ATTRIBUTE_HIDDEN;
    // NORMAL is returned only when no other bit was set, and it is never combined with other bits.
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

bool WildcardMatch(const char* pattern, const char* name)
{
    // Iterative match with backtracking over the last star.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        // A star records its own position and the name position, and at first it matches nothing.
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Once the name is used up, only stars may remain in the pattern, so "abc*" matches "abc" but
    // "abc?" does not.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool MatchName(const std::string& pattern, const std::string& name)
{
    // "*.*" and "name.*" also match names without a dot, as on Windows.
    if (WildcardMatch(pattern.c_str(), name.c_str()))
        return true;
    // For example, "README.*" fails the plain match against "README" because the pattern needs a
    // dot. The ".*" is then dropped and "README" matches. A name that contains a dot never takes
    // this second path.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return WildcardMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

bool Fits83(const std::string& name)
{
    // Splits at the first dot, so a second dot lands in the extension and fails. The base must be
    // 1 to 8 characters and the extension at most 3, drawn from letters, digits and the listed
    // punctuation. Lowercase letters pass, so "readme.txt" fits.
    if (name == "." || name == "..")
        return true;
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto valid = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'()-@^_`{}~", c);
        });
    };
    return !base.empty() && base.size() <= 8 && ext.size() <= 3 && ext.find('.') == std::string::npos && valid(base) && valid(ext);
}

// The 8.3 alias Windows would give a long name: empty when the name already fits.
std::string ShortName(const std::string& name, int ordinal)
{
    if (Fits83(name))
        return "";
    auto clean = [](std::string s, std::size_t limit) {
        std::string out;
        for (char c : s)
            if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'()-@^_`{}~", c))
                out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out.substr(0, limit);
    };
    // The extension follows the last dot. A dot at position 0 means there is no extension, so the
    // whole name feeds the base.
    const std::size_t dot = name.rfind('.');
    std::string suffix = std::to_string(ordinal);
    suffix.insert(suffix.begin(), '~');
    // The base keeps at most 8 minus the suffix length, so "~1" leaves 6 characters and "~12"
    // leaves 5. Characters outside the allowed set, such as spaces, are dropped before the cut.
    // For example, "Long File Name.text" with ordinal 1 becomes "LONGFI~1.TEX".
    std::string base = clean(name.substr(0, dot == 0 ? std::string::npos : dot), 8 - suffix.size());
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : clean(name.substr(dot + 1), 3);
    base += suffix;
    if (!ext.empty()) {
        base += '.';
        base += ext;
    }
    return base;
}

// One folder listing, taken in full when the search starts. matches holds the results, and next
// indexes the entry that FindNextFile hands out.
struct Search {
    std::vector<WIN32_FIND_DATA> matches;
    std::size_t next = 0;
};

win32::HandleTable<HANDLE, Search>& Searches()
{
    static win32::HandleTable<HANDLE, Search> table;
    return table;
}

void CopyName(char* out, std::size_t capacity, const std::string& name)
{
    // Cuts the name to capacity - 1 bytes and always terminates it, so capacity must be at least
    // 1.
    const std::size_t n = std::min(name.size(), capacity - 1);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

WIN32_FIND_DATA FindDataOf(const std::string& name, const struct stat& st, int ordinal)
{
    WIN32_FIND_DATA d;
    // ordinal matters only for names that do not fit 8.3, where it becomes the ~N suffix of the
    // alternate name. Names that already fit get an empty alternate name.
    d.dwFileAttributes = AttributesOf(st, name);
    d.ftCreationTime = FileTimeFrom(st.st_ctim);
    d.ftLastAccessTime = FileTimeFrom(st.st_atim);
    d.ftLastWriteTime = FileTimeFrom(st.st_mtim);
    // Folders report a size of zero. Other sizes are split into high and low 32-bit halves.
    const std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
    CopyName(d.cFileName, sizeof d.cFileName, name);
    CopyName(d.cAlternateFileName, sizeof d.cAlternateFileName, ShortName(name, ordinal));
    return d;
}

int OpenFlags(DWORD access, DWORD disposition)
{
    // Write access without read opens write-only, and any access without GENERIC_WRITE opens
    // read-only.
    int flags = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    // For example, CREATE_NEW becomes O_CREAT|O_EXCL and fails with EEXIST on an existing file.
    // OPEN_EXISTING falls through to the default and adds no create flag.
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: break;
    }
    // O_CLOEXEC keeps these descriptors from being inherited by programs started through exec.
    return flags | O_CLOEXEC;
}

HANDLE OpenNative(const std::string& path, int flags)
{
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // New files get mode 0644 before the umask is applied.
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        SetLastError(win32::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // open accepts a folder when asked for read-only access, so folders are turned away here,
    // after the fact, with access denied.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Success clears the last error, so a caller that checks it after a good open sees
    // ERROR_SUCCESS.
    SetLastError(ERROR_SUCCESS);
    return AddFile(fd);
}

// An HFILE is the table id itself. It is widened through unsigned, so the id is taken from the
// HFILE's bits without sign extension.
HANDLE HandleOfHfile(HFILE file) { return HandleFromId<HANDLE>(static_cast<std::uintptr_t>(static_cast<unsigned>(file))); }

HFILE HfileOf(HANDLE handle)
{
    // The reverse of HandleOfHfile: the table id becomes the HFILE, and the invalid handle maps to
    // HFILE_ERROR.
    return handle == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(IdFromHandle(handle));
}

} // namespace

HANDLE CreateFile(LPCSTR name, DWORD access, DWORD, const void*, DWORD disposition, DWORD, HANDLE)
{
    // Sharing, security, flag and template arguments are ignored. A disposition outside the
    // CREATE_NEW to TRUNCATE_EXISTING range is rejected before any path conversion.
    if (!name || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return OpenNative(Native(name), OpenFlags(access, disposition));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* done, void*)
{
    if (done)
        *done = 0;
    // Keeps reading, and retries interrupted reads, until count bytes arrive or the file ends. A
    // short total therefore means the end of the file was reached, and reading at the end succeeds
    // with *done set to 0.
    const int fd = FdOf(file);
    if (fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    if (!buffer && count)
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD total = 0;
    while (total < count) {
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailErrno();
        if (n == 0)
            break;
        total += static_cast<DWORD>(n);
    }
    if (done)
        *done = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* done, void*)
{
    if (done)
        *done = 0;
    const int fd = FdOf(file);
    if (fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    if (!buffer && count)
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD total = 0;
    while (total < count) {
        const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns zero also ends the loop as a failure, so the loop cannot spin.
        // Unlike ReadFile, this path reports the bytes already written in *done before returning
        // FALSE.
        if (n <= 0) {
            if (done)
                *done = total;
            return FailErrno();
        }
        total += static_cast<DWORD>(n);
    }
    if (done)
        *done = total;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    // Take removes the entry and hands back the descriptor, so the table no longer maps this
    // handle once it is closed.
    const std::optional<int> fd = Files().Take(handle);
    if (!fd)
        return Fail(ERROR_INVALID_HANDLE);
    ::close(*fd);
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    const int fd = FdOf(file);
    if (fd < 0 || method > FILE_END) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Without distanceHigh, distance alone is sign-extended, so -1 moves back one byte. With
    // distanceHigh, the two values form one signed 64-bit offset with the high word on top; for
    // example, high 1 and low 0 seeks to 4 GiB.
    std::int64_t offset = distance;
    if (distanceHigh)
        offset = static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32 | static_cast<DWORD>(distance));
    // FILE_BEGIN maps to SEEK_SET, FILE_CURRENT to SEEK_CUR, and anything else that passed the
    // check to SEEK_END.
    const int whence = method == FILE_BEGIN ? SEEK_SET : (method == FILE_CURRENT ? SEEK_CUR : SEEK_END);
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
    // A negative result, such as a seek before the start, is reported as an invalid parameter
    // whatever errno says.
    if (at < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The high half of the new position is written back only when the caller passed a slot for it.
    // The return value is the low 32 bits.
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(at) >> 32);
    // Clearing the last error lets a caller tell a real position whose low half equals
    // INVALID_SET_FILE_POINTER apart from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(at);
}

DWORD GetFileSize(HANDLE file, DWORD* high)
{
    struct stat st;
    const int fd = FdOf(file);
    // Any failure, including an fstat error on a valid handle, is reported as an invalid handle.
    // The return value is the low 32 bits of the size.
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    if (high)
        *high = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
    return static_cast<DWORD>(st.st_size);
}

BOOL SetEndOfFile(HANDLE file)
{
    const int fd = FdOf(file);
    if (fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    // ftruncate to the current position cuts off everything after it. If the file is shorter than
    // the position, it grows, and the new bytes are zero.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    return at >= 0 && ::ftruncate(fd, at) == 0 ? TRUE : FailErrno();
}

BOOL FlushFileBuffers(HANDLE file)
{
    const int fd = FdOf(file);
    // Any failure, including an fsync error on a valid handle, is reported as an invalid handle.
    return fd >= 0 && ::fsync(fd) == 0 ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access, FILETIME* write)
{
    struct stat st;
    const int fd = FdOf(file);
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return Fail(ERROR_INVALID_HANDLE);
    if (creation)
        *creation = FileTimeFrom(st.st_ctim);
    if (access)
        *access = FileTimeFrom(st.st_atim);
    if (write)
        *write = FileTimeFrom(st.st_mtim);
    return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME* access, const FILETIME* write)
{
    const int fd = FdOf(file);
    if (fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    // The creation time is accepted and ignored. A null access or write pointer leaves that time
    // unchanged through UTIME_OMIT.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (access)
        times[0] = TimespecFrom(*access);
    if (write)
        times[1] = TimespecFrom(*write);
    return ::futimens(fd, times) == 0 ? TRUE : FailErrno();
}

BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* date, WORD* dosTime)
{
    if (!time || !date || !dosTime)
        return FALSE;
    const time_t seconds = TimespecFrom(*time).tv_sec;
    std::tm t{};
    // Only years 1980 to 2107 (tm_year 80 to 207) fit the 7-bit DOS year, and the time is read as
    // UTC. For example, 2000-01-01 12:34:56 packs into date (20<<9)|(1<<5)|1 = 10273 and time
    // (12<<11)|(34<<5)|28 = 25692, with the seconds halved so an odd second is dropped.
    if (!::gmtime_r(&seconds, &t) || t.tm_year < 80 || t.tm_year > 207)
        return FALSE;
    *date = static_cast<WORD>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    *dosTime = static_cast<WORD>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return TRUE;
}

BOOL DosDateTimeToFileTime(WORD date, WORD dosTime, FILETIME* time)
{
    if (!time)
        return FALSE;
    std::tm t{};
    t.tm_year = (date >> 9) + 80;
    t.tm_mon = ((date >> 5) & 15) - 1;
    t.tm_mday = date & 31;
    t.tm_hour = dosTime >> 11;
    t.tm_min = (dosTime >> 5) & 63;
    t.tm_sec = (dosTime & 31) * 2;
    // Each field is checked on its own: month 1 to 12, day 1 to 31, and a seconds field of 30 or
    // 31 (60 or 62 s) is rejected. timegm reads the fields as UTC.
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59)
        return FALSE;
    *time = FileTimeFrom(timespec{::timegm(&t), 0});
    return TRUE;
}

namespace {

// In both directions the zone offset is looked up at the given instant read as UTC. A sign of +1
// adds tm_gmtoff and -1 subtracts it; for example, in a zone at UTC+2, +1 moves 10:00 to 12:00.
BOOL ShiftByZone(const FILETIME* in, FILETIME* out, int sign)
{
    if (!in || !out)
        return FALSE;
    timespec t = TimespecFrom(*in);
    std::tm local{};
    ::localtime_r(&t.tv_sec, &local);
    t.tv_sec += sign * local.tm_gmtoff;
    *out = FileTimeFrom(t);
    return TRUE;
}

} // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) { return ShiftByZone(utc, local, +1); }
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) { return ShiftByZone(local, utc, -1); }

HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style)
{
    if (!name)
        return HFILE_ERROR;
    const std::string native = Native(name);
    // The OFSTRUCT is zeroed and given the Windows spelling of the path before anything can fail,
    // so its name is filled in even on error.
    if (info) {
        *info = OFSTRUCT{};
        CopyName(info->szPathName, sizeof info->szPathName, win32::WindowsPath(native));
    }
    // Each failure sets both the last error and nErrCode and returns HFILE_ERROR.
    auto fail = [&](DWORD error) {
        SetLastError(error);
        if (info)
            info->nErrCode = static_cast<WORD>(error);
        return HFILE_ERROR;
    };
    // OF_PARSE only fills in the OFSTRUCT and returns 0 without touching the file.
    if (style & OF_PARSE)
        return 0;
    // OF_DELETE removes the file and returns 1 instead of a handle.
    if (style & OF_DELETE)
        return ::unlink(native.c_str()) == 0 ? 1 : fail(win32::ErrorFromErrno(errno));
    // OF_WRITE and OF_READWRITE in the low two bits choose their access, and any other value of
    // those bits reads only.
    const DWORD access = (style & 3) == OF_WRITE ? GENERIC_WRITE : ((style & 3) == OF_READWRITE ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ);
    // OF_CREATE creates the file or truncates an existing one. Otherwise the file must already
    // exist.
    const HANDLE h = OpenNative(native, OpenFlags(access, (style & OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING));
    if (h == INVALID_HANDLE_VALUE)
        return fail(GetLastError());
    // OF_EXIST only probes: the file is opened, closed at once, and 1 is returned.
    if (style & OF_EXIST) {
        CloseHandle(h);
        return 1;
    }
    return HfileOf(h);
}

// Bits of mode above the low two are dropped.
HFILE _lopen(LPCSTR name, int mode) { return OpenFile(name, nullptr, static_cast<UINT>(mode) & 3); }
// The attribute argument is ignored, and the file is always created or truncated for reading and
// writing.
HFILE _lcreat(LPCSTR name, int) { return OpenFile(name, nullptr, OF_CREATE | OF_READWRITE); }

UINT _lread(HFILE file, LPVOID buffer, UINT count)
{
    DWORD done = 0;
    // On failure HFILE_ERROR comes back cast to UINT, so callers must compare against that cast
    // value.
    return ReadFile(HandleOfHfile(file), buffer, count, &done, nullptr) ? done : static_cast<UINT>(HFILE_ERROR);
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT count)
{
    DWORD done = 0;
    return WriteFile(HandleOfHfile(file), buffer, count, &done, nullptr) ? done : static_cast<UINT>(HFILE_ERROR);
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    // origin is passed straight through as the move method and uses the same numbering. No high
    // word is passed, so the offset stays within 32 bits.
    const DWORD at = SetFilePointer(HandleOfHfile(file), offset, nullptr, static_cast<DWORD>(origin));
    return at == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(at);
}

// Returns 0 on success, so the HFILE that was passed must not be used again.
HFILE _lclose(HFILE file) { return CloseHandle(HandleOfHfile(file)) ? 0 : HFILE_ERROR; }

HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view p(pattern);
    const std::size_t cut = p.find_last_of("\\/");
    // The folder is the pattern up to and including its last separator, or the current folder for
    // a bare pattern. For example, "C:\Data\*.txt" lists the native form of "C:\Data\", filtered
    // by "*.txt".
    std::string folder = win32::NativePath(cut == std::string_view::npos ? std::string_view(".") : p.substr(0, cut + 1));
    // Trailing slashes are trimmed but a lone "/" is kept, and an empty result becomes the root.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        folder.push_back('/');
    const std::string name(cut == std::string_view::npos ? p : p.substr(cut + 1));
    Search search;
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(dir))
            if (MatchName(name, entry->d_name))
                names.push_back(entry->d_name);
        ::closedir(dir);
        // Sorting fixes the order, and with it the ~N ordinals. Only names that fail 8.3 consume
        // an ordinal, so the first long name gets ~1.
        std::sort(names.begin(), names.end());
        int ordinal = 0;
        for (const std::string& n : names) {
            struct stat st;
            const std::string full = folder == "/" ? "/" + n : folder + "/" + n;
            // An entry that cannot be stat'ed, for example one removed since the listing, is
            // skipped without consuming an ordinal.
            if (::stat(full.c_str(), &st) != 0)
                continue;
            search.matches.push_back(FindDataOf(n, st, Fits83(n) ? 0 : ++ordinal));
        }
    } else {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A folder that exists but has no match fails with file not found, which is kept apart from
    // the path-not-found case above.
    if (search.matches.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search.matches[0];
    search.next = 1;
    HANDLE handle = Searches().Add(std::move(search));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL FindNextFile(HANDLE handle, WIN32_FIND_DATA* data)
{
    Search* found = Searches().Find(handle);
    // A null data pointer is also reported as an invalid handle.
    if (!found || !data)
        return Fail(ERROR_INVALID_HANDLE);
    Search& s = *found;
    if (s.next >= s.matches.size())
        return Fail(ERROR_NO_MORE_FILES);
    *data = s.matches[s.next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle) { return Searches().Remove(handle) ? TRUE : Fail(ERROR_INVALID_HANDLE); }

DWORD GetFileAttributes(LPCSTR name)
{
    struct stat st;
    const std::string native = Native(name);
    if (native.empty() || ::stat(native.c_str(), &st) != 0) {
        SetLastError(native.empty() ? ERROR_FILE_NOT_FOUND : win32::ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::size_t slash = native.find_last_of('/');
    // The hidden bit is judged from the last part of the native path, so "/tmp/.cache" is hidden.
    // stat follows links.
    return AttributesOf(st, slash == std::string::npos ? native : native.substr(slash + 1));
}

BOOL SetFileAttributes(LPCSTR name, DWORD attributes)
{
    struct stat st;
    const std::string native = Native(name);
    if (native.empty() || ::stat(native.c_str(), &st) != 0)
        return FailErrno();
    mode_t mode = st.st_mode & 07777;
    // Only the read-only bit has an effect. Setting it clears every write bit, while clearing it
    // adds back owner write only and leaves group and other write bits as they were.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    return ::chmod(native.c_str(), mode) == 0 ? TRUE : FailErrno();
}

// A file without owner write permission is read-only: it is neither deleted nor replaced, whoever asks
// (root included), as Windows keeps read-only files.
BOOL DeleteFile(LPCSTR name)
{
    const std::string native = Native(name);
    struct stat st;
    // lstat is used instead of stat, so a symbolic link is examined itself and unlink removes the
    // link, never its target.
    if (native.empty() || ::lstat(native.c_str(), &st) != 0)
        return native.empty() ? Fail(ERROR_FILE_NOT_FOUND) : FailErrno();
    // Folders are refused here and left to RemoveDirectory. A link is deleted whatever its own
    // mode bits say.
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)))
        return Fail(ERROR_ACCESS_DENIED);
    return ::unlink(native.c_str()) == 0 ? TRUE : FailErrno();
}

namespace {

// Same device and inode means the same file, even when reached through a different spelling or a
// hard link.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Renames without ever replacing an existing target. Where the file system cannot say "no replace", a
// hard link does the same (it fails on an existing name) and the old name is removed after it.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    // With RENAME_NOREPLACE, renameat2 fails with EEXIST on an existing target. Only EINVAL or
    // ENOSYS, meaning the flag is not available, fall through to the link path.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // link also fails with EEXIST on an existing name, which keeps the no-replace rule. It does
    // not link folders.
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    ::unlink(from.c_str());
    return 0;
}

// Copies every byte of `in` to `out`; errno tells why it failed.
bool CopyBytes(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        // Each block is read into the 64 KiB buffer and written out in full, looping over short
        // writes.
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // n == 0 is end of file and counts as success. A negative n leaves errno as read set it.
        if (n <= 0)
            return n == 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write of zero bytes would loop forever, so it ends the copy with EIO as the
                // reason.
                if (w == 0)
                    errno = EIO;
                return false;
            }
            done += w;
        }
    }
}

// The folder of a native path ("." for a bare name).
std::string FolderOf(const std::string& native)
{
    // For example, "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
    const std::size_t slash = native.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : native.substr(0, slash);
}

// Writes the whole copy of `in` (mode `mode`) under a fresh temporary name in `folder`; the name is
// returned, or "" with errno set and nothing left behind.
std::string WriteTemporaryCopy(int in, const std::string& folder, mode_t mode)
{
    // The temporary sits in the target's folder, so the final rename stays on one file system.
    // mkostemp replaces the six X's and creates the file exclusively.
    std::string temporary = folder + (folder == "/" ? "" : "/") + ".tazel-copy-XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return {};
    // The mode is set and the data synced before the rename, so a renamed copy already has its
    // final permissions and contents on disk.
    bool ok = CopyBytes(in, out) && ::fchmod(out, mode) == 0 && ::fsync(out) == 0;
    // errno is saved at once because close and unlink below could overwrite it.
    int error = errno;
    // A close error counts only if every earlier step succeeded, so the first error is the one
    // reported.
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        // A saved error of zero becomes EIO, so a failure always carries a reason.
        errno = error != 0 ? error : EIO;
        return {};
    }
    return temporary;
}

} // namespace

// The copy is written beside its target under a temporary name and renamed into place only when it is
// complete, so a failure part-way (a full disk, a size limit) leaves the target as it was. A target that
// is the source itself (same device and inode, whatever the spelling) or that is read-only is refused.
BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists)
{
    const std::string source = Native(from), target = Native(to);
    if (source.empty() || target.empty())
        return Fail(source.empty() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    // The source is opened once, and everything after works on that descriptor, so the copied
    // bytes and mode come from the file that was checked.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FailErrno();
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return Fail(ERROR_ACCESS_DENIED);
    }
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0) {
        DWORD refusal = 0;
        // The checks run in order: same file first, then failIfExists, then a folder or read-only
        // target. For example, copying a file onto a hard link of itself yields a sharing
        // violation even with failIfExists set.
        if (SameFile(st, existing))
            refusal = ERROR_SHARING_VIOLATION;
        else if (failIfExists)
            refusal = ERROR_FILE_EXISTS;
        else if (S_ISDIR(existing.st_mode) || !(existing.st_mode & S_IWUSR))
            refusal = ERROR_ACCESS_DENIED;
        if (refusal != 0) {
            ::close(in);
            return Fail(refusal);
        }
    }
    // Only the permission bits 0777 carry over, so set-id and sticky bits are dropped.
    const std::string temporary = WriteTemporaryCopy(in, FolderOf(target), st.st_mode & 0777);
    // errno is captured before close can change it.
    const int copyError = errno;
    ::close(in);
    if (temporary.empty())
        return Fail(win32::ErrorFromErrno(copyError != 0 ? copyError : EIO));
    // With failIfExists, the no-replace rename keeps a target that appeared after the check above
    // from being overwritten. Otherwise rename replaces the target in one step.
    const int placed = failIfExists ? RenameNoReplace(temporary, target) : ::rename(temporary.c_str(), target.c_str());
    // On any placement failure the temporary is removed, leaving neither a partial copy nor a
    // changed target.
    if (placed != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Fail(win32::ErrorFromErrno(error));
    }
    return TRUE;
}

// Never replaces a target. Within one file system the file is renamed; across file systems it is copied
// (as CopyFile does) and the source deleted after the copy is complete; a source that cannot be deleted
// then takes the copy back, so the file exists exactly once.
BOOL MoveFile(LPCSTR from, LPCSTR to)
{
    const std::string source = Native(from), target = Native(to);
    struct stat st;
    if (source.empty() || target.empty())
        return Fail(source.empty() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    // lstat is used so that a symbolic link as the source is checked itself.
    if (::lstat(source.c_str(), &st) != 0)
        return FailErrno();
    struct stat existing;
    // Any existing target, even a dangling link, is refused up front. The no-replace rename below
    // still covers a target that appears after this check.
    if (::lstat(target.c_str(), &existing) == 0)
        return Fail(ERROR_ALREADY_EXISTS);
    if (RenameNoReplace(source, target) == 0)
        return TRUE;
    // Only a cross-device error moves on to copying. EEXIST from a target created in between maps
    // to already exists.
    if (errno != EXDEV)
        return errno == EEXIST ? Fail(ERROR_ALREADY_EXISTS) : FailErrno();
    // Folders are not copied across file systems.
    if (S_ISDIR(st.st_mode))
        return Fail(ERROR_NOT_SAME_DEVICE);
    // CopyFile runs with failIfExists, so it never replaces a target either, and on failure it has
    // already set the last error.
    if (!CopyFile(from, to, TRUE))
        return FALSE;
    // If the source cannot be removed, the new copy is deleted, so the file is not left in both
    // places.
    if (::unlink(source.c_str()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        return Fail(win32::ErrorFromErrno(error));
    }
    return TRUE;
}

BOOL CreateDirectory(LPCSTR name, const void*)
{
    const std::string native = Native(name);
    if (native.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    // New folders get mode 0755 before the umask is applied. An existing name of any kind reports
    // already exists.
    if (::mkdir(native.c_str(), 0755) == 0)
        return TRUE;
    return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : win32::ErrorFromErrno(errno));
}

BOOL RemoveDirectory(LPCSTR name)
{
    const std::string native = Native(name);
    // A folder that still has entries fails with ENOTEMPTY, which is reported as
    // ERROR_DIR_NOT_EMPTY.
    return !native.empty() && ::rmdir(native.c_str()) == 0 ? TRUE : FailErrno();
}

DWORD GetCurrentDirectory(DWORD capacity, LPSTR buffer)
{
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
        SetLastError(win32::ErrorFromErrno(errno));
        return 0;
    }
    // The working folder is reported in Windows form. With a buffer that is too small, the result
    // is the size needed, per CopyOut.
    return CopyOut(win32::WindowsPath(cwd), capacity, buffer);
}

BOOL SetCurrentDirectory(LPCSTR name)
{
    const std::string native = Native(name);
    return !native.empty() && ::chdir(native.c_str()) == 0 ? TRUE : FailErrno();
}

DWORD GetFullPathName(LPCSTR name, DWORD capacity, LPSTR buffer, LPSTR* filePart)
{
    if (filePart)
        *filePart = nullptr;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string path = name;
    // Both separators are turned into backslashes and any drive prefix is dropped, so "D:x" is
    // treated as "x" relative to the current folder.
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.size() >= 2 && path[1] == ':')
        path = path.substr(2);
    if (path.empty() || path[0] != '\\') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return 0;
        // The current folder in Windows form, minus its two-character drive prefix, becomes the
        // base for a relative name.
        std::string base = win32::WindowsPath(cwd).substr(2);
        path = base + (base.empty() || base.back() != '\\' ? "\\" : "") + path;
    }
    // Resolve "." and ".." textually.
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty and "." parts are skipped, and ".." above the root has no effect. For example,
    // "\a\..\..\b" becomes "C:\b".
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full = "C:";
    for (const std::string& part : parts)
        full += "\\" + part;
    // A trailing backslash in the input is kept, and an empty result is the root "C:\".
    if (parts.empty() || (path.back() == '\\'))
        full += "\\";
    const DWORD result = CopyOut(full, capacity, buffer);
    // filePart is set only when the whole path was copied and does not end in a backslash. It then
    // points just after the last backslash of the copied text.
    if (filePart && buffer && result < capacity && full.back() != '\\')
        *filePart = buffer + full.rfind('\\') + 1;
    return result;
}

UINT GetDriveType(LPCSTR root)
{
    if (!root)
        return DRIVE_FIXED;  // the current drive
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    // C: is the only drive; one made absent by the test hook has no root either.
    return letter == 'C' && root[1] == ':' && !win32::IsDriveAbsent('C') ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

DWORD GetTempPath(DWORD capacity, LPSTR buffer)
{
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when it holds an absolute path, and the result is given a trailing
    // backslash when it lacks one.
    std::string folder = tmp && *tmp == '/' ? tmp : "/tmp";
    std::string path = win32::WindowsPath(folder);
    if (path.back() != '\\')
        path += '\\';
    return CopyOut(path, capacity, buffer);
}

UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR out)
{
    if (!folder || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    // At most three characters of the prefix are used.
    base += std::string(prefix ? prefix : "").substr(0, 3);
    auto nameFor = [&](UINT number) {
        char hex[8];
        // The name uses the low 16 bits as uppercase hex without padding. For example, 0x1A2B with
        // prefix "PRE" gives "PRE1A2B.TMP".
        std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
        return base + hex + ".TMP";
    };
    auto emit = [&](const std::string& name) {
        if (name.size() >= MAX_PATH)
            return false;
        std::memcpy(out, name.c_str(), name.size() + 1);
        return true;
    };
    // With a nonzero unique, the name is only built, not created or checked, and its low 16 bits
    // are returned.
    if (unique != 0) {
        if (!emit(nameFor(unique))) {
            SetLastError(ERROR_INVALID_NAME);
            return 0;
        }
        return unique & 0xFFFF;
    }
    // Random numbers, each tried with an exclusive create that never follows a link.
    std::random_device random;
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        // Numbers run from 1 to 0xFFFF, so a created file never returns zero, which would mean
        // failure.
        const UINT number = 1 + random() % 0xFFFF;
        const std::string name = nameFor(number);
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_INVALID_NAME);
            return 0;
        }
        // The file is created empty and closed, which reserves the name for the caller.
        const int fd = ::open(win32::NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            emit(name);
            return number;
        }
        // Only a taken name leads to another try, and any other error ends the search.
        if (errno != EEXIST) {
            SetLastError(win32::ErrorFromErrno(errno));
            return 0;
        }
    }
    // After 65536 failed tries, every number is treated as taken.
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

namespace {

void CopyPart(char* out, std::size_t capacity, std::string_view text)
{
    if (!out)
        return;
    // A null destination skips that part. Otherwise the text is cut to capacity - 1 bytes and
    // terminated.
    const std::size_t n = std::min(text.size(), capacity - 1);
    if (n > 0)
        std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    std::string_view p = path ? path : "";
    std::string_view d;
    // A drive is recognised only as "X:" at the very start.
    if (p.size() >= 2 && p[1] == ':') {
        d = p.substr(0, 2);
        p.remove_prefix(2);
    }
    const std::size_t slash = p.find_last_of("\\/");
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? p : p.substr(slash + 1);
    // The extension starts at the last dot of the file part and keeps the dot. For example,
    // "C:\a\b.tar.gz" splits into "C:", "\a\", "b.tar" and ".gz".
    const std::size_t dot = file.rfind('.');
    CopyPart(drive, _MAX_DRIVE, d);
    CopyPart(dir, _MAX_DIR, folder);
    CopyPart(fname, _MAX_FNAME, dot == std::string_view::npos ? file : file.substr(0, dot));
    CopyPart(ext, _MAX_EXT, dot == std::string_view::npos ? std::string_view() : file.substr(dot));
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext)
{
    if (!path)
        return;
    std::string out;
    // Only the first character of drive is used. A separator is added after dir and a dot before
    // ext when they are missing, so ("C", "\a", "b", "txt") gives "C:\a\b.txt", cut to _MAX_PATH -
    // 1 characters.
    if (drive && *drive) {
        out += drive[0];
        out += ':';
    }
    if (dir && *dir) {
        out += dir;
        if (out.back() != '\\' && out.back() != '/')
            out += '\\';
    }
    if (fname)
        out += fname;
    if (ext && *ext) {
        if (*ext != '.')
            out += '.';
        out += ext;
    }
    CopyPart(path, _MAX_PATH, out);
}

// Drive numbers count A as 1, so 3 is C, the only drive.
int _getdrive() { return 3; }
// Switching to any other drive fails with -1.
int _chdrive(int drive) { return drive == 3 ? 0 : -1; }

char* _getcwd(char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return nullptr;
    const DWORD n = GetCurrentDirectory(static_cast<DWORD>(capacity), buffer);
    // Returns nullptr both when the lookup fails and when the buffer is too small, because
    // GetCurrentDirectory then returns the size needed, which is not below capacity.
    return n > 0 && n < static_cast<DWORD>(capacity) ? buffer : nullptr;
}

// Returns 0 on success and -1 on failure, as the C runtime does.
int _chdir(const char* name) { return SetCurrentDirectory(name) ? 0 : -1; }
