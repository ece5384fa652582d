// How the buttons place and draw themselves: the picture button's image and title, the push button's
// raised face with its centred image, and where each lands in its parent.

#include "kit/containers/ovexbutton.h"

#include "kit/containers/kitbitmaps.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/gdiscope.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <cstring>

namespace {

// Values of the parent's show-icons setting as compared below: none draws no image on a push
// button, small uses images 7 and 8 and joins the face with the title area, large uses images 1,
// 2, 5 and 6.
constexpr int kShowIconsNone = 0;
constexpr int kShowIconsSmall = 1;
constexpr int kShowIconsLarge = 2;
// The border code handed to RenderBorder for the push button's raised face.
constexpr int kPushButtonBorder = 14;
// Passed as the transparent colour to DrawTransparentBitmap when a push button's image is drawn.
constexpr COLORREF kTransparentGrey = RGB(0xC0, 0xC0, 0xC0);
// Used when the system's grey text colour equals the button face colour, where a disabled title
// would otherwise vanish into the face.
constexpr COLORREF kFallbackGreyText = RGB(0x80, 0x80, 0x80);

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A null or unreadable handle (GetObject returning 0) gives 0x0, so the centring in
// OvexPushButton::RenderImage then puts the image's left edge at the face's middle.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// Null when the font manager or the parent is missing; the font comes from the parent's font
// index, so every button of one container draws with the same font.
HFONT ParentFont(OvexObject* object, OvexContainer* parent)
{
    OvexFontMgr* fonts = object->pGetOvexFontMgr();
    return fonts != nullptr && parent != nullptr ? fonts->hGetFont(parent->nGetFont()) : nullptr;
}

COLORREF TitleColour(bool disabled)
{
    if (!disabled)
        return GetSysColor(COLOR_BTNTEXT);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    return grey == GetSysColor(COLOR_BTNFACE) ? kFallbackGreyText : grey;
}

// Runs `draw` with `hdc`, or with the client context of the parent's window when there is none.
template <typename Draw>
void WithDC(OvexObject* object, HDC hdc, Draw draw)
{
    if (hdc != nullptr) {
        draw(hdc);
        return;
    }
    // With no DC given, drawing goes straight into the paint window; a window that no longer
    // exists is skipped without drawing.
    HWND window = object->hwndGetPaintWindow();
    if (!IsWindow(window))
        return;
    const win32::ClientDC dc(window);
    if (dc.get() != nullptr)
        draw(dc.get());
}

} // namespace

void OvexButton::RenderImage(unsigned int, HDC hdc, RECT*)
{
    // Pressed and checked pick the image: both give 4, pressed only 2, checked only 3, neither 1.
    // A missing image draws nothing here, with no fallback to image 1 as the push button has.
    const int number = IsPressed() ? (IsChecked() ? 4 : 2) : (IsChecked() ? 3 : 1);
    HBITMAP image = hGetImage(number);
    if (image == nullptr)
        return;
    RECT area = RelativeImageArea();
    // A disabled picture button shows its state image moved 3 pixels right and down rather than a
    // separate disabled image.
    const int shift = IsDisabled() ? 3 : 0;
    WithDC(this, hdc, [&](HDC dc) { DrawBitmap(dc, area.left + shift, area.top + shift, image, 0, 0); });
}

void OvexButton::RenderTitleBackground(unsigned int, HDC hdc, RECT*)
{
    OvexContainer* parent = pGetParentContainer();
    // The focus rectangle shows when the button itself is focused, or when its parent is focused
    // and has this button as its current object.
    const bool focused = (nGetState() & OBJECT_STATE_FOCUSED) != 0
                         || (parent != nullptr && (parent->nGetState() & OBJECT_STATE_FOCUSED) != 0
                             && parent->pGetCurrentObject() == this);
    if (!focused)
        return;
    RECT area = RelativeTitleArea();
    // DrawFocusRect inverts pixels, so drawing it twice over the same area erases it again.
    WithDC(this, hdc, [&](HDC dc) { DrawFocusRect(dc, &area); });
}

