// Splitting polygons into triangles. Nearly every face of a world is a triangle or a convex quad and is fanned
// at the cost of one pass over its corners; the few others go to the GLU tessellator, which copes with
// concave outlines, repeated corners and outlines that touch themselves (a hole reached by a cut).

#include "platform/renderkit/triangulate.h"

#include <array>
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

// What one tessellation collects through the callbacks.
struct Run {
    std::vector<int>* triangles = nullptr;
    bool failed = false;
};

// Corners travel through the tessellator as their position in the face plus one, so that none is null.
void* CornerData(int position) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(position) + 1); }
int CornerOf(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data) - 1); }

void GLAPIENTRY OnBegin(GLenum, void*) {}
// Asking for edge flags makes the tessellator hand out separate triangles only (no strips or fans).
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnVertex(void* vertex, void* run) { static_cast<Run*>(run)->triangles->push_back(CornerOf(vertex)); }
void GLAPIENTRY OnError(GLenum, void* run) { static_cast<Run*>(run)->failed = true; }

// Where edges meet at a point that is no corner, or corners coincide, the point becomes the corner that
// weighs most in it: repeated corners and the two sides of a cut are the same point, so nothing moves there.
void GLAPIENTRY OnCombine(GLdouble[3], void* data[4], GLfloat weight[4], void** out, void*)
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (data[i] && weight[i] > weight[best])
            best = i;
    *out = data[best];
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

void Fan(int count, std::vector<int>& triangles)
{
    for (int i = 1; i + 1 < count; ++i)
        triangles.insert(triangles.end(), {0, i, i + 1});
}

} // namespace

bool FansExactly(const Mesh& mesh, const Face& face)
{
    const int n = face.count;
    if (n <= 3)
        return true;
    const std::array<double, 3> normal = NewellNormal(mesh, face);
    // Looked at along the normal's largest axis, the face is a plane outline in the other two.
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(normal[i]) > std::fabs(normal[axis]))
            axis = i;
    if (normal[axis] == 0)
        return true; // no area: whatever the fan makes is not seen
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const double turn = normal[axis] > 0 ? 1 : -1; // the sign of a turn the same way as the winding
    const int* corner = mesh.corners.data() + face.first;
    auto coordinate = [&](int i, int c) {
        const RkV3d& p = mesh.vertices[corner[i % n]].position;
        return static_cast<double>(c == 0 ? p.x : c == 1 ? p.y : p.z);
    };
    double firstU = 0, firstV = 0, lastU = 0, lastV = 0;
    bool any = false;
    int flips = 0;      // changes of the sign of the edges' u direction: two for an outline that goes round once
    int lastSign = 0, firstSign = 0;
    for (int i = 0; i < n; ++i) {
        const double eu = coordinate(i + 1, u) - coordinate(i, u);
        const double ev = coordinate(i + 1, v) - coordinate(i, v);
        if (eu == 0 && ev == 0)
            continue; // a repeated corner
        if (any && (lastU * ev - lastV * eu) * turn < 0)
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
    return (lastU * firstV - lastV * firstU) * turn >= 0 && flips <= 2;
}

void Tessellate(const Mesh& mesh, const Face& face, std::vector<int>& triangles)
{
    const std::size_t start = triangles.size();
    const std::size_t budget = face.count >= 3 ? 3 * static_cast<std::size_t>(face.count - 2) : 0;
    GLUtesselator* tess = Tessellator();
    if (!tess) {
        Fan(face.count, triangles);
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
    Run run{&triangles};
    // Triangles come out wound about the normal given, which follows the corners' winding.
    gluTessNormal(tess, normal[0], normal[1], normal[2]);
    gluTessBeginPolygon(tess, &run);
    gluTessBeginContour(tess);
    for (int i = 0; i < face.count; ++i)
        gluTessVertex(tess, points[i].data(), CornerData(i));
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    const std::size_t made = triangles.size() - start;
    bool sound = !run.failed && made % 3 == 0 && made <= budget;
    for (std::size_t i = start; sound && i < triangles.size(); ++i)
        sound = triangles[i] >= 0 && triangles[i] < face.count;
    if (!sound) {
        triangles.resize(start);
        Fan(face.count, triangles);
    }
}

} // namespace rk
