// Handles: ids never come back, and a handle of one kind is refused by every other kind.
#include "platform/win32/handletable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(HandleTable, ClosedHandlesStayClosedAndOtherTablesHandlesAreUnknown)
{
    win32::HandleTable<HMENU, std::string> menus;
    win32::HandleTable<HICON, std::string> icons;
    const HMENU first = menus.Add("first");
    const HICON icon = icons.Add("icon");
    ASSERT_NE(menus.Find(first), nullptr);
    EXPECT_EQ(*menus.Find(first), "first");
    EXPECT_EQ(icons.Find(HandleFromId<HICON>(IdFromHandle(first))), nullptr) << "a menu is no icon";
    EXPECT_EQ(menus.Find(HandleFromId<HMENU>(IdFromHandle(icon))), nullptr) << "an icon is no menu";

    EXPECT_EQ(menus.Take(first), std::optional<std::string>("first"));
    EXPECT_EQ(menus.Find(first), nullptr);
    EXPECT_FALSE(menus.Remove(first)) << "closing twice";
    // Many handles later the closed one is still not handed out again.
    std::vector<HMENU> later;
    for (int i = 0; i < 1000; ++i)
        later.push_back(menus.Add(std::to_string(i)));
    EXPECT_EQ(std::count(later.begin(), later.end(), first), 0);
    EXPECT_EQ(menus.Find(first), nullptr);

    menus.RemoveIf([](const std::string& s) { return s != "7"; });
    EXPECT_EQ(menus.FindIf([](const std::string& s) { return s == "7"; }), later[7]);
    EXPECT_EQ(menus.Find(later[8]), nullptr);
    EXPECT_GE(IdFromHandle(later[0]), win32::kFirstHandleId) << "above the values read as resource numbers";
}

} // namespace