void OvexButton::RenderTitle(unsigned int, HDC hdc, RECT*)
{
    OvexContainer* parent = pGetParentContainer();
    // A parent whose show-text setting is 0 hides every title; a button without a parent draws
    // none.
    if (parent == nullptr || parent->nGetShowText() == 0)
        return;
    char title[OBJECT_TITLE_SIZE] = {};
    GetTitle(title, sizeof title);
    RECT area = RelativeTitleArea();
    // The real type decides the push-button layout, so a push button's title is laid out
    // differently from the other three buttons.
    const bool push = dynamic_cast<OvexPushButton*>(this) != nullptr;
    // A pressed push button's title moves one pixel right and down, matching the pressed offset of
    // its image.
    if (push && IsPressed())
        OffsetRect(&area, 1, 1);
    UINT format = DT_SINGLELINE | DT_VCENTER;
    // A push button with image 1 puts its title bottom centre under the image; without one,
    // alignment 1 is left and 2 is right, each inset 4 pixels, and any other value centres it.
    // Other buttons always draw left-aligned and vertically centred.
    if (push && hGetImage(1) != nullptr) {
        format = DT_SINGLELINE | DT_BOTTOM | DT_CENTER;
    } else if (push) {
        switch (uGetTitleAlignment()) {
        case 1:
            format |= DT_LEFT;
            area.left += 4;
            break;
        case 2:
            format |= DT_RIGHT;
            area.right -= 4;
            break;
        default:
            format |= DT_CENTER;
            break;
        }
    } else {
        format |= DT_LEFT;
    }
    HFONT font = ParentFont(this, parent);
    const COLORREF colour = TitleColour(IsDisabled());
    WithDC(this, hdc, [&](HDC dc) {
        const win32::Selection selected(dc, font);
        // The mode and colour are put back after drawing because the DC may be the caller's.
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(dc, colour);
        DrawText(dc, title, -1, &area, format);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    });
}

void OvexButton::Position(int x, int y)
{
    OvexContainer* parent = pGetParentContainer();
    // Either coordinate being -1 asks for an automatic place, and both are then replaced. Example:
    // other children with image bottom 40 and title bottom 55 give x 5, y 65.
    if (x == -1 || y == -1) {
        // An automatic place: at the left, ten pixels below the lowest of the other children.
        x = 5;
        y = 5;
        if (parent != nullptr)
            for (OvexObject* child = parent->pGetFirstChild(); child != nullptr; child = child->pGetNextSibling())
                if (child != this)
                    y = std::max({y, child->rcGetImageArea()->bottom + 10, child->rcGetTitleArea()->bottom + 10});
    }
    // Both areas keep their sizes and move so that each top-left corner lands on (x, y).
    RECT image = *rcGetImageArea();
    RECT title = *rcGetTitleArea();
    OffsetRect(&image, x - image.left, y - image.top);
    OffsetRect(&title, x - title.left, y - title.top);
    rcSetImageArea(&image);
    rcSetTitleArea(&title);
}

// The push button ---------------------------------------------------------------------------------------

void OvexPushButton::RenderTitleBackground(unsigned int, HDC, RECT*) {}

void OvexPushButton::RenderImage(unsigned int, HDC hdc, RECT*)
{
    OvexContainer* parent = pGetParentContainer();
    // Without a parent, large icons and no titles are assumed.
    const int icons = parent != nullptr ? parent->nGetShowIcons() : kShowIconsLarge;
    const int titles = parent != nullptr ? parent->nGetShowText() : 0;
    RECT face = RelativeImageArea();
    // With small icons and titles shown, the face covers the image and title areas together, so
    // one border frames both.
    if (icons == kShowIconsSmall && titles == 1) {
        const RECT title = RelativeTitleArea();
        UnionRect(&face, &face, &title);
    }
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HBRUSH brush = resources != nullptr ? resources->hbrGetSysBrush(KitSysBrush::ButtonFace) : nullptr;

    HBITMAP image = nullptr;
    if (icons != kShowIconsNone) {
        const bool small = icons == kShowIconsSmall;
        // Small icons pick 7, or 8 when pressed; otherwise a disabled button picks 5 or 6, and an
        // enabled one 1 or 2. A missing image falls back to image 1, so a button with only image 1
        // shows it in every state.
        const int number = IsPressed() ? (small ? 8 : IsDisabled() ? 6 : 2) : (small ? 7 : IsDisabled() ? 5 : 1);
        image = hGetImage(number) != nullptr ? hGetImage(number) : hGetImage(1);
    }
    WithDC(this, hdc, [&](HDC dc) {
        RECT fill = face;
        if (brush != nullptr)
            FillRect(dc, &fill, brush);
        // Except with small icons, the border rectangle loses one pixel at the right and bottom
        // while the fill keeps the full face.
        if (icons != kShowIconsSmall) {
            face.right -= 1;
            face.bottom -= 1;
        }
        RenderBorder(dc, kPushButtonBorder, &face);
        if (image == nullptr)
            return;
        const SIZE size = BitmapSize(image);
        const int pressed = IsPressed() ? 1 : 0;
        // Example: face from 0 to 40 wide with a 16-pixel image gives x 0 + 12 + 1 = 13 and y 4;
        // pressed adds one to each.
        const int x = face.left + (Width(face) - size.cx) / 2 + 1 + pressed;
        const int y = face.top + 4 + pressed;
        DrawTransparentBitmap(dc, image, x, y, kTransparentGrey);
    });
}

