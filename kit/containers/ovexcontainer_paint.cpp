// Painting a container: invalidating or drawing, the children in the clip rectangle, the background (fill,
// picture, tool bar caption, borders, ruled lines, tab and tree decorations), the default drawing of tabs,
// palette cells and menu entries, and the container's fonts, brush and icon file.

#include "kit/containers/ovexcontainer.h"

#include "kit/containers/containerlayout.h"
#include "kit/containers/kitbitmaps.h"
#include "kit/core/classids.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Brush index passed to hbrGetBrush for the fill of tabs and palette cells.
constexpr int kTabBrush = 7;
// Class ID of menu entries whose title RenderDefaultChildTitle reports as done without drawing it.
constexpr int kMenuSeparatorClassId = 2050;
// Font index for the tool bar caption strip.
constexpr int kToolbarCaptionFont = 25;
// Pixel height of one tile of the left rip bitmap, and the step used when tiling it down the edge.
constexpr int kLeftRipHeight = 60;
// Ruled lines of background type 10: 34 lines from 0.113636 of the height, 0.0228 of the height apart, and
// a margin line at 0.15625 of the width.
constexpr int kRuledLines = 34;
constexpr double kRuledFirst = 0.113636;
constexpr double kRuledSpacing = 0.0228;
constexpr double kRuledMargin = 0.15625;

