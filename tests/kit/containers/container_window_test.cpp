// Container windows and painting: windows by window type, invalidating without a window, deferred
// painting, the paint message's erase rule, the default tab drawing and closing.

#include "kit/container_session.h"

#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests how containers make their windows and paint, each built through the session fixture and
// driven either by window messages or by direct render calls. Window tests create an object window
// under a host window, the desktop or another container's window, then check its class, style,
// parent, caption and first extra window slot. Paint tests render into a memory bitmap or into the
// host window and compare pixels with the container's recommended background brush. ClassOf and
// TextOf read a window's class and caption into zeroed fixed buffers, and CountingContainer counts
// calls to ArrangeChildren.
std::string ClassOf(HWND hwnd)
{
    // Class names past 63 characters are cut short, and the zeroed buffer makes a failed call
    // yield an empty string.
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hwnd)
{
    // Captions past 127 characters are cut short; a failed call leaves the zeroed buffer, so the
    // result is empty.
    char text[128] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// A container that counts its arrangements.
class CountingContainer : public OvexContainer {
public:
    using OvexContainer::OvexContainer;
    // The count goes up before the base call, so every call is counted whatever the base does; the
    // deferral test reads it to see whether ending a deferral arranged the children.
    void ArrangeChildren(int rearrange, int columns, int width, int height) override
    {
        ++arranged;
        OvexContainer::ArrangeChildren(rearrange, columns, width, height);
    }
    // Public so the test reads it directly; each instance starts at zero.
    int arranged = 0;
};

using ContainerWindow = ContainerSession;

} // namespace

TEST_F(ContainerWindow, EachWindowTypeMakesItsWindow)
{
    // The host is passed as parent only in the cases marked childOfHost; the others get a null
    // parent.
    HWND host = Host(400, 300);
    // styleBits must all be present but other bits may be set too; longZero says whether extra
    // slot 0 must hold the container's OvexObject pointer, and every row expects it to.
    struct Case {
        int windowType;
        unsigned classId;
        int borderStyle;
        const char* className;
        DWORD styleBits;
        bool childOfHost;
        bool longZero;
        const char* text;
    };
    // Border style 1 adds WS_BORDER. Only the overlapped row expects the title set below as its
    // caption, and the MDI frame row expects a caption of its own whatever title was set.
    const Case cases[] = {
        {WINDOW_TYPE_CHILD, CID_CONTAINER, 0, "OvexContainer", WS_CHILD | WS_CLIPCHILDREN, true, true, ""},
        {WINDOW_TYPE_CHILD, CID_CONTAINER, 1, "OvexContainer", WS_CHILD | WS_CLIPCHILDREN | WS_BORDER, true, true, ""},
        {WINDOW_TYPE_CHILD, CID_3DCONTAINER, 0, "3DOvexContainer", WS_CHILD | WS_CLIPCHILDREN, true, true, ""},
        {WINDOW_TYPE_OVERLAPPED, CID_CONTAINER, 0, "OvexContainer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, false,
         true, "Folder"},
        {WINDOW_TYPE_TOPMOST, CID_CONTAINER, 0, "OvexContainer", WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, false, true,
         ""},
        {WINDOW_TYPE_MDI_FRAME, CID_CONTAINER, 0, "YurComposerOvexContainer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
         false, true, "Exploring - Tazel"},
    };
    for (const Case& c : cases) {
        // Each case builds its own container with new and deletes it at the end of the loop, so no
        // state carries from one window type to the next.
        auto* container = new OvexContainer(c.classId, mgr->pGetSessionContainer(), nullptr, mgr);
        container->nSetWindowType(c.windowType);
        container->nSetBorderStyle(c.borderStyle);
        container->SetTitle("Folder");
        // GetWindowRect includes the border and caption, so the 100 by 200 size from this area
        // must be the whole window for every type.
        const RECT area{10, 20, 110, 220};
        container->rcSetImageArea(&area);
        HWND hwnd = container->CreateObjectWindow(c.childOfHost ? host : nullptr, 0, nullptr);
        ASSERT_NE(hwnd, nullptr) << "type " << c.windowType;
        EXPECT_EQ(container->hwndGetObject(), hwnd);
        EXPECT_EQ(ClassOf(hwnd), c.className);
        // Masking keeps only the expected bits, so extras such as WS_VISIBLE do not fail the
        // check.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & c.styleBits, c.styleBits)
            << "type " << c.windowType;
        EXPECT_EQ(GetParent(hwnd) == host, c.childOfHost);
        // The pointer is cast to the OvexObject base first because, under multiple inheritance, a
        // base pointer can differ from the derived one, and the slot is expected to hold the base.
        EXPECT_EQ(GetWindowLongPtr(hwnd, 0) == reinterpret_cast<LONG_PTR>(static_cast<OvexObject*>(container)),
                  c.longZero);
        EXPECT_EQ(TextOf(hwnd), c.text) << "type " << c.windowType;
        RECT window{};
        GetWindowRect(hwnd, &window);
        EXPECT_EQ(window.right - window.left, 100);
        EXPECT_EQ(window.bottom - window.top, 200);
        // Only the MDI frame is expected to become the application window held by the resources
        // object.
        if (c.windowType == WINDOW_TYPE_MDI_FRAME) {
            EXPECT_EQ(resources->hwndGetApplication(), hwnd);
        }
        delete container;
    }

    // Style bit 0x100 and window type 3 make no window and store nothing.
    OvexContainer* windowless = NewContainer(2, RECT{0, 0, 50, 50});
    // A child window type alone would make a window; with the windowed style flag on, no window is
    // expected.
    windowless->nSetWindowType(WINDOW_TYPE_CHILD);
    windowless->SetStyleFlagOn(OBJECT_STYLE_WINDOWED);
    EXPECT_EQ(windowless->CreateObjectWindow(host, 0, nullptr), nullptr);
    windowless->SetStyleFlagOff(OBJECT_STYLE_WINDOWED);
    // With the flag cleared and the no-window type set, creation again returns null and the
    // container keeps no handle.
    windowless->nSetWindowType(WINDOW_TYPE_NO_WINDOW);
    EXPECT_EQ(windowless->CreateObjectWindow(host, 0, nullptr), nullptr);
    EXPECT_EQ(windowless->hwndGetObject(), nullptr);
}

