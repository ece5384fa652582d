#pragma once
// The kit's object properties dialog (dialog resource 101): every raw field of one object as a number or a
// text, written back on OK. `EditProperties` runs it modally for the container manager's chosen object.

#include "platform/win32/dialogs.h"

inline constexpr int IDD_OBJECT_PROPERTIES = 101;

// The dialog's procedure: fills the fields on WM_INITDIALOG, writes them on OK (1), closes on Cancel (2)
// and shows the string resource named in the title id field on "-->" (1016).
INT_PTR DialogEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Registers dialog resource 101 with `module` (the kit's module).
void RegisterPropertiesDialog(HINSTANCE module);
// True while a properties dialog is open; only one runs at a time.
bool IsPropertiesDialogOpen();
