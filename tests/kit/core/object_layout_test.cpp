// How an object places, hit-tests and paints itself in its parent container: automatic placement, row-mode
// rectangles, hit bits, docking, the paint requests with and without a device context, detail fields.

#include "kit/started_kit.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/paint.h"
#include "platform/win32/profile.h"
#include "platform/win32/rects.h"
#include "platform/win32/windows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// RECT has no equality operator, so the tests compare all four edges here.
bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Formats a rectangle as (left,top,right,bottom) for failure messages.
std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Records which render steps ran, in order.
class RecordingObject : public OvexObject {
public:
    RecordingObject(OvexContainer* parent, OvexSessionMgr* mgr) : OvexObject(CID_OBJECT, parent, nullptr, mgr) {}
    // Each render step appends one letter: b for the image background, i for the image, B for the
    // title background and T for the title. "BTbi" therefore means that the whole title was drawn
    // before the whole image.
    void RenderImageBackground(unsigned int, HDC, RECT*) override { steps += "b"; }
    void RenderImage(unsigned int, HDC, RECT*) override { steps += "i"; }
    void RenderTitleBackground(unsigned int, HDC, RECT*) override { steps += "B"; }
    void RenderTitle(unsigned int, HDC, RECT*) override { steps += "T"; }
    // Tests clear this before each request so that it holds only that request's steps.
    std::string steps;
};

class ObjectLayout : public StartedKit {
protected:
    void SetUp() override
    {
        StartedKit::SetUp();
        // Leaves parent null when the started kit failed, instead of using the session manager.
        if (HasFatalFailure())
            return;
        // Every object made by Child, and the containers in the coordinate test, hangs under this
        // container below the session container.
        parent = new OvexContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
    }

    OvexObject* Child(const char* title = "Report")
    {
        auto* child = new OvexObject(CID_OBJECT, parent, nullptr, mgr);
        child->SetTitle(title);
        return child;
    }

    // An icon view of 75 x 75 cells, `width` wide, showing large icons.
    void IconView(int width)
    {
        parent->nSetViewType(VIEW_TYPE_ICONS);
        parent->nSetShowIcons(2);
        parent->nSetShowText(1);
        parent->nSetCellWidth(75);
        parent->nSetCellHeight(75);
        const RECT area{0, 0, width, 300};
        parent->rcSetImageArea(&area);
    }

    // Gives the parent a visible top-level window of the kit's container class.
    HWND Window(int width, int height)
    {
        HWND hwnd = CreateWindowEx(0, "OvexContainer", "Folder", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                   nullptr, nullptr, nullptr);
        // Linking the window makes requests without a device context invalidate rectangles in it,
        // and lets conversions to screen coordinates use its position.
        parent->hwndSetObject(hwnd);
        return hwnd;
    }

    OvexContainer* parent = nullptr;
};

TEST_F(ObjectLayout, AutomaticPlacementTakesTheFirstFreeIconCell)
{
    const struct {
        int width;
        bool sibling;
        POINT place;
    } cases[] = {
        {300, false, {5, 5}},
        {150, true, {80, 5}},
        {160, true, {80, 5}},
        // Narrower than one cell: no column, the first place stays.
        {70, true, {5, 5}},
        {70, false, {5, 5}},
    };
    for (const auto& c : cases) {
        // Empties the container between cases, so that the sibling of one case cannot hold a cell
        // in the next.
        parent->DeleteChildren();
        IconView(c.width);
        if (c.sibling) {
            OvexObject* sibling = Child("Sibling");
            const RECT at{5, 5, 45, 45};
            sibling->rcSetImageArea(&at);
            // Marks the sibling as placed at (5,5), so the automatic search has to pass over the
            // first cell.
            sibling->SetStyleFlagOn(OBJECT_STYLE_PLACED);
        }
        OvexObject* object = Child();
        // Passing (-1,-1) asks for automatic placement; the image is always 40 x 40. Example: with
        // width 300 and no sibling it lands at (5,5); with a sibling there and width 150 it moves
        // one cell of 75 right, to (80,5).
        object->Position(-1, -1);
        const RECT expected{c.place.x, c.place.y, c.place.x + 40, c.place.y + 40};
        EXPECT_TRUE(Equal(*object->rcGetImageArea(), expected))
            << c.width << " " << c.sibling << ": " << Text(*object->rcGetImageArea());
        // The title stands below the image, measured to the text.
        const RECT* title = object->rcGetTitleArea();
        EXPECT_EQ(title->left, c.place.x);
        EXPECT_EQ(title->top, c.place.y + 43);
        EXPECT_GT(title->right, title->left);
        EXPECT_LE(title->right, title->left + 123);
    }
}

