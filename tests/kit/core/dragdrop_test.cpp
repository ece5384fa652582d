// Drag and drop through real windows and scripted input: drags that move, copy, cancel or are refused,
// the screen left as it was, files dropped from the shell and kit objects dropped onto another program.
#include "kit/file_drag_session.h"

#include "kit/core/kittext.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/sounds.h"

#include <vector>

namespace {

using namespace file_drag;

// A container whose point lookup answers a chosen child, or itself over empty space.
class HitContainer : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    // The point is ignored. The lookup fills the result with the chosen object, 1 and 0, and
    // returns that object.
    OvexObject* ChildObjectFromPoint(POINT*, OBJECTFROMPOINTSTRUCT* result, unsigned char, unsigned int) override
    {
        // When no child was chosen the container answers with itself, which stands for a drop on
        // empty space.
        OvexObject* found = hit != nullptr ? hit : this;
        if (result != nullptr)
            *result = OBJECTFROMPOINTSTRUCT{found, 1, 0};
        return found;
    }
    OvexObject* hit = nullptr;
};

// An object that records the drops it receives: the source's children at that moment.
class DropRecorder : public OvexObject {
public:
    DropRecorder(OvexContainer* parent, OvexSessionMgr* mgr) : OvexObject(CID_OBJECT, parent, nullptr, mgr) {}
    // At the moment of the drop this reads the drag manager's source container and records each
    // child's title, class and selected state, in sibling order.
    int Drop(OvexObject*, unsigned long, POINT*, unsigned long*) override
    {
        ++drops;
        OvexDragDropMgr* drag = pGetOvexDragDropMgr();
        source = drag->pGetSourceContainer();
        for (OvexObject* child = source->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            titles.push_back(TitleOf(child));
            classes.push_back(static_cast<int>(child->nGetClassID()));
            selected += (child->nGetState() & OBJECT_STATE_SELECTED) != 0 ? 1 : 0;
        }
        // The receiver deletes its own parent container from inside Drop, and nothing of this
        // object is touched after the delete.
        if (closesItsContainer)
            delete pGetParentContainer();
        return 0;
    }
    int drops = 0;
    int selected = 0;
    bool closesItsContainer = false;
    OvexContainer* source = nullptr;
    std::vector<std::string> titles;
    std::vector<int> classes;
};

// Another program's window that takes files.
std::vector<std::vector<std::string>> gForeignDrops;

