// The MDI client window class and the default frame and child procedures.

#include "platform/win32/mdi.h"

#include "platform/win32/input.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <unordered_map>

using namespace win32::detail;

namespace {

// Per-client state: the child last activated (it can go stale, and ActiveChild then clears it),
// the id the next child will take, and a counter that steps default positions.
struct MdiClient {
    HWND active = nullptr;
    UINT nextId = 0;
    int cascade = 0;
};

// Keyed by client window; WM_CREATE adds the entry and WM_NCDESTROY erases it, so a window without
// an entry is not handled as an MDI client anywhere below.
std::unordered_map<HWND, MdiClient>& Clients()
{
    static std::unordered_map<HWND, MdiClient> clients;
    return clients;
}

// Null when the window has no entry; the pointer stays usable until that client's entry is erased.
MdiClient* ClientState(HWND client)
{
    auto it = Clients().find(client);
    return it == Clients().end() ? nullptr : &it->second;
}

// Only direct children count, so neither a grandchild nor the client itself passes.
bool IsChildOf(HWND client, HWND child) { return IsWindow(child) && GetParent(child) == client && child != client; }

// The active child, or null once it has gone.
HWND ActiveChild(HWND client)
{
    auto* state = ClientState(client);
    if (!state)
        return nullptr;
    if (!IsChildOf(client, state->active))
        state->active = nullptr;
    return state->active;
}

// A null child deactivates the current one. State is updated before the old child is told, and the
// new child is re-checked at the return below, because handlers of those messages may destroy
// windows or activate another child. When the old child was maximized, the new one is maximized in
// its place, so the maximized look carries over.
void ActivateChild(HWND client, HWND child)
{
    auto* state = ClientState(client);
    if (!state || (child && !IsChildOf(client, child)))
        return;
    HWND old = ActiveChild(client);
    if (old == child)
        return;
    const bool maximized = old && IsZoomed(old);
    state->active = child;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
        if (maximized && IsWindow(old) && child)
            ShowWindow(old, SW_RESTORE);
    }
    if (!child || !IsWindow(child) || ActiveChild(client) != child)
        return;
    // Raises the child to the top of the z-order without activating it, which is the order
    // NextChild scans.
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (maximized)
        ShowWindow(child, SW_SHOWMAXIMIZED);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    // Focus already inside the child, such as on an edit control, is left where it is.
    if (IsWindow(child) && GetFocus() != child && !IsChild(child, GetFocus()))
        SetFocus(child);
}

// Scans from the top of the z-order and returns the first visible child other than the one given.
HWND NextChild(HWND client, HWND after)
{
    for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (c != after && IsWindowVisible(c))
            return c;
    return nullptr;
}

// With default placement, the position cycles through six steps of 24: the seventh call (cascade
// 6) gets 24 * (6 % 6) = 0, so x = y = 0. A default width ignores cy and takes three quarters of
// the client area, so 800 x 600 gives 600 x 450.
HWND CreateChild(HWND client, MdiClient& state, const MDICREATESTRUCT* mcs)
{
    if (!mcs)
        return nullptr;
    RECT area;
    GetClientRect(client, &area);
    int x = mcs->x;
    int y = mcs->y;
    int cx = mcs->cx;
    int cy = mcs->cy;
    if (x == CW_USEDEFAULT) {
        x = y = 24 * (state.cascade++ % 6);
    }
    if (cx == CW_USEDEFAULT) {
        cx = area.right * 3 / 4;
        cy = area.bottom * 3 / 4;
    }
    HWND old = ActiveChild(client);
    // A new child is also maximized when the active one is.
    const bool maximize = (mcs->style & WS_MAXIMIZE) || (old && IsZoomed(old));
    // Visible and maximize are stripped so the child appears only through ShowWindow after
    // creation; popup is removed because it must stay a child.
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
        WS_MAXIMIZEBOX | (mcs->style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_POPUP));
    // Ids rise from idFirstChild, and DefFrameProc matches window-menu commands against them.
    const UINT id = state.nextId++;
    HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
        HandleFromId<HMENU>(id), static_cast<HINSTANCE>(mcs->hOwner), const_cast<MDICREATESTRUCT*>(mcs));
    if (!child)
        return nullptr;
    ShowWindow(child, maximize ? SW_SHOWMAXIMIZED : SW_SHOW);
    ActivateChild(client, child);
    // Activation runs the child's handlers, which may destroy it; the caller then gets null.
    return IsWindow(child) ? child : nullptr;
}

// Activation passes to the next visible child before the window goes, or is cleared when none is
// left.
void DestroyChild(HWND client, HWND child)
{
    if (!IsChildOf(client, child))
        return;
    if (ActiveChild(client) == child) {
        HWND next = NextChild(client, child);
        if (next)
            ActivateChild(client, next);
        else if (auto* state = ClientState(client))
            state->active = nullptr;
    }
    DestroyWindow(child);
}

// Restoring and then maximizing again makes each maximized child take the client's new size.
void RefitMaximized(HWND client)
{
    for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsZoomed(c)) {
            ShowWindow(c, SW_RESTORE);
            ShowWindow(c, SW_SHOWMAXIMIZED);
        }
}

