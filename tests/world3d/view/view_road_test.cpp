// The whole road through a 3D view: a world built through the view's operations, painted into the window's
// surface through the camera and saved as a PNG, with its heads-up display, its gauges and a walk.

#include "viewwindowfixture.h"
#include "drawn_pictures.h"

#include "kit/core/messageids.h"
#include "kit/core/objectbits.h"
#include "platform/win32/menus.h"
#include "world3d/view/ovex3dobject.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Red leads both green and blue by more than 40.
bool Reddish(std::uint32_t p)
{
    const Rgb c = ColourOf(p);
    return c.r > c.g + 40 && c.r > c.b + 40;
}

bool Bluish(std::uint32_t p)
{
    const Rgb c = ColourOf(p);
    return c.b > c.r + 40 && c.b > c.g + 40;
}

// A strict green test: green above 150, red and blue below 100.
bool Greenish(std::uint32_t p)
{
    const Rgb c = ColourOf(p);
    return c.g > 150 && c.r < 100 && c.b < 100;
}

// Clamps the rectangle to the surface, right and bottom exclusive, and counts the pixels test
// accepts.
int Count(const win32::Surface& surface, RECT area, bool (*test)(std::uint32_t))
{
    int count = 0;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, surface.Height()); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, surface.Width()); ++x)
            count += test(surface.Pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

class View3DRoad : public ViewWindowTest {
protected:
    // The camera sits at z 6 looking down -z with y up. The red cube goes to x -1.2 and the blue
    // sphere of radius 0.6 to x 1.2, so they land in the left and right halves.
    void SetUp() override
    {
        ViewWindowTest::SetUp();
        // Stops if the base setup skipped or failed, since the view and camera may not be usable
        // then.
        if (IsSkipped() || HasFatalFailure())
            return;
        camera->SetPosition(0, 0, 6);
        camera->SetLookAt(0, 0, -1);
        camera->SetLookUp(0, 1, 0);
        cube = AddShape(-1.2f, [](Ovex3DObject& o, _Ovex3dState* s) { return o.SetShapeCube(1, 1, 1, s); }, 1, 0, 0);
        sphere = AddShape(1.2f, [](Ovex3DObject& o, _Ovex3dState* s) { return o.SetShapeSphere(0.6f, s); }, 0, 0, 1);
        ASSERT_NE(cube, nullptr);
        ASSERT_NE(sphere, nullptr);
    }

    // Builds a shape with its colour set as both colour and diffuse, then moves it along x. It
    // returns null if instantiation or the build fails, which SetUp asserts against.
    template <typename Build>
    Ovex3DObject* AddShape(float x, Build build, float r, float g, float b)
    {
        Ovex3DObject* object = Object3DFromObject(view->InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
        if (object == nullptr)
            return nullptr;
        _Ovex3dState state;
        state.flags = OVEX3D_STATE_COLOR | OVEX3D_STATE_DIFFUSE;
        const float colour[3] = {r, g, b};
        std::copy(colour, colour + 3, state.color);
        std::copy(colour, colour + 3, state.diffuseColor);
        if (build(*object, &state) == nullptr)
            return nullptr;
        const _Ovex3dTranslation move{x, 0, 0};
        object->Translate(&move, OVEX3D_COMBINE_POST, 0);
        return object;
    }

    // The middle of the cube's red pixels, in client coordinates.
    POINT CubeOnScreen()
    {
        // Paints first, so the surface shows the current scene. With no red pixel it returns (-1,
        // -1), which callers check.
        Paint();
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Reddish(Surface().Pixel(x, y)))
                    sx += x, sy += y, ++n;
        return n > 0 ? POINT{static_cast<LONG>(sx / n), static_cast<LONG>(sy / n)} : POINT{-1, -1};
    }

    _Ovex3dPoint Position()
    {
        _Ovex3dPoint p{};
        camera->GetPosition(&p);
        return p;
    }

    // The move comes before the press, so the view's hit object is updated for the click.
    void Click(POINT p)
    {
        Send(WM_MOUSEMOVE, 0, At(p.x, p.y));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(p.x, p.y));
        Send(WM_LBUTTONUP, 0, At(p.x, p.y));
    }

    Ovex3DObject* cube = nullptr;
    Ovex3DObject* sphere = nullptr;

    // Invalidating with erase and then calling UpdateWindow delivers WM_PAINT at once, so the
    // surface is current when Paint returns.
    void Paint()
    {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }

    static constexpr RECT kLeft{0, 0, kWidth / 2, kHeight};
    static constexpr RECT kRight{kWidth / 2, 0, kWidth, kHeight};
};

