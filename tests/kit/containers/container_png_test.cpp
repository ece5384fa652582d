// A container painted into a host window and read back as a PNG: an icon view of twenty titled children
// with its icons, titles, background gaps and vertical scroll bar; a click highlights a title, Right moves
// the selection and a page down moves the content and the thumb.

#include "kit/container_session.h"

#include "kit/core/ovexcontainermgr.h"
#include "support/png_region.h"
#include "platform/win32/windowsurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A PNG read back, with the count of a rectangle's pixels that have (or, with `other`, lack) a colour.
struct Picture : pngregion::Image {
    int Count(const RECT& rect, std::uint32_t color, bool other = false) const
    {
        const pngregion::Box box{static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                                 static_cast<int>(rect.bottom)};
        const int same = pngregion::Count(*this, box, color);
        if (!other)
            return same;
        const int width = std::min(box.right, this->width) - std::max(box.left, 0);
        const int height = std::min(box.bottom, this->height) - std::max(box.top, 0);
        return width > 0 && height > 0 ? width * height - same : 0;
    }
    std::uint32_t At(int x, int y) const { return Pixel(x, y); }
};

Picture LoadPng(const std::string& path) { return Picture{pngregion::Load(path)}; }

std::uint32_t RgbOf(COLORREF color) { return (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF); }

class ContainerPng : public ContainerSession {
protected:
    void SetUp() override
    {
        ContainerSession::SetUp();
        host = CreateWindowEx(0, "ContainerHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 420, 300, nullptr,
                              nullptr, nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        view = NewContainer(VIEW_TYPE_ICONS, RECT{0, 0, 420, 300});
        view->nSetWindowType(WINDOW_TYPE_CHILD);
        view->nSetShowIcons(2);
        ASSERT_NE(view->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr), nullptr);
        children = AddChildren(view, 20);
        for (PlacedChild* child : children)
            child->AssignImage();
        view->ArrangeChildren(1, 0, 0, 0);
        LOGBRUSH brush{};
        GetObject(view->GetRecommendedBackgroundBrushForContainer(), sizeof brush, &brush);
        background = RgbOf(brush.lbColor);
        highlight = RgbOf(GetSysColor(COLOR_HIGHLIGHT));
    }
    // Repaints everything and reads the host's surface back through a PNG file.
    Picture Shown()
    {
        InvalidateRect(view->hwndGetObject(), nullptr, TRUE);
        UpdateWindow(view->hwndGetObject());
        const std::string path = (std::getenv("TAZEL_KEEP_PNG") != nullptr ? std::string("/tmp") : folder.path)
            + "/container" + std::to_string(++shots) + ".png";
        EXPECT_TRUE(win32::SurfaceOfWindow(host)->SavePng(path));
        return LoadPng(path);
    }
    // A child's rectangle as the window shows it.
    RECT InWindow(const RECT* area) { return *view->rcGetRelativeRect(area); }
    // The top of the vertical scroll bar's thumb (the first shadow line between the arrows).
    int ThumbTop(const Picture& picture)
    {
        RECT client;
        GetClientRect(view->hwndGetObject(), &client);
        const int arrow = GetSystemMetrics(SM_CYVSCROLL);
        const int x = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
        for (int y = arrow; y < client.bottom - arrow; ++y)
            if (picture.At(x, y) == 0x808080u)
                return y;
        return -1;
    }

    TempFolder folder;
    int shots = 0;
    HWND host = nullptr;
    OvexContainer* view = nullptr;
    std::vector<PlacedChild*> children;
    std::uint32_t background = 0;
    std::uint32_t highlight = 0;
};

} // namespace

TEST_F(ContainerPng, IconsTitlesGapsAndTheScrollBarAreDrawn)
{
    const Picture picture = Shown();
    ASSERT_EQ(picture.width, 420);
    ASSERT_EQ(picture.height, 300);
    for (int index : {0, 1, 2, 4}) {
        const RECT image = InWindow(children[static_cast<std::size_t>(index)]->rcGetImageArea());
        const RECT title = InWindow(children[static_cast<std::size_t>(index)]->rcGetTitleArea());
        EXPECT_GT(picture.Count(image, background, true), 100) << "icon of child " << index;
        EXPECT_GT(picture.Count(title, background, true), 10) << "title of child " << index;
    }
    // Between the first two cells, beside the icons and above the titles, lies the background.
    const RECT first = InWindow(children[0]->rcGetImageArea());
    const RECT second = InWindow(children[1]->rcGetImageArea());
    const RECT gap{first.right + 2, first.top, second.left - 2, first.bottom};
    ASSERT_GT(gap.right, gap.left);
    EXPECT_EQ(picture.Count(gap, background, true), 0);
    // The vertical scroll bar stands at the right of the client area, with its thumb at the top.
    RECT client;
    GetClientRect(view->hwndGetObject(), &client);
    EXPECT_EQ(client.right, 420 - GetSystemMetrics(SM_CXVSCROLL));
    const RECT bar{client.right, 0, 420, 300};
    EXPECT_GT(picture.Count(bar, 0x000000u), 10) << "the arrows";
    EXPECT_EQ(ThumbTop(picture), GetSystemMetrics(SM_CYVSCROLL));
}

TEST_F(ContainerPng, AClickHighlightsATitleAndRightMovesTheSelection)
{
    const RECT title = InWindow(children[4]->rcGetTitleArea());
    const LPARAM at = MAKELPARAM((title.left + title.right) / 2, (title.top + title.bottom) / 2);
    SendMessage(view->hwndGetObject(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(view->hwndGetObject(), WM_LBUTTONUP, 0, at);
    Picture picture = Shown();
    EXPECT_GT(picture.Count(title, highlight), 20) << "the clicked title is highlighted";
    EXPECT_EQ(picture.Count(InWindow(children[5]->rcGetTitleArea()), highlight), 0);

    SendMessage(view->hwndGetObject(), WM_KEYDOWN, VK_RIGHT, 0);
    picture = Shown();
    EXPECT_EQ(picture.Count(title, highlight), 0);
    EXPECT_GT(picture.Count(InWindow(children[5]->rcGetTitleArea()), highlight), 20) << "the selection moved right";
}

TEST_F(ContainerPng, APageDownMovesTheContentAndTheThumb)
{
    const Picture before = Shown();
    const RECT firstBefore = InWindow(children[0]->rcGetImageArea());
    ASSERT_GT(before.Count(firstBefore, background, true), 100);
    SendMessage(view->hwndGetObject(), WM_VSCROLL, SB_PAGEDOWN, 0);
    const int moved = view->nGetVscrollPos();
    EXPECT_GT(moved, 0);
    const Picture after = Shown();
    // The first row has left the window; a later row stands where the content moved it.
    EXPECT_LT(InWindow(children[0]->rcGetImageArea()).bottom, 0);
    const RECT later = InWindow(children[12]->rcGetImageArea());
    ASSERT_GE(later.top, 0);
    EXPECT_GT(after.Count(later, background, true), 100);
    EXPECT_GT(ThumbTop(after), ThumbTop(before)) << "the thumb follows the position";
}
