// The kit's window procedure, a plain object's message procedure, its command sender and its object menu,
// driven by scripted messages through real windows of the stand-in.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/messageids.h"
#include "kit/core/objectwindowproc.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One call to a recording MessageProc, kept by value so a test can inspect it after the message
// has been handled.
struct Received {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // For a text argument: the text lParam pointed at while the message was handled.
    std::string text;
};

// An object that records what reaches its message procedure, what it opens and what it asks to repaint.
class Recorder : public OvexObject {
public:
    using OvexObject::OvexObject;
    // Every message is recorded before the base procedure runs; for the open-URL command the text
    // is copied during the call, because tests read it afterwards.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        Received r{hwnd, msg, wParam, lParam, {}};
        if ((msg == WM_OVEXCOMM || msg == WM_COMMAND) && LOWORD(wParam) == CMD_OPENURL && lParam != 0)
            r.text = reinterpret_cast<const char*>(lParam);
        received.push_back(r);
        return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
    }
    // Records method and mode of each Open; with openSends false the base Open is skipped, so
    // tests that only check which open was chosen cause no commands to be sent.
    int Open(int method, int mode, int a, int b, RECT* rect) override
    {
        opens.push_back({method, mode});
        return openSends ? OvexObject::Open(method, mode, a, b, rect) : 0;
    }
    void RequestPaint(int requests, unsigned int code, HDC hdc, RECT* rect) override
    {
        paintRequests.push_back(requests);
        OvexObject::RequestPaint(requests, code, hdc, rect);
    }
    // Returns the settable hit value, so a test can make a press land on the expand button (0x1)
    // without real geometry.
    int HitTest(POINT*) override { return hit; }
    void ExpandCollapse(int) override { ++expandCollapses; }

    // True when any recorded message has the given id, whatever its parameters.
    bool Got(UINT msg) const
    {
        for (const Received& r : received) {
            if (r.msg == msg)
                return true;
        }
        return false;
    }

    std::vector<Received> received;
    std::vector<std::pair<int, int>> opens;
    std::vector<int> paintRequests;
    bool openSends = true;
    int hit = 0;
    int expandCollapses = 0;
};

// Used as the root, so tests can see what children forward to their parent.
class RecordingContainer : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        received.push_back({hwnd, msg, wParam, lParam, {}});
        return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
    }
    std::vector<Received> received;
};

// The function-local static keeps the application window's messages, since the free procedure has
// no object to hold them.
std::vector<MSG>& AppMessages()
{
    static std::vector<MSG> messages;
    return messages;
}

