// Mouse and keys of the 3D view. Safe stand-ins until the navigation code lands: the mouse is ignored and
// keys go on to the container.

#include "world3d/view/ovex3dcontainer.h"

int Ovex3DContainer::HandleLButtonDown(HWND, int, int, unsigned int) { return 0; }
int Ovex3DContainer::HandleRButtonDown(HWND, int, int, unsigned int) { return 0; }
int Ovex3DContainer::HandleLButtonUp(HWND, int, int, unsigned int) { return 0; }
int Ovex3DContainer::HandleRButtonUp(HWND, int, int, unsigned int) { return 1; }
int Ovex3DContainer::HandleMouseMove(HWND, int, int, unsigned int) { return 0; }
int Ovex3DContainer::HandleKeyDown(HWND, WPARAM, LPARAM) { return 1; }
int Ovex3DContainer::HandleKeyUp(HWND, WPARAM, LPARAM) { return 1; }
int Ovex3DContainer::HandleChar(HWND, WPARAM, LPARAM) { return 0; }
