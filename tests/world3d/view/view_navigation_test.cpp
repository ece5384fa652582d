// Mouse and keys in the 3D view: drags, clicks, the orbit, the held keys and their easing.

#include "viewwindowfixture.h"

#include <cmath>

// Adds two helpers to the shared window fixture, so a test can drive the view with messages and
// then read the camera's forward motion and position.
class View3DNavigation : public ViewWindowTest {
protected:
    // Advances the view by count timer ticks and records the camera's z-axis velocity after each
    // one, so a whole easing curve can be compared at once; the vector has exactly count entries,
    // and a count of 0 gives an empty one.
    std::vector<float> Ticks(int count)
    {
        std::vector<float> velocities;
        for (int i = 0; i < count; ++i) {
            Tick();
            velocities.push_back(camera->fGetVelocity(CAMERA_AXIS_Z));
        }
        return velocities;
    }
    _Ovex3dPoint Position()
    {
        // Zero-initialised, so any field GetPosition leaves unwritten reads as 0 rather than
        // garbage.
        _Ovex3dPoint p{};
        camera->GetPosition(&p);
        return p;
    }
};

// Compares a float vector with expected element by element, within 1e-4. A size mismatch fails
// without a message. The first value off by more than that names its 1-based tick, e.g. "tick 3:
// 4.4 instead of 4.5".
MATCHER_P(NearlyEach, expected, "")
{
    if (arg.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        if (std::fabs(arg[i] - expected[i]) > 1e-4f) {
            *result_listener << "tick " << i + 1 << ": " << arg[i] << " instead of " << expected[i];
            return false;
        }
    }
    return true;
}

