// Splitting polygons into triangles. Nearly every face of a world is a triangle or a convex quad and is fanned
// at the cost of one pass over its corners; the few others go to the GLU tessellator, which copes with
// concave outlines, repeated corners, outlines that touch themselves (a hole reached by a cut) and outlines
// whose edges cross. What it answers is checked against the face before it is used; where it fails, the face is
// covered by horizontal slabs of our own making.

#include "platform/renderkit/triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <unordered_map>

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

// The outline of `count` corners, corner i at `at(i)`, as the tessellator would see it: along the largest axis
// of its plane's normal, from the side its corners wind counter-clockwise on, u and v the coordinates across
// that axis. The corners are fetched once into `corner`. Differences of the corners' coordinates are exact, so
// what is worked out from them (which way edges turn, whether they cross) is the same as on the face's own
// frame, with no frame to set up: nearly every face of a world is looked at so, and nearly all are quads.
struct AxisView {
    enum Kind { Seen, Flat, EvenLobes } kind = Seen; // Flat: in one point or on one line
    int u = 0;
    int v = 1;
};

class Corners {
public:
    template <class At> Corners(int count, At&& at)
    {
        corner_ = count > kOnStack ? (many_.resize(static_cast<std::size_t>(count)), many_.data()) : few_.data();
        for (int i = 0; i < count; ++i)
            corner_[i] = at(i);
    }
    const Vector& operator[](int i) const { return corner_[i]; }

private:
    static constexpr int kOnStack = 16;
    std::array<Vector, kOnStack> few_;
    static thread_local std::vector<Vector> many_;
    Vector* corner_ = nullptr;
};

thread_local std::vector<Vector> Corners::many_;

// `Count` is an int, or a constant for the common quad, whose loop the compiler then lays out straight.
template <class Count> AxisView ViewOfCorners(Count count, const Corners& corner)
{
    // Newell's normal, trusted at once when it is large against the edges' lengths: the outline's extent
    // squared is at most `count` times the sum of its edges' lengths squared. Otherwise PlaneOf decides, as
    // Tessellate would.
    Vector normal{};
    double edges = 0; // the sum of the edges' lengths squared
    const auto add = [&](const Vector& a, const Vector& b) {
        const Vector d = Minus(a, b);
        normal[0] += d[1] * (a[2] + b[2]);
        normal[1] += d[2] * (a[0] + b[0]);
        normal[2] += d[0] * (a[1] + b[1]);
        edges += Dot(d, d);
    };
    if constexpr (std::is_same_v<Count, std::integral_constant<int, 4>>) {
        add(corner[0], corner[1]);
        add(corner[1], corner[2]);
        add(corner[2], corner[3]);
        add(corner[3], corner[0]);
    } else {
        for (int i = 0; i < count; ++i)
            add(corner[i], corner[i + 1 < count ? i + 1 : 0]);
    }
    const double square = count * edges;
    AxisView view;
    if (edges == 0) {
        view.kind = AxisView::Flat; // in one point
        return view;
    }
    if (!(Dot(normal, normal) >= kNewellTrusted * kNewellTrusted * square * square)) {
        Plane plane;
        if (!PlaneOf(count, [&](int i) { return corner[i]; }, plane)) {
            view.kind = AxisView::Flat;
            return view;
        }
        if (!plane.netArea)
            view.kind = AxisView::EvenLobes;
        normal = plane.normal;
    }
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(normal[i]) > std::fabs(normal[axis]))
            axis = i;
    view.u = (axis + 1) % 3;
    view.v = (axis + 2) % 3;
    if (normal[axis] < 0)
        std::swap(view.u, view.v);
    return view;
}

AxisView ViewOf(int count, const Corners& corner)
{
    return count == 4 ? ViewOfCorners(std::integral_constant<int, 4>{}, corner) : ViewOfCorners(count, corner);
}

