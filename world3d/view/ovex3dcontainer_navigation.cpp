// Mouse and keys in the 3D view: walking, flying, pointing and orbiting. The handlers set velocities,
// steps, targets and motion bits on the current camera, which applies them on each timer tick; only the
// orbit drag moves the camera at once.

#include "world3d/view/ovex3dcontainer.h"

#include "kit/core/messageids.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/win32/windows.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/view3dalive.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr long DRAG_THRESHOLD_PIXELS = 8;
constexpr long SPIN_ON_PIXELS = 4;
constexpr float POINT_APPROACH_DIVISOR = 1.7f;
constexpr int POINT_APPROACH_TICKS = 15;
constexpr int ANIMATE_TO_IGNORED = 33;
constexpr unsigned int KEYS_CONTROL = 0x08;

// Mouse drags: the pointer's distance from where the button went down, as a fraction of the view, times
// these gives the camera's steps (degrees per tick, or step units per tick).
constexpr float DRAG_PAN_DEGREES = 15.0f;
constexpr float DRAG_TILT_DEGREES_WALKING = 40.0f;
constexpr float DRAG_TILT_DEGREES_FLYING = 6.0f;
constexpr float DRAG_BANK_DEGREES = 6.0f;
constexpr float DRAG_BANK_TARGET_DEGREES = 20.0f;
constexpr float DRAG_SLIDE_UNITS = 3.0f;
constexpr float DRAG_WALK_UNITS = 6.0f;
constexpr float DRAG_WALK_PAN_DEGREES = 12.0f;
// Orbiting turns the camera one degree for every two pixels the pointer moves.
constexpr float ORBIT_PIXELS_PER_DEGREE = 2.0f;
// Flying with the button held goes steadily forward at half a step unit per tick.
constexpr float FLY_FORWARD_UNITS = 0.5f;

// Keys: steps per tick while a key is held.
constexpr float KEY_PAN_DEGREES_WALKING = 5.0f;
constexpr float KEY_PAN_DEGREES_FLYING = 3.0f;
constexpr float KEY_TURN_BANK_DEGREES = 20.0f;
constexpr float KEY_SLIDE_UNITS = 1.5f;
constexpr float KEY_WALK_UNITS = 0.75f;
constexpr float KEY_TILT_DEGREES = 4.0f;
constexpr float KEY_ROLL_DEGREES = 45.0f;
// Banking closes a sixth of the way to its target per tick while turning or rolling, half of it when levelling
// out; a released roll key goes on for three more bank steps.
constexpr float BANK_DIVISOR_TURNING = 6.0f;
constexpr float BANK_DIVISOR_LEVELLING = 2.0f;
constexpr float ROLL_RUN_ON_STEPS = 3.0f;

// Held-key flags, in the view's order.
enum : int { HELD_UP, HELD_DOWN, HELD_LEFT, HELD_RIGHT, HELD_A, HELD_Z, HELD_Q, HELD_E };

bool AltDown() { return GetKeyState(VK_MENU) < 0; }

// The held flag of a navigation key, or -1 for any other key.
int HeldSlot(WPARAM key)
{
    switch (key) {
    case VK_UP: return HELD_UP;
    case VK_DOWN: return HELD_DOWN;
    case VK_LEFT: return HELD_LEFT;
    case VK_RIGHT: return HELD_RIGHT;
    case 'A': return HELD_A;
    case 'Z': return HELD_Z;
    case 'Q': return HELD_Q;
    case 'E': return HELD_E;
    default: return -1;
    }
}

// In fly mode without Alt the arrows pitch and A and Z thrust: Up and A, Down and Z exchange roles.
WPARAM FlyExchange(WPARAM key)
{
    switch (key) {
    case VK_UP: return 'A';
    case 'A': return VK_UP;
    case VK_DOWN: return 'Z';
    case 'Z': return VK_DOWN;
    default: return key;
    }
}

// The key whose motion a release of `key` gives back, when that key is still held.
WPARAM OppositeKey(WPARAM key, bool flying)
{
    switch (key) {
    case VK_LEFT: return VK_RIGHT;
    case VK_RIGHT: return VK_LEFT;
    case VK_UP: return VK_DOWN;
    case VK_DOWN: return VK_UP;
    case 'A': return 'Z';
    case 'Z': return 'A';
    case 'Q': return flying ? 'E' : 0;
    case 'E': return flying ? 'Q' : 0;
    default: return 0;
    }
}

