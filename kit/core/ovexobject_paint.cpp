// Layout, coordinates and painting of an object: where its image and title stand in its parent container,
// what a point hits, the paint-request protocol and the render steps a container runs for each child.

#include "kit/core/ovexobject.h"

#include "kit/containers/kitbitmaps.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexfontmgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/bitmaps.h"
#include "platform/win32/dc.h"
#include "platform/win32/draw.h"
#include "platform/win32/files.h"
#include "platform/win32/gdiobjects.h"
#include "platform/win32/gdiscope.h"
#include "platform/win32/input.h"
#include "platform/win32/metrics.h"
#include "platform/win32/rects.h"
#include "platform/win32/resources.h"
#include "platform/win32/syscolors.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// What the off-view rectangles of a row-mode child read as.
constexpr RECT OFF_VIEW{0, 0x7FFF, 0, 0x7FFF};
// Automatic placement searches this many rows of an icon view.
constexpr int MAX_ICON_ROWS = 15000;
// The first place of an automatic placement.
constexpr int AUTO_ORIGIN = 5;
// In large-icon view a thumbnail-style object's image area is 99 by 128.
constexpr int THUMBNAIL_WIDTH = 99;
constexpr int THUMBNAIL_HEIGHT = 128;
// Objects with their own window get a 32-pixel square image area in large-icon view, whatever the
// layout metrics say.
constexpr int WINDOWED_IMAGE_SIZE = 32;
// Side of the off-screen square in which a large-memory icon is composed.
constexpr int MEMORY_ICON_SIZE = 45;

// Show-icons values of a container.
constexpr int SHOW_ICONS_NONE = 0;
constexpr int SHOW_ICONS_SMALL = 1;
constexpr int SHOW_ICONS_LARGE = 2;
constexpr int SHOW_ICONS_LARGE_MEMORY = 3;
constexpr int SHOW_ICONS_THUMBNAIL = 4;

// True when value is one of values; an empty list gives false.
bool In(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Views laid out one object per row; Position puts the title beside the image in these.
bool IsRowView(int view) { return In(view, {3, 4, 9, 14, 16, 22, 23}); }
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// 0 without a resource manager, so every size taken from layout metrics collapses to zero.
int Metric(OvexObject& object, int index)
{
    OvexResourceMgr* resources = object.pGetOvexResourceMgr();
    return resources != nullptr ? resources->nGetLayoutMetric(index) : 0;
}

// The parent's font (made on first use) with its line height and average character width.
struct ParentFont {
    // May be null, in which case text is measured and drawn in the DC's current font.
    HFONT font = nullptr;
    int lineHeight = 0;
    int aveCharWidth = 0;
};

// Returns an empty result without a font manager; otherwise the font, line height and character
// width all belong to the font index the parent recommends.
ParentFont FontOf(OvexContainer& parent)
{
    ParentFont result;
    OvexFontMgr* fonts = parent.pGetOvexFontMgr();
    if (fonts == nullptr)
        return result;
    const int index = parent.GetRecommendedFontForContainer();
    result.font = fonts->MakeOvexFont(nullptr, index, 0, 0, 0, 0, 0);
    result.lineHeight = fonts->nGetLineHeight(index);
    result.aveCharWidth = fonts->nGetAveCharWidth(index);
    return result;
}

// The width of `text` in `font` on the screen, of which the low 16 bits count.
int TextWidth(HFONT font, const char* text)
{
    const win32::ScreenDC screen;
    // A null font leaves the screen DC's own font selected, and only a font actually swapped in is
    // swapped back.
    HGDIOBJ previous = font != nullptr ? SelectObject(screen.get(), font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32(screen.get(), text, static_cast<int>(std::char_traits<char>::length(text)), &size);
    if (previous != nullptr)
        SelectObject(screen.get(), previous);
    // A measured width of 70000 comes back as 4464.
    return static_cast<int>(static_cast<unsigned>(size.cx) & 0xFFFF);
}

// The object's title, or the name and extension of its file for an empty title.
std::string ShownTitle(OvexObject& object)
{
    char title[OBJECT_TITLE_SIZE] = {};
    object.GetTitle(title, sizeof title);
    if (title[0] != '\0')
        return title;
    char file[OBJECT_PATH_SIZE] = {};
    object.GetFile(file, sizeof file);
    char name[_MAX_FNAME] = {};
    char extension[_MAX_EXT] = {};
    // Drive and directory are dropped: an untitled object whose file is C:\docs\report.txt shows
    // as report.txt.
    _splitpath(file, nullptr, nullptr, name, extension);
    return std::string(name) + extension;
}

// The title alone, with no file-name fallback; Position sizes title areas from this, while
// RenderTitle draws ShownTitle.
std::string TitleText(OvexObject& object)
{
    char title[OBJECT_TITLE_SIZE] = {};
    object.GetTitle(title, sizeof title);
    return title;
}

// True when the request word asks for any of `bits`; a word whose paint byte is 0 asks for everything.
bool Requested(OvexObject& object, int bits)
{
    // Only the paint bits count, so after TerminatePaintRequest clears them every part reads as
    // requested.
    const int paint = object.nGetRequest() & OBJECT_REQUEST_PAINT_MASK;
    return paint == 0 || (paint & bits) != 0;
}

// The header bar column that ends the details row: the last child of the header with a field specifier
// that is not busy.
bool HasField(OvexObject& column)
{
    const unsigned char field = column.cGetFieldSpecifier();
    return field != 0 && field != OBJECT_FIELD_SPECIFIER_NONE && (column.nGetState() & OBJECT_STATE_BUSY) == 0;
}

// The parent's connected container serves as the column header only while the parent shows text as
// details.
OvexContainer* DetailsHeader(OvexContainer& parent)
{
    return parent.nGetShowText() == SHOW_TEXT_DETAILS ? parent.pGetConnectedContainer() : nullptr;
}

// A point of the header's window taken into the parent's window.
POINT HeaderToParent(OvexContainer& header, OvexContainer& parent, POINT point)
{
    // Mapping between the two paint windows keeps a header in its own window lined up with the
    // parent's rows.
    MapWindowPoints(header.hwndGetPaintWindow(), parent.hwndGetPaintWindow(), &point, 1);
    return point;
}

// Draws an open polyline through the points in order. The list must not be empty, since its first
// point is read without a check. The previous pen is put back.
void DrawLine(HDC dc, HPEN pen, std::initializer_list<POINT> points)
{
    HGDIOBJ previous = SelectObject(dc, pen);
    const POINT* p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
    if (previous != nullptr)
        SelectObject(dc, previous);
}

} // namespace

// The client size of the object's window; the image area's size without one.
int OvexObject::nGetClientWidth()
{
    RECT client{};
    // GetClientRect returns nonzero on success; a failed call also falls back to the image area.
    if (HWND hwnd = hwndGetObject(); hwnd != nullptr && GetClientRect(hwnd, &client))
        return client.right - client.left;
    const RECT* area = rcGetImageArea();
    return area->right - area->left;
}

int OvexObject::nGetClientHeight()
{
    RECT client{};
    if (HWND hwnd = hwndGetObject(); hwnd != nullptr && GetClientRect(hwnd, &client))
        return client.bottom - client.top;
    const RECT* area = rcGetImageArea();
    return area->bottom - area->top;
}

// Row-mode rectangles ------------------------------------------------------------------------------------

// A plain child of a row-mode container stands in the row of its place in the view port; its rectangles
// are computed on each request.
RECT* OvexObject::rcGetImageArea()
{
    OvexContainer* parent = pGetParentContainer();
    if (parent != nullptr && (parent->nGetStyle() & OBJECT_STYLE_ROW_MODE) != 0 && ContainerFromObject(this) == nullptr)
        ComputeRowRects();
    return &rcImageArea;
}

RECT* OvexObject::rcGetTitleArea()
{
    OvexContainer* parent = pGetParentContainer();
    if (parent != nullptr && (parent->nGetStyle() & OBJECT_STYLE_ROW_MODE) != 0 && ContainerFromObject(this) == nullptr)
        ComputeRowRects();
    return &rcTitleArea;
}

// Lays out a row by its 1-based view-port index. With cell height 20, row 3, left margin 4 and a
// small-icon width of 16, the image area is {4, 40, 16, 60} before any top margin, and the title
// starts at x 20. The parent is read without a null check.
void OvexObject::ComputeRowRects()
{
    OvexContainer* parent = pGetParentContainer();
    const int row = parent->nGetChildViewPortIndex(this);
    // An index below 1 means the object is off the view port, and both areas take OFF_VIEW.
    if (row < 1) {
        rcImageArea = OFF_VIEW;
        rcTitleArea = OFF_VIEW;
        return;
    }
    const int cell = parent->nGetCellHeight();
    const int iconWidth = Metric(*this, parent->nGetShowIcons() == SHOW_ICONS_LARGE ? LAYOUT_LARGE_ICON_WIDTH : LAYOUT_SMALL_ICON_WIDTH);
    rcImageArea = RECT{parent->nGetLeftMargin(), cell * (row - 1), iconWidth, cell * row};
    // The title runs to the client width plus the horizontal scroll range, so it spans the whole
    // scrollable row.
    rcTitleArea = RECT{Metric(*this, LAYOUT_SMALL_ICON_WIDTH) + parent->nGetLeftMargin(), cell * (row - 1),
                       parent->nGetClientWidth() + parent->nGetHscrollMax(), cell * row};
    // The top margin is added only while the parent is scrolled to the top.
    if (parent->nGetVscrollPos() == 0) {
        OffsetRect(&rcImageArea, 0, parent->nGetTopMargin());
        OffsetRect(&rcTitleArea, 0, parent->nGetTopMargin());
    }
}

int OvexObject::IsObjectInViewPort()
{
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr)
        return 0;
    // Computed in 64 bits so that cell height times index cannot overflow. An object counts as in
    // view when its row's bottom edge is within the client height, and an index of 0 or less
    // always counts.
    const long long bottom = static_cast<long long>(parent->nGetCellHeight()) * parent->nGetChildViewPortIndex(this);
    return bottom <= parent->nGetClientHeight() ? 1 : 0;
}