bool Meets(const RECT& a, const RECT& b)
{
    // Strict overlap: rectangles that only share an edge do not meet, for example {0,0,10,10} and
    // {10,0,20,10}, since 10 < 10 fails.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    // The current position is left at the end point, and callers go on from it with LineTo.
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The text a child shows: its title, else its file name without drive and directory.
std::string ShownText(OvexObject* child)
{
    char text[OBJECT_TITLE_SIZE];
    child->GetTitle(text, sizeof text);
    if (text[0] != '\0')
        return text;
    // When the title is empty the same buffer takes the file, and the part after the last
    // backslash, slash or colon is shown: "C:\docs\a.txt" gives "a.txt", and "D:readme" gives
    // "readme".
    child->GetFile(text, sizeof text);
    std::string file = text;
    const std::size_t slash = file.find_last_of("\\/:");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

bool IsLeftTabs(int method) { return method == POSITION_METHOD_LEFT || method == POSITION_METHOD_LEFT_FLOAT; }
bool IsRightTabs(int method) { return method == POSITION_METHOD_RIGHT || method == POSITION_METHOD_RIGHT_FLOAT; }

} // namespace

// A container with its own window uses that window's client rectangle; a windowless one uses its
// image area mapped into its parent's coordinates, or the stored image area when it has no parent.
RECT OvexContainer::rcGetPaintClient()
{
    RECT client{};
    HWND hwnd = hwndGetObject();
    if (IsWindow(hwnd)) {
        GetClientRect(hwnd, &client);
        return client;
    }
    if (OvexContainer* parent = pGetParentContainer())
        return RECT(*parent->rcGetRelativeRect(rcGetImageArea()));
    return *rcGetImageArea();
}

// With a device context the background and image are drawn at once; without one the area is only
// invalidated so it is painted later, with erase set when image-erase is requested or mode bit 1
// is on.
void OvexContainer::Paint(unsigned int mode, HDC hdc, RECT* rect)
{
    uSetContainerPaintMode(mode);
    const int request = nGetRequest() & OBJECT_REQUEST_PAINT_MASK;
    const int erase = (request & OBJECT_REQUEST_IMAGE_ERASE) != 0 || (mode & 1) != 0 ? 1 : 0;
    // No pending request (0) still paints; a pending request must include image or image-erase, or
    // nothing is done.
    if (request != 0 && (request & (OBJECT_REQUEST_IMAGE | OBJECT_REQUEST_IMAGE_ERASE)) == 0)
        return;
    if (hdc != nullptr) {
        RenderImageBackground(mode, hdc, rect);
        RenderImage(mode, hdc, rect);
        return;
    }
    OvexContainer* parent = pGetParentContainer();
    // A windowless container with a parent invalidates its own area in the parent's coordinates
    // instead of the given rectangle.
    if (!IsWindow(hwndGetObject()) && parent != nullptr) {
        const RECT area = *parent->rcGetRelativeRect(rcGetImageArea());
        InvalidateObjectWindow(&area, erase);
    } else {
        InvalidateObjectWindow(rect, erase);
    }
}

void OvexContainer::Render(unsigned int mode, HDC hdc, RECT* rect)
{
    // Order matters: background, then the container's own image, then the children on top; the
    // paint mode set by Paint is cleared at the end.
    RenderImageBackground(mode, hdc, rect);
    RenderImage(mode, hdc, rect);
    RenderChildren(mode, hdc, rect, 0);
    uSetContainerPaintMode(0);
}

void OvexContainer::RenderReverse(unsigned int mode, HDC hdc, RECT* rect)
{
    // Children are drawn first and the container's image over them.
    RenderChildren(mode, hdc, rect, 1);
    RenderImage(mode, hdc, rect);
}

void OvexContainer::RenderImage(unsigned int, HDC, RECT*) {}

// The bitmap the object's clipboard rendering makes at that size.
HBITMAP OvexContainer::CreateThumbnail(int width, int height) { return OvexObject::CreateThumbnail(width, height); }

// Children are painted by flushing the window's pending update, not by drawing here.
void OvexContainer::PaintRequestedChildren(unsigned int, HDC, RECT*) { UpdateObjectWindow(); }

// While the counter is above 0 the window's paint message draws nothing; the last end arranges and repaints.
void OvexContainer::DeferPaint() { bSetDontPaintNow(bGetDontPaintNow() + 1); }

// The counter never goes below 0: two DeferPaint calls need two ends, the first giving 0 and the
// second arranging, painting with mode 9 (bit 1 means erase) and giving 1; an end with no defer
// arranges and paints at once.
int OvexContainer::EndDeferPaint(int arrangeFlag)
{
    if (bGetDontPaintNow() > 0)
        bSetDontPaintNow(bGetDontPaintNow() - 1);
    if (bGetDontPaintNow() != 0)
        return 0;
    ArrangeChildren(arrangeFlag, 0, 0, 0);
    Paint(9, nullptr, nullptr);
    return 1;
}

// Nonzero while painting is deferred; the value is the nesting count.
int OvexContainer::IsInDeferPaint() { return bGetDontPaintNow(); }


void OvexContainer::RenderChildren(unsigned int mode, HDC hdc, RECT* rect, int)
{
    // The clip is in content coordinates: the given rectangle moved by the scroll positions
    // (vertically only outside row mode), else the paint window's client area, else left empty.
    RECT clip{};
    if (rect != nullptr) {
        clip = *rect;
        OffsetRect(&clip, nGetHscrollPos(), 0);
        if (!IsRowMode())
            OffsetRect(&clip, 0, nGetVscrollPos());
    } else if (HWND paintWindow = hwndGetPaintWindow(); IsWindow(paintWindow)) {
        GetClientRect(paintWindow, &clip);
    }
    const int viewType = nGetViewType();
    const bool rows = IsRowViewType(viewType);
    OvexObject* child = pGetFirstChild();
    // Row views start at the first child in the viewport, or skip children that lie wholly above
    // the clip, and later stop at the first child that starts below it; this assumes siblings are
    // ordered top to bottom.
    if (rows) {
        child = pGetFirstObjectInViewPort();
        if (child == nullptr) {
            child = pGetFirstChild();
            while (child != nullptr && child->rcGetImageArea()->bottom <= clip.top)
                child = child->pGetNextSibling();
        }
    }
    for (; child != nullptr; child = child->pGetNextSibling()) {
        const RECT image = *child->rcGetImageArea();
        if (rows && image.top > clip.bottom)
            break;
        // Busy children and children with their own window are skipped; a window paints itself.
        if ((child->nGetState() & OBJECT_STATE_BUSY) != 0 || IsWindow(child->hwndGetObject()))
            continue;
        // Tabs and palette cells are drawn whole as soon as their object area meets the clip.
        if (viewType == VIEW_TYPE_TABS || viewType == VIEW_TYPE_PALETTE) {
            if (Meets(child->rcGetObjectArea(), clip))
                child->Render(mode, hdc, rect);
            continue;
        }
        const bool imageMeets = Meets(image, clip);
        const bool titleMeets = Meets(*child->rcGetTitleArea(), clip);
        // Other children get request flags only for the parts that meet the clip, and mode bit 2
        // or 4 is added when only the image or only the title is drawn.
        if (imageMeets && titleMeets) {
            child->SetRequestFlagOn(OBJECT_REQUEST_IMAGE | OBJECT_REQUEST_TITLE);
            child->Render(mode, hdc, rect);
        } else if (imageMeets) {
            child->SetRequestFlagOn(OBJECT_REQUEST_IMAGE);
            child->Render(mode | 2, hdc, rect);
        } else if (titleMeets) {
            child->SetRequestFlagOn(OBJECT_REQUEST_TITLE);
            child->Render(mode | 4, hdc, rect);
        }
    }
}

void OvexContainer::RenderImageBackground(unsigned int mode, HDC hdc, RECT*)
{
    // Only an erasing paint (mode bit 1) with a device context draws the background; each later
    // layer is drawn over the earlier ones, and the first pen is restored at the end.
    if ((mode & 1) == 0 || hdc == nullptr)
        return;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HGDIOBJ previousPen = SelectObject(hdc, resources != nullptr ? resources->hpenGet(KitPen::Grey1)
                                                                  : GetStockObject(BLACK_PEN));
    const RECT client = rcGetPaintClient();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int background = nGetBackgroundType();
    HBITMAP picture = hGetBackgroundPicture();

    // The picture's place for the background types that put it once.
    POINT at{0, 0};
    RECT pictureRect{};
    // Types 12 and 18 to 21 place the picture once; in a 300x200 client with a 100x50 picture, 12
    // centres it at (100,75), 19 puts it at (200,0), 20 at (0,150) and 21 at (200,150), before the
    // scroll positions are taken off.
    if (picture != nullptr && (background == 12 || (background >= 18 && background <= 21))) {
        BITMAP info{};
        GetObject(picture, sizeof info, &info);
        const int pw = info.bmWidth;
        const int ph = info.bmHeight;
        switch (background) {
        case 12: at = {(width - pw) / 2, (height - ph) / 2}; break;
        case 18: at = {0, 0}; break;
        case 19: at = {width - pw, 0}; break;
        case 20: at = {0, height - ph}; break;
        default: at = {width - pw, height - ph}; break;
        }
        at.x -= nGetHscrollPos();
        at.y -= nGetVscrollPos();
        pictureRect = RECT{client.left + at.x, client.top + at.y, client.left + at.x + pw, client.top + at.y + ph};
    }

    // Types 13, 14 and 17 skip the brush fill.
    if (background != 13 && background != 14 && background != 17) {
        HBRUSH brush = GetRecommendedBackgroundBrushForContainer();
        // For types 12, 18, 20 and 21 the fill leaves the picture's rectangle out: with the
        // picture at {100,75,200,125} the bands are {0,0,300,75}, {0,125,300,200}, {0,75,100,125}
        // and {200,75,300,125}; a band with no area, as when the picture touches an edge, is
        // skipped.
        const bool leaveOut = !IsRectEmpty(&pictureRect) && (background == 12 || background == 18 || background == 20
                                                              || background == 21);
        if (!leaveOut) {
            FillRect(hdc, &client, brush);
        } else {
            // The four bands around the picture.
            const RECT bands[] = {
                {client.left, client.top, client.right, std::max(client.top, pictureRect.top)},
                {client.left, std::min(client.bottom, pictureRect.bottom), client.right, client.bottom},
                {client.left, pictureRect.top, std::max(client.left, pictureRect.left), pictureRect.bottom},
                {std::min(client.right, pictureRect.right), pictureRect.top, client.right, pictureRect.bottom},
            };
            for (const RECT& band : bands) {
                if (band.right > band.left && band.bottom > band.top)
                    FillRect(hdc, &band, brush);
            }
        }
    }

    const int method = nGetPositionMethod();
    const bool toolbar = nGetClassID() == CID_TOOLBAR;
    // The caption strip is drawn only for tool bars with position method 1 to 3.
    if (toolbar && method >= 1 && method <= 3)
        RenderToolbarCaption(hdc, width);

    RenderBorderStyle(hdc, client, toolbar);

    if (background == 4) {
        // Type 4 outlines the area to the right of the first tab-strip child, white along the top
        // and left and grey along the bottom and right; later tab strips are ignored.
        for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
            OvexContainer* strip = ContainerFromObject(child);
            if (strip == nullptr || strip->nGetViewType() != VIEW_TYPE_TABS)
                continue;
            const int left = strip->rcGetImageArea()->right - 1;
            SelectObject(hdc, GetStockObject(WHITE_PEN));
            Line(hdc, client.right - 1, client.top, left, client.top);
            LineTo(hdc, left, client.bottom - 1);
            SelectObject(hdc, resources != nullptr ? resources->hpenGet(KitPen::Grey1) : GetStockObject(BLACK_PEN));
            LineTo(hdc, client.right - 1, client.bottom - 1);
            LineTo(hdc, client.right - 1, client.top);
            break;
        }
    } else if (background == 10 && resources != nullptr) {
        RECT ruled = client;
        // A windowless container rules its lines inside the rectangle relative to its parent.
        if (OvexContainer* parent = pGetParentContainer(); parent != nullptr && !IsWindow(hwndGetObject()))
            ruled = *parent->rcGetRelativeRect(&client);
        const int ruledHeight = ruled.bottom - ruled.top;
        SelectObject(hdc, resources->hpenGet(KitPen::Blue1));
        for (int line = 0; line < kRuledLines; ++line) {
            const int y = ruled.top + static_cast<int>(ruledHeight * kRuledFirst)
                + static_cast<int>(ruledHeight * kRuledSpacing * line);
            Line(hdc, ruled.left, y, ruled.right, y);
        }
        SelectObject(hdc, resources->hpenGet(KitPen::Red1));
        const int x = ruled.left + static_cast<int>((ruled.right - ruled.left) * kRuledMargin);
        Line(hdc, x, ruled.top, x, ruled.bottom);
    } else if (picture != nullptr && (background == 12 || (background >= 13 && background <= 14)
                                      || (background >= 18 && background <= 21))) {
        // Types 12 to 14 and 18 to 21 draw the picture; type 17 draws none.
        RenderImageBackgroundBitmap(picture, hdc, &at);
    }

    RenderViewDecoration(hdc, client);
    SelectObject(hdc, previousPen);
}

