// A 3D object under the mouse: its message procedure, menu, cursor, opening, tips, drag rotation, click
// report and drops.

#include "world3d/view/ovex3dobject.h"

#include "world3d/view/ovex3dcontainer.h"

LRESULT Ovex3DObject::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
}

int Ovex3DObject::nGetObjectMenuID() { return OBJECT3D_MENU_ID; }
HCURSOR Ovex3DObject::hGetObjectCursor() { return OvexObject::hGetObjectCursor(); }
int Ovex3DObject::Open(int, int, int, int, RECT*) { return 0; }
void* Ovex3DObject::OpenObjectMenu(const char*, int, int, int) { return nullptr; }
void Ovex3DObject::MouseEnter(HWND, long, long, unsigned short) {}
void Ovex3DObject::MouseLeave(HWND, long, long, unsigned short) {}
int Ovex3DObject::DragEnter(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }
int Ovex3DObject::DragOver(unsigned long, POINT*, unsigned long*) { return 0; }
int Ovex3DObject::DragLeave() { return 0; }
int Ovex3DObject::Drop(OvexObject*, unsigned long, POINT*, unsigned long*) { return 0; }
void Ovex3DObject::RenderTip(const char*, int) {}
Ovex3DContainer* Ovex3DObject::pGetRenderContainer() { return nullptr; }
int Ovex3DObject::HandleLButtonDown(HWND, int, int, unsigned int) { return 1; }
int Ovex3DObject::HandleRButtonDown(HWND, int, int, unsigned int) { return 0; }
int Ovex3DObject::HandleLButtonUp(HWND, int, int, unsigned int) { return 1; }
int Ovex3DObject::HandleRButtonUp(HWND, int, int, unsigned int) { return 0; }
int Ovex3DObject::HandleMouseMove(HWND, int, int, unsigned int) { return 0; }