// Gives the image area's top-left, which in row mode the call recomputes first.
void OvexObject::GetStartingPosition(POINT* point)
{
    if (point == nullptr)
        return;
    const RECT* area = rcGetImageArea();
    point->x = area->left;
    point->y = area->top;
}

// Coordinates --------------------------------------------------------------------------------------------

// The offset of the object's content from the client area of its nearest windowed ancestor, and that
// ancestor's window (null when none has one).
static POINT ContentOffset(OvexObject& object, HWND& window)
{
    POINT offset{};
    window = nullptr;
    OvexContainer* ancestor = object.pGetParentContainer();
    // Each window-less ancestor adds its image area's top-left, so ancestors at (10, 20) and (5,
    // 5) give (15, 25). The first ancestor with a window supplies that window.
    for (; ancestor != nullptr && ancestor->hwndGetObject() == nullptr; ancestor = ancestor->pGetParentContainer()) {
        offset.x += ancestor->rcGetImageArea()->left;
        offset.y += ancestor->rcGetImageArea()->top;
    }
    window = ancestor != nullptr ? ancestor->hwndGetObject() : nullptr;
    // An object with no parent uses its own window and a zero offset.
    if (object.pGetParentContainer() == nullptr)
        window = object.hwndGetObject();
    return offset;
}

// Moves a point into the object's own coordinates: less where the object's origin lands under `toOuter`.
template <typename ToOuter>
static void SubtractOrigin(POINT* point, ToOuter toOuter)
{
    if (point == nullptr)
        return;
    POINT origin{};
    // Converting (0, 0) outward finds where the object's origin lands, and subtracting that
    // inverts the conversion. With the origin at (15, 25), the client point (40, 40) becomes (25,
    // 15).
    toOuter(&origin);
    point->x -= origin.x;
    point->y -= origin.y;
}

// Converts a rectangle by converting its two corners.
template <typename ConvertPoint>
static void ConvertCorners(RECT* rect, ConvertPoint convert)
{
    if (rect == nullptr)
        return;
    // Relies on the Win32 RECT layout, in which left and top form one POINT and right and bottom
    // the next.
    convert(reinterpret_cast<POINT*>(&rect->left));
    convert(reinterpret_cast<POINT*>(&rect->right));
}

void OvexObject::ObjectToClient(POINT* point)
{
    if (point == nullptr)
        return;
    HWND window = nullptr;
    const POINT offset = ContentOffset(*this, window);
    point->x += offset.x;
    point->y += offset.y;
}

void OvexObject::ObjectToScreen(POINT* point)
{
    if (point == nullptr)
        return;
    HWND window = nullptr;
    const POINT offset = ContentOffset(*this, window);
    point->x += offset.x;
    point->y += offset.y;
    // Without a windowed ancestor the point keeps its offset but is not moved into screen
    // coordinates.
    if (window != nullptr)
        ClientToScreen(window, point);
}

void OvexObject::ClientToObject(POINT* point)
{
    SubtractOrigin(point, [this](POINT* origin) { ObjectToClient(origin); });
}

void OvexObject::ScreenToObject(POINT* point)
{
    SubtractOrigin(point, [this](POINT* origin) { ObjectToScreen(origin); });
}

