// The 3D view's commands and menus: the settings words and their session copies, the heads-up display, the
// viewpoint commands, the authoring notice, the about page, the check marks, deletion, the pop-up menu and
// the whole road from a right click to a picture from another viewpoint.

#include "viewwindowfixture.h"
#include "drawn_pictures.h"

#include "kit/containers/ovexbutton.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/postedtexts.h"
#include "platform/win32/menus.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/paths.h"
#include "platform/win32/timers.h"
#include "world3d/view/ovex3dcommands.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dviewpoint.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The four settings words of a view held as one value, so a test can write, read and compare the
// view and its session copy the same way: `mode` is the navigation mode, `hud` the heads-up
// display bits, `flags` the class flags and `options` the options word.
struct Words {
    int mode;
    int hud;
    long flags;
    long options;
};

} // namespace

class ViewCommands : public ViewWindowTest {
protected:
    // Sends WM_COMMAND with the command id as wParam and returns the view's answer; the tests
    // expect 0 from a command the view takes.
    LRESULT Command(int id, LPARAM lParam = 0) { return Send(WM_COMMAND, static_cast<WPARAM>(id), lParam); }

    Words ViewWords() const
    {
        return {view->nGetNavigationMode(), view->nGetHUDMode(), view->lGetClassFlags(), view->lGetOptions()};
    }
    // The same four words read from `extensions`, the copy the tests treat as what lasts the
    // session.
    Words StoredWords() const
    {
        return {extensions->nGetNavigationMode(), extensions->nGetHUDMode(), extensions->lGetClassFlags(),
                extensions->lGetOptions()};
    }
    // Writes the view and the stored copy alike, so each case starts with both equal; a command
    // that does not store must then leave `extensions` holding exactly these values.
    void SetWords(const Words& w)
    {
        view->nSetNavigationModeFlagOn(w.mode);
        view->nSetHUDModeFlagOn(w.hud);
        view->lSetClassFlags(w.flags);
        view->lSetOptions(w.options);
        extensions->nSetNavigationMode(w.mode);
        extensions->nSetHUDMode(w.hud);
        extensions->lSetClassFlags(w.flags);
        extensions->lSetOptions(w.options);
    }

    // Creates a viewpoint through the view, then titles and places it; when creation fails it
    // records a failed expectation and returns null, so callers that need the viewpoint assert on
    // it.
    Ovex3DViewPoint* AddViewPoint(const char* title, _Ovex3dPoint position, _Ovex3dPoint lookAt)
    {
        Ovex3DViewPoint* viewpoint = view->CreateViewPoint();
        EXPECT_NE(viewpoint, nullptr);
        if (viewpoint != nullptr) {
            viewpoint->SetTitle(title);
            viewpoint->ptSetPosition(position);
            viewpoint->ptSetLookAt(lookAt);
        }
        return viewpoint;
    }

    _Ovex3dPoint Position()
    {
        // Zero-initialised, so the result is the origin if GetPosition writes nothing.
        _Ovex3dPoint p{};
        camera->GetPosition(&p);
        return p;
    }

    // The URL text of the WM_OVEXCOMM CMD_OPENURL posted to the view's window, or "".
    std::string PostedURL()
    {
        MSG posted{};
        // PM_REMOVE takes one WM_OVEXCOMM message off the window's queue per call, so two commands
        // in a row need two calls, and "" means none was waiting.
        if (!PeekMessage(&posted, window, WM_OVEXCOMM, WM_OVEXCOMM, PM_REMOVE))
            return "";
        EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(posted.wParam)), CMD_OPENURL);
        // The posted text is taken out of lParam; a null result means lParam was not a posted text
        // and is turned into a marker string so the comparison fails visibly.
        std::unique_ptr<char[]> text = ovexkit::TakePostedText(posted.lParam);
        return text != nullptr ? std::string(text.get()) : std::string("<not a posted text>");
    }
};

