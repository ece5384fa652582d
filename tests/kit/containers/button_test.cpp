// The kit's buttons: what a click reports, captures, check boxes and radio groups, the image list of the
// object link, copies, drops and the factory.

#include "kit/container_session.h"

#include "kit/containers/ovexbutton.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexdragdropmgr.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An object that records the kit commands it hears.
class Listener : public OvexObject {
public:
    using OvexObject::OvexObject;
    // Records the command id of each WM_OVEXCOMM, then hands every message on to the base class,
    // so the object's own handling still runs after the recording.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_OVEXCOMM)
            heard.push_back(static_cast<unsigned int>(wParam));
        return OvexObject::MessageProc(hwnd, msg, wParam, lParam);
    }
    // Command ids in the order they arrived; the responder test expects exactly one.
    std::vector<unsigned int> heard;
};

// A button that takes whatever is dragged: the drop's report, apart from the object's own drop rules.
class AcceptingButton : public OvexButton {
public:
    using OvexButton::OvexButton;
    // Always accepting means the drop test checks only what a drop reports, whatever the object's
    // own drop rules would decide.
    int WillIAcceptTheDraggedObjects() override { return 1; }
};

// Packs a point the way mouse messages carry it: x in the low word, y in the high word.
LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// Each test gets a 400 by 300 host window and an icon-view container attached to it. Buttons are
// made as children of that container. Clicks go straight to a button's MessageProc, and anything
// the button posts lands in the host window's queue.
class ButtonTest : public ContainerSession {
protected:
    void SetUp() override
    {
        ContainerSession::SetUp();
        window = Host(400, 300);
        parent = NewContainer(VIEW_TYPE_ICONS, RECT{0, 0, 400, 300});
        // Attaching the window is what gives posted commands a queue that PostedCommands can read.
        parent->hwndSetObject(window);
    }
    void TearDown() override
    {
        // The window is detached before the container is deleted and destroyed only after it,
        // reversing the order of SetUp.
        parent->hwndSetObject(nullptr);
        delete parent;
        DestroyWindow(window);
        ContainerSession::TearDown();
    }
    template <typename Button>
    Button* Make(unsigned int classId, unsigned int controlId, RECT image = RECT{10, 10, 50, 40})
    {
        // The default image {10,10,50,40} holds the default click point (20,20); the title becomes
        // a 12-pixel strip right under the image, here {10,40,50,52}.
        auto* button = new Button(classId, parent, nullptr, mgr);
        button->nSetControlID(controlId);
        button->rcSetImageArea(&image);
        const RECT title{image.left, image.bottom, image.right, image.bottom + 12};
        button->rcSetTitleArea(&title);
        return button;
    }
    void Click(OvexObject* button, int x = 20, int y = 20)
    {
        // Press and release at the same point, so a click counts as inside or outside as a whole.
        button->MessageProc(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
        button->MessageProc(window, WM_LBUTTONUP, 0, Point(x, y));
    }
    // The kit commands posted to the parent's window, taken off the queue.
    std::vector<WPARAM> PostedCommands()
    {
        std::vector<WPARAM> commands;
        MSG msg{};
        // PM_REMOVE empties the queue, so each call sees only the commands posted since the
        // previous call.
        while (PeekMessage(&msg, window, WM_OVEXCOMM, WM_OVEXCOMM, PM_REMOVE))
            commands.push_back(msg.wParam);
        return commands;
    }

    HWND window = nullptr;
    OvexContainer* parent = nullptr;
};

TEST_F(ButtonTest, ClickReportsItsControlIdRaisedIntoTheKitRange)
{
    const struct {
        unsigned int controlId;
        WPARAM posted;
    } cases[] = {{10001, 40001}, {10000, 10000}, {32767, 32767}, {32766, 62766}, {5, 5}};
    for (const auto& c : cases) {
        auto* button = Make<OvexButton>(CID_BUTTON, c.controlId);
        Click(button);
        EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{c.posted}) << c.controlId;
        // After the release the pressed flag must be gone again.
        EXPECT_EQ(button->nGetState() & OBJECT_STATE_PRESSED, 0);
        delete button;
    }
}