void OvexContainer::RenderToolbarCaption(HDC hdc, int width)
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // The strip is half a caption high: a caption of 22 gives h = 11, a strip {11,0,width,11}, a
    // grey square {0,0,11,11}, and with b = (11+2)/4 = 3 a dash from x 4 to 8 at y 4.
    const int h = GetSystemMetrics(SM_CYCAPTION) / 2;
    HGDIOBJ previousFont = nullptr;
    if (OvexFontMgr* fonts = pGetOvexFontMgr())
        if (HFONT font = fonts->MakeOvexFont(nullptr, kToolbarCaptionFont, 0, 0, 0, 0, 0))
            previousFont = SelectObject(hdc, font);
    const RECT strip{h, 0, width, h};
    FillRect(hdc, &strip, resources != nullptr ? resources->hbrGetSysBrush(KitSysBrush::ActiveCaption)
                                               : GetSysColorBrush(COLOR_ACTIVECAPTION));
    if (previousFont != nullptr)
        SelectObject(hdc, previousFont);
    // The grey brush is made for this fill and deleted right after it.
    HBRUSH grey = CreateSolidBrush(0xC0C0C0);
    const RECT square{0, 0, h, h};
    FillRect(hdc, &square, grey);
    DeleteObject(grey);
    const int b = (h + 2) / 4;
    HGDIOBJ pen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Line(hdc, b + 1, h / 2 - 1, 3 * b - 1, h / 2 - 1);
    Line(hdc, h, 0, h, h);
    Line(hdc, 0, h - 1, width + 1, h - 1);
    SelectObject(hdc, pen);
}

