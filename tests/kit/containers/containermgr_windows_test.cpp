// The container manager on real windows of the stand-in: finding containers from windows and screen
// points, the keyboard extended-selection timer on a manual clock, and the resynchronisation passes that
// re-read and re-expand the views of a changed folder file.

#include "kit/containers/ovexcontainer.h"
#include "kit/object_texts.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/objectbits.h"
#include "kit/core/objectwindowproc.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/timers.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// A container that logs its folder-file operations and repaints, and counts the timer ticks it gets.
class Folder : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_TIMER)
            timerTicks.push_back(wParam);
        return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
    }
    int LoadHeader(const char* file) override
    {
        Log().push_back(TitleOf(this) + " LoadHeader " + file);
        return 0;
    }
    int ReLoadHeader(const char* file) override
    {
        Log().push_back(TitleOf(this) + " ReLoadHeader " + file);
        return 0;
    }
    int Fill(OvexStream* stream) override
    {
        Log().push_back(TitleOf(this) + " Fill" + (stream == nullptr ? "" : " stream"));
        if (deleteWhenFilled) {
            delete this;
            return 0;
        }
        return 1;
    }
    void ArrangeChildren(int rearrange, int columns, int cellWidth, int cellHeight) override
    {
        Log().push_back(TitleOf(this) + " Arrange " + std::to_string(rearrange) + std::to_string(columns)
                        + std::to_string(cellWidth) + std::to_string(cellHeight));
    }
    void Paint(unsigned int mode, HDC, RECT*) override
    {
        Log().push_back(TitleOf(this) + " Paint " + std::to_string(mode));
    }

    std::vector<WPARAM> timerTicks;
    bool deleteWhenFilled = false;
};

// An entry of a tree view: logs its expansions with the painting deferral of its view at that moment, and
// shows its expanded state the way a tree view does, after its own entries are in.
class TreeEntry : public OvexObject {
public:
    using OvexObject::OvexObject;
    void ExpandCollapse(int how) override
    {
        OvexContainer* view = pGetParentContainer();
        Log().push_back(TitleOf(this) + " ExpandCollapse " + std::to_string(how) + " deferred "
                        + std::to_string(view != nullptr ? view->bGetDontPaintNow() : -1));
        if (onExpandCollapse) {
            // Copied: the action may delete this entry.
            auto action = onExpandCollapse;
            if (action(this, how))
                return;
        }
        if (how == 0) {
            if ((nGetState() & OBJECT_STATE_EXPANDED) != 0)
                SetStateFlagOff(OBJECT_STATE_EXPANDED);
            else
                SetStateFlagOn(OBJECT_STATE_EXPANDED);
        }
    }
    int IsExpandable() override { return expandable; }

    int expandable = 0;
    // Returns true when the entry is gone.
    std::function<bool(TreeEntry*, int)> onExpandCollapse;
};

// Makes the history folder a logging container.
class FolderFactory : public OvexInstantiationMgr {
public:
    using OvexInstantiationMgr::OvexInstantiationMgr;
    OvexObject* NewObject(int classId, const char* typeName, OvexContainer* parent, OvexObject* after) override
    {
        if (classId == CID_CONTAINER && parent == nullptr) {
            auto* folder = new Folder(CID_CONTAINER, nullptr, after, pGetSessionMgr());
            folder->SetTitle("history");
            return folder;
        }
        return OvexInstantiationMgr::NewObject(classId, typeName, parent, after);
    }
};

class ContainerMgrWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        Log().clear();
        InitializeHandleArray();
        for (const char* name : {"OvexContainer", "3DMDIOvexContainer", "ovexToolBar", "OvexObject", "Frame"}) {
            WNDCLASS wc;
            wc.lpfnWndProc = ObjectWindowProc;
            wc.cbWndExtra = 12;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClass(&wc), 0);
        }
        resources = std::make_unique<OvexResourceMgr>(nullptr, &session);
        session.pSetOvexResourceMgr(resources.get());
        session.pSetOvexContainerMgr(&containerMgr);
        sessionRoot = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
        session.pSetSessionContainer(sessionRoot.get());
    }
    void TearDown() override
    {
        sessionRoot.reset();
        session.pSetSessionContainer(nullptr);
        // The history and the cache go before the managers they were made with.
        ownedContainerMgr.reset();
        session.pSetOvexContainerMgr(nullptr);
        session.pSetOvexInstantiationMgr(nullptr);
        session.pSetOvexResourceMgr(nullptr);
        resources.reset();
        DeleteHandleArray();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    HWND Window(const char* className, HWND parent, RECT at, LONG_PTR id = 0, const char* text = "")
    {
        const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        return CreateWindowEx(0, className, text, style, at.left, at.top, at.right - at.left, at.bottom - at.top,
                              parent, reinterpret_cast<HMENU>(id), nullptr, nullptr);
    }

    // A container of the session shown in `hwnd` (none: windowless).
    Folder* NewFolder(const char* title, HWND hwnd = nullptr, OvexContainer* parent = nullptr)
    {
        auto* folder = new Folder(CID_CONTAINER, parent != nullptr ? parent : sessionRoot.get(), nullptr, &session);
        folder->SetTitle(title);
        if (hwnd != nullptr) {
            folder->hwndSetObject(hwnd);
            folder->AttachObjectToWindow(0);
        }
        return folder;
    }

    std::set<OvexObject*> SessionChildren()
    {
        std::set<OvexObject*> children;
        for (OvexObject* child = sessionRoot->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
            children.insert(child);
        return children;
    }

    // The scratch container a resynch request makes among the session's containers.
    OvexContainer* RequestMakingScratch(OvexContainer* changed, const char* file)
    {
        const std::set<OvexObject*> before = SessionChildren();
        EXPECT_EQ(containerMgr.RequestResynch(changed, file), 1);
        OvexContainer* scratch = nullptr;
        for (OvexObject* child : SessionChildren()) {
            if (before.count(child) == 0) {
                EXPECT_EQ(scratch, nullptr) << "one scratch container";
                scratch = ContainerFromObject(child);
            }
        }
        return scratch;
    }

    static std::vector<std::string> Files(OvexContainer* container)
    {
        std::vector<std::string> files;
        for (OvexObject* child = container->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            char file[OBJECT_PATH_SIZE] = {};
            files.emplace_back(child->GetFile(file, sizeof file));
        }
        return files;
    }

    static bool Requested(OvexObject* object) { return (object->nGetRequest() & OBJECT_REQUEST_RESYNCH) != 0; }

    TempFolder config{true};
    OvexSessionMgr session;
    std::unique_ptr<OvexContainerMgr> ownedContainerMgr = std::make_unique<OvexContainerMgr>(&session);
    OvexContainerMgr& containerMgr = *ownedContainerMgr;
    std::unique_ptr<OvexResourceMgr> resources;
    std::unique_ptr<OvexContainer> sessionRoot;
};

// ---- Containers from windows and points ----------------------------------------------------------------

TEST_F(ContainerMgrWindows, ContainerFromWindowTakesOnlyKitWindowsThatHoldALiveContainer)
{
    Folder* mdi = NewFolder("mdi", Window("3DMDIOvexContainer", nullptr, {0, 0, 50, 50}));
    Folder* toolbar = NewFolder("toolbar", Window("ovexToolBar", nullptr, {0, 0, 50, 50}));
    Folder* inObjectWindow = NewFolder("object window", Window("OvexObject", nullptr, {0, 0, 50, 50}));
    auto* plain = new OvexObject(CID_OBJECT, sessionRoot.get(), nullptr, &session);
    plain->hwndSetObject(Window("OvexObject", nullptr, {0, 0, 50, 50}));
    plain->AttachObjectToWindow(0);

    // A standard control whose control id names a container in the handle table is still no kit window.
    const int index = AddHandleToArray(static_cast<OvexObject*>(mdi));
    HWND edit = Window("Edit", mdi->hwndGetObject(), {0, 0, 20, 20}, index);
    // A window of another class, even with a container in its window long 0.
    HWND frame = Window("Frame", nullptr, {0, 0, 50, 50});
    SetWindowLongPtr(frame, 0, reinterpret_cast<LONG_PTR>(toolbar));
    HWND empty = Window("OvexContainer", nullptr, {0, 0, 50, 50});
    HWND forged = Window("OvexContainer", nullptr, {0, 0, 50, 50});
    SetWindowLongPtr(forged, 0, 0x5A5A5A50);
    HWND destroyed = Window("OvexContainer", nullptr, {0, 0, 50, 50});
    DestroyWindow(destroyed);

    struct Case {
        const char* what;
        HWND hwnd;
        OvexContainer* expected;
    };
    for (const Case& c : {Case{"3D MDI class", mdi->hwndGetObject(), mdi},
                          Case{"toolbar class in mixed case", toolbar->hwndGetObject(), toolbar},
                          Case{"object class holding a container", inObjectWindow->hwndGetObject(), inObjectWindow},
                          Case{"object class holding a plain object", plain->hwndGetObject(), nullptr},
                          Case{"standard control", edit, nullptr},
                          Case{"foreign class", frame, nullptr},
                          Case{"kit window without object", empty, nullptr},
                          Case{"kit window with a forged long", forged, nullptr},
                          Case{"destroyed window", destroyed, nullptr},
                          Case{"no window", nullptr, nullptr}})
        EXPECT_EQ(containerMgr.ContainerFromWindow(c.hwnd), c.expected) << c.what;
}

TEST_F(ContainerMgrWindows, ContainerFromPointFindsTheDeepestWindowUnderTheScreenPoint)
{
    // frame at (200,100), 300 x 200; in it `view` at (20,20) 150 x 100; in that an edit control at (10,10)
    // and a kit child at (60,10), each 40 x 30.
    HWND frameWindow = Window("OvexContainer", nullptr, {200, 100, 500, 300});
    Folder* frame = NewFolder("frame", frameWindow);
    HWND viewWindow = Window("OvexContainer", frameWindow, {20, 20, 170, 120});
    Folder* view = NewFolder("view", viewWindow, frame);
    HWND edit = Window("Edit", viewWindow, {10, 10, 50, 40});
    HWND innerWindow = Window("3DMDIOvexContainer", viewWindow, {60, 10, 100, 40});
    Folder* inner = NewFolder("inner", innerWindow, view);

    struct Case {
        POINT screen;
        HWND deepest;
        OvexContainer* expected;
    };
    for (const Case& c : {Case{{205, 105}, frameWindow, frame}, Case{{499, 299}, frameWindow, frame},
                          Case{{225, 125}, viewWindow, view}, Case{{369, 219}, viewWindow, view},
                          Case{{235, 135}, edit, nullptr},  // the control's kit parent does not stand in
                          Case{{285, 135}, innerWindow, inner}, Case{{319, 159}, innerWindow, inner}}) {
        EXPECT_EQ(containerMgr.ChildWindowFromPoint(frameWindow, c.screen), c.deepest)
            << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(containerMgr.ContainerFromPoint(&c.screen), c.expected) << c.screen.x << "," << c.screen.y;
    }

    // Outside every window, and no point at all.
    const POINT outside{600, 50};
    EXPECT_EQ(containerMgr.ContainerFromPoint(&outside), nullptr);
    EXPECT_EQ(containerMgr.ContainerFromPoint(nullptr), nullptr);
    // A point beside a window's children stays with the window; a window that is gone comes back as it is.
    EXPECT_EQ(containerMgr.ChildWindowFromPoint(viewWindow, POINT{360, 210}), viewWindow);
    EXPECT_EQ(containerMgr.ChildWindowFromPoint(frameWindow, outside), frameWindow);
    HWND gone = Window("OvexContainer", nullptr, {0, 0, 10, 10});
    DestroyWindow(gone);
    EXPECT_EQ(containerMgr.ChildWindowFromPoint(gone, POINT{205, 105}), gone);

    // A hidden frame is found under no point.
    ShowWindow(frameWindow, SW_HIDE);
    const POINT inInner{285, 135};
    EXPECT_EQ(containerMgr.ContainerFromPoint(&inInner), nullptr);
}

// ---- Keyboard extended selection ------------------------------------------------------------------------

TEST_F(ContainerMgrWindows, ExtendedSelectionTimerTicksEvery500MsOnTheFocusedContainerUntilTheModeEnds)
{
    win32::ScopedManualClock clock;
    HWND frameWindow = Window("OvexContainer", nullptr, {0, 0, 200, 200});
    Folder* frame = NewFolder("frame", frameWindow);
    SetFocus(frameWindow);

    containerMgr.nSetKeyboardExtendedSelectionMode(1);
    EXPECT_EQ(containerMgr.nGetKeyboardExtendedSelectionMode(), 1);
    const int timer = containerMgr.uGetExtendedSelectionTimer();
    ASSERT_NE(timer, -1);
    EXPECT_EQ(resources->hwndGetTimerWindow(static_cast<unsigned>(timer)), frameWindow);

    win32::StepClock(EXTENDED_SELECTION_TIMER_PERIOD - 1);
    EXPECT_TRUE(frame->timerTicks.empty());
    win32::StepClock(1);
    EXPECT_EQ(frame->timerTicks, std::vector<WPARAM>{static_cast<WPARAM>(timer)});
    win32::StepClock(2 * EXTENDED_SELECTION_TIMER_PERIOD);
    EXPECT_EQ(frame->timerTicks.size(), 3u);

    // Asking again keeps the one timer.
    containerMgr.nSetKeyboardExtendedSelectionMode(1);
    EXPECT_EQ(containerMgr.uGetExtendedSelectionTimer(), timer);
    EXPECT_EQ(resources->nGetTimerUseCount(static_cast<unsigned>(timer)), 1);

    // Toggling off stops it; toggling on starts it again; any other mode stops it too.
    containerMgr.ToggleKeyboardExtendedSelectionMode();
    EXPECT_EQ(containerMgr.nGetKeyboardExtendedSelectionMode(), 0);
    EXPECT_EQ(containerMgr.uGetExtendedSelectionTimer(), -1);
    EXPECT_EQ(resources->hwndGetTimerWindow(static_cast<unsigned>(timer)), nullptr);
    EXPECT_EQ(win32::NextTimerDueMs(), -1);
    win32::StepClock(5 * EXTENDED_SELECTION_TIMER_PERIOD);
    EXPECT_EQ(frame->timerTicks.size(), 3u);

    containerMgr.ToggleKeyboardExtendedSelectionMode();
    EXPECT_EQ(containerMgr.nGetKeyboardExtendedSelectionMode(), 1);
    EXPECT_NE(containerMgr.uGetExtendedSelectionTimer(), -1);
    win32::StepClock(EXTENDED_SELECTION_TIMER_PERIOD);
    EXPECT_EQ(frame->timerTicks.size(), 4u);

    containerMgr.nSetKeyboardExtendedSelectionMode(2);
    EXPECT_EQ(containerMgr.nGetKeyboardExtendedSelectionMode(), 2);
    EXPECT_EQ(containerMgr.uGetExtendedSelectionTimer(), -1);
    EXPECT_EQ(win32::NextTimerDueMs(), -1);
    // From a mode other than 1 the toggle turns it on.
    containerMgr.ToggleKeyboardExtendedSelectionMode();
    EXPECT_EQ(containerMgr.nGetKeyboardExtendedSelectionMode(), 1);
    containerMgr.nSetKeyboardExtendedSelectionMode(0);
}

TEST_F(ContainerMgrWindows, ExtendedSelectionTimerRunsOnTheContainerOfTheFocusWindow)
{
    win32::ScopedManualClock clock;
    HWND frameWindow = Window("OvexContainer", nullptr, {0, 0, 200, 200});
    Folder* frame = NewFolder("frame", frameWindow);
    // A windowless container paints in its parent's window; a subclassed control is found by its control id.
    Folder* windowless = NewFolder("windowless", nullptr, frame);
    const int windowlessIndex = AddHandleToArray(static_cast<OvexObject*>(windowless));
    auto* plain = new OvexObject(CID_OBJECT, frame, nullptr, &session);
    plain->hwndSetObject(Window("OvexObject", frameWindow, {0, 0, 10, 10}));
    plain->AttachObjectToWindow(0);
    const int plainIndex = AddHandleToArray(plain);
    const LONG_PTR beyondTable = (LONG_PTR{1} << 32) + windowlessIndex;

    struct Case {
        const char* what;
        HWND focus;
        HWND timerWindow;  // null: no timer
    };
    for (const Case& c :
         {Case{"control naming a windowless container", Window("Edit", frameWindow, {0, 0, 10, 10}, windowlessIndex),
               frameWindow},
          Case{"kit window of a plain object", plain->hwndGetObject(), nullptr},
          Case{"control naming a plain object", Window("Edit", frameWindow, {0, 0, 10, 10}, plainIndex), nullptr},
          Case{"control with an unknown id", Window("Edit", frameWindow, {0, 0, 10, 10}, 4000), nullptr},
          Case{"control id beyond the handle table", Window("Edit", frameWindow, {0, 0, 10, 10}, beyondTable),
               nullptr},
          Case{"no focus", nullptr, nullptr}}) {
        SetFocus(c.focus);
        ASSERT_EQ(GetFocus(), c.focus) << c.what;
        containerMgr.nSetKeyboardExtendedSelectionMode(1);
        EXPECT_EQ(containerMgr.nGetKeyboardExtendedSelectionMode(), 1) << c.what;
        const int timer = containerMgr.uGetExtendedSelectionTimer();
        if (c.timerWindow == nullptr) {
            EXPECT_EQ(timer, -1) << c.what;
            EXPECT_EQ(win32::NextTimerDueMs(), -1) << c.what;
        } else {
            ASSERT_NE(timer, -1) << c.what;
            EXPECT_EQ(resources->hwndGetTimerWindow(static_cast<unsigned>(timer)), c.timerWindow) << c.what;
            // The controls and the plain object paint nothing: their waiting paints would hold back the tick.
            EnumChildWindows(frameWindow, [](HWND hwnd, LPARAM) { return ValidateRect(hwnd, nullptr); }, 0);
            win32::StepClock(EXTENDED_SELECTION_TIMER_PERIOD);
            EXPECT_EQ(frame->timerTicks.size(), 1u) << c.what;
        }
        containerMgr.nSetKeyboardExtendedSelectionMode(0);
        EXPECT_EQ(containerMgr.uGetExtendedSelectionTimer(), -1) << c.what;
    }
}

// ---- Resynchronisation ----------------------------------------------------------------------------------

TEST_F(ContainerMgrWindows, ResynchRequestsMarkTheOtherContainersOfTheSameFolderFile)
{
    Folder* changed = NewFolder("changed");
    changed->SetFile("C:\\W\\home.flr");
    Folder* same = NewFolder("same");
    same->SetFile("c:\\w\\HOME.FLR");
    Folder* other = NewFolder("other");
    other->SetFile("C:\\W\\other.flr");
    Folder* nested = NewFolder("nested", nullptr, same);  // not a container of the session itself
    nested->SetFile("C:\\W\\home.flr");
    auto* plain = new OvexObject(CID_OBJECT, sessionRoot.get(), nullptr, &session);
    plain->SetFile("C:\\W\\home.flr");

    OvexContainer* scratch = RequestMakingScratch(changed, "C:\\W\\other.flr");  // the changed one's file wins
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(scratch->nGetClassID(), static_cast<unsigned>(CID_CONTAINER));
    EXPECT_EQ(scratch->bGetNeverWriteToDisk(), 1);
    EXPECT_TRUE(Requested(same));
    for (OvexObject* untouched : {static_cast<OvexObject*>(changed), static_cast<OvexObject*>(other),
                                  static_cast<OvexObject*>(nested), plain, static_cast<OvexObject*>(scratch)})
        EXPECT_FALSE(Requested(untouched)) << TitleOf(untouched);

    // Without a changed container the given name serves; with neither there is nothing to do.
    EXPECT_EQ(containerMgr.RequestResynch(nullptr, "C:\\w\\Other.flr"), 1);
    EXPECT_TRUE(Requested(other));
    const std::set<OvexObject*> before = SessionChildren();
    auto* unnamed = new OvexContainer(CID_CONTAINER, nullptr, nullptr, &session);
    EXPECT_EQ(containerMgr.RequestResynch(unnamed, nullptr), 0);
    EXPECT_EQ(containerMgr.RequestResynch(nullptr, ""), 0);
    delete unnamed;
    EXPECT_EQ(SessionChildren(), before);

    // The pass reads both again and deletes the scratch container.
    EXPECT_EQ(containerMgr.ResynchRequestedContainers(), 1);
    EXPECT_FALSE(Requested(same));
    EXPECT_FALSE(Requested(other));
    EXPECT_EQ(SessionChildren().count(scratch), 0u);
    EXPECT_EQ(SessionChildren().size(), 4u);

    // Without a session container nothing is requested.
    session.pSetSessionContainer(nullptr);
    EXPECT_EQ(containerMgr.RequestResynch(changed, nullptr), 0);
    EXPECT_EQ(containerMgr.ResynchRequestedContainers(), 1);
    session.pSetSessionContainer(sessionRoot.get());
}

TEST_F(ContainerMgrWindows, ResynchReadsEachMarkedFolderAgainAndTakesItsWindowTitle)
{
    constexpr char kFile[] = "C:\\W\\home.flr";
    Folder* changed = NewFolder("changed");
    changed->SetFile(kFile);
    // A view in its own window, one in a child window of a titled frame, a windowless one, one that goes
    // away while it is filled, and one of another file.
    Folder* own = NewFolder("own", Window("OvexContainer", nullptr, {0, 0, 50, 50}, 0, "Home (own)"));
    own->SetFile(kFile);
    HWND frameWindow = Window("Frame", nullptr, {0, 0, 80, 80}, 0, "Home (framed)");
    Folder* framed = NewFolder("framed", Window("OvexContainer", frameWindow, {0, 0, 50, 50}, 0, "inner text"));
    framed->nSetWindowType(WINDOW_TYPE_CHILD);
    framed->SetFile(kFile);
    Folder* windowless = NewFolder("windowless");
    windowless->SetFile(kFile);
    Folder* vanishing = NewFolder("vanishing");
    vanishing->SetFile(kFile);
    vanishing->deleteWhenFilled = true;
    Folder* other = NewFolder("other");
    other->SetFile("C:\\W\\other.flr");

    ASSERT_EQ(containerMgr.RequestResynch(changed, nullptr), 1);
    // The session's containers are read in their order; each is marked again by nobody.
    std::vector<std::string> expected;
    for (OvexObject* child = sessionRoot->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        const std::string title = TitleOf(child);
        if (!Requested(child))
            continue;
        for (const char* step : {" ReLoadHeader C:\\W\\home.flr", " Fill", " Arrange 1000"})
            expected.push_back(title + step);
        // A view in a window repaints under the title of its window.
        if (title == "vanishing")
            expected.pop_back();
        else if (title == "own")
            expected.push_back("Home (own) Paint 9");
        else if (title == "framed")
            expected.push_back("Home (framed) Paint 9");
    }
    ASSERT_EQ(expected.size(), 4u * 2 + 3 * 1 + 2);
    Log().clear();
    EXPECT_EQ(containerMgr.ResynchRequestedContainers(), 1);
    EXPECT_EQ(Log(), expected);

    EXPECT_EQ(TitleOf(own), "Home (own)");
    EXPECT_EQ(TitleOf(framed), "Home (framed)");
    EXPECT_EQ(TitleOf(windowless), "windowless");
    EXPECT_EQ(TitleOf(other), "other");
    for (OvexObject* child = sessionRoot->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
        EXPECT_FALSE(Requested(child)) << TitleOf(child);
}

// A tree view: the folder F shown in it by the entry "tree", and beside it the entries of other folders.
class ResynchTree : public ContainerMgrWindows {
protected:
    void SetUp() override
    {
        ContainerMgrWindows::SetUp();
        view = NewFolder("view");
        folder = NewFolder("F");
        folder->SetFile("C:\\W\\tree.flr");
        for (const char* name : {"tree", "a", "b", "c"}) {
            auto* entry = new TreeEntry(CID_OBJECT, view, nullptr, &session);
            entry->SetTitle(name);
            entry->SetFile((std::string("C:\\W\\") + name + ".flr").c_str());
            entries.push_back(entry);
        }
        ASSERT_EQ(TitleOf(view->pGetFirstChild()), "tree");
        folder->pSetTreeObject(entries[0]);
        entries[2]->SetStateFlagOn(OBJECT_STATE_EXPANDED);  // "b" is open already
    }

    // The entries that were open before the pass, as the tree view leaves them in the scratch container.
    OvexContainer* Request(std::initializer_list<const char*> openFiles)
    {
        OvexContainer* scratch = RequestMakingScratch(nullptr, "c:\\w\\TREE.FLR");
        EXPECT_NE(scratch, nullptr);
        if (scratch != nullptr) {
            for (const char* file : openFiles)
                (new OvexObject(CID_OBJECT, scratch, nullptr, &session))->SetFile(file);
        }
        return scratch;
    }

    Folder* view = nullptr;
    Folder* folder = nullptr;
    std::vector<TreeEntry*> entries;
};

TEST_F(ResynchTree, TheTreeEntryIsReadAgainAndTheOpenEntriesOpenAgainWhileTheViewDefersPainting)
{
    struct Case {
        int expandable;
        std::vector<std::string> expected;
    };
    for (const Case& c :
         {Case{1,
               {"tree ExpandCollapse 1 deferred 1", "tree ExpandCollapse 0 deferred 1",
                "a ExpandCollapse 0 deferred 1", "view Arrange 1000", "view Paint 9"}},
          Case{0, {"tree ExpandCollapse 1 deferred 1", "a ExpandCollapse 0 deferred 1", "view Arrange 1000",
                   "view Paint 9"}}}) {
        entries[0]->expandable = c.expandable;
        // A stale expandable mark must go as well.
        entries[0]->SetStyleFlagOn(c.expandable != 0 ? 0 : OBJECT_STYLE_EXPANDABLE);
        entries[1]->SetStateFlagOff(OBJECT_STATE_EXPANDED);
        Request({"C:\\W\\A.FLR", "C:\\W\\b.flr", "C:\\W\\zzz.flr"});
        Log().clear();
        EXPECT_EQ(containerMgr.ResynchRequestedContainers(), 1);
        EXPECT_EQ(Log(), c.expected) << "expandable " << c.expandable;
        EXPECT_EQ(entries[0]->nGetStyle() & OBJECT_STYLE_EXPANDABLE, c.expandable != 0 ? OBJECT_STYLE_EXPANDABLE : 0);
        EXPECT_EQ(view->bGetDontPaintNow(), 0);
        EXPECT_FALSE(Requested(folder));
        EXPECT_EQ(SessionChildren().size(), 2u);  // the scratch container is gone
    }
}

TEST_F(ResynchTree, ATreeEntryThatGoesAwayWhileReadLeavesItsViewPaintingAndTheOthersOpen)
{
    entries[0]->onExpandCollapse = [](TreeEntry* entry, int) {
        delete entry;
        return true;
    };
    Request({"C:\\W\\a.flr"});
    Log().clear();
    EXPECT_EQ(containerMgr.ResynchRequestedContainers(), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree ExpandCollapse 1 deferred 1", "a ExpandCollapse 0 deferred 1",
                                               "view Arrange 1000", "view Paint 9"}));
    EXPECT_EQ(view->bGetDontPaintNow(), 0);

    // The folder keeps no live tree entry any more: the next pass reads it as a folder of its own.
    Request({});
    Log().clear();
    EXPECT_EQ(containerMgr.ResynchRequestedContainers(), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"F ReLoadHeader C:\\W\\tree.flr", "F Fill", "F Arrange 1000"}));
}