// Whether a quad is strictly convex as seen along the largest axis of the cross product of its diagonals (twice
// its area as a vector, and the same numbers whichever corner its list starts from): each corner turns the same
// way by more than rounding makes of a straight run. Such a quad goes round once (four turns of less than a half
// turn each), a fan covers it exactly, and no two of its edges meet but at the corners they share. Nearly every
// quad of a world is such, and this is a fraction of the full look; false says nothing, and the full look decides.
// Corner i is at `at(i)`, read straight from where the caller keeps it.
template <class At> bool StrictlyConvexQuad(At&& at)
{
    const Vector a = at(0);
    const Vector b = at(1);
    const Vector c = at(2);
    const Vector d = at(3);
    const Vector normal = Cross(Minus(c, a), Minus(d, b));
    const double x = std::fabs(normal[0]), y = std::fabs(normal[1]), z = std::fabs(normal[2]);
    const int axis = x >= y ? (x >= z ? 0 : 2) : (y >= z ? 1 : 2);
    int u = axis == 2 ? 0 : axis + 1;
    int v = axis == 0 ? 2 : axis - 1;
    if (normal[axis] < 0)
        std::swap(u, v);
    // The edges, written out: this runs for nearly every face of a world.
    const double u0 = b[u] - a[u], v0 = b[v] - a[v];
    const double u1 = c[u] - b[u], v1 = c[v] - b[v];
    const double u2 = d[u] - c[u], v2 = d[v] - c[v];
    const double u3 = a[u] - d[u], v3 = a[v] - d[v];
    const double l0 = u0 * u0 + v0 * v0, l1 = u1 * u1 + v1 * v1, l2 = u2 * u2 + v2 * v2, l3 = u3 * u3 + v3 * v3;
    const auto turnsLeft = [](double ua, double va, double la, double ub, double vb, double lb) {
        const double cross = ua * vb - va * ub;
        return cross > 0 && cross * cross > kStraight * kStraight * la * lb;
    };
    return turnsLeft(u0, v0, l0, u1, v1, l1) && turnsLeft(u1, v1, l1, u2, v2, l2) &&
           turnsLeft(u2, v2, l2, u3, v3, l3) && turnsLeft(u3, v3, l3, u0, v0, l0);
}