// The curves scale with the step unit: 0.15 of the unit per tick toward a target of 0.75 of the
// unit. With unit 1, the first release tick gives 0.75 - 0.15 = 0.6.
TEST_F(View3DNavigation, UpHeldAndReleasedEasesTheForwardVelocity)
{
    struct Case {
        float unit;
        std::vector<float> held, released;
    } const cases[] = {
        // 1.5 more per tick up to 7.5 on the fifth; back to 0 in five ticks.
        {10, {1.5f, 3, 4.5f, 6, 7.5f}, {6, 4.5f, 3, 1.5f, 0}},
        // 0.15 on the first tick, then less than 0.5 short: it snaps to 0.75; and back to 0 on the second.
        {1, {0.15f, 0.75f, 0.75f}, {0.6f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step unit " << c.unit);
        // Each case starts from rest, so the second case's curve is not bent by velocity left over
        // from the first.
        camera->ResetMotion();
        view->fSetStepUnit(c.unit);
        Key(WM_KEYDOWN, VK_UP);
        Key(WM_KEYDOWN, VK_UP); // auto-repeat changes nothing
        EXPECT_THAT(Ticks(static_cast<int>(c.held.size())), NearlyEach(c.held));
        Key(WM_KEYUP, VK_UP);
        // The release curve is measured from the last held velocity: 7.5 for unit 10 and 0.75 for
        // unit 1.
        EXPECT_THAT(Ticks(static_cast<int>(c.released.size())), NearlyEach(c.released));
    }
}

// Up, then Down, cancel each other. When Down is released, the velocity is expected to restart
// from exactly 0, not from what the Up and Down tick left. The target goes back to Up's 0.75, and
// only the next tick makes the velocity positive.
TEST_F(View3DNavigation, ReleasingOneOfTwoOppositeKeysResumesTheOtherFromRest)
{
    Key(WM_KEYDOWN, VK_UP);
    Tick();
    Key(WM_KEYDOWN, VK_DOWN);
    Tick();
    Key(WM_KEYUP, VK_DOWN);
    EXPECT_EQ(camera->fGetVelocity(CAMERA_AXIS_Z), 0);
    EXPECT_FLOAT_EQ(camera->fGetTargetVelocity(CAMERA_AXIS_Z), 0.75f);
    Tick();
    EXPECT_GT(camera->fGetVelocity(CAMERA_AXIS_Z), 0);
}

// In fly mode, Up sets a tilt target velocity of 4 and leaves the forward target at 0; 'A' then
// gives a forward target of 0.75, and 'E' a bank target of 45.
TEST_F(View3DNavigation, FlyingTheArrowsPitchAndTheLettersThrust)
{
    view->nSetNavigationModeFlagOn(NAVIGATION_FLY);
    Key(WM_KEYDOWN, VK_UP);
    EXPECT_FLOAT_EQ(camera->fGetTiltTargetVelocity(), 4);
    // Only the tilt bit is tested, so other animation bits may also be set.
    EXPECT_NE(camera->nGetAnimationMode() & CAMERA_MOTION_TILT, 0);
    EXPECT_EQ(camera->fGetTargetVelocity(CAMERA_AXIS_Z), 0);
    Key(WM_KEYDOWN, 'A');
    EXPECT_FLOAT_EQ(camera->fGetTargetVelocity(CAMERA_AXIS_Z), 0.75f);
    Key(WM_KEYDOWN, 'E');
    EXPECT_FLOAT_EQ(camera->fGetBankTarget(), 45);
}

TEST_F(View3DNavigation, QAndEAreIdleOutsideFlyMode)
{
    // Motion and animation mode are cleared for each mode, so any bit or bank target left by Q or
    // E would show; the mode value is streamed into the failure message to name the case.
    for (int mode : {NAVIGATION_WALK, NAVIGATION_POINT, NAVIGATION_AUTHOR}) {
        view->nSetNavigationModeFlagOn(mode);
        camera->ResetMotion();
        camera->nSetAnimationMode(0);
        for (int key : {'Q', 'E'}) {
            Key(WM_KEYDOWN, key);
            Key(WM_KEYUP, key);
        }
        EXPECT_EQ(camera->nGetAnimationMode(), 0) << mode;
        EXPECT_EQ(camera->fGetBankTarget(), 0) << mode;
    }
}

// All three phases share the view's state, and menus keeps growing, so the expected counts are 1,
// 1, then 2.
TEST_F(View3DNavigation, ARightClickOpensTheMenuAndARightDragSpinsOn)
{
    // A click: under 8 pixels of movement.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(100, 100));
    // (5, -3) from the press stays a click.
    Send(WM_MOUSEMOVE, MK_RBUTTON, At(105, 97));
    Send(WM_RBUTTONUP, 0, At(105, 97));
    ASSERT_EQ(view->menus.size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(view->nGetMouseMoveMode(), 0);

    // A drag, released while still moving: the orbit goes on without the mouse.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(100, 100));
    Send(WM_MOUSEMOVE, MK_RBUTTON, At(120, 100));
    Send(WM_MOUSEMOVE, MK_RBUTTON, At(140, 104));
    // The release comes while the pointer is still moving, which leaves the orbit running with its
    // last steps, -10 pan and 2 tilt.
    Send(WM_RBUTTONUP, 0, At(150, 104));
    EXPECT_EQ(view->menus.size(), 1u);
    EXPECT_NE(camera->nGetAnimationMode() & CAMERA_MOTION_ORBIT, 0);
    EXPECT_FLOAT_EQ(camera->fGetOrbitPanStep(), -10);
    EXPECT_FLOAT_EQ(camera->fGetOrbitTiltStep(), 2);
    // The counter is reset so that the one tick after release is counted alone: the orbit by
    // itself drives one render per tick.
    view->renders = 0;
    Tick();
    EXPECT_EQ(view->renders, 1);

    // The next right button down stops it; released as a click, it opens the menu and ends the orbit.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(100, 100));
    // These are exact zeros: the press stops the steps at once, before the release decides between
    // click and drag.
    EXPECT_EQ(camera->fGetOrbitPanStep(), 0);
    EXPECT_EQ(camera->fGetOrbitTiltStep(), 0);
    Send(WM_RBUTTONUP, 0, At(100, 100));
    EXPECT_EQ(camera->nGetAnimationMode() & CAMERA_MOTION_ORBIT, 0);
    EXPECT_EQ(view->menus.size(), 2u);
}

// The camera at (3, 4, 0) is 5 from the origin, so with nothing picked the press is expected to
// set a radius of 5. Zeroing the radius before each mode proves that the press sets it.
TEST_F(View3DNavigation, TheOrbitRadiusIsTheDistanceFromTheOriginWithoutAPickedPoint)
{
    camera->SetPosition(3, 4, 0);
    for (int mode : {NAVIGATION_WALK, NAVIGATION_POINT}) {
        view->nSetNavigationModeFlagOn(mode);
        camera->fSetOrbitRadius(0);
        Send(WM_RBUTTONDOWN, MK_RBUTTON, At(5, 5)); // a corner: nothing to pick
        EXPECT_FLOAT_EQ(camera->fGetOrbitRadius(), 5) << mode;
        Send(WM_RBUTTONUP, 0, At(5, 5));
    }
}

TEST_F(View3DNavigation, AViewportWithoutSizeMakesNoDeltas)
{
    // Each size has at least one zero side. Every derived delta and step must stay finite, not an
    // infinity or NaN, which a division by that zero would give.
    for (auto [width, height] : {std::pair{0L, 240L}, {320L, 0L}, {0L, 0L}}) {
        view->lSetViewportWidth(width);
        view->lSetViewportHeight(height);
        Send(WM_LBUTTONDOWN, MK_LBUTTON | 0x08, At(100, 100)); // with Ctrl: tilt as well
        Send(WM_MOUSEMOVE, MK_LBUTTON, At(140, 150));
        EXPECT_TRUE(std::isfinite(view->fGetMouseDeltaX()));
        EXPECT_TRUE(std::isfinite(view->fGetMouseDeltaY()));
        EXPECT_TRUE(std::isfinite(camera->fGetTiltStep()));
        Send(WM_LBUTTONUP, 0, At(140, 150));
        // A plain drag follows because the pan and forward steps are checked only after a drag
        // without Ctrl.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 100));
        Send(WM_MOUSEMOVE, MK_LBUTTON, At(140, 150));
        EXPECT_TRUE(std::isfinite(camera->fGetPanStep()));
        EXPECT_TRUE(std::isfinite(camera->fGetStep(CAMERA_AXIS_Z)));
        Send(WM_LBUTTONUP, 0, At(140, 150));
    }
}

// The press at (160, 120) is the middle of a 320 x 240 viewport. The move of 32 left and 24 up is
// a tenth of each side. With unit 2 that gives a forward step of 0.1 * 6 * 2 = 1.2 and a pan step
// of 0.1 * 12 = 1.2.
TEST_F(View3DNavigation, ALeftDragWalksAndTurnsWhileHeld)
{
    view->fSetStepUnit(2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(160, 120));
    EXPECT_EQ(GetCapture(), window);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(128, 96)); // a tenth of the width left, a tenth of the height up
    EXPECT_FLOAT_EQ(camera->fGetStep(CAMERA_AXIS_Z), 0.1f * 6 * 2);
    EXPECT_FLOAT_EQ(camera->fGetPanStep(), 0.1f * 12);
    const _Ovex3dPoint before = Position();
    Tick();
    const _Ovex3dPoint after = Position();
    EXPECT_NE(before.z, after.z);
    Send(WM_LBUTTONUP, 0, At(128, 96));
    EXPECT_EQ(GetCapture(), nullptr);
    // Unlike a right drag released while moving, a left release ends all motion at once.
    EXPECT_EQ(camera->nGetAnimationMode(), 0);
    EXPECT_EQ(view->nGetMouseMoveMode(), 0);
}

// A click near the corner picks nothing. After 20 ticks the position must still be exactly (0, 0,
// 10), so no point move starts without a picked point.
TEST_F(View3DNavigation, APointModeClickOnEmptySpaceStaysWhereItIs)
{
    view->nSetNavigationModeFlagOn(NAVIGATION_POINT);
    camera->SetPosition(0, 0, 10);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    Send(WM_LBUTTONUP, 0, At(3, 3));
    for (int i = 0; i < 20; ++i)
        Tick();
    const _Ovex3dPoint p = Position();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 10);
}

// Both double-click messages return 0 and leave no menu and no drag mode.
TEST_F(View3DNavigation, DoubleClicksAreSwallowed)
{
    EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(10, 10)), 0);
    EXPECT_EQ(Send(WM_RBUTTONDBLCLK, MK_RBUTTON, At(10, 10)), 0);
    EXPECT_TRUE(view->menus.empty());
    EXPECT_EQ(view->nGetMouseMoveMode(), 0);
}

