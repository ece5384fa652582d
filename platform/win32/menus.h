#pragma once
// Menus: menu bars and pop-ups built in code or loaded by resource id from the tables a module registers,
// their items' check and enable states, and TrackPopupMenu, which answers the choice a test scripted.

#include "platform/win32/resourcename.h"
#include "platform/win32/wintypes.h"

#include <string>
#include <vector>

inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
inline constexpr UINT MFS_GRAYED = 0x0003;
inline constexpr UINT MFS_CHECKED = MF_CHECKED;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `item` is the command id, or the pop-up's handle with MF_POPUP; `text` is ignored for a separator.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
// Removes the item; DeleteMenu also destroys a pop-up it opens, RemoveMenu keeps it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// The previous state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED, MF_GRAYED or MF_DISABLED), -1 without the item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command id at the position; -1 (as UINT) for a pop-up or no item, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_* flags; -1 without the item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text (bounded, terminated); the number of characters copied.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int capacity, UINT flags);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// A new menu built from the template the module registered under `name` (a null module: the process's own
// table, which also serves any module that has no such menu).
HMENU LoadMenu(HINSTANCE module, LPCSTR name);
// Sends WM_INITMENUPOPUP to the owner, then answers the scripted choice: with TPM_RETURNCMD the chosen id
// is returned, otherwise WM_COMMAND with it is posted to the owner and TRUE returned. No choice, or a choice
// that is not an enabled command item of the menu (or of its pop-ups), dismisses the menu (0). A menu opened
// for the keyboard's request (WM_CONTEXTMENU from Shift+F10 or the Menu key) opens with its first item lit.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT rect);

namespace win32 {

// A menu template as a module registers it: a menu bar of pop-ups, or items of a pop-up.
struct MenuTemplateItem {
    std::string text;
    UINT id = 0;
    UINT flags = MF_STRING; // MF_SEPARATOR, MF_GRAYED, MF_CHECKED ...; MF_POPUP comes from `popup`
    std::vector<MenuTemplateItem> popup;
};
using MenuTemplate = std::vector<MenuTemplateItem>;

// Registers (or replaces) menu `name` (MAKEINTRESOURCE(id) or a text) of `module`.
void RegisterMenuResource(HINSTANCE module, LPCSTR name, MenuTemplate menu);
void ClearMenuResources();

// The next TrackPopupMenu calls answer these command ids in order (0: dismissed); without a script the
// menu is dismissed.
void ScriptPopupMenuChoices(std::vector<UINT> ids);
struct TrackedPopupMenu {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    POINT at;
    UINT flags = 0;
    UINT choice = 0;
    // The item lit when the menu opened (the first one the keys can reach), -1 for none.
    int lit = -1;
    // The item texts as they were when the menu was tracked, separators as "".
    std::vector<std::string> items;
};
// Every menu tracked since the last call.
std::vector<TrackedPopupMenu> TakeTrackedPopupMenus();
// Destroys every menu and forgets templates and scripts.
void ResetMenus();

} // namespace win32