void OvexContainer::RenderBorderStyle(HDC hdc, const RECT& client, bool toolbar)
{
    // Styles 1 and 12 draw a grey-over-white sunken edge around the window, 2 and 13 a
    // white-over-grey raised edge, and 8 tiles the rip bitmap; other styles draw nothing.
    const int style = nGetBorderStyle();
    if (style != 1 && style != 12 && style != 2 && style != 13 && style != 8)
        return;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HGDIOBJ shadow = resources != nullptr ? resources->hpenGet(KitPen::Grey1) : GetStockObject(BLACK_PEN);
    HWND own = hwndGetObject();
    HWND parentWindow = hwndGetParent();
    // A container with its own window, a parent window, no tool bar class and a background type
    // other than 4 draws its border on the parent's device context, so the frame lies outside its
    // own client area.
    const bool onParent = IsWindow(parentWindow) && !toolbar && nGetBackgroundType() != 4
        && IsWindow(own);
    HDC dc = onParent ? GetDC(parentWindow) : hdc;
    if (dc == nullptr)
        return;
    HGDIOBJ previous = SelectObject(dc, shadow);
    if (style == 1 || style == 12) {
        RECT r = client;
        if (onParent) {
            // The window rectangle is mapped from screen to parent client coordinates, and the
            // lines run one pixel outside it.
            GetWindowRect(own, &r);
            MapWindowPoints(nullptr, parentWindow, reinterpret_cast<POINT*>(&r), 2);
        }
        MoveToEx(dc, r.right, r.top - 1, nullptr);
        LineTo(dc, r.left - 1, r.top - 1);
        LineTo(dc, r.left - 1, r.bottom);
        SelectObject(dc, GetStockObject(WHITE_PEN));
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.right, r.top - 1);
    } else if (style == 2 || style == 13) {
        RECT r = client;
        if (onParent)
            GetClientRect(parentWindow, &r);
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveToEx(dc, r.right - 1, 0, nullptr);
        LineTo(dc, 0, 0);
        LineTo(dc, 0, r.bottom - 1);
        SelectObject(dc, shadow);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.right - 1, 0);
    } else if (style == 8 && resources != nullptr) {
        if (HBITMAP rip = resources->hGetLeftRipBitmap()) {
            // Down the left edge of whatever the border goes onto: the parent's client area or the own one.
            RECT r = client;
            if (onParent)
                GetClientRect(parentWindow, &r);
            POINT at{-nGetHscrollPos(), 0};
            const int visibleBottom = r.bottom;
            // Tiles start at minus the vertical scroll position modulo the tile height, so a
            // scroll of 130 gives y = -10, 50, 110 and so on, and the edge moves with the content.
            for (int y = -(nGetVscrollPos() % kLeftRipHeight); y < visibleBottom; y += kLeftRipHeight) {
                at.y = y;
                DrawBitmap(dc, at.x, at.y, rip, 0, 0);
            }
        }
    }
    SelectObject(dc, previous);
    if (onParent)
        ReleaseDC(parentWindow, dc);
}

