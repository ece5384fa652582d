// The camera's motion model: easing of the velocities, clamping of the steps so that no motion passes its
// target, and one tick of motion. Values within a small tolerance of their target take the target, so a
// motion ends on time instead of chasing a float it can never hit.

#include "world3d/view/ovex3dcamera.h"

#include "kit/core/messageids.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/input.h"
#include "world3d/view/ovex3dcontainer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Velocities snap to their target when they come closer than this.
constexpr float kVelocitySnap = 0.5f;
// Shift multiplies translation steps, tilt and pan steps, and bank steps.
constexpr float kShiftTranslate = 3.0f;
constexpr float kShiftTurn = 2.0f;
constexpr float kShiftBank = 1.5f;

bool Arrived(float value, float target)
{
    return std::fabs(target - value) <= CAMERA_ARRIVAL_TOLERANCE * std::max(1.0f, std::fabs(target));
}

// The step that keeps `value + step` from passing `target`: the remaining distance, signed toward it.
float Clamped(float value, float step, float target)
{
    const bool passes = (step > 0 && value + step > target) || (step < 0 && value + step < target);
    if (!passes)
        return step;
    const float remaining = std::fabs(target - value);
    return target < value ? -remaining : remaining;
}

// One easing tick of a velocity toward its target; true when it has reached it.
bool Ease(float& velocity, float target, float start, float ticks)
{
    if (velocity != target)
        velocity += (target - start) / ticks;
    if (std::fabs(target - velocity) < kVelocitySnap)
        velocity = target;
    return velocity == target;
}

float Length(const _Ovex3dPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool Normalised(_Ovex3dPoint& v)
{
    const float length = Length(v);
    if (!(length > 0) || !std::isfinite(length))
        return false;
    v = {v.x / length, v.y / length, v.z / length};
    return true;
}

float* Component(_Ovex3dPoint& v, int index) { return index == 0 ? &v.x : index == 1 ? &v.y : &v.z; }

bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

} // namespace

void Ovex3DCamera::ResetMotion()
{
    for (Ovex3DCameraAxis& axis : axes)
        axis = {};
    fPanStep = 0;
    fBankTarget = 0;
    fBankStep = 0;
    fBankDivisor = 0;
    fTiltStep = 0;
    fTiltVelocity = 0;
    fTiltTargetVelocity = 0;
    fTiltStartVelocity = 0;
    fOrbitPanStep = 0;
    fOrbitTiltStep = 0;
    ptTargetLookAt = ptStartLookAt = ptLookAtStep = {};
    ptTargetLookUp = ptStartLookUp = ptLookUpStep = {};
}

void Ovex3DCamera::UpdateVelocities()
{
    Ovex3DContainer* view = pRenderContainer.Get();
    const bool flying = view != nullptr && view->nGetNavigationMode() == NAVIGATION_FLY;
    const float ticks = flying ? 10.0f : 5.0f;
    const int animation = nGetAnimationMode();
    const int acceleration = nGetAccelerationMode();

    if ((animation & CAMERA_MOTION_TRANSLATE) != 0) {
        if ((acceleration & CAMERA_MOTION_TRANSLATE) != 0) {
            bool reached = true;
            for (int axis : {CAMERA_AXIS_Z, CAMERA_AXIS_X, CAMERA_AXIS_Y}) {
                Ovex3DCameraAxis& a = axes[axis];
                reached = Ease(a.fVelocity, a.fTargetVelocity, a.fStartVelocity, ticks) && reached;
                a.fStep = a.fVelocity;
            }
            if (reached) {
                nSetAccelerationModeFlagOff(CAMERA_MOTION_TRANSLATE);
                if (axes[0].fVelocity == 0 && axes[1].fVelocity == 0 && axes[2].fVelocity == 0)
                    nSetAnimationModeFlagOff(CAMERA_MOTION_TRANSLATE);
            }
        }
        _Ovex3dPoint p;
        GetPosition(&p);
        const float position[CAMERA_AXES] = {p.x, p.y, p.z};
        for (int axis = 0; axis < CAMERA_AXES; ++axis) {
            if (axis == CAMERA_AXIS_Z && (animation & CAMERA_MOTION_APPROACH) != 0)
                continue;
            Ovex3DCameraAxis& a = axes[axis];
            if (a.fTarget != a.fStart)
                a.fStep = Clamped(position[axis], a.fStep, a.fTarget);
        }
    }

    if ((animation & CAMERA_MOTION_TILT) != 0 && (acceleration & CAMERA_MOTION_TILT) != 0) {
        if (Ease(fTiltVelocity, fTiltTargetVelocity, fTiltStartVelocity, ticks)) {
            nSetAccelerationModeFlagOff(CAMERA_MOTION_TILT);
            if (fTiltVelocity == 0)
                nSetAnimationModeFlagOff(CAMERA_MOTION_TILT);
        }
        fTiltStep = fTiltVelocity;
    }

    if ((animation & CAMERA_MOTION_BANK) != 0) {
        if ((acceleration & CAMERA_MOTION_BANK) != 0 && fBankAngle != fBankTarget) {
            // A divisor of 0 (after ResetMotion) spreads the turn over one tick.
            const float divisor = fBankDivisor != 0 ? std::fabs(fBankDivisor) : 1.0f;
            const float step = std::max(std::fabs(std::fabs(fBankAngle) - std::fabs(fBankTarget)) / divisor, 1.0f);
            fBankStep = fBankTarget < fBankAngle ? -step : step;
        }
        fBankStep = Clamped(fBankAngle, fBankStep, fBankTarget);
    }

    if ((animation & CAMERA_MOTION_ORIENT) != 0) {
        // Against the orientation the animation has reached (see StepOrientation).
        for (int c = 0; c < 3; ++c) {
            *Component(ptLookAtStep, c) = Clamped(*Component(ptStartLookAt, c), *Component(ptLookAtStep, c),
                                                  *Component(ptTargetLookAt, c));
            *Component(ptLookUpStep, c) = Clamped(*Component(ptStartLookUp, c), *Component(ptLookUpStep, c),
                                                  *Component(ptTargetLookUp, c));
        }
    }
}

