// The container's message procedure: commands and where unknown ones go, the title edit, type-ahead and
// the clipboard keys, arrows, drags, menus that close themselves and the scroll messages.

#include "kit/container_session.h"
#include "kit/object_texts.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexpreferencemgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One folder-open request: the class id, the file name (empty when none was given) and the
// remaining integer arguments in the order they are recorded.
struct FolderOpen {
    int classId;
    std::string file;
    std::vector<int> numbers;
};

// A session manager that records the containers it is asked to open.
class RecordingSession : public OvexSessionMgr {
public:
    // Every pointer argument except the file is expected to be empty. The recorder returns
    // nullptr, so no container is really made and only the request is kept.
    OvexContainer* CreateContainer(int classId, const char*, OvexContainer* parent, HWND parentWindow,
                                   const char* file, const char* url, OvexStream* stream, int windowType,
                                   int reserved, int classFlags, int show, OvexContainer* replace,
                                   const char* frameFile, int frameWindowType, int frameReserved, int cacheSearch,
                                   void* cacheKey) override
    {
        EXPECT_EQ(parent, nullptr);
        EXPECT_EQ(parentWindow, nullptr);
        EXPECT_STREQ(url, "");
        EXPECT_EQ(stream, nullptr);
        EXPECT_EQ(replace, nullptr);
        EXPECT_EQ(frameFile, nullptr);
        EXPECT_EQ(cacheKey, nullptr);
        // numbers keeps the window type, reserved, class flags, show, frame window type, frame
        // reserved and cache search, in that order, for comparison against a fixed list.
        opened.push_back({classId, file != nullptr ? file : "",
                          {windowType, reserved, classFlags, show, frameWindowType, frameReserved, cacheSearch}});
        return nullptr;
    }
    std::vector<FolderOpen> opened;
};

// A container that records the commands it receives and the URLs it is asked for.
class CommandContainer : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Only the low word of wParam is recorded, the command id. The message then goes on to the
        // base procedure, so recording does not change how the container handles it.
        if (msg == WM_COMMAND)
            commands.push_back(static_cast<int>(LOWORD(wParam)));
        return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
    }
    // The commands' refills are counted, not done: the children made in memory here have no folder file
    // to come back from.
    int Fill(OvexStream*) override
    {
        ++fills;
        return 0;
    }
    // Each URL asked for is recorded, and 1 is returned without any network fetch; OpenURL below
    // does the same for opened URLs.
    int RetrieveURL(const char* url) override
    {
        retrieved.emplace_back(url);
        return 1;
    }
    int OpenURL(const char* url) override
    {
        openedUrls.emplace_back(url);
        return 1;
    }
    // The marked children are counted before the base erase removes them, so the test can see how
    // many were marked when Delete arrived.
    int EraseMarkedChildren(OvexContainer* source, int keepCurrent) override
    {
        int marked = 0;
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            marked += (child->nGetState() & OBJECT_STATE_MARKED) != 0;
        erased.push_back(marked);
        return OvexContainer::EraseMarkedChildren(source, keepCurrent);
    }
    std::vector<int> commands;
    std::vector<int> erased;
    std::vector<std::string> retrieved;
    int fills = 0;
    std::vector<std::string> openedUrls;
};

// An object that records the messages it receives.
class Listener : public OvexObject {
public:
    Listener(OvexContainer* parent, OvexSessionMgr* mgr) : OvexObject(CID_OBJECT, parent, nullptr, mgr) {}
    // Every message is recorded as the message number and the low word of wParam, and 42 is
    // returned, so a caller's result shows whether the message came through this object.
    LRESULT MessageProc(HWND, UINT msg, WPARAM wParam, LPARAM) override
    {
        received.emplace_back(msg, static_cast<int>(LOWORD(wParam)));
        return 42;
    }
    std::vector<std::pair<UINT, int>> received;
};

class ContainerMessages : public ContainerSession {
protected:
    // The recorder is stored as well as returned, so tests can read the folder opens it recorded.
    OvexSessionMgr* NewSessionMgr() override { return recording = new RecordingSession(); }