void OvexContainer::RenderViewDecoration(HDC hdc, const RECT& client)
{
    const int viewType = nGetViewType();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // Tabs draw one white line on the strip's side that faces the content: the right edge for left
    // tabs, the left edge for right tabs, the top for bottom tabs, and otherwise the bottom.
    if (viewType == VIEW_TYPE_TABS) {
        const int method = nGetPositionMethod();
        SelectObject(hdc, GetStockObject(WHITE_PEN));
        if (IsLeftTabs(method))
            Line(hdc, client.right - 1, client.top, client.right - 1, client.bottom);
        else if (IsRightTabs(method))
            Line(hdc, client.left, client.top, client.left, client.bottom);
        else if (method == POSITION_METHOD_BOTTOM || method == POSITION_METHOD_BOTTOM_FLOAT)
            Line(hdc, client.left, client.top, client.right, client.top);
        else
            Line(hdc, client.left, client.bottom - 1, client.right, client.bottom - 1);
        return;
    }
    if (viewType == VIEW_TYPE_FRAMED_PANEL && resources != nullptr) {
        RECT frame = *rcGetImageArea();
        InflateRect(&frame, -2, -2);
        resources->SpecialFrame(frame, hdc);
        return;
    }
    if (!IsTreeViewType(viewType) || resources == nullptr)
        return;
    const int cell = nGetCellHeight();
    // A cell height of 20 gives v = 8, the connector's height in the row, and w = 15; large icons
    // (show icons 2 or 3) indent 12 instead of 7.
    const int v = cell / 2 - 2;
    const int w = cell / 2 + 5;
    const bool large = nGetShowIcons() == 2 || nGetShowIcons() == 3;
    const int indent = large ? 12 : 7;
    for (OvexObject* child = pGetFirstChild(); child != nullptr; child = child->pGetNextSibling()) {
        const RECT area = *rcGetRelativeRect(child->rcGetImageArea());
        const int level = child->nGetTreeLevel();
        if (level > 0)
            resources->SpecialLine(area.left - indent + 2, area.top + v, area.left - indent - w, area.top + v, hdc);
        const bool expanded = (child->nGetState() & OBJECT_STATE_EXPANDED) != 0;
        if (expanded) {
            OvexObject* lastSub = nullptr;
            // The scan for the last direct child stops at the first following sibling whose level
            // is not deeper, so it assumes the tree is stored flat with each node's descendants
            // right after it.
            for (OvexObject* walk = child->pGetNextSibling(); walk != nullptr && walk->nGetTreeLevel() > level;
                 walk = walk->pGetNextSibling()) {
                if (walk->nGetTreeLevel() == level + 1)
                    lastSub = walk;
            }
            if (lastSub != nullptr) {
                const int bottom = rcGetRelativeRect(lastSub->rcGetImageArea())->top + v + 1;
                resources->SpecialLine(area.left - indent, area.top + v + 1, area.left - indent, bottom, hdc);
            }
        }
        HICON icon = nullptr;
        // Expanded rows get a collapse icon and expandable closed rows an expand icon; show icons
        // 2 uses one icon set and other values the M set.
        if (expanded)
            icon = resources->hGetIcon(nGetShowIcons() == 2 ? KitIcon::Collapse : KitIcon::MCollapse);
        else if ((child->nGetStyle() & OBJECT_STYLE_EXPANDABLE) != 0)
            icon = resources->hGetIcon(nGetShowIcons() == 2 ? KitIcon::Expand : KitIcon::MExpand);
        if (icon != nullptr)
            DrawIcon(hdc, area.left - 11, area.top + v - (nGetShowIcons() == 2 ? 6 : 4), icon);
    }
}