LRESULT MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto* ccs = cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
        // operator[] creates the entry; without a CLIENTCREATESTRUCT, child ids start at 0.
        Clients()[hwnd].nextId = ccs ? ccs->idFirstChild : 0;
        return 0;
    }
    case WM_MDICREATE: {
        auto* state = ClientState(hwnd);
        return state ? reinterpret_cast<LRESULT>(CreateChild(hwnd, *state, reinterpret_cast<const MDICREATESTRUCT*>(lParam))) : 0;
    }
    case WM_MDIDESTROY: DestroyChild(hwnd, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_MDIACTIVATE: ActivateChild(hwnd, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_MDIGETACTIVE: {
        HWND active = ActiveChild(hwnd);
        // lParam may point to a BOOL that receives whether the active child is maximized.
        if (auto* maximized = reinterpret_cast<BOOL*>(lParam))
            *maximized = active && IsZoomed(active);
        return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDIMAXIMIZE:
        if (IsChildOf(hwnd, reinterpret_cast<HWND>(wParam)))
            ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        if (IsChildOf(hwnd, reinterpret_cast<HWND>(wParam)))
            ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
        return 0;
    case WM_MDINEXT: {
        HWND next = NextChild(hwnd, ActiveChild(hwnd));
        // The active child is sent to the bottom, so repeated WM_MDINEXT cycles through every
        // visible child in turn.
        if (HWND active = ActiveChild(hwnd); next && active)
            SetWindowPos(active, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ActivateChild(hwnd, next);
        return 0;
    }
    // Both messages restore maximized children and offset each child by 24 per z-order position,
    // keeping sizes; the third child lands at (48, 48).
    case WM_MDICASCADE:
    case WM_MDITILE: {
        int i = 0;
        for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++i) {
            if (IsZoomed(c))
                ShowWindow(c, SW_RESTORE);
            SetWindowPos(c, nullptr, 24 * i, 24 * i, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return TRUE;
    }
    // Accepted and ignored.
    case WM_MDIICONARRANGE: case WM_MDISETMENU: case WM_MDIREFRESHMENU: return 0;
    case WM_SETFOCUS:
        if (HWND active = ActiveChild(hwnd))
            SetFocus(active);
        return 0;
    // DefWindowProc runs first so the refit sees the new client size.
    case WM_SIZE: {
        const LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
        RefitMaximized(hwnd);
        return result;
    }
    case WM_NCDESTROY: Clients().erase(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace win32::detail {

// Registers MdiClientProc under the class name "MDIClient".
void RegisterMdiClientClass()
{
    WNDCLASSEX wc;
    wc.lpfnWndProc = MdiClientProc;
    wc.lpszClassName = "MDIClient";
    AddClass(wc, true);
}

} // namespace win32::detail

LRESULT DefFrameProc(HWND hwnd, HWND mdiClient, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const bool hasClient = mdiClient && IsWindow(mdiClient);
    switch (msg) {
    case WM_SIZE:
        if (hasClient) {
            RECT area;
            GetClientRect(hwnd, &area);
            // Resizing the client sends it WM_SIZE, which refits maximized children.
            MoveWindow(mdiClient, 0, 0, area.right, area.bottom, TRUE);
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
        if (hasClient)
            SetFocus(mdiClient);
        return 0;
    case WM_COMMAND:
        if (hasClient) {
            // Items of the window menu name the children by their ids.
            for (HWND c = GetWindow(mdiClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (static_cast<WPARAM>(GetWindowLongPtr(c, GWL_ID)) == LOWORD(wParam) && HIWORD(wParam) == 0) {
                    ActivateChild(mdiClient, c);
                    return 0;
                }
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND client = GetParent(hwnd);
    // A child whose parent has no client state falls back to plain DefWindowProc handling.
    const bool inClient = client && ClientState(client);
    switch (msg) {
    // Closing goes through the client so activation passes on before destruction; the message is
    // not passed to DefWindowProc.
    case WM_CLOSE:
        if (inClient)
            SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
        return 0;
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
        if (inClient && ActiveChild(client) != hwnd)
            ActivateChild(client, hwnd);
        return 0;
    case WM_MOUSEACTIVATE: {
        // The default answer is kept and returned after activation, which may change window state.
        const LRESULT answer = DefWindowProc(hwnd, msg, wParam, lParam);
        if (inClient && IsWindow(hwnd) && ActiveChild(client) != hwnd)
            ActivateChild(client, hwnd);
        return answer;
    }
    case WM_SYSCOMMAND:
        if (!inClient)
            break;
        // The low four bits of system-command codes are masked off before matching.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MAXIMIZE: SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        case SC_RESTORE: SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        case SC_NEXTWINDOW: SendMessage(client, WM_MDINEXT, 0, 0); return 0;
        default: break;
        }
        break;
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Always FALSE, so no MDI accelerator is translated and the message keeps its normal path.
BOOL TranslateMDISysAccel(HWND, LPMSG) { return FALSE; }