    // A windowed container of `viewType` in a host, with the command recorder's class.
    CommandContainer* Windowed(int viewType, int width = 400, int height = 300)
    {
        HWND host = Host(width, height);
        // The container is made as a CommandContainer rather than through the session, so its
        // recording overrides are in place before its window exists.
        auto* container = new CommandContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
        container->nSetViewType(viewType);
        container->nSetWindowType(WINDOW_TYPE_CHILD);
        const RECT area{0, 0, width, height};
        container->rcSetImageArea(&area);
        EXPECT_NE(container->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr), nullptr);
        return container;
    }
    LRESULT Send(OvexContainer* container, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        return SendMessage(container->hwndGetObject(), msg, wParam, lParam);
    }
    // The focused object is read from the container manager, not from the container, since the
    // focus is kept there for all containers.
    OvexObject* Focused() { return mgr->pGetOvexContainerMgr()->GetFocusedObject(); }
    // The WM_COMMAND messages waiting for `hwnd`, taken from the queue.
    static std::vector<std::pair<int, LPARAM>> PostedCommands(HWND hwnd)
    {
        std::vector<std::pair<int, LPARAM>> posted;
        MSG msg{};
        // Each command is removed from the queue as it is read, so a later call sees only commands
        // posted after this one.
        while (PeekMessage(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            posted.emplace_back(static_cast<int>(msg.wParam), msg.lParam);
        return posted;
    }

    RecordingSession* recording = nullptr;
};

} // namespace

TEST_F(ContainerMessages, CommandsChangeTheViewAndOpenFolderFilesWithTheirFixedArguments)
{
    CommandContainer* folder = Windowed(2);
    AddChildren(folder, 3);
    struct Case {
        int command;
        int viewType;
        int showIcons;
        int showText;
    };
    const Case cases[] = {
        {CMD_VIEW_DETAILS, 3, 1, 2},     {CMD_VIEW_LARGE_ICONS, 2, 2, 1}, {CMD_VIEW_LIST, 3, 1, 1},
        {CMD_VIEW_SMALL_ICONS, 2, 1, 1}, {CMD_VIEW_TREE, 14, 1, 1},       {CMD_AUTO_ARRANGE, 5, 1, 1},
        {CMD_HIDE_ICONS, 5, 0, 1},       {CMD_SHOW_DETAILS, 5, 0, 2},
    };
    for (const Case& c : cases) {
        // Each command returns 0 and sets view type, icon and text settings together. The cases
        // run in order on one container, and the last two start from the auto-arranged view 5.
        EXPECT_EQ(Send(folder, WM_COMMAND, static_cast<WPARAM>(c.command), 0), 0);
        EXPECT_EQ(folder->nGetViewType(), c.viewType) << c.command;
        EXPECT_EQ(folder->nGetShowIcons(), c.showIcons) << c.command;
        EXPECT_EQ(folder->nGetShowText(), c.showText) << c.command;
    }
    folder->nSetViewType(2);
    // Switching views on a container with children leaves the first child selected.
    Send(folder, WM_COMMAND, CMD_VIEW_SMALL_ICONS, 0);
    EXPECT_NE(folder->pGetFirstChild()->nGetState() & OBJECT_STATE_SELECTED, 0) << "the first child is selected";

    const char name[] = "C:\\folders\\music.flr";
    Send(folder, WM_COMMAND, CMD_OPEN_FOLDER_FILE, reinterpret_cast<LPARAM>(name));
    // A command without a name pointer opens nothing, so only the first request is recorded.
    Send(folder, WM_COMMAND, CMD_OPEN_FOLDER_FILE, 0);
    ASSERT_EQ(recording->opened.size(), 1u) << "no name, no folder";
    EXPECT_EQ(recording->opened[0].classId, CID_CONTAINER);
    EXPECT_EQ(recording->opened[0].file, name);
    EXPECT_EQ(recording->opened[0].numbers, (std::vector<int>{6, 1, 0, 5, 5, 1, 0}));

    // Disabling and enabling a child by its control id.
    OvexObject* child = folder->pGetFirstChild();
    child->nSetControlID(77);
    Send(folder, WM_COMMAND, CMD_DISABLE_CHILD, 77);
    EXPECT_NE(child->nGetState() & OBJECT_STATE_DISABLED, 0);
    Send(folder, WM_COMMAND, CMD_ENABLE_CHILD, 77);
    EXPECT_EQ(child->nGetState() & OBJECT_STATE_DISABLED, 0);
    // No child has id 78; the call is only expected to return without changing any child.
    Send(folder, WM_COMMAND, CMD_DISABLE_CHILD, 78);
}

