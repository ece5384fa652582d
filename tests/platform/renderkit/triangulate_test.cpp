// Polygons split into triangles: convex faces fan; concave, keyhole, repeated-corner, spiked and self-crossing
// faces are covered exactly once, by the odd rule, by triangles wound as the face.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/renderkit/facesplit.h"
#include "odd_cover.h"

namespace {

using Point = std::pair<double, double>;

struct Outline {
    const char* name;
    std::vector<std::pair<float, float>> corners; // in the plane z = 0
    bool fans;
    double inside;              // the area inside the outline by the odd rule
    std::vector<Point> in, out; // points that must be covered, and points that must not
};

const std::vector<Outline>& Outlines()
{
    static const std::vector<Outline> outlines = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true, 0.5, {{0.2, 0.2}}, {{0.6, 0.6}}},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 1, {{0.5, 0.5}}, {{1.5, 0.5}}},
        {"square with a repeated corner and a straight run",
         {{0, 0}, {0.5, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 1, {{0.9, 0.1}}, {}},
        {"L from the end of its foot", {{2, -2}, {2, -1}, {-1, -1}, {-1, 2}, {-2, 2}, {-2, -2}}, false, 7,
         {{-1.7, -1.4}, {1.5, -1.5}}, {{0.5, 0.5}, {0.9, 0.9}}},
        {"L with repeated corners",
         {{0, 0.5}, {2.5, 0.5}, {2.5, 0.5}, {2.5, 1.85}, {2.85, 1.85}, {2.85, 0.15}, {0, 0.15}, {0, 0.15}}, false,
         0.35 * 2.85 + 0.35 * 1.35, {{2.7, 1.5}, {1, 0.3}}, {{1, 1}}},
        {"keyhole", {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, false,
         12, {{-1.7, -1.4}, {1.5, 1.5}}, {{0.5, 0.5}, {0.9, 0.9}, {-0.9, -0.5}}},
        // An office wall 10 by 6 with a window 4 by 2, reached by a cut from the wall's left edge that comes
        // back along itself through the window's corner 5 (on the edge from 8 back to 4).
        {"window cut along an edge through a corner",
         {{-5, -3}, {5, -3}, {5, 3}, {-5, 3}, {-5, -1}, {-2, -1}, {-2, 1}, {2, 1}, {2, -1}, {-5, -1}}, false, 52,
         {{-4, 0}, {-3.5, -1.5}, {4, 0}, {0, 2}, {0, -2}}, {{0, 0}, {-1.9, 0.9}, {1.9, -0.9}}},
        {"square with a spike that comes back on itself",
         {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {1, 2}, {0, 2}}, false, 4, {{0.5, 1.5}, {1.5, 1.5}, {1, 0.5}}, {}},
        {"uneven bow-tie", {{0, 0}, {3, 3}, {3, 0}, {0, 2}}, false, 3.9,
         {{2.5, 1.5}, {0.3, 1}}, {{1.2, 0.5}, {1.5, 2.5}}},
        // Lobes of the same area wound either way: no net area, yet the odd rule draws both.
        {"even bow-tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false, 2, {{0.5, 1}, {1.5, 1}}, {{1, 0.5}, {1, 1.5}}},
        // A run that goes along itself and back, and a thin lobe beyond the crossing.
        {"run back along itself", {{16, 21}, {3, 21}, {11, 21}, {5, 31}, {21, 0}}, false, 4061.0 / 62,
         {{15, 15}, {7.8, 26}, {19, 5}}, {{12, 22}, {17, 5}, {4, 25}, {18, 22}, {8, 18}, {6, 21.5}}},
    };
    return outlines;
}

using Corners = std::vector<std::pair<float, float>>;

// Adds a face over corners of its own, in the plane z = 0.
void AddFace(rk::Mesh& mesh, const Corners& corners)
{
    mesh.faces.push_back({static_cast<int>(mesh.corners.size()), static_cast<int>(corners.size())});
    for (auto [x, y] : corners) {
        rk::Vertex v;
        v.position = {x, y, 0};
        mesh.corners.push_back(static_cast<int>(mesh.vertices.size()));
        mesh.vertices.push_back(v);
    }
}

rk::Mesh MeshOf(const Outline& outline)
{
    rk::Mesh mesh;
    AddFace(mesh, outline.corners);
    return mesh;
}

using Triangle = std::array<Point, 3>;

// The face's triangles as the points they join; added points must lie on the face's plane.
std::vector<Triangle> TrianglesOf(const rk::Mesh& mesh)
{
    const rk::Face& face = mesh.faces[0];
    std::vector<Point> points;
    for (int i = 0; i < face.count; ++i)
        points.emplace_back(mesh.vertices[i].position.x, mesh.vertices[i].position.y);
    rk::FaceSplit split;
    rk::MakeFaceSplit(mesh, split, {});
    const rk::SplitFace drawn = split.Find(0);
    for (const rk::AddedPoint& added : drawn.added) {
        EXPECT_EQ(added.position.z, 0);
        float weights = 0;
        for (float w : added.weight)
            weights += w;
        EXPECT_NEAR(weights, 1, 1e-5);
        points.emplace_back(added.position.x, added.position.y);
    }
    std::vector<Triangle> triangles;
    rk::ForEachTriangle(face.count, drawn, [&](int a, int b, int c) {
        for (int p : {a, b, c})
            EXPECT_TRUE(p >= 0 && p < static_cast<int>(points.size())) << p;
        auto at = [&](int p) { return p >= 0 && p < static_cast<int>(points.size()) ? points[p] : Point{}; };
        triangles.push_back({at(a), at(b), at(c)});
    });
    return triangles;
}

// The signed area of the outline (shoelace): positive when counter-clockwise.
template <class P> double Area(const std::vector<P>& p)
{
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto [x0, y0] = p[i];
        const auto [x1, y1] = p[(i + 1) % p.size()];
        sum += static_cast<double>(x0) * y1 - static_cast<double>(x1) * y0;
    }
    return sum / 2;
}

// How many of the triangles the point lies inside of. The point is moved a little off the lines through the
// table's round numbers, which triangles may share as edges.
int Covering(const std::vector<Triangle>& triangles, Point at)
{
    at.first += 0.0123;
    at.second += 0.0071;
    int count = 0;
    for (const Triangle& t : triangles) {
        auto side = [&](const Point& a, const Point& b) {
            return (b.first - a.first) * (at.second - a.second) - (b.second - a.second) * (at.first - a.first);
        };
        const double s0 = side(t[0], t[1]), s1 = side(t[1], t[2]), s2 = side(t[2], t[0]);
        if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0))
            ++count;
    }
    return count;
}