TEST_F(ObjectLayout, WithoutTextTheTitleAreaIsEmptyAndAGivenPlaceIsKept)
{
    IconView(300);
    parent->nSetShowText(0);
    OvexObject* object = Child();
    object->Position(100, 60);
    // The given top-left (100,60) is kept, and the 40 x 40 image gives (100,60,140,100).
    EXPECT_TRUE(Equal(*object->rcGetImageArea(), RECT{100, 60, 140, 100}));
    EXPECT_TRUE(IsRectEmpty(object->rcGetTitleArea()));
}

TEST_F(ObjectLayout, RowModeChildrenOutsideTheViewPortAreOffView)
{
    parent->SetStyleFlagOn(OBJECT_STYLE_ROW_MODE);
    parent->nSetShowIcons(1);
    parent->nSetCellHeight(20);
    parent->nSetLeftMargin(2);
    parent->nSetTopMargin(3);
    const RECT area{0, 0, 200, 40};
    parent->rcSetImageArea(&area);
    std::vector<OvexObject*> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(Child());
    // Row 0 starts at the margins (2,3) and is one cell (20) high; its image is 18 wide, ending at
    // 20.
    EXPECT_TRUE(Equal(*rows[0]->rcGetImageArea(), RECT{2, 3, 20, 23})) << Text(*rows[0]->rcGetImageArea());
    // Row 1 starts 20 lower, at 23; its title begins 2 pixels after the image's right edge (22)
    // and runs to the container's right edge, 200.
    EXPECT_TRUE(Equal(*rows[1]->rcGetTitleArea(), RECT{22, 23, 200, 43})) << Text(*rows[1]->rcGetTitleArea());
    // Row 4 would start at 3 + 4 * 20 = 83, below the 40-high area, so both its rectangles get the
    // off-view marker.
    EXPECT_TRUE(Equal(*rows[4]->rcGetImageArea(), RECT{0, 0x7FFF, 0, 0x7FFF}));
    EXPECT_TRUE(Equal(*rows[4]->rcGetTitleArea(), RECT{0, 0x7FFF, 0, 0x7FFF}));
    EXPECT_EQ(rows[0]->IsObjectInViewPort(), 1);
    // Placing a row-mode child only empties its rectangles: they are computed when asked for.
    rows[0]->Position(-1, -1);
    // The same rectangle comes back after Position, because it is recomputed when asked for.
    EXPECT_TRUE(Equal(*rows[0]->rcGetImageArea(), RECT{2, 3, 20, 23}));
}

TEST_F(ObjectLayout, TheExpandButtonIsHitOnlyInTreeViews)
{
    parent->nSetShowIcons(1);
    OvexObject* object = Child();
    object->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
    const RECT image{40, 0, 60, 20};
    const RECT title{63, 0, 150, 20};
    object->rcSetImageArea(&image);
    object->rcSetTitleArea(&title);
    const struct {
        int view;
        POINT point;
        int hits;
    } cases[] = {
        {VIEW_TYPE_TREE, {45, 10}, 2},    {VIEW_TYPE_TREE, {100, 10}, 4},  {VIEW_TYPE_TREE, {35, 10}, 1},
        {VIEW_TYPE_TREE, {23, 10}, 1},    {VIEW_TYPE_TREE, {22, 10}, 0},   {VIEW_TYPE_TREE, {35, 0}, 0},
        {VIEW_TYPE_TREE_2, {35, 10}, 1},  {VIEW_TYPE_ICONS, {35, 10}, 0},  {VIEW_TYPE_DETAILS, {35, 10}, 0},
        {VIEW_TYPE_ICONS, {45, 10}, 2},   {VIEW_TYPE_ICONS, {200, 10}, 0},
    };
    for (const auto& c : cases) {
        parent->nSetViewType(c.view);
        POINT point = c.point;
        EXPECT_EQ(object->HitTest(&point), c.hits) << c.view << " (" << c.point.x << "," << c.point.y << ")";
    }
    object->SetStyleFlagOff(OBJECT_STYLE_EXPANDABLE);
    parent->nSetViewType(VIEW_TYPE_TREE);
    POINT strip{35, 10};
    EXPECT_EQ(object->HitTest(&strip), 0);
    // Scrolling moves what is hit.
    parent->nSetHscrollPos(10);
    POINT image0{35, 10};
    EXPECT_EQ(object->HitTest(&image0), 2);
}