TEST_F(ButtonTest, ResponderHearsTheUnraisedIdAndTheParentNothing)
{
    Listener responder(CID_OBJECT, nullptr, nullptr, mgr);
    auto* button = Make<OvexPushButton>(CID_PUSHBUTTON, 10001);
    button->pSetResponderObject(&responder);
    Click(button);
    // A responder receives the id unraised, 10001 rather than 40001, and the test expects nothing
    // to be posted to the window in that case.
    EXPECT_EQ(responder.heard, std::vector<unsigned int>{10001});
    EXPECT_TRUE(PostedCommands().empty());
    delete button;
}

TEST_F(ButtonTest, ReleaseOutsideFreesTheCaptureAndReportsNothing)
{
    auto* button = Make<OvexButton>(CID_BUTTON, 7);
    button->MessageProc(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 20));
    EXPECT_EQ(mgr->pGetOvexContainerMgr()->GetCapture(), button);
    EXPECT_NE(button->nGetState() & OBJECT_STATE_PRESSED, 0);
    // (200,200) lies outside the image {10,10,50,40}, so the release must drop the capture and the
    // pressed flag without reporting a command.
    button->MessageProc(window, WM_LBUTTONUP, 0, Point(200, 200));
    EXPECT_EQ(mgr->pGetOvexContainerMgr()->GetCapture(), nullptr);
    EXPECT_EQ(button->nGetState() & OBJECT_STATE_PRESSED, 0);
    EXPECT_TRUE(PostedCommands().empty());
    delete button;
}

TEST_F(ButtonTest, ClickPointFollowsTheParentsScrollPositions)
{
    auto* button = Make<OvexButton>(CID_BUTTON, 7, RECT{110, 210, 150, 240});
    parent->nSetHscrollPos(100);
    parent->nSetVscrollPos(200);
    // Window point (20,20) plus scroll (100,200) gives (120,220), which lies inside the image
    // {110,210,150,240}, so the click counts and 7 is posted.
    Click(button, 20, 20);
    EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{7});
    delete button;
}

TEST_F(ButtonTest, AnAutomaticPlaceIsAtTheLeftBelowTheOtherChildren)
{
    // Alone, the button goes to (5, 5); with others it goes ten pixels below the lowest of them. Image and
    // title both move with their top-left corners to the place.
    auto* first = Make<OvexButton>(CID_BUTTON, 1, RECT{0, 0, 40, 30});
    first->Position(-1, -1);
    EXPECT_EQ(first->rcGetImageArea()->left, 5);
    EXPECT_EQ(first->rcGetImageArea()->top, 5);
    // The height of 30 is kept: the top moves to 5, so the bottom becomes 35.
    EXPECT_EQ(first->rcGetImageArea()->bottom, 35);
    auto* second = Make<OvexButton>(CID_BUTTON, 2, RECT{0, 0, 40, 30});
    second->Position(-1, -1);
    EXPECT_EQ(second->rcGetImageArea()->left, 5);
    // Ten below the first button's bottom: 35 + 10 = 45. The title moves to the same top.
    EXPECT_EQ(second->rcGetImageArea()->top, 45);
    EXPECT_EQ(second->rcGetTitleArea()->top, 45);
    auto* third = Make<OvexButton>(CID_BUTTON, 3, RECT{200, 100, 240, 130});
    third->Position(-1, 7);
    EXPECT_EQ(third->rcGetImageArea()->left, 5);
    // Only x is -1, yet the place is still automatic and the given 7 is not used: 85 is ten below
    // the second image's bottom, 45 + 30 = 75.
    EXPECT_EQ(third->rcGetImageArea()->top, 85);
    // A given place is taken as it is.
    first->Position(100, 50);
    EXPECT_EQ(first->rcGetImageArea()->left, 100);
    EXPECT_EQ(first->rcGetImageArea()->top, 50);
    delete third;
    delete second;
    delete first;
}