TEST_F(ContainerMessages, URLCommandsFetchAsCommandsAndPassOnAsKitCommands)
{
    CommandContainer* view = Windowed(2);
    auto* responder = new Listener(mgr->pGetSessionContainer(), mgr);
    view->pSetResponderObject(responder);
    const char url[] = "http://example.org/world.wrl";
    // A plain WM_COMMAND fetches or opens the URL on the container itself and does not reach the
    // responder.
    Send(view, WM_COMMAND, CMD_GETINLINEURL, reinterpret_cast<LPARAM>(url));
    Send(view, WM_COMMAND, CMD_OPENURL, reinterpret_cast<LPARAM>(url));
    EXPECT_EQ(view->retrieved, (std::vector<std::string>{url}));
    EXPECT_EQ(view->openedUrls, (std::vector<std::string>{url}));
    EXPECT_TRUE(responder->received.empty());

    // The same command as WM_OVEXCOMM goes to the responder, and the responder's 42 comes back as
    // the result. Nothing more is fetched, as the retrieved count shows.
    EXPECT_EQ(Send(view, WM_OVEXCOMM, CMD_GETINLINEURL, reinterpret_cast<LPARAM>(url)), 42);
    ASSERT_EQ(responder->received.size(), 1u);
    EXPECT_EQ(responder->received[0], std::make_pair(WM_OVEXCOMM, CMD_GETINLINEURL));
    EXPECT_EQ(view->retrieved.size(), 1u);

    // Without an argument nothing is fetched or opened.
    Send(view, WM_COMMAND, CMD_GETINLINEURL, 0);
    Send(view, WM_COMMAND, CMD_OPENURL, 0);
    EXPECT_EQ(view->retrieved.size(), 1u);
    EXPECT_EQ(view->openedUrls.size(), 1u);
}

TEST_F(ContainerMessages, UnknownCommandsAndPropertiesReachTheApplicationWindow)
{
    HWND application = Host(100, 100);
    resources->hwndSetApplication(application);
    CommandContainer* view = Windowed(2);
    constexpr int kUnknown = 60033;
    // An unknown WM_OVEXCOMM returns 0 at once and is posted, not sent, to the application window
    // with its wParam and lParam unchanged; the posted queue is read straight after.
    EXPECT_EQ(Send(view, WM_OVEXCOMM, kUnknown, 1234), 0);
    EXPECT_EQ(PostedCommands(application), (std::vector<std::pair<int, LPARAM>>{{kUnknown, 1234}}));

    // A plain command nobody knows stays with the container's own default.
    Send(view, WM_COMMAND, kUnknown, 1234);
    EXPECT_TRUE(PostedCommands(application).empty());

    // Properties post the chosen object; its receiver resolves it among the live objects.
    OvexObject* chosen = AddChild(view, "chosen");
    mgr->pGetOvexContainerMgr()->SetChosenObject(chosen);
    Send(view, WM_COMMAND, CMD_PROPERTIES, 0);
    const auto posted = PostedCommands(application);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, CMD_PROPERTIES);
    // The posted lParam is a registry key rather than a raw pointer; resolving it through the
    // registry gives back the chosen object while it is live.
    EXPECT_EQ(OvexObjectRegistry::Resolve(static_cast<std::uintptr_t>(posted[0].second)), chosen);
    // The application window is cleared so later tests do not post into this host.
    resources->hwndSetApplication(nullptr);
}