TEST_F(ContainerWindow, ChildWindowsAreMadeForChildContainersAndWindowedChildren)
{
    HWND host = Host(400, 300);
    // The outer container needs its own window first, since the nested windows are expected to
    // hang under it.
    OvexContainer* outer = NewContainer(17, RECT{0, 0, 400, 300});
    outer->nSetWindowType(WINDOW_TYPE_CHILD);
    ASSERT_NE(outer->CreateObjectWindow(host, 0, nullptr), nullptr);
    OvexContainer* inner = NewContainer(2, RECT{0, 0, 100, 100}, outer);
    inner->nSetWindowType(WINDOW_TYPE_CHILD);
    OvexContainer* innermost = NewContainer(2, RECT{0, 0, 50, 50}, inner);
    innermost->nSetWindowType(WINDOW_TYPE_CHILD);
    // One call on the outer container is expected to make windows on both nested levels, each
    // parented to its own container's window even though the parent argument is null.
    outer->CreateChildObjectWindows(nullptr, 0, nullptr);
    ASSERT_NE(inner->hwndGetObject(), nullptr);
    ASSERT_NE(innermost->hwndGetObject(), nullptr);
    EXPECT_EQ(GetParent(inner->hwndGetObject()), outer->hwndGetObject());
    EXPECT_EQ(GetParent(innermost->hwndGetObject()), inner->hwndGetObject());
}

TEST_F(ContainerWindow, PaintingWithoutAWindowInvalidatesTheParentsRectangle)
{
    HWND host = Host(400, 300);
    OvexContainer* outer = NewContainer(2, RECT{0, 0, 400, 300});
    outer->nSetWindowType(WINDOW_TYPE_CHILD);
    HWND outerWindow = outer->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr);
    ASSERT_NE(outerWindow, nullptr);
    // Painting and then validating empties the update region, so whatever update rectangle is
    // found below comes only from the Paint call.
    UpdateWindow(outerWindow);
    ValidateRect(outerWindow, nullptr);
    // The inner container gets no window type and no window; its area is in the outer window's
    // client coordinates.
    OvexContainer* inner = NewContainer(2, RECT{30, 40, 130, 90}, outer);
    // A windowless container is expected to invalidate just its own image area on the parent's
    // window, so the update rectangle must equal 30,40 to 130,90.
    inner->Paint(9, nullptr, nullptr);
    RECT update{};
    // FALSE only reads the rectangle and does not erase.
    ASSERT_TRUE(GetUpdateRect(outerWindow, &update, FALSE));
    EXPECT_EQ(Edges(update), Edges(RECT{30, 40, 130, 90}));
}

