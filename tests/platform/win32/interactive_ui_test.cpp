// Message boxes and pop-up menus on a display a person answers: they appear as windows and wait, while a
// scripted person (a display backend that acts when the message loop asks it for input) presses keys and
// clicks as someone at the screen would.

#include "win32_fixture.h"

#include "platform/win32/windowsurface.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class ScriptedPerson final : public win32::DisplayBackend {
public:
    struct Step {
        const char* focusClass;             // acts once the focus is in a window of this class...
        bool newWindow;                     // ...other than the one the last step acted on
        std::function<void(HWND)> action;
    };

    explicit ScriptedPerson(std::vector<Step> steps, RECT workArea = {0, 0, 1024, 768})
        : steps_(std::move(steps)), workArea_(workArea)
    {
    }
    SIZE ScreenSize() const override { return {1024, 768}; }
    RECT WorkArea() const override { return workArea_; }
    bool WaitForEvents(std::span<pollfd>, int) override { return !Done(); }
    bool Interactive() const override { return true; }
    void PollEvents() override
    {
        if (Done())
            return;
        HWND focus = GetFocus();
        char name[64] = {};
        GetClassName(focus, name, sizeof name);
        const Step& step = steps_[next_];
        if (std::string(name) != step.focusClass || (step.newWindow && focus == last_))
            return;
        last_ = focus;
        ++next_;
        step.action(focus);
    }
    bool Done() const { return next_ >= steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    HWND last_ = nullptr;
    RECT workArea_;
};

void Press(int vk)
{
    win32::InjectKey(vk, true);
    win32::InjectKey(vk, false);
}

// A click at a point of the window's client area.
void ClickAt(HWND hwnd, POINT client)
{
    ClientToScreen(hwnd, &client);
    win32::InjectClick(win32::MouseButton::Left, client);
}

// A window's picture as it is now, its pixels as 0xRRGGBB.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF; }
};

Shot ShotOf(HWND hwnd)
{
    UpdateWindow(hwnd);
    const win32::Surface* surface = win32::SurfaceOfWindow(hwnd);
    if (!surface)
        return {};
    return {surface->Width(), surface->Height(), surface->Pixels()};
}

std::uint32_t Rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// The first and last columns in [left, right) of a band of rows where the picture is not `background`, as runs
// less than 8 columns apart joined (the letters of a word).
std::vector<std::pair<int, int>> InkRuns(const Shot& shot, int left, int right, int top, int bottom,
    std::uint32_t background)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = left; x < right; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = shot.At(x, y) != background;
        if (!ink)
            continue;
        if (!runs.empty() && x - runs.back().second <= 8)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

class InteractiveUi : public win32test::Win32Test {
protected:
    void Use(std::vector<ScriptedPerson::Step> steps, RECT workArea = {0, 0, 1024, 768})
    {
        auto person = std::make_unique<ScriptedPerson>(std::move(steps), workArea);
        person_ = person.get();
        win32::SetDisplayBackend(std::move(person));
    }
    // A shown window that owns the menus.
    static HWND NewOwner()
    {
        return CreateWindow(win32test::kClass, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
            nullptr, nullptr, nullptr);
    }
    // "One" (101), a separator and "Grey" (102, grey), then an item for each sub-menu.
    static HMENU MenuOf(const std::vector<std::pair<const char*, HMENU>>& submenus)
    {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 101, "One");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING | MF_GRAYED, 102, "Grey");
        for (const auto& [text, submenu] : submenus)
            AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text);
        return menu;
    }
    void TearDown() override
    {
        EXPECT_TRUE(person_ == nullptr || person_->Done()) << "the person did not get to act";
        win32::SetDisplayBackend(nullptr);
        Win32Test::TearDown();
    }

    ScriptedPerson* person_ = nullptr;
};