// Each row runs one command from `start` and gives the view's expected words and whether the
// session copy follows. Worked: options start at 0x590 and collision sets bit 0x1, giving 0x591 on
// the view while the stored copy keeps 0x590; the chat display item adds 0x40 to the HUD, 0x80 to
// 0xC0.
TEST_F(ViewCommands, EachCommandChangesItsSettingsWordAndStoresWhatLastsTheSession)
{
    // The table's numbers assume these words read back as 0, 0x80, 0x04 and 0x590, so rows that
    // leave a word alone repeat those values.
    const Words start{NAVIGATION_WALK, 0x80, VIEW3D_CLASS_PRESERVE_ASPECT, 0x590};
    struct Case {
        int id;
        Words view;
        bool stored;
    };
    // Single items toggle one bit: bank adds 0x08 to the flags (0x04 to 0x0C), back faces clears
    // 0x400 (0x590 to 0x190), and headlight clears 0x80 (0x590 to 0x510). The last four rows
    // change the view only, so their stored words must stay at the start values.
    const Case cases[] = {
        {CMD_3D_FLY, {1, 0x80, 0x04, 0x590}, true},
        {CMD_3D_POINT, {2, 0x80, 0x04, 0x590}, true},
        {CMD_3D_WALK, {0, 0x80, 0x04, 0x590}, true},
        {CMD_3D_HUD_DOWNLOAD, {0, 0x00, 0x04, 0x590}, true},
        {CMD_3D_HUD_CHAT, {0, 0xC0, 0x04, 0x590}, true},
        {CMD_3D_HUD_BIT1, {0, 0x81, 0x04, 0x590}, true},
        {CMD_3D_HUD_NAVHELP, {0, 0x82, 0x04, 0x590}, true},
        {CMD_3D_HUD_VIEWPOINTS, {0, 0x88, 0x04, 0x590}, true},
        {CMD_3D_HUD_CROSSHAIRS, {0, 0xA0, 0x04, 0x590}, true},
        {CMD_3D_HUD_ALL_ON, {0, 251, 0x04, 0x590}, true},
        {CMD_3D_HUD_ALL_OFF, {0, 0, 0x04, 0x590}, true},
        {CMD_3D_PRESERVE_ASPECT, {0, 0x80, 0x00, 0x590}, true},
        {CMD_3D_BANK, {0, 0x80, 0x0C, 0x590}, true},
        {CMD_3D_ANIMATE_VIEWPOINTS, {0, 0x80, 0x14, 0x590}, true},
        {CMD_3D_COLLISION, {0, 0x80, 0x04, 0x591}, false},
        {CMD_3D_GRAVITY, {0, 0x80, 0x04, 0x592}, true},
        {CMD_3D_MOMENTUM, {0, 0x80, 0x04, 0x594}, true},
        {CMD_3D_OPTIMIZE_WINDOW, {0, 0x80, 0x04, 0x5D0}, true},
        {CMD_3D_OPTIMIZE_APPEARANCE, {0, 0x80, 0x04, 0x690}, true},
        {CMD_3D_OPTIMIZE_PERFORMANCE, {0, 0x80, 0x04, 0x590}, true},
        {CMD_3D_BACK_FACES, {0, 0x80, 0x04, 0x190}, true},
        {CMD_3D_HEADLIGHT, {0, 0x80, 0x04, 0x510}, false},
        {CMD_3D_THIRD_PERSON, {0, 0x80, 0x04, 0x4590}, false},
        {CMD_3D_FIRST_PERSON, {0, 0x80, 0x04, 0x590}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both copies are reset for every row, so no row depends on an earlier one.
        SetWords(start);
        // The performance case starts from appearance.
        if (c.id == CMD_3D_OPTIMIZE_PERFORMANCE)
            SetWords({0, 0x80, 0x04, 0x690});
        EXPECT_EQ(Command(c.id), 0) << "the view takes the command";
        const Words now = ViewWords();
        EXPECT_EQ(now.mode, c.view.mode);
        EXPECT_EQ(now.hud, c.view.hud);
        EXPECT_EQ(now.flags, c.view.flags);
        EXPECT_EQ(now.options, c.view.options);
        const Words stored = StoredWords();
        // For a command that stores, the session copy must equal the view's new words; otherwise
        // it must still hold what SetWords wrote for this row.
        const Words expected = c.stored ? c.view : (c.id == CMD_3D_OPTIMIZE_PERFORMANCE ? Words{0, 0x80, 0x04, 0x690} : start);
        EXPECT_EQ(stored.mode, expected.mode);
        EXPECT_EQ(stored.hud, expected.hud);
        EXPECT_EQ(stored.flags, expected.flags);
        EXPECT_EQ(stored.options, expected.options);
    }
}

// All-on and all-off set the whole HUD word instead of toggling. From 0 or 0x80, all-on gives 251;
// from 0 or 251, all-off gives 0. Only the view is preset, yet the stored copy must reach the same
// value.
TEST_F(ViewCommands, AllOnAndAllOffSetTheWholeDisplayWhateverItWas)
{
    struct Case {
        int from;
        int id;
        int expected;
    };
    for (const Case& c : {Case{0, CMD_3D_HUD_ALL_ON, 251}, Case{0x80, CMD_3D_HUD_ALL_ON, 251},
                          Case{0, CMD_3D_HUD_ALL_OFF, 0}, Case{251, CMD_3D_HUD_ALL_OFF, 0}}) {
        SCOPED_TRACE(c.from);
        view->nSetHUDModeFlagOn(c.from);
        Command(c.id);
        EXPECT_EQ(view->nGetHUDMode(), c.expected);
        EXPECT_EQ(extensions->nGetHUDMode(), c.expected);
    }
}

// Viewpoints A, B and C stand at x 1, 2 and 3, so item n (counted from 0) must put the camera at x
// = n + 1. The order 1, 0, 2 makes each step move the camera. With animation off, the camera jumps
// at once and its animation mode stays 0.
TEST_F(ViewCommands, ViewPointItemNGoesToViewPointNAndItemsBeyondTheListDoNothing)
{
    AddViewPoint("A", {1, 0, 5}, {0, 0, -1});
    AddViewPoint("B", {2, 0, 5}, {0, 0, -1});
    AddViewPoint("C", {3, 0, 5}, {0, 0, -1});
    view->lSetClassFlagOff(VIEW3D_CLASS_ANIMATE_VIEWPOINTS);
    for (int n : {1, 0, 2}) {
        SCOPED_TRACE(n);
        Command(CMD_VIEWPOINT_BASE + n);
        EXPECT_FLOAT_EQ(Position().x, static_cast<float>(n + 1));
        EXPECT_EQ(camera->nGetAnimationMode(), 0);
    }
    // Item 3 is past the three viewpoints, and 0xFFFF is not a view command; neither may move the
    // camera from x = 3, where item 2 left it.
    Command(CMD_VIEWPOINT_BASE + 3);
    Command(0xFFFF);
    EXPECT_FLOAT_EQ(Position().x, 3.0f);
}

TEST_F(ViewCommands, TheAuthoringNoticeShowsOncePerSessionHoweverManyViewsSwitch)
{
    // Clears the recorded message boxes, so the count below covers only this test.
    win32::ResetMessageBoxes();
    Command(CMD_3D_AUTHOR);
    EXPECT_EQ(view->nGetNavigationMode(), NAVIGATION_AUTHOR);
    // A second view on the same frame gets the same command through its MessageProc. One box in
    // total across both views and three switches shows that the notice is shown once per session,
    // not once per view.
    RecordingView* second = new RecordingView(CID_3DCONTAINER, frame, nullptr, mgr);
    second->MessageProc(window, WM_COMMAND, CMD_3D_AUTHOR, 0);
    Command(CMD_3D_AUTHOR);
    const std::vector<win32::MessageBoxRecord> boxes = win32::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Sorry, this Tazel feature is not available yet");
    // The about page is named by its path on this machine, in the data directory.
    char data[RESOURCE_PATH_SIZE] = {};
    // Fills `data` with the kit's data directory, the same place the notice text names.
    mgr->GetDataPath(data, sizeof data);
    EXPECT_EQ(boxes[0].text, "VRML in-place authoring will not be functional until the next beta release. See " +
                                 win32::NativePath(std::string(data) + "tazel.htm") + " for news.");
    // The path in the notice must contain no backslash, whatever form GetDataPath returns it in.
    EXPECT_EQ(boxes[0].text.find('\\'), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].type & MB_TASKMODAL, MB_TASKMODAL);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);
}

