// The 3D view's drawing: viewport fitting, the timer, the heads-up display, the status gauges and line.

#include "viewwindowfixture.h"

#include "kit/core/messageids.h"
#include "kit/core/ovexresourcemgr.h"
#include "world3d/view/ovex3dviewmetrics.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {

// Reads the pixel as 0x00RRGGBB and calls it green when green is above 150 and red and blue are
// below 100.
bool IsGreen(std::uint32_t pixel)
{
    const int r = (pixel >> 16) & 255, g = (pixel >> 8) & 255, b = pixel & 255;
    return g > 150 && r < 100 && b < 100;
}

// Counts the pixels in area that pass test. The rectangle is clamped to the surface with right and
// bottom exclusive, so a rectangle partly off the surface counts only what lies on it, and an
// empty or inverted one counts 0.
int CountPixels(const win32::Surface& surface, RECT area, const std::function<bool(std::uint32_t)>& test)
{
    int count = 0;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, surface.Height()); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, surface.Width()); ++x)
            count += test(surface.Pixel(x, y)) ? 1 : 0;
    return count;
}

// Blackens a fixed 4000 x 4000 rectangle, which GDI clips to the client area, so later counts see
// only what the next render draws.
void Clear(HWND window)
{
    HDC dc = GetDC(window);
    RECT all{0, 0, 4000, 4000};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
}

} // namespace

// Half a turn of heading spans the whole width: looking along -z gives 0, along +z 1024, and a
// quarter turn 512. The vertical offset for height 257 is 257 / 2 = 128 in integers, times 0.5 =
// 64, negative when looking up.
TEST(View3DMetrics, BackdropOffsetFollowsTheLookDirection)
{
    struct Case {
        _Ovex3dPoint lookAt;
        int width, height;
        POINT offset;
    } const cases[] = {
        {{0, 0, -1}, 1024, 256, {0, 0}},    // along -z: atan2(0, -1) = pi
        {{0, 0, 1}, 1024, 256, {1024, 0}},  // along +z
        {{1, 0, 0}, 1024, 256, {512, 0}},   // a quarter turn
        {{0, 0.5f, -0.866f}, 1024, 257, {0, -64}}, // up: half the height (integer half) times y
    };
    for (const Case& c : cases) {
        const POINT offset = View3DBackdropOffset(c.lookAt, c.width, c.height);
        // The look-at vector is streamed into the failure message to name the case.
        EXPECT_EQ(offset.x, c.offset.x) << c.lookAt.x << " " << c.lookAt.y << " " << c.lookAt.z;
        EXPECT_EQ(offset.y, c.offset.y) << c.lookAt.x << " " << c.lookAt.y << " " << c.lookAt.z;
    }
}