int Ovex3DCamera::StepMotion()
{
    const OvexWeak<Ovex3DContainer> viewRef = pRenderContainer;
    Ovex3DContainer* view = viewRef.Get();
    if (view == nullptr)
        return 0;
    UpdateVelocities();
    const bool shift = ShiftHeld();
    const bool walking = view->nGetNavigationMode() == NAVIGATION_WALK;
    int moved = 0;
    int turned = 0;

    if ((nGetAnimationMode() & CAMERA_MOTION_TRANSLATE) != 0) {
        _Ovex3dPoint before;
        GetPosition(&before);
        if (walking)
            Tilt(-fTiltTotal);
        const float forward = StepTranslation(before, shift);
        if (walking)
            Tilt(fTiltTotal);
        if ((view->lGetOptions() & VIEW3D_OPTION_COLLISION) != 0) {
            _Ovex3dPoint after;
            GetPosition(&after);
            if (view->CheckCollision(&after) != nullptr) {
                SetPosition(before.x, before.y, before.z);
                return 0;
            }
        }
        if (bParallelProjection)
            ZoomParallel(forward);
        CheckProximityContainers();
        // A proximity check may have closed the view.
        if (!viewRef.IsLive())
            return 1;
        moved = 1;
    }

    if ((nGetAnimationMode() & CAMERA_MOTION_TILT) != 0) {
        const float step = shift ? fTiltStep * kShiftTurn : fTiltStep;
        const float total = fTiltTotal + step;
        if (!walking || std::fabs(total) <= CAMERA_WALK_TILT_LIMIT) {
            fTiltTotal = total;
            Revolve(-fBankAngle);
            Tilt(step);
            Revolve(fBankAngle);
            moved = 1;
        }
    }

    if ((nGetAnimationMode() & CAMERA_MOTION_PAN) != 0) {
        const float step = shift ? fPanStep * kShiftTurn : fPanStep;
        Revolve(-fBankAngle);
        if (walking)
            Tilt(-fTiltTotal);
        Pan(step);
        fPanTotal += step;
        if (walking)
            Tilt(fTiltTotal);
        Revolve(fBankAngle);
        moved = 1;
    }

    if ((nGetAnimationMode() & CAMERA_MOTION_BANK) != 0) {
        const float step = shift ? fBankStep * kShiftBank : fBankStep;
        fBankAngle += step;
        if (Arrived(fBankAngle, fBankTarget)) {
            fBankAngle = fBankTarget;
            fBankStep = 0;
            if ((nGetAccelerationMode() & CAMERA_MOTION_BANK) != 0) {
                nSetAccelerationModeFlagOff(CAMERA_MOTION_BANK);
                nSetAnimationModeFlagOff(CAMERA_MOTION_BANK);
            }
        }
        // The camera turns by what the angle took, so the two stay in step.
        Revolve(step);
        moved = 1;
    }

    if ((nGetAnimationMode() & CAMERA_MOTION_ORBIT) != 0) {
        VCMove(0, 0, fOrbitRadius);
        Pan(fOrbitPanStep);
        Tilt(fOrbitTiltStep);
        VCMove(0, 0, -fOrbitRadius);
        moved = 1;
    }

    if ((nGetAnimationMode() & CAMERA_MOTION_ORIENT) != 0) {
        StepOrientation();
        turned = 1;
    }

    if (moved == 1)
        ReportMove(view);
    return moved != 0 || turned != 0 ? 1 : 0;
}

