// Splitting polygons into triangles. Nearly every face of a world is a triangle or a convex quad and is fanned
// at the cost of one pass over its corners; the few others go to the GLU tessellator, which copes with
// concave outlines, repeated corners, outlines that touch themselves (a hole reached by a cut) and outlines
// whose edges cross. What it answers is checked against the face before it is used.

#include "platform/renderkit/triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <GL/glu.h>

namespace rk {
namespace {

using Vector = std::array<double, 3>;

Vector Minus(const Vector& a, const Vector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vector Cross(const Vector& a, const Vector& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vector Scaled(const Vector& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

Vector PositionOf(const Mesh& mesh, const Face& face, int i)
{
    const RkV3d& p = mesh.vertices[mesh.corners[face.first + i]].position;
    return {p.x, p.y, p.z};
}

// Below this share of the face's size squared, Newell's normal is too small to trust its direction: the
// face's lobes wound either way nearly cancel (a bow-tie), and rounding could turn it anywhere.
constexpr double kNewellTrusted = 1e-3;
// Below this share of the face's size squared, the corners span no plane: they lie on one line.
constexpr double kNoArea = 1e-12;
// Edges whose directions differ by less than this angle (in radians) run straight on, or straight back.
constexpr double kStraight = 1e-6;

// The plane a face lies in, worked out from the face alone so that the same outline gets the same plane
// wherever it lies, however it is turned and whatever its size. The normal is a unit vector about which the
// corners wind counter-clockwise on the whole; where the lobes wound either way have the same area, it is
// the normal of the two corners that span the face widest with the first.
struct Plane {
    Vector normal{};
    Vector first{};      // the first corner
    Vector far{};        // the corner farthest from it
    double extent = 0;   // the distance between the two: the face's size
    bool netArea = false; // whether the corners wind round some area on the whole
};

// The face's plane, or false when its corners lie on one line (or in one point) and it covers nothing.
// `count` corners, corner i at `at(i)`.
template <class At> bool PlaneOf(int count, At&& at, Plane& plane)
{
    // Newell's method: twice the face's area as a vector, following the winding of the corners.
    // In the same pass, the corner farthest from the first.
    Vector newell{};
    plane.first = at(0);
    double square = 0; // the extent squared
    Vector a = plane.first;
    for (int i = 1; i <= count; ++i) {
        const Vector b = i < count ? at(i) : plane.first;
        newell[0] += (a[1] - b[1]) * (a[2] + b[2]);
        newell[1] += (a[2] - b[2]) * (a[0] + b[0]);
        newell[2] += (a[0] - b[0]) * (a[1] + b[1]);
        const Vector d = Minus(b, plane.first);
        if (Dot(d, d) > square) {
            square = Dot(d, d);
            plane.far = b;
        }
        a = b;
    }
    if (square == 0)
        return false;
    plane.extent = std::sqrt(square);
    const double size = std::sqrt(Dot(newell, newell));
    if (size >= kNewellTrusted * square) {
        plane.normal = Scaled(newell, 1 / size);
        plane.netArea = true;
        return true;
    }
    const Vector across = Minus(plane.far, plane.first);
    Vector widest{};
    for (int i = 1; i < count; ++i) {
        const Vector spanned = Cross(across, Minus(at(i), plane.first));
        if (Dot(spanned, spanned) > Dot(widest, widest))
            widest = spanned;
    }
    const double width = std::sqrt(Dot(widest, widest));
    if (width <= kNoArea * square)
        return false;
    const double net = Dot(newell, widest);
    plane.normal = Scaled(widest, (net < 0 ? -1 : 1) / width);
    plane.netArea = net != 0;
    return true;
}

bool PlaneOf(const Mesh& mesh, const Face& face, Plane& plane)
{
    return PlaneOf(face.count, [&](int i) { return PositionOf(mesh, face, i); }, plane);
}


using Point2 = std::array<double, 2>;

// Twice the signed area of the triangle, positive when it turns counter-clockwise.
double TwiceArea(const Point2& a, const Point2& b, const Point2& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Where the edges a-b and c-d cross at a point inside both, its v; false when they do not so cross.
bool CrossingV(const Point2& a, const Point2& b, const Point2& c, const Point2& d, double& v)
{
    const double ac = TwiceArea(a, b, c), ad = TwiceArea(a, b, d);
    const double ca = TwiceArea(c, d, a), cb = TwiceArea(c, d, b);
    if (!((ac > 0 && ad < 0) || (ac < 0 && ad > 0)) || !((ca > 0 && cb < 0) || (ca < 0 && cb > 0)))
        return false;
    v = c[1] + (d[1] - c[1]) * (ac / (ac - ad));
    return true;
}

// A face whose edges cross more often than this has its triangles' area left unchecked: the check would
// cost more than the tessellation (a slab between every two crossings).
constexpr std::size_t kMostCrossingsChecked = 1024;

// Twice the area inside the closed outline by the odd rule, from horizontal slabs between every two corners
// and crossings: within a slab no edges cross, so the inside's width changes linearly and its value halfway
// up gives the slab's area. Negative when the outline crosses itself too often to be worth measuring.
double TwiceOddArea(const std::vector<Point2>& outline)
{
    const std::size_t n = outline.size();
    std::vector<double> levels;
    for (const Point2& p : outline)
        levels.push_back(p[1]);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            double v = 0;
            if (CrossingV(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n], v)) {
                if (levels.size() >= n + kMostCrossingsChecked)
                    return -1;
                levels.push_back(v);
            }
        }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    double area = 0;
    std::vector<double> across;
    for (std::size_t s = 0; s + 1 < levels.size(); ++s) {
        const double middle = (levels[s] + levels[s + 1]) / 2;
        across.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const Point2& a = outline[i];
            const Point2& b = outline[(i + 1) % n];
            if ((a[1] < middle) != (b[1] < middle))
                across.push_back(a[0] + (middle - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
        }
        std::sort(across.begin(), across.end());
        double width = 0;
        for (std::size_t k = 0; k + 1 < across.size(); k += 2)
            width += across[k + 1] - across[k];
        area += width * (levels[s + 1] - levels[s]);
    }
    return 2 * area;
}

// The face as the tessellator sees it: looked at along the largest axis of its normal, from the side the
// corners wind counter-clockwise on, with the first corner at the origin, a quarter turned so that the
// farthest corner lies to the right (and not below), and scaled by a power of two to about unit size. Each
// step is exact on the corners' coordinates, so straight runs stay straight and touching corners touch, and
// the same outline gives the tessellator the same numbers however the face is turned by quarter turns, where
// it lies and how large it is.
struct Frame {
    int u = 0;
    int v = 1;
    int quarters = 0;
    double scale = 1;
    Vector origin{};

    // `turned` quarter turns more than the outline's own.
    Frame(const Plane& plane, int turned) : origin(plane.first)
    {
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(plane.normal[i]) > std::fabs(plane.normal[axis]))
                axis = i;
        u = (axis + 1) % 3;
        v = (axis + 2) % 3;
        if (plane.normal[axis] < 0)
            std::swap(u, v);
        scale = std::ldexp(1.0, -std::ilogb(plane.extent));
        for (Point2 far = Flat(plane.far); !(far[0] > 0 && far[1] >= 0) && quarters < 4; far = Flat(plane.far))
            ++quarters;
        quarters = (quarters + turned) % 4;
    }
    Point2 Flat(const Vector& p) const
    {
        Point2 q{(p[u] - origin[u]) * scale, (p[v] - origin[v]) * scale};
        for (int i = 0; i < quarters; ++i)
            q = {-q[1], q[0]};
        return q;
    }
};

// What one tessellation collects through the callbacks.
struct Run {
    FaceTriangles* out = nullptr;
    int count = 0;                                 // corners of the face
    const std::vector<Vector>* corners = nullptr;  // where they lie in space
    std::vector<Point2> flat;                      // the corners, then the added points, on the face's plane
    std::vector<Vector> added;                     // the added points in space
    bool failed = false;

    const Vector& At(int point) const { return point < count ? (*corners)[point] : added[point - count]; }
};

// Points travel through the tessellator as their position in the face plus one, so that none is null.
void* PointData(int position) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(position) + 1); }
int PointOf(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data) - 1); }