void OvexObject::ObjectToClient(RECT* rect)
{
    ConvertCorners(rect, [this](POINT* corner) { ObjectToClient(corner); });
}

void OvexObject::ObjectToScreen(RECT* rect)
{
    ConvertCorners(rect, [this](POINT* corner) { ObjectToScreen(corner); });
}

void OvexObject::ClientToObject(RECT* rect)
{
    ConvertCorners(rect, [this](POINT* corner) { ClientToObject(corner); });
}

void OvexObject::ScreenToObject(RECT* rect)
{
    ConvertCorners(rect, [this](POINT* corner) { ScreenToObject(corner); });
}

// Hit testing --------------------------------------------------------------------------------------------

int OvexObject::HitTest(POINT* point)
{
    // Returns a bit set: 4 in the title area, 2 in the image area, 1 on the expand button. A null
    // point gives 0.
    if (point == nullptr)
        return 0;
    OvexContainer* parent = pGetParentContainer();
    RECT image = *rcGetImageArea();
    RECT title = *rcGetTitleArea();
    if (parent != nullptr) {
        // Each relative rectangle is copied out at once, before the next call to the parent reuses
        // it.
        image = *parent->rcGetRelativeRect(&image);
        title = *parent->rcGetRelativeRect(&title);
    }
    int hits = 0;
    if (PtInRect(&title, *point))
        hits |= 4;
    if (PtInRect(&image, *point))
        hits |= 2;
    // Only expandable objects in tree views have an expand button, a strip that ends at the
    // image's left edge.
    if (parent != nullptr && IsTreeViewType(parent->nGetViewType()) && (nGetStyle() & OBJECT_STYLE_EXPANDABLE) != 0) {
        RECT button = image;
        if (In(parent->nGetShowIcons(), {SHOW_ICONS_LARGE, SHOW_ICONS_LARGE_MEMORY})) {
            button.top += 5;
            button.bottom -= 5;
            // With image left 40 and a large-icon width of 32, the button spans x 26 to 40, five
            // pixels in from the image's top and bottom.
            button.left += 2 - Metric(*this, LAYOUT_LARGE_ICON_WIDTH) / 2;
        } else {
            button.top += 1;
            button.bottom -= 1;
            // With a small-icon width of 16 and image left 40, the button starts at 40 - 15 = 25.
            button.left -= Metric(*this, LAYOUT_SMALL_ICON_WIDTH) / 2 + 7;
        }
        button.right = image.left;
        if (PtInRect(&button, *point))
            hits |= 1;
    }
    return hits;
}

// Placement ----------------------------------------------------------------------------------------------

// The first free cell of the parent's icon grid, else (5, 5).
static POINT FreeIconCell(OvexContainer& parent)
{
    // At least 1, so a zero cell size cannot cause a division by zero below.
    const int cellWidth = std::max(1, parent.nGetCellWidth());
    const int cellHeight = std::max(1, parent.nGetCellHeight());
    // A parent narrower than one cell gives no columns, and the search falls through to (5, 5).
    const int columns = Width(*parent.rcGetImageArea()) / cellWidth;
    const bool keepOnScreen = parent.nGetWindowType() == WINDOW_TYPE_TRANSPARENT;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (int row = 0; row < MAX_ICON_ROWS && columns > 0; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Cells start at 5, and their right and bottom edges are inclusive: cell width 80 and
            // column 2 give x 165 to 244.
            const RECT cell{cellWidth * column + AUTO_ORIGIN, cellHeight * row + AUTO_ORIGIN,
                            cellWidth * (column + 1) + AUTO_ORIGIN - 1, cellHeight * (row + 1) + AUTO_ORIGIN - 1};
            bool occupied = false;
            for (OvexObject* child = parent.pGetFirstChild(); child != nullptr && !occupied;
                 child = child->pGetNextSibling()) {
                // Only placed plain objects occupy cells; containers and unplaced objects are
                // ignored.
                if ((child->nGetStyle() & OBJECT_STYLE_PLACED) == 0 || ContainerFromObject(child) != nullptr)
                    continue;
                const RECT* area = child->rcGetImageArea();
                // The overlap test includes touching edges, so an image ending exactly at the
                // cell's left edge still occupies it.
                occupied = area->left <= cell.right && area->right >= cell.left && area->top <= cell.bottom &&
                           area->bottom >= cell.top;
                // In a transparent window, a cell reaching past the screen size is treated as
                // occupied.
                if (keepOnScreen && (cell.right > screenWidth || cell.bottom > screenHeight))
                    occupied = true;
            }
            if (!occupied)
                return POINT{cell.left, cell.top};
        }
    }
    // Reached when every row was searched without finding a free cell, or when there are no
    // columns.
    return POINT{AUTO_ORIGIN, AUTO_ORIGIN};
}

