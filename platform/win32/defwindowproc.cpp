// The default handling of window messages.

#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/metrics.h"
#include "platform/win32/paint.h"
#include "platform/win32/window.h"
#include "platform/win32/backend.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <cstring>

using namespace win32::detail;

namespace {


// Answers a hit-test code for a screen point. The point is first made relative to the window's
// top-left, because the client rectangle and the insets are in window coordinates. The tests run
// in a fixed order: outside the window, then the client area, the vertical scroll bar, the
// horizontal scroll bar, the caption row, the menu row, and otherwise the border.
LRESULT HitTest(const Window& w, POINT screen)
{
    RECT window;
    GetWindowRect(w.handle, &window);
    if (!PtInRect(&window, screen))
        return HTNOWHERE;
    const RECT client = ClientRectInWindow(w);
    POINT p{screen.x - window.left, screen.y - window.top};
    if (PtInRect(&client, p))
        return HTCLIENT;
    const RECT in = ClientInsets(w);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    // The vertical bar's strip lies right of the client area and spans only the client's rows, so
    // the corner below it is not part of the bar.
    if ((w.style & WS_VSCROLL) && p.x >= client.right && p.x < width - (in.left) && p.y >= client.top && p.y < client.bottom)
        return HTVSCROLL;
    if ((w.style & WS_HSCROLL) && p.y >= client.bottom && p.y < height - in.left && p.x >= client.left && p.x < client.right)
        return HTHSCROLL;
    // A caption needs both bits of WS_CAPTION. Its row runs from the top inset to the client's
    // top: the first SM_CYCAPTION pixels are the caption and the rows below it are the menu. For
    // example, with inset 4 and caption 19, rows 4 to 22 are caption, and x < 23 there gives
    // HTSYSMENU when WS_SYSMENU is set.
    if ((w.style & WS_CAPTION) == WS_CAPTION && p.y >= in.left && p.y < client.top) {
        const LONG captionBottom = in.left + GetSystemMetrics(SM_CYCAPTION);
        if (p.y < captionBottom)
            return (w.style & WS_SYSMENU) && p.x < in.left + GetSystemMetrics(SM_CYCAPTION) ? HTSYSMENU : HTCAPTION;
        return HTMENU;
    }
    // Without a full caption, a non-child window with a menu has its menu in the rows between the
    // top inset and the client area.
    if (!(w.style & WS_CHILD) && w.menu && p.y >= in.left && p.y < client.top)
        return HTMENU;
    return HTBORDER;
}

// Stores a copy of the text given by lParam. The frame is redrawn only when a caption shows the
// text, and the backend is told only for a top-level window that has a surface.
LRESULT SetText(Window& w, LPARAM lParam)
{
    w.text = std::string(View(reinterpret_cast<LPCSTR>(lParam)));
    if ((w.style & WS_CAPTION) == WS_CAPTION)
        RedrawNonClient(w.handle);
    if (IsTopLevel(w) && w.surface)
        win32::CurrentBackend().TopLevelChanged(w.handle);  // a real window shows the text as its title
    return TRUE;
}

// Draws nothing, but the BeginPaint and EndPaint pair still runs, so a window without its own
// painting gets the usual paint handling.
LRESULT Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

// Answers 1 (erased) whenever the class has a background brush, even when there is no DC or fill
// routine to use it. Answers 0 only when the class has no brush.
LRESULT EraseBackground(const Window& w, HDC dc)
{
    const HBRUSH brush = w.windowClass->background;
    if (!brush)
        return 0;
    const auto& provider = win32::detail::CurrentPaintDcProvider();
    if (dc && provider.fillRect) {
        RECT client;
        GetClientRect(w.handle, &client);
        provider.fillRect(dc, client, brush);
    }
    return 1;
}

LRESULT SetCursorDefault(const Window& w, WPARAM wParam, LPARAM lParam)
{
    // A parent may choose the cursor for its children.
    if ((w.style & WS_CHILD) && !IsDesktop(w.parent)) {
        // A parent's TRUE ends the search. Otherwise the class cursor is set only over the client
        // area.
        if (SendMessage(w.parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    }
    // The low word of lParam is the hit-test code of the point under the mouse.
    if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT && w.windowClass->cursor) {
        SetCursor(w.windowClass->cursor);
        return TRUE;
    }
    return FALSE;
}

// A child's parent answers first, and any nonzero answer is passed back unchanged; otherwise the
// window asks to be activated.
LRESULT MouseActivate(const Window& w, WPARAM wParam, LPARAM lParam)
{
    if ((w.style & WS_CHILD) && !IsDesktop(w.parent)) {
        const LRESULT parent = SendMessage(w.parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (parent)
            return parent;
    }
    return MA_ACTIVATE;
}

// Turns one position change into WM_MOVE and WM_SIZE. WM_MOVE carries the client area's top-left
// in the parent's coordinates (the window rect plus the client offset), each coordinate truncated
// to 16 bits.
void WindowPosChanged(const Window& w, const WINDOWPOS* pos)
{
    if (!pos)
        return;
    HWND hwnd = w.handle;
    if (!(pos->flags & SWP_NOMOVE)) {
        const RECT client = ClientRectInWindow(w);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w.rect.left + client.left), static_cast<WORD>(w.rect.top + client.top)));
    }
    // The window is looked up again because the WM_MOVE handler may have destroyed it; after the
    // first send, only the fresh pointer is used.
    auto* again = Get(hwnd);
    if (again && !(pos->flags & SWP_NOSIZE)) {
        const SIZE size = ClientSize(*again);
        const WPARAM kind = (again->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (again->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
    }
}

// How deep the window procedures are in the keyboard's requests of a context menu.
int keyboardMenuRequests = 0;

// Shift+F10 and the Menu key ask the window for its context menu; the point -1 tells the receiver the keyboard
// asked, so that it places the menu at the window or its selection rather than at the mouse.
void AskForContextMenu(HWND hwnd)
{
    // A depth count rather than a flag: with nested requests, KeyboardAskedForMenu stays true
    // until the outermost send returns.
    ++keyboardMenuRequests;
    SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), static_cast<LPARAM>(-1));
    --keyboardMenuRequests;
}

