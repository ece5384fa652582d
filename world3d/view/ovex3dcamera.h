#pragma once
// A camera of the rendering kit wrapped as a 3D node of its view, with the view's motion model: per-axis
// velocities easing toward targets, pan, tilt, bank and orbit steps, and animated moves to a position and
// orientation. The view's 20 ms timer calls StepMotion once per tick; the input handlers and viewpoints
// only set targets, steps and motion bits.

#include "platform/win32/wintypes.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dtypes.h"

struct RkCamera;
struct RkRaster;

// Motion bits: the animation word says which motions run, the acceleration word which of them still ease.
inline constexpr int CAMERA_MOTION_TRANSLATE = 0x01;
inline constexpr int CAMERA_MOTION_PAN = 0x02;
inline constexpr int CAMERA_MOTION_TILT = 0x04;
inline constexpr int CAMERA_MOTION_BANK = 0x08;
inline constexpr int CAMERA_MOTION_ORBIT = 0x10;
inline constexpr int CAMERA_MOTION_ORIENT = 0x20;
// Animation word only, with CAMERA_MOTION_TRANSLATE: approach the target by turning toward it.
inline constexpr int CAMERA_MOTION_APPROACH = 0x40;

// The view-window base a new camera has.
inline constexpr float CAMERA_VIEW_WINDOW_BASE = 0.785f;
// The word that follows the 16 floats of a CMD_CAMERA_MOVED record.
inline constexpr int CAMERA_MOVED_TAG = 11025;
// A value this close to its target has arrived.
inline constexpr float CAMERA_ARRIVAL_TOLERANCE = 1e-4f;
// Walking never tilts the view further than this, in degrees.
inline constexpr float CAMERA_WALK_TILT_LIMIT = 45.0f;

// The record of CMD_CAMERA_MOVED: the camera's local-to-world matrix and CAMERA_MOVED_TAG.
struct Ovex3DCameraMovedRecord {
    float ltm[16] = {};
    int nTag = CAMERA_MOVED_TAG;
};

// Axes of the translation block.
enum : int { CAMERA_AXIS_X = 0, CAMERA_AXIS_Y = 1, CAMERA_AXIS_Z = 2, CAMERA_AXES = 3 };

// One axis of the translation block.
struct Ovex3DCameraAxis {
    float fTarget = 0;
    float fStart = 0;
    float fStep = 0;
    float fVelocity = 0;
    float fTargetVelocity = 0;
    float fStartVelocity = 0;
};