LRESULT CALLBACK ForeignProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DROPFILES) {
        auto drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::string> files;
        // An index of 0xFFFFFFFF makes DragQueryFile return the number of files. Each name is then
        // read by its index.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[MAX_PATH] = {};
            DragQueryFile(drop, i, name, sizeof name);
            files.emplace_back(name);
        }
        // DragFinish frees the drop block once all the names have been read.
        DragFinish(drop);
        gForeignDrops.push_back(files);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class DragDrop : public FileDragSession {
protected:
    void SetUp() override
    {
        FileDragSession::SetUp();
        // Injected input is reset at both ends of each test, so a key or button left held by a
        // failed test does not carry over.
        win32::ResetInput();
        gForeignDrops.clear();
    }
    void TearDown() override
    {
        win32::ResetInput();
        FileDragSession::TearDown();
    }

    // A container of the session shown in a top-level window at `at` (screen coordinates).
    HitContainer* Shown(const char* title, RECT at)
    {
        // The container is a child of the session container. Its window is a visible popup at the
        // given screen rectangle, attached to the container and registered as a drop target.
        auto* container = new HitContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
        container->SetTitle(title);
        container->nSetViewType(VIEW_TYPE_ICONS);
        container->nSetShowIcons(2);
        container->nSetWindowType(WINDOW_TYPE_OVERLAPPED);
        HWND hwnd = CreateWindowEx(0, "OvexContainer", title, WS_POPUP | WS_VISIBLE, at.left, at.top,
                                   at.right - at.left, at.bottom - at.top, nullptr, nullptr, nullptr, nullptr);
        container->hwndSetObject(hwnd);
        container->AttachObjectToWindow(0);
        drag->RegisterDragDrop(hwnd);
        return container;
    }

    OvexObject* Child(OvexContainer* parent, const char* title, bool selected = true)
    {
        // Each object is placed after the last child, so children keep the order they were made
        // in. Each has a 32x32 image area and is selected unless asked otherwise.
        auto* object = new OvexObject(CID_OBJECT, parent, parent->pGetLastChild(), mgr);
        object->SetTitle(title);
        const RECT area{10, 10, 42, 42};
        object->rcSetImageArea(&area);
        if (selected)
            object->SetStateFlagOn(OBJECT_STATE_SELECTED);
        return object;
    }

    // The press the container arms a drag with, and the start of the drag the arming leads to.
    void Press(OvexObject* object, POINT screen)
    {
        win32::InjectMouseButton(win32::MouseButton::Left, true, screen);
        win32::PumpWaitingMessages();
        // The button is pressed through injected input, and then PrepDrag is called directly. It
        // must return 0 and leave a drag running.
        ASSERT_EQ(object->PrepDrag(object->hwndGetPaintWindow(), MK_LBUTTON, &screen), 0);
        ASSERT_TRUE(drag->IsDragging());
    }
    void MoveTo(POINT screen)
    {
        win32::InjectMouseMove(screen);
        win32::PumpWaitingMessages();
    }
    void Release(POINT screen)
    {
        win32::InjectMouseButton(win32::MouseButton::Left, false, screen);
        win32::PumpWaitingMessages();
    }
    void Hold(int key, bool down)
    {
        win32::InjectKey(key, down);
        win32::PumpWaitingMessages();
    }
    // The key is pressed and released before pumping, so a single keystroke is delivered.
    void Key(int key)
    {
        win32::InjectKey(key, true);
        win32::InjectKey(key, false);
        win32::PumpWaitingMessages();
    }

    // The screen's pixels over a band: what a drag must leave as it found it.
    std::vector<COLORREF> ScreenBand()
    {
        // Every third pixel is sampled over 760x260 from the screen origin, which covers both
        // windows at x 0-300 and 400-700. That is 254 columns by 87 rows, or 22098 samples.
        std::vector<COLORREF> pixels;
        HDC screen = GetDC(nullptr);
        for (int y = 0; y < 260; y += 3)
            for (int x = 0; x < 760; x += 3)
                pixels.push_back(GetPixel(screen, x, y));
        ReleaseDC(nullptr, screen);
        return pixels;
    }
};