float Ovex3DCamera::StepTranslation(const _Ovex3dPoint& position, bool shift)
{
    const bool targeted = axes[0].fTarget != axes[0].fStart || axes[1].fTarget != axes[1].fStart ||
                          axes[2].fTarget != axes[2].fStart;
    if (!targeted) {
        const float scale = shift ? kShiftTranslate : 1.0f;
        VCMove(axes[0].fStep * scale, axes[1].fStep * scale, axes[2].fStep * scale);
        return axes[2].fStep * scale;
    }
    const float now[CAMERA_AXES] = {position.x, position.y, position.z};
    float next[CAMERA_AXES];
    for (int axis = 0; axis < CAMERA_AXES; ++axis) {
        Ovex3DCameraAxis& a = axes[axis];
        next[axis] = now[axis] + a.fStep;
        if (Arrived(next[axis], a.fTarget)) {
            next[axis] = a.fTarget;
            a.fStep = 0;
        }
    }
    const float zStep = axes[CAMERA_AXIS_Z].fStep;
    const bool over = axes[0].fStep == 0 && axes[1].fStep == 0 && axes[2].fStep == 0;
    if (over)
        nSetAnimationModeFlagOff(CAMERA_MOTION_TRANSLATE);
    if ((nGetAnimationMode() & CAMERA_MOTION_APPROACH) != 0) {
        _Ovex3dPoint lookAt, lookUp;
        GetLookAt(&lookAt);
        GetLookUp(&lookUp);
        Point(axes[0].fTarget, axes[1].fTarget, axes[2].fTarget);
        VCMove(0, 0, shift ? zStep * kShiftTranslate : zStep);
        SetLookAt(lookAt.x, lookAt.y, lookAt.z);
        SetLookUp(lookUp.x, lookUp.y, lookUp.z);
    } else {
        SetPosition(next[0], next[1], next[2]);
    }
    // The move is over: its targets go with it, so that the next motion is not held to them.
    if (over) {
        for (Ovex3DCameraAxis& a : axes)
            a.fTarget = a.fStart = 0;
    }
    return 0;
}

void Ovex3DCamera::ZoomParallel(float forward)
{
    // As a perspective view of the default slope shows what lies at the distance where it shows as much as
    // this view: the base shrinks by that slope per unit walked, and at most halves in one move.
    constexpr float kLeastShare = 0.5f;
    const float base = std::max(fViewWindowBase - forward * CAMERA_VIEW_WINDOW_BASE, fViewWindowBase * kLeastShare);
    if (forward == 0 || !(base > 0) || !std::isfinite(base))
        return;
    fViewWindowBase = base;
    if (Ovex3DContainer* view = pRenderContainer.Get())
        FitViewWindow(view->lGetViewportWidth(), view->lGetViewportHeight(),
                      (view->lGetClassFlags() & VIEW3D_CLASS_PRESERVE_ASPECT) != 0);
}

void Ovex3DCamera::StepOrientation()
{
    // The animation follows its own straight path from the start orientation, which advances with every
    // tick: the kit keeps only unit, orthogonal vectors, and stepping from what it hands back would bend the
    // path and miss the last tick.
    _Ovex3dPoint lookAt = ptStartLookAt;
    _Ovex3dPoint lookUp = ptStartLookUp;
    bool moving = false;
    auto advance = [&moving](_Ovex3dPoint& value, _Ovex3dPoint& step, const _Ovex3dPoint& target) {
        for (int c = 0; c < 3; ++c) {
            float& v = *Component(value, c);
            float& s = *Component(step, c);
            const float t = *Component(const_cast<_Ovex3dPoint&>(target), c);
            // A component without a step is where it belongs: the kit's renormalising may have moved it.
            v = s == 0 ? t : v + s;
            if (Arrived(v, t)) {
                v = t;
                s = 0;
            }
            moving = moving || s != 0;
        }
    };
    advance(lookAt, ptLookAtStep, ptTargetLookAt);
    advance(lookUp, ptLookUpStep, ptTargetLookUp);
    ptStartLookAt = lookAt;
    ptStartLookUp = lookUp;
    if (!moving)
        nSetAnimationModeFlagOff(CAMERA_MOTION_ORIENT);
    SetLookAt(lookAt.x, lookAt.y, lookAt.z);
    SetLookUp(lookUp.x, lookUp.y, lookUp.z);
}

