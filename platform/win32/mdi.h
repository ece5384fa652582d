#pragma once
// Multiple-document windows: the "MDIClient" window class, which makes, activates, maximises and
// destroys MDI child windows, and the default procedures of frame and child windows.

#include "platform/win32/messages.h"
#include "platform/win32/wintypes.h"

struct CLIENTCREATESTRUCT {
    HANDLE hWindowMenu = nullptr;
    UINT idFirstChild = 0;
};

struct MDICREATESTRUCT {
    LPCSTR szClass = nullptr;
    LPCSTR szTitle = nullptr;
    HANDLE hOwner = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    LPARAM lParam = 0;
};

inline constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// The frame's default handling: WM_SIZE fills the frame's client area with the MDI client (when given and a
// window), WM_SETFOCUS passes the focus on to it; the rest goes to DefWindowProc.
LRESULT DefFrameProc(HWND hwnd, HWND mdiClient, UINT msg, WPARAM wParam, LPARAM lParam);
// An MDI child's default handling: closing asks the client to destroy it, focus and clicks activate it.
LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMDISysAccel(HWND mdiClient, LPMSG msg);