// Whether a fan from the first corner covers exactly the outline of `count` corners: the full look, which a
// quad needs only when it is not plainly convex.
bool FansExactly(int count, const Corners& corner)
{
    if (count <= 3)
        return true;
    const AxisView view = ViewOf(count, corner);
    if (view.kind == AxisView::Flat)
        return true; // whatever the fan makes is not seen
    if (view.kind == AxisView::EvenLobes)
        return false; // lobes wound either way, each of which the odd rule draws
    const int u = view.u, v = view.v;
    // A turn against the winding, or straight back (a spike that returns on itself, which a fan would cover
    // with two triangles of opposite winding). A turn by less than rounding makes of a straight run is none.
    auto against = [](double u0, double v0, double length0, double u1, double v1, double length1) {
        const double cross = u0 * v1 - v0 * u1;
        if (cross * cross <= kStraight * kStraight * length0 * length1)
            return u0 * u1 + v0 * v1 < 0;
        return cross < 0;
    };
    double firstU = 0, firstV = 0, firstLength = 0, lastU = 0, lastV = 0, lastLength = 0;
    bool any = false;
    int flips = 0; // changes of the sign of the edges' u direction: two for an outline that goes round once
    int lastSign = 0, firstSign = 0;
    for (int i = 0; i < count; ++i) {
        const Vector& from = corner[i];
        const Vector& to = corner[i + 1 < count ? i + 1 : 0];
        const double eu = to[u] - from[u];
        const double ev = to[v] - from[v];
        if (eu == 0 && ev == 0)
            continue; // a repeated corner
        const double length = eu * eu + ev * ev;
        if (any && against(lastU, lastV, lastLength, eu, ev, length))
            return false;
        if (!any) {
            firstU = eu;
            firstV = ev;
            firstLength = length;
        }
        any = true;
        lastU = eu;
        lastV = ev;
        lastLength = length;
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
    return !against(lastU, lastV, lastLength, firstU, firstV, firstLength) && flips <= 2;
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

// Whether the edges a-b and c-d meet: they cross, or an end of one lies on the other (where the tessellator
// splits the other edge there, or joins the two corners).
bool Meet(const Point2& a, const Point2& b, const Point2& c, const Point2& d)
{
    const double ac = TwiceArea(a, b, c), ad = TwiceArea(a, b, d);
    if ((ac > 0 && ad > 0) || (ac < 0 && ad < 0))
        return false; // c-d lies on one side of a-b
    const double ca = TwiceArea(c, d, a), cb = TwiceArea(c, d, b);
    if (((ac > 0 && ad < 0) || (ac < 0 && ad > 0)) && ((ca > 0 && cb < 0) || (ca < 0 && cb > 0)))
        return true;
    auto within = [](const Point2& p, const Point2& q, const Point2& r) {
        return std::min(p[0], q[0]) <= r[0] && r[0] <= std::max(p[0], q[0]) && std::min(p[1], q[1]) <= r[1] &&
               r[1] <= std::max(p[1], q[1]);
    };
    return (ac == 0 && within(a, b, c)) || (ad == 0 && within(a, b, d)) || (ca == 0 && within(c, d, a)) ||
           (cb == 0 && within(c, d, b));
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

// A triangle wound against the face is refused unless it is flat: its height over its longest side no more
// than this share of the face's size. Rounding where edges cross or run straight makes such slivers.
constexpr double kFlat = 1e-7;
// The triangles' area may differ from the area inside by this share of the face's size squared.
constexpr double kAreaSlack = 1e-7;

// Whether triangles cover what lies inside a face's outline by the odd rule, wound as the face: every one names
// a point of the face, none but a flat sliver is wound against the face, and together they cover as much as
// lies inside the outline. `points` are the face's corners (the first `count`), then its added points, on the
// face's plane in units of its size, wound counter-clockwise on the whole. Straight runs and repeated corners
// may add triangles without area, so their number says nothing. `rounding` is how far an added point may lie
// from where it was made (rounded to float, as the draw buffers hold it): each one moves a triangle's twice
// area by up to that times the side across from it, which both the sliver's height and the area allow.
bool CoversOutline(const std::vector<Point2>& points, int count, std::span<const int> corners, double rounding = 0)
{
    if (corners.size() % 3 != 0)
        return false;
    const int known = static_cast<int>(points.size());
    if (std::any_of(corners.begin(), corners.end(), [&](int p) { return p < 0 || p >= known; }))
        return false;
    auto length = [](const Point2& a, const Point2& b) { return std::hypot(b[0] - a[0], b[1] - a[1]); };
    double covered = 0;
    double slack = 2 * kAreaSlack;
    for (std::size_t i = 0; i < corners.size(); i += 3) {
        const Point2& a = points[corners[i]];
        const Point2& b = points[corners[i + 1]];
        const Point2& c = points[corners[i + 2]];
        const double area = TwiceArea(a, b, c);
        const double moved = rounding * ((corners[i] >= count ? length(b, c) : 0) +
                                         (corners[i + 1] >= count ? length(c, a) : 0) +
                                         (corners[i + 2] >= count ? length(a, b) : 0));
        if (area < 0 && -area > kFlat * std::max({length(a, b), length(b, c), length(c, a)}) + moved)
            return false;
        covered += area;
        slack += moved;
    }
    const double inside = TwiceOddArea(std::vector<Point2>(points.begin(), points.begin() + count));
    return inside < 0 || std::fabs(covered - inside) <= slack;
}

// The corners of the outline (positions among `flat`'s first `count`) without those where it turns straight
// back along itself, nor repeated ones. What two edges along one line both cover the odd rule counts as not
// covered, so the outline without such a corner covers exactly what it did. The tessellator, handed runs that
// go back and forth along one line, rounds where other edges cross each run a little differently, then takes
// the runs for edges that cross one another far from any real crossing and leaves part of the face bare. The
// test is exact on the frame's coordinates; fewer than three corners left cover nothing.
std::vector<int> WithoutTurnsBack(const std::vector<Point2>& flat, int count)
{
    auto turnsBack = [&](int a, int b, int c) {
        const double ux = flat[b][0] - flat[a][0], uy = flat[b][1] - flat[a][1];
        const double vx = flat[c][0] - flat[b][0], vy = flat[c][1] - flat[b][1];
        return (ux == 0 && uy == 0) || (ux * vy - uy * vx == 0 && ux * vx + uy * vy <= 0);
    };
    std::vector<int> kept;
    for (int i = 0; i < count; ++i) {
        kept.push_back(i);
        while (kept.size() >= 3 && turnsBack(kept[kept.size() - 3], kept[kept.size() - 2], kept.back()))
            kept.erase(kept.end() - 2);
    }
    // Where the outline closes, the last corners and the first.
    for (bool dropped = true; dropped && kept.size() >= 3;) {
        const std::size_t k = kept.size();
        dropped = true;
        if (turnsBack(kept[k - 2], kept[k - 1], kept[0]))
            kept.pop_back();
        else if (turnsBack(kept[k - 1], kept[0], kept[1]))
            kept.erase(kept.begin());
        else
            dropped = false;
    }
    if (kept.size() < 3)
        kept.clear();
    return kept;
}

// The face on one frame's plane: its corners in space and there, and its corners the tessellator is handed.
struct FlatFace {
    std::vector<Point2> flat;
    std::vector<int> kept;
};

FlatFace Flatten(const Frame& frame, const std::vector<Vector>& positions)
{
    FlatFace face;
    for (const Vector& p : positions)
        face.flat.push_back(frame.Flat(p));
    face.kept = WithoutTurnsBack(face.flat, static_cast<int>(positions.size()));
    return face;
}

// How many corners an outline is handed on from, spread round it, before an answer that adds more than was
// counted sends the face to the other frame.
constexpr std::size_t kStartsTried = 4;

// The tessellator's answer for one frame, or false when it does not cover the face.
bool TessellateIn(const FlatFace& face, const std::vector<Vector>& positions, FaceTriangles& out)
{
    out.corners.clear();
    out.added.clear();
    if (face.kept.empty())
        return true; // it covers nothing
    GLUtesselator* tess = Tessellator();
    if (!tess)
        return false;
    thread_local std::vector<std::array<GLdouble, 3>> flat;
    flat.resize(positions.size());
    Run run;
    run.out = &out;
    run.count = static_cast<int>(positions.size());
    run.corners = &positions;
    run.flat = face.flat;
    for (int i : face.kept)
        flat[i] = {run.flat[i][0], run.flat[i][1], 0};
    // Triangles come out counter-clockwise in the frame, wound as the face.
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &run);
    gluTessBeginContour(tess);
    for (int i : face.kept)
        gluTessVertex(tess, flat[i].data(), PointData(i));
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    return !run.failed && CoversOutline(run.flat, run.count, out.corners);
}

// Where the outline's edges a and b (edge k from kept corner k to the next) cross inside both: its place on a
// (0 at a's start, 1 at its end) and on b, and its v.
struct Crossing {
    int a = 0;
    int b = 0;
    double onA = 0;
    double onB = 0;
    double v = 0;
};

// A cover of what lies inside the outline by the odd rule, made without the tessellator, for an outline it
// fails on: the plane is cut into slabs by a level through every corner and crossing; within a slab no edges
// cross, so the inside is the trapezoids between the first and second edge across it, the third and fourth,
// and so on. A trapezoid is kept, and grows, as long as the same two edges are such a pair, so that its sides
// end only where something happens beside it. Where edges cross, and where a side ends on an edge, an added
// point lies. Robust by its making: each slab stands by itself, so rounding can at most leave a crack or a
// sliver as thin as itself.
class SlabCover {
public:
    SlabCover(FlatFace face, const std::vector<Vector>& positions, FaceTriangles& out)
        : face_(std::move(face)), positions_(positions), out_(out), count_(static_cast<int>(positions.size())),
          edges_(static_cast<int>(face_.kept.size()))
    {
    }

    void Make()
    {
        out_.corners.clear();
        out_.added.clear();
        if (edges_ == 0)
            return; // it covers nothing
        flat_ = face_.flat;
        std::vector<Crossing> crossings = Crossings();
        for (int k = 0; k < edges_; ++k)
            levels_.push_back(Corner(k)[1]);
        for (const Crossing& c : crossings)
            levels_.push_back(c.v);
        std::sort(levels_.begin(), levels_.end());
        levels_.erase(std::unique(levels_.begin(), levels_.end()), levels_.end());
        for (const Crossing& c : crossings) {
            const int level = LevelOf(c.v);
            const int point = AddPoint({Start(c.a), End(c.a), Start(c.b), End(c.b)},
                                       {(1 - c.onA) / 2, c.onA / 2, (1 - c.onB) / 2, c.onB / 2}, c.v);
            pointOn_.emplace(Key(c.a, level), point);
            pointOn_.emplace(Key(c.b, level), point);
        }
        Sweep();
    }

private:
    struct Trapezoid {
        int left = 0;
        int right = 0;
        int from = 0; // the level it starts at
    };

    const FlatFace face_;
    const std::vector<Vector>& positions_;
    FaceTriangles& out_;
    int count_;
    int edges_;
    std::vector<Point2> flat_; // the face's corners, then its added points
    std::vector<double> levels_;
    std::unordered_map<std::int64_t, int> pointOn_; // an edge at a level: the point there

    int Start(int edge) const { return face_.kept[edge]; }
    int End(int edge) const { return face_.kept[(edge + 1) % edges_]; }
    const Point2& Corner(int k) const { return flat_[face_.kept[k % edges_]]; }
    std::int64_t Key(int edge, int level) const { return static_cast<std::int64_t>(level) * edges_ + edge; }
    int LevelOf(double v) const
    {
        return static_cast<int>(std::lower_bound(levels_.begin(), levels_.end(), v) - levels_.begin());
    }

    std::vector<Crossing> Crossings() const
    {
        std::vector<Crossing> crossings;
        for (int i = 0; i < edges_; ++i)
            for (int j = i + 2; j < edges_ && !(i == 0 && j == edges_ - 1); ++j) {
                const Point2 &a = Corner(i), &b = Corner(i + 1), &c = Corner(j), &d = Corner(j + 1);
                Crossing crossing{i, j};
                if (!CrossingV(a, b, c, d, crossing.v))
                    continue;
                const double ca = TwiceArea(c, d, a), cb = TwiceArea(c, d, b);
                const double ac = TwiceArea(a, b, c), ad = TwiceArea(a, b, d);
                crossing.onA = ca / (ca - cb);
                crossing.onB = ac / (ac - ad);
                crossings.push_back(crossing);
            }
        return crossings;
    }

    // A point blended from up to four of the face's corners, at level v on the plane.
    int AddPoint(std::array<int, 4> from, std::array<double, 4> weight, double v)
    {
        AddedPoint point;
        Vector position{};
        double u = 0;
        for (int i = 0; i < 4; ++i) {
            if (weight[i] == 0)
                continue;
            point.from[i] = from[i];
            point.weight[i] = static_cast<float>(weight[i]);
            for (int c = 0; c < 3; ++c)
                position[c] += weight[i] * positions_[from[i]][c];
            u += weight[i] * flat_[from[i]][0];
        }
        point.position = {static_cast<float>(position[0]), static_cast<float>(position[1]),
                          static_cast<float>(position[2])};
        out_.added.push_back(point);
        flat_.push_back({u, v});
        return count_ + static_cast<int>(out_.added.size()) - 1;
    }

    // The point where the edge is at the level: one of its ends, a crossing, or a point added on it.
    int PointOn(int edge, int level)
    {
        const double v = levels_[level];
        if (flat_[Start(edge)][1] == v)
            return Start(edge);
        if (flat_[End(edge)][1] == v)
            return End(edge);
        const auto [at, added] = pointOn_.emplace(Key(edge, level), 0);
        if (added) {
            const Point2 &a = flat_[Start(edge)], &b = flat_[End(edge)];
            const double t = (v - a[1]) / (b[1] - a[1]);
            at->second = AddPoint({Start(edge), End(edge), -1, -1}, {1 - t, t, 0, 0}, v);
        }
        return at->second;
    }

    // The trapezoid's triangles, counter-clockwise in the frame as the face winds; none where it comes to a
    // point.
    void Emit(const Trapezoid& t, int to)
    {
        const int bl = PointOn(t.left, t.from), br = PointOn(t.right, t.from);
        const int tr = PointOn(t.right, to), tl = PointOn(t.left, to);
        if (bl != br && br != tr)
            out_.corners.insert(out_.corners.end(), {bl, br, tr});
        if (tl != tr && tl != bl)
            out_.corners.insert(out_.corners.end(), {bl, tr, tl});
    }

    void Sweep()
    {
        std::vector<Trapezoid> open, next;
        std::unordered_map<std::int64_t, std::size_t> openAt; // a pair of edges: its trapezoid among `open`
        std::vector<std::pair<double, int>> across;
        const int levels = static_cast<int>(levels_.size());
        for (int s = 0; s + 1 < levels; ++s) {
            const double middle = (levels_[s] + levels_[s + 1]) / 2;
            across.clear();
            for (int k = 0; k < edges_; ++k) {
                const Point2 &a = Corner(k), &b = Corner(k + 1);
                if ((a[1] < middle) != (b[1] < middle))
                    across.emplace_back(a[0] + (middle - a[1]) * (b[0] - a[0]) / (b[1] - a[1]), k);
            }
            std::sort(across.begin(), across.end());
            next.clear();
            for (std::size_t k = 0; k + 1 < across.size(); k += 2) {
                const int left = across[k].second, right = across[k + 1].second;
                const auto found = openAt.find(static_cast<std::int64_t>(left) * edges_ + right);
                if (found != openAt.end()) {
                    next.push_back(open[found->second]);
                    open[found->second].left = -1; // goes on
                } else {
                    next.push_back({left, right, s});
                }
            }
            for (const Trapezoid& t : open)
                if (t.left >= 0)
                    Emit(t, s);
            open.swap(next);
            openAt.clear();
            for (std::size_t k = 0; k < open.size(); ++k)
                openAt.emplace(static_cast<std::int64_t>(open[k].left) * edges_ + open[k].right, k);
        }
        for (const Trapezoid& t : open)
            Emit(t, levels - 1);
    }
};

} // namespace

bool FansExactly(const Mesh& mesh, const Face& face)
{
    const auto at = [&](int i) { return PositionOf(mesh, face, i); };
    if (face.count == 4 && StrictlyConvexQuad(at))
        return true;
    return FansExactly(face.count, Corners(face.count, at));
}

std::size_t CountCrossings(std::span<const RkV3d> outline)
{
    const int n = static_cast<int>(outline.size());
    if (n < 4)
        return 0; // no two edges of a triangle can cross
    const auto outlineAt = [&](int i) { return Vector{outline[i].x, outline[i].y, outline[i].z}; };
    // An outline that a fan covers exactly goes round once turning one way: no two of its edges meet. Nearly
    // every face is such, and this is far cheaper than trying every pair of edges; a quad that is not plainly
    // convex has its two pairs tried, which is as cheap.
    if (n == 4 && StrictlyConvexQuad(outlineAt))
        return 0;
    const Corners corner(n, outlineAt);
    if (n > 4 && FansExactly(n, corner))
        return 0;
    const AxisView view = ViewOf(n, corner);
    if (view.kind == AxisView::Flat)
        return 0; // the face covers nothing and is fanned
    const auto at = [&](int i) { return Point2{corner[i < n ? i : 0][view.u], corner[i < n ? i : 0][view.v]}; };
    if (n == 4) {
        // A quad's only pairs of edges that share no corner: the first with the third, the second with the
        // fourth.
        const Point2 p0 = at(0), p1 = at(1), p2 = at(2), p3 = at(3);
        return (Meet(p0, p1, p2, p3) ? 1 : 0) + (Meet(p1, p2, p3, p0) ? 1 : 0);
    }
    thread_local std::vector<Point2> flat;
    flat.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        flat[i] = at(i);
    std::size_t crossings = 0;
    // Edges that share a corner meet there and cross nowhere else, so each edge is tried against the edges
    // after the next one (the last edge shares its end with the first).
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n && !(i == 0 && j == n - 1); ++j)
            crossings += Meet(flat[i], flat[i + 1], flat[j], flat[j + 1]) ? 1 : 0;
    return crossings;
}

