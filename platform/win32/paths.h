#pragma once
// The path model: paths of the Windows form that the kit builds ("C:\DIR\FILE.FLR") map onto the Linux file
// system. Drive C: is "/", "\" and "/" both separate components, and where a component does not exist
// exactly it is matched without regard to case (the kit upper-cases names such as "PLUGIN.FLR").

#include <string>
#include <string_view>

namespace win32 {

// The Linux path for a path of either form. A relative path stays relative (to the current directory).
// Components that match no entry are kept as given, so a file about to be created gets the name asked for.
std::string NativePath(std::string_view path);

// The Windows form of a Linux path: "/home/x/a.wrl" becomes "C:\home\x\a.wrl".
std::string WindowsPath(std::string_view nativePath);

} // namespace win32
