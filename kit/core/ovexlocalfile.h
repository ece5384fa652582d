#pragma once
// Opening a local file to read it, without ever waiting: the one place that decides whether a local file can be
// read and, when it cannot, why, in the words a person is told ("no such file", "permission denied", "it is a
// named pipe, not a file"...). A named pipe or a device opened as a plain file would block the whole program
// until a writer came, or give bytes without end; neither is ever opened so.

#include <cstdint>
#include <string>
#include <string_view>

// Why a folder is not read: a world given so is told "not a VRML 1.0 world (it is a folder)".
inline constexpr std::string_view OVEX_FOLDER_WORDS = "it is a folder";

// What a local name turned out to be.
enum class OvexLocalFileKind {
    Regular, // a file: its size is known
    Pipe,    // a pipe: its bytes come as they are written (only where pipes are taken)
    Refused, // not read: `why` says why
};

// A local file opened for reading, or why it was not. The descriptor is the caller's to close.
struct OvexLocalFile {
    int fd = -1;
    OvexLocalFileKind kind = OvexLocalFileKind::Refused;
    std::uint64_t size = 0; // of a regular file
    std::string why;        // for a refused one
};

// Opens the local file `path` (a native path) for reading, and for writing too when `update`. A regular file is
// opened as it is, blocking as files do; a pipe (a named one, or one the program was given as /dev/fd/N) only
// when `pipes` is true, and then left non-blocking for its bytes to be taken as they come. Anything else is
// refused at once with its reason. The name is looked at before it is opened, so that a pipe or device that is
// not taken is never opened, and opened once: what is read is judged again on that descriptor.
OvexLocalFile OvexOpenLocalFile(const std::string& path, bool pipes, bool update = false);

// The words for a failed open of `path` with `error` (an errno value).
std::string OvexWhyNotOpened(const std::string& path, int error);

// The words for a "file:" URL that names no file of this machine (`win32::FindFileOfUrl` finds none): "it names a
// file of another machine", or that its name holds a NUL byte; empty for any other URL.
std::string OvexWhyNoFileOfUrl(std::string_view url);