// The outline's points that must be covered are, once; those that must not are not.
void ExpectInAndOut(const Outline& outline, const std::vector<Triangle>& triangles)
{
    for (Point p : outline.in)
        EXPECT_EQ(Covering(triangles, p), 1) << p.first << ", " << p.second;
    for (Point p : outline.out)
        EXPECT_EQ(Covering(triangles, p), 0) << p.first << ", " << p.second;
}

std::vector<oddcover::Point> CornersOf(const Outline& outline)
{
    std::vector<oddcover::Point> corners;
    for (auto [x, y] : outline.corners)
        corners.push_back({x, y});
    return corners;
}

} // namespace

TEST(Triangulate, FacesAreCoveredExactlyByTrianglesWoundAsTheFace)
{
    for (const Outline& outline : Outlines()) {
        SCOPED_TRACE(outline.name);
        const rk::Mesh mesh = MeshOf(outline);
        EXPECT_EQ(rk::FansExactly(mesh, mesh.faces[0]), outline.fans);
        // The face's normal follows its net winding: a bow-tie's larger lobe decides it. Where the lobes are
        // even, the triangles may be wound either way, all alike.
        const std::vector<Triangle> triangles = TrianglesOf(mesh);
        double net = Area(outline.corners);
        for (const Triangle& t : triangles)
            net = net != 0 ? net : Area(std::vector<Point>(t.begin(), t.end()));
        const double winding = net > 0 ? 1 : -1;
        double area = 0;
        for (const Triangle& t : triangles) {
            const double piece = Area(std::vector<Point>(t.begin(), t.end())) * winding;
            EXPECT_GE(piece, -1e-6) << "wound against the face";
            area += piece;
        }
        EXPECT_NEAR(area, outline.inside, 1e-4);
    }
}

TEST(Triangulate, InsideIsCoveredOnceAndNotchesHolesAndOutsideNot)
{
    for (const Outline& outline : Outlines()) {
        SCOPED_TRACE(outline.name);
        ExpectInAndOut(outline, TrianglesOf(MeshOf(outline)));
    }
}

// The same outline is split alike wherever its face lies, however it is turned and whatever its size: in the
// x-y plane, as a floor in the x-z plane seen from above and from below, and turned, scaled and moved.
TEST(Triangulate, FacesAreCoveredAlikeWhereverTheyLie)
{
    std::vector<std::pair<const char*, oddcover::Frame>> frames;
    frames.push_back({"x-y plane", {}});
    frames.push_back({"x-z plane, facing up", {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}});
    frames.push_back({"x-z plane, facing down", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}});
    frames.push_back({"small, off the origin", {{-3, 2, 0.7}, {0, 0.01, 0}, {0, 0, 0.01}}});
    std::mt19937 random(3);
    for (const char* name : {"turned once", "turned twice", "turned thrice"})
        frames.push_back({name, oddcover::RandomFrame(random)});
    for (const Outline& outline : Outlines()) {
        SCOPED_TRACE(outline.name);
        const std::vector<oddcover::Point> corners = CornersOf(outline);
        for (const auto& [name, frame] : frames) {
            SCOPED_TRACE(name);
            for (oddcover::Cover cover : {oddcover::Cover::Split, oddcover::Cover::Slabs}) {
                SCOPED_TRACE(cover == oddcover::Cover::Split ? "split" : "slabs");
                const std::vector<oddcover::Triangle> triangles = oddcover::TrianglesOf(corners, frame, cover);
                EXPECT_EQ(oddcover::WrongSamples(corners, triangles), 0);
                std::vector<Triangle> placed;
                for (const oddcover::Triangle& t : triangles)
                    placed.push_back({Point{t[0][0], t[0][1]}, Point{t[1][0], t[1][1]}, Point{t[2][0], t[2][1]}});
                ExpectInAndOut(outline, placed);
            }
        }
    }
}