class Ovex3DCamera : public Ovex3DObject {
public:
    Ovex3DCamera(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The copy form: the 3D object's copy, no kit camera and no render container.
    Ovex3DCamera(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // Destroys the kit camera's backdrop and the kit camera.
    ~Ovex3DCamera() override;

    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    Ovex3DContainer* pGetRenderContainer() override;

    // The camera's own operations, in their fixed order.
    virtual RkCamera* pSetCamera(RkCamera* camera);
    virtual RkCamera* pGetCamera();
    virtual Ovex3DContainer* pSetRenderContainer(Ovex3DContainer* container);
    virtual void SetViewport(int x, int y, int width, int height);
    // One tick of motion; 1 when the camera changed.
    virtual int StepMotion();
    virtual void AnimateTo(int ignored, float px, float py, float pz, float ax, float ay, float az, float ux,
                           float uy, float uz, int steps);
    virtual void UpdateVelocities();
    virtual void ResetMotion();
    virtual void Tilt(float degrees);
    virtual void Revolve(float degrees);
    virtual void Point(float x, float y, float z);
    virtual void SetProjection(int type);
    virtual void SetLookAt(float x, float y, float z);
    virtual void GetLookAt(_Ovex3dPoint* out);
    virtual void SetNearClipping(float distance);
    virtual void SetFarClipping(float distance);
    virtual void TransformOrientation(float x, float y, float z, float degrees);
    virtual void VCMove(float dx, float dy, float dz);
    virtual void Pan(float degrees);
    virtual void GetPosition(_Ovex3dPoint* out);
    virtual void SetPosition(float x, float y, float z);
    virtual void SetLookUp(float x, float y, float z);
    virtual void GetLookUp(_Ovex3dPoint* out);
    virtual void SetLookRight(float x, float y, float z);
    virtual void GetLookRight(_Ovex3dPoint* out);
    virtual void GetViewport(int* x, int* y, int* width, int* height);
    virtual void InvalidateViewport();
    virtual void DamageViewport(int x, int y, int width, int height);
    virtual void BeginUpdate(void* window);
    virtual void ClearViewport();
    virtual void EndUpdate();
    virtual RkRaster* pGetImage();
    virtual void ShowImage(HDC hdc);
    virtual void SetBackColor(float r, float g, float b);
    virtual void SetViewWindow(float width, float height);
    virtual void GetViewWindow(float* width, float* height);
    // The image of `file`, of any kind a texture may be and SGI too, becomes the backdrop (none without a file,
    // or when it cannot be read: that is told under `name`, else the file's, as a texture's is).
    virtual void SetBackdrop(const char* file, const char* name, int ignored2, int ignored3);
    virtual void SetBackdropOffset(int x, int y);
    virtual void SetBackdropViewportRect(int x, int y, int width, int height);
    virtual void PanTiltRevolve(float pan, float tilt, float revolve, int aroundPosition);
    virtual void Transform(const _Ovex3dMatrix* matrix);
    virtual void GetLTM(float* out);
    virtual void CheckProximityContainers();

    // The motion fields, for the view's input handlers and viewpoints. An axis outside 0..2 reads 0 and
    // writes nothing.
    float fGetOrbitRadius() const { return fOrbitRadius; }
    void fSetOrbitRadius(float radius) { fOrbitRadius = radius; }
    float fGetViewWindowBase() const { return fViewWindowBase; }
    void fSetViewWindowBase(float base) { fViewWindowBase = base; }
    // Whether the camera's projection is parallel (the last SetProjection gave OVEX3D_PROJECTION_PARALLEL).
    bool bParallel() const { return bParallelProjection; }
    // Gives the kit camera its view window from the view-window base and a viewport of width x height.
    // Perspective: the base on the viewport's longer side, the other side by its shape (with
    // `preserveAspect`), or the base on both. Parallel: the base is half the height shown, and the width
    // follows the viewport's shape (with `preserveAspect`). With `preserveAspect` and an empty viewport the
    // view window is left as it is.
    void FitViewWindow(long width, long height, bool preserveAspect);
    Ovex3DCameraAxis GetAxis(int axis) const { return IsAxis(axis) ? axes[axis] : Ovex3DCameraAxis{}; }
    void SetAxis(int axis, const Ovex3DCameraAxis& value)
    {
        if (IsAxis(axis))
            axes[axis] = value;
    }
    float fGetTargetPosition(int axis) const { return GetAxis(axis).fTarget; }
    void fSetTargetPosition(int axis, float v) { Field(axis, &Ovex3DCameraAxis::fTarget, v); }
    float fGetStartPosition(int axis) const { return GetAxis(axis).fStart; }
    void fSetStartPosition(int axis, float v) { Field(axis, &Ovex3DCameraAxis::fStart, v); }
    float fGetStep(int axis) const { return GetAxis(axis).fStep; }
    void fSetStep(int axis, float v) { Field(axis, &Ovex3DCameraAxis::fStep, v); }
    float fGetVelocity(int axis) const { return GetAxis(axis).fVelocity; }
    void fSetVelocity(int axis, float v) { Field(axis, &Ovex3DCameraAxis::fVelocity, v); }
    float fGetTargetVelocity(int axis) const { return GetAxis(axis).fTargetVelocity; }
    void fSetTargetVelocity(int axis, float v) { Field(axis, &Ovex3DCameraAxis::fTargetVelocity, v); }
    float fGetStartVelocity(int axis) const { return GetAxis(axis).fStartVelocity; }
    void fSetStartVelocity(int axis, float v) { Field(axis, &Ovex3DCameraAxis::fStartVelocity, v); }
    float fGetPanTotal() const { return fPanTotal; }
    void fSetPanTotal(float v) { fPanTotal = v; }
    float fGetPanStep() const { return fPanStep; }
    void fSetPanStep(float v) { fPanStep = v; }
    float fGetBankAngle() const { return fBankAngle; }
    void fSetBankAngle(float v) { fBankAngle = v; }
    float fGetBankTarget() const { return fBankTarget; }
    void fSetBankTarget(float v) { fBankTarget = v; }
    float fGetBankStep() const { return fBankStep; }
    void fSetBankStep(float v) { fBankStep = v; }
    float fGetBankDivisor() const { return fBankDivisor; }
    void fSetBankDivisor(float v) { fBankDivisor = v; }
    float fGetTiltTotal() const { return fTiltTotal; }
    void fSetTiltTotal(float v) { fTiltTotal = v; }
    float fGetTiltStep() const { return fTiltStep; }
    void fSetTiltStep(float v) { fTiltStep = v; }
    float fGetTiltVelocity() const { return fTiltVelocity; }
    void fSetTiltVelocity(float v) { fTiltVelocity = v; }
    float fGetTiltTargetVelocity() const { return fTiltTargetVelocity; }
    void fSetTiltTargetVelocity(float v) { fTiltTargetVelocity = v; }
    float fGetTiltStartVelocity() const { return fTiltStartVelocity; }
    void fSetTiltStartVelocity(float v) { fTiltStartVelocity = v; }
    float fGetOrbitPanStep() const { return fOrbitPanStep; }
    void fSetOrbitPanStep(float v) { fOrbitPanStep = v; }
    float fGetOrbitTiltStep() const { return fOrbitTiltStep; }
    void fSetOrbitTiltStep(float v) { fOrbitTiltStep = v; }
    // The orientation animation: set the start vectors to the camera's orientation, the targets, the steps
    // and CAMERA_MOTION_ORIENT. While it runs the start vectors advance with every tick: they are where the
    // animation has got to.
    _Ovex3dPoint ptGetTargetLookAt() const { return ptTargetLookAt; }
    void ptSetTargetLookAt(const _Ovex3dPoint& v) { ptTargetLookAt = v; }
    _Ovex3dPoint ptGetStartLookAt() const { return ptStartLookAt; }
    void ptSetStartLookAt(const _Ovex3dPoint& v) { ptStartLookAt = v; }
    _Ovex3dPoint ptGetLookAtStep() const { return ptLookAtStep; }
    void ptSetLookAtStep(const _Ovex3dPoint& v) { ptLookAtStep = v; }
    _Ovex3dPoint ptGetTargetLookUp() const { return ptTargetLookUp; }
    void ptSetTargetLookUp(const _Ovex3dPoint& v) { ptTargetLookUp = v; }
    _Ovex3dPoint ptGetStartLookUp() const { return ptStartLookUp; }
    void ptSetStartLookUp(const _Ovex3dPoint& v) { ptStartLookUp = v; }
    _Ovex3dPoint ptGetLookUpStep() const { return ptLookUpStep; }
    void ptSetLookUpStep(const _Ovex3dPoint& v) { ptLookUpStep = v; }

    static bool IsAxis(int axis) { return axis >= 0 && axis < CAMERA_AXES; }

private:
    // The parts of StepMotion: the translation of one tick from `position`, the orientation animation, and
    // the report of a move to the frame container (the last thing a tick does).
    // Returns how far the camera walked forward along its own axis (0 when it moved toward a target).
    float StepTranslation(const _Ovex3dPoint& position, bool shift);
    // A parallel view shows less of the world as the camera walks forward (`forward` < 0: more).
    void ZoomParallel(float forward);
    void StepOrientation();
    void ReportMove(Ovex3DContainer* view);
    void Field(int axis, float Ovex3DCameraAxis::*member, float v)
    {
        if (IsAxis(axis))
            axes[axis].*member = v;
    }

    RkCamera* pCamera = nullptr;
    // Not owned: answers null once the view has died.
    OvexWeak<Ovex3DContainer> pRenderContainer;
    float fOrbitRadius = 0;
    float fViewWindowBase = CAMERA_VIEW_WINDOW_BASE;
    bool bParallelProjection = false;
    Ovex3DCameraAxis axes[CAMERA_AXES] = {};
    float fPanTotal = 0;
    float fPanStep = 0;
    float fBankAngle = 0;
    float fBankTarget = 0;
    float fBankStep = 0;
    float fBankDivisor = 0;
    float fTiltTotal = 0;
    float fTiltStep = 0;
    float fTiltVelocity = 0;
    float fTiltTargetVelocity = 0;
    float fTiltStartVelocity = 0;
    float fOrbitPanStep = 0;
    float fOrbitTiltStep = 0;
    _Ovex3dPoint ptTargetLookAt{};
    _Ovex3dPoint ptStartLookAt{};
    _Ovex3dPoint ptLookAtStep{};
    _Ovex3dPoint ptTargetLookUp{};
    _Ovex3dPoint ptStartLookUp{};
    _Ovex3dPoint ptLookUpStep{};
};