TEST(View3DMetrics, GaugeCellsAreTheCurrentShareOfTheSteps)
{
    struct Case {
        long current, maximum;
        int steps, cells;
    } const cases[] = {
        {5, 10, 8, 4},
        {10, 10, 8, 8},
        {12, 10, 8, 8},
        {0, 0, 8, 0},                         // no maximum: no gauge
        {-3, 10, 8, 0},
        {3'000'000'000L, 4'000'000'000L, 8, 6}, // beyond 32 bits
        {LONG_MAX / 2, LONG_MAX, 20, 9},       // the product would not fit 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(View3DGaugeCells(c.current, c.maximum, c.steps), c.cells) << c.current << " / " << c.maximum;
}

TEST_F(ViewWindowTest, ViewportFitsTheWindowWithItsMarginsAndAspect)
{
    struct Case {
        int width, height;
        long options, classFlags;
        int left, top;
        long viewportWidth, viewportHeight;
        float viewWidth, viewHeight;
    } const cases[] = {
        {1000, 600, VIEW3D_OPTION_OPTIMIZE_WINDOW, 0, 100, 100, 800, 400, 0.785f, 0.785f},
        {640, 480, VIEW3D_OPTION_OPTIMIZE_WINDOW, 0, 0, 40, 640, 400, 0.785f, 0.785f},
        {800, 400, 0, VIEW3D_CLASS_PRESERVE_ASPECT, 0, 0, 800, 400, 0.785f, 0.3925f},
        {200, 400, 0, VIEW3D_CLASS_PRESERVE_ASPECT, 0, 0, 200, 400, 0.3925f, 0.785f},
        {1200, 700, VIEW3D_OPTION_OPTIMIZE_WINDOW, 0, 200, 150, 800, 400, 0.785f, 0.785f}, // margins past a byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        view->lSetOptions(c.options);
        view->lSetClassFlags(c.classFlags);
        SetWindowPos(window, nullptr, 0, 0, c.width, c.height, SWP_NOZORDER | SWP_NOMOVE);
        view->SizeViewport();
        EXPECT_EQ(view->nGetLeftMargin(), c.left);
        EXPECT_EQ(view->nGetTopMargin(), c.top);
        EXPECT_EQ(view->lGetViewportWidth(), c.viewportWidth);
        EXPECT_EQ(view->lGetViewportHeight(), c.viewportHeight);
        int x = 0, y = 0, w = 0, h = 0;
        // The camera's viewport must match the view's margins and size, so the fit is expected to
        // reach the camera as well.
        camera->GetViewport(&x, &y, &w, &h);
        EXPECT_EQ(x, c.left);
        EXPECT_EQ(y, c.top);
        EXPECT_EQ(w, c.viewportWidth);
        EXPECT_EQ(h, c.viewportHeight);
        float viewWidth = 0, viewHeight = 0;
        camera->GetViewWindow(&viewWidth, &viewHeight);
        EXPECT_FLOAT_EQ(viewWidth, c.viewWidth);
        EXPECT_FLOAT_EQ(viewHeight, c.viewHeight);
    }
}

TEST_F(ViewWindowTest, GaugeStepsFollowTheViewportWidth)
{
    view->bSetDisplayStatusOn(VIEW3D_GAUGE_PARSE);
    // 100 pixels and a zero width both give 8 steps, and 400 pixels gives 20. Each
    // re-initialisation sets the drawn count back to 0.
    for (auto [width, steps] : {std::pair{100L, 8}, {400L, 20}, {0L, 8}}) {
        view->lSetViewportWidth(width);
        view->InitializeStatusGuage();
        EXPECT_EQ(view->nGetGaugeStepCount(), steps) << width;
        EXPECT_EQ(view->lGetGaugeStepsDrawn(VIEW3D_GAUGE_PARSE), 0);
    }
}

TEST_F(ViewWindowTest, AGaugeDrawsOnlyItsNewCells)
{
    view->lSetViewportWidth(100); // 8 steps
    view->bSetDisplayStatusOn(VIEW3D_GAUGE_PARSE);
    view->lSetStatusMax(10, VIEW3D_GAUGE_PARSE);
    view->lSetStatusCurrent(5, VIEW3D_GAUGE_PARSE);
    view->InitializeStatusGuage();
    Clear(window);
    // At 5 of 10 with 8 steps, 4 cells are drawn. Cell n covers x from 2 + 9n up to 10 + 9n, so
    // cell 3 spans 29 to 36.
    view->RenderStatusGuage(0, nullptr, nullptr);
    EXPECT_EQ(view->lGetGaugeStepsDrawn(VIEW3D_GAUGE_PARSE), 4);

    // The cells are 8 x 8, one pixel apart, from (2, 2).
    auto cellDrawn = [&](int cell) {
        const RECT area{2 + cell * 9, 2, 2 + cell * 9 + 8, 10};
        return CountPixels(Surface(), area, [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; }) > 0;
    };
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_EQ(cellDrawn(cell), cell < 4) << cell;

    // After the clear, only cells 4 to 7 reappear: going from 5 to 10 draws just the cells added
    // since the last render.
    Clear(window);
    view->lSetStatusCurrent(10, VIEW3D_GAUGE_PARSE);
    view->RenderStatusGuage(0, nullptr, nullptr);
    EXPECT_EQ(view->lGetGaugeStepsDrawn(VIEW3D_GAUGE_PARSE), 8);
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_EQ(cellDrawn(cell), cell >= 4) << cell;

    // Gauge numbers other than 0 and 1 and a maximum of 0 draw nothing.
    view->lSetStatusMax(10, 7);
    view->lSetStatusCurrent(10, 7);
    view->lSetStatusMax(0, VIEW3D_GAUGE_BUILD);
    view->lSetStatusCurrent(5, VIEW3D_GAUGE_BUILD);
    view->bSetDisplayStatusOn(VIEW3D_GAUGE_BUILD);
    Clear(window);
    view->RenderStatusGuage(0, nullptr, nullptr);
    EXPECT_EQ(CountPixels(Surface(), {0, 0, kWidth, 12}, [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; }), 0);
}

TEST_F(ViewWindowTest, HeadsUpDisplayDrawsHelpStatusAndNothingWhenOff)
{
    view->SetStatusInfo("loading world.wrl");
    // Seeded with "x", so the match proves GetStatusInfo wrote the buffer.
    char text[64] = "x";
    EXPECT_STREQ(view->GetStatusInfo(text, sizeof text), "loading world.wrl");
    const RECT bottomLeft{0, kHeight / 2, kWidth / 2, kHeight};

    struct Case {
        int hud;
        bool green;
    } const cases[] = {
        {0, false},
        {VIEW3D_HUD_NAVIGATION_HELP, true},
        {VIEW3D_HUD_DOWNLOAD_STATUS, true},
    };
    // Only the heads-up mode changes between cases; the window is cleared each time, so green
    // found in the bottom left comes from this render.
    for (const Case& c : cases) {
        view->nSetHUDModeFlagOn(c.hud);
        Clear(window);
        HDC dc = GetDC(window);
        view->RenderImageBackground(0, dc, nullptr);
        ReleaseDC(window, dc);
        EXPECT_EQ(CountPixels(Surface(), bottomLeft, IsGreen) > 0, c.green) << c.hud;
    }

    // The status line draws when asked directly, whatever the heads-up display.
    view->nSetHUDModeFlagOn(0);
    Clear(window);
    view->RenderStatus(0, nullptr, nullptr);
    EXPECT_GT(CountPixels(Surface(), bottomLeft, IsGreen), 0);

    // Setting an empty status also sets the string index back to 0.
    view->SetStatusInfo("");
    EXPECT_STREQ(view->GetStatusInfo(text, sizeof text), "");
    EXPECT_EQ(view->nGetStatusInfoStrIndex(), 0);
}

TEST_F(ViewWindowTest, TheTimerStepsAndRendersOnlyWhatMoved)
{
    view->renders = 0;
    Tick();
    EXPECT_EQ(view->renders, 0) << "an idle tick renders nothing";

    Key(WM_KEYDOWN, VK_UP);
    Tick();
    EXPECT_EQ(view->renders, 1) << "a moving tick renders once";
    EXPECT_GT(camera->fGetVelocity(CAMERA_AXIS_Z), 0);

    // A hidden view neither steps its camera nor renders.
    ShowWindow(window, SW_HIDE);
    // The velocity is taken after hiding, so the hidden tick can be compared with exact equality.
    const float velocity = camera->fGetVelocity(CAMERA_AXIS_Z);
    Tick();
    EXPECT_EQ(view->renders, 1);
    EXPECT_EQ(camera->fGetVelocity(CAMERA_AXIS_Z), velocity);
}

// Timers are destroyed and created again, so the slot count starts from this view alone.
TEST_F(ViewWindowTest, TheRenderTimerRunsOnTheClockFromItsPoolSlot)
{
    OvexResourceMgr* resources = mgr->pGetOvexResourceMgr();
    view->DestroyTimers();
    view->CreateTimers();
    // Slot 0 is a real slot: the view keeps it, asks for no second one and gives it back when it dies.
    ASSERT_EQ(view->nGetRenderTimerId(), 0);
    EXPECT_EQ(resources->nGetTimerUseCount(0), 1);
    // A second CreateTimers and a Show must still leave one use of slot 0.
    view->CreateTimers();
    view->Show(SW_SHOW, 0);
    EXPECT_EQ(resources->nGetTimerUseCount(0), 1);

    UpdateWindow(window);
    Key(WM_KEYDOWN, VK_UP);
    view->renders = 0;
    // 100 ms of clock at 20 ms per tick is 5 ticks, each rendering while Up is held.
    win32::StepClock(100);
    EXPECT_EQ(view->renders, 5) << "one frame per 20 ms tick while moving";

    delete view;
    view = nullptr;
    // Deleting the view gives back its slot: the use count drops to 0 and the slot's timer window
    // is cleared.
    EXPECT_EQ(resources->nGetTimerUseCount(0), 0);
    EXPECT_EQ(resources->hwndGetTimerWindow(0), nullptr);
}

TEST_F(ViewWindowTest, AViewDeletedByItsMoveReportIsNotRendered)
{
    // The handler deletes the view from inside the CMD_CAMERA_MOVED report, and clears view so it
    // runs only once.
    frame->onCommand = [&](int command, LPARAM) {
        if (command == CMD_CAMERA_MOVED && view != nullptr) {
            RecordingView* dying = view;
            view = nullptr;
            delete dying;
        }
    };
    Key(WM_KEYDOWN, VK_UP);
    const HWND viewWindow = window;
    view->HandleTimer(viewWindow, 0, nullptr);
    // HandleTimer must return without rendering the deleted view; the command list shows the
    // report was sent.
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(frame->commands.empty());
}