// Random faces with crossings, repeated corners, spikes and straight runs, each in the x-y plane and placed at
// random: every sample point inside by the odd rule is covered exactly once, every one outside not at all.
TEST(Triangulate, RandomFacesAreCoveredOnceInsideAndNotAtAllOutside)
{
    std::mt19937 random(51);
    for (int i = 0; i < 300; ++i) {
        const std::vector<oddcover::Point> outline = oddcover::RandomOutline(random);
        const oddcover::Frame turned = oddcover::RandomFrame(random);
        std::string corners;
        for (const oddcover::Point& p : outline)
            corners += " (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")";
        SCOPED_TRACE("face " + std::to_string(i) + ":" + corners);
        ASSERT_EQ(oddcover::WrongSamples(outline, oddcover::TrianglesOf(outline, {}), 12), 0);
        ASSERT_EQ(oddcover::WrongSamples(outline, oddcover::TrianglesOf(outline, turned), 12), 0);
        ASSERT_EQ(oddcover::WrongSamples(outline, oddcover::TrianglesOf(outline, turned, oddcover::Cover::Slabs), 12),
                  0);
    }
}

// Edges are counted where they cross or where a corner lies on another edge (where a tessellation adds a
// point or splits an edge); a face that fans exactly has none.
TEST(Triangulate, CrossingsAreCountedWhereEdgesCrossOrTouch)
{
    const struct Case {
        const char* name;
        Corners corners;
        std::size_t crossings;
    } cases[] = {
        {"square", Outlines()[1].corners, 0},
        {"L", Outlines()[3].corners, 0},
        {"uneven bow-tie", Outlines()[8].corners, 1},
        {"even bow-tie", Outlines()[9].corners, 1},
        {"square whose corner comes down onto its bottom edge", {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RkV3d> outline;
        for (auto [x, y] : c.corners)
            outline.push_back({x, y, 0});
        EXPECT_EQ(rk::CountCrossings(outline), c.crossings);
    }
}

// Quads, nearly every face of a world, are judged by a short look that accepts the plainly convex and leaves
// the rest to the full one. Each quad is tried from every corner, both ways round, lying flat and turned in
// space: whether it fans and how often its edges meet never change, and what is drawn covers it by the odd rule.
TEST(Triangulate, QuadsAreJudgedAlikeFromEveryCornerAndEitherWayRound)
{
    const struct Case {
        const char* name;
        std::vector<oddcover::Point> corners;
        bool fans;
        std::size_t crossings;
    } cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 0},
        {"long thin sliver", {{0, 0}, {1000, 0}, {1000, 0.001}, {0, 0.001}}, true, 0},
        {"kite whose corner barely turns", {{0, 0}, {2, -1e-4}, {4, 0}, {2, 3}}, true, 0},
        {"corner on a straight run", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, true, 0},
        {"dart whose corner barely turns back", {{0, 0}, {2, 1e-4}, {4, 0}, {2, 3}}, false, 0},
        {"dart", {{0, 0}, {2, 1}, {4, 0}, {2, 3}}, false, 0},
        // Every corner turns left, two of them all but straight back: a needle, which a fan would draw with
        // triangles of either winding.
        {"needle", {{0, 0}, {4, 0}, {0, 1e-6}, {-1, 5e-7}}, false, 0},
        {"bow-tie", {{0, 0}, {3, 3}, {3, 0}, {0, 2}}, false, 1},
        {"corner on the opposite edge", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, false, 1},
    };
    std::mt19937 random(7);
    std::vector<std::pair<std::string, oddcover::Frame>> frames = {{"flat", {}}};
    for (int i = 0; i < 3; ++i)
        frames.push_back({"turned " + std::to_string(i), oddcover::RandomFrame(random)});
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            std::vector<oddcover::Point> quad = c.corners;
            if (reversed)
                std::reverse(quad.begin(), quad.end());
            for (int first = 0; first < 4; ++first, std::rotate(quad.begin(), quad.begin() + 1, quad.end())) {
                for (const auto& [frameName, frame] : frames) {
                    SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed" : "") + ", from corner " +
                                 std::to_string(first) + ", " + frameName);
                    const rk::Mesh mesh = oddcover::MeshOf(quad, frame);
                    EXPECT_EQ(rk::FansExactly(mesh, mesh.faces[0]), c.fans);
                    std::vector<RkV3d> outline;
                    for (const rk::Vertex& v : mesh.vertices)
                        outline.push_back(v.position);
                    if (frameName == "flat") { // turned, rounding may move a touching corner off the edge
                        EXPECT_EQ(rk::CountCrossings(outline), c.crossings);
                    }
                    EXPECT_EQ(oddcover::WrongSamples(quad, oddcover::TrianglesOf(quad, frame)), 0);
                }
            }
        }
    }
}

