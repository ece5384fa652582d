/*
 * Tests the window layer's rules through the fixture's TopLevel and Child helpers and its message
 * Log. The rules covered are the order of creation and destruction messages, which handles count
 * as windows, the extra window words, subclassing, class registration, coordinate mapping, z-order
 * and parenting. Most checks read a call's return value or the Log's entries, each holding the
 * window, message and both parameters. Tests that compare messages clear the Log first, so that
 * earlier messages do not mix in. Handlers() and ClassHandler() change how windows answer chosen
 * messages.
 */
#include "win32_fixture.h"

#include <cstring>

using namespace win32test;

namespace {

class WindowTest : public Win32Test {};

TEST_F(WindowTest, CreationSendsItsMessagesInOrder)
{
    HWND top = TopLevel();
    ASSERT_TRUE(IsWindow(top));
    std::vector<UINT> order;
    // Only these four messages of top are kept, so other messages may come between them; ASSERT_GE
    // keeps the indexing in range, and a later WM_SIZE or WM_MOVE goes unchecked.
    for (const auto& l : Log())
        if (l.hwnd == top && (l.msg == WM_NCCREATE || l.msg == WM_CREATE || l.msg == WM_SIZE || l.msg == WM_MOVE))
            order.push_back(l.msg);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], WM_NCCREATE);
    EXPECT_EQ(order[1], WM_CREATE);
    EXPECT_EQ(order[2], WM_SIZE);
    EXPECT_EQ(order[3], WM_MOVE);
    char text[16];
    // The count leaves out the terminator.
    EXPECT_EQ(GetWindowText(top, text, sizeof text), 3);
    EXPECT_STREQ(text, "top");
}

TEST_F(WindowTest, RefusedCreationGivesNoWindow)
{
    // Answering WM_CREATE with -1 refuses the window, so creation returns null.
    ClassHandler() = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CREATE)
            return -1;
        return std::nullopt;
    };
    EXPECT_EQ(TopLevel(), nullptr);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    // A child needs a parent that is a window.
    EXPECT_EQ(Child(HandleFromId<HWND>(0xDEAD0), 1), nullptr);
}

TEST_F(WindowTest, IsWindowIsExactForDestroyedAndGarbageHandles)
{
    HWND a = TopLevel();
    ASSERT_TRUE(IsWindow(a));
    ASSERT_TRUE(DestroyWindow(a));
    EXPECT_FALSE(IsWindow(a));
    HWND b = TopLevel();
    EXPECT_NE(a, b) << "handles are never reused";
    for (std::uintptr_t garbage : {std::uintptr_t{0}, std::uintptr_t{1}, std::uintptr_t{0xFFFF}, std::uintptr_t{0xDEADBEEF},
             static_cast<std::uintptr_t>(-1), IdFromHandle(b) + 1000})
        EXPECT_FALSE(IsWindow(HandleFromId<HWND>(garbage))) << garbage;
    // A destroyed handle fails quietly: a second destroy returns false, a send gives 0, a post is
    // refused and its words read 0.
    EXPECT_FALSE(DestroyWindow(a));
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
    EXPECT_EQ(GetWindowLongPtr(a, 0), 0);
}

TEST_F(WindowTest, DestroyingAParentDestroysItsChildrenInOrder)
{
    HWND parent = TopLevel();
    HWND c1 = Child(parent, 1);
    HWND c1a = Child(c1, 11);
    HWND c2 = Child(parent, 2);
    // Cleared so that only destruction messages are compared.
    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> seen;
    for (const auto& l : Log())
        if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY)
            seen.emplace_back(l.hwnd, l.msg);
    // WM_DESTROY runs down the tree, parent first and children in creation order; WM_NCDESTROY
    // comes back up, c1a before c1 and the parent last.
    const std::vector<std::pair<HWND, UINT>> expected{{parent, WM_DESTROY}, {c1, WM_DESTROY}, {c1a, WM_DESTROY},
        {c2, WM_DESTROY}, {c1a, WM_NCDESTROY}, {c1, WM_NCDESTROY}, {c2, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    for (HWND h : {parent, c1, c1a, c2})
        EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, DestroyingFromInsideHandlersIsSafe)
{
    HWND parent = TopLevel();
    HWND child = Child(parent, 1);
    // The child destroys its parent while handling a sent message, and the parent destroys the child again
    // inside its own WM_DESTROY.
    Handlers()[child] = [parent](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER)
            DestroyWindow(parent);
        return std::nullopt;
    };
    Handlers()[parent] = [child](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_DESTROY)
            DestroyWindow(child);
        return std::nullopt;
    };
    // The parent's WM_DESTROY handler destroys the child, which is still a window at that point
    // because the parent's WM_DESTROY comes before its children's; each window must still end with
    // exactly one WM_NCDESTROY.
    SendMessage(child, WM_USER, 0, 0);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(Count(child, WM_NCDESTROY), 1);
    EXPECT_EQ(Count(parent, WM_NCDESTROY), 1);
}

