// WinExec, ShellExecute and the file-drop block.
#include "platform/win32/shell.h"

#include "platform/win32/errors.h"
#include "platform/win32/folders.h"
#include "platform/win32/globalmem.h"
#include "platform/win32/inifile.h"
#include "platform/win32/paths.h"
#include "platform/win32/spawn.h"
#include "platform/win32/window.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// The result returned when a program was started; kNotFound is returned otherwise.
constexpr UINT kStarted = 33;
constexpr UINT kNotFound = 2;

// Every WinExec and ShellExecute call is appended here, whether or not anything ran. ShellRequests
// reads the list and ClearShellRequests empties it.
std::vector<win32::ShellRequest>& Requests()
{
    static std::vector<win32::ShellRequest> requests;
    return requests;
}

// Only a regular file with execute permission qualifies, so directories and unreadable entries are
// excluded.
bool IsProgram(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program a command names: a path goes through the path model; a bare name is looked for in the
// current directory, beside our libraries and on PATH.
std::string FindProgram(const std::string& name)
{
    if (name.empty())
        return "";
    // Any backslash, slash or colon makes the name a path, which is converted and checked as given
    // instead of being searched for.
    if (name.find_first_of("\\/:") != std::string::npos) {
        const std::string native = win32::NativePath(name);
        return IsProgram(native) ? native : "";
    }
    std::vector<std::string> folders{".", win32::LibraryDirectory()};
    // PATH is split at colons, and its folders are tried after the current directory and the
    // library folder.
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            folders.emplace_back(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // The first folder that holds a matching program wins.
    for (const std::string& folder : folders) {
        const std::string candidate = win32::NativePath(folder + "/" + name);
        if (IsProgram(candidate))
            return candidate;
    }
    return "";
}

// Programs started and not yet reaped: each is looked at again when the next one starts.
std::vector<pid_t>& Started()
{
    static std::vector<pid_t> started;
    return started;
}

// Starts the program by path, arguments as separate words; it is not waited for, and outlives the caller.
bool Start(const std::string& program, const std::vector<std::string>& words, const std::string& directory)
{
    // Children that have finished are reaped before another starts, so exited processes do not
    // pile up. waitpid returns nonzero once a child has exited or is no longer waitable.
    std::erase_if(Started(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    std::vector<std::string> argv{program};
    // words[0] is the name as typed and is replaced by the resolved program. For example, words
    // {"edit","a.txt"} with program "./edit" give argv {"./edit","a.txt"}.
    argv.insert(argv.end(), words.begin() + (words.empty() ? 0 : 1), words.end());
    const win32::Spawned spawned = win32::SpawnProgram(argv, directory);
    // A pid of 0 means the spawn failed, and nothing is recorded in Started.
    if (spawned.pid == 0)
        return false;
    Started().push_back(spawned.pid);
    return true;
}

HINSTANCE ResultHandle(UINT value) { return HandleFromId<HINSTANCE>(value); }

} // namespace

namespace win32 {

const std::vector<ShellRequest>& ShellRequests() { return Requests(); }
void ClearShellRequests() { Requests().clear(); }

// Quotes toggle quoting and are dropped, and there is no escape character. `say "hi there"` gives
// {"say","hi there"}. The any flag keeps empty quoted words, so `a "" b` gives {"a","","b"}.
std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return words;
}

} // namespace win32

UINT WinExec(LPCSTR commandLine, UINT)
{
    if (!commandLine)
        return 0;
    const std::vector<std::string> words = win32::SplitCommandLine(commandLine);
    // The request is logged even when no program is found, with started left false.
    win32::ShellRequest request{"WinExec", words.empty() ? "" : words[0], commandLine, "", false};
    const std::string program = words.empty() ? "" : FindProgram(words[0]);
    if (!program.empty())
        request.started = Start(program, words, "");
    Requests().push_back(request);
    return request.started ? kStarted : kNotFound;
}

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT)
{
    if (!file)
        return ResultHandle(kNotFound);
    // The operation defaults to "open". Only "open", compared without case, launches anything;
    // other operations are just recorded.
    win32::ShellRequest request{operation ? operation : "open", file, parameters ? parameters : "", directory ? directory : "", false};
    if (win32::EqualNoCase(request.operation, "open")) {
        const std::string program = FindProgram(file);
        if (!program.empty()) {
            // The resolved program stands in words[0], which Start drops in favour of its program
            // argument.
            std::vector<std::string> words{program};
            for (std::string& w : win32::SplitCommandLine(request.parameters))
                words.push_back(std::move(w));
            // An empty directory is passed as empty, so the child runs in the caller's directory.
            request.started = Start(program, words, request.directory.empty() ? "" : win32::NativePath(request.directory));
        }
    }
    Requests().push_back(request);
    // Any non-null file gets kStarted, whether or not a program ran; only the recorded request's
    // started flag shows the outcome.
    return ResultHandle(kStarted);
}

namespace {

// The file names of a drop block, checked against the block's size.
std::vector<std::string> DroppedFiles(HDROP drop)
{
    // Reads the header, then NUL-terminated ANSI names from pFiles up to an empty name or the end
    // of the block. A wide block, an offset outside the block, or a name with no terminator inside
    // it yields no names or stops the list.
    std::vector<std::string> files;
    HGLOBAL memory = reinterpret_cast<HGLOBAL>(drop);
    const SIZE_T size = GlobalSize(memory);
    auto* base = static_cast<const char*>(GlobalLock(memory));
    if (!base)
        return files;
    DROPFILES header;
    if (size >= sizeof header) {
        std::memcpy(&header, base, sizeof header);
        if (!header.fWide && header.pFiles >= sizeof header && header.pFiles < size) {
            SIZE_T at = header.pFiles;
            while (at < size && base[at] != '\0') {
                const void* nul = std::memchr(base + at, '\0', size - at);
                if (!nul)
                    break;
                const SIZE_T end = static_cast<SIZE_T>(static_cast<const char*>(nul) - base);
                files.emplace_back(base + at, end - at);
                at = end + 1;
            }
        }
    }
    GlobalUnlock(memory);
    return files;
}

} // namespace

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT capacity)
{
    const std::vector<std::string> files = DroppedFiles(drop);
    // Index 0xFFFFFFFF asks for the number of names.
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(files.size());
    if (index >= files.size())
        return 0;
    const std::string& file = files[index];
    // With no buffer, the full name length without a terminator is returned.
    if (!buffer)
        return static_cast<UINT>(file.size());
    if (capacity == 0)
        return 0;
    // The name is cut to capacity - 1: "abcdef" with capacity 4 copies "abc" and returns 3.
    const std::size_t n = std::min<std::size_t>(file.size(), capacity - 1);
    std::memcpy(buffer, file.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point)
{
    HGLOBAL memory = reinterpret_cast<HGLOBAL>(drop);
    auto* base = static_cast<const char*>(GlobalLock(memory));
    // The block is unlocked only if the lock succeeded.
    if (!base || !point || GlobalSize(memory) < sizeof(DROPFILES)) {
        if (base)
            GlobalUnlock(memory);
        return FALSE;
    }
    DROPFILES header;
    std::memcpy(&header, base, sizeof header);
    GlobalUnlock(memory);
    *point = header.pt;
    // The point is stored even for a non-client drop, but then FALSE is returned.
    return header.fNC ? FALSE : TRUE;
}

// Frees the whole block, after which the handle must not be used again.
void DragFinish(HDROP drop) { GlobalFree(reinterpret_cast<HGLOBAL>(drop)); }

void DragAcceptFiles(HWND window, BOOL accept)
{
    if (!IsWindow(window))
        return;
    const LONG_PTR style = GetWindowLongPtr(window, GWL_EXSTYLE);
    // Only the WS_EX_ACCEPTFILES bit changes, and the other extended styles are kept.
    SetWindowLongPtr(window, GWL_EXSTYLE, accept ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

namespace win32 {

HDROP MakeDropBlock(const std::vector<std::string>& files, POINT point, bool nonClient)
{
    // The block holds the header, then each name with its terminator, then one final terminator.
    // For example, {"a.txt","b"} needs sizeof(DROPFILES) + 6 + 2 + 1 bytes.
    SIZE_T size = sizeof(DROPFILES) + 1;
    for (const std::string& file : files)
        size += file.size() + 1;
    // GMEM_ZEROINIT provides the list's final terminator, which the copy loop never writes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, size);
    auto* base = static_cast<char*>(GlobalLock(block));
    // If the block cannot be locked, no drop handle is returned.
    if (!base)
        return nullptr;
    DROPFILES header;
    header.pt = point;
    header.fNC = nonClient ? TRUE : FALSE;
    std::memcpy(base, &header, sizeof header);
    SIZE_T at = sizeof header;
    for (const std::string& file : files) {
        std::memcpy(base + at, file.c_str(), file.size() + 1);
        at += file.size() + 1;
    }
    GlobalUnlock(block);
    return reinterpret_cast<HDROP>(block);
}

} // namespace win32
