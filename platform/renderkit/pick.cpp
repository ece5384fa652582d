// Picking on the CPU (the nearest front-facing polygon under a viewport point, or the nearest dot of polygons
// drawn as points) and the projection of clump bounds onto the viewport.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/renderkit/facesplit.h"
#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

struct Ray {
    RkV3d origin;
    RkV3d direction; // world units: t = 1 is one unit along the look-at vector from the view plane
};

// The ray through the centre of viewport pixel (x, y).
Ray RayThrough(const RkCamera* camera, int x, int y)
{
    const RkRect& vp = camera->viewport;
    float sx = ((x - vp.x + 0.5f) / std::max(vp.w, 1)) * 2 - 1;
    float sy = 1 - ((y - vp.y + 0.5f) / std::max(vp.h, 1)) * 2;
    RkV3d across = Add(Scale(Right(camera), sx * camera->windowWidth), Scale(camera->up, sy * camera->windowHeight));
    if (camera->projection == RkProjection::Parallel)
        return {Add(camera->position, across), camera->look};
    return {camera->position, Add(camera->look, across)};
}

// Moller-Trumbore; the parameter t of the hit, or a negative value for none.
float Intersect(const Ray& ray, RkV3d a, RkV3d b, RkV3d c)
{
    RkV3d e1 = Sub(b, a), e2 = Sub(c, a);
    RkV3d p = Cross(ray.direction, e2);
    float det = Dot(e1, p);
    if (std::fabs(det) < 1e-12f)
        return -1;
    float inv = 1 / det;
    RkV3d s = Sub(ray.origin, a);
    float u = Dot(s, p) * inv;
    if (u < 0 || u > 1)
        return -1;
    RkV3d q = Cross(s, e1);
    float v = Dot(ray.direction, q) * inv;
    if (v < 0 || u + v > 1)
        return -1;
    return Dot(e2, q) * inv;
}

struct Hit {
    float t = std::numeric_limits<float>::max();
    RkClump* clump = nullptr;
    int polygon = -1; // its index in the clump
};

bool DrawnAsPoints(const RkClump* clump, int polygon)
{
    const auto index = static_cast<std::size_t>(polygon);
    return index < clump->materials.size() && clump->materials[index] &&
        clump->materials[index]->geometry == RkGeometrySampling::PointCloud;
}

// A polygon drawn as points is hit where the ray passes over one of its dots, a square of kPointPixels on the
// viewport around the corner whatever its distance.
void PickDots(RkClump* clump, int polygon, const RkMatrix& ltm, const RkCamera* camera, const Ray& ray, float tMin,
              float tMax, Hit& best)
{
    const Mesh& mesh = MeshOf(clump);
    const Face& face = mesh.faces[static_cast<std::size_t>(polygon)];
    const RkRect& vp = camera->viewport;
    const bool perspective = camera->projection != RkProjection::Parallel;
    // World units a pixel spans across and up, at unit distance (perspective) or anywhere (parallel).
    const float across = 2 * camera->windowWidth / static_cast<float>(std::max(vp.w, 1));
    const float up = 2 * camera->windowHeight / static_cast<float>(std::max(vp.h, 1));
    const float reach = kPointPixels / 2;
    const RkV3d right = Right(camera);
    for (int i = 0; i < face.count; ++i) {
        const RkV3d corner = TransformPoint(ltm, mesh.vertices[mesh.corners[face.first + i]].position);
        // The ray's direction runs one unit along the look-at vector for each unit of t.
        const float t = Dot(Sub(corner, ray.origin), camera->look);
        if (!(t >= tMin && t <= tMax && t < best.t))
            continue;
        const RkV3d off = Sub(corner, Add(ray.origin, Scale(ray.direction, t)));
        const float scale = perspective ? t : 1.0f;
        if (std::fabs(Dot(off, right)) <= reach * across * scale && std::fabs(Dot(off, camera->up)) <= reach * up * scale)
            best = {t, clump, polygon};
    }
}

