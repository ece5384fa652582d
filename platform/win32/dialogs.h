#pragma once
// Dialogs from templates that a module registers in code: modeless (CreateDialogParam) and modal
// (DialogBoxParam, with its own message loop), the dialog manager's keyboard handling, and the dialog item
// helpers. On the headless display a test drives a modal dialog through a driver called whenever the
// dialog's loop has nothing to do; a dialog nobody ends is cancelled (IDCANCEL, then -1).

#include "platform/win32/messages.h"
#include "platform/win32/resourcename.h"
#include "platform/win32/wintypes.h"

#include <functional>
#include <string>
#include <vector>

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Dialog window longs (each pointer-wide) and extra bytes.
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;
inline constexpr int DLGWINDOWEXTRA = 30;

inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;
inline constexpr DWORD DS_CENTER = 0x0800;

inline constexpr WORD DM_GETDEFID = WM_USER + 0;
inline constexpr WORD DM_SETDEFID = WM_USER + 1;

HWND CreateDialogParam(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc);
// Disables the owner, runs the dialog until EndDialog and answers its result; -1 when the dialog cannot be
// made.
INT_PTR DialogBoxParam(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBox(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog window's procedure: the dialog procedure first, then the dialog manager's defaults.
LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Tab, Enter and Escape for the dialog; dispatches every other message of the dialog. TRUE when the message
// belonged to the dialog.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

namespace win32 {

struct DialogItemTemplate {
    std::string className; // "Button", "Edit", ... or a registered class
    std::string text;
    int id = 0;
    DWORD style = 0; // WS_CHILD is added
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
};

struct DialogTemplate {
    std::string caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units; cx and cy are the client area
    std::string fontName;
    int pointSize = 0;
    std::vector<DialogItemTemplate> items;
};

// Registers (or replaces) dialog `name` (MAKEINTRESOURCE(id) or a text) of `module`; a null module is the
// process's own table, which also serves any module without such a dialog.
void RegisterDialogTemplate(HINSTANCE module, LPCSTR name, DialogTemplate dialog);
void ClearDialogTemplates();

// Called with the dialog whenever a modal dialog's loop has nothing to do: it may set fields, click
// buttons, inject input or end the dialog. Null: no driver.
using DialogDriver = std::function<void(HWND dialog)>;
void SetDialogDriver(DialogDriver driver);

} // namespace win32
