#pragma once
// The path model: paths of the Windows form that the kit builds ("C:\DIR\FILE.FLR") map onto the Linux file
// system. Drive C: is "/", "\" and "/" both separate components, and where a component does not exist
// exactly it is matched without regard to case (the kit upper-cases names such as "PLUGIN.FLR").

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// What the path model asks of the file system: the disk's answers for NativePath(path); a test's, to count what
// a path costs.
class PathLookups {
public:
    virtual ~PathLookups() = default;
    // Whether `path` names an entry (a symbolic link as itself).
    virtual bool Exists(const std::string& path) const = 0;
    // The name of the entry of the folder `dir` ("" for the current one) that equals `name` without regard to
    // case; nothing when none does or the folder cannot be read.
    virtual std::optional<std::string> EntryLike(const std::string& dir, const std::string& name) const = 0;
};

// The Linux path for a path of either form. A relative path stays relative (to the current directory).
// Components that match no entry are kept as given, so a file about to be created gets the name asked for. A
// component that matches no entry and that a '\\' ends is joined to the pieces after it while that names an
// entry: a Linux name may hold a '\\' itself.
// A path on a drive letter made absent by SetDriveAbsent maps to "", which every file call refuses.
// Its cost grows with the path's length, not with its square: once a component names nothing, or the path is
// longer than the system takes (PATH_MAX), nothing past it can name an entry, and the rest is kept as given
// without asking the file system.
std::string NativePath(std::string_view path);
// The same, asking `lookups`.
std::string NativePath(std::string_view path, const PathLookups& lookups);

// The Windows form of a Linux path: "/home/x/a.wrl" becomes "C:\home\x\a.wrl".
std::string WindowsPath(std::string_view nativePath);

// Test hook: every drive letter maps to "/", so a drive that does not answer (an empty floppy drive, a
// lost network drive) cannot happen by itself. While `absent` is set for `letter`, paths on that drive
// name nothing.
void SetDriveAbsent(char letter, bool absent);
bool IsDriveAbsent(char letter);

} // namespace win32
