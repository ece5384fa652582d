// Wrapped Windows controls and the in-place title editor: which class names make a window, what the edit
// field reports to its container, a wrapper deleted by its own notification, and the editor's opening.

#include "kit/container_session.h"

#include "kit/containers/ovexwindowscontrol.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A container that records the kit commands it hears and can delete the wrapper that reports.
class NotifiedContainer : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    // Only a WM_OVEXCOMM whose wParam is 77 is handled here, and 77 is the control ID that
    // NewWrapper gives every wrapper. The notify code is taken from the high word of lParam and
    // stored. For example, an lParam of 0x00030005 records 3. Every other message goes on to the
    // base container.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_OVEXCOMM && wParam == 77) {
            codes.push_back(HIWORD(static_cast<DWORD>(lParam)));
            if (deleteOnNotify != nullptr) {
                // The pointer is cleared before the delete, so a notification that arrives while
                // the wrapper is being destroyed finds it null. This keeps the same object from
                // being deleted twice.
                OvexObject* doomed = deleteOnNotify;
                deleteOnNotify = nullptr;
                delete doomed;
            }
            // Returning here without calling the base means the base container never sees the
            // commands that were recorded.
            return 0;
        }
        return OvexContainer::MessageProc(hwnd, msg, wParam, lParam);
    }
    // The notify codes are kept in the order they arrived, and the tests compare the whole vector.
    std::vector<int> codes;
    // The wrapper to delete on the next recorded notification. It is used once and then reset to
    // null.
    OvexObject* deleteOnNotify = nullptr;
};

// Each test gets a 400x300 host window holding an icon-view child container. The container's
// window exists before any wrapper is made, so wrappers always have a parent window.
class WindowsControlTest : public ContainerSession {
protected:
    void SetUp() override
    {
        ContainerSession::SetUp();
        host = Host(400, 300);
        // The test container hangs under the session container. It is given the manager so that it
        // can reach the kit's registries.
        parent = new NotifiedContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
        parent->nSetViewType(VIEW_TYPE_ICONS);
        parent->nSetWindowType(WINDOW_TYPE_CHILD);
        const RECT area{0, 0, 400, 300};
        parent->rcSetImageArea(&area);
        // The ASSERT stops the test here if the container window cannot be made, because every
        // wrapper window needs it.
        ASSERT_NE(parent->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr), nullptr);
    }
    void TearDown() override
    {
        // The container is deleted while its host window still exists, and the host is destroyed
        // only after that.
        delete parent;
        DestroyWindow(host);
        ContainerSession::TearDown();
    }
    // Builds a wrapper by class name through the instantiation manager, with class ID 0, and
    // checks it with dynamic_cast. A failed cast is reported with the class name but still
    // returned as null, so callers can ASSERT on it. The ID and area set here are what the tests
    // rely on.
    OvexWindowsControl* NewWrapper(const char* className)
    {
        OvexObject* made = mgr->pGetOvexInstantiationMgr()->NewObject(0, className, parent, nullptr);
        auto* wrapper = dynamic_cast<OvexWindowsControl*>(made);
        EXPECT_NE(wrapper, nullptr) << className;
        if (wrapper != nullptr) {
            wrapper->nSetControlID(77);
            // This area gives every wrapper a field 140 pixels wide and 20 high.
            const RECT area{10, 10, 150, 30};
            wrapper->rcSetImageArea(&area);
        }
        return wrapper;
    }

    HWND host = nullptr;
    NotifiedContainer* parent = nullptr;
};

TEST_F(WindowsControlTest, OnlyTheStandardControlClassesMakeAWindow)
{
    // The names are given in mixed case, such as "BUTTON" and "Static", and each one must still
    // produce a window.
    for (const char* name : {"edit", "BUTTON", "listbox", "combobox", "scrollbar", "Static"}) {
        OvexWindowsControl* wrapper = NewWrapper(name);
        ASSERT_NE(wrapper, nullptr);
        HWND hwnd = wrapper->CreateObjectWindow(nullptr, 0, nullptr);
        EXPECT_TRUE(IsWindow(hwnd)) << name;
        // Deleting the wrapper must also destroy its window, which the next check confirms.
        delete wrapper;
        EXPECT_FALSE(IsWindow(hwnd)) << name;
    }
    // This wrapper is built directly rather than by name, so the class name can be changed on the
    // same object in the loop below.
    auto* wrapper = new OvexWindowsControl(CID_WINDOWSCONTROL, parent, nullptr, mgr);
    // The kit's own window classes, the empty name and the near miss "editx" are all refused. No
    // window is made and the wrapper's handle stays null.
    for (const char* name : {"OvexContainer", "OvexObject", "", "editx"}) {
        wrapper->SetControlClassName(name);
        EXPECT_EQ(wrapper->CreateObjectWindow(nullptr, 0, nullptr), nullptr) << name;
        EXPECT_EQ(wrapper->hwndGetObject(), nullptr) << name;
    }
    delete wrapper;
}