// Only command messages are recorded; all others go to DefWindowProc.
LRESULT AppProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_OVEXCOMM || msg == WM_COMMAND)
        AppMessages().push_back(MSG{hwnd, msg, wParam, lParam, 0, {}});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class WindowProcedure : public ::testing::Test {
protected:
    // The resets come first, so the class names below can be registered again in every test, which
    // the ASSERTs on RegisterClass require.
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        win32::ResetMenus();
        AppMessages().clear();
        InitializeHandleArray();
        // Every kit class, and the Foreign class, uses ObjectWindowProc; CS_DBLCLKS makes double
        // clicks arrive as WM_LBUTTONDBLCLK, and window long 0 in the extra bytes is where the
        // attached object is looked up.
        for (const char* name : {"OvexContainer", "MDIOvexContainer", "OvexObject", "YurComposer", "Foreign"}) {
            WNDCLASS wc;
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = ObjectWindowProc;
            wc.cbWndExtra = 12;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClass(&wc), 0);
        }
        WNDCLASS app;
        app.lpfnWndProc = AppProc;
        app.lpszClassName = "Application";
        ASSERT_NE(RegisterClass(&app), 0);

        // The managers are handed to the session before any object is made, since objects reach
        // them through the session.
        resources = std::make_unique<OvexResourceMgr>(nullptr, &session);
        session.pSetOvexResourceMgr(resources.get());
        session.pSetOvexContainerMgr(&containerMgr);
        dragDrop = std::make_unique<OvexDragDropMgr>(&session);
        session.pSetOvexDragDropMgr(dragDrop.get());

        // The root container is attached to the top-level kit window frame; windowed children get
        // child windows of frame.
        frame = Window("OvexContainer", nullptr);
        root = std::make_unique<RecordingContainer>(CID_CONTAINER, nullptr, nullptr, &session);
        root->hwndSetObject(frame);
        root->AttachObjectToWindow(0);
    }
    // The root goes first, while the managers it may report to still exist; the handle array is
    // deleted only after the objects, and the windowing state is reset last.
    void TearDown() override
    {
        root.reset();
        session.pSetOvexDragDropMgr(nullptr);
        dragDrop.reset();
        session.pSetOvexResourceMgr(nullptr);
        resources.reset();
        DeleteHandleArray();
        win32::ResetMenus();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    // Child windows get WS_CHILD and take id as their control id through the menu argument;
    // windows without a parent are top-level popups.
    HWND Window(const char* className, HWND parent, int id = 0)
    {
        const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        return CreateWindowEx(0, className, "", style, 0, 0, 100, 100, parent,
                              HandleFromId<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }

    // A child of the root with a kit window of its own.
    Recorder* WindowedChild()
    {
        auto* child = new Recorder(CID_OBJECT, root.get(), nullptr, &session);
        // The window is set first and then attached, after which FindWindowObject finds the child
        // from it.
        child->hwndSetObject(Window("OvexObject", frame));
        child->AttachObjectToWindow(0);
        return child;
    }

    // A fresh top-level window of the Application class becomes the session's application window,
    // so commands sent or posted to it land in AppMessages.
    void UseApplicationWindow() { resources->hwndSetApplication(Window("Application", nullptr)); }

    // Dispatches the posted commands (windows whose objects do not paint would keep WM_PAINT coming).
    void PumpCommands()
    {
        // Each pass removes only messages of one command id, leaving WM_PAINT queued; all
        // WM_COMMAND messages are dispatched before any WM_OVEXCOMM.
        MSG msg;
        for (UINT command : {WM_COMMAND, WM_OVEXCOMM}) {
            while (PeekMessage(&msg, nullptr, command, command, PM_REMOVE))
                DispatchMessage(&msg);
        }
    }

    TempFolder config{true};
    // containerMgr takes the session's address, so session is declared before it; root, declared
    // last, is released first in TearDown anyway.
    OvexSessionMgr session;
    OvexContainerMgr containerMgr{&session};
    std::unique_ptr<OvexResourceMgr> resources;
    std::unique_ptr<OvexDragDropMgr> dragDrop;
    HWND frame = nullptr;
    std::unique_ptr<RecordingContainer> root;
};

} // namespace

// ---- Routing -------------------------------------------------------------------------------------------

TEST(DefaultProcedure, ChosenByTheClassName)
{
    // Names are given in upper case: an MDI container name, with or without the 3D prefix, gets
    // the MDI child default, YURCOMPOSER the frame default, and any other name, kit or not, the
    // plain one.
    struct Case {
        const char* upperName;
        DefaultWindowProcedure expected;
    };
    for (const Case& c : {Case{"MDIOVEXCONTAINER", DefaultWindowProcedure::MdiChild},
                          Case{"3DMDIOVEXCONTAINER", DefaultWindowProcedure::MdiChild},
                          Case{"YURCOMPOSER", DefaultWindowProcedure::Frame},
                          Case{"OVEXCONTAINER", DefaultWindowProcedure::Plain},
                          Case{"EDIT", DefaultWindowProcedure::Plain}})
        EXPECT_EQ(DefaultProcedureForClass(c.upperName), c.expected) << c.upperName;
    // Kit names are recognised with or without the 3D prefix; EDIT is not one.
    for (const char* kit : {"OVEXCONTAINER", "3DOVEXOBJECT", "OVEXTOOLBAR", "MDIOVEXCONTAINER"})
        EXPECT_TRUE(IsKitWindowClassName(kit)) << kit;
    EXPECT_FALSE(IsKitWindowClassName("EDIT"));
}