POINT ScreenPoint(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

// A drag's share of the viewport; nothing when the viewport has no size.
float Fraction(long pixels, long extent)
{
    return extent != 0 ? static_cast<float>(pixels) / static_cast<float>(extent) : 0.0f;
}

float Length(const _Ovex3dPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The easing triple of one axis.
void Ease(Ovex3DCamera& camera, int axis, float velocity, float target, float start)
{
    camera.fSetVelocity(axis, velocity);
    camera.fSetTargetVelocity(axis, target);
    camera.fSetStartVelocity(axis, start);
}

void EaseTilt(Ovex3DCamera& camera, float velocity, float target, float start)
{
    camera.fSetTiltVelocity(velocity);
    camera.fSetTiltTargetVelocity(target);
    camera.fSetTiltStartVelocity(start);
}

// Runs a motion and lets it ease (both words).
void StartEasing(Ovex3DCamera& camera, int bits)
{
    camera.nSetAnimationModeFlagOn(bits);
    camera.nSetAccelerationModeFlagOn(bits);
}

void StopEasing(Ovex3DCamera& camera, int bits)
{
    camera.nSetAnimationModeFlagOff(bits);
    camera.nSetAccelerationModeFlagOff(bits);
}

// A key's translation takes over from an animated move (a Point click, a viewpoint): the move's target
// positions would clamp every step of the key's to the place the move was going, or has reached.
void DropMoveTarget(Ovex3DCamera& camera)
{
    for (int axis = 0; axis < CAMERA_AXES; ++axis) {
        camera.fSetTargetPosition(axis, 0);
        camera.fSetStartPosition(axis, 0);
    }
}

void SetAnchor(Ovex3DContainer& view, POINT p)
{
    view.lSetAnchorX(p.x);
    view.lSetAnchorY(p.y);
    view.lSetPreviousX(p.x);
    view.lSetPreviousY(p.y);
}

// A click on the hit object: a titled object is reported to its frame container, then the object opens.
// The report's receiver may delete the object or this view: the object opens only while it lives, and a
// deleted hit object is forgotten.
void ClickHitObject(Ovex3DContainer& view, HWND hwnd)
{
    OvexObject* hit = view.pGetHitObject();
    if (hit == nullptr)
        return;
    const View3DLife ownLife(&view);
    const OvexWeak<OvexObject> hitRef(hit);
    char title[2] = "";
    hit->GetTitle(title, sizeof title);
    OvexContainer* parent = hit->pGetParentContainer();
    OvexContainer* frame = parent != nullptr ? parent->pGetFrameContainer() : nullptr;
    if (title[0] != '\0' && frame != nullptr) {
        Ovex3DClickRecord record{hit, WM_LBUTTONUP};
        frame->MessageProc(hwnd, WM_COMMAND, CMD_OBJECT_CLICKED, reinterpret_cast<LPARAM>(&record));
        if (!View3DStillAlive(ownLife))
            return;
    }
    if (OvexObject* live = hitRef.Get())
        live->Open(0, 0, 0, 0, nullptr);
    if (View3DStillAlive(ownLife) && view.pGetHitObject() == hit && !hitRef.IsLive())
        view.pSetHitObject(nullptr);
}

} // namespace

int Ovex3DContainer::HandleLButtonDown(HWND hwnd, int x, int y, unsigned int keys)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (bGetReadyToRender() == 0 || camera == nullptr)
        return 0;
    const POINT p = ScreenPoint(hwnd, x, y);
    bSetPassedMouseMoveThreshold(0);
    bSetWaitForMouseMoveThreshold(0);
    fSetMouseDeltaX(0);
    fSetMouseDeltaY(0);
    camera->ResetMotion();
    if ((keys & KEYS_CONTROL) != 0) {
        nSetMouseMoveModeFlagOn(MOUSEMOVE_TILT);
        camera->nSetAnimationModeFlagOn(CAMERA_MOTION_TILT);
    } else if (nGetNavigationMode() == NAVIGATION_FLY) {
        nSetMouseMoveModeFlagOn(MOUSEMOVE_PAN);
        camera->nSetAnimationModeFlagOn(CAMERA_MOTION_PAN);
        if ((lGetClassFlags() & VIEW3D_CLASS_BANK_WHEN_FLYING) != 0) {
            nSetMouseMoveModeFlagOn(MOUSEMOVE_BANK | MOUSEMOVE_TILT);
            camera->nSetAnimationModeFlagOn(CAMERA_MOTION_BANK | CAMERA_MOTION_TILT);
        }
        nSetMouseMoveModeFlagOn(MOUSEMOVE_MOVE);
        camera->nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE);
        // Steady forward flight while the button is held.
        camera->fSetStep(CAMERA_AXIS_Z, fGetStepUnit() * FLY_FORWARD_UNITS);
    } else {
        nSetMouseMoveModeFlagOn(MOUSEMOVE_MOVE | MOUSEMOVE_PAN);
        camera->nSetAnimationModeFlagOn(CAMERA_MOTION_TRANSLATE | CAMERA_MOTION_PAN);
    }
    if (nGetMouseMoveMode() == 0)
        return 0;
    SetAnchor(*this, p);
    SetCapture(hwnd);
    return 0;
}