// Lays out the image and title areas from the parent's view, icon and text settings, then moves
// the object's own window, if it has one, onto the image area. An x or y of -1 asks for automatic
// placement.
void OvexObject::Position(int x, int y)
{
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr)
        return;
    // In row mode the areas are only emptied here; ComputeRowRects builds them on each request.
    if ((parent->nGetStyle() & OBJECT_STYLE_ROW_MODE) != 0) {
        SetRectEmpty(&rcImageArea);
        SetRectEmpty(&rcTitleArea);
        return;
    }
    const int view = parent->nGetViewType();
    const int showIcons = parent->nGetShowIcons();
    const int showText = parent->nGetShowText();
    const ParentFont font = FontOf(*parent);
    const std::string title = TitleText(*this);

    // 1. The place.
    if (x == -1 || y == -1) {
        // AUTO_ORIGIN stays as the place in views that have no automatic placement of their own.
        x = y = AUTO_ORIGIN;
        if (view == VIEW_TYPE_ICONS) {
            const POINT place = FreeIconCell(*parent);
            x = place.x;
            y = place.y;
        } else if (view == VIEW_TYPE_DETAILS || view == VIEW_TYPE_TREE) {
            RECT cell{};
            int columns = 0, rows = 0;
            parent->GetRecommendedCellArea(&cell, columns, rows, parent->nGetPositionMethod(), view, showIcons, showText);
            const int cellHeight = Height(cell);
            // A tree level of 2 with a cell height of 20 indents the object by 2 × (10 + 5) = 30.
            x = parent->nGetLeftMargin() + (view == VIEW_TYPE_TREE ? nGetTreeLevel() * (cellHeight / 2 + 5) : 0);
            // The object goes in the row after all others, because the total count includes it:
            // with top margin 4 and cell height 20, the third object lands at y 44.
            y = parent->nGetTopMargin() + (parent->nGetTotalObjects() - 1) * cellHeight;
        }
    }

    // 2. The image area; edges left open follow the title area at the end.
    RECT image = rcImageArea;
    bool openRight = false, openBottom = false;
    const int cellHeight = parent->nGetCellHeight();
    const bool details = view == VIEW_TYPE_DETAILS && showText == SHOW_TEXT_DETAILS;
    // List views and the second tree view keep the image area's size and only move it.
    if (view == VIEW_TYPE_LIST || view == VIEW_TYPE_TREE_2) {
        OffsetRect(&image, x - image.left, y - image.top);
    } else {
        int width = 0, height = 0;
        image.left = x;
        image.top = y;
        switch (showIcons) {
        case SHOW_ICONS_LARGE:
            if ((nGetStyle() & OBJECT_STYLE_THUMBNAIL) != 0) {
                width = THUMBNAIL_WIDTH;
                height = THUMBNAIL_HEIGHT;
            } else if (hwndGetObject() != nullptr) {
                width = height = WINDOWED_IMAGE_SIZE;
            } else {
                width = Metric(*this, LAYOUT_LARGE_ICON_WIDTH);
                height = Metric(*this, LAYOUT_LARGE_ICON_HEIGHT);
            }
            break;
        case SHOW_ICONS_LARGE_MEMORY:
            width = Metric(*this, LAYOUT_LARGE_ICON_WIDTH);
            height = Metric(*this, LAYOUT_LARGE_ICON_HEIGHT);
            break;
        case SHOW_ICONS_SMALL:
            width = Metric(*this, LAYOUT_SMALL_ICON_WIDTH);
            if (view == VIEW_TYPE_MENU) {
                // In menus the small icon stands at the right edge of the client area, four pixels
                // in.
                image.left = parent->nGetClientWidth() - width - 4;
                image.top = y + 1;
            } else if (details) {
                // In details rows the image area is seven average characters wide.
                width = 7 * font.aveCharWidth;
            }
            height = details || view == VIEW_TYPE_TREE ? cellHeight : Metric(*this, LAYOUT_SMALL_ICON_HEIGHT);
            break;
        default:
            if (view == VIEW_TYPE_TABS || view == VIEW_TYPE_PALETTE) {
                // For position methods 4, 5, 8 and 9 the tab stands on its side: its width comes
                // from the line height and its height from the title's width.
                if (In(parent->nGetPositionMethod(), {4, 5, 8, 9})) {
                    width = font.lineHeight + 10;
                    height = TextWidth(font.font, title.c_str()) + 20;
                } else {
                    width = Metric(*this, LAYOUT_TAB_WIDTH);
                    height = font.lineHeight + 10;
                }
            } else {
                // With no icons shown in other views, the image area's right and bottom edges stay
                // open and take the title area's edges at the end.
                openRight = openBottom = true;
            }
            break;
        }
        image.right = image.left + width;
        image.bottom = image.top + height;
    }

    // 3. The title area.
    RECT titleArea{};
    if (showText != 0) {
        // Only the low byte of the right margin is subtracted: a margin of 0x105 counts as 5.
        const int clientRight = parent->nGetClientWidth() - static_cast<unsigned char>(parent->nGetRightMargin());
        const int imageHeight = Height(image);
        if (view == VIEW_TYPE_TABS) {
            // In tab view the title sits inside the image area: 4 in from the left, 6 down, 2 in
            // from the right and 1 up from the bottom.
            titleArea = RECT{image.left + 4, image.top + 6, image.right - 2, image.bottom - 1};
        } else if (view == VIEW_TYPE_MENU_BAR) {
            titleArea = RECT{x, y, x + parent->nGetCellWidth(), y + cellHeight};
        } else if (IsRowView(view) && showIcons == SHOW_ICONS_NONE) {
            // Row views without icons give the title the full row, from x to the right margin.
            titleArea = RECT{x, y, clientRight, y + cellHeight};
            // View 4 and the palette cap the title at the icon-title metric less 5.
            if (view == 4 || view == VIEW_TYPE_PALETTE)
                titleArea.right = titleArea.left + Metric(*this, LAYOUT_ICON_TITLE_WIDTH) - 5;
        } else if (IsRowView(view)) {
            // A tall image has one line of title centered on it: y 10, image height 32 and line
            // height 14 give a title top of 10 + 16 - 7 = 19.
            const bool tall = imageHeight > 20;
            titleArea.top = tall ? y + imageHeight / 2 - font.lineHeight / 2 : y;
            // In these views a centered title is one line high; otherwise it takes the full cell
            // height.
            const bool oneLine = tall && In(view, {3, 9, 14, 16, 22, 23});
            titleArea.bottom = titleArea.top + (oneLine ? font.lineHeight : cellHeight);
            if (view == VIEW_TYPE_MENU)
                titleArea.left = x;
            else if (showText == SHOW_TEXT_DETAILS)
                titleArea.left =
                    x + Metric(*this, showIcons == SHOW_ICONS_SMALL ? LAYOUT_SMALL_ICON_WIDTH : LAYOUT_LARGE_ICON_WIDTH);
            else
                titleArea.left = image.right + 3;
            // A lone object's title ends at the tab-width metric itself. Otherwise it ends 2 short
            // of the image left plus one grid column of the client width.
            if (view == 4 || view == VIEW_TYPE_PALETTE) {
                const int grid = std::max(1, parent->nGetGridWidth());
                titleArea.right = parent->nGetTotalObjects() == 1 ? Metric(*this, LAYOUT_TAB_WIDTH)
                                                                  : image.left + parent->nGetClientWidth() / grid - 2;
            } else if (IsTreeViewType(view)) {
                // Tree titles are fitted to their text plus 2 pixels.
                titleArea.right = titleArea.left + TextWidth(font.font, title.c_str()) + 2;
            } else {
                titleArea.right = clientRight;
                // With a details header, the title ends after the last field column's text rather
                // than at the right margin. That column's corner is first taken into the parent's
                // coordinates.
                if (OvexContainer* header = DetailsHeader(*parent); header != nullptr) {
                    OvexObject* last = nullptr;
                    for (OvexObject* column = header->pGetFirstChild(); column != nullptr;
                         column = column->pGetNextSibling())
                        if (HasField(*column))
                            last = column;
                    char text[OBJECT_TITLE_SIZE] = {};
                    if (last != nullptr)
                        GetFieldText(last->cGetFieldSpecifier(), text, sizeof text);
                    if (last != nullptr && text[0] != '\0') {
                        const RECT* area = last->rcGetImageArea();
                        const POINT corner = HeaderToParent(*header, *parent, POINT{area->left, area->top});
                        // A last column at x 200 in the parent with text 60 wide ends the title at
                        // 263.
                        titleArea.right = corner.x + 1 + TextWidth(font.font, text) + 2;
                    }
                }
            }
        } else {
            // Icon views, and views that lay out no other way: the title below the image.
            titleArea = RECT{x, image.bottom + 3, x + Metric(*this, LAYOUT_ICON_TITLE_WIDTH) - 7,
                             image.bottom + 3 + Metric(*this, LAYOUT_ICON_TITLE_HEIGHT)};
        }
        // Details and list views that do not show details cut the title to its text width plus 1.
        if ((view == VIEW_TYPE_DETAILS || view == VIEW_TYPE_LIST) && showText != SHOW_TEXT_DETAILS)
            titleArea.right = titleArea.left + TextWidth(font.font, title.c_str()) + 1;

        // 4. Titles that may wrap are measured.
        if (!In(view, {3, 9, 11, 14, 16, 18, 22, 23})) {
            // The views listed above are left as laid out; all others measure the title wrapped.
            // DT_CALCRECT makes DrawText fit the rectangle to the wrapped text without drawing it.
            RECT measured = titleArea;
            const win32::ScreenDC screen;
            HGDIOBJ previous = font.font != nullptr ? SelectObject(screen.get(), font.font) : nullptr;
            DrawText(screen.get(), title.c_str(), -1, &measured,
                     DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            if (previous != nullptr)
                SelectObject(screen.get(), previous);
            titleArea = measured;
        }
    }

    // 5. Open image edges.
    if (openRight)
        image.right = titleArea.right;
    if (openBottom)
        image.bottom = titleArea.bottom;
    // By now the open edges have taken the title's right and bottom, so in a view without icons
    // the image area ends where its title does.
    rcImageArea = image;
    rcTitleArea = titleArea;
    // The window is moved to the image area in the parent's layout coordinates.
    if (HWND hwnd = hwndGetObject(); hwnd != nullptr)
        MoveWindow(hwnd, image.left, image.top, Width(image), Height(image), TRUE);
}

