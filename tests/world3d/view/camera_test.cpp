// The camera's motion model, tick by tick: easing, snapping, the walking tilt limit, clamped arrival, Shift,
// collision roll-back, animated moves, and the report of each move to the frame container.

#include "ovex3dfixture.h"
#include "recording_frame.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/input.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A frame container that keeps the CMD_CAMERA_MOVED records it is sent.
using Frame = RecordingFrame<Ovex3DCameraMovedRecord, CMD_CAMERA_MOVED>;

// A view in which everything behind the plane z = `wall` collides.
class View : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    // Only depth matters: with a wall set, any point whose z lies below it hits obstacle. An empty
    // wall never collides.
    Ovex3DObject* CheckCollision(const _Ovex3dPoint* point) override
    {
        return wall && point->z < *wall ? &obstacle : nullptr;
    }
    std::optional<float> wall;
    // It lives as long as the view, so the pointer CheckCollision returns stays valid.
    Ovex3DObject obstacle{CID_3DOBJECT, nullptr, nullptr, nullptr};
};

class CameraMotion : public Ovex3DTest {
public:
    void SetUp() override
    {
        Ovex3DTest::SetUp();
        // Flagged as a frame, it serves as the container whose records the tests count after each
        // move.
        frame = std::make_unique<Frame>(CID_CONTAINER, nullptr, nullptr, &session);
        frame->nSetContainerClassFlags(CONTAINER_CLASS_FRAME);
        // The view is made a child of the frame. The camera needs the view as its render container
        // to move at all, as WithoutARenderContainerNothingMoves shows.
        view = new View(CID_3DCONTAINER, frame.get(), nullptr, &session);
        camera = std::make_unique<Ovex3DCamera>(CID_3DNODE, nullptr, nullptr, &session);
        camera->pSetCamera(Ovex3DCreateCamera(64, 64, nullptr));
        camera->pSetRenderContainer(view);
        // Shift is part of the thread's keyboard state, so it is cleared at both ends to keep one
        // test's Shift out of another.
        HoldShift(false);
    }
    void TearDown() override
    {
        HoldShift(false);
        camera.reset();
        frame.reset();
        Ovex3DTest::TearDown();
    }