TEST_F(View3DNavigation, KeysOfAViewNotReadyGoOnToTheContainer)
{
    // While the view is not ready, its handlers return 1 for keys and the right-button release,
    // handing them to the container, and no key state is recorded.
    view->bSetReadyToRender(0);
    EXPECT_EQ(view->HandleKeyDown(window, VK_UP, 0), 1);
    EXPECT_EQ(view->HandleKeyUp(window, VK_UP, 0), 1);
    EXPECT_EQ(view->HandleRButtonUp(window, 10, 10, 0), 1);
    EXPECT_EQ(view->bGetKeyState(0), 0);
    view->bSetReadyToRender(1);
    // Once the view is ready, a return of 0 means the key was taken.
    EXPECT_EQ(view->HandleKeyDown(window, VK_UP, 0), 0);
    EXPECT_EQ(view->HandleKeyDown(window, VK_F5, 0), 0) << "any other key is taken and does nothing";
}

TEST_F(View3DNavigation, OnlyAViewEmbeddedInAPageAnswersThePaletteQuery)
{
    // With no container flag, and with 0x10, the view returns 0; only after 0x08 is set does it
    // answer 1.
    EXPECT_EQ(Send(WM_QUERYNEWPALETTE), 0);
    view->SetContainerClassFlagOn(0x10);
    EXPECT_EQ(Send(WM_QUERYNEWPALETTE), 0);
    view->SetContainerClassFlagOn(0x08);
    EXPECT_EQ(Send(WM_QUERYNEWPALETTE), 1);
}
