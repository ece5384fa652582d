#include "kit/core/ovexlocalfile.h"

#include "platform/win32/fileurls.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The words for what the name is when it is no file to read.
std::string WhatItIs(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return std::string(OVEX_FOLDER_WORDS);
    if (S_ISFIFO(st.st_mode))
        return "it is a named pipe, not a file";
    if (S_ISSOCK(st.st_mode))
        return "it is a socket, not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "it is a device, not a file";
    return "it is not a file";
}

OvexLocalFile Refused(std::string why)
{
    OvexLocalFile refused;
    refused.why = std::move(why);
    return refused;
}

} // namespace

std::string OvexWhyNotOpened(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case ELOOP: return "too many levels of symbolic links";
    case EISDIR: return std::string(OVEX_FOLDER_WORDS);
    case ENXIO: return "it is a device, not a file";
    case ENAMETOOLONG:
        if (path.size() >= static_cast<std::size_t>(PATH_MAX))
            return "its name of " + std::to_string(path.size()) + " bytes is longer than a path may be (" +
                std::to_string(PATH_MAX - 1) + " bytes)";
        return "a part of its name is longer than a file's name may be (" + std::to_string(NAME_MAX) + " bytes)";
    default: break;
    }
    std::string why = std::strerror(error);
    if (!why.empty())
        why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return why;
}

std::string OvexWhyNoFileOfUrl(std::string_view url)
{
    switch (win32::WhyNoFileOfUrl(url)) {
    case win32::FileUrlRefusal::OtherMachine: return "it names a file of another machine";
    case win32::FileUrlRefusal::NulByte: return "its name holds a NUL byte (%00), which no file's name can";
    case win32::FileUrlRefusal::None:
    case win32::FileUrlRefusal::NotFileUrl: break;
    }
    return {};
}

OvexLocalFile OvexOpenLocalFile(const std::string& path, bool pipes, bool update)
{
    if (path.empty())
        return Refused("no such file");
    const auto taken = [pipes](const struct stat& st) {
        return S_ISREG(st.st_mode) || (pipes && S_ISFIFO(st.st_mode));
    };
    // A name that is no file is refused before it is opened: opening a device can act on it, and opening a named
    // pipe lets a writer waiting for a reader go on.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return Refused(OvexWhyNotOpened(path, errno));
    if (!taken(named))
        return Refused(WhatItIs(named));
    // Non-blocking, so that a named pipe with no writer does not hold the open; what was opened is looked at
    // again on the descriptor itself, for the name may have been replaced in between.
    const int fd = ::open(path.c_str(), (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Refused(OvexWhyNotOpened(path, errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(OvexWhyNotOpened(path, error));
    }
    OvexLocalFile opened;
    opened.fd = fd;
    if (S_ISREG(st.st_mode)) {
        // A file is read as files are: its reads do not wait for writers.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        opened.kind = OvexLocalFileKind::Regular;
        opened.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
        return opened;
    }
    if (taken(st)) {
        opened.kind = OvexLocalFileKind::Pipe;
        return opened;
    }
    ::close(fd);
    return Refused(WhatItIs(st));
}