TEST_F(ButtonTest, CheckBoxTogglesOnEachClickUnlessDisabled)
{
    auto* box = Make<OvexCheckBox>(CID_CHECKBOX, 3);
    Click(box);
    EXPECT_NE(box->nGetState() & OBJECT_STATE_CHECKED, 0);
    Click(box);
    EXPECT_EQ(box->nGetState() & OBJECT_STATE_CHECKED, 0);
    // (300,200) lies outside the image, so neither the press nor the release toggles the box.
    Click(box, 300, 200); // outside: no toggle
    EXPECT_EQ(box->nGetState() & OBJECT_STATE_CHECKED, 0);
    // The queue is emptied here so that the check after the disabled click sees only what that
    // click posted.
    PostedCommands();

    box->SetStateFlagOn(OBJECT_STATE_DISABLED);
    Click(box);
    EXPECT_EQ(box->nGetState() & OBJECT_STATE_CHECKED, 0);
    EXPECT_TRUE(PostedCommands().empty());
    delete box;
}

TEST_F(ButtonTest, RadioButtonUnchecksExactlyItsGroupsCheckedSiblings)
{
    auto* walk = Make<OvexRadioButton>(CID_RADIOBUTTON, 1, RECT{10, 10, 40, 40});
    auto* fly = Make<OvexRadioButton>(CID_RADIOBUTTON, 2, RECT{50, 10, 80, 40});
    auto* other = Make<OvexRadioButton>(CID_RADIOBUTTON, 3, RECT{90, 10, 120, 40});
    // A plain object carrying the radio button's class id is no radio button.
    auto* impostor = new OvexObject(CID_RADIOBUTTON, parent, nullptr, mgr);
    for (OvexObject* o : {static_cast<OvexObject*>(walk), static_cast<OvexObject*>(fly), impostor})
        o->nSetGroupID(1);
    other->nSetGroupID(2);
    for (OvexObject* o : {static_cast<OvexObject*>(walk), static_cast<OvexObject*>(other), impostor})
        o->SetStateFlagOn(OBJECT_STATE_CHECKED);

    // (60,20) lies inside fly's image {50,10,80,40}. Walk loses its check, other keeps its check
    // because it is in group 2, and the impostor keeps its check.
    Click(fly, 60, 20);
    EXPECT_EQ(walk->nGetState() & OBJECT_STATE_CHECKED, 0);
    EXPECT_NE(fly->nGetState() & OBJECT_STATE_CHECKED, 0);
    EXPECT_NE(other->nGetState() & OBJECT_STATE_CHECKED, 0);
    EXPECT_NE(impostor->nGetState() & OBJECT_STATE_CHECKED, 0);
    for (OvexObject* o : {static_cast<OvexObject*>(walk), static_cast<OvexObject*>(fly),
                          static_cast<OvexObject*>(other), impostor})
        delete o;
}

