// The properties dialog's procedure. Until the dialog edits an object's fields it only closes: Cancel ends
// it with 0, and the dialog's own button 1016 is taken; every other message is left to the dialog manager.

#include "kit/containers/dialogeditor.h"

#include "platform/win32/messagebox.h"

namespace {
constexpr WORD kDialogButton = 1016;
} // namespace

INT_PTR DialogEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDCANCEL:
        EndDialog(dialog, 0);
        return 0;
    case kDialogButton:
        return 1;
    default:
        return 0;
    }
}
