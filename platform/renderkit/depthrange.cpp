// The depth range a camera draws and picks with: the depths the geometry in its view spans (each clump's box
// taken along the view direction), and the clipping planes fitted to them. The renderer and picking only read
// the planes this leaves on the camera. Each scene keeps its clumps' world boxes in a row from frame to frame
// while nothing has moved, so that a frame reads them rather than every clump of the world.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/renderkit/glcontext.h"
#include "platform/renderkit/rkobjects.h"
#include "platform/win32/stopsignals.h"

namespace rk {
namespace {

// Far reaches this much past the farthest point and near stops this much short of the nearest, so that
// rounding never cuts the faces that lie on them.
constexpr float kSlack = 0.01f;
// With Endless reach near never comes closer than this share of the asked near: a float depth buffer read in
// reverse keeps the same relative precision at every depth, so a near plane this close costs nothing, and
// anything nearer the eye than it is below any size a world is drawn at.
constexpr float kEndlessNearShare = 1e-6f;
// With Ratio reach near never comes closer than this share of the asked near, so that far, at most `ratio`
// times near, still reaches a useful way.
constexpr float kRatioNearShare = 1e-3f;
// The view volume is taken this much wider, so that nothing GL would still draw at an edge is left out.
constexpr float kLoose = 1.01f;

bool Affine(const RkMatrix& m) { return m.m[0][3] == 0 && m.m[1][3] == 0 && m.m[2][3] == 0 && m.m[3][3] == 1; }

// a x b (rows: a's rows through b), for the usual matrices without a projective part in fewer steps.
RkMatrix Then(const RkMatrix& a, const RkMatrix& b)
{
    if (!Affine(a) || !Affine(b))
        return Multiply(a, b);
    RkMatrix r;
    for (int i = 0; i < 4; ++i) {
        const float w = i == 3 ? 1.f : 0.f;
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + w * b.m[3][j];
        r.m[i][3] = w;
    }
    return r;
}

struct DepthSpan {
    float nearest = std::numeric_limits<float>::max();
    float farthest = 0;
    // Whether some box reaches into the view volume nearer than the camera's near plane, or beyond its far one.
    bool crossesNear = false;
    bool crossesFar = false;
};

// A box in eye space: x right, y up, z the depth along the look-at vector.
struct EyeBox {
    RkV3d centre;
    RkV3d half[3];
};

// Whether the box meets the view volume between the depths `from` and `to` (half-widths w and h at depth 1
// in perspective, w and h in parallel projection). Both are convex: they meet unless some axis separates
// them, and the axes to try are the faces of either and the cross products of their edges.
bool MeetsSlab(const EyeBox& box, bool parallel, float w, float h, float from, float to)
{
    RkV3d corners[8];
    for (int i = 0; i < 8; ++i) {
        const float d = i & 4 ? to : from;
        const float sx = parallel ? w : w * d, sy = parallel ? h : h * d;
        corners[i] = RkV3d{i & 1 ? sx : -sx, i & 2 ? sy : -sy, d};
    }
    RkV3d edges[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    RkV3d faces[5] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}};
    if (!parallel) {
        const RkV3d sideEdges[4] = {{w, h, 1}, {-w, h, 1}, {w, -h, 1}, {-w, -h, 1}};
        std::copy(std::begin(sideEdges), std::end(sideEdges), edges + 2);
        const RkV3d sideFaces[4] = {{1, 0, -w}, {-1, 0, -w}, {0, 1, -h}, {0, -1, -h}};
        std::copy(std::begin(sideFaces), std::end(sideFaces), faces + 1);
    }
    const auto separates = [&](const RkV3d& axis) {
        const float length = Dot(axis, axis);
        if (!(length > 1e-12f) || !std::isfinite(length))
            return false;
        float low = std::numeric_limits<float>::max(), high = -low;
        for (const RkV3d& corner : corners) {
            const float p = Dot(corner, axis);
            low = std::min(low, p);
            high = std::max(high, p);
        }
        const float centre = Dot(box.centre, axis);
        const float reach =
            std::fabs(Dot(box.half[0], axis)) + std::fabs(Dot(box.half[1], axis)) + std::fabs(Dot(box.half[2], axis));
        // Touching counts as meeting, with room for rounding.
        const float slack = 1e-5f * (std::fabs(centre) + reach + std::fabs(low) + std::fabs(high));
        return centre - reach > high + slack || centre + reach < low - slack;
    };
    for (const RkV3d& face : faces)
        if (separates(face))
            return false;
    for (const RkV3d& half : box.half) {
        if (separates(half))
            return false;
        for (const RkV3d& edge : edges)
            if (separates(Cross(half, edge)))
                return false;
    }
    return true;
}

// The world box of a mesh under its clump's world matrix.
WorldBox BoxOf(const Mesh& mesh, const RkMatrix& ltm)
{
    WorldBox box;
    box.centre = TransformPoint(ltm, Scale(Add(mesh.boxMin, mesh.boxMax), 0.5f));
    const RkV3d size = Scale(Sub(mesh.boxMax, mesh.boxMin), 0.5f);
    const float extent[3] = {size.x, size.y, size.z};
    for (int i = 0; i < 3; ++i)
        box.half[i] = RkV3d{ltm.m[i][0] * extent[i], ltm.m[i][1] * extent[i], ltm.m[i][2] * extent[i]};
    return box;
}

// The world matrix of a child that does not turn towards the camera, from its parent's.
RkMatrix ChildLtm(const RkClump* child, const RkMatrix& parentLtm)
{
    return Then(Then(child->joint, child->matrix), parentLtm);
}

// Adds the boxes of the clump and its children to `into`, the clump's world matrix given; a child that turns
// towards the camera is kept with its tree to be walked each frame. False once a stop came.
bool Gather(const RkClump* clump, const RkMatrix& ltm, SceneBoxes& into, std::size_t& step)
{
    if (win32::StopOrDeadlineCameAtStep(step++))
        return false;
    if (PolygonCount(clump) > 0)
        into.boxes.push_back(BoxOf(DerivedMesh(clump), ltm));
    for (const RkClump* child = clump->firstChild; child; child = child->next) {
        if (child->alignment != RkAxisAlignment::None)
            into.turning.push_back(child);
        else if (!Gather(child, ChildLtm(child, ltm), into, step))
            return false;
    }
    return true;
}

// The scene's boxes as its clumps now lie: those kept from an earlier frame while the layout is the same, else
// gathered again (a walk over every clump, whose scattered objects cost far more to reach than the boxes in a
// row do). Null once a stop came.
const SceneBoxes* CurrentBoxes(RkScene* scene)
{
    SceneBoxes& kept = scene->boxes;
    const std::uint64_t epoch = LayoutEpoch();
    if (kept.epoch == epoch)
        return &kept;
    kept.epoch = 0;
    kept.boxes.clear();
    kept.turning.clear();
    std::size_t step = 0;
    for (const RkClump* root : SceneRoots(scene)) {
        if (root->alignment != RkAxisAlignment::None)
            kept.turning.push_back(root);
        else if (!Gather(root, LocalToWorld(root, nullptr), kept, step))
            return nullptr;
    }
    kept.epoch = epoch;
    return &kept;
}

// The walk of one frame: the camera's frame and the planes of its view volume's sides, each as a vector n
// such that a point p lies beyond that side when Dot(p - position, n) > 0 (the volume taken from the eye,
// at any depth in front of it).
struct Walk {
    const RkCamera* camera;
    RkV3d right;
    bool parallel;
    float w, h; // the view volume's half-widths (at depth 1 in perspective), a little wider than the camera's
    RkV3d sides[5];
    float sideOffsets[5];
    bool stopEarly; // the nearest depth alone decides: once something crosses near at the eye, nothing more to learn
    float askedNear, askedFar;
    std::size_t step = 0;
    DepthSpan span;

