// Window classes: registration by name or atom, lookup without regard to case.

#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <cctype>

namespace win32::detail {

// Lengths are compared first, so strings of different length fail without a scan. Each byte goes
// through toupper as an unsigned char, so bytes above 127 never reach toupper as negative values.
// For example, "edit" equals "EDIT".
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// Returns an upper-cased copy and leaves the input unchanged.
std::string ToUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Copies at most capacity - 1 characters and always writes a terminator. For "Button" with
// capacity 5, it writes "Butt" plus a terminator and returns 4. A null buffer or a capacity of 0
// or less writes nothing and returns 0.
int CopyToBuffer(std::string_view text, LPSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    const auto count = static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1)));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = '\0';
    return count;
}

// Null becomes an empty view, so callers can use one empty test for both null and "".
std::string_view View(LPCSTR text) { return text ? std::string_view(text) : std::string_view(); }

// A value with all bits above the low 16 clear is an atom from MAKEINTATOM and is matched by atom.
// Any other value is read as a name and matched without regard to case. System classes are ensured
// first, so the standard classes resolve even before any registration.
std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom)
{
    EnsureSystemClasses();
    if (!nameOrAtom)
        return nullptr;
    auto& classes = Table().classes;
    if ((reinterpret_cast<std::uintptr_t>(nameOrAtom) >> 16) == 0) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(nameOrAtom));
        for (auto& c : classes)
            if (c->atom == atom)
                return c;
        return nullptr;
    }
    for (auto& c : classes)
        if (EqualNoCase(c->name, nameOrAtom))
            return c;
    return nullptr;
}

// Rejects a missing name or procedure, extra byte counts outside 0..4096, atom-valued or empty
// names, and any name already registered in any case. Atoms come from nextAtom in increasing order
// and are never handed back, so registration fails for good once nextAtom reaches 0xFFFF.
ATOM AddClass(const WNDCLASSEX& wc, bool system)
{
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbWndExtra < 0 || wc.cbClsExtra < 0 ||
        wc.cbWndExtra > 4096 || wc.cbClsExtra > 4096)
        return 0;
    if ((reinterpret_cast<std::uintptr_t>(wc.lpszClassName) >> 16) == 0 || View(wc.lpszClassName).empty())
        return 0;
    auto& table = Table();
    for (auto& c : table.classes)
        if (EqualNoCase(c->name, wc.lpszClassName))
            return 0;
    if (table.nextAtom == 0xFFFF)
        return 0;
    auto c = std::make_shared<WindowClass>();
    c->atom = table.nextAtom++;
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->classExtraBytes = wc.cbClsExtra;
    c->windowExtraBytes = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // A string menu name is copied into the class record, and menuName points at that copy, so the
    // caller's string need not outlive the call. Null or atom-style values are stored as they are.
    if (wc.lpszMenuName && (reinterpret_cast<std::uintptr_t>(wc.lpszMenuName) >> 16) != 0) {
        c->menuNameText = wc.lpszMenuName;
        c->menuName = c->menuNameText.c_str();
    } else {
        c->menuName = wc.lpszMenuName;
    }
    c->system = system;
    table.classes.push_back(c);
    return c->atom;
}

} // namespace win32::detail

using namespace win32::detail;

// The system classes must exist before AddClass runs, so a user class named "Button" is rejected
// as a duplicate.
ATOM RegisterClassEx(const WNDCLASSEX* wc)
{
    EnsureSystemClasses();
    return wc ? AddClass(*wc, false) : 0;
}

// Converts to WNDCLASSEX with hIconSm left null and takes the same path.
ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc)
        return 0;
    WNDCLASSEX ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassEx(&ex);
}

// The instance is ignored. System classes and classes with live windows (windowCount > 0) cannot
// be removed.
BOOL UnregisterClass(LPCSTR className, HINSTANCE)
{
    auto c = FindClass(className);
    if (!c || c->system || c->windowCount > 0)
        return FALSE;
    auto& classes = Table().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), c), classes.end());
    return TRUE;
}

// The instance is ignored. lpszClassName points into the class record's own name, not into a copy
// made for the caller.
BOOL GetClassInfo(HINSTANCE, LPCSTR className, LPWNDCLASS wc)
{
    auto c = FindClass(className);
    if (!c || !wc)
        return FALSE;
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->classExtraBytes;
    wc->cbWndExtra = c->windowExtraBytes;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = c->menuName;
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

// An invalid handle still leaves an empty, terminated string in the buffer.
int GetClassName(HWND hwnd, LPSTR buffer, int capacity)
{
    auto* w = Get(hwnd);
    if (!w) {
        CopyToBuffer({}, buffer, capacity);
        return 0;
    }
    return CopyToBuffer(w->windowClass->name, buffer, capacity);
}