TEST_F(DragDrop, AnObjectDraggedBetweenTwoIconViewsMovesOrCopiesAndTheScreenEndsUnchanged)
{
    struct Case {
        const char* what;
        bool control;
        int left;
        int right;
    };
    // Both children are selected, so both travel. A move leaves 0 on the left and 2 on the right,
    // and a copy leaves 2 on each side.
    const Case cases[] = {{"move", false, 0, 2}, {"copy with Control", true, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitContainer* left = Shown("left", {0, 0, 300, 200});
        HitContainer* right = Shown("right", {400, 0, 700, 200});
        OvexObject* one = Child(left, "one");
        Child(left, "two");
        left->hit = one;  // the press lands on it
        SetFocus(left->hwndGetObject());
        // The screen is captured before the drag, to be compared once the drag is over.
        const std::vector<COLORREF> before = ScreenBand();
        if (c.control)
            Hold(VK_CONTROL, true);
        Press(one, {20, 20});
        MoveTo({200, 60});
        // The first move stays inside the left window. The second, at screen x 450, falls inside
        // the right window's 400-700.
        MoveTo({450, 80});
        EXPECT_NE(drag->hGetDragIcon(), nullptr);  // two selected: the several-objects icon
        EXPECT_FALSE(ScreenBand() == before);       // the icon is on the screen
        EXPECT_EQ(drag->pGetTargetContainer(), right);
        EXPECT_EQ(drag->nGetOperation(), c.control ? DRAG_OPERATION_COPY : DRAG_OPERATION_MOVE);
        Release({450, 80});
        if (c.control)
            Hold(VK_CONTROL, false);
        EXPECT_FALSE(drag->IsDragging());
        // Once the drag ends, every screen resource it held has been released.
        EXPECT_EQ(drag->nGetHeldScreenResources(), 0);
        EXPECT_EQ(CountChildren(left), c.left);
        EXPECT_EQ(CountChildren(right), c.right);
        EXPECT_EQ(CountMarked(left), 0);
        EXPECT_TRUE(ScreenBand() == before);
        // Both containers are deleted each time, so the next case starts from fresh windows.
        delete left;
        delete right;
    }
}

TEST_F(DragDrop, AClickWithoutAMoveNeverDropsAndEscapeCancelsWhileOtherKeysContinue)
{
    HitContainer* left = Shown("left", {0, 0, 300, 200});
    HitContainer* right = Shown("right", {400, 0, 700, 200});
    OvexObject* one = Child(left, "one");
    SetFocus(left->hwndGetObject());

    Press(one, {20, 20});
    // A press and release at the same point leaves no drag running and moves nothing.
    Release({20, 20});
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(CountChildren(left), 1);

    auto* preferences = mgr->pGetOvexPreferenceMgr();
    // Sounds are turned on and the played list is cleared, so an empty list after the cancel means
    // no sound file was played.
    preferences->cUseSounds = 1;
    win32::ClearPlayedSounds();
    Press(one, {20, 20});
    MoveTo({450, 80});
    // An ordinary key such as 'A' does not end the drag, while Escape does.
    Key('A');
    EXPECT_TRUE(drag->IsDragging());
    Key(VK_ESCAPE);
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_TRUE(win32::PlayedSounds().empty());  // the cancel sound has no file
    EXPECT_EQ(drag->nGetHeldScreenResources(), 0);
    // The release that comes after the cancel must not drop anything.
    Release({450, 80});
    EXPECT_EQ(CountChildren(left), 1);
    EXPECT_EQ(CountChildren(right), 0);
}

TEST_F(DragDrop, TheOperationFollowsControlTemplatesAndRestrictions)
{
    HitContainer* source = Shown("source", {0, 0, 300, 200});
    OvexObject* one = Child(source, "one", false);
    struct Case {
        const char* what;
        bool control;
        int style;
        int restricted;
        int operation;
    };
    // The cases show four rules. Control turns a move into a copy. The template style always gives
    // a template, even with Control held. A move restriction falls back to a copy.
    const Case cases[] = {
        {"plain", false, 0, 0, DRAG_OPERATION_MOVE},
        {"Control", true, 0, 0, DRAG_OPERATION_COPY},
        {"template", false, OBJECT_STYLE_TEMPLATE, 0, DRAG_OPERATION_TEMPLATE},
        {"template with Control", true, OBJECT_STYLE_TEMPLATE, 0, DRAG_OPERATION_TEMPLATE},
        {"no move", false, 0, OBJECT_RESTRICT_MOVE, DRAG_OPERATION_COPY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        one->nSetStyle(c.style);
        one->nSetRestrictedOp(c.restricted);
        if (c.control)
            Hold(VK_CONTROL, true);
        // The dragged object and source are set directly, with no mouse input. Control is read
        // from the key state while the operation is worked out.
        drag->pSetDraggedObject(one);
        drag->pSetSourceContainer(source);
        EXPECT_EQ(drag->GetDragDropOperation(), c.operation);
        if (c.control)
            Hold(VK_CONTROL, false);
        // The drag is reset between cases so no state carries over.
        drag->DragReset();
    }
}

TEST_F(DragDrop, NoTargetInsideTheDraggedObjectsAccepts)
{
    HitContainer* source = Shown("source", {0, 0, 300, 200});
    OvexObject* one = Child(source, "one");
    OvexObject* two = Child(source, "two");
    auto* child = new OvexContainer(CID_CONTAINER, source, nullptr, mgr);
    auto* grandchild = new OvexContainer(CID_CONTAINER, child, nullptr, mgr);
    drag->pSetSourceContainer(source);
    drag->pSetDraggedObject(one);
    // An object that is itself among the dragged selection refuses the drop.
    EXPECT_EQ(two->WillIAcceptTheDraggedObjects(), 0);  // another dragged selected object
    EXPECT_EQ(one->WillIAcceptTheDraggedObjects(), 0);
    drag->pSetSourceContainer(mgr->pGetSessionContainer());
    drag->pSetDraggedObject(source);
    EXPECT_EQ(grandchild->WillIAcceptTheDraggedObjects(), 0);  // a container onto its grandchild
    // A grandchild dragged out of its parent onto its own grandparent is accepted, and the method
    // returns 1.
    drag->pSetDraggedObject(grandchild);
    drag->pSetSourceContainer(child);
    EXPECT_EQ(source->WillIAcceptTheDraggedObjects(), 1);
    drag->DragReset();

    // Through the mouse: dropping onto the other selected object changes nothing.
    source->hit = two;
    SetFocus(source->hwndGetObject());
    Press(one, {20, 20});
    MoveTo({60, 60});
    EXPECT_EQ(drag->ValidateDropOperation(), 0);
    Release({60, 60});
    // The count of 3 is one, two and the child container, none of which were moved.
    EXPECT_EQ(CountChildren(source), 3);
    EXPECT_EQ(CountMarked(source), 0);
}

TEST_F(DragDrop, ThreeShellFilesBecomeSelectedFileObjectsOfferedToTheChildUnderThePoint)
{
    HitContainer* target = Shown("target", {0, 0, 300, 200});
    auto* recorder = new DropRecorder(target, mgr);
    target->hit = recorder;
    // This name is 3 + 150 + 4 = 157 characters long. It is the one file that does not reach the
    // receiver, since only three titles arrive.
    const std::string longName = "C:\\" + std::string(150, 'x') + ".TXT";
    // Four files are dropped at client point (30, 40). They arrive as lower-cased titles of file
    // objects, and the path with no extension keeps its bare name.
    HDROP block = win32::MakeDropBlock({"C:\\Data\\One.TXT", "C:\\Data\\TWO.wrl", longName, "C:\\three"}, {30, 40});
    SendMessage(target->hwndGetObject(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    EXPECT_EQ(recorder->drops, 1);
    EXPECT_EQ(recorder->titles, (std::vector<std::string>{"one.txt", "two.wrl", "three"}));
    EXPECT_EQ(recorder->classes, (std::vector<int>{CID_FILE, CID_FILE, CID_FILE}));
    EXPECT_EQ(recorder->selected, 3);
    // After the drop, the container that held the dropped files is cleared and no longer alive,
    // and no drag remains.
    EXPECT_EQ(drag->pGetDroppedFilesContainer(), nullptr);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(recorder->source));
    EXPECT_FALSE(drag->IsDragging());

    // A drop whose receiver closes its own container is clean.
    recorder->closesItsContainer = true;
    // This time the receiver deletes the target container in the middle of the drop. The manager
    // must still end with no files container and no drag.
    block = win32::MakeDropBlock({"C:\\Data\\One.TXT"}, {30, 40});
    SendMessage(target->hwndGetObject(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    EXPECT_EQ(drag->pGetDroppedFilesContainer(), nullptr);
    EXPECT_FALSE(drag->IsDragging());
}

TEST_F(DragDrop, TheShellsDropQuestionsAreAnswered)
{
    HitContainer* target = Shown("target", {0, 0, 300, 200});
    HWND hwnd = target->hwndGetObject();
    // A query with wParam 0 is answered 1, and one with wParam 1 is answered 0.
    EXPECT_EQ(SendMessage(hwnd, WM_QUERYDROPOBJECT, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwnd, WM_QUERYDROPOBJECT, 1, 0), 0);
    EXPECT_EQ(SendMessage(hwnd, WM_DROPOBJECT, 0, 0), DROP_OBJECT_FILE);
    EXPECT_EQ(SendMessage(hwnd, WM_DRAGSELECT, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwnd, WM_DRAGMOVE, 0, 0), 1);
    // Registering the window set WS_EX_ACCEPTFILES, and unregistering it clears the flag again.
    EXPECT_NE(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    drag->UnRegisterDragDrop(hwnd);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

TEST_F(DragDrop, AnUnclaimedDropOnAForeignWindowThatTakesFilesSendsOneFileDrop)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ForeignProc;
    wc.lpszClassName = "ForeignFiles";
    RegisterClass(&wc);
    // The foreign window at screen x 400-700 takes files but is not registered with the drag
    // manager.
    HWND foreign = CreateWindowEx(WS_EX_ACCEPTFILES, "ForeignFiles", "foreign", WS_POPUP | WS_VISIBLE, 400, 0, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
    HitContainer* source = Shown("source", {0, 0, 300, 200});
    OvexObject* one = Child(source, "one");
    OvexObject* two = Child(source, "two");
    Child(source, "three", false);
    source->hit = one;
    one->SetFile("C:\\DATA\\ONE.TXT");
    two->SetFile("C:\\DATA\\TWO.TXT");
    SetFocus(source->hwndGetObject());
    Press(one, {20, 20});
    MoveTo({450, 80});
    Release({450, 80});
    ASSERT_EQ(gForeignDrops.size(), 1u);
    // Only the selected objects' files are sent, in child order and in a single drop. The
    // unselected third object is left out, and nothing is moved.
    EXPECT_EQ(gForeignDrops[0], (std::vector<std::string>{"C:\\DATA\\ONE.TXT", "C:\\DATA\\TWO.TXT"}));
    EXPECT_EQ(CountChildren(source), 3);

    // Without a selection nothing is sent.
    one->SetStateFlagOff(OBJECT_STATE_SELECTED);
    two->SetStateFlagOff(OBJECT_STATE_SELECTED);
    Press(one, {20, 20});
    MoveTo({450, 80});
    Release({450, 80});
    EXPECT_EQ(gForeignDrops.size(), 1u);
    DestroyWindow(foreign);
}

TEST_F(DragDrop, TheClipboardPastesNothingWhenEmptyAndReopeningReplacesIt)
{
    OvexContainer* target = NewContainer();
    // Pasting from an empty clipboard adds no children.
    drag->PasteFromClipboard(target);
    EXPECT_EQ(CountChildren(target), 0);
    // The new container may take the old one's address: the old one is asked for by its serial.
    const OvexWeak<OvexContainer> old = drag->pGetClipboardContainer();
    ASSERT_TRUE(old.IsLive());
    drag->CopyToClipboard(Child(target, "kept"));
    // Opening the copy-and-paste clipboard replaces the old container with a new, empty one.
    drag->OpenCopyPasteClipboard();
    EXPECT_FALSE(old.IsLive());
    EXPECT_EQ(CountChildren(drag->pGetClipboardContainer()), 0);
    drag->OpenDragDropClipboard();
    const OvexWeak<OvexContainer> dropped = drag->pGetDroppedFilesContainer();
    ASSERT_TRUE(dropped.IsLive());
    // A second call replaces the dropped-files container too, but a new one is always present
    // afterwards.
    drag->OpenDragDropClipboard();
    EXPECT_FALSE(dropped.IsLive());
    EXPECT_NE(drag->pGetDroppedFilesContainer(), nullptr);
}

// These are globals because RecorderProc is a window procedure.
UINT gLastMessage = 0;
WPARAM gLastWParam = 0;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only messages at WM_USER or above are recorded, so system messages sent while the window is
    // created leave the record alone.
    if (msg >= WM_USER) {
        gLastMessage = msg;
        gLastWParam = wParam;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(DragDrop, DroppedAttributesAndFontButtonsSendTheirMessage)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "Recorder";
    RegisterClass(&wc);
    HWND recorder = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    OvexContainer* holder = NewContainer();
    struct Case {
        int classId;
        UINT message;
        bool sends;
    };
    // Four cases are checked. An attribute sends a background message and a push button sends a
    // font message. A push button with a background message, and a plain object, send nothing.
    const Case cases[] = {{CID_ATTRIBUTE, WM_OVEXSETBACKGROUND, true},
                          {CID_PUSHBUTTON, WM_OVEXSETFONT, true},
                          {CID_PUSHBUTTON, WM_OVEXSETBACKGROUND, false},
                          {CID_OBJECT, WM_OVEXSETBACKGROUND, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId);
        auto* dropped = new OvexObject(static_cast<unsigned>(c.classId), holder, nullptr, mgr);
        dropped->nSetResponderMessage(c.message);
        // Parameter 1 is delivered as the message's wParam, which is 3 here.
        dropped->lSetResponderParam1(3);
        gLastMessage = 0;
        ASSERT_EQ(IsDroppedResponder(dropped), c.sends);
        if (IsDroppedResponder(dropped))
            SendDroppedResponderMessage(dropped, recorder);
        EXPECT_EQ(gLastMessage, c.sends ? c.message : 0u);
        // When nothing is sent, wParam is compared with itself, so any value passes.
        EXPECT_EQ(gLastWParam, c.sends ? 3u : gLastWParam);
        delete dropped;
    }
    DestroyWindow(recorder);
}

} // namespace

namespace {

TEST_F(DragDrop, EnteringATargetChoosesTheInsertModeAndDrawsTheMark)
{
    HitContainer* list = Shown("list", {0, 0, 300, 200});
    list->nSetViewType(VIEW_TYPE_DETAILS);
    list->nSetShowIcons(1);
    OvexObject* target = Child(list, "target", false);
    // Together the image and title areas span x 10-90 and y 40-56. The ONTO mark is that whole
    // band, and a BETWEEN mark is a flat line at its top or bottom.
    const RECT image{10, 40, 26, 56};
    const RECT title{30, 40, 90, 56};
    target->rcSetImageArea(&image);
    target->rcSetTitleArea(&title);
    HitContainer* source = Shown("source", {400, 0, 700, 200});
    OvexObject* dragged = Child(source, "dragged", false);
    struct Case {
        const char* what;
        int viewType;
        POINT cursor;  // client point of the list window
        int insertMode;
        RECT mark;
    };
    // The cursor rows are 45 inside the entry, 35 above it and 60 below it. In a tab view a drop
    // is always onto the entry and no mark is drawn.
    const Case cases[] = {
        {"on the entry", VIEW_TYPE_DETAILS, {15, 45}, DRAG_INSERT_ONTO, {10, 40, 90, 56}},
        {"above it", VIEW_TYPE_DETAILS, {15, 35}, DRAG_INSERT_BETWEEN, {10, 40, 90, 40}},
        {"below it", VIEW_TYPE_DETAILS, {15, 60}, DRAG_INSERT_BETWEEN, {10, 56, 90, 56}},
        {"in a tab view", VIEW_TYPE_TABS, {15, 35}, DRAG_INSERT_ONTO, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->nSetViewType(c.viewType);
        drag->pSetSourceContainer(source);
        drag->pSetDraggedObject(dragged);
        // The drag position is the cursor minus the 10,10 hot spot. For example, a cursor at (15,
        // 45) gives (5, 35).
        drag->SetHotSpot(10, 10);
        *drag->ptGetDragPosition() = POINT{c.cursor.x - 10, c.cursor.y - 10};
        *drag->rcGetInsertionMark() = RECT{};
        unsigned long effect = 0;
        POINT at = c.cursor;
        EXPECT_EQ(target->DragEnter(nullptr, 0, &at, &effect), 0);
        EXPECT_EQ(drag->nGetInsertMode(), c.insertMode);
        const RECT mark = *drag->rcGetInsertionMark();
        EXPECT_EQ(mark.left, c.mark.left);
        EXPECT_EQ(mark.top, c.mark.top);
        EXPECT_EQ(mark.right, c.mark.right);
        EXPECT_EQ(mark.bottom, c.mark.bottom);
        // Leaving the target must clear the insertion mark back to an empty rectangle.
        target->DragLeave();
        const RECT cleared = *drag->rcGetInsertionMark();
        EXPECT_TRUE(cleared.left == 0 && cleared.top == 0 && cleared.right == 0 && cleared.bottom == 0);
        drag->DragReset();
    }
}

} // namespace