// Docks the object rectangle against a side of the free rectangle by the object's position method,
// and shrinks the free rectangle by it. With free {0, 0, 400, 300} and an object 50 wide, LEFT
// gives the object x 0 to 50 and leaves free x 50 to 400; RIGHT gives 350 to 400 and leaves 0 to
// 350. Null rectangles or other methods return 0 and change nothing.
int OvexObject::AdjustAlignedAndFloatingRects(RECT* object, RECT* free, char keep)
{
    if (object == nullptr || free == nullptr)
        return 0;
    const int width = Width(*object);
    const int height = Height(*object);
    const bool keepVertical = keep == 1;
    const bool keepHorizontal = keep == 2;
    switch (nGetPositionMethod()) {
    case POSITION_METHOD_LEFT:
    case POSITION_METHOD_LEFT_FLOAT:
        object->left = free->left;
        object->right = object->left + width;
        free->left = object->right;
        break;
    case POSITION_METHOD_RIGHT:
    case POSITION_METHOD_RIGHT_FLOAT:
        object->right = free->right;
        object->left = object->right - width;
        free->right -= width;
        break;
    case POSITION_METHOD_TOP:
    case POSITION_METHOD_TOP_FLOAT:
        object->top = free->top;
        object->bottom = object->top + height;
        free->top = object->bottom;
        break;
    case POSITION_METHOD_BOTTOM:
    case POSITION_METHOD_BOTTOM_FLOAT:
        object->bottom = free->bottom;
        object->top = object->bottom - height;
        free->bottom -= height;
        break;
    default:
        return 0;
    }
    // After docking, methods 4, 5, 8 and 9 stretch the object over the free rectangle's height
    // unless keep is 1; the others stretch it over the width unless keep is 2. The free rectangle
    // used is the one already shrunk.
    const bool sideways = In(nGetPositionMethod(), {4, 5, 8, 9});
    if (sideways && !keepVertical) {
        object->top = free->top;
        object->bottom = free->bottom;
    } else if (!sideways && !keepHorizontal) {
        object->left = free->left;
        object->right = free->right;
    }
    return 1;
}

// Painting -----------------------------------------------------------------------------------------------

void OvexObject::Paint(unsigned int code, HDC hdc, RECT* rect)
{
    OvexContainer* parent = pGetParentContainer();
    if (parent != nullptr)
        parent->uSetContainerPaintMode(code);
    // A paint byte of 0 asks for every part, as in Requested; code bit 0x1 forces erasing.
    const int request = nGetRequest() & OBJECT_REQUEST_PAINT_MASK;
    const int erase = (request & (OBJECT_REQUEST_IMAGE_ERASE | OBJECT_REQUEST_ERASE)) != 0 || (code & 0x1) != 0;
    bool image = request == 0 || (request & (OBJECT_REQUEST_IMAGE | OBJECT_REQUEST_IMAGE_ERASE)) != 0;
    bool title = request == 0 || (request & OBJECT_REQUEST_TITLE_MASK) != 0;
    if (parent != nullptr) {
        // A parent showing no icons or no text suppresses that part, but tabs and palettes always
        // paint the image.
        if (parent->nGetShowIcons() == SHOW_ICONS_NONE)
            image = false;
        if (parent->nGetShowText() == 0)
            title = false;
        if (parent->nGetViewType() == VIEW_TYPE_TABS || parent->nGetViewType() == VIEW_TYPE_PALETTE)
            image = true;
    }
    if (!image && !title)
        return;
    if (hdc != nullptr) {
        // With a DC the parts are drawn at once, title before image and each background first.
        // Without one they are invalidated to be painted later.
        if (title) {
            RenderTitleBackground(code, hdc, rect);
            RenderTitle(code, hdc, rect);
        }
        if (image) {
            RenderImageBackground(code, hdc, rect);
            RenderImage(code, hdc, rect);
        }
        return;
    }
    // An object with its own window, or with no parent, invalidates the given rectangle rather
    // than an area in the parent.
    const bool ownArea = hwndGetObject() != nullptr || parent == nullptr;
    if (image) {
        if (ownArea)
            InvalidateObjectWindow(rect, erase);
        else {
            // Copied at once: invalidating may paint, and painting reuses the parent's one relative rectangle.
            const RECT area = *parent->rcGetRelativeRect(rcGetImageArea());
            InvalidateObjectWindow(&area, erase);
        }
    }
    if (title) {
        // A container that is a direct child of the session container also invalidates the given
        // rectangle for its title.
        const bool topContainer = parent != nullptr && ContainerFromObject(this) != nullptr &&
                                  parent == pGetSessionContainer();
        if (ownArea || topContainer)
            InvalidateObjectWindow(rect, erase);
        else {
            const RECT area = *parent->rcGetRelativeRect(rcGetTitleArea());
            InvalidateObjectWindow(&area, erase);
        }
    }
}