// The low four bits of wParam are masked off, so codes that differ only there pick the same
// command. Every command answers 0.
LRESULT SysCommand(HWND hwnd, WPARAM wParam)
{
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break; // moving and sizing by the mouse: no frame to drag on this display
    }
    return 0;
}

} // namespace

// True only while an AskForContextMenu send is in progress, so a WM_CONTEXTMENU handler can tell a
// keyboard request from a mouse one.
bool win32::detail::KeyboardAskedForMenu() { return keyboardMenuRequests > 0; }

// Handles that no window owns answer 0. Each listed message goes to its helper, and every other
// message answers 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    // The creation name becomes the window text; TRUE lets the creation go on.
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName)
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCHITTEST: return HitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: return SetText(*w, lParam);
    case WM_GETTEXT:
        // wParam is the buffer's capacity, clamped to the int range before the copy.
        return CopyToBuffer(w->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: return Paint(hwnd);
    case WM_NCPAINT: RedrawNonClient(hwnd); return 0;
    case WM_ERASEBKGND: return EraseBackground(*w, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETCURSOR: return SetCursorDefault(*w, wParam, lParam);
    case WM_MOUSEACTIVATE: return MouseActivate(*w, wParam, lParam);
    case WM_ACTIVATE:
        // An activated window takes the focus unless it is minimized or the focus is already on it
        // or one of its descendants. This keeps a focused child focused.
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE) && !IsSelfOrAncestor(hwnd, GetFocus()))
            SetFocus(hwnd);
        return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_WINDOWPOSCHANGED: WindowPosChanged(*w, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, wParam);
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held. Alt+F4 posts SC_CLOSE to the top-level
        // window, so it closes after the key message is done. Shift+F10 without Alt asks for the
        // context menu.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (1 << 29)))
            PostMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == static_cast<WPARAM>(VK_F10) && !(lParam & (1 << 29)) && GetKeyState(VK_SHIFT) < 0)
            AskForContextMenu(hwnd);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // The Menu key asks for the context menu on its release, in both key-up messages.
        if (wParam == static_cast<WPARAM>(VK_APPS))
            AskForContextMenu(hwnd);
        return 0;
    case WM_CONTEXTMENU:
        // A child that shows no menu of its own leaves the question to its parent.
        if ((w->style & WS_CHILD) && !IsDesktop(w->parent))
            return SendMessage(w->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_NCLBUTTONDOWN:
        // Only presses on the window's own scroll bars do anything; the screen point goes on to
        // the scroll bar code.
        if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
            win32::detail::ClickWindowScrollBar(hwnd, wParam == static_cast<WPARAM>(HTVSCROLL), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    // No font, no palette realized, and the min/max limits are left as given.
    case WM_GETFONT: return 0;
    case WM_QUERYNEWPALETTE: return FALSE;
    case WM_GETMINMAXINFO: return 0;
    default: return 0;
    }
}