TEST_F(WindowsControlTest, AFieldTakesTheKeysOnlyWhereItShows)
{
    OvexWindowsControl* shown = NewWrapper("edit");
    HWND field = shown->CreateObjectWindow(nullptr, 0, nullptr);
    // A field whose parent is visible takes the keyboard focus when it is made.
    EXPECT_EQ(GetFocus(), field);

    SetFocus(parent->hwndGetObject());
    // This bar is created without WS_VISIBLE, so a field placed inside it is not shown.
    HWND hiddenBar = CreateWindowEx(0, "ContainerHost", "", WS_CHILD, 0, 0, 200, 40, parent->hwndGetObject(), nullptr,
                                    nullptr, nullptr);
    OvexWindowsControl* inHidden = NewWrapper("edit");
    HWND hiddenField = inHidden->CreateObjectWindow(hiddenBar, 0, nullptr);
    ASSERT_TRUE(IsWindow(hiddenField));
    EXPECT_EQ(GetFocus(), parent->hwndGetObject());
    delete inHidden;
    delete shown;
    DestroyWindow(hiddenBar);
}

TEST_F(WindowsControlTest, EditFieldReportsEnterAndEscapeWithoutPassingThemOn)
{
    OvexWindowsControl* edit = NewWrapper("edit");
    HWND field = edit->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_TRUE(IsWindow(field));
    SetWindowText(field, "abc");
    // WM_CHAR 13 is Enter and 27 is Escape. An lParam of 1 is a repeat count of one.
    SendMessage(field, WM_CHAR, 13, 1);
    SendMessage(field, WM_CHAR, 27, 1);
    EXPECT_EQ(parent->codes, (std::vector<int>{WRAPPER_NOTIFY_ENTER, WRAPPER_NOTIFY_ESCAPE}));
    char text[16];
    GetWindowText(field, text, sizeof text);
    // The text is unchanged after Enter and Escape, which shows that neither character reached the
    // edit control.
    EXPECT_STREQ(text, "abc") << "the edit control never saw Enter";
    SendMessage(field, WM_CHAR, 'd', 1);
    GetWindowText(field, text, sizeof text);
    // An ordinary character is passed through, so 'd' appears in the text.
    EXPECT_EQ(std::string(text).find('d') != std::string::npos, true) << "other characters go on";
    delete edit;
}

TEST_F(WindowsControlTest, WithEveryControlIdTakenAFieldStillTypesAndItsLossIsToldOnceByName)
{
    // The vector is static because the observer is a lambda with no captures, and such a lambda
    // can only reach static storage.
    static std::vector<std::string> told;
    told.clear();
    // The previous observer is saved here and put back at the end of the test.
    const HandleRefusedObserver previous = SetHandleRefusedObserver([](const char* what) { told.push_back(what); });
    int filler = 0;
    std::vector<int> taken;
    // AddObjectHandle returns 0 once the table is full. The loop keeps taking slots until then, so
    // the wrapper below cannot get a control ID.
    for (int index = AddObjectHandle(&filler); index != 0; index = AddObjectHandle(&filler))
        taken.push_back(index);

    OvexWindowsControl* edit = NewWrapper("edit");
    edit->SetTitle("Chat");
    HWND field = edit->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_TRUE(IsWindow(field));
    // Exactly one refusal is reported, naming the kind of control and its title, "Chat".
    EXPECT_EQ(told, (std::vector<std::string>{"the edit control \"Chat\""}));
    // Left on its own procedure, the field goes on taking what is typed.
    SendMessage(field, WM_CHAR, 'd', 1);
    char text[16];
    GetWindowText(field, text, sizeof text);
    EXPECT_STREQ(text, "d");
    delete edit;

    // Every slot taken above is released, so that later tests can get handles again.
    for (int index : taken)
        ReleaseObjectHandle(index);
    SetHandleRefusedObserver(previous);
}

TEST_F(WindowsControlTest, KillFocusThatDeletesTheWrapperEndsCleanly)
{
    OvexWindowsControl* edit = NewWrapper("edit");
    HWND field = edit->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_TRUE(IsWindow(field));
    // The field is given focus so that moving focus away afterwards sends it WM_KILLFOCUS.
    SetFocus(field);
    parent->deleteOnNotify = edit;
    // Moving focus sends the kill-focus notification to the container, which deletes the wrapper
    // while the wrapper is still handling its own message.
    SetFocus(parent->hwndGetObject());
    EXPECT_EQ(parent->codes, std::vector<int>{WRAPPER_NOTIFY_KILLFOCUS});
    // The registry must report the wrapper as dead, and its window must be gone.
    EXPECT_FALSE(OvexObjectRegistry::IsLive(edit));
    EXPECT_FALSE(IsWindow(field));
}