// The flags are set before Paint reads them; Render clears them at its end through
// TerminatePaintRequest.
void OvexObject::RequestPaint(int requests, unsigned int code, HDC hdc, RECT* rect)
{
    SetRequestFlagOn(requests);
    Paint(code, hdc, rect);
}

void OvexObject::TerminatePaintRequest() { SetRequestFlagOff(OBJECT_REQUEST_PAINT_MASK); }

void OvexObject::Render(unsigned int code, HDC hdc, RECT* rect)
{
    // Code bit 0x4 skips the image and bit 0x2 skips the title; the request is cleared either way.
    if ((code & 0x4) == 0) {
        RenderImageBackground(code, hdc, rect);
        RenderImage(code, hdc, rect);
    }
    if ((code & 0x2) == 0) {
        RenderTitleBackground(code, hdc, rect);
        RenderTitle(code, hdc, rect);
    }
    TerminatePaintRequest();
}

void OvexObject::RenderImageBackground(unsigned int code, HDC hdc, RECT* rect)
{
    OvexContainer* parent = pGetParentContainer();
    // The parent draws its children's image background.
    if (parent != nullptr && Requested(*this, OBJECT_REQUEST_IMAGE | OBJECT_REQUEST_IMAGE_ERASE))
        parent->RenderDefaultChildImageBackground(this, code, hdc, rect);
}

void OvexObject::RenderImage(unsigned int code, HDC hdc, RECT* rect)
{
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr || hdc == nullptr || !Requested(*this, OBJECT_REQUEST_IMAGE | OBJECT_REQUEST_IMAGE_ERASE))
        return;
    // A nonzero return means the parent's default renderer drew the image, and nothing more is
    // done here.
    if (parent->RenderDefaultChildImage(this, code, hdc, rect) != 0)
        return;
    const RECT area = *parent->rcGetRelativeRect(rcGetImageArea());
    HICON icon = hGetImage();
    switch (parent->nGetShowIcons()) {
    case SHOW_ICONS_LARGE:
    case SHOW_ICONS_THUMBNAIL:
        // Large and thumbnail views draw the thumbnail one pixel in when there is one, else the
        // icon four pixels in.
        if (HBITMAP thumbnail = hGetThumbnail(); thumbnail != nullptr)
            DrawBitmap(hdc, area.left + 1, area.top + 1, thumbnail, 0, 0);
        else if (icon != nullptr)
            DrawIcon(hdc, area.left + 4, area.top + 4, icon);
        break;
    case SHOW_ICONS_SMALL:
        if (icon != nullptr)
            DrawIcon(hdc, area.left + 3, area.top + 2, icon);
        break;
    case SHOW_ICONS_LARGE_MEMORY: {
        if (icon == nullptr)
            break;
        // The icon is composed off screen over what is already there, then copied in one piece.
        const win32::MemoryDC memory(hdc);
        HBITMAP buffer = CreateCompatibleBitmap(hdc, MEMORY_ICON_SIZE, MEMORY_ICON_SIZE);
        {
            const win32::Selection selected(memory.get(), buffer);
            if (selected.ok()) {
                // The screen under the icon is copied into the buffer, the icon is drawn over it,
                // and the whole square is copied back.
                BitBlt(memory.get(), 0, 0, MEMORY_ICON_SIZE, MEMORY_ICON_SIZE, hdc, area.left + 3, area.top + 2,
                       SRCCOPY);
                DrawIcon(memory.get(), 0, 0, icon);
                BitBlt(hdc, area.left + 3, area.top + 2, MEMORY_ICON_SIZE, MEMORY_ICON_SIZE, memory.get(), 0, 0,
                       SRCCOPY);
            }
        }
        // The buffer is deleted only after the block holding its selection has closed; GDI does
        // not delete a bitmap still selected into a DC.
        if (buffer != nullptr)
            DeleteObject(buffer);
        break;
    }
    default:
        break;
    }
}

// The object is drawn as selected in the window that has the keyboard focus.
static bool InFocusedWindow(OvexObject& object)
{
    HWND window = object.hwndGetPaintWindow();
    return window != nullptr && GetFocus() == window;
}

void OvexObject::RenderTitleBackground(unsigned int code, HDC hdc, RECT* rect)
{
    OvexContainer* parent = pGetParentContainer();
    if (parent == nullptr || hdc == nullptr)
        return;
    if (parent->RenderDefaultChildTitleBackground(this, code, hdc, rect) != 0)
        return;
    const RECT area = *parent->rcGetRelativeRect(rcGetTitleArea());
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    HBRUSH highlight = resources != nullptr ? resources->hbrGetSysBrush(KitSysBrush::Highlight) : nullptr;
    const int request = nGetRequest();
    // Without code bit 0x1 the fill follows the request flags, and a selected fill wins over a
    // background fill. With the bit set, the fill follows the selected state: filled in the
    // focused window, only framed elsewhere.
    if ((code & 0x1) == 0) {
        if ((request & OBJECT_REQUEST_FILL_SELECTED) != 0 && highlight != nullptr)
            FillRect(hdc, &area, highlight);
        else if ((request & OBJECT_REQUEST_FILL_BACKGROUND) != 0)
            FillRect(hdc, &area, parent->GetRecommendedBackgroundBrushForContainer());
        // This return also skips the focus rectangle below, so the lost focus is not drawn again.
        if ((request & OBJECT_REQUEST_FOCUS_LOST) != 0 && (request & OBJECT_REQUEST_FILL_BACKGROUND) == 0) {
            // Drawn by inversion: this takes away the rectangle drawn before.
            DrawFocusRect(hdc, &area);
            return;
        }
    } else if ((nGetState() & OBJECT_STATE_SELECTED) != 0 && highlight != nullptr) {
        if (InFocusedWindow(*this))
            FillRect(hdc, &area, highlight);
        else
            FrameRect(hdc, &area, highlight);
    }
    // The focus rectangle is drawn for an object that holds the focus itself, or for the parent's
    // current object while the parent holds it.
    const bool focused = (nGetState() & OBJECT_STATE_FOCUSED) != 0 ||
                         ((parent->nGetState() & OBJECT_STATE_FOCUSED) != 0 && parent->pGetCurrentObject() == this);
    if (focused)
        DrawFocusRect(hdc, &area);
}