void OvexContainer::RenderImageBackgroundBitmap(HBITMAP bitmap, HDC hdc, POINT* position)
{
    const int background = nGetBackgroundType();
    // Only types 12 to 21 draw here: 13 stretches the bitmap over the client area, 14 tiles it, 12
    // and 18 to 21 put it once at the position given, and 15 to 17 draw nothing.
    if (bitmap == nullptr || hdc == nullptr || background < 12 || background > 21)
        return;
    const RECT client = rcGetPaintClient();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (background == 13) {
        DrawBitmap(hdc, -nGetHscrollPos(), -nGetVscrollPos(), bitmap, width, height);
    } else if (background == 14) {
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        // An empty bitmap returns here, since a zero step would never end the tiling loops.
        if (info.bmWidth <= 0 || info.bmHeight <= 0)
            return;
        // Tiling goes past the edge by up to one tile to cover the scroll offset: for a width of
        // 300 and a 64-pixel bitmap, x runs 0, 64 and so on up to 320, giving six columns.
        for (int y = 0; y < height + info.bmHeight; y += info.bmHeight)
            for (int x = 0; x < width + info.bmWidth; x += info.bmWidth)
                DrawBitmap(hdc, x - nGetHscrollPos(), y - nGetVscrollPos(), bitmap, 0, 0);
    } else if (background == 12 || background >= 18) {
        DrawBitmap(hdc, position != nullptr ? position->x : 0, position != nullptr ? position->y : 0, bitmap, 0, 0);
    }
}

