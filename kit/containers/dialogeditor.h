#pragma once
// The procedure of the kit's object properties dialog (dialog resource 101), which `EditProperties` runs
// modally for the container manager's chosen object.

#include "platform/win32/dialogs.h"

INT_PTR DialogEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
