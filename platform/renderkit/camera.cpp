// Cameras: their frame (position, look-at, up), projection, view window, viewport, clipping, background,
// backdrop and damage. Drawing and showing the image are in the renderer.

#include <algorithm>
#include <cmath>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

// Upper bound on a camera's maxWidth and maxHeight; the viewport and the backdrop rectangle are
// later clipped to that maximum size.
constexpr int kMaxCameraSide = 8192;

// Hands back the camera as non-const only when Check accepts it as a camera. Every entry point
// below starts here, so a stale or wrong-kind handle yields null, 0 or a default value instead of
// being dereferenced.
RkCamera* Checked(const RkCamera* camera)
{
    return Check(camera, Kind::Camera) ? const_cast<RkCamera*>(camera) : nullptr;
}

// Keeps the frame orthonormal after a change of look-at: up is made perpendicular to it again.
void Orthonormalise(RkCamera* camera, RkV3d fallbackUp)
{
    // Removes from up its component along look, which is unit length. With look (0,0,1) and up
    // (0,1,1), this gives (0,1,1) - 1·(0,0,1) = (0,1,0).
    RkV3d up = Sub(camera->up, Scale(camera->look, Dot(camera->up, camera->look)));
    if (!Normalize(up)) {
        up = Sub(fallbackUp, Scale(camera->look, Dot(fallbackUp, camera->look)));
        if (!Normalize(up)) {
            // Both earlier tries were parallel to look, so a perpendicular is made from a world
            // axis. When look is (1,0,0), the cross with the x axis is zero, and the cross with
            // (0,0,1) gives (0,-1,0).
            up = Cross(camera->look, RkV3d{1, 0, 0});
            if (!Normalize(up))
                up = Cross(camera->look, RkV3d{0, 0, 1});
            Normalize(up);
        }
    }
    camera->up = up;
}

// Rotates look and up together about axis. A zero axis, non-finite degrees, or rotated vectors
// that cannot be normalised leave the camera as it was. The closing Orthonormalise removes the
// rounding drift that repeated turns would otherwise build up.
void Turn(RkCamera* camera, RkV3d axis, float degrees)
{
    if (!Normalize(axis) || !std::isfinite(degrees))
        return;
    RkMatrix r = Rotation(axis, degrees);
    RkV3d look = TransformVector(r, camera->look);
    RkV3d up = TransformVector(r, camera->up);
    if (Normalize(look) && Normalize(up)) {
        camera->look = look;
        camera->up = up;
        Orthonormalise(camera, up);
    }
}

