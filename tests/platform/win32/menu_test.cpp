/*
 * Exercises the emulated menu calls through the Win32Test fixture: pop-ups tracked under a script
 * of choices, item state and sub-menu lookups, menus loaded from registered resources, context
 * menus asked for by keys or a click, and recorded message boxes, beeps and cursors. Each test
 * builds windows with TopLevel or Child and drives them with the emulated calls or injected input.
 * It then reads what reached each window through Log, Count and Messages, and what the emulation
 * recorded through the Take calls, which hand over their records and start a new list.
 */
#include "win32_fixture.h"

using namespace win32test;

namespace {

class MenuTest : public Win32Test {};

TEST_F(MenuTest, ScriptedPopupChoiceArrivesAsCommand)
{
    HWND top = TopLevel();
    // Delivers what creating the window queued, so the later pump delivers only the posted choice.
    win32::PumpWaitingMessages();
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 60026, "&Open");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING | MF_GRAYED, 60038, "Cu&t");
    // Queues two answers, taken one per TrackPopupMenu call in order: the first picks the enabled
    // item 60026, the second, used by the next tracking, names a grayed item and is refused.
    win32::ScriptPopupMenuChoices({60026, 60038});
    // Without TPM_RETURNCMD the choice is posted to the owner rather than returned, so the result
    // only says an item was chosen; WM_INITMENUPOPUP is sent before tracking returns.
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 40, 50, 0, top, nullptr));
    EXPECT_EQ(Count(top, WM_INITMENUPOPUP), 1);
    DestroyMenu(popup);
    // The command sits in the queue until pumped, and destroying the menu does not withdraw it.
    EXPECT_EQ(Count(top, WM_COMMAND), 0) << "the choice is posted";
    win32::PumpWaitingMessages();
    auto commands = Messages(top, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The item id is in the low word of wParam.
    EXPECT_EQ(LOWORD(commands[0].wParam), 60026);

    HMENU again = CreatePopupMenu();
    AppendMenu(again, MF_STRING | MF_GRAYED, 60038, "Cu&t");
    EXPECT_FALSE(TrackPopupMenu(again, 0, 0, 0, 0, top, nullptr)) << "a grayed item cannot be chosen";
    EXPECT_FALSE(TrackPopupMenu(again, 0, 0, 0, 0, top, nullptr)) << "no script: dismissed";
    // Every tracking is recorded, chosen or not, with its point and item texts, a separator as an
    // empty text; three are the first pop-up and both trackings of `again`.
    auto tracked = win32::TakeTrackedPopupMenus();
    ASSERT_EQ(tracked.size(), 3u);
    EXPECT_EQ(tracked[0].at.x, 40);
    EXPECT_EQ(tracked[0].items, (std::vector<std::string>{"&Open", "", "Cu&t"}));
}

TEST_F(MenuTest, ItemStatesAndSubMenus)
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 1, "One");
    AppendMenu(file, MF_STRING, 2, "Two");
    // With MF_POPUP the id argument carries the sub-menu's handle, so the bar's item 0 owns
    // `file`.
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    // A lookup by command searches into pop-ups, so id 2 in `file` is found through `bar`; the
    // value returned is the item's previous check state.
    EXPECT_EQ(CheckMenuItem(bar, 2, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED) << "found inside the pop-up";
    EXPECT_EQ(GetMenuState(file, 2, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // Without MF_BYPOSITION the lookup is by command; id 99 is in neither menu, so the result is
    // -1 as a DWORD.
    EXPECT_EQ(CheckMenuItem(bar, 99, MF_CHECKED), static_cast<DWORD>(-1));
    // Position 0 of `file` is "One", id 1, so graying it by position is then seen by command; the
    // previous state comes back.
    EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // Inserting at position 0 moves "One" to position 1 and "Two" to 2.
    ASSERT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 3, "Zero"));
    EXPECT_EQ(GetMenuItemID(file, 0), 3u);
    char text[3];
    // The 3-byte buffer holds two characters and the terminator, so "One" is cut to "On" and the
    // count returned, 2, leaves the terminator out.
    EXPECT_EQ(GetMenuString(file, 1, text, sizeof text, MF_BYPOSITION), 2);
    EXPECT_STREQ(text, "On");
    // Deleting the pop-up item destroys its sub-menu too, so `file` stops being a menu handle.
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(file)) << "deleting an item destroys its pop-up";
    EXPECT_EQ(GetMenuItemCount(bar), 0);
    EXPECT_TRUE(DestroyMenu(bar));
    // A destroyed handle fails a second destroy and reports -1 items.
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(bar), -1);
}