TEST_F(InteractiveUi, MessageBoxesWaitForTheirAnswer)
{
    struct Case {
        UINT type;
        int key;
        int answer;
    };
    for (const Case& c : std::vector<Case>{{MB_OKCANCEL, VK_ESCAPE, IDCANCEL}, {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
             {MB_OK | MB_ICONINFORMATION, VK_ESCAPE, IDOK}, {MB_YESNOCANCEL, VK_RETURN, IDYES}}) {
        Use({{"TazelMessageBox", false, [&](HWND) { Press(c.key); }}});
        EXPECT_EQ(MessageBox(nullptr, "Do it?", "Question", c.type), c.answer) << c.type;
        EXPECT_EQ(FindWindow("TazelMessageBox", nullptr), nullptr) << "the box is gone";
        const auto shown = win32::TakeMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].answer, c.answer);
        EXPECT_EQ(shown[0].caption, "Question");
    }

    // A click on the second of two buttons: they sit centred at the bottom of the box.
    Use({{"TazelMessageBox", false, [](HWND box) {
              RECT client;
              GetClientRect(box, &client);
              ClickAt(box, POINT{client.right / 2 + 45, client.bottom - 32});
          }}});
    EXPECT_EQ(MessageBox(nullptr, "Save the world?", "Tazel", MB_YESNO), IDNO);
}

TEST_F(InteractiveUi, AScriptedAnswerStillComesFirst)
{
    Use({});
    win32::ScriptMessageBoxAnswers({IDRETRY});
    EXPECT_EQ(MessageBox(nullptr, "again?", "Tazel", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(FindWindow("TazelMessageBox", nullptr), nullptr);
}

TEST_F(InteractiveUi, PopupMenusWalkTheirItemsAndSubmenus)
{
    HWND owner = NewOwner();
    HMENU inner = CreatePopupMenu();
    AppendMenu(inner, MF_STRING, 201, "Inner");
    AppendMenu(inner, MF_STRING, 202, "Other");
    HMENU menu = MenuOf({{"&Sub", inner}});

    // Down, Down passes the separator and the grey item; Right opens the submenu on its first item; Down, Enter
    // picks "Other".
    Use({{"TazelPopupMenu", true, [](HWND) { Press(VK_DOWN), Press(VK_DOWN), Press(VK_RIGHT); }},
        {"TazelPopupMenu", true, [](HWND) { Press(VK_DOWN), Press(VK_RETURN); }}});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr), 202);
    EXPECT_EQ(FindWindow("TazelPopupMenu", nullptr), nullptr);

    // A click on the first item posts its command to the owner; a click outside chooses nothing.
    Use({{"TazelPopupMenu", true, [](HWND popup) { ClickAt(popup, POINT{20, 10}); }}});
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 20, 20, 0, owner, nullptr));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), 101);
    Use({{"TazelPopupMenu", true, [](HWND popup) { ClickAt(popup, POINT{-50, 300}); }}});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr), 0);

    // A click below both a sub-menu and its menu closes them both: were the menu left open, the last step
    // would choose "One" in it.
    Use({{"TazelPopupMenu", true, [](HWND) { Press(VK_DOWN), Press(VK_DOWN), Press(VK_RIGHT); }},
        {"TazelPopupMenu", true, [](HWND sub) { ClickAt(sub, POINT{20, 300}); }},
        {"TazelPopupMenu", true, [](HWND) { Press(VK_UP), Press(VK_RETURN); }}});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr), 0);
    EXPECT_EQ(FindWindow("TazelPopupMenu", nullptr), nullptr);
    Use({});
    DestroyMenu(menu);
}

