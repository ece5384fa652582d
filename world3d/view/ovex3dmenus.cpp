// The 3D object's menu and the 3D view's two menus, registered under the 3D library's module.

#include "world3d/view/ovex3dmenus.h"

#include "kit/core/messageids.h"
#include "platform/win32/menus.h"
#include "world3d/view/ovex3dextensionmgr.h"
#include "world3d/view/ovex3dobject.h"

namespace {

// Builds a plain leaf entry. Flags default to MF_STRING, so callers pass only MF_GRAYED or
// MF_GRAYED | MF_CHECKED to change its state, and the empty braces leave it without a submenu.
win32::MenuTemplateItem Item(const char* text, UINT id, UINT flags = MF_STRING) { return {text, id, flags, {}}; }
// A separator has no text and the id 0, since it cannot be chosen.
win32::MenuTemplateItem Separator() { return {"", 0, MF_SEPARATOR, {}}; }

// Returns a single top-level popup, "3D &Object". Ovex3DObject::OpenObjectMenu shows only
// GetSubMenu(menu, 0), so any further top-level entry would never be displayed.
win32::MenuTemplate ObjectMenu()
{
    // The detail submenu is filled first and then copied whole into the object popup. Its ids
    // 61010 to 61012 are the three detail commands that Ovex3DObject::MessageProc handles, but all
    // three start grayed here.
    win32::MenuTemplateItem detail{"&Detail Level", 0, MF_STRING, {}};
    detail.popup = {Item("&High Detail", 61010, MF_GRAYED), Item("&Medium Detail", 61011, MF_GRAYED),
                    Item("&Low Detail", 61012, MF_GRAYED)};
    win32::MenuTemplateItem object{"3D &Object", 0, MF_STRING, {}};
    // The ids 61030 to 61032 are the commands MessageProc maps to solid, wireframe and point-cloud
    // drawing. The same ids appear in the Detail popups of both view menus, so a choice made there
    // carries the same command number.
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

// A submenu entry keeps the id 0. Its items are moved into the entry, so the popup holds its own
// children.
win32::MenuTemplateItem Popup(const char* text, std::vector<win32::MenuTemplateItem> items)
{
    return {text, 0, MF_STRING, std::move(items)};
}

// The same in both of the view's menus.
win32::MenuTemplateItem HeadsUpDisplay()
{
    // The list is built anew on each call, so the view menu and the author menu each get their own
    // copy. The Viewpoints entry always starts grayed.
    return Popup("&Heads up Display", {Item("All &On", 61057), Item("All O&ff", 61058), Separator(),
                                        Item("&Viewpoints", 61054, MF_GRAYED), Item("&Cross Hairs", 61056),
                                        Item("Navigation &Help", 61053), Item("&Download Status", 61050),
                                        Item("Chat &Status", 61051)});
}

// Returns one top-level popup, "3D &Container". In the Lights entries, Win32 menus show the text
// after the tab in the shortcut column. That text only labels Ctrl + and Ctrl -; it does not bind
// those keys.
win32::MenuTemplate ViewMenu()
{
    return {Popup("3D &Container",
                  {Popup("&Navigation", {Item("&Walk", 61000), Item("&Fly", 61001), Item("&Point", 61002),
                                         Separator(), Item("&Animate to Viewpoints", 61098),
                                         Item("&Bank when Flying", 61097), Item("&Collision Detection", 61076),
                                         Item("&Momentum", 61078), Item("&Gravity", 61077)}),
                   Popup("&Lights", {Item("&Headlight", 61100), Separator(), Item("&Smooth Shading", 61063),
                                     Item("&Flat Shading", 61062), Separator(),
                                     Item("&Increase Intensity\tCtrl +", 61101),
                                     Item("&Decrease Intensity\tCtrl -", 61102)}),
                   Popup("&Detail", {Item("&Solid", 61030), Item("&Wireframe", 61031), Item("&Point Cloud", 61032)}),
                   Separator(),
                   HeadsUpDisplay(),
                   Popup("&Options",
                         {Item("Optimize for &Performance", 61083), Item("Optimize for &Appearance", 61084),
                          Separator(), Item("&Navigation Bar", 61090), Item("Preserve Aspect &Ratio", 61075),
                          Item("Optimize &Window Size", 61082), Item("Always &Generate Back Faces", 61086),
                          Item("&Background Parsing", 61081, MF_GRAYED | MF_CHECKED), Separator(),
                          Item("&Save All Settings As Default", 61080)}),
                   Separator(),
                   Item("&About Tazel...", 61070)})};
}

// The author variant reuses the viewer's ids wherever the entries match, adds authoring entries
// such as Author 61003 and the two cameras, and has no separators inside its popups. Every New
// entry, the light axes, Save as VRML and Preferences start grayed.
win32::MenuTemplate AuthorMenu()
{
    return {Popup(
        "3D &Container Author",
        {Popup("&Navigation", {Item("&Walk", 61000), Item("&Fly", 61001), Item("&Author", 61003),
                               Item("&1st Person Camera", 61007), Item("&3rd Person Camera", 61008),
                               Item("&Collision Detection", 61076), Item("&Momentum", 61078),
                               Item("&Gravity", 61077)}),
         Popup("&Lights", {Item("&Headlight", 61100), Item("&Smooth Shading", 61063), Item("&Flat Shading", 61062),
                           Item("Light &X Axis", 61103, MF_GRAYED), Item("Light &Y Axis", 61104, MF_GRAYED),
                           Item("Light &Z Axis", 61105, MF_GRAYED), Item("&Increase Intensity", 61101),
                           Item("&Decrease Intensity", 61102), Item("Show L&ight Objects", 61034)}),
         Popup("&Detail", {Item("&Solids", 61030), Item("&Wireframes", 61031), Item("&Point Clouds", 61032),
                           Item("Show &Textures", 61035, MF_GRAYED | MF_CHECKED)}),
         HeadsUpDisplay(),
         Popup("&Window", {Item("&Navigation Bar", 61090), Item("&Chat Bar", 61091)}),
         Popup("&Options",
               {Item("Optimize for &Performance", 61083), Item("Optimize for &Appearance", 61084), Separator(),
                Item("Preserve Aspect &Ratio", 61075), Item("Optimize &Window Size", 61082),
                Item("Always &Generate Back Faces", 61086), Item("&Background Parsing", 61081, MF_GRAYED | MF_CHECKED),
                Item("&Degrade While Moving", 61085, MF_GRAYED), Separator(),
                Item("&Save All Settings As Default", 61080), Item("Pre&ferences...", 61080, MF_GRAYED)}),
         Popup("&New", {Item("&Model...", 61026, MF_GRAYED), Item("&Cube", 61014, MF_GRAYED),
                        Item("&Sphere", 61015, MF_GRAYED), Item("C&one", 61016, MF_GRAYED),
                        Item("C&ylinder", 61017, MF_GRAYED), Item("&Plane", 61018, MF_GRAYED),
                        Item("Con&tainer", 61019, MF_GRAYED), Item("&Grid", 61020, MF_GRAYED),
                        Item("&Camera", 61021, MF_GRAYED), Item("&ViewPoint", 61022, MF_GRAYED),
                        Item("Conical &Light", 61023, MF_GRAYED), Item("&Directional Light", 61024, MF_GRAYED),
                        Item("Po&int Light", 61025, MF_GRAYED)}),
         Item("Save as &VRML...", 61061, MF_GRAYED),
         Item("&Properties...", 60008)})};
}

} // namespace

// Each template is registered under the 3D library's module handle, with an integer id wrapped by
// MAKEINTRESOURCE. OpenObjectMenu loads the object menu with the same module and OBJECT3D_MENU_ID,
// so this registration must run before any object menu opens.
void Ovex3DRegisterMenus()
{
    win32::RegisterMenuResource(Ovex3DModuleInstance(), MAKEINTRESOURCE(OBJECT3D_MENU_ID), ObjectMenu());
    win32::RegisterMenuResource(Ovex3DModuleInstance(), MAKEINTRESOURCE(IDM_3DCONTAINER_MENU), ViewMenu());
    win32::RegisterMenuResource(Ovex3DModuleInstance(), MAKEINTRESOURCE(IDM_3DCONTAINER_AUTHOR_MENU), AuthorMenu());
}
