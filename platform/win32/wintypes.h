#pragma once
// Base types of the Win32 stand-in: the integer widths, handle types and small records that every area of
// the stand-in and every library of the system share. Areas (windows, messages, dc, profile, ...) declare
// their own functions and constants in headers of their own; "platform/win32/windows.h" includes them all.

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using ATOM = WORD;
using COLORREF = DWORD;

// Message parameters, results and window longs are as wide as a pointer: objects, URLs and records travel
// in them.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Handles are ids checked against the stand-in's tables, never addresses: a stale or forged handle fails the
// lookup instead of being dereferenced. Each kind is a distinct pointer type so that they do not mix.
struct HWND__;
struct HDC__;
struct HGDIOBJ__;
struct HMENU__;
struct HDWP__;
struct HINSTANCE__;
struct HICON__;
struct HCURSOR__;
struct HGLOBAL__;
struct HKEY__;
struct HRSRC__;
struct HDROP__;
struct HCONV__;
struct HSZ__;
struct HDDEDATA__;

using HANDLE = void*;
using HWND = HWND__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
// GDI object kinds share one table; their handle types are the one GDI object type.
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HRGN = HGDIOBJ;
using HMENU = HMENU__*;
// A deferred window positioning (BeginDeferWindowPos).
using HDWP = HDWP__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HGLOBAL = HGLOBAL__*;
using HLOCAL = HGLOBAL;
using HKEY = HKEY__*;
using HRSRC = HRSRC__*;
using HDROP = HDROP__*;
using HCONV = HCONV__*;
using HSZ = HSZ__*;
using HDDEDATA = HDDEDATA__*;
using HFILE = int;

inline constexpr HFILE HFILE_ERROR = -1;

// A handle value from a table id, and back.
template <class H> constexpr H HandleFromId(std::uintptr_t id) { return reinterpret_cast<H>(id); }
template <class H> constexpr std::uintptr_t IdFromHandle(H h) { return reinterpret_cast<std::uintptr_t>(h); }

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
using LPPOINT = POINT*;

struct POINTS {
    SHORT x = 0;
    SHORT y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
using LPSIZE = SIZE*;

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(std::uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(std::uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) { return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<DWORD>(MAKELONG(lo, hi)); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<DWORD>(MAKELONG(lo, hi)); }
// Signed coordinates packed in an lParam, as mouse messages carry them.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lp))); }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Calling-convention words of the original API carry no meaning here.
#define WINAPI
#define CALLBACK
#define APIENTRY
