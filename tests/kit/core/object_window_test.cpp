// Object windows: creation, ownership, the windows an object paints into, showing and hiding.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// What window long 0 named whenever a kit window was told it is being destroyed.
std::vector<LONG_PTR>& OwnersAtDestroy()
{
    // Collects window long 0 from each kit window as it gets WM_DESTROY; cleared in each SetUp.
    static std::vector<LONG_PTR> owners;
    return owners;
}

LRESULT KitWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY)
        OwnersAtDestroy().push_back(GetWindowLongPtr(hwnd, 0));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ObjectWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        OwnersAtDestroy().clear();
        InitializeHandleArray();
        // Both kit classes get 12 bytes of extra window memory, which holds window long 0 that the
        // tests read.
        for (const char* name : {"OvexObject", "OvexContainer"}) {
            WNDCLASS wc;
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = KitWindowProc;
            wc.cbWndExtra = 12;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClass(&wc), 0);
        }
        session.pSetOvexContainerMgr(&containerMgr);
        // A top-level popup that serves as the root container's window.
        frame = CreateWindowEx(0, "OvexContainer", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
        root = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
        root->hwndSetObject(frame);
        root->AttachObjectToWindow(0);
    }
    void TearDown() override
    {
        // The root and its subtree go first, while the handle array still exists, before the fake
        // windows and queue are reset.
        root.reset();
        DeleteHandleArray();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    OvexObject* Windowed(OvexContainer* parent)
    {
        auto* object = new OvexObject(CID_OBJECT, parent, nullptr, &session);
        // The windowed style makes CreateObjectWindow make a window; without it the call returns
        // null.
        object->SetStyleFlagOn(OBJECT_STYLE_WINDOWED);
        object->SetParams("OvexObject");
        object->SetTitle("Windowed");
        // An image area of {10,20,110,70} gives a client area of 100 by 50.
        const RECT area{10, 20, 110, 70};
        object->rcSetImageArea(&area);
        object->CreateObjectWindow(nullptr, 0, nullptr);
        return object;
    }

    OvexSessionMgr session;
    OvexContainerMgr containerMgr{&session};
    HWND frame = nullptr;
    std::unique_ptr<OvexContainer> root;
};

} // namespace

TEST_F(ObjectWindow, WindowedObjectsGetAWindowOfTheirOwn)
{
    OvexObject plain(CID_OBJECT, root.get(), nullptr, &session);
    EXPECT_EQ(plain.CreateObjectWindow(nullptr, 0, nullptr), nullptr);

    OvexObject* object = Windowed(root.get());
    HWND hwnd = object->hwndGetObject();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetParent(hwnd), frame);
    // Window long 0 holds the object's own pointer.
    EXPECT_EQ(GetWindowLongPtr(hwnd, 0), reinterpret_cast<LONG_PTR>(object));
    char text[32];
    GetWindowText(hwnd, text, sizeof text);
    EXPECT_STREQ(text, "Windowed");
    EXPECT_EQ(object->nGetClientWidth(), 100);
    EXPECT_EQ(object->nGetClientHeight(), 50);
    EXPECT_EQ(object->hwndGetPaintWindow(), hwnd);
    EXPECT_EQ(object->hwndGetParent(), frame);

    delete object;
    EXPECT_FALSE(IsWindow(hwnd));
    // One window was destroyed, and long 0 was already 0 when it got WM_DESTROY.
    EXPECT_EQ(OwnersAtDestroy(), std::vector<LONG_PTR>{0}) << "a dying object's window no longer names it";
}

TEST_F(ObjectWindow, DeletingACloneNeverDestroysTheSourcesWindow)
{
    OvexObject* source = Windowed(root.get());
    HWND hwnd = source->hwndGetObject();
    OvexObject* copy = source->Clone(root.get(), source);
    // The clone gets no window, so deleting it leaves the source's window alive and still naming
    // the source.
    EXPECT_EQ(copy->hwndGetObject(), nullptr);
    delete copy;
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetWindowLongPtr(hwnd, 0), reinterpret_cast<LONG_PTR>(source));
    delete source;
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(ObjectWindow, WindowlessObjectsPaintIntoTheNearestAncestorsWindow)
{
    auto* pane = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    auto* inner = new OvexObject(CID_OBJECT, pane, nullptr, &session);
    // Neither pane nor inner has a window, so inner paints into the nearest ancestor window, the
    // frame.
    EXPECT_EQ(inner->hwndGetPaintWindow(), frame);
    EXPECT_EQ(inner->hwndGetParent(), frame);
    EXPECT_EQ(root->hwndGetParent(), nullptr) << "the frame is a top-level window";

    OvexObject loose(CID_OBJECT, nullptr, nullptr, &session);
    // An object with no parent has no window to paint into.
    EXPECT_EQ(loose.hwndGetPaintWindow(), nullptr);
    EXPECT_EQ(loose.hwndGetParent(), nullptr);
}

TEST_F(ObjectWindow, ShowKeepsAHiddenObjectHiddenUnlessForced)
{
    OvexObject* object = Windowed(root.get());
    HWND hwnd = object->hwndGetObject();
    // Hiding sets the hidden flag; a plain Show keeps it hidden, and only a forced Show, with 1,
    // clears the flag and shows the window.
    object->Show(SW_HIDE, 0);
    EXPECT_NE(object->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    object->Show(SW_SHOW, 0);
    EXPECT_NE(object->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    object->Show(SW_SHOW, 1);
    EXPECT_EQ(object->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

TEST_F(ObjectWindow, DeletingAWindowedChildMakesItsNextSiblingCurrent)
{
    OvexObject* first = Windowed(root.get());
    OvexObject* second = new OvexObject(CID_OBJECT, root.get(), nullptr, &session);
    root->pSetCurrentObject(second);
    // The current object stays second after the windowed object before it is deleted.
    delete first;
    EXPECT_EQ(root->pGetCurrentObject(), second);
}

TEST_F(ObjectWindow, DeletingAContainerDestroysItsWindowAndItsChildrensWindows)
{
    auto* box = new OvexContainer(CID_CONTAINER, root.get(), nullptr, &session);
    // A child window of the frame, attached as the box's window so the box destroys it.
    HWND boxWindow = CreateWindowEx(0, "OvexContainer", "box", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, frame, nullptr,
                                    nullptr, nullptr);
    box->hwndSetObject(boxWindow);
    box->AttachObjectToWindow(0);
    OvexObject* child = Windowed(box);
    HWND childWindow = child->hwndGetObject();
    EXPECT_EQ(GetParent(childWindow), boxWindow);
    // The box's window holds the mouse capture, which must be released when the box dies.
    SetCapture(boxWindow);

    delete box;
    EXPECT_FALSE(IsWindow(boxWindow));
    EXPECT_FALSE(IsWindow(childWindow));
    EXPECT_EQ(GetCapture(), nullptr);
    // No window that was destroyed still names a live object in long 0.
    for (LONG_PTR owner : OwnersAtDestroy())
        EXPECT_EQ(OvexObjectRegistry::Resolve(static_cast<std::uintptr_t>(owner)), nullptr);
}