TEST_F(MenuTest, MenusLoadByResourceIdAndTakeRoomFromTheClient)
{
    // The module handle is only an identity made from a number; it is what resource lookup keys
    // on.
    const auto module = HandleFromId<HINSTANCE>(0x400000);
    // Registers under id 107 for this module one pop-up, "Object", of three entries, the middle a
    // separator; each entry gives text, id, flags and its sub-items.
    win32::RegisterMenuResource(module, MAKEINTRESOURCE(107),
        {{"Object", 0, MF_STRING, {{"&Open", 60026, MF_STRING, {}}, {"", 0, MF_SEPARATOR, {}}, {"P&roperties...", 60008, MF_STRING, {}}}}});
    // Lookup needs both the id and the module: another id, or the same id under another module,
    // finds nothing.
    EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(108)), nullptr);
    EXPECT_EQ(LoadMenu(HandleFromId<HINSTANCE>(0x500000), MAKEINTRESOURCE(107)), nullptr);
    HMENU menu = LoadMenu(module, MAKEINTRESOURCE(107));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    // The separator takes a position, so position 2 is the third entry, 60008.
    EXPECT_EQ(GetMenuItemID(popup, 2), 60008u);
    HMENU second = LoadMenu(module, MAKEINTRESOURCE(107));
    EXPECT_NE(second, menu) << "each load is a new menu";

    // For a top-level window the hMenu argument becomes its menu bar.
    HWND top = CreateWindowEx(0, kClass, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, menu, nullptr, nullptr);
    RECT client;
    GetClientRect(top, &client);
    const LONG withMenu = client.bottom;
    SetMenu(top, nullptr);
    GetClientRect(top, &client);
    // Taking the bar away gives its height back to the client area: the bottom grows by exactly
    // SM_CYMENU.
    EXPECT_EQ(client.bottom - withMenu, GetSystemMetrics(SM_CYMENU));
    SetMenu(top, second);
    DestroyWindow(top);
    // `second` now belongs to the window and goes with it, while `menu`, detached by
    // SetMenu(nullptr), survives.
    EXPECT_FALSE(IsMenu(second)) << "a window's menu goes with it";
    EXPECT_TRUE(IsMenu(menu));
}

// Shift+F10 and the Menu key ask the focus window for its context menu, with the point -1 that says the keyboard
// asked; a child that shows no menu passes the question to its parent. A menu opened while such a key is handled
// opens with the first item the keys can reach lit; one opened on a click opens with none.
TEST_F(MenuTest, TheKeyboardAsksForTheContextMenuWhichOpensWithItsFirstItemLit)
{
    HWND top = TopLevel();
    HWND child = Child(top, 1);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING | MF_GRAYED, 101, "Grey");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 102, "One");
    // The top window opens the menu for both WM_CONTEXTMENU and WM_RBUTTONUP; TPM_RETURNCMD keeps
    // the choice from being posted.
    Handlers()[top] = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CONTEXTMENU || msg == WM_RBUTTONUP)
            TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, top, nullptr);
        return std::nullopt;
    };

    // Each case is a sequence of (virtual key, pressed) pairs and whether it must ask for the
    // menu; F10 alone and Shift+F9 must not.
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> keys;
        bool asks;
    };
    const std::vector<Case> cases{
        {"Shift+F10", {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}, true},
        {"the Menu key", {{VK_APPS, true}, {VK_APPS, false}}, true},
        {"F10 alone", {{VK_F10, true}, {VK_F10, false}}, false},
        {"Shift+F9", {{VK_SHIFT, true}, {VK_F9, true}, {VK_F9, false}, {VK_SHIFT, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Focus returns to the child and the log is emptied each round, so every count belongs to
        // this case alone.
        SetFocus(child);
        Log().clear();
        for (const auto& [key, down] : c.keys)
            win32::InjectKey(key, down);
        win32::PumpWaitingMessages();
        const auto asked = Messages(top, WM_CONTEXTMENU);
        ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
        // The child receives the request once and the top window once more, with the child's
        // handle in wParam.
        EXPECT_EQ(Count(child, WM_CONTEXTMENU), c.asks ? 1 : 0);
        const auto tracked = win32::TakeTrackedPopupMenus();
        ASSERT_EQ(tracked.size(), c.asks ? 1u : 0u);
        if (!c.asks)
            continue;
        EXPECT_EQ(asked[0].wParam, reinterpret_cast<WPARAM>(child));
        EXPECT_EQ(asked[0].lParam, static_cast<LPARAM>(-1));
        // Item 0 is grayed and item 1 is a separator, so index 2 is the first the keys can reach.
        EXPECT_EQ(tracked[0].lit, 2) << "past the grey item and the separator";
    }

    // The right click reaches the handler through WM_RBUTTONUP; opened by the mouse, no item is
    // lit, recorded as -1.
    win32::InjectClick(win32::MouseButton::Right, POINT{250, 250});
    win32::PumpWaitingMessages();
    const auto clicked = win32::TakeTrackedPopupMenus();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].lit, -1);
    DestroyMenu(menu);
}

TEST_F(MenuTest, MessageBoxesAndBeepsAreRecorded)
{
    // With no script a box returns its default button: IDOK for MB_OK, and for MB_YESNOCANCEL with
    // MB_DEFBUTTON2 the second button, IDNO.
    EXPECT_EQ(MessageBox(nullptr, "Saved", "Tazel", MB_OK), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Sure?", "Tazel", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    // A scripted answer takes the place of the default for the next box.
    win32::ScriptMessageBoxAnswers({IDRETRY});
    EXPECT_EQ(MessageBox(nullptr, "Failed", nullptr, MB_ICONERROR | MB_ABORTRETRYIGNORE), IDRETRY);
    auto boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, "Failed");
    // A null caption is recorded as "Error".
    EXPECT_EQ(boxes[2].caption, "Error");
    EXPECT_EQ(boxes[0].caption, "Tazel");
    MessageBeep(0);
    EXPECT_EQ(win32::TakeBeeps(), std::vector<UINT>{0});
    const auto arrow = HandleFromId<HCURSOR>(0x9001);
    // SetCursor returns the previous cursor, none at the start, and every cursor set is kept in
    // the history.
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(win32::TakeCursorHistory(), std::vector<HCURSOR>{arrow});
}

} // namespace
