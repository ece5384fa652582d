// The 3D view's message procedure, commands, menus and tool bars. Safe stand-ins until the command code
// lands: every message goes to the container.

#include "world3d/view/ovex3dcontainer.h"

LRESULT Ovex3DContainer::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
}

int Ovex3DContainer::nGetObjectMenuID() { return VIEW3D_MENU_ID; }
void* Ovex3DContainer::OpenObjectMenu(const char*, int, int, int) { return nullptr; }
void Ovex3DContainer::InitToolbar() {}
void Ovex3DContainer::InitChatbar() {}
void Ovex3DContainer::HandleInitMenu(HMENU) {}