void GLAPIENTRY OnBegin(GLenum, void*) {}
// Asking for edge flags makes the tessellator hand out separate triangles only (no strips or fans).
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnVertex(void* vertex, void* run) { static_cast<Run*>(run)->out->corners.push_back(PointOf(vertex)); }
void GLAPIENTRY OnError(GLenum, void* run) { static_cast<Run*>(run)->failed = true; }

// Where corners coincide (a repeated corner, the two sides of a cut) the point is the one that weighs most of
// them, so that texture coordinates stay those of a corner. Where edges cross it is a point of its own,
// blended from the ends of both edges: on the plane where the tessellator put it, in space from where those
// ends lie (so a face bent out of its plane keeps its bend).
void GLAPIENTRY OnCombine(GLdouble coords[3], void* data[4], GLfloat weight[4], void** out, void* runData)
{
    Run& run = *static_cast<Run*>(runData);
    int same = -1;
    for (int i = 0; i < 4; ++i) {
        if (!data[i])
            continue;
        const Point2& p = run.flat[PointOf(data[i])];
        if (p[0] == coords[0] && p[1] == coords[1] && (same < 0 || weight[i] > weight[same]))
            same = i;
    }
    if (same >= 0) {
        *out = data[same];
        return;
    }
    AddedPoint point;
    Vector position{};
    for (int i = 0; i < 4; ++i)
        if (data[i]) {
            point.from[i] = PointOf(data[i]);
            point.weight[i] = weight[i];
            const Vector& end = run.At(point.from[i]);
            for (int c = 0; c < 3; ++c)
                position[c] += weight[i] * end[c];
        }
    point.position = {static_cast<float>(position[0]), static_cast<float>(position[1]),
                      static_cast<float>(position[2])};
    run.out->added.push_back(point);
    run.added.push_back(position);
    run.flat.push_back({coords[0], coords[1]});
    *out = PointData(static_cast<int>(run.flat.size()) - 1);
}

