// The object properties dialog driven through the dialog driver: what it shows, what OK writes, the class
// changes, the container replacement and Cancel.

#include "kit/container_session.h"

#include "kit/containers/dialogeditor.h"
#include "kit/containers/ovexbutton.h"
#include "kit/containers/ovextoolbar.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

class PropertiesDialogTest : public ContainerSession {
protected:
    void SetUp() override
    {
        ContainerSession::SetUp();
        parent = NewContainer(VIEW_TYPE_ICONS, RECT{0, 0, 400, 300});
    }
    void TearDown() override
    {
        // The driver set by Run captures that call's locals by reference, so it is cleared before
        // the parent is deleted.
        win32::SetDialogDriver(nullptr);
        delete parent;
        ContainerSession::TearDown();
    }
    // Opens the dialog for `object`; `fill` sees the shown fields, then `edit` may change them, then the
    // dialog ends with `button` (IDOK or IDCANCEL).
    void Run(OvexObject* object, const std::map<int, std::string>& edits, int button = IDOK,
             std::function<void(HWND)> inspect = nullptr)
    {
        // The driver receives the dialog window and acts only on its first call; any later call
        // returns at once, so the edits and the button are sent to one dialog only.
        bool driven = false;
        win32::SetDialogDriver([&](HWND dialog) {
            if (driven)
                return;
            driven = true;
            if (inspect)
                inspect(dialog);
            for (const auto& [id, text] : edits)
                SetDlgItemText(dialog, id, text.c_str());
            // Sending the button's WM_COMMAND ends the dialog, which lets EditProperties return;
            // the edits are typed first so that OK reads them.
            SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        object->EditProperties();
        // Fails if no dialog reached the driver; the next check fails if the dialog is still open
        // once EditProperties returns.
        EXPECT_TRUE(driven);
        EXPECT_FALSE(IsPropertiesDialogOpen());
    }
    static std::string Field(HWND dialog, int id)
    {
        // GetDlgItemText truncates to the 1100-byte buffer, and the zeroed buffer yields an empty
        // string when nothing is copied.
        char text[1100] = {};
        GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }

    OvexContainer* parent = nullptr;
};

TEST_F(PropertiesDialogTest, KitMessagesShowCountedFromTheirBase)
{
    const struct {
        unsigned int message;
        const char* shown;
        UINT checked;
    } cases[] = {{1226, "102", BST_CHECKED}, {1124, "1124", BST_UNCHECKED}, {1125, "1", BST_CHECKED}};
    for (const auto& c : cases) {
        auto* object = AddChild(parent, "Thing");
        object->SetResponderMethodParams(c.message, 5, -6);
        Run(object, {}, IDOK, [&](HWND dialog) {
            EXPECT_EQ(Field(dialog, 1012), c.shown);
            EXPECT_EQ(IsDlgButtonChecked(dialog, 1029), c.checked);
            EXPECT_EQ(Field(dialog, 1013), "5");
            EXPECT_EQ(Field(dialog, 1015), "-6");
            EXPECT_EQ(Field(dialog, 1022), "Object Without Class");
        });
        // OK with no edits turns the shown number back into the same message and keeps the
        // negative second parameter.
        EXPECT_EQ(object->nGetResponderMessage(), c.message);
        EXPECT_EQ(object->lGetResponderParam2(), -6);
        delete object;
    }
}

TEST_F(PropertiesDialogTest, OkWritesTitleNumbersAndAreas)
{
    auto* object = AddChild(parent, "Old");
    const RECT image{10, 10, 42, 42};
    object->rcSetImageArea(&image);
    object->rcSetDesiredImageArea(&image);
    // Each entry sets one field before OK; 1005 set to 20 moves the image area's left edge.
    Run(object, {{1000, "New"}, {1010, "4000"}, {1018, "3"}, {1052, "7"}, {1060, "192"}, {1048, "-1"},
                 {1005, "20"}, {1030, "C:\\A\\B.WRL"}, {1028, "some params"}, {1012, "5"}});
    char text[OBJECT_TITLE_SIZE];
    EXPECT_STREQ(object->GetTitle(text, sizeof text), "New");
    EXPECT_EQ(object->nGetControlID(), 4000u);
    EXPECT_EQ(object->nGetGroupID(), 3);
    EXPECT_EQ(object->cGetGeometryHint(), 192);
    EXPECT_EQ(object->nGetPositionMethod(), -1);
    // An edited image area keeps the desired size from its new corner.
    EXPECT_EQ(Edges(*object->rcGetImageArea()), Edges(RECT{20, 10, 52, 42}));
    EXPECT_STREQ(object->GetParams(text, sizeof text), "some params");
    // A message of 5 typed into 1012 is stored as it stands.
    EXPECT_EQ(object->nGetResponderMessage(), 5u);
    delete object;
}

TEST_F(PropertiesDialogTest, ArrowButtonShowsTheStringAndOkTakesTheTitleFromTheResource)
{
    // The title index 7001 is resolved from the string registered here in the MRI module.
    RegisterStringResource(GetMRIModule(), 7001, "Castle Gate");
    auto* object = AddChild(parent, "Old");
    std::string shown;
    bool driven = false;
    win32::SetDialogDriver([&](HWND dialog) {
        if (driven)
            return;
        driven = true;
        SetDlgItemText(dialog, 1011, "7001");
        // Command 1016 fills 1000 with the string for the index typed into 1011, before OK reads
        // the fields.
        SendMessage(dialog, WM_COMMAND, 1016, 0);
        shown = Field(dialog, 1000);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    object->EditProperties();
    EXPECT_EQ(shown, "Castle Gate");
    // OK keeps both the resource index and its text as the title.
    EXPECT_EQ(object->nGetTitleMRIIndex(), 7001);
    char text[OBJECT_TITLE_SIZE];
    EXPECT_STREQ(object->GetTitle(text, sizeof text), "Castle Gate");
    delete object;
}

TEST_F(PropertiesDialogTest, UnchangedTitleTextLeavesTheTitleAlone)
{
    auto* object = AddChild(parent, "Same");
    // OK with the title text unchanged must not store a new title string, so the index stays the
    // same.
    const int index = object->nGetTitleStrIndex();
    Run(object, {});
    EXPECT_EQ(object->nGetTitleStrIndex(), index);
    delete object;
}

TEST_F(PropertiesDialogTest, ControlOpensTheDialogForTheParent)
{
    auto* object = AddChild(parent, "Child");
    parent->nSetControlID(5);
    // Holding Control while the dialog opens makes it show the parent's fields, so 1010 shows the
    // parent's control id 5; pumping lets the injected key state take effect.
    win32::InjectKey(VK_CONTROL, true);
    win32::PumpWaitingMessages();
    Run(object, {}, IDOK, [&](HWND dialog) { EXPECT_EQ(Field(dialog, 1010), "5"); });
    // Releasing the key keeps it from reaching later tests.
    win32::InjectKey(VK_CONTROL, false);
    win32::PumpWaitingMessages();
    delete object;
}

TEST_F(PropertiesDialogTest, NumbersOutOfTheirFieldsRangeLeaveTheFieldAsItWas)
{
    auto* object = AddChild(parent, "Thing");
    object->nSetControlID(12);
    object->cSetGeometryHint(3);
    object->nSetPositionMethod(2);
    object->nSetGroupID(9);
    // Each value is out of range for its field: a negative control id, a hint of 256, a position
    // method of 300 and a group id past any int. A hint of 192 and a method of -1 are accepted in
    // OkWritesTitleNumbersAndAreas.
    Run(object, {{1010, "-1"}, {1060, "256"}, {1048, "300"}, {1018, "99999999999999999999999"}});
    EXPECT_EQ(object->nGetControlID(), 12u);
    EXPECT_EQ(object->cGetGeometryHint(), 3);
    EXPECT_EQ(object->nGetPositionMethod(), 2);
    EXPECT_EQ(object->nGetGroupID(), 9);
    delete object;
}

TEST_F(PropertiesDialogTest, CancelWritesNothing)
{
    auto* object = AddChild(parent, "Thing");
    object->nSetControlID(12);
    // Class 32 would replace the object by a container on OK, so Cancel must leave the object
    // live, along with its title and control id.
    Run(object, {{1000, "Other"}, {1010, "13"}, {1026, "32"}}, IDCANCEL);
    char text[OBJECT_TITLE_SIZE];
    EXPECT_STREQ(object->GetTitle(text, sizeof text), "Thing");
    EXPECT_EQ(object->nGetControlID(), 12u);
    EXPECT_TRUE(OvexObjectRegistry::IsLive(object));
    delete object;
}

TEST_F(PropertiesDialogTest, DesiredImageSizeOfNothingEmptiesTheImageArea)
{
    auto* object = AddChild(parent, "Thing");
    const RECT image{10, 10, 42, 42};
    object->rcSetImageArea(&image);
    object->rcSetDesiredImageArea(&image);
    // A desired width and height of zero, typed into 1021 and 1024, turn the image area into an
    // empty rectangle.
    Run(object, {{1021, "0"}, {1024, "0"}});
    EXPECT_EQ(Edges(*object->rcGetImageArea()), Edges(RECT{}));
    delete object;
}

TEST_F(PropertiesDialogTest, ButtonFieldsOnlyForRealButtons)
{
    // A check box counts as a real button, so its first image name shows in 1014 and its second
    // can be set through 1019.
    auto* box = new OvexCheckBox(CID_CHECKBOX, parent, nullptr, mgr);
    box->SetImageName1("ON.BMP");
    Run(box, {{1019, "ONP.BMP"}, {1026, "8211"}}, IDOK, [&](HWND dialog) {
        EXPECT_EQ(Field(dialog, 1014), "ON.BMP");
        EXPECT_EQ(Field(dialog, 1022), "Ovex Button");
    });
    char name[OBJECT_PATH_SIZE];
    EXPECT_STREQ(box->GetImageName2(name, sizeof name), "ONP.BMP");
    // Class 8211 typed into 1026 gives the push-button class id and mode 2, yet the entered class
    // changes only the id.
    EXPECT_EQ(box->nGetClassID(), CID_PUSHBUTTON);
    EXPECT_EQ(box->nGetMode(), 2);
    EXPECT_NE(dynamic_cast<OvexCheckBox*>(static_cast<OvexObject*>(box)), nullptr) << "still a check box";
    delete box;

    // A plain object carrying a button's class id shows and takes no image names.
    auto* impostor = AddChild(parent, "Thing");
    // The class id alone does not make the image fields appear.
    impostor->nSetClassID(CID_BUTTON);
    Run(impostor, {{1014, "A.BMP"}, {1019, "B.BMP"}}, IDOK, [&](HWND dialog) {
        EXPECT_EQ(Field(dialog, 1014), "N/A");
        EXPECT_EQ(Field(dialog, 1034), "N/A");
    });
    char link[OBJECT_LINK_SLOT];
    // The names typed into 1014 and 1019 are stored nowhere, and the object link stays empty.
    EXPECT_STREQ(impostor->GetObjectLink(link, sizeof link), "");
    delete impostor;
}

TEST_F(PropertiesDialogTest, ClassThirtyTwoReplacesThePlainObjectByAContainer)
{
    auto* object = AddChild(parent, "Becomes");
    object->nSetControlID(321);
    const RECT image{5, 6, 105, 86};
    object->rcSetImageArea(&image);
    // Class 32 makes OK destroy the object and put a container in its place under the same parent.
    Run(object, {{1026, "32"}});
    EXPECT_FALSE(OvexObjectRegistry::IsLive(object));
    // The replacement is found by the control id it took over from the old object, and it keeps
    // the old title.
    OvexObject* made = parent->ChildObjectFromControlID(321);
    OvexContainer* container = ContainerFromObject(made);
    ASSERT_NE(container, nullptr);
    char text[OBJECT_TITLE_SIZE];
    EXPECT_STREQ(container->GetTitle(text, sizeof text), "Becomes");
    EXPECT_EQ(container->nGetClassID(), CID_CONTAINER);
}

TEST_F(PropertiesDialogTest, ToolBarStyleChangesGoThroughSetToolBarStyle)
{
    auto* bar = new OvexToolBar(CID_TOOLBAR, parent, nullptr, mgr);
    // Position method 7 with an area at the bottom of the parent; large icons without text is the
    // style before the edit.
    bar->nSetPositionMethod(7);
    bar->nSetShowIcons(2);
    bar->nSetShowText(0);
    const RECT area{0, 200, 400, 300};
    bar->rcSetImageArea(&area);
    // 1036 set to 1 asks for small icons, and the image area then follows the new style.
    Run(bar, {{1036, "1"}});
    EXPECT_EQ(bar->nGetShowIcons(), 1);
    // Small icons only: a 25-pixel cell, docked at the bottom with margins of 4 above and below.
    EXPECT_EQ(bar->rcGetImageArea()->bottom - bar->rcGetImageArea()->top, 25 + 4 + 4);
    delete bar;
}

} // namespace
