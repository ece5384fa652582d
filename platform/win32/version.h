#pragma once
// Version information: every library and program of ours answers one built-in block (file and product
// version, company, product and the plug-in's MIME type), read through the usual query paths.

#include "platform/win32/wintypes.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0xFEEF04BD;
    DWORD dwStrucVersion = 0x00010000;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0x3F;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0x00040004;
    DWORD dwFileType = 2;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

// The file may be a library name ("ovexkit.dll") or a path; 0 when there is no such file.
DWORD GetFileVersionInfoSize(LPCSTR file, DWORD* handle);
BOOL GetFileVersionInfo(LPCSTR file, DWORD handle, DWORD size, LPVOID data);
// "\" gives the VS_FIXEDFILEINFO; "\VarFileInfo\Translation" the language and code page;
// "\StringFileInfo\040904E4\<name>" a text.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* size);

namespace win32 {

// The version every module answers: 1.0.0.0.
inline constexpr DWORD kVersionMS = 0x00010000;
inline constexpr DWORD kVersionLS = 0x00000000;

} // namespace win32
