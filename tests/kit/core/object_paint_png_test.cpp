// An object paints itself into its container's window: icon, highlighted title, focus marks, and an
// incremental repaint that takes the focus marks away alone. Checked on the saved PNG of the surface.

#include "kit/started_kit.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"
#include "support/png_region.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reorders a COLORREF, which holds red in its low byte, so that it can be compared with pixels of
// the loaded PNG.
std::uint32_t Rgb(COLORREF colour)
{
    return static_cast<std::uint32_t>(GetRValue(colour)) << 16 | static_cast<std::uint32_t>(GetGValue(colour)) << 8 |
           GetBValue(colour);
}

class ObjectPaintPng : public StartedKit {
protected:
    // Saves the window's surface as a PNG in the temporary folder and loads it back for checking.
    pngregion::Image Saved(HWND hwnd, const char* name)
    {
        const std::string path = folder.path + "/" + name;
        EXPECT_TRUE(win32::SurfaceOfWindow(hwnd)->SavePng(path));
        return pngregion::Load(path);
    }

    TempFolder folder;
};

TEST_F(ObjectPaintPng, ASelectedFocusedObjectShowsItsIconHighlightedTitleAndFocusMarks)
{
    auto* folderView = new OvexContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
    HWND hwnd = CreateWindowEx(0, "OvexContainer", "Folder", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Stores the container pointer in the window's first extra slot.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(folderView));
    folderView->hwndSetObject(hwnd);
    folderView->nSetViewType(VIEW_TYPE_ICONS);
    folderView->nSetShowIcons(2);
    folderView->nSetShowText(1);
    folderView->nSetCellWidth(75);
    folderView->nSetCellHeight(75);
    const RECT area{0, 0, 320, 240};
    folderView->rcSetImageArea(&area);
    // Paints the empty view before the object exists, so that the "before" image shows only the
    // background.
    UpdateWindow(hwnd);
    SetFocus(hwnd);

    auto* report = new OvexObject(CID_OBJECT, folderView, nullptr, mgr);
    report->SetTitle("Report");
    report->SetStateFlagOn(OBJECT_STATE_SELECTED | OBJECT_STATE_FOCUSED);
    report->Position(-1, -1);
    report->AssignImage();
    ASSERT_NE(report->hGetImage(), nullptr);
    const RECT image = *report->rcGetImageArea();
    const RECT title = *report->rcGetTitleArea();
    ASSERT_EQ(image.left, 5);
    ASSERT_EQ(image.top, 5);
    ASSERT_GT(title.right - title.left, 10);

    const pngregion::Image before = Saved(hwnd, "before.png");
    // Samples the background far from the first icon cell at (5,5).
    const std::uint32_t background = before.Pixel(300, 220);

    HDC dc = GetDC(hwnd);
    // Request 5 asks for both the image and the title (0x1 | 0x4), drawn through the given device
    // context.
    report->RequestPaint(5, 1, dc, nullptr);
    const pngregion::Image painted = Saved(hwnd, "painted.png");
    ASSERT_EQ(painted.width, 320);

    OvexResourceMgr* resources = mgr->pGetOvexResourceMgr();
    const std::uint32_t highlight = Rgb(resources->crGetHighlight());
    const std::uint32_t highlightText = Rgb(resources->crGetHighlightText());
    ASSERT_NE(highlight, background);
    // The icon stands in the image area, 4 pixels in.
    const pngregion::Box icon{image.left + 4, image.top + 4, image.left + 36, image.top + 36};
    // Less than 80 percent of the 32 x 32 box is background, so an icon was drawn; the 4-pixel
    // strip left of it stays pure background.
    EXPECT_LT(pngregion::Share(painted, icon, background), 0.8);
    EXPECT_EQ(pngregion::Share(painted, pngregion::Box{image.left, image.top, image.left + 4, image.bottom}, background),
              1.0);
    // The title is filled with the highlight colour and written in the highlight-text colour.
    const pngregion::Box inside{title.left + 1, title.top + 1, title.right - 1, title.bottom - 1};
    // The title area fits the text closely: anti-aliased glyphs cover much of it.
    EXPECT_GT(pngregion::Share(painted, inside, highlight), 0.3);
    EXPECT_GT(pngregion::Count(painted, inside, highlightText, 127), 10);
    // The focus rectangle marks the title's edge.
    const pngregion::Box edge{title.left, title.top, title.right, title.top + 1};
    // The focus rectangle is dotted: some of the title's top-edge pixels keep the highlight colour
    // and some do not.
    EXPECT_GT(pngregion::Count(painted, edge, highlight), 0);
    EXPECT_LT(pngregion::Count(painted, edge, highlight), title.right - title.left);
    // Nothing else changed.
    int outside = 0;
    // Counts every pixel outside the image and the title that differs from the background.
    for (int y = 0; y < painted.height; ++y)
        for (int x = 0; x < painted.width; ++x) {
            const POINT p{x, y};
            if (!PtInRect(&image, p) && !PtInRect(&title, p) && painted.Pixel(x, y) != background)
                ++outside;
        }
    EXPECT_EQ(outside, 0);

    // Focus lost: only the focus marks on the edge go.
    report->TerminatePaintRequest();
    report->RequestPaint(0x10, 0, dc, nullptr);
    ReleaseDC(hwnd, dc);
    const pngregion::Image unfocused = Saved(hwnd, "unfocused.png");
    int changed = 0, changedInside = 0;
    for (int y = 0; y < painted.height; ++y)
        for (int x = 0; x < painted.width; ++x) {
            if (painted.Pixel(x, y) == unfocused.Pixel(x, y))
                continue;
            ++changed;
            // A pixel counts as on the edge only when it lies on the title's one-pixel outer ring.
            const bool onEdge = (x == title.left || x == title.right - 1 || y == title.top || y == title.bottom - 1) &&
                                x >= title.left && x < title.right && y >= title.top && y < title.bottom;
            if (!onEdge)
                ++changedInside;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(changedInside, 0);
    // Once the dots are gone, the whole top edge shows the highlight fill.
    EXPECT_EQ(pngregion::Count(unfocused, edge, highlight), title.right - title.left);
}

} // namespace