    Walk(const RkCamera* c, bool nearestAlone)
        : camera(c), right(Right(c)), parallel(c->projection == RkProjection::Parallel),
          w(c->windowWidth * kLoose), h(c->windowHeight * kLoose), stopEarly(nearestAlone), askedNear(c->nearClip),
          askedFar(c->farClip)
    {
        const RkV3d behind = Scale(c->look, -1);
        if (parallel) {
            const RkV3d left = Scale(right, -1), down = Scale(c->up, -1);
            const RkV3d planes[5] = {behind, right, left, c->up, down};
            const float offsets[5] = {0, -w, -w, -h, -h};
            std::copy(std::begin(planes), std::end(planes), sides);
            std::copy(std::begin(offsets), std::end(offsets), sideOffsets);
        } else {
            const RkV3d planes[5] = {behind, Sub(right, Scale(c->look, w)), Sub(Scale(right, -1), Scale(c->look, w)),
                                     Sub(c->up, Scale(c->look, h)), Sub(Scale(c->up, -1), Scale(c->look, h))};
            std::copy(std::begin(planes), std::end(planes), sides);
            std::fill(std::begin(sideOffsets), std::end(sideOffsets), 0.f);
        }
    }

    // Adds the depths of a box when the view volume holds any of it.
    void AddBox(const WorldBox& box)
    {
        const RkV3d (&half)[3] = box.half;
        const RkV3d from = Sub(box.centre, camera->position);
        for (int i = 0; i < 5; ++i) {
            const RkV3d& n = sides[i];
            const float reach = std::fabs(Dot(half[0], n)) + std::fabs(Dot(half[1], n)) + std::fabs(Dot(half[2], n));
            if (Dot(from, n) + sideOffsets[i] - reach > 0)
                return;
        }
        const RkV3d& look = camera->look;
        const float depth = Dot(from, look);
        const float reach = std::fabs(Dot(half[0], look)) + std::fabs(Dot(half[1], look)) + std::fabs(Dot(half[2], look));
        if (!std::isfinite(depth) || !std::isfinite(reach))
            return;
        const float lowest = depth - reach, deepest = depth + reach;
        if (lowest >= askedNear && deepest <= askedFar) {
            span.nearest = std::min(span.nearest, lowest);
            span.farthest = std::max(span.farthest, deepest);
            return;
        }
        // A box whose depths pass a plane but that does not reach into the view volume past it holds nothing
        // in view past that plane.
        EyeBox eye{{Dot(from, right), Dot(from, camera->up), depth}, {}};
        for (int i = 0; i < 3; ++i)
            eye.half[i] = RkV3d{Dot(half[i], right), Dot(half[i], camera->up), Dot(half[i], look)};
        float nearestInView = lowest, deepestInView = deepest;
        if (lowest < askedNear) {
            if (MeetsSlab(eye, parallel, w, h, 0, askedNear)) {
                span.crossesNear = true;
                nearestInView = std::max(lowest, 0.0f);
            } else {
                nearestInView = askedNear;
            }
        }
        if (deepest > askedFar) {
            if (span.crossesFar || MeetsSlab(eye, parallel, w, h, askedFar, deepest))
                span.crossesFar = true;
            else
                deepestInView = askedFar;
        }
        span.nearest = std::min(span.nearest, nearestInView);
        span.farthest = std::max(span.farthest, deepestInView);
    }