// Clamps both corners into [0,width] × [0,height], and a negative w or h counts as 0. For example,
// {-10,5,50,20} in 30×100 gives x from 0 to 30 and y from 5 to 25, which is {0,5,30,20}.
RkRect Clip(RkRect r, int width, int height)
{
    int x0 = std::clamp(r.x, 0, width), y0 = std::clamp(r.y, 0, height);
    int x1 = std::clamp(r.x + std::max(r.w, 0), 0, width), y1 = std::clamp(r.y + std::max(r.h, 0), 0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// An empty rectangle, with w or h at most 0, is ignored; otherwise the result is the bounding box
// of both. For example, {0,0,10,10} with {20,5,5,5} gives {0,0,25,10}.
RkRect Union(RkRect a, RkRect b)
{
    if (a.w <= 0 || a.h <= 0)
        return b;
    if (b.w <= 0 || b.h <= 0)
        return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

} // namespace

void FreeFramebuffer(Framebuffer* fb); // renderer
void FinishCameraUpdate(RkCamera* camera); // renderer
void ForgetCameraInUpdate(RkCamera* camera); // renderer

} // namespace rk

// Sides outside 1..8192 fail with BadValue and create nothing. The viewport starts as the whole
// maximum size, and registering the camera is what lets Checked accept it from then on.
RkCamera* rkCreateCamera(int maxWidth, int maxHeight, RkRaster* image)
{
    if (maxWidth <= 0 || maxHeight <= 0 || maxWidth > rk::kMaxCameraSide || maxHeight > rk::kMaxCameraSide)
        return rk::Fail(RkError::BadValue);
    auto camera = new RkCamera;
    camera->maxWidth = maxWidth;
    camera->maxHeight = maxHeight;
    camera->viewport = {0, 0, maxWidth, maxHeight};
    rk::Register(camera, rk::Kind::Camera);
    return camera;
}

int rkDestroyCamera(RkCamera* camera)
{
    if (!rk::Checked(camera))
        return 0;
    // The renderer is told to drop the camera first, before any of its parts are unregistered. The
    // rasters it holds are unregistered so their handles are rejected afterwards; the delete below
    // frees them along with the camera.
    rk::ForgetCameraInUpdate(camera);
    for (RkRaster* held : {camera->backdrop.get(), camera->image.get()})
        if (held)
            rk::Unregister(held);
    rk::Unregister(camera);
    delete camera;
    return 1;
}

RkCamera* rkSetCameraPosition(RkCamera* camera, float x, float y, float z)
{
    if (!rk::Checked(camera))
        return nullptr;
    // NaN or infinite coordinates are refused, and the old position stays.
    if (!rk::Finite3(x, y, z))
        return rk::Fail(RkError::BadValue);
    camera->position = {x, y, z};
    return camera;
}

RkV3d rkGetCameraPosition(const RkCamera* camera) { return rk::Checked(camera) ? camera->position : RkV3d{}; }

RkCamera* rkSetCameraLookAt(RkCamera* camera, float x, float y, float z)
{
    if (!rk::Checked(camera))
        return nullptr;
    RkV3d look{x, y, z};
    // A zero vector fails with ZeroVector and the camera is left unchanged. Otherwise up is then
    // bent to be perpendicular to the new look.
    if (!rk::Normalize(look))
        return rk::Fail(RkError::ZeroVector);
    RkV3d oldUp = camera->up;
    camera->look = look;
    rk::Orthonormalise(camera, oldUp);
    return camera;
}

RkV3d rkGetCameraLookAt(const RkCamera* camera) { return rk::Checked(camera) ? camera->look : RkV3d{}; }

RkCamera* rkSetCameraLookUp(RkCamera* camera, float x, float y, float z)
{
    if (!rk::Checked(camera))
        return nullptr;
    RkV3d up{x, y, z};
    if (!rk::Normalize(up))
        return rk::Fail(RkError::ZeroVector);
    // Only the part of up perpendicular to look is kept. With look (0,0,1), an asked up of (0,1,1)
    // normalises to (0,0.707,0.707), and keeps (0,0.707,0), which becomes (0,1,0).
    RkV3d kept = rk::Sub(up, rk::Scale(camera->look, rk::Dot(up, camera->look)));
    if (!rk::Normalize(kept))
        return rk::Fail(RkError::BadValue); // parallel to the look-at vector
    camera->up = kept;
    return camera;
}

RkV3d rkGetCameraLookUp(const RkCamera* camera) { return rk::Checked(camera) ? camera->up : RkV3d{}; }
RkV3d rkGetCameraLookRight(const RkCamera* camera) { return rk::Checked(camera) ? rk::Right(camera) : RkV3d{}; }

RkCamera* rkPointCamera(RkCamera* camera, float x, float y, float z)
{
    if (!rk::Checked(camera))
        return nullptr;
    // A target equal to the position gives a zero look vector, which rkSetCameraLookAt refuses
    // with ZeroVector.
    RkV3d look = rk::Sub(RkV3d{x, y, z}, camera->position);
    return rkSetCameraLookAt(camera, look.x, look.y, look.z);
}

RkCamera* rkPanCamera(RkCamera* camera, float degrees)
{
    if (!rk::Checked(camera))
        return nullptr;
    // Turning about up moves only look, while up stays where it was up to rounding. Invalid
    // degrees are silently ignored, and the camera is still returned.
    rk::Turn(camera, camera->up, degrees);
    return camera;
}

RkCamera* rkTiltCamera(RkCamera* camera, float degrees)
{
    if (!rk::Checked(camera))
        return nullptr;
    // Right is derived from look and up, and both of them turn about it, which pitches the view.
    rk::Turn(camera, rk::Right(camera), degrees);
    return camera;
}

RkCamera* rkRevolveCamera(RkCamera* camera, float degrees)
{
    if (!rk::Checked(camera))
        return nullptr;
    // Look is the axis, so only up turns, which rolls the image about the line of sight.
    rk::Turn(camera, camera->look, degrees);
    return camera;
}

RkCamera* rkVCMoveCamera(RkCamera* camera, float right, float up, float forward)
{
    if (!rk::Checked(camera))
        return nullptr;
    if (!rk::Finite3(right, up, forward))
        return rk::Fail(RkError::BadValue);
    // The move is taken in the camera's own frame. With look (0,0,1) and up (0,1,1)-free frame up
    // (0,1,0), moving right 2 and forward 3 adds 2·Right + (0,0,3) to the position.
    RkV3d move = rk::Add(rk::Add(rk::Scale(rk::Right(camera), right), rk::Scale(camera->up, up)),
                         rk::Scale(camera->look, forward));
    camera->position = rk::Add(camera->position, move);
    return camera;
}

const RkMatrix* rkGetCameraLTM(const RkCamera* camera, RkMatrix* result)
{
    if (!rk::Checked(camera))
        return nullptr;
    if (!result)
        return rk::Fail(RkError::NullArgument);
    // Rows are right, up, look and position, the same layout SetFrame reads back. Column 3 keeps
    // whatever a default RkMatrix holds.
    RkV3d rows[4] = {rk::Right(camera), camera->up, camera->look, camera->position};
    *result = RkMatrix{};
    for (int i = 0; i < 4; ++i) {
        result->m[i][0] = rows[i].x;
        result->m[i][1] = rows[i].y;
        result->m[i][2] = rows[i].z;
    }
    return result;
}

namespace {

// Takes the camera's frame from a matrix with rows right, up, look-at, position.
RkCamera* SetFrame(RkCamera* camera, const RkMatrix& m, bool withPosition)
{
    // Row 0 (right) is not read, because Orthonormalise and Right rebuild it from look and up. A
    // zero look or up row fails with SingularMatrix and leaves the camera untouched.
    RkV3d up{m.m[1][0], m.m[1][1], m.m[1][2]};
    RkV3d look{m.m[2][0], m.m[2][1], m.m[2][2]};
    RkV3d position{m.m[3][0], m.m[3][1], m.m[3][2]};
    if (!rk::Normalize(look) || !rk::Normalize(up))
        return rk::Fail(RkError::SingularMatrix);
    camera->look = look;
    camera->up = up;
    rk::Orthonormalise(camera, up);
    // A non-finite position row is dropped silently, while the new orientation is still applied.
    if (withPosition && std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
        camera->position = position;
    return camera;
}

} // namespace

RkCamera* rkTransformCamera(RkCamera* camera, const RkMatrix* matrix, RkCombine combine)
{
    RkMatrix frame;
    // This call also validates the camera, so a bad handle returns null before the matrix is
    // examined.
    if (!rkGetCameraLTM(camera, &frame))
        return nullptr;
    if (!matrix)
        return rk::Fail(RkError::NullArgument);
    if (!rk::ValidCombine(combine))
        return rk::Fail(RkError::BadValue);
    return SetFrame(camera, rk::Combine(frame, *matrix, combine), true);
}

RkCamera* rkTransformCameraOrientation(RkCamera* camera, const RkMatrix* matrix, RkCombine combine)
{
    RkMatrix frame;
    if (!rkGetCameraLTM(camera, &frame))
        return nullptr;
    if (!matrix)
        return rk::Fail(RkError::NullArgument);
    if (!rk::ValidCombine(combine))
        return rk::Fail(RkError::BadValue);
    RkMatrix rotation = *matrix;
    // The translations of both the argument and the frame are zeroed, so combining them only turns
    // the axes. The position is then kept, because SetFrame is told not to take it.
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0;
    frame.m[3][0] = frame.m[3][1] = frame.m[3][2] = 0;
    return SetFrame(camera, rk::Combine(frame, rotation, combine), false);
}

RkCamera* rkSetCameraProjection(RkCamera* camera, RkProjection projection)
{
    if (!rk::Checked(camera))
        return nullptr;
    if (projection != RkProjection::Perspective && projection != RkProjection::Parallel)
        return rk::Fail(RkError::BadValue);
    camera->projection = projection;
    return camera;
}

RkProjection rkGetCameraProjection(const RkCamera* camera)
{
    return rk::Checked(camera) ? camera->projection : RkProjection::Perspective;
}

RkCamera* rkSetCameraViewWindow(RkCamera* camera, float width, float height)
{
    if (!rk::Checked(camera))
        return nullptr;
    // The !(x > 0) form also rejects NaN, since every comparison with NaN is false.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return rk::Fail(RkError::BadValue);
    camera->windowWidth = width;
    camera->windowHeight = height;
    return camera;
}

int rkGetCameraViewWindow(const RkCamera* camera, float* width, float* height)
{
    if (!rk::Checked(camera))
        return 0;
    if (width)
        *width = camera->windowWidth;
    if (height)
        *height = camera->windowHeight;
    return 1;
}

RkCamera* rkSetCameraViewport(RkCamera* camera, int x, int y, int width, int height)
{
    if (!rk::Checked(camera))
        return nullptr;
    // The viewport is clipped to the camera's maximum size and may end up empty. For a 640×480
    // camera, (600,0,100,100) becomes {600,0,40,100}.
    camera->viewport = rk::Clip({x, y, width, height}, camera->maxWidth, camera->maxHeight);
    return camera;
}

int rkGetCameraViewport(const RkCamera* camera, int* x, int* y, int* width, int* height)
{
    if (!rk::Checked(camera))
        return 0;
    if (x)
        *x = camera->viewport.x;
    if (y)
        *y = camera->viewport.y;
    if (width)
        *width = camera->viewport.w;
    if (height)
        *height = camera->viewport.h;
    return 1;
}

RkCamera* rkSetCameraNearClipping(RkCamera* camera, float distance)
{
    if (!rk::Checked(camera))
        return nullptr;
    if (!(distance > 0) || !std::isfinite(distance))
        return rk::Fail(RkError::BadValue);
    camera->nearClip = distance;
    // Setting either plane resets the drawn planes to the asked ones and clears reversedDepth, so
    // drawing uses them until the next rkFitCameraClipping.
    camera->drawnNear = camera->nearClip;
    camera->drawnFar = camera->farClip;
    camera->reversedDepth = false;
    return camera;
}

RkCamera* rkSetCameraFarClipping(RkCamera* camera, float distance)
{
    if (!rk::Checked(camera))
        return nullptr;
    if (!(distance > 0) || !std::isfinite(distance))
        return rk::Fail(RkError::BadValue);
    camera->farClip = distance;
    camera->drawnNear = camera->nearClip;
    camera->drawnFar = camera->farClip;
    camera->reversedDepth = false;
    return camera;
}

float rkGetCameraNearClipping(const RkCamera* camera) { return rk::Checked(camera) ? camera->nearClip : 0.f; }
float rkGetCameraFarClipping(const RkCamera* camera) { return rk::Checked(camera) ? camera->farClip : 0.f; }

RkClipPlanes rkGetCameraDrawnClipping(const RkCamera* camera)
{
    // These are the planes rkFitCameraClipping last left, which may differ from the asked ones.
    return rk::Checked(camera) ? RkClipPlanes{camera->drawnNear, camera->drawnFar} : RkClipPlanes{};
}

RkCamera* rkSetCameraBackColor(RkCamera* camera, float r, float g, float b)
{
    if (!rk::Checked(camera))
        return nullptr;
    // Each channel is clamped to [0,1]; for example, (1.5,-2,0.3) is stored as (1,0,0.3).
    camera->back = {std::clamp(r, 0.f, 1.f), std::clamp(g, 0.f, 1.f), std::clamp(b, 0.f, 1.f)};
    return camera;
}

RkColor rkGetCameraBackColor(const RkCamera* camera) { return rk::Checked(camera) ? camera->back : RkColor{}; }

RkCamera* rkSetCameraBackdrop(RkCamera* camera, const RkRaster* raster)
{
    if (!rk::Checked(camera))
        return nullptr;
    if (raster && !rk::Check(raster, rk::Kind::Raster))
        return nullptr;
    // The old copy is unregistered before reset frees it, so its handle is rejected afterwards. A
    // raster of the wrong kind returns null and keeps the old backdrop.
    if (camera->backdrop)
        rk::Unregister(camera->backdrop.get());
    camera->backdrop.reset();
    if (raster) {
        // The camera keeps its own copy, so the caller's raster stays the caller's. The handle
        // rkGetCameraBackdrop returns is this copy, which ends at the next set or when the camera
        // is destroyed.
        camera->backdrop = std::make_unique<RkRaster>(*raster);
        camera->backdrop->heldByCamera = true;
        rk::Register(camera->backdrop.get(), rk::Kind::Raster);
    }
    return camera;
}

RkRaster* rkGetCameraBackdrop(const RkCamera* camera)
{
    return rk::Checked(camera) ? camera->backdrop.get() : nullptr;
}

RkCamera* rkSetCameraBackdropOffset(RkCamera* camera, int x, int y)
{
    if (!rk::Checked(camera))
        return nullptr;
    camera->backdropX = x;
    camera->backdropY = y;
    return camera;
}

RkCamera* rkSetCameraBackdropViewportRect(RkCamera* camera, int x, int y, int width, int height)
{
    if (!rk::Checked(camera))
        return nullptr;
    // Clipped to the camera's maximum size, not to its viewport.
    camera->backdropRect = rk::Clip({x, y, width, height}, camera->maxWidth, camera->maxHeight);
    return camera;
}

RkCamera* rkInvalidateCameraViewport(RkCamera* camera)
{
    if (!rk::Checked(camera))
        return nullptr;
    // Damage is held in viewport-relative coordinates, so the whole viewport is {0,0,w,h} whatever
    // its offset.
    camera->damage = {0, 0, camera->viewport.w, camera->viewport.h};
    return camera;
}

RkCamera* rkDamageCameraViewport(RkCamera* camera, int x, int y, int width, int height)
{
    if (!rk::Checked(camera))
        return nullptr;
    // For example, in a 100×100 viewport with damage {0,0,10,10}, damaging (90,90,20,20) clips to
    // {90,90,10,10}, and the union becomes {0,0,100,100}. An area lying wholly outside the
    // viewport leaves the damage as it was.
    RkRect clipped = rk::Clip({x, y, width, height}, camera->viewport.w, camera->viewport.h);
    camera->damage = rk::Union(camera->damage, clipped);
    return camera;
}