TEST_F(ContainerWindow, TwoDeferralsNeedTwoEndsAndOnlyTheLastArrangesAndRepaints)
{
    // Made with new as a CountingContainer so the arrangement count can be read; no window is
    // needed for deferral bookkeeping.
    auto* container = new CountingContainer(CID_CONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
    container->nSetWindowType(WINDOW_TYPE_NO_WINDOW);
    // Deferral nests as a depth: two calls give 2.
    container->DeferPaint();
    container->DeferPaint();
    EXPECT_EQ(container->IsInDeferPaint(), 2);
    // The first end leaves depth 1, so it returns 0 and arranges nothing.
    EXPECT_EQ(container->EndDeferPaint(1), 0);
    EXPECT_EQ(container->arranged, 0);
    // The second end brings the depth to 0, returns 1, and runs ArrangeChildren exactly once.
    EXPECT_EQ(container->EndDeferPaint(1), 1);
    EXPECT_EQ(container->arranged, 1);
    EXPECT_EQ(container->IsInDeferPaint(), 0);
}

TEST_F(ContainerWindow, EraseThenPaintRendersWithTheBackgroundAndWithoutEraseWithout)
{
    HWND host = Host(400, 300);
    OvexContainer* icons = NewContainer(2, RECT{0, 0, 400, 300});
    icons->nSetWindowType(WINDOW_TYPE_CHILD);
    HWND hwnd = icons->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // One child gives the paint something to render; arranging places it, and UpdateWindow flushes
    // the first paint so it does not mix with the cases.
    PlacedChild* child = AddChild(icons, "one");
    icons->ArrangeChildren(1, 0, 0, 0);
    UpdateWindow(hwnd);

    // mode is the first render flag value the child sees: 1 when an erase came before the paint, 0
    // when none did.
    struct Case {
        bool erase;
        unsigned mode;
    };
    for (const Case& c : {Case{true, 1u}, Case{false, 0u}}) {
        // Cleared each time so front() reports this case's first render.
        child->renders.clear();
        if (c.erase) {
            // The erase message returns 0 without drawing, yet the following paint is expected to
            // render with the background, so the erase is kept as a request for that paint.
            EXPECT_EQ(SendMessage(hwnd, WM_ERASEBKGND, 0, 0), 0);
        }
        // FALSE keeps the system from asking for an erase of its own, so the only erase signal is
        // the message above.
        InvalidateRect(hwnd, nullptr, FALSE);
        // Sending WM_PAINT handles it at once, painting the region invalidated just before.
        SendMessage(hwnd, WM_PAINT, 0, 0);
        ASSERT_FALSE(child->renders.empty());
        EXPECT_EQ(child->renders.front(), c.mode) << "erase " << c.erase;
        // The paint must clear the erase request; if it stayed set, the no-erase case would also
        // render with mode 1.
        EXPECT_EQ(icons->nGetRequest() & OBJECT_REQUEST_IMAGE_ERASE, 0) << "the request is spent";
    }

    // While painting is deferred the paint message draws nothing.
    child->renders.clear();
    // This deferral is never ended, so the paint message stays blocked for the rest of the test.
    icons->DeferPaint();
    InvalidateRect(hwnd, nullptr, FALSE);
    SendMessage(hwnd, WM_PAINT, 0, 0);
    EXPECT_TRUE(child->renders.empty());
}

TEST_F(ContainerWindow, ClosingDeletesTheContainerAndItsWindowOnce)
{
    HWND host = Host(400, 300);
    OvexContainer* folder = NewContainer(2, RECT{0, 0, 200, 200});
    folder->nSetWindowType(WINDOW_TYPE_CHILD);
    HWND hwnd = folder->CreateObjectWindow(host, 0, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Three children give focus a place to rest inside the folder.
    AddChildren(folder, 3);
    // Focus sits on a child of the folder, so closing must also reset the focused object.
    mgr->pGetOvexContainerMgr()->SetFocusedObject(folder->pGetFirstChild(), 0);
    // After WM_CLOSE returns 0 the container must be gone from the live registry, its window
    // destroyed and focus null.
    EXPECT_EQ(SendMessage(hwnd, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(OvexObjectRegistry::IsLive(folder));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(mgr->pGetOvexContainerMgr()->GetFocusedObject(), nullptr);
    MSG msg{};
    // PM_NOREMOVE only looks; a quit message here would mean closing an ordinary folder ended the
    // session.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "only the session's end quits";
}

TEST_F(ContainerWindow, TabsDrawTheirOwnBackgroundAndTitleInTheirFonts)
{
    OvexContainer* tabs = NewContainer(11, RECT{0, 0, 400, 30});
    PlacedChild* first = AddChild(tabs, "First");
    PlacedChild* second = AddChild(tabs, "Second");
    tabs->ArrangeChildren(1, 0, 0, 0);
    // Only the first tab is selected, so its image and title background take the selected path.
    first->SetStateFlagOn(OBJECT_STATE_SELECTED);
    // The screen DC is just a target; only the return values are checked, not pixels.
    HDC screen = GetDC(nullptr);
    // Each render returns 1 when the tab strip drew that part itself; for the child's image it is
    // expected to return 0.
    EXPECT_EQ(tabs->RenderDefaultChildImageBackground(first, 1, screen, nullptr), 1);
    EXPECT_EQ(tabs->RenderDefaultChildTitleBackground(first, 1, screen, nullptr), 1);
    EXPECT_EQ(tabs->RenderDefaultChildTitle(second, 1, screen, nullptr), 1);
    EXPECT_EQ(tabs->RenderDefaultChildImage(first, 1, screen, nullptr), 0);
    ReleaseDC(nullptr, screen);

    // Tabs on the left edge take the turned fonts, the bold one when selected.
    tabs->nSetPositionMethod(POSITION_METHOD_LEFT);
    EXPECT_EQ(tabs->GetRecommendedFontForContainer(), 20);
    tabs->nSetPositionMethod(POSITION_METHOD_RIGHT_FLOAT);
    EXPECT_EQ(tabs->GetRecommendedFontForContainer(), 21);
    tabs->nSetPositionMethod(POSITION_METHOD_TOP);
    // On the top edge the font set here is not what comes back; the recommendation is expected to
    // be 1 even after setting 22.
    tabs->nSetFont(22);
    EXPECT_EQ(tabs->GetRecommendedFontForContainer(), 1);

    // An icon view draws no tabs.
    OvexContainer* icons = NewContainer(2, RECT{0, 0, 400, 300});
    PlacedChild* icon = AddChild(icons, "icon");
    // A null DC is passed, and both calls are expected to return 0 for this container.
    EXPECT_EQ(icons->RenderDefaultChildImageBackground(icon, 1, nullptr, nullptr), 0);
    EXPECT_EQ(icons->RenderDefaultChildTitle(icon, 1, nullptr, nullptr), 0);
}

TEST_F(ContainerWindow, AFolderShownAsAnIconNamesTheKitsFolderIcons)
{
    OvexContainer* parent = NewContainer(2, RECT{0, 0, 400, 300});
    parent->nSetWindowType(WINDOW_TYPE_CHILD);
    OvexContainer* folder = NewContainer(2, RECT{0, 0, 40, 40}, parent);
    // The expected paths are this data path plus a bare file name, so the data path must already
    // end in a separator.
    char data[OBJECT_PATH_SIZE] = {};
    mgr->GetDataPath(data, sizeof data);
    // showIcons and parentView are set on the parent, file and style on the folder, so the icon
    // choice depends on both objects.
    struct Case {
        int showIcons;
        int parentView;
        const char* file;
        int style;
        const char* icon;
    };
    // With showIcons 2 the template style picks a different icon; with showIcons 1 the choice
    // turns on whether the file is a drive root and on the parent's view type, 2 or 9.
    const Case cases[] = {
        {2, 2, "folder.flr", 0, "FOLDER.ICO"}, {2, 2, "folder.flr", OBJECT_STYLE_TEMPLATE, "FLRTEMP.ICO"},
        {1, 2, "folder.flr", 0, "mdir.ICO"},   {1, 2, "C:\\", 0, "mdrive.ico"},
        {1, 9, "folder.flr", 0, "mpmenu.ICO"},
    };
    for (const Case& c : cases) {
        parent->nSetShowIcons(c.showIcons);
        parent->nSetViewType(c.parentView);
        folder->SetFile(c.file);
        folder->nSetStyle(c.style);
        // A fresh buffer per case stops a longer earlier name from leaving text behind.
        char out[OBJECT_PATH_SIZE] = {};
        folder->GetRecommendedImageFile(out, sizeof out);
        EXPECT_EQ(std::string(out), std::string(data) + c.icon);
    }
}

TEST_F(ContainerWindow, FloatingMovesTheContainerIntoTheContainerOfTheNewParentWindow)
{
    HWND host = Host(400, 300);
    OvexContainer* frame = NewContainer(17, RECT{0, 0, 400, 300});
    frame->nSetWindowType(WINDOW_TYPE_CHILD);
    HWND frameWindow = frame->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr);
    ASSERT_NE(frameWindow, nullptr);
    OvexContainer* floating = NewContainer(2, RECT{0, 0, 50, 50});
    // The floating container starts as a top-level overlapped window with two children.
    floating->nSetWindowType(WINDOW_TYPE_OVERLAPPED);
    AddChildren(floating, 2);
    ASSERT_NE(floating->CreateObjectWindow(nullptr, 0, nullptr), nullptr);
    // The old handle is kept to check that floating destroys it.
    HWND old = floating->hwndGetObject();

    RECT area{10, 20, 110, 220};
    // Floating onto the frame's window is expected to destroy the old window, append the container
    // as the frame's last child, mark it placed, make it a child type and give it a new visible
    // window under the frame.
    floating->FloatObjectWindow(POSITION_METHOD_DEFAULT, &area, frameWindow, 0);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(floating->pGetParentContainer(), frame);
    EXPECT_EQ(frame->pGetLastChild(), floating);
    EXPECT_NE(floating->nGetStyle() & OBJECT_STYLE_PLACED, 0);
    EXPECT_EQ(floating->nGetWindowType(), WINDOW_TYPE_CHILD);
    ASSERT_NE(floating->hwndGetObject(), nullptr);
    EXPECT_EQ(GetParent(floating->hwndGetObject()), frameWindow);
    EXPECT_TRUE(IsWindowVisible(floating->hwndGetObject()));

    // On the desktop a child placement becomes a window of its own, kept by the session container.
    floating->FloatObjectWindow(POSITION_METHOD_DEFAULT, &area, GetDesktopWindow(), 0);
    EXPECT_EQ(floating->nGetPositionMethod(), 1);
    EXPECT_EQ(floating->nGetWindowType(), WINDOW_TYPE_OVERLAPPED);
    EXPECT_EQ(floating->pGetParentContainer(), mgr->pGetSessionContainer());
    EXPECT_EQ(GetParent(floating->hwndGetObject()), nullptr);
}

TEST_F(ContainerWindow, ShowingSkipsWindowlessChildContainersAndHiddenChildrenUnlessAll)
{
    OvexContainer* folder = NewContainer(2, RECT{0, 0, 200, 200});
    // No window type is set on this child container, which is what makes the hide pass skip it.
    OvexContainer* windowless = NewContainer(2, RECT{0, 0, 50, 50}, folder);
    PlacedChild* shown = AddChild(folder, "shown");
    PlacedChild* hidden = AddChild(folder, "hidden");
    // Second argument 0: the folder and its placed children are flagged hidden, while the
    // windowless child container keeps its state.
    folder->Show(SW_HIDE, 0);
    EXPECT_NE(folder->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_EQ(windowless->nGetState() & OBJECT_STATE_HIDDEN, 0) << "a windowless child container is left alone";
    EXPECT_NE(shown->nGetState() & OBJECT_STATE_HIDDEN, 0);
    // Showing with 0 clears the flag on the folder only; the children keep theirs.
    folder->Show(SW_SHOW, 0);
    EXPECT_EQ(folder->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_NE(shown->nGetState() & OBJECT_STATE_HIDDEN, 0) << "hidden children stay hidden";
    // Second argument 1 also shows every hidden child, the one never hidden on its own included.
    folder->Show(SW_SHOW, 1);
    EXPECT_EQ(shown->nGetState() & OBJECT_STATE_HIDDEN, 0);
    EXPECT_EQ(hidden->nGetState() & OBJECT_STATE_HIDDEN, 0);
}

TEST_F(ContainerWindow, ClosingTheApplicationContainerEndsTheSessionAndForgetsIt)
{
    OvexContainer* application = NewContainer(2, RECT{0, 0, 200, 200});
    application->nSetWindowType(WINDOW_TYPE_OVERLAPPED);
    HWND hwnd = application->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Registering the container as the application container is what makes its close end the
    // session.
    mgr->pSetAppContainer(application);
    EXPECT_EQ(SendMessage(hwnd, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(mgr->pGetAppContainer(), nullptr);
    MSG msg{};
    // PM_REMOVE takes the quit message out so it cannot reach any later message loop.
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ContainerWindow, BackgroundsBordersAndDecorationsDrawWhereTheyBelong)
{
    HDC screen = GetDC(nullptr);
    // The screen DC is needed only to make a compatible DC and bitmap, so it is released at once.
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
    ReleaseDC(nullptr, screen);
    // The old bitmap is kept so it can be selected back before the 200 by 200 bitmap is deleted,
    // since GDI does not delete a bitmap still selected into a DC.
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The lambda fills black first, so any pixel the container leaves untouched reads black rather
    // than the fill colour.
    auto paint = [&](OvexContainer* container) {
        RECT all{0, 0, 200, 200};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        container->RenderImageBackground(1, dc, nullptr);
    };
    LOGBRUSH brush{};

    // Border style 8 tiles the rip down the left edge every 60 pixels.
    OvexContainer* ripped = NewContainer(2, RECT{0, 0, 200, 200});
    ripped->nSetBorderStyle(8);
    // The fill colour comes from the recommended brush's LOGBRUSH, which gives a usable colour for
    // a solid brush.
    GetObject(ripped->GetRecommendedBackgroundBrushForContainer(), sizeof brush, &brush);
    const COLORREF fill = brush.lbColor;
    paint(ripped);
    int ripPixels = 0;
    // Each pixel of a 32 by 60 block on the left must match the one 60 rows lower, which shows a
    // 60 pixel period; more than 60 non-fill pixels shows the rip is really drawn.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(GetPixel(dc, x, y), GetPixel(dc, x, y + 60)) << x << "," << y;
            ripPixels += GetPixel(dc, x, y) != fill;
        }
    EXPECT_GT(ripPixels, 60);
    EXPECT_EQ(GetPixel(dc, 100, 100), fill);

    // Background type 10 rules lines from 0.113636 of the height, and a margin line at 0.15625 of the width.
    OvexContainer* ruled = NewContainer(2, RECT{0, 0, 200, 200});
    // On a 200 pixel square, 0.113636 of the height is about 22.7, so row 22 is ruled and row 21
    // is fill; 0.15625 of 200 is 31.25, which puts the margin on column 31.
    ruled->nSetBackgroundType(10);
    paint(ruled);
    EXPECT_NE(GetPixel(dc, 100, 22), fill);
    EXPECT_EQ(GetPixel(dc, 100, 21), fill);
    EXPECT_NE(GetPixel(dc, 31, 10), fill);

    // A tab strip on top draws a white line along its bottom edge.
    OvexContainer* tabs = NewContainer(11, RECT{0, 0, 200, 200});
    // For a top strip the white line must lie on the last row, 199, with the centre left as fill.
    tabs->nSetPositionMethod(POSITION_METHOD_TOP);
    paint(tabs);
    EXPECT_EQ(GetPixel(dc, 100, 199), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 100, 100), fill);

    // A tree joins a level-1 child to its expanded parent and marks the parent collapsible.
    OvexContainer* tree = NewContainer(14, RECT{0, 0, 200, 200});
    PlacedChild* parent = AddChild(tree, "parent");
    // The parent must be both expandable and expanded for the lines to its children to be drawn.
    parent->SetStyleFlagOn(OBJECT_STYLE_EXPANDABLE);
    parent->SetStateFlagOn(OBJECT_STATE_EXPANDED);
    PlacedChild* first = AddChild(tree, "first");
    PlacedChild* second = AddChild(tree, "second");
    first->nSetTreeLevel(1);
    second->nSetTreeLevel(1);
    // One column of 200 by 20 items stacks parent, first and second.
    tree->ArrangeChildren(1, 1, 200, 20);
    paint(tree);
    const RECT* top = parent->rcGetImageArea();
    const RECT* last = second->rcGetImageArea();
    // With 20 pixel rows, v = 20 / 2 - 2 = 8 is the row offset used for the connector lines.
    const int v = 20 / 2 - 2;
    int vertical = 0;
    // The vertical line is sampled 12 pixels left of the parent's image, from its row plus 9 down
    // to the last child's row plus 9; more than 5 hits allows for the dotted pattern.
    for (int y = top->top + v + 1; y <= last->top + v + 1; ++y)
        vertical += GetPixel(dc, top->left - 12, y) != fill;
    EXPECT_GT(vertical, 5) << "the dotted line down to the last sub-item";
    int horizontal = 0;
    // The horizontal connector is sampled on the first child's row plus 8, from 27 to 10 pixels
    // left of its image.
    for (int x = first->rcGetImageArea()->left - 12 - 15; x <= first->rcGetImageArea()->left - 10; ++x)
        horizontal += GetPixel(dc, x, first->rcGetImageArea()->top + v) != fill;
    EXPECT_GT(horizontal, 3) << "the dotted connector of a level-1 child";

    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(ContainerWindow, PaintModeEightPaintsThroughAnOffScreenBitmap)
{
    HWND host = Host(300, 200);
    OvexContainer* icons = NewContainer(2, RECT{0, 0, 300, 200});
    icons->nSetWindowType(WINDOW_TYPE_CHILD);
    HWND hwnd = icons->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr);
    PlacedChild* child = AddChild(icons, "Off screen");
    // An image on the child gives its area pixels that differ from the background.
    child->AssignImage();
    icons->ArrangeChildren(1, 0, 0, 0);
    // The first paint is flushed and the renders cleared so only the mode 8 paint is counted.
    UpdateWindow(hwnd);
    child->renders.clear();
    icons->uSetContainerPaintMode(8);
    InvalidateRect(hwnd, nullptr, FALSE);
    // UpdateWindow sends WM_PAINT at once for the invalidated window.
    UpdateWindow(hwnd);
    ASSERT_FALSE(child->renders.empty());
    // Only the low bit is checked, the one meaning the background was rendered.
    EXPECT_EQ(child->renders.front() & 1u, 1u) << "the whole window is rendered with its background";
    // Reading from the window's own DC checks that the off-screen result was copied onto the
    // window.
    HDC dc = GetDC(hwnd);
    LOGBRUSH brush{};
    GetObject(icons->GetRecommendedBackgroundBrushForContainer(), sizeof brush, &brush);
    const RECT* image = child->rcGetImageArea();
    int drawn = 0;
    for (int y = image->top; y < image->bottom; ++y)
        for (int x = image->left; x < image->right; ++x)
            drawn += GetPixel(dc, x, y) != brush.lbColor;
    ReleaseDC(hwnd, dc);
    EXPECT_GT(drawn, 100) << "the icon reached the window";
}

TEST_F(ContainerWindow, TheFrameAndItsMDIClientHoldTheMDIChildContainers)
{
    OvexContainer* frame = NewContainer(2, RECT{0, 0, 600, 400});
    frame->nSetWindowType(WINDOW_TYPE_MDI_FRAME);
    // The MDI frame is a top-level window, so no parent is given.
    HWND frameWindow = frame->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_NE(frameWindow, nullptr);
    OvexContainer* clientArea = NewContainer(2, RECT{0, 0, 600, 400}, frame);
    clientArea->nSetWindowType(WINDOW_TYPE_MDI_CLIENT);
    // The MDI client also gets a null parent; it is expected to land under the frame's window and
    // be recorded by the resources object.
    HWND client = clientArea->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(resources->hwndGetMDIClient(), client);
    EXPECT_EQ(GetParent(client), frameWindow);
    EXPECT_EQ(ClassOf(client), "MDIClient");
    EXPECT_EQ(GetWindowLongPtr(client, 0), 0) << "the MDI client keeps no container";

    OvexContainer* document = NewContainer(2, RECT{0, 0, 100, 100}, clientArea);
    document->nSetWindowType(WINDOW_TYPE_MDI_CHILD);
    document->SetTitle("Document");
    // The MDI child gets a null parent as well and is expected under the MDI client, with its
    // title as caption.
    HWND child = document->CreateObjectWindow(nullptr, 0, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), client);
    EXPECT_EQ(ClassOf(child), "MDIOvexContainer");
    EXPECT_EQ(TextOf(child), "Document");
    EXPECT_NE(GetWindowLongPtr(child, GWL_STYLE) & WS_MAXIMIZE, 0) << "the first MDI child is maximised";

    // A container that takes no focus does not activate on a click.
    document->bSetFocusable(0);
    // wParam names the top-level window; once the container is not focusable, a click must not
    // activate it.
    EXPECT_EQ(SendMessage(child, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frameWindow), 0), MA_NOACTIVATE);
}

TEST_F(ContainerWindow, ABackgroundPictureComesFromTheImageCacheAndStandsWhereItsTypeSays)
{
    char data[OBJECT_PATH_SIZE] = {};
    mgr->GetDataPath(data, sizeof data);
    OvexContainer* pictured = NewContainer(2, RECT{0, 0, 200, 200});
    pictured->SetImageFile((std::string(data) + "resources\\OVEXLEFTRIP.bmp").c_str());
    // Assigning the image loads the picture, which must then be available as the background
    // picture, 60 pixels high.
    pictured->AssignImage();
    HBITMAP picture = pictured->hGetBackgroundPicture();
    ASSERT_NE(picture, nullptr);
    BITMAP size{};
    GetObject(picture, sizeof size, &size);
    EXPECT_EQ(size.bmHeight, 60);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    LOGBRUSH brush{};
    GetObject(pictured->GetRecommendedBackgroundBrushForContainer(), sizeof brush, &brush);
    struct Case {
        int backgroundType;
        POINT corner;  // where the picture's top-left pixel lands
    };
    // Type 18 puts the picture at the top-left, 19 at the top-right and 21 at the bottom-right; a
    // 60 pixel high picture under type 21 starts at row 140.
    const Case cases[] = {{18, {0, 0}}, {19, {200 - size.bmWidth, 0}}, {21, {200 - size.bmWidth, 200 - size.bmHeight}}};
    for (const Case& c : cases) {
        RECT all{0, 0, 200, 200};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        pictured->nSetBackgroundType(c.backgroundType);
        pictured->RenderImageBackground(1, dc, nullptr);
        // The picture goes into its own DC so its pixels can be read, and is taken out again
        // before that DC is deleted.
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, picture);
        int same = 0;
        for (int y = 0; y < size.bmHeight; ++y)
            for (int x = 0; x < size.bmWidth; ++x)
                same += GetPixel(dc, c.corner.x + x, c.corner.y + y) == GetPixel(source, x, y);
        SelectObject(source, previous);
        DeleteDC(source);
        // Every pixel must match exactly, so the picture is copied unscaled.
        EXPECT_EQ(same, size.bmWidth * size.bmHeight) << "type " << c.backgroundType;
        // The centre must stay the brush colour, so the picture alone is drawn, not tiled over the
        // whole area.
        EXPECT_EQ(GetPixel(dc, 100, 100), brush.lbColor) << "type " << c.backgroundType;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(ContainerWindow, BordersGoAroundTheWindowOnItsParentAndATitleBarHasItsCaptionStrip)
{
    HWND host = Host(200, 200);
    // The framed containers' parent shows itself in the host window.
    OvexContainer* outer = NewContainer(17, RECT{0, 0, 200, 200});
    // The outer container takes the host as its window, so borders its children draw on their
    // parent land on the host; this is undone before the tool bar part.
    outer->hwndSetObject(host);
    // A fresh host DC per read sees what has been drawn so far.
    auto pixelOfHost = [&](int x, int y) {
        HDC dc = GetDC(host);
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(host, dc);
        return pixel;
    };
    struct Case {
        int borderStyle;
        POINT shadow;
        POINT white;
    };
    // 1: sunken, one pixel outside the window; 2: raised, along the parent's client edges.
    const Case cases[] = {{1, {19, 50}, {120, 50}}, {12, {50, 19}, {50, 120}}, {2, {199, 50}, {0, 50}},
                          {13, {50, 199}, {50, 0}}};
    for (const Case& c : cases) {
        RECT all{0, 0, 200, 200};
        HDC dc = GetDC(host);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(host, dc);
        OvexContainer* framed = NewContainer(2, RECT{20, 20, 120, 120}, outer);
        framed->nSetWindowType(WINDOW_TYPE_CHILD);
        framed->nSetBorderStyle(c.borderStyle);
        HWND hwnd = framed->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr);
        ASSERT_NE(hwnd, nullptr);
        HDC own = GetDC(hwnd);
        // Rendering goes through the framed window's own DC, yet the border is expected on the
        // host around it.
        framed->RenderImageBackground(1, own, nullptr);
        ReleaseDC(hwnd, own);
        EXPECT_EQ(pixelOfHost(c.shadow.x, c.shadow.y), RGB(128, 128, 128)) << "style " << c.borderStyle;
        EXPECT_EQ(pixelOfHost(c.white.x, c.white.y), RGB(255, 255, 255)) << "style " << c.borderStyle;
        // Each framed container is deleted after its case so the next one starts alone on the
        // host.
        delete framed;
    }
    // 8: the rip tiled down the parent's left edge every 60 pixels.
    {
        RECT all{0, 0, 200, 200};
        HDC dc = GetDC(host);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(host, dc);
        // The container stands at x 40, yet the rip is expected on host columns 0 to 19.
        OvexContainer* ripped = NewContainer(2, RECT{40, 20, 140, 120}, outer);
        ripped->nSetWindowType(WINDOW_TYPE_CHILD);
        ripped->nSetBorderStyle(8);
        HWND hwnd = ripped->CreateObjectWindow(host, WS_CHILD | WS_VISIBLE, nullptr);
        ASSERT_NE(hwnd, nullptr);
        HDC own = GetDC(hwnd);
        ripped->RenderImageBackground(1, own, nullptr);
        ReleaseDC(hwnd, own);
        int ripPixels = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 20; ++x) {
                // Rows are compared 120 pixels apart, two 60 pixel periods.
                EXPECT_EQ(pixelOfHost(x, y), pixelOfHost(x, y + 120)) << x << "," << y;
                // Counting non-black pixels shows the rip was drawn on the blackened host.
                ripPixels += pixelOfHost(x, y) != RGB(0, 0, 0);
            }
        EXPECT_GT(ripPixels, 60) << "style 8 on the parent";
        delete ripped;
    }
    outer->hwndSetObject(nullptr);

    // A free tool bar draws a caption strip half a caption high, with its grey box at the left.
    auto* toolbar = new OvexContainer(CID_TOOLBAR, mgr->pGetSessionContainer(), nullptr, mgr);
    // No window is made; the tool bar renders straight into the memory DC set up below.
    toolbar->nSetWindowType(WINDOW_TYPE_NO_WINDOW);
    toolbar->nSetPositionMethod(2);
    const RECT area{0, 0, 200, 100};
    toolbar->rcSetImageArea(&area);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 100);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    toolbar->RenderImageBackground(1, dc, nullptr);
    // h is half the system caption height, the expected strip height.
    const int h = GetSystemMetrics(SM_CYCAPTION) / 2;
    // Past the grey box the strip's top row is the active caption colour.
    EXPECT_EQ(GetPixel(dc, h + 20, 1), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0xC0, 0xC0, 0xC0));
    // The row just above h is expected to be the black line under the strip, and a few rows below
    // it the caption colour must be gone.
    EXPECT_EQ(GetPixel(dc, 100, h - 1), RGB(0, 0, 0)) << "the line under the strip";
    EXPECT_NE(GetPixel(dc, 100, h + 5), GetSysColor(COLOR_ACTIVECAPTION));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