// A menu opened with the mouse has no item lit; a sub-menu opened from the keyboard has its first item lit (the
// first one the keys can reach), so that Enter chooses it and Down goes on to the second. Left and Escape close
// only the sub-menu; Left in the menu itself and Right on a command do nothing.
TEST_F(InteractiveUi, PopupMenuKeysWalkAsAPersonExpects)
{
    HWND owner = NewOwner();
    HMENU inner = CreatePopupMenu();
    AppendMenu(inner, MF_STRING, 201, "&Increase Intensity\tCtrl +");
    AppendMenu(inner, MF_STRING, 202, "&Decrease Intensity\tCtrl -");
    HMENU switches = CreatePopupMenu();
    AppendMenu(switches, MF_STRING | MF_GRAYED, 301, "Off");
    AppendMenu(switches, MF_SEPARATOR, 0, nullptr);
    AppendMenu(switches, MF_STRING, 302, "On");
    HMENU menu = MenuOf({{"&Lights", inner}, {"S&witches", switches}});

    struct Case {
        const char* what;
        std::vector<int> keys;  // pressed one after the other, each reaching the menu that has the focus then
        UINT command;           // the command that reaches the owner, 0: none
    };
    const std::vector<Case> cases{
        {"Right opens the sub-menu on its first item", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, 201},
        {"so does Enter", {VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, 201},
        {"Down goes on to the second", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 202},
        {"the first item lit is past grey items and separators", {VK_UP, VK_RIGHT, VK_RETURN}, 302},
        {"Left goes back to the menu", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}, 101},
        {"so does Escape", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN}, 101},
        {"Left in the menu itself does nothing", {VK_LEFT, VK_DOWN, VK_RETURN}, 101},
        {"Right on a command does nothing", {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN, VK_RETURN}, 201},
        {"Escape in the menu closes it", {VK_ESCAPE}, 0},
        {"Escape twice closes both", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Use({{"TazelPopupMenu", true, [&](HWND) {
                  for (const int key : c.keys)
                      Press(key);
              }}});
        EXPECT_EQ(TrackPopupMenu(menu, 0, 20, 20, 0, owner, nullptr) != FALSE, c.command != 0);
        EXPECT_EQ(FindWindow("TazelPopupMenu", nullptr), nullptr);
        MSG msg;
        UINT command = 0;
        while (PeekMessage(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            command = LOWORD(msg.wParam);
        EXPECT_EQ(command, c.command);
        EXPECT_TRUE(person_->Done());
    }
    DestroyMenu(menu);
}

// The context menu the Menu key asks for opens with its first item lit; a ticked item's tick then stands in the
// highlight's text colour, as its text does, not in the menu's text colour that would vanish on the highlight.
TEST_F(InteractiveUi, ATickOnTheLitItemStandsInTheHighlightsTextColour)
{
    HWND owner = NewOwner();
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING | MF_CHECKED, 101, "&Headlight");
    AppendMenu(menu, MF_STRING, 102, "&Smooth Shading");
    win32test::Handlers()[owner] = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CONTEXTMENU)
            TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr);
        return std::nullopt;
    };
    Shot shot;
    Use({{"TazelPopupMenu", true, [&](HWND popup) {
              shot = ShotOf(popup);
              Press(VK_ESCAPE);
          }}});
    SetFocus(owner);
    Press(VK_APPS);
    win32::PumpWaitingMessages();
    DestroyMenu(menu);
    ASSERT_GT(shot.width, 0) << "the menu never showed";

    // The first item's row inside the border and margin, left of its text: the tick.
    const std::uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    const std::uint32_t lit = Rgb(GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::uint32_t plain = Rgb(GetSysColor(COLOR_MENUTEXT));
    int litPixels = 0, plainPixels = 0, highlightPixels = 0;
    for (int y = 4; y < 22; ++y) {
        for (int x = 4; x < 20; ++x) {
            litPixels += shot.At(x, y) == lit;
            plainPixels += shot.At(x, y) == plain;
            highlightPixels += shot.At(x, y) == highlight;
        }
    }
    EXPECT_GT(highlightPixels, 100) << "the item is lit";
    EXPECT_GT(litPixels, 10) << "the tick is drawn in the highlight's text colour";
    EXPECT_EQ(plainPixels, 0);
}

// The arrow of a sub-menu item stands as clear of the widest text as the right edge of an item stands in a
// menu with no sub-menus.
TEST_F(InteractiveUi, ASubmenuArrowStandsClearOfTheWidestText)
{
    HWND owner = NewOwner();
    const std::uint32_t background = Rgb(GetSysColor(COLOR_MENU));
    std::vector<int> gaps;
    for (const bool withArrow : {false, true}) {
        HMENU inner = CreatePopupMenu();
        AppendMenu(inner, MF_STRING, 201, "Inner");
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 101, "One");
        if (withArrow)
            AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "&Heads up Display");
        else
            AppendMenu(menu, MF_STRING, 102, "&Heads up Display");
        Shot shot;
        Use({{"TazelPopupMenu", true, [&](HWND popup) {
                  shot = ShotOf(popup);
                  Press(VK_ESCAPE);
              }}});
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr), 0);
        DestroyMenu(menu);
        if (!withArrow)
            DestroyMenu(inner);
        ASSERT_GT(shot.width, 0);
        // The second item's row, inside the one-pixel border and the margin of 2.
        const int itemRight = shot.width - 3;
        const auto runs = InkRuns(shot, 3, itemRight, 25, 41, background);
        ASSERT_EQ(runs.size(), withArrow ? 2u : 1u);
        gaps.push_back(withArrow ? runs[1].first - runs[0].second : itemRight - runs[0].second);
    }
    EXPECT_GE(gaps[1], gaps[0] - 2) << "the arrow's gap against the text's room at the right edge";
}