TEST_F(WindowTest, WindowLongsArePointerWide)
{
    HWND top = TopLevel();
    // It needs all 64 bits, so only a store as wide as a pointer reads back equal.
    const auto wide = static_cast<LONG_PTR>(0x123456789ABCDEF0);
    EXPECT_EQ(SetWindowLongPtr(top, 0, wide), 0);
    EXPECT_EQ(SetWindowLong(top, 4, 7), 0);
    EXPECT_EQ(SetWindowLong(top, 8, 9), 0);
    EXPECT_EQ(GetWindowLongPtr(top, 0), wide) << "the word at 4 does not overlap the word at 0";
    EXPECT_EQ(GetWindowLong(top, 4), 7);
    EXPECT_EQ(GetWindowLong(top, 8), 9);
    // Outside the 12 extra bytes, or not on a word, nothing is stored.
    EXPECT_EQ(SetWindowLongPtr(top, 12, 5), 0);
    EXPECT_EQ(GetWindowLongPtr(top, 12), 0);
    EXPECT_EQ(SetWindowLongPtr(top, 2, 5), 0);
    EXPECT_EQ(GetWindowLongPtr(top, -100), 0);

    HWND child = Child(top, 0x4321);
    // GWL_ID and GWL_STYLE read the window's own fields: the id passed to Child, and a style
    // carrying WS_CHILD.
    EXPECT_EQ(GetWindowLongPtr(child, GWL_ID), 0x4321);
    EXPECT_TRUE(GetWindowLongPtr(child, GWL_STYLE) & WS_CHILD);
    SetWindowLongPtr(child, GWLP_USERDATA, wide);
    EXPECT_EQ(GetWindowLongPtr(child, GWLP_USERDATA), wide);
}

LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Its entries carry the message plus 0x10000, so in the Log they stand apart from those of the
    // procedure it forwards to.
    Log().push_back({hwnd, msg + 0x10000, wParam, lParam});
    // The test stores the previous procedure in extra word 0 after installing this one.
    auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, 0));
    // Answered here and never forwarded.
    if (msg == WM_USER + 1)
        return 77;
    return CallWindowProc(old, hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, SubclassedWindowReachesItsOldProcedureThroughCallWindowProc)
{
    HWND top = TopLevel();
    const LONG_PTR old = SetWindowLongPtr(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc));
    // Setting GWLP_WNDPROC returns the procedure it replaces.
    EXPECT_EQ(old, reinterpret_cast<LONG_PTR>(LoggingProc));
    SetWindowLongPtr(top, 0, old);
    Log().clear();
    EXPECT_EQ(SendMessage(top, WM_USER + 1, 0, 0), 77);
    SendMessage(top, WM_USER + 2, 3, 4);
    // Three entries: the subclass's for WM_USER + 1, then for WM_USER + 2 the subclass's followed
    // by the old procedure's.
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[1].msg, WM_USER + 2 + 0x10000);
    EXPECT_EQ(Log()[2].msg, WM_USER + 2) << "the old procedure got the message unchanged";
    EXPECT_EQ(Log()[2].wParam, 3u);
    EXPECT_EQ(CallWindowProc(nullptr, top, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, ClassesRegisterOnceAndOutliveNoWindow)
{
    WNDCLASS wc;
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = "testwindow"; // names compare without case
    // Returns 0 because a class of that name is already registered.
    EXPECT_EQ(RegisterClass(&wc), 0);
    HWND top = TopLevel();
    EXPECT_FALSE(UnregisterClass(kClass, nullptr)) << "a class with windows stays";
    char name[8];
    // An 8-byte buffer holds seven characters and the terminator, so the name comes back cut to
    // seven.
    EXPECT_EQ(GetClassName(top, name, sizeof name), 7) << "bounded and terminated";
    EXPECT_STREQ(name, "TestWin");
    DestroyWindow(top);
    // With its last window gone the class unregisters, found under another case; TopLevel can then
    // make no window of it.
    EXPECT_TRUE(UnregisterClass("TESTWINDOW", nullptr));
    EXPECT_EQ(TopLevel(), nullptr);
}

TEST_F(WindowTest, GeometryAndCoordinateMapping)
{
    HWND top = TopLevel(100, 50, 300, 200, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND child = Child(top, 1, 20, 30, 100, 80);
    RECT client;
    GetClientRect(top, &client);
    // WS_BORDER takes one pixel on each side: 300 - 2 = 298 and 200 - 2 = 198.
    EXPECT_EQ(client.right, 298);
    EXPECT_EQ(client.bottom, 198);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // The child's client origin on screen is the top's place, plus the border, plus the child's
    // offset: 100 + 1 + 20 = 121.
    EXPECT_EQ(p.x, 100 + 1 + 20);
    EXPECT_EQ(p.y, 50 + 1 + 30);
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, 0);
    POINT pts[2] = {{5, 5}, {0, 0}};
    // Mapping from child to top adds the child's offset (20, 30): (5, 5) becomes (25, 35), (0, 0)
    // becomes (20, 30).
    MapWindowPoints(child, top, pts, 2);
    EXPECT_EQ(pts[0].x, 25);
    EXPECT_EQ(pts[1].y, 30);
    // (126, 86) is the child's client point (5, 5); (301, 201) is the top's (200, 150), right of
    // the child's x 20 to 119; screen (5, 5) lies left of the top's edge at 100.
    EXPECT_EQ(WindowFromPoint(POINT{121 + 5, 81 + 5}), child);
    EXPECT_EQ(WindowFromPoint(POINT{101 + 200, 51 + 150}), top);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
    // Points here are in the parent's client coordinates; one in the parent alone gives the
    // parent, one outside gives null.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{25, 35}), child);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{250, 150}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{-5, 0}), nullptr);
    EnableWindow(child, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{126, 86}), top) << "a disabled child gives its parent";
}

