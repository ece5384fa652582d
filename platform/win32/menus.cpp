// Menus: a table of menu records addressed by handle ids, templates registered by modules, and scripted
// pop-up tracking.

#include "platform/win32/menus.h"

#include "platform/win32/backend.h"
#include "platform/win32/handletable.h"
#include "platform/win32/interactiveui.h"

#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

using namespace win32::detail;

namespace {

// One entry of a menu. A command item keeps its id in `id`, while a pop-up item keeps its
// sub-menu's handle in `popup` and leaves `id` at 0. `text` stays empty for separators, bitmaps
// and owner-drawn items.
struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    HMENU popup = nullptr;
    std::string text;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

// A text name is stored upper-cased with `id` 0, and a MAKEINTRESOURCE number with an empty name,
// so lookups by name ignore case. The tuple comparison orders by module, then id, then name, as
// std::map requires.
struct ResourceKey {
    HINSTANCE module = nullptr;
    std::uintptr_t id = 0; // 0 when named
    std::string name;      // upper-cased
    bool operator<(const ResourceKey& o) const
    {
        return std::tie(module, id, name) < std::tie(o.module, o.id, o.name);
    }
};

// Shared by every function here through State(); ResetMenus empties each part.
struct MenuState {
    win32::HandleTable<HMENU, Menu> menus;
    std::map<ResourceKey, win32::MenuTemplate> templates;
    std::deque<UINT> script;
    std::vector<win32::TrackedPopupMenu> tracked;
};

MenuState& State()
{
    static MenuState state;
    return state;
}

Menu* FindMenu(HMENU menu) { return State().menus.Find(menu); }

HMENU NewMenu(bool popup) { return State().menus.Add(Menu{popup, {}}); }

// Finds an item by position or, by command, also inside the pop-ups (depth first).
struct Found {
    Menu* menu = nullptr;
    std::size_t index = 0;
};

// By position, only `handle`'s own items are looked at. By command, the search goes depth first,
// and each pop-up's contents are searched before the pop-up item is matched by its handle. The
// returned `menu` is the one holding the item, which may be a sub-menu rather than `handle`. The
// depth limit of 16 keeps a chain of pop-ups that leads back to an earlier menu from recursing
// without end.
Found FindItem(HMENU handle, UINT item, UINT flags, int depth = 0)
{
    Menu* menu = FindMenu(handle);
    if (!menu || depth > 16)
        return {};
    if (flags & MF_BYPOSITION)
        return item < menu->items.size() ? Found{menu, item} : Found{};
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        auto& it = menu->items[i];
        if (it.popup) {
            if (Found inner = FindItem(it.popup, item, flags, depth + 1); inner.menu)
                return inner;
            // A pop-up item answers to its own handle value used as a command id.
            if (reinterpret_cast<UINT_PTR>(it.popup) == item)
                return {menu, i};
        } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
            return {menu, i};
        }
    }
    return {};
}

// Only the listed flag bits are kept, so MF_BYPOSITION and any other bits are dropped. It fails
// when MF_POPUP names a handle that is not a live menu, and `out` is then left half-built.
bool MakeItem(UINT flags, UINT_PTR item, LPCSTR text, MenuItem& out)
{
    out = MenuItem{};
    out.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_MENUBREAK |
                            MF_MENUBARBREAK | MF_DEFAULT | MF_RIGHTJUSTIFY | MF_BITMAP | MF_OWNERDRAW);
    if (flags & MF_POPUP) {
        auto popup = reinterpret_cast<HMENU>(item);
        if (!FindMenu(popup))
            return false;
        out.popup = popup;
    } else {
        out.id = item;
    }
    // Text is read only for string items, so for separators, bitmaps and owner-drawn items `text`
    // is never viewed.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)))
        out.text = std::string(View(text));
    return true;
}

// Each template item with a non-empty `popup` list becomes a freshly built pop-up, appended with
// MF_POPUP. MF_SEPARATOR is cleared so the pop-up keeps its text. Past depth 16, an empty menu is
// returned and deeper nesting is cut off.
HMENU BuildMenu(const win32::MenuTemplate& items, bool popup, int depth)
{
    HMENU menu = NewMenu(popup);
    if (depth > 16)
        return menu;
    for (const auto& item : items) {
        if (!item.popup.empty()) {
            HMENU sub = BuildMenu(item.popup, true, depth + 1);
            AppendMenu(menu, (item.flags & ~MF_SEPARATOR) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
        } else {
            AppendMenu(menu, item.flags, item.id, item.text.c_str());
        }
    }
    return menu;
}

// A name of 101 gives {module, 101, ""}, and "main" gives {module, 0, "MAIN"}.
ResourceKey KeyOf(HINSTANCE module, LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return {module, reinterpret_cast<std::uintptr_t>(name), {}};
    return {module, 0, ToUpper(View(name))};
}

// Unlike FindItem, a gray or disabled pop-up hides every command beneath it, and a pop-up's handle
// never counts as a command.
bool IsEnabledCommand(HMENU handle, UINT id, int depth = 0)
{
    Menu* menu = FindMenu(handle);
    if (!menu || depth > 16)
        return false;
    for (const auto& it : menu->items) {
        if (it.popup) {
            if (!(it.flags & (MF_GRAYED | MF_DISABLED)) && IsEnabledCommand(it.popup, id, depth + 1))
                return true;
        } else if (!(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) && it.id == id) {
            return true;
        }
    }
    return false;
}

// The first item the keys can reach: no separator, not grey; -1 when there is none.
int FirstSelectable(const Menu& menu)
{
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (!(menu.items[i].flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)))
            return static_cast<int>(i);
    return -1;
}

} // namespace

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