TEST_F(WindowsControlTest, AltClickOpensThePropertiesDialogAndSwallowsTheRelease)
{
    OvexWindowsControl* edit = NewWrapper("edit");
    HWND field = edit->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_TRUE(IsWindow(field));
    std::string shownClass;
    // The driver runs on the dialog the kit opens. It copies the text of item 1026 and then
    // cancels, so the test never blocks on a modal dialog.
    win32::SetDialogDriver([&](HWND dialog) {
        char text[64] = {};
        GetDlgItemText(dialog, 1026, text, sizeof text);
        shownClass = text;
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Alt is held down through injected input, and the pump lets the key state update before the
    // click is sent.
    win32::InjectKey(VK_MENU, true);
    win32::PumpWaitingMessages();
    SendMessage(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The dialog shows the wrapper's class ID as decimal text.
    EXPECT_EQ(shownClass, std::to_string(CID_WINDOWSCONTROL));
    // The release that follows the Alt-click must return 0, which shows it was swallowed.
    EXPECT_EQ(SendMessage(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)), 0);
    win32::InjectKey(VK_MENU, false);
    win32::PumpWaitingMessages();
    // The driver is cleared so that later dialogs are not cancelled automatically.
    win32::SetDialogDriver(nullptr);
    // Cancelling the dialog leaves the wrapper alive.
    EXPECT_TRUE(OvexObjectRegistry::IsLive(edit));
    delete edit;
}

TEST_F(WindowsControlTest, TitleEditorOpensOverTheTitleWithTheWholeTitleSelected)
{
    PlacedChild* child = AddChild(parent, "Castle");
    const RECT image{20, 20, 52, 52}, title{10, 54, 70, 68};
    child->rcSetImageArea(&image);
    child->rcSetTitleArea(&title);
    // EditTitle places the editor where the resource manager's pGetTitleEditor can find it.
    child->EditTitle();
    OvexObject* editor = resources->pGetTitleEditor();
    ASSERT_NE(editor, nullptr);
    const OvexWeak<OvexObject> firstEditor(editor);
    EXPECT_EQ(editor->nGetControlID(), static_cast<unsigned>(IDC_TITLE_EDIT));
    // The child is the editor's responder, the object that receives the edited title.
    EXPECT_EQ(editor->pGetResponderObject(), child);
    HWND field = editor->hwndGetObject();
    ASSERT_TRUE(IsWindow(field));
    // Every bit of WRAPPER_EDIT_STYLE must be set on the field. Other style bits may be set as
    // well.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(field, GWL_STYLE)) & WRAPPER_EDIT_STYLE, WRAPPER_EDIT_STYLE);
    char text[32];
    GetWindowText(field, text, sizeof text);
    EXPECT_STREQ(text, "Castle");
    // `from` starts at 99 so that an EM_GETSEL that wrote nothing would fail the check.
    DWORD from = 99, to = 0;
    SendMessage(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    // The end of the selection is 6, the length of "Castle", so the whole title is selected.
    EXPECT_EQ(to, 6u);
    EXPECT_EQ(GetFocus(), field);
    // The editor limits its text to 140 characters.
    EXPECT_EQ(SendMessage(field, EM_GETLIMITTEXT, 0, 0), 140);

    // A second editor for another object cancels the first.
    PlacedChild* other = AddChild(parent, "Tower");
    other->rcSetTitleArea(&title);
    other->EditTitle();
    // The new editor may take the old one's address: the old one is asked for by its serial.
    EXPECT_FALSE(firstEditor.IsLive());
    // The first editor's window is destroyed along with the editor.
    EXPECT_FALSE(IsWindow(field));
    ASSERT_NE(resources->pGetTitleEditor(), nullptr);
    EXPECT_EQ(resources->pGetTitleEditor()->pGetResponderObject(), other);
}

TEST_F(WindowsControlTest, TitleEditorNeverHasANegativeWidth)
{
    PlacedChild* child = AddChild(parent, "Castle");
    const RECT title{500, 10, 560, 24}; // beyond the 400-pixel client
    // The title area starts 100 pixels past the client's right edge. The test only requires that
    // the editor's image area has right - left >= 0.
    child->rcSetTitleArea(&title);
    child->EditTitle();
    OvexObject* editor = resources->pGetTitleEditor();
    ASSERT_NE(editor, nullptr);
    const RECT area = *editor->rcGetImageArea();
    EXPECT_GE(area.right - area.left, 0);
}

TEST_F(WindowsControlTest, EnterInTheTitleEditorRenamesTheObject)
{
    PlacedChild* child = AddChild(parent, "Castle");
    const RECT title{10, 54, 70, 68};
    child->rcSetTitleArea(&title);
    child->EditTitle();
    OvexObject* editor = resources->pGetTitleEditor();
    ASSERT_NE(editor, nullptr);
    HWND field = editor->hwndGetObject();
    SetWindowText(field, "Keep");
    // Enter commits the edit. The editor deletes itself and the resource manager's pointer to it
    // is cleared.
    SendMessage(field, WM_CHAR, 13, 1);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(editor));
    EXPECT_EQ(resources->pGetTitleEditor(), nullptr);
    char text[32];
    EXPECT_STREQ(child->GetTitle(text, sizeof text), "Keep");
}

} // namespace
