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

// The face's normal by Newell's method, in doubles: it follows the winding of the corners.
std::array<double, 3> NewellNormal(const Mesh& mesh, const Face& face)
{
    std::array<double, 3> n{};
    const int* corner = mesh.corners.data() + face.first;
    for (int i = 0; i < face.count; ++i) {
        const RkV3d& a = mesh.vertices[corner[i]].position;
        const RkV3d& b = mesh.vertices[corner[(i + 1) % face.count]].position;
        n[0] += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
        n[1] += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
        n[2] += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    }
    return n;
}

// The face looked at along the largest axis of its normal, as a plane outline in the other two axes u and v
// (the tessellator projects the same way). `turn` is the sign of a turn the same way as the winding; 0 when
// the face has no area.
struct View {
    int u = 1;
    int v = 2;
    double turn = 0;

    explicit View(const std::array<double, 3>& normal)
    {
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(normal[i]) > std::fabs(normal[axis]))
                axis = i;
        u = (axis + 1) % 3;
        v = (axis + 2) % 3;
        turn = normal[axis] > 0 ? 1 : normal[axis] < 0 ? -1 : 0;
    }
};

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

// What one tessellation collects through the callbacks.
struct Run {
    FaceTriangles* out = nullptr;
    int count = 0;                                      // corners of the face
    const std::vector<std::array<GLdouble, 3>>* corners = nullptr;
    std::vector<std::array<GLdouble, 3>> added;         // the added points where the tessellator put them
    bool failed = false;

    const std::array<GLdouble, 3>& At(int point) const
    {
        return point < count ? (*corners)[point] : added[point - count];
    }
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
// blended from the ends of both edges.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* data[4], GLfloat weight[4], void** out, void* runData)
{
    Run& run = *static_cast<Run*>(runData);
    int same = -1;
    for (int i = 0; i < 4; ++i) {
        if (!data[i])
            continue;
        const std::array<GLdouble, 3>& p = run.At(PointOf(data[i]));
        if (p[0] == coords[0] && p[1] == coords[1] && p[2] == coords[2] && (same < 0 || weight[i] > weight[same]))
            same = i;
    }
    if (same >= 0) {
        *out = data[same];
        return;
    }
    AddedPoint point;
    point.position = {static_cast<float>(coords[0]), static_cast<float>(coords[1]), static_cast<float>(coords[2])};
    for (int i = 0; i < 4; ++i)
        if (data[i]) {
            point.from[i] = PointOf(data[i]);
            point.weight[i] = weight[i];
        }
    run.out->added.push_back(point);
    run.added.push_back({coords[0], coords[1], coords[2]});
    *out = PointData(run.count + static_cast<int>(run.added.size()) - 1);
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

// Whether the tessellator's triangles cover the face: every one names a point of the face, none is wound
// against the face, and together they cover as much as lies inside the outline by the odd rule. Straight
// runs and repeated corners may add triangles without area, so their number says nothing.
bool Covers(const Run& run, const View& view)
{
    const FaceTriangles& out = *run.out;
    if (run.failed || out.corners.size() % 3 != 0)
        return false;
    const int points = run.count + static_cast<int>(out.added.size());
    if (std::any_of(out.corners.begin(), out.corners.end(), [&](int p) { return p < 0 || p >= points; }))
        return false;
    auto flat = [&](int point) {
        const std::array<GLdouble, 3>& p = run.At(point);
        return Point2{p[view.u], p[view.v]};
    };
    std::vector<Point2> outline;
    double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < run.count; ++i) {
        outline.push_back(flat(i));
        for (int c = 0; c < 2; ++c) {
            low[c] = std::min(low[c], outline.back()[c]);
            high[c] = std::max(high[c], outline.back()[c]);
        }
    }
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    const double square = extent * extent;
    double covered = 0;
    for (std::size_t i = 0; i < out.corners.size(); i += 3) {
        const double area =
            view.turn * TwiceArea(flat(out.corners[i]), flat(out.corners[i + 1]), flat(out.corners[i + 2]));
        if (area < -1e-9 * square)
            return false;
        covered += area;
    }
    const double inside = TwiceOddArea(outline);
    return inside < 0 || std::fabs(covered - inside) <= 1e-6 * square;
}

} // namespace

bool FansExactly(const Mesh& mesh, const Face& face)
{
    const int n = face.count;
    if (n <= 3)
        return true;
    const View view(NewellNormal(mesh, face));
    if (view.turn == 0)
        return true; // no area: whatever the fan makes is not seen
    const int* corner = mesh.corners.data() + face.first;
    auto coordinate = [&](int i, int c) {
        const RkV3d& p = mesh.vertices[corner[i % n]].position;
        return static_cast<double>(c == 0 ? p.x : c == 1 ? p.y : p.z);
    };
    // A turn against the winding, or straight back (a spike that returns on itself, which a fan would cover
    // with two triangles of opposite winding).
    auto against = [&](double u0, double v0, double u1, double v1) {
        const double cross = (u0 * v1 - v0 * u1) * view.turn;
        return cross < 0 || (cross == 0 && u0 * u1 + v0 * v1 < 0);
    };
    double firstU = 0, firstV = 0, lastU = 0, lastV = 0;
    bool any = false;
    int flips = 0;      // changes of the sign of the edges' u direction: two for an outline that goes round once
    int lastSign = 0, firstSign = 0;
    for (int i = 0; i < n; ++i) {
        const double eu = coordinate(i + 1, view.u) - coordinate(i, view.u);
        const double ev = coordinate(i + 1, view.v) - coordinate(i, view.v);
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
    std::array<double, 3> normal{};
    for (std::size_t i = 0; i < n; ++i) {
        const RkV3d& a = outline[i];
        const RkV3d& b = outline[(i + 1) % n];
        normal[0] += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
        normal[1] += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
        normal[2] += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    }
    const View view(normal);
    thread_local std::vector<Point2> flat;
    flat.clear();
    for (const RkV3d& p : outline) {
        const double c[3] = {p.x, p.y, p.z};
        flat.push_back({c[view.u], c[view.v]});
    }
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
    out.corners.clear();
    out.added.clear();
    GLUtesselator* tess = Tessellator();
    if (!tess) {
        Fan(face.count, out);
        return;
    }
    thread_local std::vector<std::array<GLdouble, 3>> points;
    points.resize(static_cast<std::size_t>(face.count));
    const int* corner = mesh.corners.data() + face.first;
    for (int i = 0; i < face.count; ++i) {
        const RkV3d& p = mesh.vertices[corner[i]].position;
        points[i] = {p.x, p.y, p.z};
    }
    const std::array<double, 3> normal = NewellNormal(mesh, face);
    Run run;
    run.out = &out;
    run.count = face.count;
    run.corners = &points;
    // Triangles come out wound about the normal given, which follows the corners' winding.
    gluTessNormal(tess, normal[0], normal[1], normal[2]);
    gluTessBeginPolygon(tess, &run);
    gluTessBeginContour(tess);
    for (int i = 0; i < face.count; ++i)
        gluTessVertex(tess, points[i].data(), PointData(i));
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    if (!Covers(run, View(normal)))
        Fan(face.count, out);
}

} // namespace rk