struct TessDeleter {
    void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

GLUtesselator* Tessellator()
{
    thread_local std::unique_ptr<GLUtesselator, TessDeleter> tess = [] {
        std::unique_ptr<GLUtesselator, TessDeleter> made(gluNewTess());
        if (GLUtesselator* t = made.get()) {
            using Callback = _GLUfuncptr;
            gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&OnBegin));
            gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&OnEdgeFlag));
            gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
            gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&OnError));
            gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
            gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        }
        return made;
    }();
    return tess.get();
}

void Fan(int count, FaceTriangles& out)
{
    out.corners.clear();
    out.added.clear();
    ForEachFanTriangle(count, [&](int a, int b, int c) { out.corners.insert(out.corners.end(), {a, b, c}); });
}

// A triangle wound against the face is refused unless it is flat: its height over its longest side no more
// than this share of the face's size. Rounding where edges cross or run straight makes such slivers.
constexpr double kFlat = 1e-7;
// The triangles' area may differ from the area inside by this share of the face's size squared.
constexpr double kAreaSlack = 1e-7;

// Whether triangles cover what lies inside a face's outline by the odd rule, wound as the face: every one names
// a point of the face, none but a flat sliver is wound against the face, and together they cover as much as
// lies inside the outline. `points` are the face's corners (the first `count`), then its added points, on the
// face's plane in units of its size, wound counter-clockwise on the whole. Straight runs and repeated corners
// may add triangles without area, so their number says nothing.
bool CoversOutline(const std::vector<Point2>& points, int count, std::span<const int> corners)
{
    if (corners.size() % 3 != 0)
        return false;
    const int known = static_cast<int>(points.size());
    if (std::any_of(corners.begin(), corners.end(), [&](int p) { return p < 0 || p >= known; }))
        return false;
    auto length = [](const Point2& a, const Point2& b) { return std::hypot(b[0] - a[0], b[1] - a[1]); };
    double covered = 0;
    for (std::size_t i = 0; i < corners.size(); i += 3) {
        const Point2& a = points[corners[i]];
        const Point2& b = points[corners[i + 1]];
        const Point2& c = points[corners[i + 2]];
        const double area = TwiceArea(a, b, c);
        if (area < 0 && -area > kFlat * std::max({length(a, b), length(b, c), length(c, a)}))
            return false;
        covered += area;
    }
    const double inside = TwiceOddArea(std::vector<Point2>(points.begin(), points.begin() + count));
    return inside < 0 || std::fabs(covered - inside) <= 2 * kAreaSlack;
}

// The tessellator's answer for one frame, or false when it does not cover the face.
bool TessellateIn(const Frame& frame, const std::vector<Vector>& positions, FaceTriangles& out)
{
    GLUtesselator* tess = Tessellator();
    if (!tess)
        return false;
    out.corners.clear();
    out.added.clear();
    thread_local std::vector<std::array<GLdouble, 3>> flat;
    flat.resize(positions.size());
    Run run;
    run.out = &out;
    run.count = static_cast<int>(positions.size());
    run.corners = &positions;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        run.flat.push_back(frame.Flat(positions[i]));
        flat[i] = {run.flat[i][0], run.flat[i][1], 0};
    }
    // Triangles come out counter-clockwise in the frame, wound as the face.
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &run);
    gluTessBeginContour(tess);
    for (int i = 0; i < run.count; ++i)
        gluTessVertex(tess, flat[i].data(), PointData(i));
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    return !run.failed && CoversOutline(run.flat, run.count, out.corners);
}

} // namespace