TEST_F(ViewCommands, TheAboutPageIsAFileURLOnItsOwnDriveOrThePlainPathForBrowserType1)
{
    OvexResourceMgr* resources = mgr->pGetOvexResourceMgr();
    struct Case {
        const char* dataPath;
        int browserType;
        const char* url;
    };
    for (const Case& c : {Case{"C:\\HOST\\PLUGINS\\DATA\\", 0, "file://localhost/C|/HOST/PLUGINS/DATA/tazel.htm"},
                          Case{"D:\\TAZEL\\DATA\\", 2, "file://localhost/D|/TAZEL/DATA/tazel.htm"},
                          Case{"C:\\HOST\\PLUGINS\\DATA\\", 1, "C:\\HOST\\PLUGINS\\DATA\\tazel.htm"}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(View3DAboutURL(resources, c.dataPath, c.browserType), c.url);
    }
    // The command posts it as a posted text; the home page is the same page unless tazel.ini names one.
    mgr->szSetDataPath("D:\\TAZEL\\DATA\\");
    extensions->nSetBrowserType(0);
    Command(CMD_3D_ABOUT);
    EXPECT_EQ(PostedURL(), "file://localhost/D|/TAZEL/DATA/tazel.htm");
    // PostedURL removed the about posting, so this check sees only the home page's message; with
    // no HomePage in the ini file, it names the same page.
    Command(CMD_3D_HOME_PAGE);
    EXPECT_EQ(PostedURL(), "file://localhost/D|/TAZEL/DATA/tazel.htm");
}

TEST_F(ViewCommands, TheHomePageComesFromTheIniFile)
{
    // Appends a [Tazel] section to the fixture's ini file; the home page command must post its
    // HomePage value unchanged.
    std::ofstream(iniFile, std::ios::app) << "[Tazel]\nHomePage=http://tazel.example/news.htm\n";
    Command(CMD_3D_HOME_PAGE);
    EXPECT_EQ(PostedURL(), "http://tazel.example/news.htm");
}

TEST_F(ViewCommands, TheMenuChecksAndGreysItsItemsByTheSettingsWords)
{
    // Popup 0 of the view's menu resource is the menu the view fills in on WM_INITMENUPOPUP.
    HMENU menu = LoadMenu(Ovex3DModuleInstance(), MAKEINTRESOURCE(IDM_3DCONTAINER_MENU));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    const auto checked = [&](UINT id) { return (GetMenuState(popup, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    const auto grey = [&](UINT id) { return (GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    struct Case {
        Words words;
        std::vector<UINT> on;
        std::vector<UINT> off;
        bool collisionGrey;
    };
    // The two rows use different modes and words, and most ids checked in one row are expected
    // clear in the other, so a handler that never updates the marks fails one of the rows. Item
    // 61076 is grey only under the first row's words; 61077 and 61078 are grey under both.
    const Case cases[] = {
        {{NAVIGATION_FLY, 0xA0, 0x10, 0x0590},
         {61001, 61100, 61086, 61083, 61090, 61098, 61050, 61056},
         {61000, 61002, 61075, 61097, 61082, 61084, 61076, 61077, 61078, 61051, 61053, 61054, 61030, 61031, 61032,
          61062, 61063},
         true},
        {{NAVIGATION_POINT, 0x4B, 0x0C, 0x024F},
         {61002, 61075, 61097, 61082, 61084, 61076, 61077, 61078, 61051, 61053, 61054},
         {61000, 61001, 61100, 61086, 61083, 61090, 61098, 61050, 61056},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.options);
        SetWords(c.words);
        // Marks left from before are cleared first.
        for (UINT id : {61030u, 61062u, 61000u})
            CheckMenuItem(popup, id, MF_BYCOMMAND | MF_CHECKED);
        // Passing the popup as wParam is what makes the view set the checks and greys on that
        // menu.
        Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        for (UINT id : c.on)
            EXPECT_TRUE(checked(id)) << id;
        for (UINT id : c.off)
            EXPECT_FALSE(checked(id)) << id;
        EXPECT_EQ(grey(61076), c.collisionGrey);
        EXPECT_TRUE(grey(61077));
        EXPECT_TRUE(grey(61078));
    }
    DestroyMenu(menu);
}

TEST_F(ViewCommands, TheViewsTwoMenusHoldTheirItemsInOrder)
{
    // Reads each item's text by position into a zero-filled buffer, so an item with no text comes
    // back as "".
    const auto texts = [](HMENU menu) {
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64] = {};
            GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            out.push_back(text);
        }
        return out;
    };
    struct Case {
        int id;
        const char* title;
        std::vector<std::string> items;
        int lightsAt;
        std::vector<std::string> lights;
    };
    const Case cases[] = {
        {IDM_3DCONTAINER_MENU,
         "3D &Container",
         {"&Navigation", "&Lights", "&Detail", "", "&Heads up Display", "&Options", "", "&About Tazel..."},
         1,
         {"&Headlight", "", "&Smooth Shading", "&Flat Shading", "", "&Increase Intensity\tCtrl +",
          "&Decrease Intensity\tCtrl -"}},
        {IDM_3DCONTAINER_AUTHOR_MENU,
         "3D &Container Author",
         {"&Navigation", "&Lights", "&Detail", "&Heads up Display", "&Window", "&Options", "&New",
          "Save as &VRML...", "&Properties..."},
         1,
         {"&Headlight", "&Smooth Shading", "&Flat Shading", "Light &X Axis", "Light &Y Axis", "Light &Z Axis",
          "&Increase Intensity", "&Decrease Intensity", "Show L&ight Objects"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        HMENU menu = LoadMenu(Ovex3DModuleInstance(), MAKEINTRESOURCE(static_cast<WORD>(c.id)));
        ASSERT_NE(menu, nullptr);
        char title[64] = {};
        GetMenuString(menu, 0, title, sizeof title, MF_BYPOSITION);
        EXPECT_STREQ(title, c.title);
        HMENU popup = GetSubMenu(menu, 0);
        // Position 0 of each menu bar is the popup; the popup's item at `lightsAt` is the Lights
        // submenu that is compared next.
        EXPECT_EQ(texts(popup), c.items);
        EXPECT_EQ(texts(GetSubMenu(popup, c.lightsAt)), c.lights);
        DestroyMenu(menu);
    }
    // Grey items of the author menu stay grey; the background parsing item is grey and checked in both.
    HMENU author = LoadMenu(Ovex3DModuleInstance(), MAKEINTRESOURCE(IDM_3DCONTAINER_AUTHOR_MENU));
    // These author-menu items are grey in the resource itself, before any view handles the menu.
    for (UINT id : {61103u, 61104u, 61105u, 61026u, 61025u, 61061u, 61085u})
        EXPECT_NE(GetMenuState(author, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    EXPECT_EQ(GetMenuState(author, 61081, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_GRAYED | MF_CHECKED);
    DestroyMenu(author);
}

// The chosen object is set through the container manager. The view, the frame and a parentless
// object must all survive CMD_DELETE, and the command must still return 0. Only `deep`, an object
// inside a container inside the view, is removed, and its container stays. With nothing chosen,
// the command deletes nothing.
TEST_F(ViewCommands, DeleteRemovesOnlyAnObjectInsideTheView)
{
    OvexContainerMgr* containers = mgr->pGetOvexContainerMgr();
    auto* inner = new Ovex3DContainer(CID_3DCONTAINER, view, nullptr, mgr);
    auto* deep = new Ovex3DObject(CID_3DOBJECT, inner, nullptr, mgr);
    Ovex3DObject outside(CID_3DOBJECT, nullptr, nullptr, mgr);
    for (OvexObject* kept : {static_cast<OvexObject*>(view), static_cast<OvexObject*>(frame),
                             static_cast<OvexObject*>(&outside)}) {
        containers->SetChosenObject(kept);
        EXPECT_EQ(Command(CMD_DELETE), 0);
        EXPECT_TRUE(OvexObjectRegistry::IsLive(kept));
    }
    containers->SetChosenObject(deep);
    Command(CMD_DELETE);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(deep));
    EXPECT_TRUE(OvexObjectRegistry::IsLive(inner));
    containers->SetChosenObject(nullptr);
    Command(CMD_DELETE);
    EXPECT_TRUE(OvexObjectRegistry::IsLive(view));
}

TEST_F(ViewCommands, ThePopUpMenuStartsWithTheViewPointsAndForgetsThemWhenItCloses)
{
    AddViewPoint("Front", {0, 0, 5}, {0, 0, -1});
    // Throws away earlier records, so exactly one menu must be recorded below.
    win32::TakeTrackedPopupMenus();
    view->realMenus = true;
    // Naming the class runs Ovex3DContainer's own OpenObjectMenu, not an override in the test
    // view's class.
    view->Ovex3DContainer::OpenObjectMenu(nullptr, 10, 20, 0);
    const std::vector<win32::TrackedPopupMenu> tracked = win32::TakeTrackedPopupMenus();
    ASSERT_EQ(tracked.size(), 1u);
    ASSERT_GE(tracked[0].items.size(), 3u);
    EXPECT_EQ(tracked[0].items[0], "&ViewPoints");
    EXPECT_EQ(tracked[0].items[1], "");
    EXPECT_EQ(tracked[0].items[2], "&Navigation");
    EXPECT_EQ(tracked[0].owner, window);
    EXPECT_EQ(tracked[0].flags & TPM_RIGHTBUTTON, TPM_RIGHTBUTTON);
    // After tracking, the menu handle is already destroyed and the view no longer holds its
    // viewpoint submenu. Opening the menu also makes the view the chosen object.
    EXPECT_FALSE(IsMenu(tracked[0].menu));
    EXPECT_EQ(view->hGetViewPointMenu(), nullptr);
    EXPECT_EQ(mgr->pGetOvexContainerMgr()->GetChosenObject(), view);

    // No menu under view types 9 and 18, or when the menu operation is refused.
    for (int type : {9, 18}) {
        frame->nSetViewType(type);
        // With view type 9 or 18 set on the frame, no menu is tracked; the same holds when the
        // restricted-menu flag is set below.
        view->Ovex3DContainer::OpenObjectMenu(nullptr, 10, 20, 0);
        EXPECT_TRUE(win32::TakeTrackedPopupMenus().empty()) << type;
    }
    frame->nSetViewType(0);
    view->SetRestrictedOpFlagOn(OBJECT_RESTRICT_MENU);
    view->Ovex3DContainer::OpenObjectMenu(nullptr, 10, 20, 0);
    EXPECT_TRUE(win32::TakeTrackedPopupMenus().empty());
}

// Shift+F10 and the Menu key open the view's menu from the keyboard: at the view's corner, not at the mouse far
// away, with its first item lit.
TEST_F(ViewCommands, TheKeyboardOpensTheMenuAtTheViewWithItsFirstItemLit)
{
    view->realMenus = true;
    SetFocus(window);
    // The cursor is sent far from the view, so a menu placed at the mouse would fall outside the
    // window's rectangle.
    SetCursorPos(900, 700);
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> keys;
    };
    for (const Case& c : {Case{"Shift+F10", {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}},
                          Case{"the Menu key", {{VK_APPS, true}, {VK_APPS, false}}}}) {
        SCOPED_TRACE(c.what);
        win32::TakeTrackedPopupMenus();
        for (const auto& [key, down] : c.keys)
            win32::InjectKey(key, down);
        win32::PumpWaitingMessages();
        const std::vector<win32::TrackedPopupMenu> tracked = win32::TakeTrackedPopupMenus();
        ASSERT_EQ(tracked.size(), 1u);
        ASSERT_FALSE(tracked[0].items.empty());
        EXPECT_EQ(tracked[0].items[0], "&ViewPoints");
        // `lit` 0 means the first item, the ViewPoints submenu, is highlighted when the menu
        // opens.
        EXPECT_EQ(tracked[0].lit, 0);
        RECT placed;
        GetWindowRect(window, &placed);
        EXPECT_TRUE(PtInRect(&placed, tracked[0].at)) << tracked[0].at.x << "," << tracked[0].at.y;
    }
}

// The 2 x 2 x 2 box is moved so its centre is (50, 0, 0). Each view must put the camera 5 units
// from that centre, on the +y, +x or +z side, with the look-at read back as the unit direction
// toward the box. The pan total is set to 30 before each command, which must reset it to 0.
TEST_F(ViewCommands, TopSideAndFrontViewsLookAtTheBoxFromOutside)
{
    Ovex3DObject* object = Object3DFromObject(view->InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
    ASSERT_NE(object, nullptr);
    _Ovex3dState state;
    object->SetShapeCube(2, 2, 2, &state);
    const _Ovex3dTranslation move{50, 0, 0};
    object->Translate(&move, OVEX3D_COMBINE_POST, 0);
    struct Case {
        int id;
        _Ovex3dPoint position;
        _Ovex3dPoint lookAt;
    };
    for (const Case& c : {Case{CMD_3D_VIEW_TOP, {50, 5, 0}, {0, -1, 0}}, Case{CMD_3D_VIEW_SIDE, {55, 0, 0}, {-1, 0, 0}},
                          Case{CMD_3D_VIEW_FRONT, {50, 0, 5}, {0, 0, -1}}}) {
        SCOPED_TRACE(c.id);
        camera->fSetPanTotal(30);
        Command(c.id);
        const _Ovex3dPoint p = Position();
        _Ovex3dPoint a{};
        camera->GetLookAt(&a);
        EXPECT_NEAR(p.x, c.position.x, 1e-3);
        EXPECT_NEAR(p.y, c.position.y, 1e-3);
        EXPECT_NEAR(p.z, c.position.z, 1e-3);
        EXPECT_NEAR(a.x, c.lookAt.x, 1e-3);
        EXPECT_NEAR(a.y, c.lookAt.y, 1e-3);
        EXPECT_NEAR(a.z, c.lookAt.z, 1e-3);
        EXPECT_EQ(camera->fGetPanTotal(), 0);
    }
}

TEST_F(ViewCommands, CommandsThatNeedACameraFrameOrBarDoNothingWithoutOne)
{
    // A container with no parent, window or camera.
    Ovex3DContainer bare(CID_3DCONTAINER, nullptr, nullptr, mgr);
    bare.CreateViewPoint();
    // The test checks only that each command, and InitToolbar and HandleInitMenu below, returns
    // without failing on the missing camera, frame, bar or window.
    for (int id : {CMD_DELETE, CMD_OPENURL, CMD_INLINEEND, CMD_3D_AUTHOR, CMD_3D_DRAW_SOLID, CMD_3D_SHADE_FLAT,
                   CMD_3D_ABOUT, CMD_3D_PRESERVE_ASPECT, CMD_3D_OPTIMIZE_WINDOW, CMD_3D_HOME_PAGE,
                   CMD_3D_NAVIGATION_BAR, CMD_3D_CHAT_BAR, CMD_3D_CHAT_TOGGLE, CMD_3D_HEADLIGHT, CMD_3D_VIEW_TOP,
                   CMD_3D_VIEW_FRONT, CMD_VIEWPOINT_BASE, CMD_3D_HOST_COMMAND}) {
        SCOPED_TRACE(id);
        bare.MessageProc(nullptr, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    bare.InitToolbar();
    bare.HandleInitMenu(nullptr);
    // Discards any boxes these calls recorded, so none carry into later tests.
    win32::TakeMessageBoxes();
}

TEST_F(ViewCommands, TheNavigationBarIsBoundToTheViewAndShowsItsModeAndTheChatBar)
{
    // The bar is found by its control id IDC_NAVIGATION_BAR on the frame.
    auto* bar = new OvexContainer(CID_TOOLBAR, frame, nullptr, mgr);
    bar->nSetControlID(IDC_NAVIGATION_BAR);
    // The mode buttons are one radio group, as on the frame's own bar; another radio button of the group
    // that is checked loses its check when a mode is selected.
    std::vector<OvexObject*> modes;
    // One radio button per id from walk to author. The check loop below expects four, with the
    // point button third.
    for (int id = CMD_3D_WALK; id <= CMD_3D_AUTHOR; ++id) {
        auto* button = new OvexRadioButton(CID_RADIOBUTTON, bar, nullptr, mgr);
        button->nSetControlID(static_cast<unsigned int>(id));
        button->nSetGroupID(1);
        modes.push_back(button);
    }
    auto* other = new OvexRadioButton(CID_RADIOBUTTON, bar, nullptr, mgr);
    other->nSetControlID(61010);
    other->nSetGroupID(1);
    other->SetStateFlagOn(OBJECT_STATE_CHECKED);
    // A button and a bar share IDC_CHAT_BAR. The bar starts hidden, so selecting point must leave
    // the button unchecked.
    auto* chatButton = new OvexObject(CID_OBJECT, bar, nullptr, mgr);
    chatButton->nSetControlID(IDC_CHAT_BAR);
    auto* chatBar = new OvexContainer(CID_TOOLBAR, frame, nullptr, mgr);
    chatBar->nSetControlID(IDC_CHAT_BAR);
    chatBar->SetStateFlagOn(OBJECT_STATE_HIDDEN);

    // Selecting a mode binds the bar to the view as its responder. It also sets the bar's position
    // method to 11, marks the bar never to be written to disk and turns the navigation bar option
    // on. Only the point button ends up checked; the other checked button in group 1 loses its
    // check.
    Command(CMD_3D_POINT);
    EXPECT_EQ(bar->pGetResponderObject(), view);
    EXPECT_EQ(bar->nGetPositionMethod(), 11);
    EXPECT_EQ(bar->bGetNeverWriteToDisk(), 1);
    EXPECT_NE(view->lGetOptions() & VIEW3D_OPTION_NAVIGATION_BAR, 0);
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ((modes[static_cast<std::size_t>(mode)]->nGetState() & OBJECT_STATE_CHECKED) != 0, mode == 2) << mode;
    EXPECT_EQ(chatButton->nGetState() & OBJECT_STATE_CHECKED, 0);
    EXPECT_EQ(other->nGetState() & OBJECT_STATE_CHECKED, 0);

    // 61090 hides the shown bar and clears the option, and shows it again.
    Command(CMD_3D_NAVIGATION_BAR);
    EXPECT_NE(bar->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_EQ(view->lGetOptions() & VIEW3D_OPTION_NAVIGATION_BAR, 0);
    EXPECT_EQ(extensions->lGetOptions() & VIEW3D_OPTION_NAVIGATION_BAR, 0);
    Command(CMD_3D_NAVIGATION_BAR);
    EXPECT_EQ(bar->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_NE(view->lGetOptions() & VIEW3D_OPTION_NAVIGATION_BAR, 0);

    chatBar->SetStateFlagOff(OBJECT_STATE_HIDDEN);
    // With the chat bar now shown, the next mode change checks the chat button, and the mode
    // buttons move from point to walk.
    Command(CMD_3D_WALK);
    EXPECT_NE(chatButton->nGetState() & OBJECT_STATE_CHECKED, 0);
    EXPECT_NE(modes[0]->nGetState() & OBJECT_STATE_CHECKED, 0);
    EXPECT_EQ(modes[2]->nGetState() & OBJECT_STATE_CHECKED, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Whole road

TEST_F(ViewCommands, ARightClickChoiceOfTheSecondViewPointAnimatesThereAndThePictureShowsTheGreenFace)
{
    // Clears every HUD bit before the scene is drawn and sampled.
    view->nSetHUDModeFlagOn(0);
    // A red cube whose left face (-x) is covered by a thin green plate.
    const auto add = [&](float w, float h, float d, float x, float r, float g, float b) {
        Ovex3DObject* object = Object3DFromObject(view->InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
        ASSERT_NE(object, nullptr);
        _Ovex3dState state;
        state.flags = OVEX3D_STATE_COLOR | OVEX3D_STATE_DIFFUSE;
        const float colour[3] = {r, g, b};
        std::copy(colour, colour + 3, state.color);
        std::copy(colour, colour + 3, state.diffuseColor);
        ASSERT_NE(object->SetShapeCube(w, h, d, &state), nullptr);
        const _Ovex3dTranslation move{x, 0, 0};
        object->Translate(&move, OVEX3D_COMBINE_POST, 0);
    };
    add(1, 1, 1, 0, 1, 0, 0);
    // The plate is 0.02 thick and centred at x = -0.52, so it spans -0.53 to -0.51, just outside
    // the red cube's face at -0.5. It is 0.98 on a side, so seen from -x it covers the middle of
    // that face.
    add(0.02f, 0.98f, 0.98f, -0.52f, 0, 1, 0);
    Ovex3DViewPoint* front = AddViewPoint("Front", {0, 0, 5}, {0, 0, -1});
    AddViewPoint("Left", {-5, 0, 0}, {1, 0, 0});
    ASSERT_NE(front, nullptr);
    // Starts the camera at the front viewpoint, so choosing the second one has a distance to
    // animate.
    view->GoToViewPoint(front, 0);
    view->lSetLastRenderDuration(0);

    // Turns viewpoint animation on, which the assertion requires before the menu choice.
    Command(CMD_3D_ANIMATE_VIEWPOINTS);
    ASSERT_NE(view->lGetClassFlags() & VIEW3D_CLASS_ANIMATE_VIEWPOINTS, 0);
    view->realMenus = true;
    // The scripted menu answers with item 1, the second viewpoint, "Left" at (-5, 0, 0). The
    // choice comes back as a WM_COMMAND posted to the window and is dispatched by hand.
    win32::ScriptPopupMenuChoices({CMD_VIEWPOINT_BASE + 1});
    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(160, 120));
    Send(WM_RBUTTONUP, 0, At(160, 120));
    ASSERT_EQ(view->menus.size(), 1u);
    MSG chosen{};
    ASSERT_TRUE(PeekMessage(&chosen, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(chosen.wParam)), CMD_VIEWPOINT_BASE + 1);
    DispatchMessage(&chosen);

    // The view's own timer moves the camera, one step per period of the manual clock.
    ASSERT_NE(view->bGetHasRenderTimer(), 0);
    // The timer period is the next due time minus now on the manual clock.
    const std::int64_t period = win32::NextTimerDueMs() - static_cast<std::int64_t>(GetTickCount());
    ASSERT_GT(period, 0);
    int ticks = 0;
    // Each step advances the clock exactly to the next due time, so one loop pass is one timer
    // tick. The cap of 100 stops the loop if the animation never ends. The move must take 15 ticks
    // and end at the Left viewpoint.
    while (camera->nGetAnimationMode() != 0 && ticks < 100) {
        win32::StepClock(static_cast<std::uint64_t>(win32::NextTimerDueMs() - static_cast<std::int64_t>(GetTickCount())));
        ++ticks;
    }
    EXPECT_EQ(ticks, 15);
    EXPECT_NEAR(Position().x, -5, 1e-3);
    EXPECT_NEAR(Position().z, 0, 1e-3);
    const int renders = view->renders;
    // Ten more periods after arrival must not add a render.
    win32::StepClock(static_cast<std::uint64_t>(10 * period));
    EXPECT_EQ(view->renders, renders) << "arrived: the ticks draw nothing";

    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    const win32::Surface& surface = Surface();
    EXPECT_TRUE(surface.SavePng((OutputDir() / "view3d-viewpoint-left.png").string()));
    // The centre pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. From the
    // Left viewpoint, green must be above 40 and more than twice each of the others, which shows
    // the plate covers the centre.
    const std::uint32_t middle = surface.Pixel(kWidth / 2, kHeight / 2);
    const unsigned red = (middle >> 16) & 255, green = (middle >> 8) & 255, blue = middle & 255;
    EXPECT_GT(green, 40u) << std::hex << middle;
    EXPECT_GT(green, 2 * red) << std::hex << middle;
    EXPECT_GT(green, 2 * blue) << std::hex << middle;
}