int OvexContainer::RenderDefaultChildImageBackground(OvexObject* child, unsigned int, HDC hdc, RECT*)
{
    const int viewType = nGetViewType();
    // Only tabs and palette cells are drawn here, and 1 is returned when something was drawn.
    if (child == nullptr || hdc == nullptr || (viewType != VIEW_TYPE_TABS && viewType != VIEW_TYPE_PALETTE))
        return 0;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HBRUSH brush = resources != nullptr ? resources->hbrGetBrush(kTabBrush) : GetSysColorBrush(COLOR_BTNFACE);
    HGDIOBJ shadow = resources != nullptr ? resources->hpenGet(KitPen::Grey1) : GetStockObject(BLACK_PEN);
    const RECT objectArea = child->rcGetObjectArea();
    RECT tab = *rcGetRelativeRect(&objectArea);
    // The clip region is removed so the tab's edges can be drawn past the area the child was
    // clipped to.
    SelectClipRgn(hdc, nullptr);
    // A palette cell is filled one pixel short of its bottom and framed with border style 14.
    if (viewType == VIEW_TYPE_PALETTE) {
        tab.bottom -= 1;
        FillRect(hdc, &tab, brush);
        child->RenderBorder(hdc, 14, &tab);
        return 1;
    }
    FillRect(hdc, &tab, brush);
    const bool selected = (child->nGetState() & OBJECT_STATE_SELECTED) != 0;
    // An unselected tab is narrowed by 2 on the left; a selected one gets a black line along its
    // bottom and an unselected one a white line near its right edge.
    if (!selected)
        tab.left += 2;
    HGDIOBJ previous = SelectObject(hdc, GetStockObject(WHITE_PEN));
    MoveToEx(hdc, tab.right, tab.top, nullptr);
    LineTo(hdc, tab.left + 3, tab.top);
    LineTo(hdc, tab.left + 1, tab.top + 2);
    LineTo(hdc, tab.left + 1, tab.bottom - 2);
    SelectObject(hdc, shadow);
    Line(hdc, tab.left + 2, tab.bottom - 2, tab.right - 1, tab.bottom - 2);
    if (selected) {
        SelectObject(hdc, GetStockObject(BLACK_PEN));
        Line(hdc, tab.left + 3, tab.bottom - 1, tab.right - 1, tab.bottom - 1);
    } else {
        SelectObject(hdc, GetStockObject(WHITE_PEN));
        Line(hdc, tab.right - 3, tab.top, tab.right - 3, tab.bottom);
    }
    SelectObject(hdc, previous);
    return 1;
}

int OvexContainer::RenderDefaultChildImage(OvexObject*, unsigned int, HDC, RECT*) { return 0; }

int OvexContainer::RenderDefaultChildTitleBackground(OvexObject*, unsigned int, HDC, RECT*)
{
    // Tabs and palette cells report their title background as done without drawing any.
    return nGetViewType() == VIEW_TYPE_TABS || nGetViewType() == VIEW_TYPE_PALETTE ? 1 : 0;
}

int OvexContainer::nGetDefaultTitleFont(OvexObject* child)
{
    const bool selected = (child->nGetState() & OBJECT_STATE_SELECTED) != 0;
    const int method = nGetPositionMethod();
    // Menus use the container font; left tabs use 22 when selected and 20 otherwise, right tabs 23
    // or 21, a selected tab in other positions 0, and anything else the container font.
    if (nGetViewType() == VIEW_TYPE_MENU || nGetViewType() == VIEW_TYPE_MENU_BAR)
        return nGetFont();
    if (IsLeftTabs(method))
        return selected ? 22 : 20;
    if (IsRightTabs(method))
        return selected ? 23 : 21;
    if (nGetViewType() == VIEW_TYPE_TABS && selected)
        return 0;
    return nGetFont();
}

int OvexContainer::RenderDefaultChildTitle(OvexObject* child, unsigned int, HDC hdc, RECT*)
{
    const int viewType = nGetViewType();
    const bool menu = viewType == VIEW_TYPE_MENU || viewType == VIEW_TYPE_MENU_BAR;
    if (child == nullptr || hdc == nullptr || (!menu && viewType != VIEW_TYPE_TABS && viewType != VIEW_TYPE_PALETTE))
        return 0;
    // Menu separators draw no title but still report 1.
    if (menu && static_cast<int>(child->nGetClassID()) == kMenuSeparatorClassId)
        return 1;
    const bool selected = (child->nGetState() & OBJECT_STATE_SELECTED) != 0;
    const std::string text = ShownText(child);
    OvexFontMgr* fonts = pGetOvexFontMgr();
    // With no font manager the font stays null and the text uses the font already in the device
    // context.
    HFONT font = fonts != nullptr ? fonts->MakeOvexFont(nullptr, nGetDefaultTitleFont(child), 0, 0, 0, 0, 0) : nullptr;
    HGDIOBJ previousFont = font != nullptr ? SelectObject(hdc, font) : nullptr;
    const int previousMode = SetBkMode(hdc, TRANSPARENT);
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    COLORREF color = GetSysColor(COLOR_MENUTEXT);
    if (menu && selected)
        color = resources != nullptr ? resources->crGetHighlightText() : GetSysColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF previousColor = SetTextColor(hdc, color);

    RECT area = *rcGetRelativeRect(child->rcGetTitleArea());
    UINT format = 0;
    // Menus wrap words and expand tabs; side tabs draw one line at the bottom with 3 extra pixels;
    // palette cells centre vertically with a 2-pixel right margin; top and bottom tabs centre both
    // ways.
    if (menu) {
        format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP;
    } else {
        area.left += selected ? 1 : 2;
        const int method = nGetPositionMethod();
        if (IsLeftTabs(method) || IsRightTabs(method)) {
            format = DT_SINGLELINE | DT_BOTTOM;
            area.bottom += 3;
        } else if (viewType == VIEW_TYPE_PALETTE) {
            format = DT_SINGLELINE | DT_VCENTER;
            area.right -= 2;
        } else {
            format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        }
    }
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &area, format);
    SetTextColor(hdc, previousColor);
    SetBkMode(hdc, previousMode);
    if (previousFont != nullptr)
        SelectObject(hdc, previousFont);
    return 1;
}