TEST_F(ContainerMessages, TheTitleEditCommitsCancelsAndIgnoresAnEmptyText)
{
    CommandContainer* folder = Windowed(2);
    folder->bSetNeverWriteToDisk(1);
    OvexObject* renamed = AddChild(folder, "Old name");
    struct Case {
        const char* text;
        int notification;
        const char* title;
    };
    // 0xFFFF cancels and keeps the old title. 0x0300 commits the field's text, but an empty text
    // is ignored. 0x0200 commits as well. In every case the field is destroyed and focus returns
    // to the renamed child.
    const Case cases[] = {
        {"Escaped", 0xFFFF, "Old name"},
        {"", 0x0300, "Old name"},
        {"New name", 0x0300, "New name"},
        {"Lost focus", 0x0200, "Lost focus"},
    };
    for (const Case& c : cases) {
        // A fresh edit object and window are made for each case because each notification destroys
        // the previous ones.
        auto* edit = new OvexObject(CID_EDITFIELD, folder, nullptr, mgr);
        edit->nSetControlID(IDC_TITLE_EDIT);
        edit->pSetResponderObject(renamed);
        HWND field = CreateWindowEx(0, "Edit", c.text, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, folder->hwndGetObject(),
                                    nullptr, nullptr, nullptr);
        edit->hwndSetObject(field);
        resources->pSetTitleEditor(edit);
        Send(folder, WM_COMMAND, IDC_TITLE_EDIT, MAKELPARAM(0, c.notification));
        EXPECT_EQ(TitleOf(renamed), c.title) << c.text;
        EXPECT_FALSE(OvexObjectRegistry::IsLive(edit)) << "the edit field goes";
        EXPECT_FALSE(IsWindow(field));
        EXPECT_EQ(resources->pGetTitleEditor(), nullptr);
        EXPECT_EQ(Focused(), renamed);
    }

    // The edit reads at most 144 characters.
    auto* edit = new OvexObject(CID_EDITFIELD, folder, nullptr, mgr);
    edit->nSetControlID(IDC_TITLE_EDIT);
    edit->pSetResponderObject(renamed);
    const std::string longName(300, 'x');
    edit->hwndSetObject(CreateWindowEx(0, "Edit", longName.c_str(), WS_CHILD, 0, 0, 100, 20, folder->hwndGetObject(),
                                       nullptr, nullptr, nullptr));
    Send(folder, WM_COMMAND, IDC_TITLE_EDIT, MAKELPARAM(0, 0x0300));
    // The field holds 300 characters, but only the first 144 become the title.
    EXPECT_EQ(TitleOf(renamed), std::string(144, 'x'));
}

TEST_F(ContainerMessages, TypeAheadFoldsLowerCaseOnlyAndTheClipboardKeysArriveAsControlCharacters)
{
    CommandContainer* list = Windowed(3);
    std::vector<OvexObject*> children{AddChild(list, "Alpha"), AddChild(list, "beta"), AddChild(list, "apple")};
    list->ArrangeChildren(1, 0, 0, 0);
    list->pSetCurrentObject(children[1]);
    struct Case {
        char typed;
        OvexObject* selected;
    };
    // Titles are matched with their case folded: 'a' finds Alpha, a second 'a' moves on to apple.
    // The typed 'B' is not folded, so it matches nothing and apple stays; 'b' then finds beta.
    const Case cases[] = {{'a', children[0]}, {'a', children[2]}, {'B', children[2]}, {'b', children[1]}};
    for (const Case& c : cases) {
        Send(list, WM_CHAR, static_cast<WPARAM>(c.typed), 0);
        EXPECT_EQ(list->GetSelection(), c.selected) << c.typed;
        EXPECT_EQ(Focused(), c.selected) << c.typed;
    }

    list->commands.clear();
    // Keys 3, 24 and 22 are Ctrl+C, Ctrl+X and Ctrl+V as WM_CHAR sends them, and they reach the
    // container as copy, cut and paste commands, in that order.
    for (WPARAM key : {WPARAM{3}, WPARAM{24}, WPARAM{22}})
        Send(list, WM_CHAR, key, 0);
    EXPECT_EQ(list->commands, (std::vector<int>{CMD_COPY, CMD_CUT, CMD_PASTE}));
}

