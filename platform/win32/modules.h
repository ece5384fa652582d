#pragma once
// Modules over the dynamic loader. Windows library names map onto our shared objects: "OVXMAP.DLL" is
// libovxmap.so (or ovxmap.so), looked for beside our own libraries, then in the current directory, then on
// the loader's search path. "OVEXKIT.DLL" is the kit, libovxkit.so.

#include "platform/win32/errors.h"
#include "platform/win32/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

// The generic function type, so that callers cast it to the export's real type without a warning.
using FARPROC = void (*)();

HMODULE LoadLibrary(LPCSTR name);
// Exports are found by name; ordinals are not supported.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// A null name is the program itself. Modules that are not loaded give null.
HMODULE GetModuleHandle(LPCSTR name);
// The module's file in the Windows form ("C:\opt\tazel\libovxkit.so"), cut to the buffer and terminated;
// returns the characters copied.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD capacity);

namespace win32 {

// The module that holds `address` (a function or object of a library), loading nothing.
HMODULE ModuleOfAddress(const void* address);
// The shared-object file names tried for a Windows library name, in order, as native paths (or bare names
// for the loader's own search).
std::vector<std::string> LibraryCandidates(std::string_view name);

} // namespace win32
