/*
 * Finds the program's folders from where its library was loaded and from the environment, and
 * creates a folder with its parents; ConfigDirectory rereads the environment on every call.
 */
#include "platform/win32/folders.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace win32 {

std::string LibraryDirectory()
{
    Dl_info info{};
    // dladdr on a function of this library names the file it was loaded from; when that fails, the
    // current folder is used.
    if (!::dladdr(reinterpret_cast<void*>(&LibraryDirectory), &info) || !info.dli_fname)
        return ".";
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string DataDirectory() { return LibraryDirectory() + "/data"; }

std::string ConfigDirectory()
{
    // Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls through to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/tazel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/tazel";
    return "/tmp/tazel-config";
}

bool MakeDirectories(const std::string& nativePath)
{
    // Each prefix ending before a '/' is made in turn, then the whole path: "/a/b" makes "/a",
    // then "/a/b". A prefix that already exists is no failure.
    for (std::size_t at = 1; at <= nativePath.size(); ++at) {
        if (at < nativePath.size() && nativePath[at] != '/')
            continue;
        const std::string prefix = nativePath.substr(0, at);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    // EEXIST also covers a plain file, so the end is checked to be a directory.
    return ::stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace win32