TEST_F(View3DRoad, ARedCubeLeftAndABlueSphereRightArePaintedAndSaved)
{
    // With the heads-up display off, only the shapes and the background should appear.
    view->nSetHUDModeFlagOn(0);
    Paint();
    const win32::Surface& surface = Surface();
    EXPECT_TRUE(surface.SavePng((OutputDir() / "view3d-cube-sphere.png").string()));
    EXPECT_GT(Count(surface, kLeft, Reddish), 500);
    EXPECT_EQ(Count(surface, kRight, Reddish), 0);
    EXPECT_GT(Count(surface, kRight, Bluish), 500);
    EXPECT_EQ(Count(surface, kLeft, Bluish), 0);
    // The four corners lie far from both shapes and should show the grey background, near 51, 51,
    // 51.
    for (auto [x, y] : {std::pair{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2}, {kWidth - 2, kHeight - 2}}) {
        const Rgb c = ColourOf(surface.Pixel(x, y));
        EXPECT_NEAR(c.r, 51, 2) << x << ", " << y;
        EXPECT_NEAR(c.g, 51, 2) << x << ", " << y;
        EXPECT_NEAR(c.b, 51, 2) << x << ", " << y;
    }
}

TEST_F(View3DRoad, TheHeadsUpDisplayAndTheGaugesLieOverTheScene)
{
    view->nSetHUDModeFlagOn(VIEW3D_HUD_NAVIGATION_HELP);
    view->bSetDisplayStatusOn(VIEW3D_GAUGE_PARSE);
    view->lSetStatusMax(10, VIEW3D_GAUGE_PARSE);
    view->lSetStatusCurrent(5, VIEW3D_GAUGE_PARSE);
    Paint();
    const win32::Surface& surface = Surface();
    EXPECT_TRUE(surface.SavePng((OutputDir() / "view3d-hud.png").string()));
    // Green in the bottom left is the heads-up display drawn over the scene.
    EXPECT_GT(Count(surface, {0, kHeight / 2, kWidth / 2, kHeight}, Greenish), 20);
    // Half of the parse gauge's 16 cells (a 320-pixel viewport) at the top left, none beyond.
    auto notBackground = [](std::uint32_t p) {
        const Rgb c = ColourOf(p);
        return std::abs(c.r - 51) > 8 || std::abs(c.g - 51) > 8 || std::abs(c.b - 51) > 8;
    };
    // The 320-pixel viewport gives 16 steps, and 5 of 10 lights 8 of them. All 20 possible cell
    // slots are scanned, so any cell lit beyond the eighth would raise the count.
    int cells = 0;
    for (int cell = 0; cell < 20; ++cell) {
        int changed = 0;
        for (int y = 2; y < 10; ++y)
            for (int x = 2 + cell * 9; x < 2 + cell * 9 + 8; ++x)
                changed += notBackground(surface.Pixel(x, y)) ? 1 : 0;
        cells += changed > 0 ? 1 : 0;
    }
    EXPECT_EQ(cells, 8);
}

