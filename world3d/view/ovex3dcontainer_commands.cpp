// The 3D view's commands, menus and tool bars. Safe stand-ins until the command code lands (the message
// procedure is in ovex3dcontainer_messages.cpp and hands commands on to the container).

#include "world3d/view/ovex3dcontainer.h"

int Ovex3DContainer::nGetObjectMenuID() { return VIEW3D_MENU_ID; }
void* Ovex3DContainer::OpenObjectMenu(const char*, int, int, int) { return nullptr; }
void Ovex3DContainer::InitToolbar() {}
void Ovex3DContainer::InitChatbar() {}
void Ovex3DContainer::HandleInitMenu(HMENU) {}
