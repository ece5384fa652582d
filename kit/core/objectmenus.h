#pragma once
// The kit's own menus: the object menu (OBJECT_MENU_ID, 107), the container menu (108), the tool bar menu
// (109) and the tool bar's "FAKESYSMENU". They are built in code from one table, either straight into a
// menu handle or registered as templates so that LoadMenu finds them under the kit's resource names.

#include "platform/win32/windows.h"

#include <string_view>

// True for the menus the kit supplies itself (object, container, tool bar); any other menu id names a
// resource of the session's resource module.
bool IsKitMenuID(int id);

// A new menu bar whose first pop-up is the kit menu `id` (107-109); null for any other id. The caller
// destroys it.
HMENU CreateKitMenu(int id);
// The same for the tool bar's "FAKESYSMENU".
HMENU CreateKitMenu(std::string_view name);

// Registers the kit's menus as templates of the process (served to LoadMenu for any module that has no menu
// of that name).
void RegisterKitMenus();