TEST_F(ObjectLayout, DockingTakesItsEdgeOfTheFreeRectangle)
{
    OvexObject* object = Child();
    // Position methods 4 to 7 dock to the left, right, top and bottom edges and stretch across the
    // whole free rectangle; methods 8 to 11 dock to the same edges but keep the object's own
    // extent along the edge. Example: method 8 gives (0,10,20,40), while method 4 gives
    // (0,0,20,200).
    const RECT start{10, 10, 30, 40}; // 20 wide, 30 high
    const RECT free0{0, 0, 100, 200};
    const struct {
        int method;
        char keep;
        RECT object;
        RECT free;
    } cases[] = {
        {4, 0, {0, 0, 20, 200}, {20, 0, 100, 200}},    {8, 1, {0, 10, 20, 40}, {20, 0, 100, 200}},
        {4, 2, {0, 0, 20, 200}, {20, 0, 100, 200}},    {5, 0, {80, 0, 100, 200}, {0, 0, 80, 200}},
        {9, 1, {80, 10, 100, 40}, {0, 0, 80, 200}},    {6, 0, {0, 0, 100, 30}, {0, 30, 100, 200}},
        {10, 2, {10, 0, 30, 30}, {0, 30, 100, 200}},   {6, 1, {0, 0, 100, 30}, {0, 30, 100, 200}},
        {7, 0, {0, 170, 100, 200}, {0, 0, 100, 170}},  {11, 2, {10, 170, 30, 200}, {0, 0, 100, 170}},
    };
    for (const auto& c : cases) {
        object->nSetPositionMethod(c.method);
        RECT rect = start;
        RECT free = free0;
        EXPECT_EQ(object->AdjustAlignedAndFloatingRects(&rect, &free, c.keep), 1) << c.method;
        EXPECT_TRUE(Equal(rect, c.object)) << c.method << "/" << int(c.keep) << ": " << Text(rect);
        EXPECT_TRUE(Equal(free, c.free)) << c.method << "/" << int(c.keep) << ": " << Text(free);
    }
    // These methods do not dock: the call returns 0 and leaves both rectangles untouched.
    for (int method : {0, 2, 3, 12}) {
        object->nSetPositionMethod(method);
        RECT rect = start;
        RECT free = free0;
        EXPECT_EQ(object->AdjustAlignedAndFloatingRects(&rect, &free, 0), 0);
        EXPECT_TRUE(Equal(rect, start));
        EXPECT_TRUE(Equal(free, free0));
    }
}

