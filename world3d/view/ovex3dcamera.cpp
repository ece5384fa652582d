// A kit camera held by a 3D node: construction and the operations that forward to the kit camera.

#include "world3d/view/ovex3dcamera.h"

#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovextexturemgr.h"

#include <new>

Ovex3DCamera::Ovex3DCamera(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : Ovex3DObject(classId, parent, after, mgr)
{
    // Called with its class name, so this class's version runs, as it would in a constructor
    // anyway. It zeroes the axis block, the pan, bank, tilt and orbit steps and the orientation
    // vectors, but not the pan and tilt totals or the bank angle.
    Ovex3DCamera::ResetMotion();
}

Ovex3DCamera::Ovex3DCamera(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr)
    : Ovex3DObject(source, parent, after, mgr)
{
    Ovex3DCamera::ResetMotion();
}

Ovex3DCamera::~Ovex3DCamera()
{
    // The backdrop is destroyed before the camera that holds it, and the pointer is cleared
    // afterwards.
    if (pCamera != nullptr) {
        Ovex3DDestroyCameraBackdrop(pCamera);
        Ovex3DDestroyCamera(pCamera);
    }
    pCamera = nullptr;
}

OvexObject* Ovex3DCamera::Clone(OvexContainer* parent, OvexObject* after)
{
    // Null when memory runs out; the copy shares this camera's session manager.
    return new (std::nothrow) Ovex3DCamera(this, parent, after, pGetSessionMgr());
}

Ovex3DContainer* Ovex3DCamera::pGetRenderContainer() { return pRenderContainer.Get(); }
// This object destroys only the kit camera it holds when it is itself destroyed.
RkCamera* Ovex3DCamera::pSetCamera(RkCamera* camera) { return pCamera = camera; }
RkCamera* Ovex3DCamera::pGetCamera() { return pCamera; }

Ovex3DContainer* Ovex3DCamera::pSetRenderContainer(Ovex3DContainer* container)
{
    pRenderContainer = container;
    return container;
}

void Ovex3DCamera::SetViewport(int x, int y, int width, int height)
{
    // Forwards to the kit through pCamera, as the operations after it do.
    Ovex3DSetCameraViewport(pCamera, x, y, width, height);
}

void Ovex3DCamera::Tilt(float degrees) { Ovex3DTiltCamera(pCamera, degrees); }
void Ovex3DCamera::Revolve(float degrees) { Ovex3DRevolveCamera(pCamera, degrees); }
void Ovex3DCamera::Point(float x, float y, float z) { Ovex3DPointCamera(pCamera, x, y, z); }
void Ovex3DCamera::SetProjection(int type)
{
    Ovex3DSetCameraProjection(pCamera, type);
    // FitViewWindow and the parallel zoom of the motion step read this flag.
    bParallelProjection = type == OVEX3D_PROJECTION_PARALLEL;
}
void Ovex3DCamera::SetLookAt(float x, float y, float z) { Ovex3DSetCameraLookAt(pCamera, x, y, z); }
void Ovex3DCamera::GetLookAt(_Ovex3dPoint* out) { Ovex3DGetCameraLookAt(pCamera, out); }
void Ovex3DCamera::SetNearClipping(float distance) { Ovex3DSetCameraNearClipping(pCamera, distance); }
void Ovex3DCamera::SetFarClipping(float distance) { Ovex3DSetCameraFarClipping(pCamera, distance); }

void Ovex3DCamera::TransformOrientation(float x, float y, float z, float degrees)
{
    Ovex3DTransformCameraOrientation(pCamera, x, y, z, degrees);
}

void Ovex3DCamera::VCMove(float dx, float dy, float dz)
{
    Ovex3DVCMoveCamera(pCamera, dx, dy, dz);
    // The head light shines where the camera looks.
    Ovex3DContainer* view = pRenderContainer.Get();
    // With no view, or with the head-light option off, the light is left alone.
    if (view == nullptr || (view->lGetOptions() & VIEW3D_OPTION_HEAD_LIGHT) == 0)
        return;
    if (Ovex3DLight* headLight = view->pGetHeadLight()) {
        _Ovex3dPoint lookAt;
        GetLookAt(&lookAt);
        // The light is pointed along the look-at read after the move.
        Ovex3DSetLightDirection(headLight->pGetLight(), lookAt.x, lookAt.y, lookAt.z);
    }
}

void Ovex3DCamera::Pan(float degrees) { Ovex3DPanCamera(pCamera, degrees); }
void Ovex3DCamera::GetPosition(_Ovex3dPoint* out) { Ovex3DGetCameraPosition(pCamera, out); }
void Ovex3DCamera::SetPosition(float x, float y, float z) { Ovex3DSetCameraPosition(pCamera, x, y, z); }
void Ovex3DCamera::SetLookUp(float x, float y, float z) { Ovex3DSetCameraLookUp(pCamera, x, y, z); }
void Ovex3DCamera::GetLookUp(_Ovex3dPoint* out) { Ovex3DGetCameraLookUp(pCamera, out); }
void Ovex3DCamera::SetLookRight(float x, float y, float z) { Ovex3DSetCameraLookRight(pCamera, x, y, z); }
void Ovex3DCamera::GetLookRight(_Ovex3dPoint* out) { Ovex3DGetCameraLookRight(pCamera, out); }

void Ovex3DCamera::GetViewport(int* x, int* y, int* width, int* height)
{
    Ovex3DGetCameraViewport(pCamera, x, y, width, height);
}

void Ovex3DCamera::InvalidateViewport() { Ovex3DInvalidateCameraViewport(pCamera); }

void Ovex3DCamera::DamageViewport(int x, int y, int width, int height)
{
    Ovex3DDamageCameraViewport(pCamera, x, y, width, height);
}

void Ovex3DCamera::BeginUpdate(void* window) { Ovex3DBeginCameraUpdate(pCamera, window); }
void Ovex3DCamera::ClearViewport() { Ovex3DClearCameraViewport(pCamera); }
void Ovex3DCamera::EndUpdate() { Ovex3DEndCameraUpdate(pCamera); }
RkRaster* Ovex3DCamera::pGetImage() { return Ovex3DGetCameraImage(pCamera); }
void Ovex3DCamera::ShowImage(HDC hdc) { Ovex3DShowCameraImage(pCamera, hdc); }
void Ovex3DCamera::SetBackColor(float r, float g, float b) { Ovex3DSetCameraBackColor(pCamera, r, g, b); }
void Ovex3DCamera::SetViewWindow(float width, float height) { Ovex3DSetCameraViewWindow(pCamera, width, height); }

void Ovex3DCamera::FitViewWindow(long width, long height, bool preserveAspect)
{
    // With a base of 0.785 and preserveAspect, a perspective 800 x 600 viewport gives 0.785 by
    // 0.589, a 600 x 800 one gives 0.589 by 0.785, and a parallel 800 x 600 one gives about 1.047
    // by 0.785.
    const float base = fViewWindowBase;
    if (!preserveAspect) {
        SetViewWindow(base, base);
        return;
    }
    // Checked only after the case that ignores the viewport; it also keeps the divisions below
    // away from zero.
    if (width <= 0 || height <= 0)
        return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A parallel view always takes the base as its height and scales the width by the viewport's
    // shape.
    if (bParallelProjection || width < height)
        SetViewWindow(base * w / h, base);
    else
        SetViewWindow(base, base * h / w);
}

void Ovex3DCamera::GetViewWindow(float* width, float* height)
{
    Ovex3DGetCameraViewWindow(pCamera, width, height);
}

void Ovex3DCamera::SetBackdrop(const char* file, const char* name, int, int)
{
    // The session's texture manager reads and converts every kind of image; without one only what the kit
    // reads itself (BMP, Sun raster) shows.
    OvexTextureMgr* images = Ovex3DGetSessionTextureMgr(pGetSessionMgr());
    // In these cases the file name itself goes to the kit, with no raster.
    if (!images || !pCamera || !file || !*file) {
        Ovex3DSetCameraBackdrop(pCamera, file, nullptr);
        return;
    }
    RkRaster* image = images->pGetRaster(file, name);
    Ovex3DSetCameraBackdrop(pCamera, nullptr, image); // none clears it
    // Ovex3DDestroyRaster ignores null, so a failed read needs no check here.
    Ovex3DDestroyRaster(image); // the camera holds a copy
}
void Ovex3DCamera::SetBackdropOffset(int x, int y) { Ovex3DSetCameraBackdropOffset(pCamera, x, y); }

void Ovex3DCamera::SetBackdropViewportRect(int x, int y, int width, int height)
{
    Ovex3DSetCameraBackdropViewportRect(pCamera, x, y, width, height);
}

void Ovex3DCamera::PanTiltRevolve(float pan, float tilt, float revolve, int aroundPosition)
{
    // Any value other than 1 turns the camera in place, in the order pan, tilt, revolve.
    if (aroundPosition != 1) {
        Pan(pan);
        Tilt(tilt);
        Revolve(revolve);
        return;
    }
    // Turn about the world origin: step back to it along the camera's axes, turn, and step out again.
    _Ovex3dPoint position;
    GetPosition(&position);
    // VCMove also re-aims the head light when that option is on, so the light follows both legs of
    // the turn.
    VCMove(-position.x, -position.y, -position.z);
    Pan(pan);
    Tilt(tilt);
    Revolve(revolve);
    VCMove(position.x, position.y, position.z);
}

void Ovex3DCamera::Transform(const _Ovex3dMatrix* matrix)
{
    // A null matrix is ignored; otherwise the camera's transform is replaced rather than combined.
    if (matrix != nullptr)
        Ovex3DTransformCamera(pCamera, matrix->m, OVEX3D_COMBINE_REPLACE);
}

void Ovex3DCamera::GetLTM(float* out)
{
    // Writes nothing for null; a caller gives room for 16 floats, as the moved record does.
    if (out != nullptr)
        Ovex3DGetCameraLTM(pCamera, out);
}
