// Placeholders until the standard controls, dialogs and MDI land.
#include "platform/win32/windowstate.h"
namespace win32::detail {
void RegisterControlClasses() {}
void RegisterDialogClass() {}
void RegisterMdiClientClass() {}
void ClickWindowScrollBar(HWND, bool, POINT) {}
} // namespace win32::detail
