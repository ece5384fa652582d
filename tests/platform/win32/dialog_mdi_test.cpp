/*
 * Exercises dialogs built from registered in-memory templates, and the MDI client. DialogTest
 * registers template 101 for a module handle made from an id, holding OK, Cancel, edit 1001 and
 * check box 1029, and creates an owner window. TearDown clears the dialog driver and the
 * templates, so no test's state reaches the next. A modal dialog calls the driver set through
 * SetDialogDriver with the new dialog, and that driver injects input. PropertiesProc logs each
 * message and saves the edit text on OK. MdiTest checks that the client numbers, activates,
 * maximises and destroys its children, and that the frame's default procedure sizes the client.
 */
#include "win32_fixture.h"

using namespace win32test;

namespace {

class DialogTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        win32::DialogTemplate dialog;
        dialog.caption = "Object Properties";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        dialog.cx = 354;
        dialog.cy = 226;
        // OK comes first with BS_DEFPUSHBUTTON, so it is the first tab stop and the button Enter
        // presses. The template style itself has no WS_VISIBLE.
        dialog.items = {{"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 10, 200, 50, 14},
            {"Button", "Cancel", IDCANCEL, WS_TABSTOP | WS_VISIBLE, 0, 70, 200, 50, 14},
            {"Edit", "", 1001, WS_TABSTOP | WS_BORDER | WS_VISIBLE, 0, 10, 10, 100, 12},
            {"Button", "ovex msg", 1029, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0, 10, 30, 60, 10}};
        win32::RegisterDialogTemplate(module, MAKEINTRESOURCE(101), dialog);
        owner = TopLevel();
        win32::PumpWaitingMessages();
    }
    void TearDown() override
    {
        win32::SetDialogDriver(nullptr);
        win32::ClearDialogTemplates();
        Win32Test::TearDown();
    }
    // Templates are looked up by this handle together with the resource id.
    const HINSTANCE module = HandleFromId<HINSTANCE>(0x400000);
    HWND owner = nullptr;
};

// The dialog procedure is a plain function that cannot capture, so it reports through these
// globals. Each test that reads them clears them first.
std::vector<UINT> procLog;
std::string savedText;

INT_PTR CALLBACK PropertiesProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    procLog.push_back(msg);
    switch (msg) {
    case WM_INITDIALOG:
        // The last argument of DialogBoxParam or CreateDialogParam arrives here as lParam and is
        // read as a string.
        SetDlgItemText(dialog, 1001, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char text[32];
            // The text is saved before EndDialog, while the field still exists.
            GetDlgItemText(dialog, 1001, text, sizeof text);
            savedText = text;
            // EndDialog's value becomes DialogBoxParam's result: 1 for OK, 0 for Cancel.
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

TEST_F(DialogTest, ModalDialogIsDrivenByATest)
{
    procLog.clear();
    savedText.clear();
    HWND seen = nullptr;
    win32::SetDialogDriver([&](HWND dialog) {
        seen = dialog;
        // The owner stays disabled while the modal loop runs and is enabled again afterwards.
        EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner is disabled while the dialog runs";
        char text[32];
        GetDlgItemText(dialog, 1001, text, sizeof text);
        EXPECT_STREQ(text, "initial");
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK)) << "the first tab stop has the focus";
        // Two Tabs move the focus from OK past Cancel to the edit field.
        for (int i = 0; i < 2; ++i) {
            win32::InjectKey(VK_TAB, true);
            win32::InjectKey(VK_TAB, false);
        }
        // The expected "newinitial" shows the typing went in before the existing text rather than
        // replacing it.
        win32::InjectText("new");
        // Enter activates the default button, OK, which ends the dialog with 1.
        win32::InjectKey(VK_RETURN, true);
    });
    const INT_PTR result = DialogBoxParam(module, MAKEINTRESOURCE(101), owner, PropertiesProc,
        reinterpret_cast<LPARAM>("initial"));
    EXPECT_EQ(result, 1);
    ASSERT_NE(procLog.size(), 0u);
    EXPECT_EQ(procLog.front(), WM_INITDIALOG);
    EXPECT_EQ(savedText, "newinitial") << "two Tabs reached the edit field past Cancel, Enter pressed the default button";
    // By the time DialogBoxParam returns, the dialog window is gone.
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, UndrivenModalDialogIsCancelledAndMissingTemplatesFail)
{
    // With no driver, the dialog ends with 0, as Cancel would. A template that is not registered
    // (999) gives -1.
    EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(101), owner, PropertiesProc, 0), 0);
    EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(999), owner, PropertiesProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, ModelessDialogAndItsItems)
{
    HWND dialog = CreateDialogParam(module, MAKEINTRESOURCE(101), owner, PropertiesProc, reinterpret_cast<LPARAM>("x"));
    ASSERT_NE(dialog, nullptr);
    // Without WS_VISIBLE in the template, CreateDialogParam leaves the dialog hidden.
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the template has no WS_VISIBLE";
    RECT client;
    GetClientRect(dialog, &client);
    // 354 dialog units at 6 pixels per 4 units give 531 pixels.
    EXPECT_EQ(client.right, 354 * 6 / 4);
    // With TRUE, the value is written signed as "-42" and reads back as -42 with ok set.
    EXPECT_TRUE(SetDlgItemInt(dialog, 1001, static_cast<UINT>(-42), TRUE));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, 1001, &ok, TRUE)), -42);
    EXPECT_TRUE(ok);
    // "12x" is not a whole number, so ok comes back FALSE.
    SetDlgItemText(dialog, 1001, "12x");
    GetDlgItemInt(dialog, 1001, &ok, FALSE);
    EXPECT_FALSE(ok);
    CheckDlgButton(dialog, 1029, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1029), BST_CHECKED);
    // Unknown ids give null.
    EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, 1029)), 1029);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(dialog)) << "an owned dialog goes with its owner";
}

