// Cameras: each call forwards to the kit.

#include "world3d/interface/ovex3d.h"

#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dmapping.h"

namespace {

// Wraps the kit's camera calls for the Ovex3D interface. Most functions pass their arguments
// straight through and return the kit's camera pointer. A few add null checks, convert the
// interface's point, projection and matrix forms to the kit's, or turn a kit success flag into the
// camera pointer or null. Getters that fill a point go through CopyOut. Backdrops are always
// replaced by first clearing the old one, then setting either the caller's raster or one read from
// a file.
constexpr int kBackdropReadFlags = 2;

// Reads one vector from the camera through the given kit getter and copies its three components
// into out. Returns the camera, or null without calling the getter when camera or out is null, in
// which case out is left untouched.
RkCamera* CopyOut(RkCamera* camera, RkV3d (*get)(const RkCamera*), _Ovex3dPoint* out)
{
    if (!camera || !out)
        return nullptr;
    const RkV3d v = get(camera);
    *out = {v.x, v.y, v.z};
    return camera;
}

} // namespace

RkCamera* Ovex3DCreateCamera(int maxWidth, int maxHeight, RkRaster* image)
{
    // A camera belongs to an open kit: without one the view gets no camera rather than a dead one.
    if (!rkIsOpen())
        return nullptr;
    return rkCreateCamera(maxWidth, maxHeight, image);
}

// Returns 0 for a null camera without calling the kit; otherwise returns the kit's own result.
int Ovex3DDestroyCamera(RkCamera* camera) { return camera ? rkDestroyCamera(camera) : 0; }

RkCamera* Ovex3DSetCameraPosition(RkCamera* camera, float x, float y, float z)
{
    return rkSetCameraPosition(camera, x, y, z);
}
RkCamera* Ovex3DGetCameraPosition(RkCamera* camera, _Ovex3dPoint* out)
{
    return CopyOut(camera, rkGetCameraPosition, out);
}
RkCamera* Ovex3DSetCameraLookAt(RkCamera* camera, float x, float y, float z)
{
    return rkSetCameraLookAt(camera, x, y, z);
}
RkCamera* Ovex3DGetCameraLookAt(RkCamera* camera, _Ovex3dPoint* out)
{
    return CopyOut(camera, rkGetCameraLookAt, out);
}
RkCamera* Ovex3DSetCameraLookUp(RkCamera* camera, float x, float y, float z)
{
    return rkSetCameraLookUp(camera, x, y, z);
}
RkCamera* Ovex3DGetCameraLookUp(RkCamera* camera, _Ovex3dPoint* out)
{
    return CopyOut(camera, rkGetCameraLookUp, out);
}
RkCamera* Ovex3DGetCameraLookRight(RkCamera* camera, _Ovex3dPoint* out)
{
    return CopyOut(camera, rkGetCameraLookRight, out);
}
RkCamera* Ovex3DSetCameraLookRight(RkCamera*, float, float, float) { return nullptr; }

RkCamera* Ovex3DSetCameraNearClipping(RkCamera* camera, float distance)
{
    return rkSetCameraNearClipping(camera, distance);
}
RkCamera* Ovex3DSetCameraFarClipping(RkCamera* camera, float distance)
{
    return rkSetCameraFarClipping(camera, distance);
}
RkCamera* Ovex3DSetCameraBackColor(RkCamera* camera, float r, float g, float b)
{
    return rkSetCameraBackColor(camera, r, g, b);
}
RkCamera* Ovex3DVCMoveCamera(RkCamera* camera, float dx, float dy, float dz)
{
    return rkVCMoveCamera(camera, dx, dy, dz);
}
RkCamera* Ovex3DTiltCamera(RkCamera* camera, float degrees) { return rkTiltCamera(camera, degrees); }
RkCamera* Ovex3DPanCamera(RkCamera* camera, float degrees) { return rkPanCamera(camera, degrees); }
RkCamera* Ovex3DRevolveCamera(RkCamera* camera, float degrees) { return rkRevolveCamera(camera, degrees); }
RkCamera* Ovex3DPointCamera(RkCamera* camera, float x, float y, float z) { return rkPointCamera(camera, x, y, z); }

