#pragma once
// The stand-in's own folders: the data directory beside the libraries ("data", next to libwin32.so and
// libovxkit.so) and the user's configuration folder ($XDG_CONFIG_HOME/tazel, else ~/.config/tazel) that
// holds "win.ini" and the registry file. Both are native paths without a trailing slash.

#include <string>

namespace win32 {

// The folder our libraries were loaded from.
std::string LibraryDirectory();
std::string DataDirectory();
// Read from the environment at every call, so tests can point it at a temporary folder.
std::string ConfigDirectory();
// Creates the folder and its parents when missing; false when that fails.
bool MakeDirectories(const std::string& nativePath);

} // namespace win32