// The pop-up handles are copied out before the removal, so the loop after it does not touch `m`.
// The result reflects only `menu`: a pop-up already destroyed just makes its inner call return
// FALSE.
BOOL DestroyMenu(HMENU menu)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return FALSE;
    std::vector<HMENU> popups;
    for (const auto& it : m->items)
        if (it.popup)
            popups.push_back(it.popup);
    State().menus.Remove(menu);
    for (HMENU p : popups)
        DestroyMenu(p);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text)
{
    Menu* m = FindMenu(menu);
    MenuItem made;
    // A menu cannot hold itself as a pop-up, and nothing is added on any failure.
    if (!m || !MakeItem(flags, item, text, made) || made.popup == menu)
        return FALSE;
    m->items.push_back(std::move(made));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    Menu* m = FindMenu(menu);
    MenuItem made;
    if (!m || !MakeItem(flags, item, text, made) || made.popup == menu)
        return FALSE;
    // By position, the index is clamped. By command, the new item goes before the matching item,
    // and it is appended to `menu` when no item has that id.
    if (flags & MF_BYPOSITION) {
        // Past the end (as (UINT)-1 is) appends.
        const std::size_t at = std::min<std::size_t>(position, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(made));
        return TRUE;
    }
    // The match may lie in a sub-menu, and the insertion then happens in that sub-menu.
    Found found = FindItem(menu, position, MF_BYCOMMAND);
    if (!found.menu) {
        m->items.push_back(std::move(made));
        return TRUE;
    }
    found.menu->items.insert(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index), std::move(made));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    // The whole item is replaced, so any check or gray state not passed again is lost.
    // MF_BYPOSITION is stripped because it only addresses the item.
    Found found = FindItem(menu, position, flags);
    MenuItem made;
    if (!found.menu || !MakeItem(flags & ~MF_BYPOSITION, item, text, made))
        return FALSE;
    found.menu->items[found.index] = std::move(made);
    return TRUE;
}

// The pop-up an item opened stays alive and its handle stays valid.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    Found found = FindItem(menu, position, flags);
    if (!found.menu)
        return FALSE;
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    Found found = FindItem(menu, position, flags);
    if (!found.menu)
        return FALSE;
    // The handle is read before the erase, which ends the item's lifetime.
    HMENU popup = found.menu->items[found.index].popup;
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    if (popup)
        DestroyMenu(popup);
    return TRUE;
}

// Only the MF_CHECKED bit changes. For example, a checked item given MF_UNCHECKED returns 8 and is
// unchecked.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    Found found = FindItem(menu, item, flags);
    if (!found.menu)
        return static_cast<DWORD>(-1);
    auto& it = found.menu->items[found.index];
    const DWORD old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

// Both gray bits are replaced, and the previous pair (0 to 3) is returned. For example, MF_GRAYED
// on an enabled item returns 0 and sets bit 1.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    Found found = FindItem(menu, item, flags);
    if (!found.menu)
        return -1;
    auto& it = found.menu->items[found.index];
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

// The `i >= first` test and the break at `last` stop the loop from wrapping when `last` is the
// largest UINT. For first 100, last 102 and check 101, items 100 and 102 are unchecked and 101 is
// checked. The result is TRUE when any of them exists.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    BOOL any = FALSE;
    for (UINT i = first; i <= last && i >= first; ++i) {
        if (CheckMenuItem(menu, i, (flags & MF_BYPOSITION) | (i == check ? MF_CHECKED : MF_UNCHECKED)) != static_cast<DWORD>(-1))
            any = TRUE;
        if (i == last)
            break;
    }
    return any;
}