int Ovex3DContainer::HandleRButtonDown(HWND hwnd, int x, int y, unsigned int)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (bGetReadyToRender() == 0 || camera == nullptr)
        return 0;
    const POINT p = ScreenPoint(hwnd, x, y);
    bSetWaitForMouseMoveThreshold(1);
    bSetPassedMouseMoveThreshold(0);
    _Ovex3dPoint position{};
    camera->GetPosition(&position);
    _Ovex3dPoint radius = position;
    if (nGetNavigationMode() == NAVIGATION_POINT) {
        _Ovex3dPickRecord pick;
        Ovex3DPickScene(pGetCurrentScene(), static_cast<int>(lGetViewportWidth() / 2),
                        static_cast<int>(lGetViewportHeight() / 2), camera->pGetCamera(), &pick);
        // A miss names no point: the orbit then turns about the origin, as in the other modes.
        if (pick.kind == 1)
            radius = {position.x - pick.x, position.y - pick.y, position.z - pick.z};
    }
    camera->fSetOrbitRadius(Length(radius));
    nSetMouseMoveModeFlagOn(MOUSEMOVE_ORBIT);
    SetAnchor(*this, p);
    fSetMouseDeltaX(0);
    fSetMouseDeltaY(0);
    camera->ResetMotion();
    SetCapture(hwnd);
    return 0;
}