void OvexPushButton::Position(int x, int y)
{
    OvexContainer* parent = pGetParentContainer();
    const int icons = parent != nullptr ? parent->nGetShowIcons() : 0;
    const int showText = parent != nullptr ? parent->nGetShowText() : 0;
    // Without the cell hint, the desired areas' sizes are kept as they are.
    const bool byCell = (cGetGeometryHint() & PUSHBUTTON_HINT_CELL) != 0;
    int w = Width(*rcGetDesiredImageArea());
    int h = Height(*rcGetDesiredImageArea());
    int tw = Width(*rcGetDesiredTitleArea());
    int th = Height(*rcGetDesiredTitleArea());
    if (byCell) {
        w = parent != nullptr ? parent->nGetCellWidth() : 0;
        // Small icons take one pixel off the cell height.
        h = parent != nullptr ? parent->nGetCellHeight() - (icons == kShowIconsSmall ? 1 : 0) : 0;
        if (showText == 1) {
            tw = w;
            // Example: cell width 50 and a title 60 pixels wide give tw 67, then w 67, and the
            // title area becomes 63 wide and 13 high.
            if ((cGetGeometryHint() & PUSHBUTTON_HINT_MEASURE_TITLE) != 0) {
                char title[OBJECT_TITLE_SIZE] = {};
                GetTitle(title, sizeof title);
                const win32::ScreenDC screen;
                const win32::Selection selected(screen.get(), ParentFont(this, parent));
                SIZE extent{};
                GetTextExtentPoint32(screen.get(), title, static_cast<int>(std::strlen(title)), &extent);
                tw = extent.cx + 7;
            }
            w = std::max(tw, w);
            th = 13;
            tw = w - 4;
        } else {
            tw = th = 0;
        }
    }
    const RECT image{x, y, x + w, y + h};
    rcSetImageArea(&image);
    RECT title = image;
    // Otherwise the title area stays equal to the image area.
    if (showText != 0 && w != 0 && h != 0 && byCell) {
        const int left = image.left + (w - tw) / 2;
        int top = image.top;
        OvexResourceMgr* resources = pGetOvexResourceMgr();
        // When an image is shown, the title goes below it by a resource-manager layout metric
        // (metric 2 plus 5 for small icons, metric 0 minus 5 for large, or 20 and 40 without a
        // manager); otherwise the title is centred vertically in the face.
        const bool hasImage = hGetImage(7) != nullptr || hGetImage(1) != nullptr;
        if (hasImage && icons != kShowIconsNone) {
            if (icons == kShowIconsSmall)
                top += (resources != nullptr ? resources->nGetLayoutMetric(2) : 20) + 5;
            else if (icons == kShowIconsLarge)
                top += (resources != nullptr ? resources->nGetLayoutMetric(0) : 40) - 5;
        } else {
            top += (h - th) / 2;
        }
        title = RECT{left, top, left + tw, top + th};
        if (tw - 4 > w)
            title = RECT{image.left + 2, image.top, image.right - 2, image.bottom};
    }
    rcSetTitleArea(&title);
    // A button with its own window has that window moved onto the image area.
    if (HWND own = hwndGetObject(); own != nullptr && IsWindow(own))
        MoveWindow(own, image.left, image.top, w, h, TRUE);
}