TEST_F(View3DRoad, HoldingUpWalksTowardTheCube)
{
    view->nSetHUDModeFlagOn(0);
    view->fSetStepUnit(0.3f);
    Paint();
    // The red count before walking is the baseline; the walk should bring the cube closer, so it
    // covers more pixels.
    const int before = Count(Surface(), kLeft, Reddish);
    Key(WM_KEYDOWN, VK_UP);
    for (int tick = 0; tick < 10; ++tick)
        Tick();
    Key(WM_KEYUP, VK_UP);
    EXPECT_TRUE(Surface().SavePng((OutputDir() / "view3d-walked.png").string()));
    EXPECT_GT(Count(Surface(), kLeft, Reddish), before);
}

TEST_F(View3DRoad, AfterItsPaintTheContainerLeavesTheImageInPlace)
{
    view->nSetHUDModeFlagOn(0);
    Paint();
    // The whole pixel buffer is copied, so the comparison is exact.
    const std::vector<std::uint32_t> painted = Surface().Pixels();
    // A paint message with nothing invalid, and the container's own handling of it, change nothing.
    Send(WM_PAINT);
    EXPECT_EQ(Surface().Pixels(), painted);
}

TEST_F(View3DRoad, AWalkModeClickOnATitledObjectReportsItAndOpensIt)
{
    view->nSetHUDModeFlagOn(0);
    cube->SetTitle("cube");
    cube->SetParams("http://example.com/castle.wrl");
    OvexObject* reported = nullptr;
    // The click record's object is kept, to check which object was reported.
    frame->onCommand = [&](int command, LPARAM record) {
        if (command == CMD_OBJECT_CLICKED)
            reported = reinterpret_cast<Ovex3DClickRecord*>(record)->pObject;
    };
    const POINT p = CubeOnScreen();
    // A plain move is enough to set the hit object.
    Send(WM_MOUSEMOVE, 0, At(p.x, p.y));
    EXPECT_EQ(view->pGetHitObject(), cube);
    const _Ovex3dPoint before = Position();
    Click(p);
    EXPECT_EQ(reported, cube);
    // Opening an object with a URL posts the request to open it.
    MSG posted{};
    ASSERT_TRUE(PeekMessage(&posted, window, WM_OVEXCOMM, WM_OVEXCOMM, PM_REMOVE));
    // The command sits in the low word of wParam; PM_REMOVE takes the message off the queue, so it
    // is never dispatched.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(posted.wParam)), CMD_OPENURL);
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    EXPECT_EQ(Position().z, before.z) << "a walk-mode click does not move the camera";
}

TEST_F(View3DRoad, APointModeClickGoesMostOfTheWayToThePointInFifteenTicks)
{
    view->nSetHUDModeFlagOn(0);
    view->nSetNavigationModeFlagOn(NAVIGATION_POINT);
    const POINT p = CubeOnScreen();
    _Ovex3dPickRecord pick;
    // The pick works in viewport coordinates, so the margins are subtracted from the client point.
    Ovex3DPickScene(view->pGetCurrentScene(), p.x - view->nGetLeftMargin(), p.y - view->nGetTopMargin(),
                    camera->pGetCamera(), &pick);
    // Kind 1 is asserted so that the pick fields used below are valid.
    ASSERT_EQ(pick.kind, 1);
    const _Ovex3dPoint start = Position();
    Click(p);
    EXPECT_TRUE(frame->commands.empty()) << "a point-mode click reports nothing";
    for (int tick = 0; tick < 14; ++tick)
        Tick();
    // The move runs toward -z, so before arriving z is still above the target. The target is start
    // + (pick - start) / 1.7, about 59% of the way: a pick 5.5 ahead ends about 3.24 closer.
    EXPECT_GT(Position().z, start.z + (pick.z - start.z) / 1.7f + 0.01f) << "not there before the fifteenth tick";
    // The fifteenth tick should arrive; the sixteenth shows the camera stays there.
    Tick();
    Tick();
    const _Ovex3dPoint end = Position();
    EXPECT_NEAR(end.x, start.x + (pick.x - start.x) / 1.7f, 1e-3);
    EXPECT_NEAR(end.y, start.y + (pick.y - start.y) / 1.7f, 1e-3);
    EXPECT_NEAR(end.z, start.z + (pick.z - start.z) / 1.7f, 1e-3);
}