RkCamera* Ovex3DSetCameraProjection(RkCamera* camera, int type)
{
    // Any type other than OVEX3D_PROJECTION_PARALLEL, unknown values included, selects
    // perspective.
    return rkSetCameraProjection(camera, type == OVEX3D_PROJECTION_PARALLEL ? RkProjection::Parallel
                                                                          : RkProjection::Perspective);
}
RkCamera* Ovex3DSetCameraViewWindow(RkCamera* camera, float width, float height)
{
    return rkSetCameraViewWindow(camera, width, height);
}
RkCamera* Ovex3DGetCameraViewWindow(RkCamera* camera, float* width, float* height)
{
    // The kit's success flag becomes the camera pointer, or null on failure, so this getter
    // returns the same kind of value as the setters.
    return rkGetCameraViewWindow(camera, width, height) ? camera : nullptr;
}
RkCamera* Ovex3DSetCameraViewport(RkCamera* camera, int x, int y, int width, int height)
{
    return rkSetCameraViewport(camera, x, y, width, height);
}
RkCamera* Ovex3DGetCameraViewport(RkCamera* camera, int* x, int* y, int* width, int* height)
{
    return rkGetCameraViewport(camera, x, y, width, height) ? camera : nullptr;
}
RkCamera* Ovex3DSetCameraBackdropOffset(RkCamera* camera, int x, int y)
{
    return rkSetCameraBackdropOffset(camera, x, y);
}
RkCamera* Ovex3DSetCameraBackdropViewportRect(RkCamera* camera, int x, int y, int width, int height)
{
    return rkSetCameraBackdropViewportRect(camera, x, y, width, height);
}
RkRaster* Ovex3DGetCameraBackdrop(RkCamera* camera) { return camera ? rkGetCameraBackdrop(camera) : nullptr; }

RkRaster* Ovex3DReadBackdropRaster(const char* fileName)
{
    // A null or empty file name is refused here and gives null; any other name goes to the kit
    // with the fixed read flags.
    return fileName && *fileName ? rkReadRaster(fileName, kBackdropReadFlags) : nullptr;
}

// The kit keeps a copy of a backdrop: a raster read here is only needed until the camera has its copy, and
// the camera's copy is what comes back. A raster the caller gives stays the caller's.
RkRaster* Ovex3DSetCameraBackdrop(RkCamera* camera, const char* fileName, RkRaster* raster)
{
    if (!camera)
        return nullptr;
    // The old backdrop is cleared before anything can fail, so a rejected raster or a failed read
    // leaves the camera with no backdrop rather than the previous one.
    rkSetCameraBackdrop(camera, nullptr);
    if (raster)
        return rkSetCameraBackdrop(camera, raster) ? raster : nullptr;
    RkRaster* read = Ovex3DReadBackdropRaster(fileName);
    if (!read)
        return nullptr;
    rkSetCameraBackdrop(camera, read);
    // The file's raster is destroyed straight after being set, so the result has to be fetched
    // from the camera rather than taken from read.
    rkDestroyRaster(read);
    return rkGetCameraBackdrop(camera);
}
RkCamera* Ovex3DDestroyCameraBackdrop(RkCamera* camera)
{
    // Clearing uses the same null-backdrop call that SetCameraBackdrop starts with.
    return camera ? rkSetCameraBackdrop(camera, nullptr) : nullptr;
}

RkCamera* Ovex3DInvalidateCameraViewport(RkCamera* camera) { return rkInvalidateCameraViewport(camera); }
RkCamera* Ovex3DDamageCameraViewport(RkCamera* camera, int x, int y, int width, int height)
{
    return rkDamageCameraViewport(camera, x, y, width, height);
}
RkCamera* Ovex3DBeginCameraUpdate(RkCamera* camera, void* deviceArgument)
{
    return rkBeginCameraUpdate(camera, deviceArgument);
}
RkCamera* Ovex3DClearCameraViewport(RkCamera* camera) { return rkClearCameraViewport(camera); }
RkCamera* Ovex3DEndCameraUpdate(RkCamera* camera) { return rkEndCameraUpdate(camera); }
RkCamera* Ovex3DShowCameraImage(RkCamera* camera, HDC dc) { return rkShowCameraImage(camera, dc); }
RkRaster* Ovex3DGetCameraImage(RkCamera* camera) { return camera ? rkGetCameraImage(camera) : nullptr; }

RkCamera* Ovex3DTransformCameraOrientation(RkCamera* camera, float x, float y, float z, float degrees)
{
    // An axis too short to give a direction is refused with null, and the camera is left
    // unchanged.
    if (!ovex3d::AxisLongEnough(x, y, z))
        return nullptr;
    RkMatrix turn;
    // The turn is built as a single rotation about the axis, then combined with the camera's
    // orientation by postconcatenation.
    rkRotateMatrix(&turn, x, y, z, degrees, RkCombine::Postconcat);
    return rkTransformCameraOrientation(camera, &turn, RkCombine::Postconcat);
}

int Ovex3DTransformCamera(RkCamera* camera, const float matrix[16], int combine)
{
    if (!matrix)
        return 0;
    RkMatrix m;
    // The 16 floats are loaded into a kit matrix, and the interface's combine code is translated
    // by MapCombine.
    rkLoadMatrix(&m, matrix);
    rkTransformCamera(camera, &m, ovex3d::MapCombine(combine));
    // Returns 0 both for a null matrix and after transforming, so the result carries no success
    // flag.
    return 0;
}

int Ovex3DGetCameraLTM(RkCamera* camera, float out[16])
{
    if (!out)
        return 0;
    RkMatrix m;
    // out is written only when the kit supplies the matrix; otherwise it keeps what the caller put
    // there, and the result is 0 either way.
    if (rkGetCameraLTM(camera, &m))
        rkStoreMatrix(&m, out);
    return 0;
}
