// LoadLibrary and its family over dlopen.
#include "platform/win32/modules.h"

#include "platform/win32/folders.h"
#include "platform/win32/handletable.h"
#include "platform/win32/paths.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Windows names of our libraries whose shared objects are named differently.
struct Alias {
    std::string_view windowsName;
    std::string_view library;
};
// Entries are matched against the base name after it is lowercased and any ".dll" or ".exe" is
// cut, so only lowercase Windows names can ever match.
constexpr Alias kAliases[] = {{"ovexkit", "ovxkit"}};

// One table entry per shared object. `handle` is the single loader reference the table keeps open,
// and `references` counts registrations not yet undone by FreeLibrary.
struct Module {
    void* handle = nullptr;
    int references = 0;
};

win32::HandleTable<HMODULE, Module>& Modules()
{
    static win32::HandleTable<HMODULE, Module> table;
    return table;
}

HMODULE ModuleOfDl(void* handle)
{
    // A linear search by loader handle. dlopen gives the same handle for an object already loaded,
    // so a repeated load finds its existing entry.
    return Modules().FindIf([&](const Module& m) { return m.handle == handle; });
}

HMODULE Register(void* handle)
{
    auto& modules = Modules();
    // An object already in the table gets its count raised, and the loader reference just taken is
    // dropped. Loading one library twice therefore gives one module handle with a count of 2, but
    // only one loader reference held.
    if (HMODULE known = ModuleOfDl(handle)) {
        ++modules.Find(known)->references;
        dlclose(handle);  // the table holds one loader reference per module
        return known;
    }
    return modules.Add(Module{handle, 1});
}

void* DlOf(HMODULE module)
{
    const Module* m = Modules().Find(module);
    return m ? m->handle : nullptr;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Pointer values below 0x10000 are taken as ordinals packed into the name argument, as in the
// Windows API.
bool IsOrdinal(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

std::string ProgramPath()
{
    char path[PATH_MAX];
    // readlink does not terminate the path, so its length is used directly. A failure gives an
    // empty string.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

std::string FileOf(void* handle)
{
    link_map* map = nullptr;
    // The main program's link map has an empty name, so that case and any lookup failure fall back
    // to the program's own path.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name)
        return ProgramPath();
    char resolved[PATH_MAX];
    // Symbolic links are resolved. If that fails, the name as the loader recorded it is returned.
    return ::realpath(map->l_name, resolved) ? std::string(resolved) : std::string(map->l_name);
}

} // namespace

namespace win32 {

std::vector<std::string> LibraryCandidates(std::string_view name)
{
    // Both separators split the name, so "C:\x\OVXMAP.DLL" and "x/ovxmap" give the same base.
    const std::size_t slash = name.find_last_of("\\/");
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
    std::string base = Lower(slash == std::string_view::npos ? name : name.substr(slash + 1));
    const bool sharedObject = base.size() > 3 && base.compare(base.size() - 3, 3, ".so") == 0;
    if (!sharedObject) {
        // For example, "OVEXKIT.DLL" is lowered to "ovexkit.dll", cut to "ovexkit", then aliased
        // to "ovxkit", which gives the files "libovxkit.so" and "ovxkit.so". A name already ending
        // in ".so" is tried as it stands.
        if (base.size() > 4 && (base.compare(base.size() - 4, 4, ".dll") == 0 || base.compare(base.size() - 4, 4, ".exe") == 0))
            base.resize(base.size() - 4);
        for (const Alias& a : kAliases)
            if (base == a.windowsName)
                base = std::string(a.library);
    }
    const std::vector<std::string> files = sharedObject ? std::vector<std::string>{base} : std::vector<std::string>{"lib" + base + ".so", base + ".so"};
    std::vector<std::string> candidates;
    auto addIn = [&](const std::string& dir) {
        for (const std::string& f : files)
            candidates.push_back(dir + "/" + f);
    };
    // A name with a folder is looked for in that folder only. Trailing slashes are trimmed, but
    // the root "/" is kept.
    if (!folder.empty()) {
        std::string dir = NativePath(folder);
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        addIn(dir);
        return candidates;
    }
    addIn(LibraryDirectory());
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd))
        addIn(cwd);
    // The bare names come last, so the loader's own search path is used only after our directory
    // and the current one.
    for (const std::string& f : files)
        candidates.push_back(f);
    return candidates;
}

HMODULE ModuleOfAddress(const void* address)
{
    Dl_info info{};
    if (!address || !::dladdr(address, &info) || !info.dli_fname)
        return nullptr;
    // With RTLD_NOLOAD, dlopen gives a handle only for an object that is already loaded, and it
    // adds a loader reference. That is why each branch below either closes it or hands it to the
    // table.
    void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    if (HMODULE known = ModuleOfDl(handle)) {
        dlclose(handle);
        return known;
    }
    // Known from now on, held open as long as the process runs: it is already loaded.
    return Register(handle);
}

} // namespace win32

HMODULE LoadLibrary(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    for (const std::string& candidate : win32::LibraryCandidates(name)) {
        // Paths are checked for readability first, so a missing file is skipped. Bare names go to
        // dlopen unchecked, because the loader searches for them.
        if (candidate.find('/') != std::string::npos && ::access(candidate.c_str(), R_OK) != 0)
            continue;
        // The first candidate that loads wins, and the last error is cleared on success.
        if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            SetLastError(ERROR_SUCCESS);
            return Register(handle);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    void* handle = DlOf(module);
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (IsOrdinal(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    Module* m = Modules().Find(module);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Only the last release closes the loader reference and removes the entry; the module handle
    // is invalid after that.
    if (--m->references <= 0) {
        dlclose(m->handle);
        Modules().Remove(module);
    }
    return TRUE;
}

HMODULE GetModuleHandle(LPCSTR name)
{
    if (!name) {
        // The program is registered on the first call only, and later calls return the same handle
        // without adding references.
        static HMODULE program = [] {
            void* self = dlopen(nullptr, RTLD_NOW);
            return self ? Register(self) : nullptr;
        }();
        return program;
    }
    for (const std::string& candidate : win32::LibraryCandidates(name)) {
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            continue;
        // A module seen before is returned without raising its count. A loaded module seen for the
        // first time is registered with a count of 1.
        if (HMODULE known = ModuleOfDl(handle)) {
            dlclose(handle);
            return known;
        }
        return Register(handle);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD capacity)
{
    // A null buffer or zero capacity returns 0 and leaves the last error as it was.
    if (!buffer || capacity == 0)
        return 0;
    std::string path;
    if (!module) {
        path = ProgramPath();
    } else if (void* handle = DlOf(module)) {
        path = FileOf(handle);
    } else {
        buffer[0] = '\0';
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::string windows = win32::WindowsPath(path);
    // The copy is cut to capacity − 1 characters plus the terminator. For example, a 30-character
    // path with capacity 10 copies 9 characters, returns 9 and sets ERROR_INSUFFICIENT_BUFFER.
    const std::size_t n = std::min<std::size_t>(windows.size(), capacity - 1);
    std::memcpy(buffer, windows.data(), n);
    buffer[n] = '\0';
    SetLastError(n < windows.size() ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS);
    return static_cast<DWORD>(n);
}