// After a Point move, whether it has arrived or was cut short by a turn, every key moves as it does in its own
// mode: Walk's Up and Down go forward and back, Fly's A and Z thrust.
TEST_F(View3DRoad, AfterAPointMoveTheKeysOfWalkAndFlyMoveTheCamera)
{
    struct Case {
        int mode;
        int key;
        float forward; // +1 toward the look-at, -1 away
        bool turnMidMove;
    } const cases[] = {
        {CMD_3D_WALK, VK_UP, 1, false},   {CMD_3D_WALK, VK_DOWN, -1, false},
        {CMD_3D_FLY, 'A', 1, false},      {CMD_3D_FLY, 'Z', -1, false},
        {CMD_3D_WALK, VK_DOWN, -1, true}, {CMD_3D_FLY, 'Z', -1, true},
    };
    view->nSetHUDModeFlagOn(0);
    view->fSetStepUnit(0.3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", key " << c.key << (c.turnMidMove ? ", turned" : ""));
        // Each case resets the camera, so every Point move starts from the same place.
        camera->SetPosition(0, 0, 6);
        camera->SetLookAt(0, 0, -1);
        camera->SetLookUp(0, 1, 0);
        Send(WM_COMMAND, CMD_3D_POINT);
        const POINT p = CubeOnScreen();
        ASSERT_GE(p.x, 0);
        const _Ovex3dPoint start = Position();
        Click(p);
        // A Left key held for one tick, one tick into the move, cuts the Point move short.
        if (c.turnMidMove) {
            Tick();
            Key(WM_KEYDOWN, VK_LEFT);
            Tick();
            Key(WM_KEYUP, VK_LEFT);
        }
        for (int tick = 0; tick < 20; ++tick)
            Tick();
        const _Ovex3dPoint there = Position();
        // Asserted because the projection below only means something if the Point move actually
        // went toward the cube.
        ASSERT_LT(there.z, start.z - 0.1f) << "the Point move went toward the cube";

        // The look-at is read after the mode switch and any turn, so the projection uses the
        // direction the keys move along.
        Send(WM_COMMAND, c.mode);
        _Ovex3dPoint lookAt{};
        camera->GetLookAt(&lookAt);
        Key(WM_KEYDOWN, c.key);
        for (int tick = 0; tick < 10; ++tick)
            Tick();
        Key(WM_KEYUP, c.key);
        for (int tick = 0; tick < 10; ++tick)
            Tick();
        const _Ovex3dPoint moved = Position();
        // The displacement projected onto the look-at direction, scaled by that vector's length.
        const float along = (moved.x - there.x) * lookAt.x + (moved.y - there.y) * lookAt.y +
                            (moved.z - there.z) * lookAt.z;
        // After 10 ticks held and 10 released, the camera must have gone more than 1 in the case's
        // direction.
        EXPECT_GT(along * c.forward, 1.0f);
    }
}