TEST_F(WindowTest, MovingAndSizingTellTheWindow)
{
    HWND top = TopLevel();
    HWND child = Child(top, 1);
    Log().clear();
    MoveWindow(child, 5, 6, 70, 80, TRUE);
    auto sizes = Messages(child, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // WM_SIZE packs the client width in lParam's low word and the height in its high word.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(sizes[0].lParam)), 70);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(sizes[0].lParam)), 80);
    ASSERT_EQ(Count(child, WM_MOVE), 1);
    Log().clear();
    // SWP_NOSIZE keeps the 70-by-80 size, so only WM_MOVE arrives.
    SetWindowPos(child, nullptr, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Count(child, WM_SIZE), 0);
    EXPECT_EQ(Count(child, WM_MOVE), 1);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 70);
}

TEST_F(WindowTest, TopmostWindowsStayAboveOthers)
{
    // All three windows share one rectangle, so WindowFromPoint at (10, 10) names whichever is
    // highest in the z-order.
    HWND a = TopLevel(0, 0, 100, 100);
    HWND b = TopLevel(0, 0, 100, 100);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), b) << "the newest is on top";
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(GetWindowLongPtr(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), a);
    HWND c = TopLevel(0, 0, 100, 100);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), a) << "a new window goes below the topmost one";
    // Bringing a normal window to the top still leaves it under a topmost one.
    BringWindowToTop(c);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), a);
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    BringWindowToTop(c);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), c);
    ShowWindow(c, SW_HIDE);
    EXPECT_NE(WindowFromPoint(POINT{10, 10}), c);
}

TEST_F(WindowTest, ParentsAndVisibility)
{
    // Created without WS_VISIBLE, so it starts hidden.
    HWND top = TopLevel(0, 0, 100, 100, WS_POPUP);
    HWND child = Child(top, 1);
    // Created with a child as its parent, the pop-up is owned by that child's top-level window.
    HWND popup = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(popup), top) << "a pop-up's parent is its owner, the top-level window";
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_TRUE(IsChild(top, child));
    EXPECT_FALSE(IsWindowVisible(child)) << "the parent is hidden";
    // ShowWindow returns whether the window was visible before.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    HWND other = TopLevel();
    EXPECT_EQ(SetParent(child, other), top);
    EXPECT_EQ(GetParent(child), other);
    // other is now child's parent, so this would close a loop.
    EXPECT_EQ(SetParent(other, child), nullptr) << "no cycles";
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup)) << "owned pop-ups die with their owner";
    EXPECT_TRUE(IsWindow(child));
    // The title matches without case, and with top destroyed other is the one top-level window
    // left to match.
    EXPECT_EQ(FindWindow(kClass, "TOP"), other);
}

} // namespace
