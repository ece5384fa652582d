// Dialogs: templates, creation, the modal loop and the dialog manager.

#include "platform/win32/dialogs.h"

#include "platform/win32/controls.h"
#include "platform/win32/input.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/syscolors.h"
#include "platform/win32/metrics.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <unordered_map>

using namespace win32::detail;

namespace {

// Dialog base units of the dialogs' 8-point sans-serif font.
constexpr int kBaseX = 6;
// ToPixels divides kBaseX by 4 and kBaseY by 8, so one horizontal dialog unit is a quarter of the
// base width and one vertical unit an eighth of the base height.
constexpr int kBaseY = 13;

// Names a template by module and by either an integer id (name empty) or an upper-cased name (id
// 0). The tuple order makes it a std::map key.
struct TemplateKey {
    HINSTANCE module = nullptr;
    std::uintptr_t id = 0;
    std::string name;
    bool operator<(const TemplateKey& o) const { return std::tie(module, id, name) < std::tie(o.module, o.id, o.name); }
};

// A live dialog's end state: EndDialog sets it and the modal loop reads it.
struct DialogRun {
    bool ended = false;
    INT_PTR result = 0;
};

// The templates, one run record per live dialog (added by MakeDialog, erased on WM_NCDESTROY), and
// the driver for idle modal loops.
struct DialogState {
    std::map<TemplateKey, win32::DialogTemplate> templates;
    std::unordered_map<HWND, DialogRun> runs;
    win32::DialogDriver driver;
};

// Created on first use, so templates can be registered before any dialog exists.
DialogState& State()
{
    static DialogState state;
    return state;
}

// Text names are upper-cased, so lookups ignore case.
TemplateKey KeyOf(HINSTANCE module, LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return {module, reinterpret_cast<std::uintptr_t>(name), {}};
    return {module, 0, ToUpper(View(name))};
}

// Looks in the module's own table first, then in the null module's table, which serves every
// module. A null name finds nothing.
const win32::DialogTemplate* FindTemplate(HINSTANCE module, LPCSTR name)
{
    if (!name)
        return nullptr;
    auto& templates = State().templates;
    auto it = templates.find(KeyOf(module, name));
    if (it == templates.end() && module)
        it = templates.find(KeyOf(nullptr, name));
    return it == templates.end() ? nullptr : &it->second;
}

// Converts dialog units to a pixel rectangle, truncating. The far edges come from x + cx and y +
// cy, so rounding does not add up. For example, x 10, y 20, cx 40, cy 16 gives left 15, top 260/8
// = 32, right 75, bottom 468/8 = 58.
RECT ToPixels(int x, int y, int cx, int cy)
{
    return {x * kBaseX / 4, y * kBaseY / 8, (x + cx) * kBaseX / 4, (y + cy) * kBaseY / 8};
}

// A dialog is any window of the "#32770" class.
bool IsDialog(HWND hwnd)
{
    auto* w = Get(hwnd);
    return w && w->windowClass->name == "#32770";
}

HWND MakeDialog(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param, bool modal)
{
    const win32::DialogTemplate* found = FindTemplate(module, name);
    if (!found)
        return nullptr;
    const win32::DialogTemplate tpl = *found; // a procedure may register templates while we build
    // WS_VISIBLE is dropped so the dialog stays hidden while its controls are built and
    // WM_INITDIALOG runs; it is shown at the end if asked for.
    const DWORD style = tpl.style & ~WS_VISIBLE;
    const RECT client = ToPixels(tpl.x, tpl.y, tpl.cx, tpl.cy);
    // A modal frame is the raised dialog edge.
    const DWORD exStyle = tpl.exStyle | ((tpl.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    HWND dialog = CreateWindowEx(exStyle, "#32770", tpl.caption.c_str(), style, client.left, client.top,
        client.right - client.left, client.bottom - client.top, parent, nullptr, module, nullptr);
    auto w = Find(dialog);
    if (!w)
        return nullptr;
    // The template gives the client area's size: the frame goes around it.
    const RECT in = ClientInsets(*w);
    // The position is the template's own, or centred on the screen for DS_CENTER or a modal
    // dialog. Centring uses the client size: on a 1024x768 screen, a 300x200 client goes to (362,
    // 284).
    POINT at{client.left, client.top};
    if ((tpl.style & DS_CENTER) || modal) {
        const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        at = {(screen.cx - (client.right - client.left)) / 2, (screen.cy - (client.bottom - client.top)) / 2};
    }
    // Grows the window by the frame insets, so the client area has exactly the template's size.
    SetWindowPos(dialog, nullptr, at.x, at.y, client.right - client.left + in.left + in.right,
        client.bottom - client.top + in.top + in.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // The procedure is stored before the controls are created and WM_INITDIALOG is sent, so
    // DefDlgProc forwards those messages to it.
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    // A fresh run record lets EndDialog and the modal loop track this dialog from here on.
    State().runs[dialog] = DialogRun{};
    // Each control's id is truncated to 16 bits and passed in the menu argument, which is how a
    // child gets its control id.
    for (const auto& item : tpl.items) {
        const RECT r = ToPixels(item.x, item.y, item.cx, item.cy);
        // Controls of a dialog do not tell their parent about their creation.
        CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(), (item.style | WS_CHILD) & ~WS_POPUP,
            r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
            HandleFromId<HMENU>(static_cast<std::uintptr_t>(static_cast<WORD>(item.id))), module, nullptr);
        // A control's creation may destroy the dialog; building stops then and answers null.
        if (!IsWindow(dialog))
            return nullptr;
    }
    // The first tab stop is passed as WM_INITDIALOG's wParam; a nonzero answer asks for the focus
    // to go there.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT focus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dialog))
        return nullptr;
    if (focus && first && IsWindow(first))
        SetFocus(first);
    // A modal dialog is always shown; a modeless one is shown only if its template had WS_VISIBLE.
    if ((tpl.style & WS_VISIBLE) || modal)
        ShowWindow(dialog, SW_SHOW);
    return IsWindow(dialog) ? dialog : nullptr;
}

// A dialog with no run record counts as ended, so the modal loop also stops for a dialog already
// destroyed.
bool Ended(HWND dialog)
{
    auto it = State().runs.find(dialog);
    return it == State().runs.end() || it->second.ended;
}

// Picks the first child, in child order, that reports itself as the default push button; IDOK when
// there is none.
int DefaultButtonId(HWND dialog)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return GetDlgCtrlID(c);
    return IDOK;
}

// Acts as a click of button `id`: WM_COMMAND with BN_CLICKED and the control's handle, which is
// null when no such control exists.
void Command(HWND dialog, int id)
{
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

} // namespace

// DWLP_MSGRESULT is reset to 0 and the dialog procedure runs first. When it handled the message,
// WM_INITDIALOG and the WM_CTLCOLOR messages answer its own return value; every other message
// answers DWLP_MSGRESULT. Unhandled messages get the defaults below.
LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd))
        return 0;
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(hwnd, DWLP_DLGPROC));
    if (proc) {
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
        const INT_PTR handled = proc(hwnd, msg, wParam, lParam);
        // The procedure may have destroyed the dialog, and then its window longs can no longer be
        // read.
        if (!IsWindow(hwnd))
            return handled;
        if (handled) {
            switch (msg) {
            case WM_INITDIALOG: case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
                return handled;
            default: return GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
            }
        }
    }
    switch (msg) {
    case WM_INITDIALOG: return 0;
    case WM_SETFOCUS:
        // The dialog passes the focus on to its first control that takes it.
        if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE))
            SetFocus(first);
        return 0;
    // Closing becomes a Cancel click, so the dialog procedure decides what closing means.
    case WM_CLOSE: Command(hwnd, IDCANCEL); return 0;
    // The run record goes away only when the window is finally destroyed; the default handling
    // still follows.
    case WM_NCDESTROY: State().runs.erase(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    // The low word is the default button's id.
    case DM_GETDEFID: return MAKELONG(static_cast<WORD>(DefaultButtonId(hwnd)), 0x534B);
    case WM_COMMAND: return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

HWND CreateDialogParam(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    return MakeDialog(module, templateName, parent, proc, param, false);
}

HWND CreateDialog(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc)
{
    return CreateDialogParam(module, templateName, parent, proc, 0);
}

// The owner is the parent's top-level window. It is disabled only if it was enabled, so only a
// change made here is undone afterwards.
INT_PTR DialogBoxParam(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    HWND owner = parent ? TopLevelOf(parent) : nullptr;
    const bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner)
        EnableWindow(owner, FALSE);
    HWND dialog = MakeDialog(module, templateName, owner, proc, param, true);
    bool cancelled = false;
    // Waiting messages come first, each through IsDialogMessage, and if that declines, translated
    // and dispatched.
    while (dialog && IsWindow(dialog) && !Ended(dialog)) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // WM_QUIT leaves the loop; unless the dialog had already ended, the result is then
                // -1.
                PostQuitMessage(static_cast<int>(msg.wParam)); // the outer loop must see it too
                break;
            }
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        // The driver is called through a copy, so a SetDialogDriver call made inside it cannot
        // destroy the function that is running. The loop goes around again if the dialog is gone,
        // ended, or the driver queued messages; otherwise it waits.
        if (auto& driver = State().driver) {
            auto keep = driver;
            keep(dialog);
            MSG waiting;
            if (!IsWindow(dialog) || Ended(dialog) || PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE))
                continue;
        }
        // When WaitMessage fails, the first failure sends a Cancel click, which the procedure may
        // answer with EndDialog. If the dialog is still running at the next failure, EndDialog(-1)
        // ends it.
        if (WaitMessage())
            continue;
        // Nothing can ever arrive on this display: the dialog is cancelled as by its Escape key.
        if (!cancelled) {
            cancelled = true;
            Command(dialog, IDCANCEL);
        } else {
            EndDialog(dialog, -1);
        }
    }
    // -1 when the dialog was never made, was destroyed before the loop stopped, or never ended.
    INT_PTR result = -1;
    if (dialog && IsWindow(dialog)) {
        auto it = State().runs.find(dialog);
        result = it != State().runs.end() && it->second.ended ? it->second.result : -1;
    }
    // The owner is enabled again before the dialog is destroyed and before the owner is activated.
    if (disabledOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    return result;
}