void Ovex3DCamera::ReportMove(Ovex3DContainer* view)
{
    OvexContainer* frame = view->pGetFrameContainer();
    if (frame == nullptr)
        return;
    Ovex3DCameraMovedRecord record;
    GetLTM(record.ltm);
    // The frame may do anything with the message, this camera's end included: nothing follows the send.
    frame->MessageProc(view->hwndGetPaintWindow(), WM_COMMAND, CMD_CAMERA_MOVED, reinterpret_cast<LPARAM>(&record));
}

void Ovex3DCamera::AnimateTo(int, float px, float py, float pz, float ax, float ay, float az, float ux, float uy,
                             float uz, int steps)
{
    const float count = static_cast<float>(std::max(steps, 1));
    _Ovex3dPoint position, lookAt, lookUp;
    GetPosition(&position);
    GetLookAt(&lookAt);
    GetLookUp(&lookUp);

    const float start[CAMERA_AXES] = {position.x, position.y, position.z};
    const float target[CAMERA_AXES] = {px, py, pz};
    bool translates = false;
    for (int axis = 0; axis < CAMERA_AXES; ++axis) {
        Ovex3DCameraAxis& a = axes[axis];
        a.fStart = start[axis];
        a.fTarget = target[axis];
        a.fStep = (target[axis] - start[axis]) / count;
        translates = translates || a.fTarget != a.fStart;
    }

    // The targets in the form the kit keeps its vectors: a unit look-at and a unit up at right angles to
    // it. A target the kit would refuse (zero, or up along the look-at) leaves that vector as it is.
    _Ovex3dPoint targetLookAt{ax, ay, az};
    if (!Normalised(targetLookAt))
        targetLookAt = lookAt;
    _Ovex3dPoint targetLookUp{ux, uy, uz};
    const float along = targetLookUp.x * targetLookAt.x + targetLookUp.y * targetLookAt.y +
                        targetLookUp.z * targetLookAt.z;
    targetLookUp = {targetLookUp.x - along * targetLookAt.x, targetLookUp.y - along * targetLookAt.y,
                    targetLookUp.z - along * targetLookAt.z};
    if (!Normalised(targetLookUp))
        targetLookUp = lookUp;

    ptStartLookAt = lookAt;
    ptStartLookUp = lookUp;
    ptTargetLookAt = targetLookAt;
    ptTargetLookUp = targetLookUp;
    ptLookAtStep = {(targetLookAt.x - lookAt.x) / count, (targetLookAt.y - lookAt.y) / count,
                    (targetLookAt.z - lookAt.z) / count};
    ptLookUpStep = {(targetLookUp.x - lookUp.x) / count, (targetLookUp.y - lookUp.y) / count,
                    (targetLookUp.z - lookUp.z) / count};

    nSetAnimationModeFlagOn(CAMERA_MOTION_ORIENT);
    // A translation whose target is where the camera stands has nothing to do.
    if (translates)
        nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
    else
        nSetAnimationModeFlagOff(CAMERA_MOTION_TRANSLATE);
}

void Ovex3DCamera::CheckProximityContainers()
{
    OvexContainerMgr* containerMgr = pGetOvexContainerMgr();
    OvexContainer* cache = containerMgr != nullptr ? containerMgr->pGetCacheContainer(CACHE_PROXIMITY_CONTAINERS)
                                                   : nullptr;
    if (cache == nullptr)
        return;
    // Collected first: a level switch may change the cache while the views are called.
    std::vector<OvexWeak<OvexObject>> views;
    for (OvexObject* entry = cache->pGetFirstChild(); entry != nullptr; entry = entry->pGetNextSibling()) {
        OvexObject* responder = entry->pGetResponderObject();
        views.push_back(responder != nullptr ? responder : entry);
    }
    for (const OvexWeak<OvexObject>& candidate : views) {
        if (Ovex3DContainer* view = View3DFromObject(candidate.Get()))
            view->CheckProximity();
    }
}