    // Whether the nearest depth alone decides and something already crosses near at the eye: nothing more
    // can change the planes.
    bool Decided() const { return stopEarly && span.nearest <= 0 && span.crossesNear; }

    // The clump and its children, the clump's world matrix given (it turns towards the camera, or lies below
    // one that does); false once a stop came or nothing more can change the planes.
    bool AddTree(const RkClump* clump, const RkMatrix& ltm)
    {
        if (win32::StopOrDeadlineCameAtStep(step++))
            return false;
        if (PolygonCount(clump) > 0) {
            AddBox(BoxOf(DerivedMesh(clump), ltm));
            if (Decided())
                return false;
        }
        for (const RkClump* child = clump->firstChild; child; child = child->next) {
            const RkMatrix childLtm =
                child->alignment != RkAxisAlignment::None ? LocalToWorld(child, camera) : ChildLtm(child, ltm);
            if (!AddTree(child, childLtm))
                return false;
        }
        return true;
    }

    // A scene's boxes and the trees of its clumps that turn towards the camera; false once a stop came or
    // nothing more can change the planes.
    bool AddScene(const SceneBoxes& scene)
    {
        for (const WorldBox& box : scene.boxes) {
            if (win32::StopOrDeadlineCameAtStep(step++))
                return false;
            AddBox(box);
            if (Decided())
                return false;
        }
        for (const RkClump* turning : scene.turning)
            if (!AddTree(turning, LocalToWorld(turning, camera)))
                return false;
        return true;
    }
};

} // namespace
} // namespace rk

