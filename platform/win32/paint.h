#pragma once
// The painting protocol: update regions (kept as one bounding rectangle per window), WM_PAINT and
// WM_ERASEBKGND, BeginPaint and EndPaint. The device context that BeginPaint hands out comes from the
// drawing layer through a provider it installs; without one BeginPaint answers a null DC and the protocol
// still runs.

#include "platform/win32/wintypes.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// RedrawWindow flags.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;

// A null rectangle is the whole client area; a null window invalidates every top-level window. A window
// without WS_CLIPCHILDREN passes the invalidation on to its children under the rectangle.
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
// Sends one WM_PAINT at once when the window needs painting, then does the same for its children.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);
// The bounding rectangle of what needs painting; FALSE when nothing does.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Sends WM_ERASEBKGND when the invalidation asked for erasing, validates the window and answers the DC.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// Moves nothing on the headless display; the client area (or the rectangle) is invalidated so that it is
// painted anew at its new scroll position.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect);

namespace win32 {

// What the drawing layer gives BeginPaint, EndPaint and the default erasing. Any member may be null.
struct PaintDcProvider {
    // A DC for the window's client area, clipped to `paintRect` (client coordinates).
    HDC (*beginPaintDc)(HWND hwnd, const RECT& paintRect) = nullptr;
    void (*endPaintDc)(HWND hwnd, HDC dc) = nullptr;
    // Fills a client rectangle with the brush (DefWindowProc's WM_ERASEBKGND with the class background).
    void (*fillRect)(HDC dc, const RECT& rect, HBRUSH brush) = nullptr;
    // Draws the window's frame, caption and scroll bars.
    void (*drawNonClient)(HWND hwnd) = nullptr;
};
void SetPaintDcProvider(const PaintDcProvider& provider);

} // namespace win32