bool FansExactly(const Mesh& mesh, const Face& face)
{
    const int n = face.count;
    if (n <= 3)
        return true;
    Plane plane;
    if (!PlaneOf(mesh, face, plane))
        return true; // on one line: whatever the fan makes is not seen
    if (!plane.netArea)
        return false; // lobes wound either way, each of which the odd rule draws
    const Frame frame(plane, 0);
    auto corner = [&](int i) { return frame.Flat(PositionOf(mesh, face, i % n)); };
    // A turn against the winding, or straight back (a spike that returns on itself, which a fan would cover
    // with two triangles of opposite winding). A turn by less than rounding makes of a straight run is none.
    auto against = [&](double u0, double v0, double u1, double v1) {
        const double cross = u0 * v1 - v0 * u1;
        const double lengths = (u0 * u0 + v0 * v0) * (u1 * u1 + v1 * v1);
        if (cross * cross <= kStraight * kStraight * lengths)
            return u0 * u1 + v0 * v1 < 0;
        return cross < 0;
    };
    double firstU = 0, firstV = 0, lastU = 0, lastV = 0;
    bool any = false;
    int flips = 0;      // changes of the sign of the edges' u direction: two for an outline that goes round once
    int lastSign = 0, firstSign = 0;
    Point2 from = corner(0);
    for (int i = 0; i < n; ++i) {
        const Point2 to = corner(i + 1);
        const double eu = to[0] - from[0];
        const double ev = to[1] - from[1];
        from = to;
        if (eu == 0 && ev == 0)
            continue; // a repeated corner
        if (any && against(lastU, lastV, eu, ev))
            return false;
        if (!any) {
            firstU = eu;
            firstV = ev;
        }
        any = true;
        lastU = eu;
        lastV = ev;
        const int sign = eu > 0 ? 1 : eu < 0 ? -1 : 0;
        if (sign != 0) {
            if (lastSign != 0 && sign != lastSign)
                ++flips;
            if (firstSign == 0)
                firstSign = sign;
            lastSign = sign;
        }
    }
    if (lastSign != 0 && firstSign != lastSign)
        ++flips;
    return !against(lastU, lastV, firstU, firstV) && flips <= 2;
}

std::size_t CountCrossings(std::span<const RkV3d> outline)
{
    const std::size_t n = outline.size();
    if (n < 4)
        return 0; // no two edges of a triangle can cross
    // Seen as the tessellator sees the face: on its own plane, the same one Tessellate finds.
    Plane plane;
    auto at = [&](int i) { return Vector{outline[i].x, outline[i].y, outline[i].z}; };
    if (!PlaneOf(static_cast<int>(n), at, plane))
        return 0; // corners on one line: the face covers nothing and is fanned
    const Frame frame(plane, 0);
    thread_local std::vector<Point2> flat;
    flat.clear();
    for (std::size_t i = 0; i < n; ++i)
        flat.push_back(frame.Flat(at(static_cast<int>(i))));
    std::size_t crossings = 0;
    double v = 0;
    // Edges that share a corner meet there and cross nowhere else, so each edge is tried against the edges
    // after the next one (the last edge shares its end with the first).
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n && !(i == 0 && j == n - 1); ++j)
            crossings += CrossingV(flat[i], flat[(i + 1) % n], flat[j], flat[(j + 1) % n], v) ? 1 : 0;
    return crossings;
}

void Tessellate(const Mesh& mesh, const Face& face, FaceTriangles& out)
{
    Plane plane;
    if (PlaneOf(mesh, face, plane)) {
        thread_local std::vector<Vector> positions;
        positions.resize(static_cast<std::size_t>(face.count));
        for (int i = 0; i < face.count; ++i)
            positions[i] = PositionOf(mesh, face, i);
        // The tessellator sweeps the outline in one direction; on the rare outline where it errs, sweeping
        // it a quarter turned most often does not.
        for (int turned = 0; turned < 2; ++turned)
            if (TessellateIn(Frame(plane, turned), positions, out))
                return;
    }
    Fan(face.count, out);
}

bool CoversFace(const Mesh& mesh, const Face& face, const FaceTriangles& triangles)
{
    Plane plane;
    if (!PlaneOf(mesh, face, plane))
        return true; // nothing to cover
    const Frame frame(plane, 0);
    std::vector<Point2> points;
    for (int i = 0; i < face.count; ++i)
        points.push_back(frame.Flat(PositionOf(mesh, face, i)));
    for (const AddedPoint& added : triangles.added)
        points.push_back(frame.Flat({added.position.x, added.position.y, added.position.z}));
    return CoversOutline(points, face.count, triangles.corners);
}

} // namespace rk
