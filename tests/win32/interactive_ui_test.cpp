// Message boxes and pop-up menus on a display a person answers: they appear as windows and wait, while a
// scripted person (a display backend that acts when the message loop asks it for input) presses keys and
// clicks as someone at the screen would.

#include "win32_fixture.h"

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

    explicit ScriptedPerson(std::vector<Step> steps) : steps_(std::move(steps)) {}
    SIZE ScreenSize() const override { return {1024, 768}; }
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

class InteractiveUi : public win32test::Win32Test {
protected:
    void Use(std::vector<ScriptedPerson::Step> steps)
    {
        auto person = std::make_unique<ScriptedPerson>(std::move(steps));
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
