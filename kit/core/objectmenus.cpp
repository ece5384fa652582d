// Menus of the kit, built from their item tables.

#include "kit/core/objectmenus.h"

#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexobject.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

using win32::MenuTemplate;
using win32::MenuTemplateItem;

// Items are plain string entries with no children; AppendItems tells a pop-up from an item only by
// a non-empty child list, so an empty child list here makes an ordinary command.
MenuTemplateItem Item(const char* text, int id) { return MenuTemplateItem{text, static_cast<UINT>(id), MF_STRING, {}}; }
// A separator carries empty text and id 0, and AppendMenu is given MF_SEPARATOR for it.
MenuTemplateItem Separator() { return MenuTemplateItem{"", 0, MF_SEPARATOR, {}}; }
// A pop-up gets id 0 because AppendItems passes the child menu handle in the id slot in its place.
MenuTemplateItem Popup(const char* text, std::vector<MenuTemplateItem> items)
{
    return MenuTemplateItem{text, 0, MF_STRING, std::move(items)};
}

// Each template holds a single top-level pop-up, so the menu bar built from it has that pop-up as
// its first entry.
MenuTemplate ObjectMenu()
{
    return {Popup("Object", {Item("&Open", CMD_OPEN), Separator(), Item("Cu&t", CMD_CUT),
                             Item("&Copy", CMD_COPY), Separator(), Item("Create &Shortcut", CMD_CREATE_SHORTCUT),
                             Item("&Delete", CMD_DELETE), Item("Rena&me", CMD_RENAME), Separator(),
                             Item("P&roperties...", CMD_PROPERTIES)})};
}

// The container's view, sort and edit commands, as its message procedure handles them.
MenuTemplate ContainerMenu()
{
    return {Popup("Container",
                  {Popup("&View", {Item("Lar&ge Icons", CMD_VIEW_LARGE_ICONS),
                                   Item("S&mall Icons", CMD_VIEW_SMALL_ICONS), Item("&List", CMD_VIEW_LIST),
                                   Item("&Details", CMD_VIEW_DETAILS), Item("&Tree", CMD_VIEW_TREE)}),
                   Popup("Sort &by", {Item("&Description", CMD_SORT_BY_DESCRIPTION), Item("&Type", CMD_SORT_BY_TYPE),
                                      Item("&Size", CMD_SORT_BY_SIZE), Item("D&ate", CMD_SORT_BY_DATE),
                                      Item("&URL", CMD_SORT_BY_URL)}),
                   Item("&Arrange", CMD_ARRANGE), Item("A&uto Arrange", CMD_AUTO_ARRANGE), Separator(),
                   Item("&Paste", CMD_PASTE), Item("&New Folder", CMD_NEW_FOLDER), Separator(),
                   Item("P&roperties...", CMD_PROPERTIES)})};
}

MenuTemplate ToolbarMenu()
{
    return {Popup("&Toolbar", {Item("&Large Icons Only", CMD_TOOLBAR_LARGE_ICONS),
                               Item("L&arge Icons and Titles", CMD_TOOLBAR_LARGE_ICONS_TITLES),
                               Item("&Small Icons Only", CMD_TOOLBAR_SMALL_ICONS),
                               Item("S&mall Icons and Titles", CMD_TOOLBAR_SMALL_ICONS_TITLES),
                               Item("&Titles Only", CMD_TOOLBAR_TITLES_ONLY)})};
}

// Not reachable through TemplateFor: this menu is found only by its name, in
// CreateKitMenu(string_view) and RegisterKitMenus.
MenuTemplate FakeSysMenu() { return {Popup("Popup", {Item("&Move", CMD_MOVE), Item("&Close", CMD_CLOSE)})}; }

constexpr std::string_view kFakeSysMenuName = "FAKESYSMENU";

// Only the three kit menu ids have templates, the same set IsKitMenuID accepts; any other id gives
// an empty template, which BuildMenu turns into a null handle.
MenuTemplate TemplateFor(int id)
{
    switch (id) {
    case OBJECT_MENU_ID:
        return ObjectMenu();
    case IDM_CONTAINER_MENU:
        return ContainerMenu();
    case IDM_TOOLBAR_MENU:
        return ToolbarMenu();
    default:
        return {};
    }
}

void AppendItems(HMENU menu, const std::vector<MenuTemplateItem>& items)
{
    for (const MenuTemplateItem& item : items) {
        if (!item.popup.empty()) {
            // The child menu is filled before it is attached, depth first, so every nested pop-up
            // is complete when its parent entry is appended.
            HMENU popup = CreatePopupMenu();
            AppendItems(popup, item.popup);
            // MF_POPUP makes the id argument the child menu handle; once appended, the child
            // belongs to this menu and goes when the menu is destroyed.
            AppendMenu(menu, MF_POPUP | item.flags, reinterpret_cast<UINT_PTR>(popup), item.text.c_str());
        } else {
            AppendMenu(menu, item.flags, item.id, item.text.c_str());
        }
    }
}

HMENU BuildMenu(const MenuTemplate& menuTemplate)
{
    // An empty template yields null rather than an empty menu bar, which is how unknown ids reach
    // the caller as null.
    if (menuTemplate.empty())
        return nullptr;
    HMENU menu = CreateMenu();
    AppendItems(menu, menuTemplate);
    return menu;
}


} // namespace

bool IsKitMenuID(int id) { return id == OBJECT_MENU_ID || id == IDM_CONTAINER_MENU || id == IDM_TOOLBAR_MENU; }

HMENU CreateKitMenu(int id) { return BuildMenu(TemplateFor(id)); }

HMENU CreateKitMenu(std::string_view name)
{
    return kittext::EqualsNoCase(name, kFakeSysMenuName) ? BuildMenu(FakeSysMenu()) : nullptr;
}

void RegisterKitMenus()
{
    // The numbered menus are registered under integer resource names, so LoadMenu with
    // MAKEINTRESOURCE of the same id finds them.
    for (int id : {OBJECT_MENU_ID, IDM_CONTAINER_MENU, IDM_TOOLBAR_MENU})
        win32::RegisterMenuResource(nullptr, MAKEINTRESOURCE(id), TemplateFor(id));
    // The fake system menu is registered under its string name; the temporary string lives until
    // the call returns.
    win32::RegisterMenuResource(nullptr, std::string(kFakeSysMenuName).c_str(), FakeSysMenu());
}