TEST_F(ResynchTree, ReExpandingOpensEachRecordedEntryOnceAndUsesUpItsRecord)
{
    // Without a pass under way there is nothing to open again.
    containerMgr.ReExpandResynchedTree(view);
    containerMgr.ReExpandResynchedTree(nullptr);
    EXPECT_TRUE(Log().empty());

    // "a" re-expands the view itself while it opens, before it shows itself open, as a tree view does
    // for the entries it has just put in.
    entries[1]->onExpandCollapse = [this](TreeEntry*, int how) {
        if (how == 0)
            containerMgr.ReExpandResynchedTree(view);
        return false;
    };
    OvexContainer* scratch = Request({"C:\\W\\zzz.flr", "c:\\w\\A.flr", "C:\\W\\b.flr", "C:\\W\\c.flr"});
    ASSERT_NE(scratch, nullptr);
    containerMgr.ReExpandResynchedTree(view);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a ExpandCollapse 0 deferred 0", "c ExpandCollapse 0 deferred 0"}));
    // The records of the opened entries are used up; the open entry's and the unknown one stay.
    EXPECT_EQ(Files(scratch), (std::vector<std::string>{"C:\\W\\zzz.flr", "C:\\W\\b.flr"}));
    for (int i : {1, 2, 3})
        EXPECT_NE(entries[static_cast<std::size_t>(i)]->nGetState() & OBJECT_STATE_EXPANDED, 0) << i;

    Log().clear();
    containerMgr.ReExpandResynchedTree(view);
    EXPECT_TRUE(Log().empty());
}

// ---- Global history ---------------------------------------------------------------------------------------

TEST_F(ContainerMgrWindows, TheGlobalHistoryIsReadFromItsFolderFileWhenOpened)
{
    FolderFactory factory{&session};
    session.pSetOvexInstantiationMgr(&factory);
    containerMgr.OpenGlobalHistory("C:\\TMP\\globhist.flr");
    containerMgr.OpenGlobalHistory("C:\\TMP\\second.flr");
    OvexContainer* history = containerMgr.pGetGlobalHistoryContainer();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"history LoadHeader C:\\TMP\\globhist.flr", "history Fill"}));
    char file[OBJECT_PATH_SIZE] = {};
    EXPECT_STREQ(history->GetFile(file, sizeof file), "C:\\TMP\\globhist.flr");
    EXPECT_EQ(history->nGetUseDefaultPaths(), 16);
    EXPECT_EQ(history->nGetViewType(), 0);
    EXPECT_EQ(history->nGetWindowType(), WINDOW_TYPE_NONE);
}

} // namespace