// Returns null for a command item, whose `popup` is null.
HMENU GetSubMenu(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[static_cast<std::size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const auto& it = m->items[static_cast<std::size_t>(position)];
    if (it.popup)
        return static_cast<UINT>(-1);
    return (it.flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(it.id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    Found found = FindItem(menu, item, flags);
    if (!found.menu)
        return static_cast<UINT>(-1);
    const auto& it = found.menu->items[found.index];
    if (it.popup) {
        // A pop-up's state word holds its item count in the high byte.
        const int count = GetMenuItemCount(it.popup);
        // For example, a gray pop-up of 3 items gives (3 << 8) | 0x01 | 0x10 = 0x311. Only the low
        // byte of the flags is kept.
        return (static_cast<UINT>(count) << 8) | (it.flags & 0xFF) | MF_POPUP;
    }
    return it.flags;
}

// With a null buffer, the text's length is returned and nothing is copied. A missing item passes
// an empty text to CopyToBuffer.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int capacity, UINT flags)
{
    Found found = FindItem(menu, item, flags);
    if (!found.menu) {
        CopyToBuffer({}, buffer, capacity);
        return 0;
    }
    const auto& text = found.menu->items[found.index].text;
    if (!buffer)
        return static_cast<int>(text.size());
    return CopyToBuffer(text, buffer, capacity);
}

// A child window, or a stored handle that is no longer a menu, gives null.
HMENU GetMenu(HWND hwnd)
{
    auto* w = Get(hwnd);
    return w && !(w->style & WS_CHILD) && IsMenu(w->menu) ? w->menu : nullptr;
}

// A null `menu` detaches the menu bar; any other handle must be live.
BOOL SetMenu(HWND hwnd, HMENU menu)
{
    auto* w = Get(hwnd);
    if (!w || (w->style & WS_CHILD) || (menu && !IsMenu(menu)))
        return FALSE;
    w->menu = menu;
    // The menu bar takes room from the client area.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

// Nothing is drawn; the result only reports whether the window exists.
BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }
HMENU GetSystemMenu(HWND, BOOL) { return nullptr; }

// The module's own table is tried first, then the null-module table. Each call builds a new tree.
HMENU LoadMenu(HINSTANCE module, LPCSTR name)
{
    if (!name)
        return nullptr;
    auto& templates = State().templates;
    auto it = templates.find(KeyOf(module, name));
    if (it == templates.end() && module)
        it = templates.find(KeyOf(nullptr, name));
    if (it == templates.end())
        return nullptr;
    return BuildMenu(it->second, false, 0);
}

// The choice comes from the script first, then from an interactive window, and is otherwise 0.
// Every call that gets past the first checks leaves a record, even when the menu is dismissed. The
// recorded texts are those of the top level only.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT)
{
    if (!IsMenu(menu) || !IsWindow(owner))
        return FALSE;
    if (!(flags & TPM_NONOTIFY)) {
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        // The owner's WM_INITMENUPOPUP handler may destroy the menu or the window, so both are
        // checked again before the menu is read.
        if (!IsMenu(menu) || !IsWindow(owner))
            return FALSE;
    }
    auto& state = State();
    win32::TrackedPopupMenu record;
    record.menu = menu;
    record.owner = owner;
    record.at = {x, y};
    record.flags = flags;
    for (const auto& it : FindMenu(menu)->items)
        record.items.push_back(it.text);
    // `lit` stays -1 unless the keyboard asked for the menu.
    const bool byKeyboard = KeyboardAskedForMenu();
    if (byKeyboard)
        record.lit = FirstSelectable(*FindMenu(menu));
    UINT choice = 0;
    if (!state.script.empty()) {
        choice = state.script.front();
        state.script.pop_front();
    } else if (win32::CurrentBackend().Interactive()) {
        choice = win32::RunPopupMenuWindow(menu, POINT{x, y}, owner, byKeyboard);
        if (!IsMenu(menu) || !IsWindow(owner))
            return FALSE;
    }
    // A scripted id that is gray, belongs to a separator or a pop-up, or is absent becomes 0. For
    // example, scripting the id of a grayed item gives 0, and without TPM_RETURNCMD the call
    // returns FALSE and posts nothing.
    if (choice && !IsEnabledCommand(menu, choice))
        choice = 0;
    record.choice = choice;
    state.tracked.push_back(std::move(record));
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(choice);
    if (!choice)
        return FALSE;
    // The message is posted, not sent, so the owner handles the command on a later dispatch, after
    // this call has returned.
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(choice), 0), 0);
    return TRUE;
}

namespace win32 {

// A null name is ignored, and registering a name again replaces its template.
void RegisterMenuResource(HINSTANCE module, LPCSTR name, MenuTemplate menu)
{
    if (name)
        State().templates[KeyOf(module, name)] = std::move(menu);
}

void ClearMenuResources() { State().templates.clear(); }

// This replaces any unused script rather than adding to it.
void ScriptPopupMenuChoices(std::vector<UINT> ids) { State().script.assign(ids.begin(), ids.end()); }

// The records are handed over, and the list is left empty.
std::vector<TrackedPopupMenu> TakeTrackedPopupMenus() { return std::exchange(State().tracked, {}); }

void ResetMenus()
{
    auto& state = State();
    // Every menu handle given out so far stops being a menu.
    state.menus.Clear();
    state.templates.clear();
    state.script.clear();
    state.tracked.clear();
}

} // namespace win32

namespace win32::detail {

// Menus keep nothing per owner, so there is nothing to forget.
void ForgetMenuOwner(HWND) {}

} // namespace win32::detail