int Ovex3DContainer::HandleMouseMove(HWND hwnd, int x, int y, unsigned int)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (bGetReadyToRender() == 0 || camera == nullptr)
        return 0;
    const POINT p = ScreenPoint(hwnd, x, y);
    if (bGetPassedMouseMoveThreshold() == 0
        && (std::labs(p.x - lGetAnchorX()) > DRAG_THRESHOLD_PIXELS || std::labs(p.y - lGetAnchorY()) > DRAG_THRESHOLD_PIXELS))
        bSetPassedMouseMoveThreshold(1);
    if (bGetWaitForMouseMoveThreshold() == 1 && bGetPassedMouseMoveThreshold() == 0) {
        lSetPreviousX(p.x);
        lSetPreviousY(p.y);
        return 0;
    }
    const int drag = nGetMouseMoveMode();
    const int mode = nGetNavigationMode();
    const bool flying = mode == NAVIGATION_FLY;
    const float u = fGetStepUnit();
    const float dx = Fraction(lGetAnchorX() - p.x, lGetViewportWidth());
    const float dy = Fraction(lGetAnchorY() - p.y, lGetViewportHeight());
    if ((drag & MOUSEMOVE_PAN) != 0) {
        fSetMouseDeltaX(dx);
        camera->fSetPanStep(dx * DRAG_PAN_DEGREES);
    }
    if ((drag & MOUSEMOVE_TILT) != 0) {
        const float deltaY = flying ? dy : Fraction(p.y - lGetPreviousY(), lGetViewportHeight());
        fSetMouseDeltaY(deltaY);
        camera->fSetTiltStep(deltaY * (flying ? DRAG_TILT_DEGREES_FLYING : DRAG_TILT_DEGREES_WALKING));
    }
    if ((drag & MOUSEMOVE_BANK) != 0) {
        fSetMouseDeltaX(dx);
        const float step = dx * -DRAG_BANK_DEGREES;
        camera->fSetBankStep(step);
        camera->fSetBankTarget(step >= 0 ? DRAG_BANK_TARGET_DEGREES : -DRAG_BANK_TARGET_DEGREES);
    }
    if ((drag & MOUSEMOVE_MOVE) != 0) {
        fSetMouseDeltaX(dx);
        fSetMouseDeltaY(dy);
        if (AltDown()) {
            // Slide.
            camera->fSetStep(CAMERA_AXIS_X, -(dx * DRAG_SLIDE_UNITS) * u);
            camera->fSetStep(CAMERA_AXIS_Y, dy * DRAG_SLIDE_UNITS * u);
            camera->fSetStep(CAMERA_AXIS_Z, 0);
            camera->fSetPanStep(0);
        } else if (flying && (lGetClassFlags() & VIEW3D_CLASS_BANK_WHEN_FLYING) == 0) {
            camera->fSetStep(CAMERA_AXIS_Y, -(dy * DRAG_SLIDE_UNITS) * u);
        } else if (mode == NAVIGATION_WALK || mode == NAVIGATION_POINT) {
            camera->fSetStep(CAMERA_AXIS_X, 0);
            camera->fSetStep(CAMERA_AXIS_Y, 0);
            camera->fSetStep(CAMERA_AXIS_Z, dy * DRAG_WALK_UNITS * u);
            camera->fSetPanStep(dx * DRAG_WALK_PAN_DEGREES);
        }
    }
    if ((drag & MOUSEMOVE_ORBIT) != 0) {
        const float deltaX = -static_cast<float>(p.x - lGetPreviousX()) / ORBIT_PIXELS_PER_DEGREE;
        const float deltaY = static_cast<float>(p.y - lGetPreviousY()) / ORBIT_PIXELS_PER_DEGREE;
        fSetMouseDeltaX(deltaX);
        fSetMouseDeltaY(deltaY);
        const float radius = camera->fGetOrbitRadius();
        camera->VCMove(0, 0, radius);
        camera->Pan(deltaX);
        camera->Tilt(deltaY);
        camera->VCMove(0, 0, -radius);
        Render(0, nullptr, nullptr);
    }
    lSetPreviousX(p.x);
    lSetPreviousY(p.y);
    return 0;
}

int Ovex3DContainer::HandleLButtonUp(HWND hwnd, int x, int y, unsigned int keys)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (bGetReadyToRender() == 0 || camera == nullptr)
        return 0;
    const bool passed = bGetPassedMouseMoveThreshold() != 0;
    const bool pointClick = nGetNavigationMode() == NAVIGATION_POINT || (keys & KEYS_CONTROL) != 0;
    if (passed || !pointClick || (camera->nGetAnimationMode() & CAMERA_MOTION_ORIENT) != 0) {
        if (!passed && pGetHitObject() != nullptr) {
            const View3DLife ownLife(this);
            ClickHitObject(*this, hwnd);
            // The click's receivers may have deleted this view, or its camera.
            if (!View3DStillAlive(ownLife))
                return 0;
            camera = pGetCurrentCamera();
            if (camera == nullptr)
                return 0;
        }
        bSetWaitForMouseMoveThreshold(0);
        bSetPassedMouseMoveThreshold(0);
        if (nGetMouseMoveMode() != 0) {
            nSetMouseMoveMode(0);
            camera->nSetAnimationMode(0);
            ReleaseCapture();
        }
        return 0;
    }

    // A click in point mode, or with Ctrl: go to the clicked point.
    bSetWaitForMouseMoveThreshold(0);
    bSetPassedMouseMoveThreshold(0);
    nSetMouseMoveMode(0);
    camera->nSetAnimationMode(0);
    ReleaseCapture();
    _Ovex3dPickRecord pick;
    Ovex3DPickScene(pGetCurrentScene(), x - nGetLeftMargin(), y - nGetTopMargin(), camera->pGetCamera(), &pick);
    // The kit answers a miss with a cleared record: a click on empty space goes nowhere.
    if (pick.kind != 1)
        return 0;
    _Ovex3dPoint start{};
    camera->GetPosition(&start);
    // The camera stops short of the surface.
    const _Ovex3dPoint target{start.x + (pick.x - start.x) / POINT_APPROACH_DIVISOR,
                              start.y + (pick.y - start.y) / POINT_APPROACH_DIVISOR,
                              start.z + (pick.z - start.z) / POINT_APPROACH_DIVISOR};
    _Ovex3dPoint lookAt{}, lookUp{};
    camera->GetLookAt(&lookAt);
    camera->GetLookUp(&lookUp);
    camera->Point(target.x, target.y, target.z);
    _Ovex3dPoint targetLookAt{}, targetLookUp{};
    camera->GetLookAt(&targetLookAt);
    camera->GetLookUp(&targetLookUp);
    camera->SetLookAt(lookAt.x, lookAt.y, lookAt.z);
    camera->SetLookUp(lookUp.x, lookUp.y, lookUp.z);
    camera->AnimateTo(ANIMATE_TO_IGNORED, target.x, target.y, target.z, targetLookAt.x, targetLookAt.y,
                      targetLookAt.z, targetLookUp.x, targetLookUp.y, targetLookUp.z, POINT_APPROACH_TICKS);
    return 0;
}