int OvexContainer::GetRecommendedFontForContainer()
{
    int index = nGetFont();
    // Left tabs always get index 20 and right tabs 21; in other tab positions an index of 20 or
    // more falls back to 1.
    if (nGetViewType() == VIEW_TYPE_TABS) {
        const int method = nGetPositionMethod();
        if (IsLeftTabs(method))
            index = 20;
        else if (IsRightTabs(method))
            index = 21;
        else if (index >= 20)
            index = 1;
    }
    if (OvexFontMgr* fonts = pGetOvexFontMgr()) {
        fonts->MakeOvexFont(nullptr, index, 0, 0, 0, 0, 0);
        // For side tabs the selected variant (22 or 23), which nGetDefaultTitleFont picks, is
        // created too.
        if (index == 20 || index == 21)
            fonts->MakeOvexFont(nullptr, index + 2, 0, 0, 0, 0, 0);
    }
    return index;
}

char* OvexContainer::GetRecommendedImageFile(char* out, std::size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return out;
    OvexContainer* parent = pGetParentContainer();
    // Unless the parent shows icons and has a window type, the object's own recommendation is
    // used.
    if (parent == nullptr || parent->nGetShowIcons() == 0 || parent->nGetWindowType() == 0)
        return OvexObject::GetRecommendedImageFile(out, capacity);
    // The image file is copied first and is what is returned when no icon name is chosen below.
    GetImageFile(out, capacity);
    const int icons = parent->nGetShowIcons();
    const char* name = nullptr;
    if (icons == 1) {
        char file[OBJECT_PATH_SIZE];
        GetFile(file, sizeof file);
        // With show icons 1, a menu parent gives the menu icon, a file longer than 3 characters
        // the folder icon ("C:\x"), and a 3-character one the drive icon ("C:\"); with 2 or 3 a
        // folder or template icon is used only when no image file is set.
        if (parent->nGetViewType() == VIEW_TYPE_MENU)
            name = "mpmenu.ICO";
        else if (std::strlen(file) > 3)
            name = "mdir.ICO";
        else
            name = "mdrive.ico";
    } else if ((icons == 2 || icons == 3) && out[0] == '\0') {
        name = (nGetStyle() & OBJECT_STYLE_TEMPLATE) != 0 ? "FLRTEMP.ICO" : "FOLDER.ICO";
    }
    if (name != nullptr) {
        char data[OBJECT_PATH_SIZE] = {};
        if (OvexSessionMgr* session = pGetSessionMgr())
            session->GetDataPath(data, sizeof data);
        std::string path = data;
        path += name;
        // The icon's path is the session data path followed by the name, copied into out no longer
        // than capacity.
        kittext::CopyBounded(out, capacity, path);
    }
    return out;
}

// The background picture comes from the session's image cache; the container holds one access to it.
void OvexContainer::AssignImage()
{
    char file[OBJECT_PATH_SIZE];
    GetImageFile(file, sizeof file);
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // An empty file name or a missing resource manager leaves the current picture in place.
    if (file[0] == '\0' || resources == nullptr)
        return;
    // The previous access is released before the new one is added, so at most one cache entry is
    // held.
    ReleaseBackgroundPicture();
    hBackgroundPicture = resources->pGetImageCache()->AddBitMapToCache(file);
}

void OvexContainer::ReleaseBackgroundPicture()
{
    if (hBackgroundPicture == nullptr)
        return;
    if (OvexResourceMgr* resources = pGetOvexResourceMgr())
        resources->pGetImageCache()->RemoveBitMapFromCache(hBackgroundPicture);
    // Cleared after removal, so a second call does nothing.
    hBackgroundPicture = nullptr;
}
