#pragma once
// INI files. A bare file name ("ovexkit.ini", "tazel.ini") lies in the data directory, except "win.ini",
// which lies in the configuration folder; a name with a folder goes through the path model. Sections and
// keys match without regard to case. The system only reads; writing exists for tests and tools.

#include "platform/win32/wintypes.h"

#include <string>
#include <string_view>

// Copies the value (or, with a null key, the section's key names, or with a null section the section
// names, each terminated and the list ending in an extra terminator) into `buffer`. Returns the characters
// copied without the terminator; when the value is cut it is capacity - 1 (capacity - 2 for lists).
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD capacity, LPCSTR file);
// The value's leading number (decimal, or hexadecimal after "0x"); `defaultValue` when the key is missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
// The section as "key=value" strings, each terminated, ending in an extra terminator.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD capacity, LPCSTR file);
// A null value removes the key; a null key removes the section. The file is replaced atomically.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// "win.ini", with built-in values for [intl] and [sounds] keys it does not have.
DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD capacity);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

namespace win32 {

// The native path of an INI file name as the profile functions resolve it.
std::string ProfilePath(std::string_view file);

} // namespace win32