// A message box stands centred over its owner's top-level window; without an owner, over the screen.
TEST_F(InteractiveUi, AMessageBoxStandsCentredOverItsOwner)
{
    HWND owner = CreateWindow(win32test::kClass, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 420, 360, 300,
        nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow(win32test::kClass, "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, owner, nullptr,
        nullptr, nullptr);
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    struct Case {
        const char* what;
        HWND owner;
        RECT over;
    };
    for (const Case& c : {Case{"the owner", owner, ownerRect}, Case{"a child as owner", child, ownerRect},
             Case{"no owner", nullptr, screen}}) {
        SCOPED_TRACE(c.what);
        RECT box{};
        Use({{"TazelMessageBox", false, [&](HWND shown) {
                  GetWindowRect(shown, &box);
                  Press(VK_RETURN);
              }}});
        EXPECT_EQ(MessageBox(c.owner, "The world was not found.", "Tazel", MB_OK), IDOK);
        EXPECT_NEAR((box.left + box.right) / 2, (c.over.left + c.over.right) / 2, 1);
        EXPECT_NEAR((box.top + box.bottom) / 2, (c.over.top + c.over.bottom) / 2, 1);
    }
}

// A box never passes the work area (here between a desktop's panels at the top and the foot), however tall or
// wide its text, and its buttons stay where a click answers them: 20 pixels above the client area's foot, the two
// 80-pixel buttons 10 pixels apart in the middle.
TEST_F(InteractiveUi, AMessageBoxStaysInsideTheWorkAreaWithItsButtonAtHand)
{
    const RECT area{0, 40, 1024, 728};
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "tazel: lost.wrl: cannot fetch /home/ann/worlds/lost-texture-" + std::to_string(i) +
            ".png: no such file\n";
    for (const std::string& text : {lines, std::string(3000, 'x')}) {
        SCOPED_TRACE(text.substr(0, 20));
        RECT box{};
        Use({{"TazelMessageBox", false, [&](HWND shown) {
                  GetWindowRect(shown, &box);
                  RECT client;
                  GetClientRect(shown, &client);
                  ClickAt(shown, POINT{client.right / 2 - 5 - 40, client.bottom - 20 - 12});
              }}},
            area);
        EXPECT_EQ(MessageBox(nullptr, text.c_str(), "Tazel", MB_OKCANCEL), IDOK) << "the click missed OK";
        EXPECT_GE(box.left, area.left);
        EXPECT_GE(box.top, area.top);
        EXPECT_LE(box.right, area.right);
        EXPECT_LE(box.bottom, area.bottom);
    }
}

// A pop-up item's state word carries its item count in the high byte; whatever the count, the item stays a
// sub-menu that opens and whose last item can be chosen.
TEST_F(InteractiveUi, SubmenusOfAnyLengthOpen)
{
    HWND owner = NewOwner();
    for (const int count : {1, 8, 15, 40}) {
        SCOPED_TRACE(count);
        HMENU inner = CreatePopupMenu();
        for (int i = 0; i < count; ++i)
            AppendMenu(inner, MF_STRING, static_cast<UINT_PTR>(300 + i), ("Item " + std::to_string(i)).c_str());
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 101, "One");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "&Sub");
        // Down, Down reaches the sub-menu, Right opens it; Up wraps to its last item.
        Use({{"TazelPopupMenu", true, [](HWND) { Press(VK_DOWN), Press(VK_DOWN), Press(VK_RIGHT); }},
            {"TazelPopupMenu", true, [](HWND) { Press(VK_UP), Press(VK_RETURN); }}});
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr), 300 + count - 1);
        EXPECT_EQ(FindWindow("TazelPopupMenu", nullptr), nullptr);
        DestroyMenu(menu);
    }
}

} // namespace