TEST_F(ObjectLayout, RequestsRunTheRenderStepsWithADeviceContextTitleFirst)
{
    auto* object = new RecordingObject(parent, mgr);
    HDC dc = GetDC(nullptr);
    const struct {
        int view, showIcons, showText, requests;
        const char* steps;
    } cases[] = {
        {VIEW_TYPE_ICONS, 2, 1, 0x0, "BTbi"},  {VIEW_TYPE_ICONS, 2, 1, 0x1, "bi"},
        {VIEW_TYPE_ICONS, 2, 1, 0x2, "bi"},    {VIEW_TYPE_ICONS, 2, 1, 0x4, "BT"},
        {VIEW_TYPE_ICONS, 2, 1, 0x10, "BT"},   {VIEW_TYPE_ICONS, 2, 1, 0x81, "BTbi"},
        {VIEW_TYPE_ICONS, 0, 1, 0x5, "BT"},    {VIEW_TYPE_ICONS, 2, 0, 0x5, "bi"},
        {VIEW_TYPE_ICONS, 0, 0, 0x5, ""},      {VIEW_TYPE_TABS, 0, 0, 0x4, "bi"},
        {VIEW_TYPE_PALETTE, 0, 1, 0x4, "BTbi"}, {VIEW_TYPE_ICONS, 2, 1, 0x200, "BTbi"},
    };
    for (const auto& c : cases) {
        parent->nSetViewType(c.view);
        parent->nSetShowIcons(c.showIcons);
        parent->nSetShowText(c.showText);
        // Clears requests left from the previous case, so that only this case's request is run.
        object->nSetRequest(0);
        object->steps.clear();
        object->RequestPaint(c.requests, 0, dc, nullptr);
        EXPECT_EQ(object->steps, c.steps) << c.view << "/" << c.showIcons << "/" << c.showText << " " << c.requests;
    }
    // Render: code 0x4 leaves out the image, 0x2 the title; the requests end.
    for (const auto& [code, steps] : {std::pair{0u, "biBT"}, std::pair{4u, "BT"}, std::pair{2u, "bi"}}) {
        object->nSetRequest(0x205);
        object->steps.clear();
        object->Render(code, dc, nullptr);
        EXPECT_EQ(object->steps, steps) << code;
        EXPECT_EQ(object->nGetRequest(), 0x200);
    }
    ReleaseDC(nullptr, dc);
}

TEST_F(ObjectLayout, RequestsWithoutADeviceContextInvalidateTheAreas)
{
    HWND hwnd = Window(300, 200);
    IconView(300);
    OvexObject* object = Child();
    object->Position(-1, -1);
    const RECT image = *object->rcGetImageArea();
    const RECT title = *object->rcGetTitleArea();
    RECT both{};
    // Requests 0 and 0x5 cover both areas, so their update rectangle is the union of the image and
    // the title.
    UnionRect(&both, &image, &title);
    const struct {
        int requests;
        RECT update;
    } cases[] = {{0x1, image}, {0x2, image}, {0x4, title}, {0x40, title}, {0x0, both}, {0x5, both}};
    for (const auto& c : cases) {
        // Validating first leaves only what this one request invalidates in the update region.
        ValidateRect(hwnd, nullptr);
        object->nSetRequest(0);
        object->RequestPaint(c.requests, 0, nullptr, nullptr);
        RECT update{};
        GetUpdateRect(hwnd, &update, FALSE);
        EXPECT_TRUE(Equal(update, c.update)) << c.requests << ": " << Text(update);
    }
    // Scrolled content is invalidated where it shows.
    parent->nSetVscrollPos(5);
    ValidateRect(hwnd, nullptr);
    object->nSetRequest(0);
    object->RequestPaint(1, 0, nullptr, nullptr);
    RECT update{};
    GetUpdateRect(hwnd, &update, FALSE);
    // A vertical scroll of 5 moves the invalidated image up by 5 in the client area.
    EXPECT_EQ(update.top, image.top - 5);
}