int Ovex3DContainer::HandleRButtonUp(HWND hwnd, int x, int y, unsigned int)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (bGetReadyToRender() == 0 || camera == nullptr)
        return 1;
    const POINT p = ScreenPoint(hwnd, x, y);
    const bool passed = bGetPassedMouseMoveThreshold() != 0;
    if (nGetMouseMoveMode() != 0) {
        nSetMouseMoveMode(0);
        ReleaseCapture();
        if (passed && nGetNavigationMode() != NAVIGATION_AUTHOR) {
            // Released while still moving: the view keeps spinning.
            if (std::labs(p.x - lGetPreviousX()) > SPIN_ON_PIXELS || std::labs(p.y - lGetPreviousY()) > SPIN_ON_PIXELS) {
                camera->fSetOrbitPanStep(fGetMouseDeltaX());
                camera->fSetOrbitTiltStep(fGetMouseDeltaY());
                camera->nSetAnimationModeFlagOn(CAMERA_MOTION_ORBIT);
            } else {
                camera->nSetAnimationModeFlagOff(CAMERA_MOTION_ORBIT);
            }
        }
    }
    const bool dragged = passed && bGetWaitForMouseMoveThreshold() != 0;
    bSetWaitForMouseMoveThreshold(0);
    bSetPassedMouseMoveThreshold(0);
    if (dragged)
        return 0;
    camera->nSetAnimationModeFlagOff(CAMERA_MOTION_ORBIT);
    OpenObjectMenu(nullptr, static_cast<int>(p.x), static_cast<int>(p.y), 0);
    return 0;
}