INT_PTR DialogBox(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc)
{
    return DialogBoxParam(module, templateName, parent, proc, 0);
}

// Only marks the run as ended and hides the dialog; the modal loop destroys it. A modeless dialog
// is only hidden. FALSE for windows that are not dialogs or have no run record.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    auto it = State().runs.find(dialog);
    if (!IsDialog(dialog) || it == State().runs.end())
        return FALSE;
    it->second.ended = true;
    it->second.result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// Messages for windows other than the dialog or its descendants answer FALSE. For a key press, the
// target control is asked, with the message itself, which keys it wants.
BOOL IsDialogMessage(HWND dialog, LPMSG msg)
{
    if (!msg || !IsDialog(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        const LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        switch (msg->wParam) {
        case VK_TAB:
            // Tab moves the focus to the next tab stop, or the previous one with Shift, unless the
            // control wants tabs. The key is used up even when there is no stop.
            if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
                if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0))
                    SetFocus(next);
                return TRUE;
            }
            break;
        case VK_RETURN:
            if (!(code & DLGC_WANTALLKEYS)) {
                const LRESULT focusCode = code;
                // Enter clicks the focused control when it reports itself as a non-default push
                // button, and otherwise the default button (IDOK when there is none).
                Command(dialog, (focusCode & DLGC_UNDEFPUSHBUTTON) ? GetDlgCtrlID(msg->hwnd) : DefaultButtonId(dialog));
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            if (!(code & DLGC_WANTALLKEYS)) {
                Command(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        default: break;
        }
    }
    // Every other message of the dialog is dispatched here and answers TRUE, so the caller must
    // not dispatch it again.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

// Searches only direct children and answers the first one, in child order, with that id.
HWND GetDlgItem(HWND dialog, int id)
{
    if (!IsWindow(dialog))
        return nullptr;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == id)
            return c;
    return nullptr;
}

// 0 for unknown handles and for windows that are not children.
int GetDlgCtrlID(HWND hwnd)
{
    auto* w = Get(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->controlId) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetWindowText(GetDlgItem(dialog, id), text); }

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int capacity)
{
    return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, capacity));
}