TEST_F(ObjectLayout, CoordinatesPassThroughWindowlessAncestors)
{
    HWND hwnd = Window(300, 200);
    // Puts the window's client origin at (100,50) on the screen, which the screen conversions add.
    SetWindowPos(hwnd, nullptr, 100, 50, 300, 200, SWP_NOZORDER);
    auto* inner = new OvexContainer(CID_CONTAINER, parent, nullptr, mgr);
    const RECT innerArea{10, 20, 110, 120};
    inner->rcSetImageArea(&innerArea);
    auto* innermost = new OvexContainer(CID_CONTAINER, inner, nullptr, mgr);
    const RECT innermostArea{3, 4, 50, 50};
    innermost->rcSetImageArea(&innermostArea);
    auto* object = new OvexObject(CID_OBJECT, innermost, nullptr, mgr);
    auto* direct = Child();

    const struct {
        OvexObject* object;
        POINT client;
    } cases[] = {{object, {14, 26}}, {direct, {1, 2}}};
    for (const auto& c : cases) {
        POINT p{1, 2};
        c.object->ObjectToClient(&p);
        EXPECT_EQ(p.x, c.client.x);
        EXPECT_EQ(p.y, c.client.y);
        c.object->ClientToObject(&p);
        EXPECT_EQ(p.x, 1);
        EXPECT_EQ(p.y, 2);
        POINT s{1, 2};
        c.object->ObjectToScreen(&s);
        EXPECT_EQ(s.x, c.client.x + 100);
        EXPECT_EQ(s.y, c.client.y + 50);
        c.object->ScreenToObject(&s);
        EXPECT_EQ(s.x, 1);
        EXPECT_EQ(s.y, 2);
    }
    RECT r{1, 2, 5, 6};
    object->ObjectToClient(&r);
    // A rectangle shifts both corners by the same (13,24); on the screen the window's (100,50) is
    // added as well, giving (114,76,118,80).
    EXPECT_TRUE(Equal(r, RECT{14, 26, 18, 30})) << Text(r);
    object->ClientToObject(&r);
    EXPECT_TRUE(Equal(r, RECT{1, 2, 5, 6}));
    object->ObjectToScreen(&r);
    EXPECT_TRUE(Equal(r, RECT{114, 76, 118, 80})) << Text(r);
    object->ScreenToObject(&r);
    EXPECT_TRUE(Equal(r, RECT{1, 2, 5, 6}));
    // Without a parent an object converts with its own window only.
    OvexObject loose(CID_OBJECT, nullptr, nullptr, mgr);
    POINT p{1, 2};
    loose.ObjectToScreen(&p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
}

TEST_F(ObjectLayout, ThumbnailObjectsGetABitmapOfTheirImageAreaThatGoesWithThem)
{
    HWND hwnd = Window(300, 200);
    (void)hwnd;
    IconView(300);
    OvexObject* object = Child();
    object->SetStyleFlagOn(OBJECT_STYLE_THUMBNAIL);
    object->Position(-1, -1);
    // A thumbnail's image area in this icon view is 99 x 128 from (5,5), not the 40 x 40 of an
    // icon.
    EXPECT_TRUE(Equal(*object->rcGetImageArea(), RECT{5, 5, 104, 133}));
    object->AssignImage();
    HBITMAP thumbnail = object->hGetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObject(thumbnail, sizeof info, &info), static_cast<int>(sizeof info));
    // AssignImage makes the thumbnail bitmap exactly the size of the image area.
    EXPECT_EQ(info.bmWidth, 99);
    EXPECT_EQ(info.bmHeight, 128);
    delete object;
    // GetObjectType returns 0 for a handle that no longer exists, so deleting the object also
    // deleted its thumbnail.
    EXPECT_EQ(GetObjectType(thumbnail), 0u);
}

TEST_F(ObjectLayout, BordersAreBevelsOfTheSystemColours)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 40, 40);
    // The bitmap is selected into the memory DC so that GetPixel reads what was drawn, and it is
    // restored before being deleted.
    HGDIOBJ previous = SelectObject(dc, canvas);
    OvexObject* object = Child();
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    const struct {
        int state;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft;
    } cases[] = {{0, shadow, frame, highlight}, {OBJECT_STATE_PRESSED, frame, highlight, shadow}};
    for (const auto& c : cases) {
        const RECT all{0, 0, 40, 40};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        object->nSetState(c.state);
        RECT border{10, 10, 30, 30};
        object->RenderBorder(dc, 14, &border);
        EXPECT_EQ(GetPixel(dc, 10, 20), c.outerTopLeft) << c.state;
        EXPECT_EQ(GetPixel(dc, 20, 10), c.outerTopLeft) << c.state;
        EXPECT_EQ(GetPixel(dc, 30, 20), c.outerBottomRight) << c.state;
        EXPECT_EQ(GetPixel(dc, 20, 30), c.outerBottomRight) << c.state;
        EXPECT_EQ(GetPixel(dc, 11, 20), c.innerTopLeft) << c.state;
        // Other kinds draw nothing.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        object->RenderBorder(dc, 13, &border);
        EXPECT_EQ(GetPixel(dc, 10, 20), RGB(255, 255, 255));
    }
    SelectObject(dc, previous);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The detail fields read the international settings of the user's win.ini.