class MdiTest : public Win32Test {};

TEST_F(MdiTest, ClientMakesActivatesAndDestroysChildren)
{
    HWND frame = TopLevel(0, 0, 640, 480, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    CLIENTCREATESTRUCT ccs;
    // Children are numbered from idFirstChild, so the first gets 100.
    ccs.idFirstChild = 100;
    HWND client = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400,
        frame, HandleFromId<HMENU>(1), nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    MDICREATESTRUCT mcs;
    mcs.szClass = kClass;
    mcs.szTitle = "first";
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    auto first = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_TRUE(IsWindow(first));
    EXPECT_EQ(GetWindowLongPtr(first, GWL_ID), 100);
    EXPECT_EQ(GetParent(first), client);
    mcs.szTitle = "second";
    // The second child is created maximised.
    mcs.style = WS_MAXIMIZE;
    auto second = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    BOOL maximized = FALSE;
    // Returns the active child and writes whether it is maximised through the lParam pointer.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))), second);
    EXPECT_TRUE(maximized);
    auto activations = Messages(second, WM_MDIACTIVATE);
    ASSERT_FALSE(activations.empty());
    // The activated child receives the deactivated child in wParam and itself in lParam.
    EXPECT_EQ(reinterpret_cast<HWND>(activations.back().wParam), first);
    EXPECT_EQ(reinterpret_cast<HWND>(activations.back().lParam), second);
    auto sizes = Messages(second, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);

    // Activating first while second is maximised moves the maximised state to first.
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), first);
    EXPECT_TRUE(IsZoomed(first)) << "a maximised child hands its state on";
    EXPECT_FALSE(IsZoomed(second));

    // Closing a child through its default procedure destroys it and activates the next.
    ClassHandler() = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    };
    SendMessage(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), second);
    DestroyWindow(second);
    // No children are left, so no child is active.
    EXPECT_EQ(SendMessage(client, WM_MDIGETACTIVE, 0, 0), 0);

    // The frame's default procedure keeps the client filling it.
    ClassHandler() = [client](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        return DefFrameProc(hwnd, client, msg, wParam, lParam);
    };
    // The client began at 600 by 400, larger than the new frame's client area, so equality shows
    // it was resized.
    MoveWindow(frame, 0, 0, 500, 300, TRUE);
    RECT frameClient, clientRect;
    GetClientRect(frame, &frameClient);
    GetClientRect(client, &clientRect);
    EXPECT_EQ(clientRect.right, frameClient.right);
    EXPECT_EQ(clientRect.bottom, frameClient.bottom);
}

} // namespace
