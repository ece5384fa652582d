#pragma once
// Random faces and a check by sample points that a face's triangles cover what lies inside its outline by the
// odd rule exactly once and nothing outside it; shared by the triangulator's tests and its benchmark.

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "platform/renderkit/facesplit.h"

namespace oddcover {

using Point = std::array<double, 2>;
using Triangle = std::array<Point, 3>;

// A random small outline on a grid of 5 x 5 points: edges that cross, corners repeated, spikes that come back
// on themselves, straight runs through a corner.
inline std::vector<Point> RandomOutline(std::mt19937& random)
{
    auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    std::vector<Point> outline;
    const int corners = 4 + pick(6);
    for (int i = 0; i < corners; ++i) {
        const Point p{static_cast<double>(pick(5)), static_cast<double>(pick(5))};
        switch (outline.empty() ? 0 : pick(8)) {
        case 1: // a repeated corner
            outline.push_back(outline.back());
            break;
        case 2: // a spike out to p and straight back
            outline.push_back(p);
            outline.push_back(outline[outline.size() - 2]);
            continue;
        case 3: // a straight run through the middle of the edge to p
            outline.push_back({(outline.back()[0] + p[0]) / 2, (outline.back()[1] + p[1]) / 2});
            break;
        default:
            break;
        }
        outline.push_back(p);
    }
    return outline;
}

// Where a face's plane lies in space: a point of the plane, two axes of it at right angles and of the same
// length (the face's size).
struct Frame {
    std::array<double, 3> origin{};
    std::array<double, 3> u{1, 0, 0};
    std::array<double, 3> v{0, 1, 0};

    RkV3d Place(const Point& p) const
    {
        auto at = [&](int c) { return static_cast<float>(origin[c] + p[0] * u[c] + p[1] * v[c]); };
        return {at(0), at(1), at(2)};
    }
    Point Flat(const RkV3d& q) const
    {
        const double d[3] = {q.x - origin[0], q.y - origin[1], q.z - origin[2]};
        const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        return {(d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / uu, (d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / uu};
    }
};

// A frame turned at random about a random axis, scaled by a power of ten from 1e-3 to 1e3 and moved.
inline Frame RandomFrame(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    std::array<double, 3> axis{unit(random), unit(random), unit(random)};
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) + 1e-9;
    for (double& a : axis)
        a /= length;
    const double angle = 3.14159265358979 * unit(random);
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double scale = std::pow(10.0, static_cast<int>(random() % 7) - 3);
    auto turned = [&](std::array<double, 3> p) {
        const auto [x, y, z] = axis;
        return std::array<double, 3>{
            scale * ((t * x * x + c) * p[0] + (t * x * y - s * z) * p[1] + (t * x * z + s * y) * p[2]),
            scale * ((t * x * y + s * z) * p[0] + (t * y * y + c) * p[1] + (t * y * z - s * x) * p[2]),
            scale * ((t * x * z - s * y) * p[0] + (t * y * z + s * x) * p[1] + (t * z * z + c) * p[2])};
    };
    Frame frame;
    frame.u = turned({1, 0, 0});
    frame.v = turned({0, 1, 0});
    for (double& o : frame.origin)
        o = 10 * scale * unit(random);
    return frame;
}

// A mesh of one face over the outline placed in the frame.
inline rk::Mesh MeshOf(const std::vector<Point>& outline, const Frame& frame)
{
    rk::Mesh mesh;
    for (const Point& p : outline) {
        rk::Vertex v;
        v.position = frame.Place(p);
        mesh.corners.push_back(static_cast<int>(mesh.vertices.size()));
        mesh.vertices.push_back(v);
    }
    mesh.faces.push_back({0, static_cast<int>(outline.size())});
    return mesh;
}

// What makes a face's triangles: the mesh's split (the fan for a face that fans exactly, else the
// tessellator's answer), or the slabs the tessellator falls back on.
enum class Cover { Split, Slabs };

// The triangles made of the outline placed in the frame, as points of the outline's plane.
inline std::vector<Triangle> TrianglesOf(const std::vector<Point>& outline, const Frame& frame,
                                         Cover cover = Cover::Split)
{
    const rk::Mesh mesh = MeshOf(outline, frame);
    std::vector<Point> points;
    for (const rk::Vertex& v : mesh.vertices)
        points.push_back(frame.Flat(v.position));
    rk::FaceSplit split;
    rk::FaceTriangles slabs;
    rk::SplitFace drawn;
    if (cover == Cover::Split) {
        rk::MakeFaceSplit(mesh, split, {});
        drawn = split.Find(0);
    } else {
        rk::CoverBySlabs(mesh, mesh.faces[0], slabs);
        drawn = {slabs.corners, slabs.added, true};
    }
    for (const rk::AddedPoint& added : drawn.added)
        points.push_back(frame.Flat(added.position));
    std::vector<Triangle> triangles;
    rk::ForEachTriangle(mesh.faces[0].count, drawn, [&](int a, int b, int c) {
        auto at = [&](int p) { return p >= 0 && p < static_cast<int>(points.size()) ? points[p] : Point{}; };
        triangles.push_back({at(a), at(b), at(c)});
    });
    return triangles;
}

// Twice the signed area of the triangle a b p: which side of the line a-b the point p lies on.
inline double Side(const Point& a, const Point& b, const Point& p)
{
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

// How far p lies from the segment a-b.
inline double Distance(const Point& a, const Point& b, const Point& p)
{
    const double du = b[0] - a[0], dv = b[1] - a[1];
    const double length = du * du + dv * dv;
    const double t = length > 0 ? std::clamp(((p[0] - a[0]) * du + (p[1] - a[1]) * dv) / length, 0.0, 1.0) : 0;
    return std::hypot(p[0] - a[0] - t * du, p[1] - a[1] - t * dv);
}

// Whether p lies inside the outline by the odd rule.
inline bool InsideByOddRule(const std::vector<Point>& outline, const Point& p)
{
    bool inside = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point& a = outline[i];
        const Point& b = outline[(i + 1) % outline.size()];
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            inside = !inside;
    }
    return inside;
}

// How many sample points on a grid of `grid` x `grid` over the outline's box are wrongly covered: inside by
// the odd rule but not covered exactly once, or outside but covered. Points closer than `near` to an edge of
// the outline or of a triangle are left out, where rounding may decide either way.
inline int WrongSamples(const std::vector<Point>& outline, const std::vector<Triangle>& triangles, int grid = 23,
                        double near = 1e-4)
{
    Point low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL};
    for (const Point& p : outline)
        for (int c = 0; c < 2; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    int wrong = 0;
    for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j) {
            const Point p{low[0] + (high[0] - low[0]) * (i + 0.5137) / grid,
                          low[1] + (high[1] - low[1]) * (j + 0.4729) / grid};
            bool close = false;
            for (std::size_t k = 0; k < outline.size() && !close; ++k)
                close = Distance(outline[k], outline[(k + 1) % outline.size()], p) < near;
            int covered = 0;
            for (const Triangle& t : triangles) {
                const double s0 = Side(t[0], t[1], p), s1 = Side(t[1], t[2], p), s2 = Side(t[2], t[0], p);
                if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0))
                    ++covered;
                for (int e = 0; e < 3; ++e)
                    close = close || Distance(t[e], t[(e + 1) % 3], p) < near;
            }
            if (!close && covered != (InsideByOddRule(outline, p) ? 1 : 0))
                ++wrong;
        }
    return wrong;
}

} // namespace oddcover