int Ovex3DContainer::HandleKeyDown(HWND, WPARAM key, LPARAM)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (bGetReadyToRender() == 0 || camera == nullptr)
        return 1;
    const int held = HeldSlot(key);
    if (held >= 0) {
        if (bGetKeyState(held) != 0)
            return 0; // auto-repeat
        bSetKeyState(held, 1);
    }
    const bool flying = nGetNavigationMode() == NAVIGATION_FLY;
    const bool alt = AltDown();
    if (flying && !alt)
        key = FlyExchange(key);
    const float u = fGetStepUnit();
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
        const float left = key == VK_LEFT ? 1.0f : -1.0f;
        if (alt) {
            DropMoveTarget(*camera);
            Ease(*camera, CAMERA_AXIS_X, 0, -left * KEY_SLIDE_UNITS * u, -left * KEY_SLIDE_UNITS * u);
            StartEasing(*camera, CAMERA_MOTION_TRANSLATE);
        } else if (flying) {
            camera->fSetPanStep(left * KEY_PAN_DEGREES_FLYING);
            camera->nSetAnimationModeFlagOn(CAMERA_MOTION_PAN);
            camera->fSetBankTarget(-left * KEY_TURN_BANK_DEGREES);
            camera->fSetBankDivisor(BANK_DIVISOR_TURNING);
            StartEasing(*camera, CAMERA_MOTION_BANK);
        } else {
            camera->fSetPanStep(left * KEY_PAN_DEGREES_WALKING);
            camera->nSetAnimationModeFlagOn(CAMERA_MOTION_PAN);
        }
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        const float forward = key == VK_UP ? 1.0f : -1.0f;
        DropMoveTarget(*camera);
        if (alt)
            Ease(*camera, CAMERA_AXIS_Y, 0, forward * KEY_SLIDE_UNITS * u, forward * KEY_SLIDE_UNITS * u);
        else
            Ease(*camera, CAMERA_AXIS_Z, 0, forward * KEY_WALK_UNITS * u, 0);
        StartEasing(*camera, CAMERA_MOTION_TRANSLATE);
        break;
    }
    case 'A':
    case 'Z':
        EaseTilt(*camera, 0, key == 'A' ? KEY_TILT_DEGREES : -KEY_TILT_DEGREES, 0);
        StartEasing(*camera, CAMERA_MOTION_TILT);
        break;
    case 'E':
    case 'Q':
        if (flying) {
            camera->fSetBankTarget(camera->fGetBankAngle() + (key == 'E' ? KEY_ROLL_DEGREES : -KEY_ROLL_DEGREES));
            camera->fSetBankDivisor(BANK_DIVISOR_TURNING);
            StartEasing(*camera, CAMERA_MOTION_BANK);
        }
        break;
    default:
        break;
    }
    return 0;
}

int Ovex3DContainer::HandleKeyUp(HWND hwnd, WPARAM key, LPARAM lParam)
{
    Ovex3DCamera* camera = pGetCurrentCamera();
    if (bGetReadyToRender() == 0 || camera == nullptr)
        return 1;
    const bool flying = nGetNavigationMode() == NAVIGATION_FLY;
    bSetKeyState(HeldSlot(key), 0);
    // The opposite key still held takes over, from rest.
    if (const WPARAM opposite = OppositeKey(key, flying); opposite != 0 && bGetKeyState(HeldSlot(opposite)) != 0) {
        bSetKeyState(HeldSlot(opposite), 0);
        return HandleKeyDown(hwnd, opposite, lParam);
    }
    if (flying && !AltDown())
        key = FlyExchange(key);
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
        camera->fSetStartVelocity(CAMERA_AXIS_X, 0);
        camera->fSetTargetVelocity(CAMERA_AXIS_X, 0);
        StopEasing(*camera, CAMERA_MOTION_TRANSLATE);
        camera->fSetPanStep(0);
        camera->nSetAnimationModeFlagOff(CAMERA_MOTION_PAN);
        if (flying) {
            // The camera levels out.
            camera->fSetBankTarget(0);
            camera->fSetBankDivisor(BANK_DIVISOR_LEVELLING);
            StartEasing(*camera, CAMERA_MOTION_BANK);
        }
        break;
    case VK_UP:
    case VK_DOWN:
        // The camera decelerates by a fifth of the old target per tick (a tenth flying).
        camera->fSetStartVelocity(CAMERA_AXIS_Y, 0);
        camera->fSetTargetVelocity(CAMERA_AXIS_Y, 0);
        camera->fSetStartVelocity(CAMERA_AXIS_Z, camera->fGetTargetVelocity(CAMERA_AXIS_Z));
        camera->fSetTargetVelocity(CAMERA_AXIS_Z, 0);
        StartEasing(*camera, CAMERA_MOTION_TRANSLATE);
        break;
    case 'A':
    case 'Z':
        camera->fSetTiltStartVelocity(camera->fGetTiltTargetVelocity());
        camera->fSetTiltTargetVelocity(0);
        StartEasing(*camera, CAMERA_MOTION_TILT);
        break;
    case 'E':
    case 'Q':
        if (flying) {
            camera->fSetBankTarget(camera->fGetBankAngle() + ROLL_RUN_ON_STEPS * camera->fGetBankStep());
            camera->fSetBankDivisor(BANK_DIVISOR_LEVELLING);
            StartEasing(*camera, CAMERA_MOTION_BANK);
        }
        break;
    default:
        break;
    }
    return 0;
}

int Ovex3DContainer::HandleChar(HWND, WPARAM, LPARAM) { return 0; }