// A face draws the same whichever corner its list starts from. Outlines that run back and forth along lines,
// whose runs the tessellator once took for edges crossing far from any real crossing (its answer refused
// twice, the face fanned and drawn wrong), and the table's outlines, each with its list started from every
// corner in turn: covered by the odd rule, as a split and as slabs.
TEST(Triangulate, FacesAreCoveredAlikeWhicheverCornerTheirListStartsFrom)
{
    std::vector<std::vector<oddcover::Point>> outlines = {
        {{31, 31}, {13, 13}, {4, 20}, {22, 6}, {3, 3}, {10, 16}, {-4, -10}, {24, 42}, {52, 94}, {3, 16},
         {101, 172}, {0, 8}, {11, 13}, {0, 3}, {8, 20}},
        // A spike out and back twice along one line, past where it started.
        {{0, 0}, {4, 0}, {4, 4}, {1, 1}, {3, 3}, {-1, -1}, {0, 4}},
    };
    for (const Outline& outline : Outlines())
        outlines.push_back(CornersOf(outline));
    for (const std::vector<oddcover::Point>& outline : outlines) {
        for (std::size_t first = 0; first < outline.size(); ++first) {
            std::vector<oddcover::Point> turned(outline.begin() + static_cast<std::ptrdiff_t>(first), outline.end());
            turned.insert(turned.end(), outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(first));
            SCOPED_TRACE(std::to_string(outline.size()) + " corners from corner " + std::to_string(first));
            EXPECT_EQ(oddcover::WrongSamples(turned, oddcover::TrianglesOf(turned, {})), 0);
            EXPECT_EQ(oddcover::WrongSamples(turned, oddcover::TrianglesOf(turned, {}, oddcover::Cover::Slabs)), 0);
        }
    }
}

// A face with a corner that is not a number or is infinite (a model script's transform overflowed) covers
// nothing, and never reaches the tessellator.
TEST(Triangulate, FaceWithACornerNotFiniteCoversNothing)
{
    for (float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
        SCOPED_TRACE(bad);
        for (std::size_t corner = 0; corner < 4; ++corner) {
            rk::Mesh mesh = MeshOf(Outlines()[8]); // the uneven bow-tie
            mesh.vertices[corner].position.y = bad;
            rk::FaceTriangles triangles;
            triangles.corners = {0, 1, 2};
            rk::Tessellate(mesh, mesh.faces[0], triangles);
            EXPECT_TRUE(triangles.corners.empty());
            EXPECT_TRUE(triangles.added.empty());
            rk::FaceSplit split;
            EXPECT_TRUE(rk::MakeFaceSplit(mesh, split, {}));
        }
    }
}

// What a face adds when drawn stays within the split cost of its crossings, as the shape's builder counts it
// against the budgets: random faces with crossings, touching corners, repeated corners, spikes and straight
// runs, placed at random.
TEST(Triangulate, SplitFacesAddNoMoreThanTheirSplitCost)
{
    std::mt19937 random(38);
    for (int i = 0; i < 4000; ++i) {
        const std::vector<oddcover::Point> outline = oddcover::RandomOutline(random);
        const rk::Mesh mesh = oddcover::MeshOf(outline, oddcover::RandomFrame(random));
        const rk::Face& face = mesh.faces[0];
        if (rk::FansExactly(mesh, face))
            continue;
        std::vector<RkV3d> corners;
        for (const rk::Vertex& v : mesh.vertices)
            corners.push_back(v.position);
        const rk::SplitCost most = rk::SplitCostOf(rk::CountCrossings(corners));
        rk::FaceTriangles triangles;
        rk::Tessellate(mesh, face, triangles);
        const std::size_t made = triangles.corners.size() / 3;
        const auto fan = static_cast<std::size_t>(face.count - 2);
        ASSERT_LE(triangles.added.size(), most.addedPoints) << "face " << i;
        ASSERT_LE(made, fan + most.addedTriangles) << "face " << i;
    }
}