namespace {

// The face's corners in space, and its plane; false when a corner is not a number or is infinite (a transform
// overflowed: nothing to see, and the tessellator would crash on it), or the corners lie on one line.
bool Place(const Mesh& mesh, const Face& face, std::vector<Vector>& positions, Plane& plane)
{
    positions.resize(static_cast<std::size_t>(face.count));
    for (int i = 0; i < face.count; ++i) {
        positions[i] = PositionOf(mesh, face, i);
        if (!std::isfinite(positions[i][0]) || !std::isfinite(positions[i][1]) || !std::isfinite(positions[i][2]))
            return false;
    }
    return PlaneOf(face.count, [&](int i) { return positions[i]; }, plane);
}

} // namespace

namespace {

std::size_t Beyond(std::size_t most, std::size_t less) { return most > less ? most - less : 0; }

// Covers the face by slabs when `room` has room for what they add at most beyond the tessellator's most, which
// its builder counted, or lets them be tried; false, nothing kept, when it has not, or when what slabs tried
// truly add has no room. Once made, the room is told what they truly add.
bool CoverBySlabsWithin(const SlabRoom& room, const Plane& plane, const std::vector<Vector>& positions,
                        std::size_t crossings, FaceTriangles& out)
{
    const std::size_t corners = positions.size();
    const SplitCost slabs = SlabCostOf(corners, crossings);
    const SplitCost counted = SplitCostOf(crossings);
    const SplitCost asked{Beyond(slabs.addedPoints, counted.addedPoints),
                          Beyond(slabs.addedTriangles, counted.addedTriangles)};
    const int answer = room.fits ? room.fits(room.context, asked) : kRkSlabsTaken;
    if (answer != kRkSlabsTaken && answer != kRkSlabsTried)
        return false;
    SlabCover(Flatten(Frame(plane, 0), positions), positions, out).Make();
    if (!room.fits || !room.made)
        return true;
    // As the face split counts them: the added points, and the triangles beyond a fan's.
    const std::size_t fan = corners > 2 ? corners - 2 : 0;
    const SplitCost added{Beyond(out.added.size(), counted.addedPoints),
                          Beyond(Beyond(out.corners.size() / 3, fan), counted.addedTriangles)};
    if (room.made(room.context, added, answer == kRkSlabsTaken))
        return true;
    out.corners.clear();
    out.added.clear();
    return false;
}

// The face's corners as the tessellator and CountCrossings see them.
std::span<const RkV3d> Outline(const std::vector<Vector>& positions)
{
    thread_local std::vector<RkV3d> outline;
    outline.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        outline[i] = {static_cast<float>(positions[i][0]), static_cast<float>(positions[i][1]),
                      static_cast<float>(positions[i][2])};
    return outline;
}

} // namespace