TEST_F(WindowProcedure, OwnWindowsReachTheirObjectWithTheObjectsWindow)
{
    Recorder* child = WindowedChild();
    HWND hwnd = child->hwndGetObject();
    // SendMessage goes straight to ObjectWindowProc, which finds the object from the window and
    // calls its MessageProc with that same hwnd.
    SendMessage(hwnd, WM_KEYDOWN, 'A', 0);
    ASSERT_EQ(child->received.size(), 1u);
    EXPECT_EQ(child->received[0].hwnd, hwnd);
    EXPECT_EQ(child->received[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(FindWindowObject(hwnd), child);
}

TEST_F(WindowProcedure, WindowsWithoutALiveObjectGetTheDefaultProcedure)
{
    // Before attachment window long 0 is null; a stale or forged word is no object either.
    HWND mdi = Window("MDIOvexContainer", frame);
    // Nothing is attached to this window, so WM_SETTEXT must reach the default procedure, which
    // stores the text GetWindowText returns.
    SendMessage(mdi, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("child"));
    char text[16] = {};
    GetWindowText(mdi, text, sizeof text);
    EXPECT_STREQ(text, "child");

    // An arbitrary value in window long 0 is not taken for an object; the key press after it only
    // has to be handled without reaching any object.
    SetWindowLongPtr(mdi, 0, 0x12345678);
    EXPECT_EQ(FindWindowObject(mdi), nullptr);
    SendMessage(mdi, WM_KEYDOWN, VK_RETURN, 0);

    Recorder* gone = WindowedChild();
    HWND hwnd = gone->hwndGetObject();
    // The dead object's address is written back into its window after deletion; FindWindowObject
    // must still return null, so a value equal to a freed object's address is not accepted.
    const LONG_PTR word = reinterpret_cast<LONG_PTR>(gone);
    gone->hwndSetObject(nullptr); // keep the window when the object dies
    delete gone;
    SetWindowLongPtr(hwnd, 0, word);
    EXPECT_EQ(FindWindowObject(hwnd), nullptr);
    SendMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(WindowProcedure, ADragTakesTheMouseAndKeysAndOnlyThem)
{
    Recorder* child = WindowedChild();
    HWND hwnd = child->hwndGetObject();
    // While dragging, none of the key and mouse messages reaches the object, but focus and dropped
    // files still do.
    dragDrop->nSetDragState(DRAG_STATE_DRAGGING);
    for (UINT msg : {WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                     WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP})
        SendMessage(hwnd, msg, 0, 0);
    EXPECT_TRUE(child->received.empty());
    SendMessage(hwnd, WM_SETFOCUS, 0, 0);
    SendMessage(hwnd, WM_DROPFILES, 0, 0);
    EXPECT_TRUE(child->Got(WM_SETFOCUS));
    EXPECT_TRUE(child->Got(WM_DROPFILES)) << "dropped files go to the manager only while no drag is under way";

    // Once idle, all the drop and drag messages are taken before the object, while a key press
    // reaches it again.
    dragDrop->nSetDragState(DRAG_STATE_IDLE);
    child->received.clear();
    for (UINT msg : {WM_DROPFILES, WM_DROPOBJECT, WM_QUERYDROPOBJECT, WM_DRAGSELECT, WM_DRAGMOVE})
        SendMessage(hwnd, msg, 0, 0);
    EXPECT_TRUE(child->received.empty());
    SendMessage(hwnd, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(child->Got(WM_KEYDOWN));
}

TEST_F(WindowProcedure, TheCaptureTakesMouseMessagesWithItsOwnWindow)
{
    Recorder* holder = WindowedChild();
    Recorder* other = WindowedChild();
    // With the capture set, a mouse message sent to other's window reaches holder, with holder's
    // own window as hwnd; a key press still goes to other.
    containerMgr.SetCapture(holder);
    SendMessage(other->hwndGetObject(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    SendMessage(other->hwndGetObject(), WM_KEYDOWN, 'B', 0);
    ASSERT_EQ(holder->received.size(), 1u);
    EXPECT_EQ(holder->received[0].msg, WM_MOUSEMOVE);
    EXPECT_EQ(holder->received[0].hwnd, holder->hwndGetObject());
    ASSERT_EQ(other->received.size(), 1u);
    EXPECT_EQ(other->received[0].msg, WM_KEYDOWN);

    // After holder is deleted, mouse messages to other's window reach other again instead of the
    // old capture.
    delete holder; // the container manager forgets a dying capture holder
    SendMessage(other->hwndGetObject(), WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(other->Got(WM_MOUSEMOVE));
}

TEST_F(WindowProcedure, ForeignWindowsAreFoundByControlIdAmongObjectsOnly)
{
    auto* wrapper = new Recorder(CID_WINDOWSCONTROL, root.get(), nullptr, &session);
    // The registered handle becomes the foreign control's id; nothing is attached to that window,
    // so the procedure finds the wrapper through the control id and serves it with wrapper's own
    // window.
    const int handle = AddObjectHandle(wrapper);
    HWND own = Window("OvexObject", frame);
    wrapper->hwndSetObject(own);
    // The control is made first and then takes the object's handle as its id, as a wrapper does it.
    HWND foreign = Window("Foreign", frame);
    SetWindowLongPtr(foreign, GWL_ID, handle);
    SendMessage(foreign, WM_KEYDOWN, 'C', 0);
    ASSERT_EQ(wrapper->received.size(), 1u);
    EXPECT_EQ(wrapper->received[0].hwnd, own) << "served with the object's own window";

    // A control id that names a string, or nothing, finds no object.
    const int text = AddStringCopy("not an object");
    HWND stringId = Window("Foreign", frame, text);
    HWND noId = Window("Foreign", frame, 60000);
    EXPECT_EQ(FindWindowObject(stringId), nullptr);
    EXPECT_EQ(FindWindowObject(noId), nullptr);
    SendMessage(stringId, WM_KEYDOWN, 'D', 0);
    EXPECT_EQ(wrapper->received.size(), 1u);
    // Both handles the test added are released before TearDown deletes the handle array.
    ReleaseObjectHandle(handle);
    FreeStringHandle(text);
}

// ---- A plain object's message procedure -----------------------------------------------------------------

TEST_F(WindowProcedure, FocusSetsTheBitAndAsksForItsPaint)
{
    Recorder* child = WindowedChild();
    // Focus messages set and clear the focused bit, and each asks for one paint: gained, then
    // lost, in that order.
    SendMessage(child->hwndGetObject(), WM_SETFOCUS, 0, 0);
    EXPECT_NE(child->nGetState() & OBJECT_STATE_FOCUSED, 0);
    SendMessage(child->hwndGetObject(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(child->nGetState() & OBJECT_STATE_FOCUSED, 0);
    EXPECT_EQ(child->paintRequests, (std::vector<int>{OBJECT_REQUEST_FOCUS_GAINED, OBJECT_REQUEST_FOCUS_LOST}));
}

TEST_F(WindowProcedure, EnterOpensByTheParentsViewType)
{
    struct Case {
        int viewType;
        std::vector<std::pair<int, int>> opens;
        int expandCollapses;
    };
    // Each case sets the root's view type and checks what Enter does: view types 9 and 18 both
    // open with method 13 and mode 9, 2 opens with (1, 0), 14 and 23 expand or collapse once, 11
    // does neither.
    for (const Case& c : {Case{2, {{1, 0}}, 0}, Case{9, {{13, 9}}, 0}, Case{18, {{13, 9}}, 0},
                          Case{14, {}, 1}, Case{23, {}, 1}, Case{11, {}, 0}}) {
        root->nSetViewType(c.viewType);
        // A windowless child per case; calling MessageProc directly with a null window keeps
        // window routing out of it.
        Recorder child(CID_OBJECT, root.get(), nullptr, &session);
        child.openSends = false;
        child.MessageProc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(child.opens, c.opens) << "view type " << c.viewType;
        EXPECT_EQ(child.expandCollapses, c.expandCollapses) << "view type " << c.viewType;
    }
    // Without a parent there is no view type to go by, and Enter opens nothing.
    Recorder orphan(CID_OBJECT, nullptr, nullptr, &session);
    orphan.MessageProc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(orphan.opens.empty());
}

TEST_F(WindowProcedure, EnterInAMenuDeletesTheOpenMenu)
{
    // The root's view type 9 makes Enter open with (13, 9); whether the menu is deleted afterwards
    // depends on the entry's class.
    root->nSetViewType(9);
    auto* menu = new OvexContainer(CID_CONTAINER, nullptr, nullptr, &session);
    resources->pSetMenuRoot(menu);
    menu->nSetViewType(9);
    // Objects whose class id has any of the bits 0x105 keep the menu open.
    auto* keeper = new Recorder(CID_OBJECT, menu, nullptr, &session);
    keeper->openSends = false;
    keeper->MessageProc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(keeper->opens, (std::vector<std::pair<int, int>>{{13, 9}}));
    EXPECT_EQ(resources->pGetMenuRoot(), menu);

    // A button entry does not keep the menu open: Enter deletes the menu and the entry with it, so
    // neither pointer is used after this call.
    auto* entry = new Recorder(CID_BUTTON, menu, nullptr, &session);
    entry->openSends = false;
    entry->MessageProc(nullptr, WM_KEYDOWN, VK_RETURN, 0); // deletes the menu and the entry with it
    EXPECT_EQ(resources->pGetMenuRoot(), nullptr);
}

TEST_F(WindowProcedure, ADeletedMenuIsNoLongerTheMenuRoot)
{
    root->nSetViewType(9);
    auto* menu = new OvexContainer(CID_CONTAINER, nullptr, nullptr, &session);
    resources->pSetMenuRoot(menu);
    // Deleting the container that is the menu root clears the resource manager's pointer to it.
    delete menu;
    EXPECT_EQ(resources->pGetMenuRoot(), nullptr);

    // Enter in a menu afterwards must not delete the freed container again.
    Recorder entry(CID_BUTTON, root.get(), nullptr, &session);
    entry.openSends = false;
    // Enter still opens the entry with (13, 9), and with a null menu root there is no container
    // left to delete.
    entry.MessageProc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(entry.opens, (std::vector<std::pair<int, int>>{{13, 9}}));

    // Another container's death leaves the menu root alone.
    auto* other = new OvexContainer(CID_CONTAINER, nullptr, nullptr, &session);
    menu = new OvexContainer(CID_CONTAINER, nullptr, nullptr, &session);
    resources->pSetMenuRoot(menu);
    // Only the death of the container that is the menu root clears it.
    delete other;
    EXPECT_EQ(resources->pGetMenuRoot(), menu);
    delete menu;
}

TEST_F(WindowProcedure, ClicksOpenInSingleClickContainersOnlyWhenNotOpen)
{
    // In a single-click container a left-button release opens the object once; while
    // OBJECT_STATE_OPEN is set neither a release nor a double click opens it again.
    root->SetContainerClassFlagOn(CONTAINER_CLASS_SINGLE_CLICK_OPEN);
    Recorder* child = WindowedChild();
    child->openSends = false;
    HWND hwnd = child->hwndGetObject();
    SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(child->opens.size(), 1u);
    child->SetStateFlagOn(OBJECT_STATE_OPEN);
    SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
    SendMessage(hwnd, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(child->opens.size(), 1u) << "an open object is not opened again";

    child->SetStateFlagOff(OBJECT_STATE_OPEN);
    // With the hit test reporting the expand button, a release opens nothing.
    child->hit = 0x1; // the expand button
    SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(child->opens.size(), 1u);

    // Outside single-click containers a double click opens with method 1 and mode 0 even though
    // the open bit is set.
    root->SetContainerClassFlagOff(CONTAINER_CLASS_SINGLE_CLICK_OPEN);
    child->SetStateFlagOn(OBJECT_STATE_OPEN);
    SendMessage(hwnd, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(child->opens.size(), 2u) << "a double click opens outside single-click containers";
    EXPECT_EQ(child->opens.back(), (std::pair<int, int>{1, 0}));
}

TEST_F(WindowProcedure, APressFocusesAndAnExpandButtonStopsTheDrag)
{
    Recorder* child = WindowedChild();
    // The press hits the expand button: it focuses the child, expands or collapses it once, and
    // clears the pending drag object.
    child->hit = 0x1;
    dragDrop->pSetPendingDragObject(child);
    SendMessage(child->hwndGetObject(), WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(containerMgr.GetFocusedObject(), child);
    EXPECT_EQ(child->expandCollapses, 1);
    EXPECT_EQ(dragDrop->pGetPendingDragObject(), nullptr);

    Recorder* disabled = WindowedChild();
    // A disabled object takes no focus from a right press, so the focused object stays child.
    disabled->SetStateFlagOn(OBJECT_STATE_DISABLED);
    SendMessage(disabled->hwndGetObject(), WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(containerMgr.GetFocusedObject(), child);
}

TEST_F(WindowProcedure, CommandsGoOnToTheParent)
{
    Recorder* child = WindowedChild();
    root->received.clear();
    // A command sent to the child is forwarded unchanged to its parent, here the recording root,
    // as exactly one message.
    SendMessage(child->hwndGetObject(), WM_OVEXCOMM, CMD_ARRANGE, 7);
    ASSERT_EQ(root->received.size(), 1u);
    EXPECT_EQ(root->received[0].msg, WM_OVEXCOMM);
    EXPECT_EQ(root->received[0].wParam, static_cast<WPARAM>(CMD_ARRANGE));
    EXPECT_EQ(root->received[0].lParam, 7);
}

TEST_F(WindowProcedure, AHiddenObjectIsShownOnlyByForce)
{
    Recorder* child = WindowedChild();
    // Once hidden, a plain SW_SHOW leaves the hidden bit set; only a show with the force argument
    // 1 clears it and makes the window visible.
    child->Show(SW_HIDE, 0);
    EXPECT_NE(child->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_FALSE(IsWindowVisible(child->hwndGetObject()));
    child->Show(SW_SHOW, 0);
    EXPECT_NE(child->nGetState() & OBJECT_STATE_HIDDEN, 0);
    child->Show(SW_SHOW, 1);
    EXPECT_EQ(child->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_TRUE(IsWindowVisible(child->hwndGetObject()));
}

// ---- Open ----------------------------------------------------------------------------------------------

TEST_F(WindowProcedure, OpenSendsTheLowWordToAResponderAndPostsTheFullIdToTheApplication)
{
    UseApplicationWindow();
    Recorder responder(CID_OBJECT, nullptr, nullptr, &session);
    Recorder object(CID_OBJECT, root.get(), nullptr, &session);
    // The control id is wider than 16 bits: a responder gets only the low word 0x2345 with lParam
    // 0, while the application window gets the full 0x12345.
    object.nSetControlID(0x12345);

    object.pSetResponderObject(&responder);
    object.Open(1, 0, 0, 0, nullptr);
    ASSERT_EQ(responder.received.size(), 1u);
    EXPECT_EQ(responder.received[0].msg, WM_OVEXCOMM);
    EXPECT_EQ(responder.received[0].wParam, 0x2345u);
    EXPECT_EQ(responder.received[0].lParam, 0);

    // Without a responder the command is posted rather than sent, so PumpCommands must run before
    // AppMessages is checked; the old responder receives nothing more.
    object.pSetResponderObject(nullptr);
    object.Open(1, 0, 0, 0, nullptr);
    PumpCommands();
    ASSERT_EQ(AppMessages().size(), 1u);
    EXPECT_EQ(AppMessages()[0].message, WM_OVEXCOMM);
    EXPECT_EQ(AppMessages()[0].wParam, 0x12345u);
    EXPECT_EQ(responder.received.size(), 1u);
}

TEST_F(WindowProcedure, OpenFallsBackToTheParentsResponderAndHonoursTheRestriction)
{
    Recorder parentResponder(CID_OBJECT, nullptr, nullptr, &session);
    // The parent's responder serves children that have no usable responder of their own.
    root->pSetResponderObject(&parentResponder);
    Recorder object(CID_OBJECT, root.get(), nullptr, &session);
    object.nSetControlID(42);
    {
        // A responder that has died is no responder.
        auto* gone = new Recorder(CID_OBJECT, nullptr, nullptr, &session);
        object.pSetResponderObject(gone);
        delete gone;
    }
    object.Open(1, 0, 0, 0, nullptr);
    ASSERT_EQ(parentResponder.received.size(), 1u);
    EXPECT_EQ(parentResponder.received[0].wParam, 42u);
    EXPECT_EQ(parentResponder.received[0].lParam, reinterpret_cast<LPARAM>(&parentResponder));

    // With the open restriction set, Open sends nothing, so the count stays one.
    object.SetRestrictedOpFlagOn(OBJECT_RESTRICT_OPEN);
    object.Open(1, 0, 0, 0, nullptr);
    EXPECT_EQ(parentResponder.received.size(), 1u);
    // Cleared because parentResponder is a local that dies before TearDown releases the root.
    root->pSetResponderObject(nullptr);
}

TEST_F(WindowProcedure, ResponderParametersFromAFileAreNeverPointers)
{
    Recorder responder(CID_OBJECT, nullptr, nullptr, &session);
    Recorder object(CID_OBJECT, root.get(), nullptr, &session);
    object.pSetResponderObject(&responder);
    object.SetURL("http://example.org/world.wrl");
    // Given as the second parameter in every case; where the message keeps it, it arrives
    // unchanged, otherwise the responder receives 0.
    constexpr long kForged = 0x41414141;

    struct Case {
        unsigned int msg;
        long param1;
        bool keepsParam2;
    };
    // CMD_DISABLE_CHILD and WM_OVEXSETFONT keep the second parameter; CMD_PROPERTIES,
    // CMD_REQUESTDONE, WM_SETTEXT and WM_OVEXREQUEST get 0, and the first parameter always arrives
    // as wParam.
    for (const Case& c : {Case{WM_OVEXCOMM, CMD_DISABLE_CHILD, true}, Case{WM_COMMAND, CMD_PROPERTIES, false},
                          Case{WM_OVEXCOMM, CMD_REQUESTDONE, false}, Case{WM_OVEXSETFONT, 3, true},
                          Case{WM_SETTEXT, 0, false}, Case{WM_OVEXREQUEST, 0, false}}) {
        responder.received.clear();
        object.SetResponderMethodParams(c.msg, c.param1, kForged);
        object.Open(1, 0, 0, 0, nullptr);
        ASSERT_EQ(responder.received.size(), 1u);
        EXPECT_EQ(responder.received[0].msg, c.msg);
        EXPECT_EQ(responder.received[0].wParam, static_cast<WPARAM>(c.param1));
        EXPECT_EQ(responder.received[0].lParam, c.keepsParam2 ? kForged : 0) << "message " << c.msg;
    }

    responder.received.clear();
    // For CMD_OPENURL the stored second parameter is not passed on; lParam instead points at the
    // object's URL, which the recorder copies as text.
    object.SetResponderMethodParams(WM_OVEXCOMM, CMD_OPENURL, kForged);
    object.Open(1, 0, 0, 0, nullptr);
    ASSERT_EQ(responder.received.size(), 1u);
    EXPECT_EQ(responder.received[0].text, "http://example.org/world.wrl") << "a text command carries the object's URL";
}

// ---- The object menu -----------------------------------------------------------------------------------

TEST_F(WindowProcedure, TheObjectMenusChoiceArrivesAsItsCommand)
{
    Recorder* child = WindowedChild();
    Recorder* sibling = WindowedChild();
    // The selected sibling shows that opening the menu leaves plain as the only selected object.
    sibling->SetStateFlagOn(OBJECT_STATE_SELECTED);
    // A windowless object: its menu is owned by its parent's window.
    auto* plain = new Recorder(CID_OBJECT, root.get(), nullptr, &session);
    (void)child;
    // The scripted choice is what the tracked popup returns, and OpenObjectMenu itself returns
    // null.
    win32::ScriptPopupMenuChoices({CMD_PROPERTIES});
    EXPECT_EQ(plain->OpenObjectMenu(nullptr, 30, 40, 0), nullptr);

    EXPECT_EQ(containerMgr.GetChosenObject(), plain);
    EXPECT_NE(plain->nGetState() & OBJECT_STATE_SELECTED, 0);
    EXPECT_EQ(sibling->nGetState() & OBJECT_STATE_SELECTED, 0) << "the object is selected alone";
    std::vector<win32::TrackedPopupMenu> tracked = win32::TakeTrackedPopupMenus();
    ASSERT_EQ(tracked.size(), 1u);
    // plain has no window, so the menu is owned by frame, the root's window, and tracked at the
    // given point 30, 40.
    EXPECT_EQ(tracked[0].owner, frame);
    EXPECT_EQ(tracked[0].at.x, 30);
    EXPECT_EQ(tracked[0].at.y, 40);
    EXPECT_EQ(tracked[0].items, (std::vector<std::string>{"&Open", "", "Cu&t", "&Copy", "", "Create &Shortcut",
                                                          "&Delete", "Rena&me", "", "P&roperties..."}));
    // The tracked menu handle is no longer a menu once OpenObjectMenu has returned.
    EXPECT_FALSE(IsMenu(tracked[0].menu)) << "the menu is destroyed after tracking";

    // The choice is posted as WM_COMMAND to frame, so it reaches the root, with CMD_PROPERTIES in
    // the low word, only after pumping.
    PumpCommands();
    ASSERT_FALSE(root->received.empty());
    EXPECT_EQ(root->received.back().msg, WM_COMMAND);
    EXPECT_EQ(LOWORD(root->received.back().wParam), CMD_PROPERTIES);
}

TEST_F(WindowProcedure, NoObjectMenuWhereMenusAreRefused)
{
    Recorder restricted(CID_OBJECT, root.get(), nullptr, &session);
    restricted.SetRestrictedOpFlagOn(OBJECT_RESTRICT_MENU);
    // Neither an object with the menu restriction nor one whose parent has view type 18 tracks a
    // menu or becomes the chosen object.
    restricted.OpenObjectMenu(nullptr, 0, 0, 0);
    root->nSetViewType(18);
    Recorder inMenu(CID_OBJECT, root.get(), nullptr, &session);
    inMenu.OpenObjectMenu(nullptr, 0, 0, 0);
    EXPECT_TRUE(win32::TakeTrackedPopupMenus().empty());
    EXPECT_EQ(containerMgr.GetChosenObject(), nullptr);
}

TEST_F(WindowProcedure, AMenuOfTheSessionsModuleBelongsToTheApplicationWindow)
{
    class OwnMenu : public Recorder {
    public:
        using Recorder::Recorder;
        // The menu id 500 is registered below with a null module; the choice 61000 from it is
        // delivered to the application window, not to the object's container.
        int nGetObjectMenuID() override { return 500; }
    };
    UseApplicationWindow();
    win32::RegisterMenuResource(nullptr, MAKEINTRESOURCE(500),
                                {win32::MenuTemplateItem{"Own", 0, MF_STRING, {{"&Go", 61000, MF_STRING, {}}}}});
    OwnMenu object(CID_OBJECT, root.get(), nullptr, &session);
    win32::ScriptPopupMenuChoices({61000});
    object.OpenObjectMenu(nullptr, 0, 0, 0);
    PumpCommands();
    ASSERT_EQ(AppMessages().size(), 1u);
    EXPECT_EQ(AppMessages()[0].message, WM_COMMAND);
    EXPECT_EQ(LOWORD(AppMessages()[0].wParam), 61000);
}