TEST_F(ButtonTest, ImageListSetsTheNamedImagesAndEndsSafely)
{
    const struct {
        const char* link;
        std::vector<std::string> names; // images 1-8
    } cases[] = {
        {"A.BMP;1B.BMP;2C.BMP;9", {"A.BMP", "B.BMP", "", "", "", "", "", ""}},
        {"A.BMP;1B.BMP;", {"A.BMP", "", "", "", "", "", "", ""}},
        {"X.BMP;8;", {"", "", "", "", "", "", "", "X.BMP"}},
        {";", {"", "", "", "", "", "", "", ""}},
        {"NOSEMICOLON", {"", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        auto* button = Make<OvexButton>(CID_BUTTON, 1);
        button->SetObjectLink(c.link);
        button->ParseImageList();
        for (int n = 1; n <= BUTTON_IMAGE_COUNT; ++n) {
            char name[OBJECT_PATH_SIZE];
            // GetImageName returns the buffer it filled, so an unset image compares equal to "".
            EXPECT_STREQ(button->GetImageName(n, name, sizeof name), c.names[n - 1].c_str()) << c.link << " " << n;
        }
        delete button;
    }
}

TEST_F(ButtonTest, BuildImageListWritesWholeEntriesWithinTheLink)
{
    auto* button = Make<OvexButton>(CID_BUTTON, 1);
    button->SetImageName1("C:\\ART\\WALK.BMP");
    button->SetImageName3("FLYCHK.BMP");
    button->BuildImageList();
    char link[OBJECT_LINK_SLOT];
    // Only the file name is kept (C:\ART\WALK.BMP gives WALK.BMP). Entries follow image order, and
    // image 2, which has no name, is skipped.
    EXPECT_STREQ(button->GetObjectLink(link, sizeof link), "WALK.BMP;1FLYCHK.BMP;3");

    const std::string longName(50, 'N');
    for (int n = 1; n <= BUTTON_IMAGE_COUNT; ++n)
        button->SetImageName(n, longName.c_str());
    // Building again replaces the earlier list rather than adding to it.
    button->BuildImageList();
    // Two entries of 52 characters fit in 128, a third would not.
    EXPECT_EQ(std::string(button->GetObjectLink(link, sizeof link)), longName + ";1" + longName + ";2");
    delete button;
}

TEST_F(ButtonTest, ClonesAreButtonsOfTheirClassAndNeverPressed)
{
    auto* push = Make<OvexPushButton>(CID_PUSHBUTTON, 9);
    push->SetImageName1("WALK.BMP");
    push->SetStateFlagOn(OBJECT_STATE_PRESSED | OBJECT_STATE_CHECKED);
    auto* plain = Make<OvexButton>(CID_BUTTON, 4);
    // Both originals are cloned before either is deleted.
    OvexObject* pushCopy = push->Clone(parent, nullptr);
    OvexObject* plainCopy = plain->Clone(parent, nullptr);
    ASSERT_NE(dynamic_cast<OvexPushButton*>(pushCopy), nullptr);
    ASSERT_NE(ButtonFromObject(plainCopy), nullptr);
    // The original was pressed and checked, but the clone has neither flag.
    EXPECT_EQ(pushCopy->nGetState() & (OBJECT_STATE_PRESSED | OBJECT_STATE_CHECKED), 0);
    char name[OBJECT_PATH_SIZE];
    EXPECT_STREQ(ButtonFromObject(pushCopy)->GetImageName1(name, sizeof name), "WALK.BMP");
    delete push; // the copy keeps its own name
    EXPECT_STREQ(ButtonFromObject(pushCopy)->GetImageName1(name, sizeof name), "WALK.BMP");
    for (OvexObject* o : {pushCopy, plainCopy, static_cast<OvexObject*>(plain)})
        delete o;
}

TEST_F(ButtonTest, DropOnAButtonPostsItsRaisedIdPlusOne)
{
    auto* button = Make<AcceptingButton>(CID_BUTTON, 20000);
    OvexDragDropMgr* dragDrop = mgr->pGetOvexDragDropMgr();
    dragDrop->nSetDragState(DRAG_STATE_DRAGGING);
    dragDrop->pSetSourceContainer(parent);
    // The drop needs a drag under way and a source container. Control id 20000 is raised to 50000,
    // and one is added, so 50001 is posted.
    button->Drop(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{50001});
    dragDrop->nSetDragState(DRAG_STATE_IDLE);
    button->Drop(nullptr, 0, nullptr, nullptr); // no drag under way: nothing
    EXPECT_TRUE(PostedCommands().empty());
    // The shared drag manager is left idle with no source container, so later tests start from a
    // clean drag state.
    dragDrop->nSetDragState(DRAG_STATE_IDLE);
    dragDrop->pSetSourceContainer(nullptr);
    delete button;
}

TEST_F(ButtonTest, FactoryMakesTheButtonClasses)
{
    OvexInstantiationMgr* factory = mgr->pGetOvexInstantiationMgr();
    const struct {
        int classId;
        const char* typeName;
    } cases[] = {{CID_BUTTON, nullptr}, {CID_PUSHBUTTON, nullptr}, {0, "OvexCheckBox"}, {0, "OvexRadioButton"}};
    for (const auto& c : cases) {
        OvexObject* made = factory->NewObject(c.classId, c.typeName, parent, nullptr);
        EXPECT_NE(ButtonFromObject(made), nullptr) << c.classId;
        delete made;
    }
    OvexObject* check = factory->NewObject(CID_CHECKBOX, nullptr, parent, nullptr);
    // Asking by CID_CHECKBOX must give the check box type itself, not only some button.
    EXPECT_NE(dynamic_cast<OvexCheckBox*>(check), nullptr);
    delete check;
}

} // namespace
