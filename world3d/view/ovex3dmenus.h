#pragma once
// The menus the 3D library holds as its own resources.

// Registers the 3D object's menu OBJECT3D_MENU_ID ("3D &Object") and the 3D view's menus 32001 ("3D
// &Container") and 32002 ("3D &Container Author") under the 3D library's module.
void Ovex3DRegisterMenus();