// A signed value reinterprets the bits: 0xFFFFFFFF becomes "-1".
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    const std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

// Reads the text into a 32-byte buffer and skips leading spaces. The whole rest must be a number
// in range: " -12" gives 0xFFFFFFF4 when signed but fails unsigned. A "+" sign, trailing spaces or
// empty text also fail, which answers 0 with translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char buffer[32];
    const UINT length = GetDlgItemText(dialog, id, buffer, sizeof buffer);
    std::string_view text(buffer, length);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool ok = error == std::errc() && end == text.data() + text.size() && !text.empty() &&
        (isSigned ? value >= INT32_MIN && value <= INT32_MAX : value >= 0 && value <= UINT32_MAX);
    if (translated)
        *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

// Sets each id from first to last inclusive and skips ids with no control. A `check` outside the
// range unchecks them all. Always TRUE.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

// The stops are the visible, enabled WS_TABSTOP direct children, in child order, and the search
// wraps around. A control that is not a stop (null, say) gives the first stop, or the last when
// `previous`. With 3 stops, going back from index 0 gives (0 + 3 - 1) % 3 = 2.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            stops.push_back(c);
    }
    if (stops.empty())
        return nullptr;
    auto at = std::find(stops.begin(), stops.end(), control);
    if (at == stops.end())
        return previous ? stops.back() : stops.front();
    const auto index = static_cast<std::size_t>(at - stops.begin());
    const std::size_t next = previous ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
    return stops[next];
}

// The dialog is not consulted; every dialog uses the same base units as ToPixels.
BOOL MapDialogRect(HWND, LPRECT rect)
{
    if (!rect)
        return FALSE;
    *rect = ToPixels(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(kBaseX, kBaseY); }

namespace win32 {

// A null name is ignored; an existing template under the same key is replaced.
void RegisterDialogTemplate(HINSTANCE module, LPCSTR name, DialogTemplate dialog)
{
    if (name)
        State().templates[KeyOf(module, name)] = std::move(dialog);
}

void ClearDialogTemplates() { State().templates.clear(); }

void SetDialogDriver(DialogDriver driver) { State().driver = std::move(driver); }

} // namespace win32

namespace win32::detail {

// Every "#32770" window runs DefDlgProc, and its extra bytes hold the dialog window longs.
void RegisterDialogClass()
{
    WNDCLASSEX wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    // Dialogs stand on the button face.
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = "#32770";
    AddClass(wc, true);
}

} // namespace win32::detail