// The check of the tessellator's answer refuses triangles that leave part of the face bare, that are wound
// against it, or that name points the face does not have, and lets flat slivers pass.
TEST(Triangulate, CoverCheckRefusesTrianglesThatDoNotCoverTheFace)
{
    struct Case {
        const char* name;
        Outline outline;
        std::vector<int> corners;
        std::vector<std::pair<float, float>> added;
        bool covers;
    };
    const Outline square{"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true, 4, {}, {}};
    const Outline l = Outlines()[3];
    const std::vector<Case> cases = {
        {"square in two", square, {0, 1, 2, 0, 2, 3}, {}, true},
        {"square with a triangle missing", square, {0, 1, 2}, {}, false},
        {"square with a triangle wound against it", square, {0, 1, 2, 0, 3, 2}, {}, false},
        {"square covered twice", square, {0, 1, 2, 0, 2, 3, 1, 2, 3, 1, 3, 0}, {}, false},
        {"square with a point it does not have", square, {0, 1, 2, 0, 2, 4}, {}, false},
        // Its area is right, but one triangle is wound against the face and covers what lies outside.
        {"L fanned from the end of its foot", l, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}, {}, false},
        {"L from its inner corner", l, {2, 3, 4, 2, 4, 5, 2, 5, 0, 2, 0, 1}, {}, true},
        // A point where edges cross, put by rounding a hair inside the square's edge.
        {"square with a flat sliver wound against it", square, {0, 4, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0},
         {{1, 1e-7f}}, true},
        {"square with a sliver wound against it that is not flat", square, {0, 4, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0},
         {{1, 0.01f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rk::Mesh mesh = MeshOf(c.outline);
        rk::FaceTriangles triangles;
        triangles.corners = c.corners;
        for (auto [x, y] : c.added) {
            rk::AddedPoint point;
            point.position = {x, y, 0};
            triangles.added.push_back(point);
        }
        EXPECT_EQ(rk::CoversFace(mesh, mesh.faces[0], triangles), c.covers);
    }
}

// The faces of a mesh are split one after another, and a face whose outline runs back along the one before
// (the back of a two-sided face) takes that face's triangles wound the other way. Whatever comes after a star,
// each face is covered as its own outline says.
TEST(FaceSplitting, EveryFaceIsCoveredWhateverFaceComesBeforeIt)
{
    // The heptagram that joins every corner to the one `step` further on.
    const auto heptagram = [](int step) {
        Corners corners;
        for (int i = 0; i < 7; ++i) {
            const double angle = 2 * 3.14159265358979 * (i * step % 7) / 7;
            corners.emplace_back(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
        }
        return corners;
    };
    const Corners star = heptagram(3);
    const Corners back(star.rbegin(), star.rend());
    Corners moved = back;
    moved[3].first += 0.25f;
    const Corners other = heptagram(2);
    const struct Case {
        const char* name;
        std::vector<Corners> faces;
    } cases[] = {
        {"its back", {star, back}},
        {"its back, then the star again", {star, back, star}},
        {"its back with a corner moved", {star, moved}},
        {"another star", {star, other}},
        {"a square, then the star's back", {Outlines()[1].corners, back}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rk::Mesh mesh;
        for (const Corners& corners : c.faces)
            AddFace(mesh, corners);
        rk::FaceSplit split;
        ASSERT_TRUE(rk::MakeFaceSplit(mesh, split, {}));
        for (std::uint32_t f = 0; f < mesh.faces.size(); ++f) {
            SCOPED_TRACE("face " + std::to_string(f));
            const rk::SplitFace drawn = split.Find(f);
            ASSERT_EQ(drawn.Fans(), rk::FansExactly(mesh, mesh.faces[f]));
            rk::FaceTriangles triangles;
            triangles.corners.assign(drawn.corners.begin(), drawn.corners.end());
            triangles.added.assign(drawn.added.begin(), drawn.added.end());
            if (!drawn.Fans()) {
                EXPECT_TRUE(rk::CoversFace(mesh, mesh.faces[f], triangles));
            }
        }
    }
}

namespace {

// A face of the given corners in the plane z = 0.
rk::Mesh MeshOfCorners(const Corners& corners)
{
    rk::Mesh mesh;
    AddFace(mesh, corners);
    return mesh;
}

std::vector<RkV3d> PositionsOf(const rk::Mesh& mesh)
{
    std::vector<RkV3d> positions;
    for (const rk::Vertex& v : mesh.vertices)
        positions.push_back(v.position);
    return positions;
}

// What Tessellate made of the face stays within the split cost of its crossings; the triangles, when asked.
rk::FaceTriangles ExpectWithinSplitCost(const rk::Mesh& mesh, std::size_t crossings)
{
    const rk::Face& face = mesh.faces[0];
    const rk::SplitCost most = rk::SplitCostOf(crossings);
    rk::FaceTriangles triangles;
    rk::Tessellate(mesh, face, triangles);
    EXPECT_LE(triangles.added.size(), most.addedPoints);
    EXPECT_LE(triangles.corners.size() / 3, static_cast<std::size_t>(face.count - 2) + most.addedTriangles);
    return triangles;
}

} // namespace

// Faces of corners on a small grid, whose edges cross at points the tessellator rounds: handed on from their
// first corner, it adds a point more than their crossings, as a piece of an edge it split crosses another
// edge once more. What Tessellate takes stays within their split cost all the same.
TEST(Triangulate, TessellatorAnswersThatAddMoreThanTheCrossingsAreNotTaken)
{
    struct Case {
        Corners corners;
        std::size_t crossings;
    };
    const std::vector<Case> cases = {
        {{{11, 14}, {7, 5}, {8, 5}, {8, 7}, {14, 12}, {9, 14}, {11, 15}, {1, 7}, {9, 11}, {1, 11}, {2, 13}, {12, 14},
          {2, 9}},
         14},
        {{{10, 3}, {12, 6}, {8, 9}, {15, 1}, {0, 1}, {6, 12}, {14, 0}, {3, 0}, {1, 12}, {10, 15}, {15, 4}, {5, 7},
          {13, 9}},
         19},
        {{{6, 6}, {15, 8}, {11, 10}, {5, 15}, {11, 11}, {6, 3}, {3, 1}, {8, 10}, {2, 7}, {7, 7}, {4, 14}, {4, 12},
          {8, 12}},
         10},
        {{{1, 7}, {6, 0}, {2, 4}, {6, 3}, {0, 7}, {7, 0}, {7, 2}, {0, 5}, {1, 3}, {1, 5}, {4, 5}, {6, 5}, {0, 1}}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossings);
        const rk::Mesh mesh = MeshOfCorners(c.corners);
        ASSERT_EQ(rk::CountCrossings(PositionsOf(mesh)), c.crossings);
        EXPECT_TRUE(rk::CoversFace(mesh, mesh.faces[0], ExpectWithinSplitCost(mesh, c.crossings)));
    }
}

// Random faces of 13 corners on a 16 x 16 grid (where about one in 14,000 makes the tessellator add more than
// its crossings): what Tessellate makes stays within the split cost, and the slabs it falls back on within the
// cost known before they are made.
TEST(Triangulate, RandomGridFacesStayWithinTheCostsCountedBeforeTheirTrianglesAreMade)
{
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        Corners corners(13);
        for (auto& [x, y] : corners) {
            x = static_cast<float>(random() % 16);
            y = static_cast<float>(random() % 16);
        }
        const rk::Mesh mesh = MeshOfCorners(corners);
        if (rk::FansExactly(mesh, mesh.faces[0]))
            continue;
        SCOPED_TRACE(i);
        const std::size_t crossings = rk::CountCrossings(PositionsOf(mesh));
        ExpectWithinSplitCost(mesh, crossings);
        const rk::SplitCost slabsMost = rk::SlabCostOf(corners.size(), crossings);
        rk::FaceTriangles slabs;
        rk::CoverBySlabs(mesh, mesh.faces[0], slabs);
        ASSERT_LE(slabs.added.size(), slabsMost.addedPoints);
        ASSERT_LE(slabs.corners.size() / 3, corners.size() - 2 + slabsMost.addedTriangles);
    }
}

namespace {

// A face the tessellator fails on in both frames, which Tessellate sends to the slabs: its outline runs back
// along itself through one corner three times (and covers nothing).
const Corners kSlabsFace = {{2, 3}, {4, 0}, {2, 3}, {3, 2.5}, {4, 2}, {2, 3}, {4, 0}};

// A face of 13 corners whose edges cross 14 times, which the slabs cover with many triangles.
const Corners kCrossedFace = {{11, 14}, {7, 5}, {8, 5}, {8, 7}, {14, 12}, {9, 14}, {11, 15},
                              {1, 7},   {9, 11}, {1, 11}, {2, 13}, {12, 14}, {2, 9}};

// A face of 39 corners on an 8 x 8 grid whose edges cross 227 times, which the tessellator fails on: its slabs'
// most is some 10,000 points and triangles beyond the split cost, of which they add about a hundred.
const Corners kGridFace39 = {{0, 4}, {6, 3}, {0, 6}, {5, 7}, {5, 1}, {7, 5}, {2, 2}, {4, 7}, {3, 6}, {7, 0},
                             {4, 0}, {5, 0}, {2, 4}, {3, 4}, {5, 6}, {1, 4}, {5, 3}, {4, 2}, {3, 5}, {7, 2},
                             {4, 3}, {3, 5}, {3, 5}, {5, 0}, {4, 1}, {3, 5}, {3, 3}, {4, 4}, {2, 6}, {6, 3},
                             {7, 3}, {7, 6}, {0, 1}, {5, 7}, {2, 7}, {6, 7}, {0, 1}, {6, 2}, {2, 3}};

// A room for the slabs that answers as told and notes what it was asked for.
struct NotedRoom {
    bool answer = true;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;

    static int Fits(void* context, const rk::SplitCost& beyond)
    {
        return PumpFits(context, beyond.addedPoints, beyond.addedTriangles);
    }
    static int PumpFits(void* context, std::uint64_t vertices, std::uint64_t triangles)
    {
        auto* room = static_cast<NotedRoom*>(context);
        room->asked.emplace_back(vertices, triangles);
        return room->answer ? kRkSlabsTaken : kRkSlabsLeftOut;
    }
};

using Asked = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

} // namespace

// Before the slabs cover a face, what they add at most beyond the split cost its builder counted is asked
// for, where Tessellate falls back on them and by CoverBySlabs: without room nothing is made and the face is
// not covered; with room the cover is the one made without asking.
TEST(Triangulate, SlabsAreMadeOnlyWhenWhatTheyAddAtMostHasRoom)
{
    const struct Case {
        const char* name;
        const Corners& corners;
        bool tessellate;
        bool room;
        std::pair<std::uint64_t, std::uint64_t> beyond; // SlabCostOf less SplitCostOf
    } cases[] = {
        {"tessellated, room", kSlabsFace, true, true, {119, 71}},
        {"tessellated, no room", kSlabsFace, true, false, {119, 71}},
        {"slabs, room", kCrossedFace, false, true, {351, 273}},
        {"slabs, no room", kCrossedFace, false, false, {351, 273}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rk::Mesh mesh = MeshOfCorners(c.corners);
        const rk::Face& face = mesh.faces[0];
        ASSERT_FALSE(rk::FansExactly(mesh, face));
        rk::FaceTriangles unasked;
        rk::CoverBySlabs(mesh, face, unasked);
        NotedRoom room{c.room, {}};
        rk::FaceTriangles out;
        out.corners = {0, 1, 2};
        const rk::SlabRoom asked{NotedRoom::Fits, &room};
        const bool covered =
            c.tessellate ? rk::Tessellate(mesh, face, out, asked) : rk::CoverBySlabs(mesh, face, out, asked);
        EXPECT_EQ(covered, c.room);
        EXPECT_EQ(room.asked, Asked{c.beyond});
        EXPECT_EQ(out.corners, c.room ? unasked.corners : std::vector<int>{});
        EXPECT_EQ(out.added.size(), c.room ? unasked.added.size() : 0u);
    }
}

// Once the slabs are made, the room is told what they truly add beyond the split cost, as the face split counts
// it (added points, and triangles beyond a fan's), for both sides of a two-sided face together: of a most it
// took it keeps that and gives back the rest; slabs it let be tried are kept only when that has room. So a face
// is left out only when what it truly adds does not fit.
TEST(Triangulate, TheRoomKeepsWhatTheSlabsTrulyAdd)
{
    using Cost = std::pair<std::uint64_t, std::uint64_t>;
    struct Room {
        Cost left;
        int withoutRoom; // the answer when the most does not fit
        Cost most{};
        static int Fits(void* context, std::uint64_t vertices, std::uint64_t triangles)
        {
            auto* room = static_cast<Room*>(context);
            if (vertices > room->left.first || triangles > room->left.second)
                return room->withoutRoom;
            room->left = {room->left.first - vertices, room->left.second - triangles};
            room->most = {vertices, triangles};
            return kRkSlabsTaken;
        }
        static bool Made(void* context, std::uint64_t vertices, std::uint64_t triangles, bool taken)
        {
            auto* room = static_cast<Room*>(context);
            if (taken) {
                room->left = {room->left.first + room->most.first - vertices,
                              room->left.second + room->most.second - triangles};
                return true;
            }
            if (vertices > room->left.first || triangles > room->left.second)
                return false;
            room->left = {room->left.first - vertices, room->left.second - triangles};
            return true;
        }
    };
    const Corners back(kGridFace39.rbegin(), kGridFace39.rend());
    rk::Mesh mesh = MeshOfCorners(kGridFace39);
    AddFace(mesh, back);
    const std::size_t crossings = rk::CountCrossings(PositionsOf(MeshOfCorners(kGridFace39)));
    const rk::SplitCost counted = rk::SplitCostOf(crossings);
    const rk::SplitCost most = rk::SlabCostOf(kGridFace39.size(), crossings);
    rk::FaceSplit whole;
    ASSERT_TRUE(rk::MakeFaceSplit(mesh, whole, {}));
    // What both sides truly add beyond what was counted for them: far less than their most.
    const auto beyond = [](std::uint64_t made, std::uint64_t count) { return made > count ? made - count : 0; };
    const Cost adds{2 * beyond(whole.AddedPoints() / 2, counted.addedPoints),
                    2 * beyond(whole.AddedTriangles() / 2, counted.addedTriangles)};
    const Cost asked{2 * (most.addedPoints - counted.addedPoints), 2 * (most.addedTriangles - counted.addedTriangles)};
    ASSERT_GT(adds.first, 0u);
    ASSERT_LT(adds.first + adds.second, (asked.first + asked.second) / 50) << "a few percent of their most";
    const struct Case {
        const char* name;
        Cost left;
        int withoutRoom;
        bool kept;
    } cases[] = {
        {"room for their most", asked, kRkSlabsLeftOut, true},
        {"room for what they add, tried", adds, kRkSlabsTried, true},
        {"room for less than they add, tried", {adds.first - 1, adds.second}, kRkSlabsTried, false},
        {"room for what they add, not tried", adds, kRkSlabsLeftOut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room room{c.left, c.withoutRoom};
        rk::FaceSplit split;
        ASSERT_TRUE(rk::MakeFaceSplit(mesh, split, {nullptr, &room, Room::Fits, Room::Made}));
        const Cost used{c.left.first - room.left.first, c.left.second - room.left.second};
        EXPECT_EQ(used, c.kept ? adds : Cost{});
        EXPECT_EQ(split.LeftOut(), c.kept ? 0u : 1u);
        EXPECT_EQ(split.Find(0).corners.empty(), !c.kept);
        EXPECT_EQ(split.Find(1).corners.empty(), !c.kept) << "the back goes with its face";
        EXPECT_EQ(split.AddedPoints(), c.kept ? whole.AddedPoints() : 0u);
    }
}

// The slabs' added points are held in float, as the draw buffers hold them: the check of a cover allows what
// that rounding moves them by, near the origin and far from it.
TEST(Triangulate, CoverCheckAllowsAddedPointsRoundedToFloat)
{
    const auto shifted = [](Corners corners, float by) {
        for (auto& [x, y] : corners) {
            x += by;
            y += by;
        }
        return corners;
    };
    const std::pair<const char*, Corners> faces[] = {
        {"clockwise triangle", {{5, 3}, {6, 0}, {4, 5}}},
        {"clockwise triangle far out", shifted({{5, 3}, {6, 0}, {4, 5}}, 1000)},
        {"crossed face", kCrossedFace},
        {"crossed face far out", shifted(kCrossedFace, 4096.5f)},
        {"39 corners crossing 227 times, far out", shifted(kGridFace39, 777)},
    };
    for (const auto& [name, corners] : faces) {
        SCOPED_TRACE(name);
        const rk::Mesh mesh = MeshOfCorners(corners);
        rk::FaceTriangles slabs;
        ASSERT_TRUE(rk::CoverBySlabs(mesh, mesh.faces[0], slabs));
        ASSERT_FALSE(slabs.added.empty());
        EXPECT_TRUE(rk::CoversFace(mesh, mesh.faces[0], slabs));
    }
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        Corners corners(13);
        for (auto& [x, y] : corners) {
            x = static_cast<float>(random() % 16) + 1000;
            y = static_cast<float>(random() % 16) + 1000;
        }
        const rk::Mesh mesh = MeshOfCorners(corners);
        rk::FaceTriangles slabs;
        rk::CoverBySlabs(mesh, mesh.faces[0], slabs);
        ASSERT_TRUE(rk::CoversFace(mesh, mesh.faces[0], slabs)) << "random face " << i;
    }
}

// A face split asks its pump's room for the slabs of both sides of a two-sided face at once: without room the
// face and its back are kept with no triangles, drawn by none, never by their fan. A face the tessellator
// covers asks for nothing.
TEST(Triangulate, AFaceSplitAsksForTheSlabsOfBothSidesOfAFaceAtOnce)
{
    const Corners back(kSlabsFace.rbegin(), kSlabsFace.rend());
    rk::Mesh mesh = MeshOfCorners(Outlines()[3].corners);
    AddFace(mesh, kSlabsFace);
    AddFace(mesh, back);
    ASSERT_FALSE(rk::FansExactly(mesh, mesh.faces[0]));
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "room" : "no room");
        NotedRoom room{answer, {}};
        rk::FaceSplit split;
        ASSERT_TRUE(rk::MakeFaceSplit(mesh, split, {nullptr, &room, NotedRoom::PumpFits}));
        EXPECT_EQ(room.asked, (Asked{{2 * 119, 2 * 71}}));
        EXPECT_FALSE(split.Find(0).corners.empty()) << Outlines()[3].name << " is covered by the tessellator";
        for (std::uint32_t f : {1u, 2u}) {
            EXPECT_FALSE(split.Find(f).Fans());
            EXPECT_TRUE(answer || split.Find(f).corners.empty());
        }
    }
}