void OvexObject::RenderTitle(unsigned int code, HDC hdc, RECT* rect)
{
    OvexContainer* parent = pGetParentContainer();
    // Nothing is drawn without a parent or DC, when the parent hides text, or when none of the
    // title-related paint bits is set.
    if (parent == nullptr || hdc == nullptr || parent->nGetShowText() == 0 ||
        !Requested(*this, OBJECT_REQUEST_TITLE | OBJECT_REQUEST_ERASE | OBJECT_REQUEST_FILL_SELECTED |
                              OBJECT_REQUEST_FILL_BACKGROUND))
        return;
    if (parent->RenderDefaultChildTitle(this, code, hdc, rect) != 0)
        return;
    RECT area = *parent->rcGetRelativeRect(rcGetTitleArea());
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    const ParentFont font = FontOf(*parent);
    // Transparent mode lets the fill from RenderTitleBackground show behind the text.
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ oldFont = font.font != nullptr ? SelectObject(hdc, font.font) : nullptr;
    const bool highlighted = (nGetState() & OBJECT_STATE_SELECTED) != 0 && InFocusedWindow(*this);
    // Selected objects in the focused window use the highlight text colour; without a resource
    // manager, window text is used.
    const COLORREF colour = highlighted && resources != nullptr ? resources->crGetHighlightText()
                                                                 : GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF oldColour = SetTextColor(hdc, colour);

    if (OvexContainer* header = DetailsHeader(*parent); header != nullptr) {
        for (OvexObject* column = header->pGetFirstChild(); column != nullptr; column = column->pGetNextSibling()) {
            if (!HasField(*column))
                continue;
            const RECT* columnArea = column->rcGetImageArea();
            const POINT from = HeaderToParent(*header, *parent, POINT{columnArea->left, columnArea->top});
            const POINT to = HeaderToParent(*header, *parent, POINT{columnArea->right, columnArea->bottom});
            // Each cell takes its column's horizontal span, mapped into the parent, and the
            // title's vertical span. Field 1 starts at the title's left instead, so the first
            // column lines up with the title.
            RECT cell{from.x, area.top, to.x, area.bottom};
            if (column->cGetFieldSpecifier() == 1)
                cell.left = area.left;
            RenderField(column->cGetFieldSpecifier(), cell, code, hdc, rect);
        }
    } else {
        const int view = parent->nGetViewType();
        const UINT format = In(view, {3, 14, 22, 23}) ? DT_VCENTER | DT_EXPANDTABS : DT_WORDBREAK | DT_EXPANDTABS;
        DrawText(hdc, ShownTitle(*this).c_str(), -1, &area, format);
    }
    // A checked object gets a two-stroke tick left of its title: with the title at (50, 20) it
    // runs from (40, 27) down to (44, 32) and up to (48, 22).
    if ((nGetState() & OBJECT_STATE_CHECKED) != 0)
        DrawLine(hdc, static_cast<HPEN>(GetStockObject(BLACK_PEN)),
                 {POINT{area.left - 10, area.top + 7}, POINT{area.left - 6, area.top + 12},
                  POINT{area.left - 2, area.top + 2}});

    // Colour, font and background mode are restored in the reverse order of setting.
    SetTextColor(hdc, oldColour);
    if (oldFont != nullptr)
        SelectObject(hdc, oldFont);
    SetBkMode(hdc, oldMode);
}

void OvexObject::RenderField(unsigned char field, RECT cell, unsigned int, HDC hdc, RECT*)
{
    if (hdc == nullptr)
        return;
    char text[OBJECT_TITLE_SIZE] = {};
    GetFieldText(field, text, sizeof text);
    // One line per cell, vertically centered in it.
    DrawText(hdc, text, -1, &cell, DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);
}

// The date of an MS-DOS date word in the order of the short-date setting; the year in two digits.
static std::string DateText(unsigned int date, const char* shortDate, char separator)
{
    // Day is bits 0–4, month bits 5–8 and years since 1980 bits 9–15, with the year taken mod 100.
    // Date word 23150 holds year 45, month 3 and day 14, and gives 3/14/25 in the default order.
    const unsigned day = date & 0x1F;
    const unsigned month = (date >> 5) & 0xF;
    const unsigned year = ((date >> 9) + 80) % 100;
    char text[32] = {};
    // The setting is compared without regard to case, and any other setting gives month/day/year.
    // The separator then replaces every slash.
    if (kittext::EqualsNoCase(kittext::View(shortDate), "yy/m/d"))
        std::snprintf(text, sizeof text, "%02u/%u/%u", year, month, day);
    else if (kittext::EqualsNoCase(kittext::View(shortDate), "d/m/yy"))
        std::snprintf(text, sizeof text, "%u/%u/%02u", day, month, year);
    else
        std::snprintf(text, sizeof text, "%u/%u/%02u", month, day, year);
    std::string result(text);
    std::replace(result.begin(), result.end(), '/', separator);
    return result;
}

static std::string TimeText(unsigned int time, bool twelveHour, char separator)
{
    // Hours are bits 11–15 and minutes bits 5–10; the seconds bits are not shown.
    unsigned hour = (time >> 11) & 0x1F;
    const unsigned minute = (time >> 5) & 0x3F;
    // 0x6000 is hour 12 shifted into place, so hours 0 to 11 read AM; the suffix is added in
    // 24-hour mode too.
    const char* suffix = time < 0x6000 ? " AM" : " PM";
    // On a 12-hour clock, 13 to 23 become 1 to 11 and 0 becomes 12. Time word 28832 (14:05) gives
    // " 2:05 PM", with the hour padded by a space.
    if (twelveHour) {
        if (hour > 12)
            hour -= 12;
        else if (hour == 0)
            hour = 12;
    }
    char text[32] = {};
    std::snprintf(text, sizeof text, "%2u:%2.2u%s", hour, minute, suffix);
    std::string result(text);
    std::replace(result.begin(), result.end(), ':', separator);
    return result;
}

char* OvexObject::GetFieldText(unsigned char field, char* out, std::size_t capacity)
{
    OvexContainer* parent = pGetParentContainer();
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // With no parent, a null buffer or no capacity, the buffer is returned unwritten.
    if (parent == nullptr || out == nullptr || capacity == 0)
        return out;
    // Field 1 and any other unlisted field fall to the title.
    switch (field) {
    case 2:
        GetParams(out, capacity);
        break;
    case 3:
        if (resources != nullptr)
            resources->MakeNumericStringWithCommas(lGetSize(), out, capacity);
        break;
    case 4:
        kittext::CopyBounded(out, capacity,
                             DateText(uGetDate(), resources != nullptr ? resources->szGetShortDate() : "",
                                      resources != nullptr ? resources->cGetDateSeparator() : '/'));
        break;
    case 5: {
        // A format of '0' or a NUL byte means the twelve-hour clock; without a resource manager,
        // '0' is used.
        const char format = resources != nullptr ? resources->cGetTimeFormat() : '0';
        kittext::CopyBounded(out, capacity,
                             TimeText(uGetTime(), format == '0' || format == 0,
                                      resources != nullptr ? resources->cGetTimeSeparator() : ':'));
        break;
    }
    case 6: {
        const char flags = cGetAttributeFlags();
        // A read-only archived object gives "R--A".
        const char text[] = {(flags & OBJECT_ATTRIBUTE_READONLY) != 0 ? 'R' : '-',
                             (flags & OBJECT_ATTRIBUTE_HIDDEN) != 0 ? 'H' : '-',
                             (flags & OBJECT_ATTRIBUTE_SYSTEM) != 0 ? 'S' : '-',
                             (flags & OBJECT_ATTRIBUTE_ARCHIVE) != 0 ? 'A' : '-', '\0'};
        kittext::CopyBounded(out, capacity, text);
        break;
    }
    default:
        GetTitle(out, capacity);
        break;
    }
    return out;
}