// In author mode the object under the mouse takes it: a right drag spins the object (the camera stays), a right
// click opens the object's own menu, and a left drag moves nothing at all.
TEST_F(View3DRoad, InAuthorModeARightDragSpinsTheObjectAndALeftDragMovesNothing)
{
    view->nSetHUDModeFlagOn(0);
    view->nSetNavigationModeFlagOn(NAVIGATION_AUTHOR);
    const POINT p = CubeOnScreen();
    const _Ovex3dPoint camera0 = Position();
    // A mask of red pixels after a fresh paint, so spinning shows as a change in outline.
    const auto redPixels = [&] {
        Paint();
        std::vector<bool> red;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                red.push_back(Reddish(Surface().Pixel(x, y)));
        return red;
    };
    const std::vector<bool> still = redPixels();
    // After three ticks there must be no animation, and the position must be exactly where the
    // test began.
    const auto cameraStays = [&] {
        for (int tick = 0; tick < 3; ++tick)
            Tick();
        const _Ovex3dPoint now = Position();
        EXPECT_EQ(camera->nGetAnimationMode(), 0);
        EXPECT_FLOAT_EQ(now.x, camera0.x);
        EXPECT_FLOAT_EQ(now.y, camera0.y);
        EXPECT_FLOAT_EQ(now.z, camera0.z);
    };
    // Drains any menus tracked earlier, so later takes see only those from this test.
    win32::TakeTrackedPopupMenus();

    Send(WM_MOUSEMOVE, 0, At(p.x, p.y));
    ASSERT_EQ(view->pGetHitObject(), cube);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(p.x, p.y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(p.x + 30, p.y + 10));
    Send(WM_LBUTTONUP, 0, At(p.x + 30, p.y + 10));
    cameraStays();
    // The view's own drag mode stays 0 for a left drag over the object.
    EXPECT_EQ(view->nGetMouseMoveMode(), 0) << "the view's own drag did not start";
    EXPECT_TRUE(redPixels() == still) << "a left drag moves nothing";

    Send(WM_MOUSEMOVE, 0, At(p.x, p.y));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(p.x, p.y));
    Send(WM_MOUSEMOVE, MK_RBUTTON, At(p.x + 20, p.y + 10));
    Send(WM_MOUSEMOVE, MK_RBUTTON, At(p.x + 40, p.y + 25));
    Send(WM_RBUTTONUP, 0, At(p.x + 40, p.y + 25));
    cameraStays();
    EXPECT_TRUE(redPixels() != still) << "a right drag spins the cube in place";
    // Spun about its centre, its outline changes but stays where it was.
    const POINT spun = CubeOnScreen();
    EXPECT_NEAR(spun.x, p.x, 4) << "spun, not moved";
    EXPECT_NEAR(spun.y, p.y, 4) << "spun, not moved";
    // Taking the menus also drains them, so the click below starts from an empty list.
    EXPECT_TRUE(win32::TakeTrackedPopupMenus().empty()) << "a drag opens no menu";

    Send(WM_MOUSEMOVE, 0, At(p.x, p.y));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(p.x, p.y));
    Send(WM_RBUTTONUP, 0, At(p.x, p.y));
    const std::vector<win32::TrackedPopupMenu> menus = win32::TakeTrackedPopupMenus();
    ASSERT_EQ(menus.size(), 1u);
    // The first item names the object's menu, not the view's.
    EXPECT_EQ(menus[0].items.front(), "Cu&t") << "the object's menu, not the view's";
}

TEST_F(View3DRoad, AClickReceiverMayDeleteTheObjectOrTheWholeView)
{
    view->nSetHUDModeFlagOn(0);
    cube->SetTitle("cube");
    const POINT p = CubeOnScreen();

    // The handler deletes the cube from inside the click report and clears the pointer. The view
    // must then have dropped its hit object.
    frame->onCommand = [&](int command, LPARAM) {
        if (command == CMD_OBJECT_CLICKED && cube != nullptr) {
            delete cube;
            cube = nullptr;
        }
    };
    Click(p);
    EXPECT_EQ(cube, nullptr);
    EXPECT_EQ(view->pGetHitObject(), nullptr);

    sphere->SetTitle("sphere");
    frame->onCommand = [&](int command, LPARAM) {
        if (command == CMD_OBJECT_CLICKED && view != nullptr) {
            RecordingView* dying = view;
            view = nullptr;
            delete dying;
        }
    };
    // The cube is gone and CubeOnScreen looks only for red, so the sphere's centre is found from
    // its blue pixels.
    Paint();
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Bluish(Surface().Pixel(x, y)))
                sx += x, sy += y, ++n;
    ASSERT_GT(n, 0);
    Click({static_cast<LONG>(sx / n), static_cast<LONG>(sy / n)});
    // Deleting the view from inside the click report also destroys its window.
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(IsWindow(window));
}