class ObjectFields : public ObjectLayout {
protected:
    // Writes the date and time settings into the intl section, then has the resource manager read
    // that section again, so that the kit formats with them.
    void Settings(const char* shortDate, int iTime, const char* dateSeparator, const char* timeSeparator)
    {
        WriteProfileString("intl", "sShortDate", shortDate);
        WriteProfileString("intl", "iTime", std::to_string(iTime).c_str());
        WriteProfileString("intl", "sDate", dateSeparator);
        WriteProfileString("intl", "sTime", timeSeparator);
        mgr->pGetOvexResourceMgr()->ReadWinINI("intl");
    }
    std::string Field(OvexObject* object, unsigned char field)
    {
        // Starting the buffer with "unchanged" shows when GetFieldText writes nothing.
        char text[64] = "unchanged";
        return object->GetFieldText(field, text, sizeof text);
    }
    TempFolder config{true};
};

// MS-DOS date and time words.
constexpr unsigned DosDate(unsigned year, unsigned month, unsigned day)
{
    // The year counts from 1980 in bits 9 and up, the month sits in bits 5 to 8 and the day in
    // bits 0 to 4. Example: 7 March 2005 gives (25 << 9) | (3 << 5) | 7 = 12903.
    return ((year - 1980) << 9) | (month << 5) | day;
}
// The hour sits in bits 11 and up and the minute in bits 5 to 10, with the seconds left at 0.
// Example: 13:05 gives 26624 | 160 = 26784.
constexpr unsigned DosTime(unsigned hour, unsigned minute) { return (hour << 11) | (minute << 5); }

TEST_F(ObjectFields, DatesAndTimesFollowTheInternationalSettings)
{
    OvexObject* object = Child();
    const struct {
        const char* shortDate;
        int iTime;
        unsigned date, time;
        const char* dateText;
        const char* timeText;
    } cases[] = {
        {"M/d/yy", 0, DosDate(2005, 3, 7), DosTime(13, 5), "3-7-05", " 1.05 PM"},
        {"yy/m/d", 1, DosDate(2005, 3, 7), DosTime(13, 5), "05-3-7", "13.05 PM"},
        {"d/m/yy", 0, DosDate(1999, 12, 31), DosTime(0, 0), "31-12-99", "12.00 AM"},
        {"dd.MM.yyyy", 1, DosDate(2000, 1, 2), DosTime(9, 30), "1-2-00", " 9.30 AM"},
        {"M/d/yy", 0, DosDate(2107, 1, 1), DosTime(12, 0), "1-1-07", "12.00 PM"},
    };
    for (const auto& c : cases) {
        Settings(c.shortDate, c.iTime, "-", ".");
        object->uSetDate(c.date);
        object->uSetTime(c.time);
        EXPECT_EQ(Field(object, 4), c.dateText) << c.shortDate;
        EXPECT_EQ(Field(object, 5), c.timeText) << c.shortDate;
    }
}

TEST_F(ObjectFields, OtherFieldsAndTheirBounds)
{
    OvexObject* object = Child();
    object->SetParams("-q world.wrl");
    object->lSetSize(1234567);
    object->cSetAttributeFlags(OBJECT_ATTRIBUTE_READONLY | OBJECT_ATTRIBUTE_SYSTEM | OBJECT_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(Field(object, 2), "-q world.wrl");
    // Field 3 groups the size in thousands with commas.
    EXPECT_EQ(Field(object, 3), "1,234,567");
    // Field 6 has one letter per attribute, with a dash for the attribute that is not set.
    EXPECT_EQ(Field(object, 6), "R-SA");
    EXPECT_EQ(Field(object, 1), "Report");
    EXPECT_EQ(Field(object, 9), "Report");
    char small[4] = "xyz";
    // A 4-byte buffer takes only 3 characters and the terminator.
    EXPECT_STREQ(object->GetFieldText(2, small, sizeof small), "-q ");
    // Without a parent nothing is written.
    OvexObject loose(CID_OBJECT, nullptr, nullptr, mgr);
    loose.SetTitle("Loose");
    EXPECT_EQ(Field(&loose, 1), "unchanged");
}

} // namespace