TEST_F(ContainerMessages, ArrowsMoveTheSelectionByViewType)
{
    CommandContainer* list = Windowed(3);
    std::vector<PlacedChild*> rows = AddChildren(list, 4);
    list->ArrangeChildren(1, 0, 0, 0);
    mgr->pGetOvexContainerMgr()->SetFocusedObject(rows[2], 0);
    // In a list the side arrows move like the vertical ones, and the newly focused row is selected
    // while the one left behind is deselected.
    Send(list, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(Focused(), rows[1]) << "Left is Up in a list";
    Send(list, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Focused(), rows[2]) << "Right is Down in a list";
    EXPECT_NE(rows[2]->nGetState() & OBJECT_STATE_SELECTED, 0);
    EXPECT_EQ(rows[1]->nGetState() & OBJECT_STATE_SELECTED, 0);

    // In an icon grid Right takes the next cell in the row and Down the cell below.
    CommandContainer* icons = Windowed(2);
    std::vector<PlacedChild*> cells = AddChildren(icons, 6);
    icons->ArrangeChildren(1, 0, 0, 0);
    mgr->pGetOvexContainerMgr()->SetFocusedObject(cells[0], 0);
    Send(icons, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Focused(), cells[1]);
    // The 400-wide icon view fits three columns, so Down from cell 1 goes to 1 + 3 = cell 4. Home
    // and End go to the first and last child.
    Send(icons, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Focused(), cells[4]);
    Send(icons, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(Focused(), cells[0]);
    Send(icons, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(Focused(), cells[5]);

    // A frame that sends its keys to a 3D view but has none takes them itself.
    icons->bSetShowPathTree(99);
    Send(icons, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(Focused(), cells[0]);
}

TEST_F(ContainerMessages, APressAndAMoveBeyondFivePixelsStartsOneDrag)
{
    CommandContainer* icons = Windowed(2);
    PlacedChild* child = AddChild(icons, "dragged");
    icons->ArrangeChildren(1, 0, 0, 0);
    const RECT image = *child->rcGetImageArea();
    const int x = (image.left + image.right) / 2;
    const int y = (image.top + image.bottom) / 2;
    // The press lands in the centre of the child's image, making it the pending drag object and
    // selecting it.
    Send(icons, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(mgr->pGetOvexDragDropMgr()->pGetPendingDragObject(), child);
    EXPECT_NE(child->nGetState() & OBJECT_STATE_SELECTED, 0);
    // A move of 3 across and 5 down is not beyond five pixels on either axis, so no drag starts. A
    // move of 6 across is, and starts exactly one.
    Send(icons, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 3, y + 5));
    EXPECT_EQ(child->drags, 0);
    Send(icons, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 6, y));
    EXPECT_EQ(child->drags, 1);
    Send(icons, WM_LBUTTONUP, 0, MAKELPARAM(x + 6, y));
    EXPECT_EQ(mgr->pGetOvexDragDropMgr()->pGetPendingDragObject(), nullptr);
    // After the button is up, the pending object is gone, so a further move starts no drag.
    Send(icons, WM_MOUSEMOVE, 0, MAKELPARAM(x + 20, y));
    EXPECT_EQ(child->drags, 1);

    // A double click with no pending drag object goes the normal way.
    Send(icons, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 250));
    Send(icons, WM_LBUTTONUP, 0, MAKELPARAM(300, 250));
    EXPECT_TRUE(OvexObjectRegistry::IsLive(icons));
}

TEST_F(ContainerMessages, MenusThatCloseThemselvesAreNotTouchedAfterwards)
{
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wParam;
        bool menuRoot;
    };
    const Case cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE, false},
        {"Left in the menu root", WM_KEYDOWN, VK_LEFT, true},
        {"a click on an entry", WM_LBUTTONUP, 0, false},
        {"close", WM_CLOSE, 0, false},
    };
    for (const Case& c : cases) {
        // Each case makes its own menu, because each of these messages destroys the menu and its
        // window before returning 0.
        CommandContainer* menu = Windowed(VIEW_TYPE_MENU, 120, 200);
        PlacedChild* entry = AddChild(menu, "Entry");
        menu->ArrangeChildren(1, 0, 0, 0);
        if (c.menuRoot)
            resources->pSetMenuRoot(menu);
        HWND hwnd = menu->hwndGetObject();
        LPARAM where = 0;
        if (c.msg == WM_LBUTTONUP) {
            const RECT* title = entry->rcGetTitleArea();
            where = MAKELPARAM(title->left + 2, title->top + 2);
            // The capture is taken so the button-up is handled as the end of a click inside the
            // menu.
            SetCapture(hwnd);
        }
        EXPECT_EQ(SendMessage(hwnd, c.msg, c.wParam, where), 0) << c.what;
        EXPECT_FALSE(OvexObjectRegistry::IsLive(menu)) << c.what;
        EXPECT_FALSE(IsWindow(hwnd)) << c.what;
        resources->pSetMenuRoot(nullptr);
    }
}

