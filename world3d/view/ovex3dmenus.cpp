// The 3D object's menu, registered under the 3D library's module.

#include "world3d/view/ovex3dmenus.h"

#include "platform/win32/menus.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovex3dobject.h"

namespace {

win32::MenuTemplateItem Item(const char* text, UINT id, UINT flags = MF_STRING) { return {text, id, flags, {}}; }
win32::MenuTemplateItem Separator() { return {"", 0, MF_SEPARATOR, {}}; }

win32::MenuTemplate ObjectMenu()
{
    win32::MenuTemplateItem detail{"&Detail Level", 0, MF_STRING, {}};
    detail.popup = {Item("&High Detail", 61010, MF_GRAYED), Item("&Medium Detail", 61011, MF_GRAYED),
                    Item("&Low Detail", 61012, MF_GRAYED)};
    win32::MenuTemplateItem object{"3D &Object", 0, MF_STRING, {}};
    object.popup = {Item("Cu&t", 60038, MF_GRAYED),
                    Item("&Copy", 60039, MF_GRAYED),
                    Separator(),
                    Item("&Delete", 60001),
                    Separator(),
                    detail,
                    Separator(),
                    Item("&Solid", 61030),
                    Item("&Wireframe", 61031),
                    Item("&Point Cloud", 61032),
                    Item("&Bounding Box", 61033),
                    Separator(),
                    Item("&Properties...", 60008, MF_GRAYED)};
    return {object};
}

} // namespace

void Ovex3DRegisterMenus()
{
    win32::RegisterMenuResource(Ovex3DModuleInstance(), MAKEINTRESOURCE(OBJECT3D_MENU_ID), ObjectMenu());
}