void OvexObject::RenderBorder(HDC hdc, int kind, RECT* rect)
{
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    // Only border kind 14 is drawn; other kinds, or a missing DC, rectangle or resource manager,
    // draw nothing.
    if (kind != 14 || hdc == nullptr || rect == nullptr || resources == nullptr)
        return;
    const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    HPEN highlight = resources->hpenGet(KitPen::ButtonHighlight);
    HPEN shadow = resources->hpenGet(KitPen::ButtonShadow);
    HPEN frame = resources->hpenGet(KitPen::WindowFrame);
    // Raised: highlight on the inner top and left, shadow on the inner bottom and right and on the
    // outer top and left, frame on the outer bottom and right. Pressed: shadow on the inner
    // top-left, frame on the outer top-left and highlight on the outer bottom-right.
    if ((nGetState() & OBJECT_STATE_PRESSED) == 0) {
        DrawLine(hdc, highlight, {POINT{r - 1, t + 1}, POINT{l + 1, t + 1}, POINT{l + 1, b - 1}});
        DrawLine(hdc, shadow, {POINT{l + 2, b - 1}, POINT{r - 1, b - 1}, POINT{r - 1, t + 2}});
        DrawLine(hdc, shadow, {POINT{l, b}, POINT{l, t}, POINT{r, t}});
        DrawLine(hdc, frame, {POINT{r, t}, POINT{r, b}, POINT{l, b}});
    } else {
        DrawLine(hdc, shadow, {POINT{r - 1, t + 1}, POINT{l + 1, t + 1}, POINT{l + 1, b - 1}});
        DrawLine(hdc, frame, {POINT{l, b}, POINT{l, t}, POINT{r, t}});
        DrawLine(hdc, highlight, {POINT{r, t}, POINT{r, b}, POINT{l, b}});
    }
}

// The kit shows no tips of its own.
void OvexObject::RenderTip(const char*) {}

// Images -------------------------------------------------------------------------------------------------

void OvexObject::AssignImage()
{
    OvexContainer* parent = pGetParentContainer();
    // No image is assigned when the parent shows no icons or has no window type; otherwise the old
    // images are released first.
    if (parent != nullptr && (parent->nGetShowIcons() == SHOW_ICONS_NONE || parent->nGetWindowType() == WINDOW_TYPE_NONE))
        return;
    OvexResourceMgr* resources = pGetOvexResourceMgr();
    if (resources == nullptr)
        return;
    ReleaseImages();
    char file[OBJECT_PATH_SIZE] = {};
    GetRecommendedImageFile(file, sizeof file);
    // Small-icon views always take icon index 0 from the file.
    const int index = parent != nullptr && parent->nGetShowIcons() == SHOW_ICONS_SMALL ? 0 : nGetIconIndex();
    hSetImage(resources->pGetImageCache()->AddIconToCache(file, index));
    if ((nGetStyle() & OBJECT_STYLE_THUMBNAIL) != 0) {
        const RECT* area = rcGetImageArea();
        // The thumbnail is rendered at the image area's current size.
        hSetThumbnail(CreateThumbnail(Width(*area), Height(*area)));
    }
}

// Returns null when RenderCFBitmap fails.
HBITMAP OvexObject::CreateThumbnail(int width, int height)
{
    HBITMAP bitmap = nullptr;
    RenderCFBitmap(bitmap, width, height);
    return bitmap;
}

// Renders the object onto a screen-sized canvas and stretches its area into a new bitmap of width
// by height; 0 and 0 mean the object area's own size. On success the bitmap goes to the caller and
// 1 is returned; on failure 0 is returned and bitmap is left unchanged.
int OvexObject::RenderCFBitmap(HBITMAP& bitmap, int width, int height)
{
    const RECT area = rcGetObjectArea();
    if (width == 0 && height == 0) {
        width = Width(area);
        height = Height(area);
    }
    if (width <= 0 || height <= 0)
        return 0;
    const win32::ScreenDC screen;
    // The object is drawn at its own layout coordinates, so the canvas is the screen's size plus
    // 10 to hold it.
    const int canvasWidth = GetSystemMetrics(SM_CXSCREEN) + 10;
    const int canvasHeight = GetSystemMetrics(SM_CYSCREEN) + 10;
    const win32::MemoryDC canvasDC(screen.get()), resultDC(screen.get());
    HBITMAP canvas = CreateCompatibleBitmap(screen.get(), canvasWidth, canvasHeight);
    HBITMAP result = CreateCompatibleBitmap(screen.get(), width, height);
    bool made = false;
    {
        const win32::Selection canvasSelected(canvasDC.get(), canvas);
        const win32::Selection resultSelected(resultDC.get(), result);
        if (canvasSelected.ok() && resultSelected.ok()) {
            // Both parts are requested so that the render steps below draw them.
            SetRequestFlagOn(OBJECT_REQUEST_IMAGE | OBJECT_REQUEST_TITLE);
            const bool container = ContainerFromObject(this) != nullptr;
            // A container draws its own background; a plain object has its parent's background
            // drawn behind it.
            if (container)
                RenderImageBackground(1, canvasDC.get(), nullptr);
            else if (OvexContainer* parent = pGetParentContainer(); parent != nullptr)
                parent->RenderImageBackground(1, canvasDC.get(), nullptr);
            Render(1, canvasDC.get(), nullptr);
            // A container is read from the canvas origin with 2 pixels less width, and a plain
            // object from its own area.
            const POINT origin = container ? POINT{0, 0} : POINT{area.left, area.top};
            const int sourceWidth = container ? Width(area) - 2 : Width(area);
            made = StretchBlt(resultDC.get(), 0, 0, width, height, canvasDC.get(), origin.x, origin.y, sourceWidth,
                              Height(area), SRCCOPY) != FALSE;
        }
    }
    if (canvas != nullptr)
        DeleteObject(canvas);
    if (!made) {
        if (result != nullptr)
            DeleteObject(result);
        return 0;
    }
    bitmap = result;
    return 1;
}

void OvexObject::SetDataObject(OvexDataObject*) {}

int OvexObject::RenderCFText(void*&) { return 0; }
