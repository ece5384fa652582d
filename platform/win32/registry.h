#pragma once
// A registry of our own: keys and values kept in one file ("registry.ini") in the configuration folder,
// one section per key path. HKEY_CURRENT_USER is what the system uses; the other roots work alike.

#include "platform/win32/errors.h"
#include "platform/win32/wintypes.h"

#include <string>

using LSTATUS = LONG;
using REGSAM = DWORD;

inline const HKEY HKEY_CLASSES_ROOT = HandleFromId<HKEY>(0x80000000u);
inline const HKEY HKEY_CURRENT_USER = HandleFromId<HKEY>(0x80000001u);
inline const HKEY HKEY_LOCAL_MACHINE = HandleFromId<HKEY>(0x80000002u);
inline const HKEY HKEY_USERS = HandleFromId<HKEY>(0x80000003u);

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegOpenKey(HKEY key, LPCSTR subKey, HKEY* result);
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options, REGSAM access,
    const void* security, HKEY* result, DWORD* disposition);
LSTATUS RegCreateKey(HKEY key, LPCSTR subKey, HKEY* result);
// With null data answers the size; a buffer too small gives ERROR_MORE_DATA and the size needed. Strings
// are terminated, and their size counts the terminator.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValue(HKEY key, LPCSTR name);
LSTATUS RegCloseKey(HKEY key);

namespace win32 {

// The native path of the registry file.
std::string RegistryPath();

} // namespace win32
