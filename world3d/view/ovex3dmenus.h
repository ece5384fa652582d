#pragma once
// The menus the 3D library holds as its own resources.

// Registers menu OBJECT3D_MENU_ID, "3D &Object", under the 3D library's module.
void Ovex3DRegisterMenus();
