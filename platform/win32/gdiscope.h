#pragma once
// Scoped device contexts and selections: whatever a function takes from GDI goes back on every path out of it.

#include "platform/win32/dc.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/wintypes.h"

namespace win32 {

// The screen's context, released at the end of the scope.
class ScreenDC {
public:
    ScreenDC() : dc(GetDC(nullptr)) {}
    ~ScreenDC()
    {
        if (dc)
            ReleaseDC(nullptr, dc);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return dc; }

private:
    HDC dc;
};

// The client-area context of a window (the screen's for null), released at the end of the scope.
class ClientDC {
public:
    explicit ClientDC(HWND hwnd) : hwnd(hwnd), dc(GetDC(hwnd)) {}
    ~ClientDC()
    {
        if (dc)
            ReleaseDC(hwnd, dc);
    }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    HDC get() const { return dc; }

private:
    HWND hwnd;
    HDC dc;
};

// A memory context compatible with `dc`, deleted at the end of the scope.
class MemoryDC {
public:
    explicit MemoryDC(HDC dc) : memory(CreateCompatibleDC(dc)) {}
    ~MemoryDC()
    {
        if (memory)
            DeleteDC(memory);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return memory; }

private:
    HDC memory;
};

// An object selected into a context for the scope; the previous one goes back at its end. `ok()` is false
// when the context refused the object.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc(dc), previous(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~Selection()
    {
        if (previous)
            SelectObject(dc, previous);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    bool ok() const { return previous != nullptr; }

private:
    HDC dc;
    HGDIOBJ previous;
};

} // namespace win32