bool Tessellate(const Mesh& mesh, const Face& face, FaceTriangles& out, const SlabRoom& room)
{
    out.corners.clear();
    out.added.clear();
    thread_local std::vector<Vector> positions;
    Plane plane;
    if (!Place(mesh, face, positions, plane))
        return true;
    // What the face's builder counted it could add. The tessellator puts a point where two edges cross, but
    // rounding may make it cross a piece of an edge it split once more (a face of 13 corners whose edges cross
    // 14 times got 15 points when its outline started at 3 of its corners): an answer that adds more than was
    // counted is refused, and the outline is handed on from another corner, where the rounding falls
    // otherwise.
    const std::size_t crossings = CountCrossings(Outline(positions));
    const SplitCost most = SplitCostOf(crossings);
    const auto fits = [&] {
        return out.added.size() <= most.addedPoints
               && out.corners.size() / 3 <= static_cast<std::size_t>(std::max(face.count - 2, 0)) + most.addedTriangles;
    };
    // The tessellator sweeps the outline in one direction; on the rare outline where it errs, sweeping it a
    // quarter turned most often does not. Where it errs both ways, the slabs cover the face.
    for (int turned = 0; turned < 2; ++turned) {
        FlatFace flat = Flatten(Frame(plane, turned), positions);
        const std::size_t kept = flat.kept.size();
        const auto step = static_cast<std::ptrdiff_t>(std::max<std::size_t>(kept / kStartsTried, 1));
        for (std::size_t tried = 0; tried < std::min(kept, kStartsTried); ++tried) {
            if (tried > 0)
                std::rotate(flat.kept.begin(), flat.kept.begin() + step, flat.kept.end());
            if (!TessellateIn(flat, positions, out))
                break; // no cover: the other frame
            if (fits())
                return true;
        }
    }
    // The slabs' most is asked for before they are made: without room, the face is not covered.
    out.corners.clear();
    out.added.clear();
    return CoverBySlabsWithin(room, plane, positions, crossings, out);
}

