#pragma once
// Icons, cursors and bitmaps by resource name or number, loaded from the data directory's "resources"
// folder (NAME.ico, NAME.cur, NAME.bmp; numbered ones as 32512.cur and so on), from icon files, and drawn
// with their masks. Loaded resources are shared: loading the same one again gives the same handle, and
// destroying a shared icon or cursor leaves it alive for the others.

#include "platform/win32/resourcename.h"
#include "platform/win32/wintypes.h"

#include <string>
#include <string_view>


inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCE(32649);
inline const LPCSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr UINT LR_SHARED = 0x8000;

struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

// The module argument is accepted for every module: one resource folder serves the process.
HICON LoadIcon(HINSTANCE module, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE module, LPCSTR name);
// A 32-bit device bitmap; the caller deletes it.
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
// With LR_LOADFROMFILE `name` is a file; a bitmap with LR_CREATEDIBSECTION keeps the file's own format
// (an 8-bit file keeps its colour table). Icons and cursors take the image nearest to cx x cy (0: 32).
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);
// Image `index` of an icon file; index 0xFFFFFFFF asks for the number of images. Null for a file that
// holds no icon.
HICON ExtractIcon(HINSTANCE module, LPCSTR file, UINT index);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
HICON CopyIcon(HICON icon);
// The caller deletes the two bitmaps.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// Draws the icon at its own size through its mask: transparent pixels keep the destination, inverting
// ones invert it.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

namespace win32 {

// The folder resource files are read from (native path).
std::string ResourceDirectory();

} // namespace win32