RkClipPlanes rkFitClipPlanes(RkClipPlanes asked, float nearest, float farthest, float ratio, RkDepthReach reach,
                             RkProjection projection)
{
    if (!(farthest > 0) || !std::isfinite(farthest))
        return asked;
    nearest = std::isfinite(nearest) ? std::clamp(nearest, 0.f, farthest) : 0.f;
    if (nearest >= asked.nearClip && farthest <= asked.farClip)
        return asked;
    const float whole = farthest * (1 + rk::kSlack);
    RkClipPlanes fitted;
    if (reach == RkDepthReach::Endless) {
        fitted.nearClip = std::max(std::min(asked.nearClip, nearest * (1 - rk::kSlack)),
                                   asked.nearClip * rk::kEndlessNearShare);
        fitted.farClip = projection == RkProjection::Parallel ? std::max(asked.farClip, whole)
                                                              : std::numeric_limits<float>::infinity();
        return fitted;
    }
    // Ratio reach: near never beyond the nearest point; far, where the depth cannot be spanned, gives way.
    if (!(ratio > 1) || !std::isfinite(ratio))
        return asked;
    fitted.nearClip = std::max(std::min(asked.nearClip, nearest * (1 - rk::kSlack)),
                               asked.nearClip * rk::kRatioNearShare);
    fitted.farClip = std::min(std::max(asked.farClip, whole), fitted.nearClip * ratio);
    if (!(fitted.nearClip > 0) || !(fitted.farClip > fitted.nearClip))
        return asked;
    return fitted;
}

RkCamera* rkFitCameraClipping(RkCamera* camera, RkScene* const* scenes, int count, float ratio)
{
    if (!rk::Check(camera, rk::Kind::Camera))
        return nullptr;
    if (count < 0 || (count > 0 && !scenes))
        return rk::Fail(RkError::BadValue);
    for (int i = 0; i < count; ++i)
        if (!rk::Check(scenes[i], rk::Kind::Scene))
            return nullptr;
    const RkDepthReach reach = rk::FloatDepthAvailable() ? RkDepthReach::Endless : RkDepthReach::Ratio;
    // In perspective with Endless reach only the nearest depth matters once the planes are to be fitted: far
    // goes to infinity.
    const bool nearestAlone = reach == RkDepthReach::Endless && camera->projection != RkProjection::Parallel;
    rk::Walk walk(camera, nearestAlone);
    bool stopped = false;
    for (int i = 0; i < count && !stopped && !walk.Decided(); ++i) {
        const rk::SceneBoxes* boxes = rk::CurrentBoxes(scenes[i]);
        stopped = !boxes || (!walk.AddScene(*boxes) && !walk.Decided());
    }
    if (stopped)
        return camera; // a stop came: the frame will not be shown
    // Boxes whose depths pass a plane without reaching into the view volume there leave the planes as asked.
    const RkClipPlanes asked{camera->nearClip, camera->farClip};
    const bool crosses = walk.span.crossesNear || walk.span.crossesFar;
    const RkClipPlanes fitted = crosses ? rkFitClipPlanes(asked, walk.span.nearest, walk.span.farthest, ratio, reach,
                                                          camera->projection)
                                        : asked;
    camera->drawnNear = fitted.nearClip;
    camera->drawnFar = fitted.farClip;
    camera->reversedDepth =
        reach == RkDepthReach::Endless && (fitted.nearClip != asked.nearClip || fitted.farClip != asked.farClip);
    return camera;
}