    static void HoldShift(bool held)
    {
        BYTE keys[256] = {};
        // The whole keyboard state is read first so only the Shift byte changes; 0x80 marks the
        // key as held.
        GetKeyboardState(keys);
        keys[VK_SHIFT] = held ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    _Ovex3dPoint Position()
    {
        _Ovex3dPoint p;
        camera->GetPosition(&p);
        return p;
    }
    _Ovex3dPoint LookAt()
    {
        _Ovex3dPoint p;
        camera->GetLookAt(&p);
        return p;
    }

    // Translation toward `target` on one axis from the current position, `step` per tick, no easing.
    void Aim(int axis, float target, float step)
    {
        // The start on every axis is the current position, so the two axes with step 0 stay where
        // they are.
        const _Ovex3dPoint p = Position();
        const float at[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            camera->fSetStartPosition(a, at[a]);
            camera->fSetTargetPosition(a, a == axis ? target : at[a]);
            camera->fSetStep(a, a == axis ? step : 0);
        }
        camera->nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
    }

    OvexSessionMgr session;
    std::unique_ptr<Frame> frame;
    View* view = nullptr;
    std::unique_ptr<Ovex3DCamera> camera;
};

// One row of the motion table: the navigation mode, Shift and optional wall it runs under, how it
// starts, and the value expected after each tick.
struct MotionCase {
    std::string name;
    int navigation = NAVIGATION_WALK;
    bool shift = false;
    std::optional<float> wall;
    // Sets the motion going.
    std::function<void(CameraMotion&, Ovex3DCamera&)> start;
    // What is watched after each tick.
    std::function<float(CameraMotion&, Ovex3DCamera&)> watch;
    std::vector<float> expected;
    // StepMotion's answers, one per tick.
    std::vector<int> answers;
    // How many ticks reported a move to the frame.
    std::size_t reports = 0;
};

class CameraMotionTable : public CameraMotion {
public:
    // Puts the camera back at the origin, looking down -z, with every motion, angle total and
    // record cleared, so each row starts from the same state whatever the previous row left.
    void Run(const MotionCase& c)
    {
        SCOPED_TRACE(c.name);
        camera->ResetMotion();
        camera->nSetAnimationMode(0);
        camera->nSetAccelerationMode(0);
        camera->SetPosition(0, 0, 0);
        camera->SetLookAt(0, 0, -1);
        camera->SetLookUp(0, 1, 0);
        camera->fSetTiltTotal(0);
        camera->fSetBankAngle(0);
        camera->fSetPanTotal(0);
        frame->records.clear();
        view->nSetNavigationModeFlagOn(c.navigation);
        view->wall = c.wall;
        if (c.wall)
            view->lSetOptionsOn(VIEW3D_OPTION_COLLISION);
        else
            view->lSetOptionsOff(VIEW3D_OPTION_COLLISION);
        HoldShift(c.shift);
        c.start(*this, *camera);
        // The number of ticks is the length of expected. answers may be shorter, and an empty list
        // leaves StepMotion's answers unchecked.
        for (std::size_t tick = 0; tick < c.expected.size(); ++tick) {
            const int answer = camera->StepMotion();
            if (tick < c.answers.size()) {
                EXPECT_EQ(answer, c.answers[tick]) << "tick " << tick + 1;
            }
            EXPECT_NEAR(c.watch(*this, *camera), c.expected[tick], 1e-4) << "tick " << tick + 1;
        }
        // Reports are counted over the whole row, one for each tick that moved the camera.
        EXPECT_EQ(frame->records.size(), c.reports);
        HoldShift(false);
    }
};

float ZVelocity(CameraMotion&, Ovex3DCamera& camera) { return camera.fGetVelocity(CAMERA_AXIS_Z); }
float TiltTotal(CameraMotion&, Ovex3DCamera& camera) { return camera.fGetTiltTotal(); }

void Accelerate(Ovex3DCamera& camera, float target)
{
    // Current and start velocity both begin at zero. The acceleration flag makes the velocity ease
    // toward the target instead of jumping to it.
    camera.fSetVelocity(CAMERA_AXIS_Z, 0);
    camera.fSetStartVelocity(CAMERA_AXIS_Z, 0);
    camera.fSetTargetVelocity(CAMERA_AXIS_Z, target);
    camera.nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
    camera.nSetAccelerationModeFlagOn(CAMERA_MOTION_TRANSLATE);
}

TEST_F(CameraMotionTable, EachMotionRunsTickByTickAndEndsOnItsTarget)
{
    const auto z = [](CameraMotion& t, Ovex3DCamera&) { return t.Position().z; };
    // forward is -z because the camera looks down -z, so forward steps make z fall.
    const auto forward = [](CameraMotion& t, Ovex3DCamera&) { return -t.Position().z; };
    // Easing as the expected values trace it: walking adds a fifth of 0.75, which is 0.15 per
    // tick. At 0.30 it is 0.45 short, under 0.5, so tick 2 snaps to 0.75. Flying adds 0.075 and
    // snaps from 0.30 on tick 4.
    const std::vector<MotionCase> cases = {
        {"walking eases a fifth of the way per tick and snaps within 0.5", NAVIGATION_WALK, false, {},
         [](CameraMotion&, Ovex3DCamera& c) { Accelerate(c, 0.75f); }, ZVelocity, {0.15f, 0.75f, 0.75f}, {1, 1, 1}, 3},
        {"flying eases a tenth of the way and snaps on the fourth tick", NAVIGATION_FLY, false, {},
         [](CameraMotion&, Ovex3DCamera& c) { Accelerate(c, 0.75f); }, ZVelocity,
         {0.075f, 0.15f, 0.225f, 0.75f}, {1, 1, 1, 1}, 4},
        {"a velocity less than 0.5 short snaps at once", NAVIGATION_WALK, false, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // Start and target are both 0.3, so there is nothing to add. The 0.3 gap from the
             // current 0 is under 0.5, so it snaps on tick 1.
             Accelerate(c, 0.3f);
             c.fSetStartVelocity(CAMERA_AXIS_Z, 0.3f);
         },
         ZVelocity, {0.3f}, {1}, 1},
        {"walking tilts no further than 45 degrees", NAVIGATION_WALK, false, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // Steps of 4 reach 44 on tick 11. A twelfth step would pass 45, so walking stays at
             // 44 and answers 0 with no report, giving 11 reports.
             c.fSetTiltStep(4);
             c.nSetAnimationModeFlagOn(CAMERA_MOTION_TILT);
         },
         TiltTotal, {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 44, 44}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, 11},
        {"flying tilts without a limit", NAVIGATION_FLY, false, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // Flying passes 44 to reach 48; its answers are not checked.
             c.fSetTiltStep(4);
             c.nSetAnimationModeFlagOn(CAMERA_MOTION_TILT);
         },
         TiltTotal, {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48}, {}, 12},
        {"a target 10 ahead at 4 a tick: 4, 8, then exactly 10", NAVIGATION_WALK, false, {},
         [](CameraMotion& t, Ovex3DCamera&) { t.Aim(CAMERA_AXIS_Z, 10, 4); }, z, {4, 8, 10, 10}, {1, 1, 1, 0}, 3},
        {"the overshoot clamp counts across zero", NAVIGATION_WALK, false, {},
         [](CameraMotion& t, Ovex3DCamera& c) {
             // From -2 toward 3 at 10 a tick, the distance left counts across zero as 5, so one
             // step lands exactly on 3 instead of 8. In the same way, the row before goes 4, 8,
             // then 10 instead of 12.
             c.SetPosition(0, 0, -2);
             t.Aim(CAMERA_AXIS_Z, 3, 10);
         },
         z, {3, 3}, {1, 0}, 1},
        {"only turning answers 1 and reports no move", NAVIGATION_WALK, false, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // The position stays at the origin while the look-at turns from -z to +x over 2
             // ticks. Halfway is 45 degrees, so x = sqrt(0.5). With no change of position, no tick
             // reports a move.
             c.AnimateTo(0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2);
         },
         [](CameraMotion& t, Ovex3DCamera&) { return t.LookAt().x; }, {std::sqrt(0.5f), 1, 1}, {1, 1, 0}, 0},
        {"Shift triples a translation step", NAVIGATION_WALK, true, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // With Shift held, a step of 1 moves 3 per tick, so forward reads 3 and then 6.
             c.fSetStep(CAMERA_AXIS_Z, 1);
             c.nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
         },
         forward, {3, 6}, {1, 1}, 2},
        {"Shift doubles a tilt step", NAVIGATION_FLY, true, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // A tilt step of 4 becomes 8 per tick under Shift.
             c.fSetTiltStep(4);
             c.nSetAnimationModeFlagOn(CAMERA_MOTION_TILT);
         },
         TiltTotal, {8, 16}, {1, 1}, 2},
        {"Shift doubles a pan step", NAVIGATION_WALK, true, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // A pan step of 5 becomes 10 per tick.
             c.fSetPanStep(5);
             c.nSetAnimationModeFlagOn(CAMERA_MOTION_PAN);
         },
         [](CameraMotion&, Ovex3DCamera& c) { return c.fGetPanTotal(); }, {10, 20}, {1, 1}, 2},
        {"Shift makes a bank step half as large again", NAVIGATION_FLY, true, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // A bank step of 2 becomes 3 under Shift. The target of 30 is far enough that two
             // ticks do not reach it.
             c.fSetBankStep(2);
             c.fSetBankTarget(30);
             c.nSetAnimationModeFlagOn(CAMERA_MOTION_BANK);
         },
         [](CameraMotion&, Ovex3DCamera& c) { return c.fGetBankAngle(); }, {3, 6}, {1, 1}, 2},
        {"a bank divisor of 0 counts as 1", NAVIGATION_FLY, false, {},
         [](CameraMotion&, Ovex3DCamera& c) {
             // With the divisor taken as 1, eased banking reaches the target of 20 on the first
             // tick, and tick 2 answers 0.
             c.fSetBankTarget(20);
             c.nSetAnimationModeFlagOn(CAMERA_MOTION_BANK);
             c.nSetAccelerationModeFlagOn(CAMERA_MOTION_BANK);
         },
         [](CameraMotion&, Ovex3DCamera& c) { return c.fGetBankAngle(); }, {20, 20}, {1, 0}, 1},
        {"a collision puts the camera back and reports nothing", NAVIGATION_WALK, false, -1.5f,
         [](CameraMotion&, Ovex3DCamera& c) {
             // With the wall at z = -1.5, tick 1 reaches -1. Tick 2 would reach -2, beyond the
             // wall, so the camera is put back to -1, answers 0 and reports nothing, and tick 3
             // does the same.
             c.fSetStep(CAMERA_AXIS_Z, 1);
             c.nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
         },
         forward, {1, 1, 1}, {1, 0, 0}, 1},
    };
    for (const MotionCase& c : cases)
        Run(c);
}

