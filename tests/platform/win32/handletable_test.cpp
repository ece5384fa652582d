// Handles: ids never come back, and a handle of one kind is refused by every other kind.
#include "platform/win32/handletable.h"

#include "win32_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using win32test::Win32Test;

// Each table holds only what its own Add returned. A menu's id rewrapped as an HICON, or an icon's
// as an HMENU, must find nothing in the other table.
TEST(WindowLayerHandles, ClosedHandlesStayClosedAndOtherTablesHandlesAreUnknown)
{
    win32::HandleTable<HMENU, std::string> menus;
    win32::HandleTable<HICON, std::string> icons;
    const HMENU first = menus.Add("first");
    const HICON icon = icons.Add("icon");
    ASSERT_NE(menus.Find(first), nullptr);
    EXPECT_EQ(*menus.Find(first), "first");
    EXPECT_EQ(icons.Find(HandleFromId<HICON>(IdFromHandle(first))), nullptr) << "a menu is no icon";
    EXPECT_EQ(menus.Find(HandleFromId<HMENU>(IdFromHandle(icon))), nullptr) << "an icon is no menu";

    // Take hands back the stored value and drops the entry in one step. After it, Find yields null
    // and Remove reports false.
    EXPECT_EQ(menus.Take(first), std::optional<std::string>("first"));
    EXPECT_EQ(menus.Find(first), nullptr);
    EXPECT_FALSE(menus.Remove(first)) << "closing twice";
    // Many handles later the closed one is still not handed out again.
    std::vector<HMENU> later;
    // A table that recycled freed ids would hand out `first` again somewhere among these 1000
    // additions.
    for (int i = 0; i < 1000; ++i)
        later.push_back(menus.Add(std::to_string(i)));
    EXPECT_EQ(std::count(later.begin(), later.end(), first), 0);
    EXPECT_EQ(menus.Find(first), nullptr);

    // RemoveIf drops each entry whose predicate holds, here all but "7". FindIf then returns
    // later[7], and later[8] is gone.
    menus.RemoveIf([](const std::string& s) { return s != "7"; });
    EXPECT_EQ(menus.FindIf([](const std::string& s) { return s == "7"; }), later[7]);
    EXPECT_EQ(menus.Find(later[8]), nullptr);
    EXPECT_GE(IdFromHandle(later[0]), win32::kFirstHandleId) << "above the values read as resource numbers";
}

// Adds nothing to Win32Test; it only names the fixture, whose TopLevel gives the window below.
class Handles : public Win32Test {};

// One live handle of each kind: no kind's calls take another kind's handle for one of their own.
TEST_F(Handles, EachKindRefusesTheOthers)
{
    HMODULE module = LoadLibrary("OVXRGB.DLL");
    ASSERT_NE(module, nullptr);
    HWND window = TopLevel();
    HMENU menu = CreateMenu();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // Asserting every handle first matters because a null handle would fail every probe and so
    // pass the loop's checks for the wrong reason.
    ASSERT_TRUE(window && menu && block && pen && dc);

    struct Kind {
        const char* name;
        void* handle;
    };
    const Kind kinds[] = {{"module", module}, {"window", window}, {"menu", menu}, {"memory", block},
        {"pen", pen}, {"dc", dc}};
    // Each probe must succeed only for its own kind. A pen, for one, gives OBJ_PEN from
    // GetObjectType, while IsWindow, IsMenu, GlobalSize and GetModuleFileName all fail on it.
    for (const Kind& k : kinds) {
        const std::string kind = k.name;
        EXPECT_EQ(IsWindow(static_cast<HWND>(k.handle)) != FALSE, kind == "window") << kind;
        EXPECT_EQ(IsMenu(static_cast<HMENU>(k.handle)) != FALSE, kind == "menu") << kind;
        EXPECT_EQ(GlobalSize(static_cast<HGLOBAL>(k.handle)) != 0, kind == "memory") << kind;
        EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(k.handle)) == OBJ_PEN, kind == "pen") << kind;
        EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(k.handle)) == OBJ_MEMDC, kind == "dc") << kind;
        char name[MAX_PATH];
        EXPECT_EQ(GetModuleFileName(static_cast<HMODULE>(k.handle), name, sizeof name) != 0, kind == "module") << kind;
    }

    // GlobalFree returns null when it succeeds. Once everything is freed, the loop below expects
    // every handle to be refused by the window, menu, memory and object probes.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(FreeLibrary(module));
    for (const Kind& k : kinds)
        EXPECT_FALSE(IsWindow(static_cast<HWND>(k.handle)) || IsMenu(static_cast<HMENU>(k.handle))
            || GlobalSize(static_cast<HGLOBAL>(k.handle)) || GetObjectType(static_cast<HGDIOBJ>(k.handle)))
            << k.name << " closed";
}

} // namespace
