// Polygons split into triangles: convex faces fan, concave, keyhole and repeated-corner faces are covered
// exactly once by triangles wound as the face.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/renderkit/triangulate.h"

namespace {

// A test face: its corners in order in the plane, and what rk::FansExactly is expected to answer
// for it.
struct Outline {
    const char* name;
    std::vector<std::pair<float, float>> corners; // in the plane z = 0
    bool fans;
};

// Builds a mesh with one face over all the outline's corners, where corner i refers to vertex i,
// so the indices ForEachTriangle reports also index outline.corners directly.
rk::Mesh MeshOf(const Outline& outline)
{
    rk::Mesh mesh;
    for (auto [x, y] : outline.corners) {
        rk::Vertex v;
        v.position = {x, y, 0};
        mesh.corners.push_back(static_cast<int>(mesh.vertices.size()));
        mesh.vertices.push_back(v);
    }
    mesh.faces.push_back({0, static_cast<int>(outline.corners.size())});
    return mesh;
}

// The signed area of the outline (shoelace): positive when counter-clockwise.
double Area(const std::vector<std::pair<float, float>>& p)
{
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto [x0, y0] = p[i];
        // The modulo closes the outline, pairing the last corner with the first.
        const auto [x1, y1] = p[(i + 1) % p.size()];
        sum += static_cast<double>(x0) * y1 - static_cast<double>(x1) * y0;
    }
    return sum / 2;
}

// Whether the point lies inside any of the triangles.
bool Covered(const Outline& outline, const std::vector<std::array<int, 3>>& triangles, double x, double y)
{
    for (const auto& t : triangles) {
        auto side = [&](int a, int b) {
            const auto [ax, ay] = outline.corners[a];
            const auto [bx, by] = outline.corners[b];
            return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        };
        // Only strictly positive sides count, so a point must lie inside a counter-clockwise
        // triangle, not on an edge. For example, the triangle (0,0),(1,0),(0,1) and the point
        // (0.2,0.2) give 0.2 on the first side.
        if (side(t[0], t[1]) > 0 && side(t[1], t[2]) > 0 && side(t[2], t[0]) > 0)
            return true;
    }
    return false;
}

} // namespace

TEST(Triangulate, FacesAreCoveredExactlyByTrianglesWoundAsTheFace)
{
    const Outline outlines[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"square with a repeated corner and a straight run", {{0, 0}, {0.5, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"L from the end of its foot", {{2, -2}, {2, -1}, {-1, -1}, {-1, 2}, {-2, 2}, {-2, -2}}, false},
        {"L with repeated corners", {{0, 0.5}, {2.5, 0.5}, {2.5, 0.5}, {2.5, 1.85}, {2.85, 1.85}, {2.85, 0.15}, {0, 0.15}, {0, 0.15}}, false},
        {"keyhole", {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, false},
    };
    for (const Outline& outline : outlines) {
        SCOPED_TRACE(outline.name);
        const rk::Mesh mesh = MeshOf(outline);
        const rk::Face& face = mesh.faces[0];
        EXPECT_EQ(rk::FansExactly(mesh, face), outline.fans);
        std::vector<std::array<int, 3>> triangles;
        rk::ForEachTriangle(mesh, face, [&](int a, int b, int c) { triangles.push_back({a, b, c}); });
        // Repeated corners and straight runs may leave fewer triangles than corners minus two,
        // never more; each outline has at least three corners, so the unsigned subtraction stays
        // positive.
        EXPECT_LE(triangles.size(), outline.corners.size() - 2);
        double area = 0;
        for (const auto& t : triangles) {
            for (int corner : t)
                ASSERT_TRUE(corner >= 0 && corner < face.count) << corner;
            const double piece =
                Area({outline.corners[t[0]], outline.corners[t[1]], outline.corners[t[2]]});
            // The face's area decides which sign each piece must have; the small tolerance lets
            // through zero-area pieces that a repeated corner can produce.
            EXPECT_GE(piece * (Area(outline.corners) > 0 ? 1 : -1), -1e-6) << "wound against the face";
            area += piece;
        }
        // The keyhole's outline runs round the hole backwards: its shoelace area is the frame's alone.
        EXPECT_NEAR(area, Area(outline.corners), 1e-4);
    }
}

TEST(Triangulate, NotchesAndHolesStayUncovered)
{
    // Both outlines run counter-clockwise, which Covered's positive-side test relies on.
    const Outline l{"L", {{2, -2}, {2, -1}, {-1, -1}, {-1, 2}, {-2, 2}, {-2, -2}}, false};
    const Outline keyhole{"keyhole", {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, false};
    for (const Outline* outline : {&l, &keyhole}) {
        const rk::Mesh mesh = MeshOf(*outline);
        std::vector<std::array<int, 3>> triangles;
        rk::ForEachTriangle(mesh, mesh.faces[0], [&](int a, int b, int c) { triangles.push_back({a, b, c}); });
        // (0.5,0.5) and (0.9,0.9) fall in the L's notch (outside both its foot and its upright)
        // and inside the keyhole's hole, which spans -1 to 1 on each axis.
        EXPECT_FALSE(Covered(*outline, triangles, 0.5, 0.5)) << outline->name;
        EXPECT_FALSE(Covered(*outline, triangles, 0.9, 0.9)) << outline->name;
        // (-1.7,-1.4) lies where the L's foot meets its upright, and in the keyhole's frame
        // between the outer and inner squares.
        EXPECT_TRUE(Covered(*outline, triangles, -1.7, -1.4)) << outline->name;
    }
}