void PickClump(RkClump* clump, const RkCamera* camera, const Ray& worldRay, float tMin, float tMax, Hit& best)
{
    if (PolygonCount(clump) > 0) {
        const Mesh& mesh = DerivedMesh(clump);
        RkMatrix ltm = LocalToWorld(clump, camera), inverse;
        if (Invert(ltm, inverse)) {
            // The same t along the ray in the clump's frame: the map is affine.
            Ray ray{TransformPoint(inverse, worldRay.origin), TransformVector(inverse, worldRay.direction)};
            const std::shared_ptr<const FaceSplit> split = SplitOf(*clump->mesh);
            for (int polygon = 0; polygon < PolygonCount(clump); ++polygon) {
                if (DrawnAsPoints(clump, polygon)) {
                    PickDots(clump, polygon, ltm, camera, worldRay, tMin, tMax, best);
                    continue;
                }
                // Front-facing: the ray runs against the normal (a mirroring matrix keeps the sign).
                const Face& face = mesh.faces[polygon];
                if (!(Dot(FaceNormal(mesh, face), ray.direction) < 0))
                    continue;
                const SplitFace tessellated = split->Find(static_cast<std::uint32_t>(polygon));
                auto at = [&](int point) -> const RkV3d& {
                    return point < face.count ? mesh.vertices[mesh.corners[face.first + point]].position
                                              : tessellated.added[point - face.count].position;
                };
                ForEachTriangle(face.count, tessellated, [&](int a, int b, int c) {
                    float t = Intersect(ray, at(a), at(b), at(c));
                    if (t >= tMin && t <= tMax && t < best.t)
                        best = {t, clump, polygon};
                });
            }
        }
    }
    for (RkClump* child = clump->firstChild; child; child = child->next)
        PickClump(child, camera, worldRay, tMin, tMax, best);
}

int NearestCorner(const RkClump* clump, int polygon, const RkMatrix& ltm, RkV3d point)
{
    const Mesh& mesh = MeshOf(clump);
    const Face& face = mesh.faces[polygon];
    int nearest = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < face.count; ++i) {
        int index = mesh.corners[face.first + i];
        float d = Length(Sub(TransformPoint(ltm, mesh.vertices[index].position), point));
        if (d < bestDistance) {
            bestDistance = d;
            nearest = index + 1;
        }
    }
    return nearest;
}

} // namespace
} // namespace rk

RkScene* rkPickScene(RkScene* scene, int x, int y, const RkCamera* camera, RkPickRecord* record)
{
    if (!rk::Check(scene, rk::Kind::Scene) || !rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (!record)
        return rk::Fail(RkError::NullArgument);
    *record = RkPickRecord{};
    rk::Ray ray = rk::RayThrough(camera, x, y);
    float scale = rk::Length(ray.direction); // t times this is a distance
    if (!(scale > 0))
        return scene;
    // Only what the camera shows: between the near and far clipping planes along the look-at vector.
    float along = rk::Dot(ray.direction, camera->look);
    float tMin = camera->drawnNear / along, tMax = camera->drawnFar / along;
    if (camera->projection == RkProjection::Parallel)
        tMin = 0;
    rk::Hit best;
    for (RkClump* clump : rk::SceneRoots(scene))
        rk::PickClump(clump, camera, ray, tMin, tMax, best);
    if (!best.clump)
        return scene;
    record->kind = RkPickKind::Clump;
    record->clump = best.clump;
    record->polygon = rk::PolygonHandle(best.clump, best.polygon);
    record->point = rk::Add(ray.origin, rk::Scale(ray.direction, best.t));
    record->distance = best.t * scale;
    record->vertex = rk::NearestCorner(best.clump, best.polygon, rk::LocalToWorld(best.clump, camera), record->point);
    return scene;
}

int rkGetClumpViewportRect(const RkClump* clump, const RkCamera* camera, RkRect* rect)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return 0;
    if (!rect)
        return rk::Fail(RkError::NullArgument, 0);
    *rect = {};
    RkV3d lo, hi;
    if (!rkGetClumpBBox(clump, &lo, &hi))
        return 0;
    RkV3d right = rk::Right(camera);
    const RkRect& vp = camera->viewport;
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    int inFront = 0;
    for (int k = 0; k < 8; ++k) {
        RkV3d corner{k & 4 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 1 ? hi.z : lo.z};
        RkV3d d = rk::Sub(corner, camera->position);
        float depth = rk::Dot(d, camera->look);
        float sx = rk::Dot(d, right), sy = rk::Dot(d, camera->up);
        if (camera->projection == RkProjection::Perspective) {
            if (depth <= 1e-6f)
                continue; // behind the camera: its box edge is clamped by the others
            sx /= depth;
            sy /= depth;
        }
        ++inFront;
        float px = vp.x + (sx / camera->windowWidth + 1) * 0.5f * vp.w;
        float py = vp.y + (1 - sy / camera->windowHeight) * 0.5f * vp.h;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    if (inFront == 0)
        return 0;
    auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    rect->x = clampInt(std::floor(minX));
    rect->y = clampInt(std::floor(minY));
    rect->w = clampInt(std::ceil(maxX)) - rect->x;
    rect->h = clampInt(std::ceil(maxY)) - rect->y;
    return 1;
}