TEST_F(CameraMotion, AMovedTickSendsTheCameraMatrixToTheFrame)
{
    camera->SetPosition(1, 2, 3);
    camera->fSetStep(CAMERA_AXIS_X, 1);
    camera->nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
    // One step along x moves the camera, so exactly one record is sent.
    ASSERT_EQ(camera->StepMotion(), 1);
    ASSERT_EQ(frame->records.size(), 1u);
    float ltm[16];
    camera->GetLTM(ltm);
    // The record carries the camera's matrix as it stands after the move.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(frame->records[0].ltm[i], ltm[i]) << i;
    EXPECT_EQ(frame->records[0].nTag, CAMERA_MOVED_TAG);
}

TEST_F(CameraMotion, AnAnimatedMoveTowardAnUnnormalisedLookAtIsOverByTheTickAfterItsLast)
{
    // The look-at target is a point-like vector the kit keeps only as a direction; a quarter turn to the
    // right with the position 3 units away.
    camera->AnimateTo(33, 3, 0, -4, 40, 0, -40, 0, 5, 0, 15);
    for (int tick = 1; tick <= 15; ++tick)
        EXPECT_EQ(camera->StepMotion(), 1) << "tick " << tick;
    EXPECT_EQ(camera->StepMotion(), 0) << "tick 16 has nothing left to do";
    // Once the move is over, the translate and orient flags are cleared.
    EXPECT_EQ(camera->nGetAnimationMode() & (CAMERA_MOTION_TRANSLATE | CAMERA_MOTION_ORIENT), 0);
    const _Ovex3dPoint p = Position();
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.z, -4);
    const _Ovex3dPoint look = LookAt();
    EXPECT_NEAR(look.x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(look.z, -std::sqrt(0.5f), 1e-4);
}

TEST_F(CameraMotion, WithoutARenderContainerNothingMoves)
{
    // Without a render container, StepMotion answers 0 and the position stays put even with a step
    // set.
    camera->pSetRenderContainer(nullptr);
    camera->fSetStep(CAMERA_AXIS_Z, 1);
    camera->nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
    EXPECT_EQ(camera->StepMotion(), 0);
    EXPECT_EQ(Position().z, 0);
}

TEST_F(CameraMotion, ACopyKeepsNeitherKitCameraNorRenderContainer)
{
    // The unique_ptr owns the copy. The view window base is expected at its default,
    // CAMERA_VIEW_WINDOW_BASE.
    std::unique_ptr<OvexObject> copy(camera->Clone(nullptr, nullptr));
    auto* copied = dynamic_cast<Ovex3DCamera*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->pGetCamera(), nullptr);
    EXPECT_EQ(copied->pGetRenderContainer(), nullptr);
    EXPECT_FLOAT_EQ(copied->fGetViewWindowBase(), CAMERA_VIEW_WINDOW_BASE);
}

} // namespace
