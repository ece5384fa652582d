// The kit's controls painted and read back as PNGs: a floating tool bar of push buttons (small icons and
// titles) with our images beside a wrapped edit field, one button pressed; and the properties dialog of a
// push button.

#include "kit/container_session.h"

#include "kit/containers/ovexbutton.h"
#include "kit/containers/ovextoolbar.h"
#include "kit/containers/ovexwindowscontrol.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "platform/win32/controls.h"
#include "platform/win32/windowsurface.h"
#include "support/png_region.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using pngregion::Box;

// Repacks a system colour from GetSysColor's COLORREF layout (red in the low byte) into 0xRRGGBB
// so it can be compared with shot.Pixel and the pngregion counts, e.g. red 0x12, green 0x34, blue
// 0x56 arrive as 0x563412 and leave as 0x123456.
std::uint32_t Sys(int index)
{
    const COLORREF c = GetSysColor(index);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

class ControlsPng : public ContainerSession {
protected:
    // Each test paints inside a 500x300 popup host that holds an icon-view container as a child
    // filling it; the bars, buttons and fields are then made inside that container.
    void SetUp() override
    {
        ContainerSession::SetUp();
        host = CreateWindowEx(0, "ContainerHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 500, 300, nullptr,
                              nullptr, nullptr, nullptr);
        frame = NewContainer(VIEW_TYPE_ICONS, RECT{0, 0, 500, 300});
        frame->nSetWindowType(WINDOW_TYPE_CHILD);
        // An ASSERT in SetUp stops the test before its body runs, so no test works on a container
        // without a window.
        ASSERT_NE(frame->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, nullptr), nullptr);
    }
    void TearDown() override
    {
        // The dialog driver set by a test captures that test's locals by reference, so it is
        // cleared first, before anything can run it again.
        win32::SetDialogDriver(nullptr);
        delete frame;
        DestroyWindow(host);
        ContainerSession::TearDown();
    }
    // Saves what the window's surface holds as a PNG and loads it back. Setting TAZEL_KEEP_PNG
    // sends the file to /tmp, where it is left for a look. A failed save is only an EXPECT, so
    // callers check that the image has pixels.
    pngregion::Image Shown(HWND window, const char* name)
    {
        const std::string path = (std::getenv("TAZEL_KEEP_PNG") != nullptr ? std::string("/tmp") : config.path) + "/"
            + name + ".png";
        EXPECT_TRUE(win32::SurfaceOfWindow(window)->SavePng(path));
        return pngregion::Load(path);
    }
    // An area of a container's client in the surface.
    Box InSurface(HWND window, RECT r)
    {
        POINT origin{};
        win32::ClientOriginInSurface(window, &origin);
        // Shifts the client rectangle by the client's origin in the surface, e.g. origin (3, 25)
        // and r {0, 0, 10, 10} give {3, 25, 13, 35}.
        return Box{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
    }

    HWND host = nullptr;
    OvexContainer* frame = nullptr;
};

TEST_F(ControlsPng, FloatingToolBarOfPushButtonsAndAnEditField)
{
    auto* bar = new OvexToolBar(CID_TOOLBAR, frame, nullptr, mgr);
    bar->nSetPositionMethod(2);
    bar->nSetShowIcons(1);
    bar->nSetShowText(1);
    bar->nSetViewType(VIEW_TYPE_PALETTE);
    bar->nSetWindowType(WINDOW_TYPE_CHILD);
    // The bar keeps the recommended size but moves to (10, 10), e.g. a recommended {0, 0, 120, 60}
    // becomes {10, 10, 130, 70}.
    const RECT area = *bar->rcGetRecommendedImageArea(-1, nullptr, -1, -1, -1);
    const RECT placed{10, 10, 10 + area.right - area.left, 10 + area.bottom - area.top};
    bar->rcSetImageArea(&placed);
    HWND barWindow = bar->CreateObjectWindow(frame->hwndGetObject(), WS_CHILD | WS_VISIBLE, nullptr);
    ASSERT_NE(barWindow, nullptr);
    std::vector<OvexPushButton*> buttons;
    const char* modes[] = {"WALK", "FLY", "POINT", "AUTHOR"};
    const char* titles[] = {"Walk", "Fly", "Point", "Author"};
    for (int i = 0; i < 4; ++i) {
        // Each button is made after the one before it, and the first after none, so the four stand
        // in the order Walk, Fly, Point, Author.
        auto* button = new OvexPushButton(CID_PUSHBUTTON, bar, buttons.empty() ? nullptr : buttons.back(), mgr);
        button->SetTitle(titles[i]);
        button->cSetGeometryHint(PUSHBUTTON_HINT_CELL);
        button->SetImageName1((std::string("OVEXTOOL") + modes[i]).c_str());
        button->LoadImages12();
        // A missing image fails here with the mode name, before any pixel check could fail in a
        // way that is harder to read.
        ASSERT_NE(button->hGetImage(1), nullptr) << modes[i];
        buttons.push_back(button);
    }
    // The layout runs only after all four buttons exist, and Fly is pressed after that, so it is
    // the one face expected to look sunken.
    bar->ArrangeChildren(0, 0, 0, 0);
    buttons[1]->SetStateFlagOn(OBJECT_STATE_PRESSED);

    auto* edit = new OvexWindowsControl(CID_WINDOWSCONTROL, frame, bar, mgr);
    edit->SetControlClassName("edit");
    const RECT editArea{10, 200, 260, 222};
    edit->rcSetImageArea(&editArea);
    HWND field = edit->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_NE(field, nullptr);
    SetWindowText(field, "Hello castle");
    SetFocus(frame->hwndGetObject());

    // Everything is invalidated and each window is painted in turn, so the saved surface holds all
    // of them, not just what was drawn before.
    InvalidateRect(host, nullptr, TRUE);
    UpdateWindow(frame->hwndGetObject());
    UpdateWindow(barWindow);
    UpdateWindow(field);
    const pngregion::Image shot = Shown(host, "toolbar");
    ASSERT_FALSE(shot.pixels.empty());

    for (int i = 0; i < 4; ++i) {
        // A button's face is taken as its image area joined with its title area, in bar client
        // coordinates, and then moved into the surface.
        RECT face = *buttons[i]->rcGetImageArea();
        UnionRect(&face, &face, buttons[i]->rcGetTitleArea());
        const Box box = InSurface(barWindow, face);
        SCOPED_TRACE(titles[i]);
        EXPECT_GT(pngregion::Share(shot, box, Sys(COLOR_BTNFACE)), 0.4) << "a face in the button colour";
        const bool pressed = i == 1;
        // Only one pixel inside the top-left corner is checked: the shadow colour for the pressed
        // button and the highlight colour for the others.
        EXPECT_EQ(shot.Pixel(box.left + 1, box.top + 1), pressed ? Sys(COLOR_BTNSHADOW) : Sys(COLOR_BTNHIGHLIGHT))
            << (pressed ? "sunken" : "light top-left edge");
        if (!pressed) {
            EXPECT_EQ(shot.Pixel(box.right - 1, box.bottom - 2), Sys(COLOR_BTNSHADOW)) << "dark bottom-right edge";
        }
        // The image: its black marks centred across the face, in the upper part.
        const Box upper{box.left + 2, box.top + 2, box.right - 2, box.top + 30};
        long sum = 0, count = 0;
        for (int y = upper.top; y < upper.bottom; ++y)
            for (int x = upper.left; x < upper.right; ++x)
                if (shot.Pixel(x, y) == 0) {
                    sum += x;
                    ++count;
                }
        ASSERT_GT(count, 5);
        EXPECT_NEAR(static_cast<double>(sum) / count, (box.left + box.right) / 2.0, 4.0) << "the image centred";
        // The title below the image.
        const Box title = InSurface(barWindow, *buttons[i]->rcGetTitleArea());
        // The title's top row is left out; the title must hold more than 3 pixels near the button
        // text colour.
        EXPECT_GT(pngregion::Count(shot, Box{title.left, title.top + 1, title.right, title.bottom}, Sys(COLOR_BTNTEXT), 80), 3)
            << "a title";
        // The title must start at least 20 pixels below the top of the band searched for the
        // image, so it lies under the image.
        EXPECT_GE(title.top, upper.top + 20);
    }

    // The edit field: white, with dark text at its left.
    RECT client{};
    GetClientRect(field, &client);
    const Box fieldBox = InSurface(field, client);
    EXPECT_GT(pngregion::Share(shot, fieldBox, Sys(COLOR_WINDOW)), 0.6);
    // More than 10 near-black pixels in the field's first 80 columns stand for the text at its
    // left.
    EXPECT_GT(pngregion::Count(shot, Box{fieldBox.left, fieldBox.top, fieldBox.left + 80, fieldBox.bottom}, 0, 100), 10);
}

TEST_F(ControlsPng, PropertiesDialogOfAPushButton)
{
    auto* button = new OvexPushButton(CID_PUSHBUTTON, frame, nullptr, mgr);
    button->SetTitle("Walk");
    button->SetResponderMethodParams(WM_OVEXCOMM, 0, 0);
    pngregion::Image shot;
    RECT editRect{}, checkRect{}, groupRect{};
    HWND seen = nullptr;
    // EditProperties hands the open dialog to this driver. Only its first call does anything: it
    // paints the dialog and its children, saves the shot, records the three items' rectangles in
    // surface coordinates, and then cancels, so EditProperties can return.
    win32::SetDialogDriver([&](HWND dialog) {
        if (seen != nullptr)
            return;
        seen = dialog;
        UpdateWindow(dialog);
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            UpdateWindow(child);
        shot = Shown(dialog, "properties");
        auto surfaceRect = [&](int id) {
            RECT r{};
            GetClientRect(GetDlgItem(dialog, id), &r);
            const Box box = InSurface(GetDlgItem(dialog, id), r);
            return RECT{box.left, box.top, box.right, box.bottom};
        };
        editRect = surfaceRect(1000);
        // Item 1029 is read as the check box that the responder set above should leave checked.
        checkRect = surfaceRect(1029);
        groupRect = surfaceRect(1100);
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    button->EditProperties();
    ASSERT_NE(seen, nullptr);
    ASSERT_FALSE(shot.pixels.empty());

    // The dialog's face, its caption strip along the top.
    EXPECT_GT(pngregion::Share(shot, Box{0, 0, shot.width, shot.height}, Sys(COLOR_BTNFACE)), 0.4);
    // Rows 5 to 12, 10 pixels in from each side, are the band where the caption colour is
    // expected.
    EXPECT_GT(pngregion::Share(shot, Box{10, 5, shot.width - 10, 12}, Sys(COLOR_ACTIVECAPTION)), 0.3);
    // The title field: white, with the title's text.
    const Box title{editRect.left, editRect.top, editRect.right, editRect.bottom};
    EXPECT_GT(pngregion::Share(shot, title, Sys(COLOR_WINDOW)), 0.6);
    EXPECT_GT(pngregion::Count(shot, Box{title.left, title.top, title.left + 40, title.bottom}, 0, 100), 5);
    // "ovex msg" is checked: its box holds a dark check mark.
    const Box check{checkRect.left + 2, checkRect.top, checkRect.left + 12, checkRect.bottom};
    // Only the 10 columns starting 2 pixels in from the box's left edge are searched, where the
    // check mark is drawn.
    EXPECT_GT(pngregion::Count(shot, check, Sys(COLOR_WINDOWTEXT), 40), 5);
    // The group box's frame.
    EXPECT_GT(pngregion::Count(shot, Box{groupRect.left, groupRect.top, groupRect.left + 1, groupRect.bottom},
                               Sys(COLOR_BTNSHADOW)),
              (groupRect.bottom - groupRect.top) / 2);
}

} // namespace