SplitCost SlabCostOf(std::size_t corners, std::size_t crossings)
{
    const std::size_t levels = corners + crossings;
    const std::size_t triangles = levels > 0 ? 2 * (levels - 1) * (corners / 2) : 0;
    const std::size_t fan = corners > 2 ? corners - 2 : 0;
    return {crossings + corners * levels, triangles > fan ? triangles - fan : 0};
}

bool CoverBySlabs(const Mesh& mesh, const Face& face, FaceTriangles& out, const SlabRoom& room)
{
    out.corners.clear();
    out.added.clear();
    std::vector<Vector> positions;
    Plane plane;
    if (!Place(mesh, face, positions, plane))
        return true;
    return CoverBySlabsWithin(room, plane, positions, CountCrossings(Outline(positions)), out);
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
    // The added points were made in double and are held in float: each coordinate is off by up to half a
    // float's step at its size, the point by less than a whole step of its largest coordinate, and no more on
    // the face's plane, in the frame's units.
    double largest = 0;
    for (const AddedPoint& added : triangles.added) {
        points.push_back(frame.Flat({added.position.x, added.position.y, added.position.z}));
        largest = std::max({largest, std::fabs(double{added.position.x}), std::fabs(double{added.position.y}),
                            std::fabs(double{added.position.z})});
    }
    const double rounding = largest * std::numeric_limits<float>::epsilon() * frame.scale;
    return CoversOutline(points, face.count, triangles.corners, rounding);
}

} // namespace rk