TEST_F(ContainerMessages, VerticalScrollingIsLimitedToTheRangeAndKeepsTheRemainder)
{
    CommandContainer* icons = Windowed(2, 300, 200);
    AddChildren(icons, 30);
    icons->ArrangeChildren(1, 0, 0, 0);
    const int maximum = icons->nGetVscrollMax();
    ASSERT_GT(maximum, 200);
    const int cell = icons->nGetCellHeight();
    struct Case {
        int code;
        int thumb;
        int position;
    };
    // Line steps move by one cell height and page steps by the 200-pixel client height. Track sets
    // the thumb value, but thumb-position leaves 7 as it was. Values past either end are cut to 0
    // or to the maximum.
    const Case cases[] = {
        {SB_LINEDOWN, 0, cell},
        {SB_PAGEDOWN, 0, cell + 200},
        {SB_THUMBTRACK, 7, 7},
        {SB_THUMBPOSITION, 50, 7},
        {SB_THUMBTRACK, 30000, maximum},
        {SB_LINEDOWN, 0, maximum},
        {SB_TOP, 0, 0},
        {SB_LINEUP, 0, 0},
        {SB_BOTTOM, 0, maximum},
    };
    for (const Case& c : cases) {
        Send(icons, WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
        EXPECT_EQ(icons->nGetVscrollPos(), c.position) << c.code;
        // The window's own scroll bar must match the container's position after every step.
        EXPECT_EQ(GetScrollPos(icons->hwndGetObject(), SB_VERT), c.position) << c.code;
    }
}

TEST_F(ContainerMessages, AfterAClientHitTheCursorIsAlwaysSetWhateverTheWindowHandle)
{
    CommandContainer* view = Windowed(2);
    HWND hwnd = view->hwndGetObject();
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    POINT inside{200, 150};
    ClientToScreen(hwnd, &inside);
    // The real cursor is put inside the client area so the hit test that precedes the cursor
    // message reports a client hit.
    SetCursorPos(inside.x, inside.y);
    // The second handle has its low bit set and names no window, yet the cursor is still set, so
    // the decision rests on the hit test and not on the handle.
    for (WPARAM handle : {reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<WPARAM>(hwnd) | 1}) {
        resources->SetObjectCursor(wait);
        ASSERT_EQ(Send(view, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
        EXPECT_EQ(Send(view, WM_SETCURSOR, handle, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 0);
        EXPECT_EQ(GetCursor(), arrow) << "the container's cursor";
    }
    // Outside the client area the default procedure decides.
    resources->SetObjectCursor(wait);
    EXPECT_NE(Send(view, WM_NCHITTEST, 0, MAKELPARAM(5000, 5000)), HTCLIENT);
    Send(view, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTNOWHERE, WM_MOUSEMOVE));
    // Outside the client area the container leaves its stored object cursor as it was.
    EXPECT_EQ(resources->hGetObjectCursor(), wait);
}

TEST_F(ContainerMessages, PageKeysDeleteAndTheExtendedSelectionKeysInAList)
{
    CommandContainer* list = Windowed(3, 300, 100);
    std::vector<PlacedChild*> rows = AddChildren(list, 10);
    list->ArrangeChildren(1, 0, 0, 0);
    OvexContainerMgr* containers = mgr->pGetOvexContainerMgr();
    containers->SetFocusedObject(rows[0], 0);
    OvexObject* lastVisible = list->pGetLastObjectInViewPort();
    ASSERT_NE(lastVisible, rows[0]);
    // The first Page Down moves the focus only as far as the last visible row. From there a second
    // one scrolls the list.
    Send(list, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(Focused(), lastVisible) << "Page Down takes the last visible row";
    EXPECT_NE(lastVisible->nGetState() & OBJECT_STATE_SELECTED, 0);
    Send(list, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_GT(list->nGetVscrollPos(), 0) << "from the last visible row it pages down";

    // Delete marks the selection and erases it.
    rows[7]->SetStateFlagOn(OBJECT_STATE_SELECTED);
    list->erased.clear();
    Send(list, WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_EQ(list->erased.size(), 1u);
    EXPECT_GE(list->erased[0], 2);

    // Shift+F8 starts the extended selection, in which Space toggles the focused row.
    BYTE keys[256] = {};
    // Shift is pressed only through the keyboard state around F8 and released straight after, so
    // the later Space is read without Shift.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    Send(list, WM_KEYDOWN, VK_F8, 0);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(containers->nGetKeyboardExtendedSelectionMode(), 1);
    containers->SetFocusedObject(rows[2], 0);
    const bool before = (rows[2]->nGetState() & OBJECT_STATE_SELECTED) != 0;
    Send(list, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_NE((rows[2]->nGetState() & OBJECT_STATE_SELECTED) != 0, before);
    Send(list, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(containers->nGetKeyboardExtendedSelectionMode(), 0) << "losing the focus ends it";
}

TEST_F(ContainerMessages, ADetailsListScrollsItsHeaderBarSideways)
{
    CommandContainer* list = Windowed(3, 200, 150);
    list->nSetShowText(SHOW_TEXT_DETAILS);
    list->SetStyleFlagOn(OBJECT_STYLE_ROW_MODE);
    HWND host = GetParent(list->hwndGetObject());
    OvexContainer* header = NewContainer(VIEW_TYPE_HEADER_BAR, RECT{0, 0, 200, 20});
    header->nSetWindowType(WINDOW_TYPE_CHILD);
    ASSERT_NE(header->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr), nullptr);
    list->pSetConnectedContainer(header);
    // The two containers are linked both ways here and unlinked at the end, so no dangling link is
    // left when they go.
    header->pSetConnectedContainer(list);
    list->xSetRightMostObject(600);
    // The list is 200 wide with content reaching 600, so it has a horizontal range, and the header
    // is given the same range while its own window bar stays at 0.
    list->SetObjectWindowScrollBars();
    ASSERT_GT(list->nGetHscrollMax(), 0);
    EXPECT_EQ(header->nGetHscrollMax(), list->nGetHscrollMax());
    int low = -1, high = -1;
    GetScrollRange(header->hwndGetObject(), SB_HORZ, &low, &high);
    EXPECT_EQ(high, 0) << "the header has no bar of its own";

    // Paging the list sideways moves the connected header to the same horizontal position.
    Send(list, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_GT(list->nGetHscrollPos(), 0);
    EXPECT_EQ(header->nGetHscrollPos(), list->nGetHscrollPos());
    list->pSetConnectedContainer(nullptr);
    header->pSetConnectedContainer(nullptr);
}

TEST_F(ContainerMessages, TheViewMenuChecksTheViewAndThePrivateMessagesSetColourAndFont)
{
    CommandContainer* folder = Windowed(2);
    HMENU menu = CreateMenu();
    const int items[] = {CMD_VIEW_LARGE_ICONS, CMD_VIEW_SMALL_ICONS, CMD_VIEW_DETAILS, CMD_VIEW_LIST,
                         CMD_VIEW_TREE,        CMD_VIEW_PALETTE,     CMD_SORT_BY_DESCRIPTION, CMD_SORT_BY_URL,
                         CMD_AUTO_ARRANGE};
    for (int item : items)
        AppendMenu(menu, MF_STRING | MF_CHECKED, static_cast<UINT_PTR>(item), "item");
    struct Case {
        int viewType;
        int showIcons;
        int showText;
        int sortType;
        std::vector<int> checked;
    };
    const std::vector<Case> cases = {
        {2, 2, 1, 0, {CMD_VIEW_LARGE_ICONS}},
        {5, 1, 1, 1, {CMD_VIEW_SMALL_ICONS, CMD_AUTO_ARRANGE, CMD_SORT_BY_DESCRIPTION}},
        {3, 1, 2, 2, {CMD_VIEW_DETAILS, CMD_SORT_BY_URL}},
        {3, 1, 1, 0, {CMD_VIEW_LIST}},
        {14, 1, 1, 0, {CMD_VIEW_TREE}},
        {16, 1, 0, 0, {CMD_VIEW_PALETTE}},
    };
    for (const Case& c : cases) {
        folder->nSetViewType(c.viewType);
        folder->nSetShowIcons(c.showIcons);
        folder->nSetShowText(c.showText);
        folder->nSetSortType(c.sortType);
        Send(folder, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        std::vector<int> checked;
        for (int item : items)
            if (GetMenuState(menu, static_cast<UINT>(item), MF_BYCOMMAND) & MF_CHECKED)
                checked.push_back(item);
        // Both lists are sorted because only which items are checked matters, not their menu
        // order.
        std::sort(checked.begin(), checked.end());
        std::vector<int> expected = c.checked;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(checked, expected) << "view " << c.viewType;
    }
    DestroyMenu(menu);

    // Only the low byte of wParam is taken: 0x103 gives colour 3 and 0x205 gives font 5, and the
    // font is made at once.
    EXPECT_EQ(Send(folder, WM_OVEXSETBACKGROUND, 0x103, 0), 0);
    EXPECT_EQ(folder->nGetBackgroundColor(), 3) << "the low byte";
    EXPECT_EQ(Send(folder, WM_OVEXSETFONT, 0x205, 0), 0);
    EXPECT_EQ(folder->nGetFont(), 5);
    EXPECT_NE(mgr->pGetOvexFontMgr()->hGetFont(5), nullptr);
}

TEST_F(ContainerMessages, TheFocusMarkBlinksOnTheExtendedSelectionTimer)
{
    CommandContainer* list = Windowed(3);
    std::vector<PlacedChild*> rows = AddChildren(list, 3);
    list->ArrangeChildren(1, 0, 0, 0);
    OvexContainerMgr* containers = mgr->pGetOvexContainerMgr();
    containers->SetFocusedObject(rows[1], 0);
    // Timer id 5 is given as the extended selection timer, so the WM_TIMER messages below carry
    // that id.
    containers->uSetExtendedSelectionTimer(5);
    containers->nSetKeyboardExtendedSelectionMode(1);
    const int mode = containers->bGetRenderFocusMode();
    // Each tick flips the focus render mode, so two ticks bring it back; with the extended
    // selection off, a tick leaves it alone.
    Send(list, WM_TIMER, 5, 0);
    EXPECT_NE(containers->bGetRenderFocusMode(), mode);
    Send(list, WM_TIMER, 5, 0);
    EXPECT_EQ(containers->bGetRenderFocusMode(), mode);
    containers->nSetKeyboardExtendedSelectionMode(0);
    Send(list, WM_TIMER, 5, 0);
    EXPECT_EQ(containers->bGetRenderFocusMode(), mode) << "only in the extended selection";
}

TEST_F(ContainerMessages, DraggingAcrossAListWhileCapturedExtendsTheSelection)
{
    // The drag-with-title preference is turned off before the press, so the press and move here go
    // to the extended selection rather than starting a drag.
    mgr->pGetOvexPreferenceMgr()->cDragWithTitle = 0;
    CommandContainer* list = Windowed(3, 300, 400);
    std::vector<PlacedChild*> rows = AddChildren(list, 6);
    list->ArrangeChildren(1, 0, 0, 0);
    auto middleOf = [&](OvexObject* row) {
        const RECT* title = row->rcGetTitleArea();
        return MAKELPARAM((title->left + title->right) / 2, (title->top + title->bottom) / 2);
    };
    Send(list, WM_LBUTTONDOWN, MK_LBUTTON, middleOf(rows[1]));
    ASSERT_EQ(GetCapture(), list->hwndGetObject());
    // While the list holds the capture, moving from row 1 to row 3 selects rows 1 to 3 and focuses
    // row 3; rows 0, 4 and 5 stay unselected.
    Send(list, WM_MOUSEMOVE, MK_LBUTTON, middleOf(rows[3]));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((rows[static_cast<std::size_t>(i)]->nGetState() & OBJECT_STATE_SELECTED) != 0, i >= 1 && i <= 3) << i;
    EXPECT_EQ(Focused(), rows[3]);
    Send(list, WM_LBUTTONUP, 0, middleOf(rows[3]));
    EXPECT_EQ(GetCapture(), nullptr);
    // Without the capture moving selects nothing more.
    Send(list, WM_MOUSEMOVE, MK_LBUTTON, middleOf(rows[5]));
    EXPECT_EQ(rows[5]->nGetState() & OBJECT_STATE_SELECTED, 0);
}

TEST_F(ContainerMessages, TheApplicationWindowOpensThePropertiesOfALiveObjectInsteadOfPostingToItself)
{
    // A local object type that counts calls to its property editor instead of opening one.
    struct Edited : OvexObject {
        using OvexObject::OvexObject;
        void EditProperties() override { ++edits; }
        int edits = 0;
    };
    CommandContainer* frame = Windowed(2);
    // The frame is its own application window, so a properties command naming a live object is
    // handled in place rather than posted back.
    resources->hwndSetApplication(frame->hwndGetObject());
    auto* object = new Edited(CID_OBJECT, frame, nullptr, mgr);
    Send(frame, WM_COMMAND, CMD_PROPERTIES, reinterpret_cast<LPARAM>(object));
    EXPECT_EQ(object->edits, 1);
    EXPECT_TRUE(PostedCommands(frame->hwndGetObject()).empty()) << "nothing goes round";

    // A stale pointer opens nothing.
    auto* gone = new Edited(CID_OBJECT, frame, nullptr, mgr);
    const LPARAM stale = reinterpret_cast<LPARAM>(gone);
    // The deleted object is no longer live, so its old address reaches no editor and the count
    // stays at 1.
    delete gone;
    Send(frame, WM_COMMAND, CMD_PROPERTIES, stale);
    EXPECT_EQ(object->edits, 1);

    // A new world is made, chosen and its properties asked for through the application window.
    Send(frame, WM_COMMAND, CMD_NEW_WORLD, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, frame->hwndGetObject(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(CMD_PROPERTIES));
    EXPECT_EQ(OvexObjectRegistry::Resolve(static_cast<std::uintptr_t>(msg.lParam)),
              mgr->pGetOvexContainerMgr()->GetChosenObject());
    resources->hwndSetApplication(nullptr);
}
