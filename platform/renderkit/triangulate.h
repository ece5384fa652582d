#pragma once
// A polygon of a mesh as triangles: convex faces as a fan from their first corner, concave, self-touching and
// self-crossing ones (an L, a wall with a window cut into it, a bow-tie) through the GLU tessellator.

#include <array>
#include <span>
#include <vector>

#include "platform/renderkit/rkobjects.h"

namespace rk {

// A point where edges of a face cross, which the triangles of the face use as a corner of their own. It lies
// between up to four points of the face (`from`: positions within the face, count + k for the face's added
// point k, -1 for none), which its texture coordinates and normal are blended from with the weights given.
// Added points live in the draw buffers and the pick alone, never among the mesh's vertices, whose number and
// order the kit's callers count on (and whose positions they may replace).
struct AddedPoint {
    RkV3d position;
    std::array<int, 4> from{-1, -1, -1, -1};
    std::array<float, 4> weight{};
};

// The triangles of a face: three entries each, positions within the face (0 to count - 1) or count + k for
// added point k, each triangle wound as the face is.
struct FaceTriangles {
    std::vector<int> corners;
    std::vector<AddedPoint> added;
};

// Whether a fan from the face's first corner covers exactly the face: a triangle, or a face whose corners all
// turn one way, never back on themselves, and go round once (repeated corners and straight runs allowed).
bool FansExactly(const Mesh& mesh, const Face& face);

struct SplitCost;

// Asked before the slabs cover a face: whether there is room for what they add at most (SlabCostOf) beyond
// what the face's builder counted for it (SplitCostOf), one of kRkSlabsLeftOut, kRkSlabsTaken (room, and the
// most is taken) or kRkSlabsTried (no room for the most, which is far more than slabs mostly add, but they may
// be made). Without `fits`, there always is. Once they are made, `made` (when given) is told what they truly
// add beyond the count and whether the most was taken (the room gives back the rest), and answers whether they
// are kept: slabs tried are kept only when what they truly add has room.
struct SlabRoom {
    int (*fits)(void* context, const SplitCost& beyond) = nullptr;
    void* context = nullptr;
    bool (*made)(void* context, const SplitCost& added, bool taken) = nullptr;
};

// The triangles of a face that does not fan exactly, in place of what `out` held. They cover what lies inside
// the outline by the odd rule: a hole cut into the face stays open, and both lobes of a face whose edges cross
// are drawn. The GLU tessellator makes them; where its answer does not cover the face, horizontal slabs do,
// when `room` has room for them. False when it has not: the face is then not covered (`out` holds nothing).
// A face whose corners are not all finite covers nothing.
bool Tessellate(const Mesh& mesh, const Face& face, FaceTriangles& out, const SlabRoom& room = {});

// The cover Tessellate falls back on, made by itself: slabs between the levels of the corners and crossings,
// the trapezoids between every other two edges across them. Right for any outline, but with more points and
// triangles than the tessellator's answer. False, and nothing made, when `room` has no room for them.
bool CoverBySlabs(const Mesh& mesh, const Face& face, FaceTriangles& out, const SlabRoom& room = {});

// Whether the triangles cover what lies inside the face's outline by the odd rule exactly, wound as the face:
// the check Tessellate makes of the tessellator's answer, looked at on the face's own plane in units of its
// size, so that neither where the face lies, nor how it is turned or how large it is changes it. Triangles
// wound against the face are allowed only as flat slivers, such as rounding makes along straight runs.
bool CoversFace(const Mesh& mesh, const Face& face, const FaceTriangles& triangles);

// How many times edges of the closed outline cross or touch one another (where a tessellation of the face
// adds a point or splits an edge), seen along the largest axis of its normal as the tessellator sees it. An
// outline that fans exactly has none and costs one pass over its corners; others have every pair of edges
// tried: for faces of at most a few hundred corners.
std::size_t CountCrossings(std::span<const RkV3d> outline);

// What drawing a face whose edges cross or touch `crossings` times (as CountCrossings counts) adds to it
// through the tessellator, at most: a point for each meeting, and two triangles for each beyond the corners
// less two of a plain face (the meetings cut the outline into pieces whose corners together count each
// meeting twice). The tessellator itself can add more, where rounding makes a piece of an edge it split cross
// another edge once more: Tessellate refuses such an answer and tries the outline from other corners, so
// that what it takes from the tessellator stays within this. The face's builder counts it before the face is
// built.
struct SplitCost {
    std::size_t addedPoints = 0;
    std::size_t addedTriangles = 0;
};
inline SplitCost SplitCostOf(std::size_t crossings) { return {crossings, 2 * crossings}; }

// What the slabs add at most to a face of `corners` corners whose edges cross or touch `crossings` times,
// where the tessellator gives no answer within SplitCostOf: there is a level through each corner and each
// crossing, so at most corners + crossings of them; a point at each crossing, and at most one on each edge at
// each level, where a trapezoid's side ends; in each slab between two levels at most corners / 2 trapezoids,
// a trapezoid spanning one slab or more, of two triangles each. Known before the slabs are made, and far more
// than they mostly add (a few points for each level): what it passes SplitCostOf by is asked of the SlabRoom
// before they are made, and the mesh counts what they really added once made.
SplitCost SlabCostOf(std::size_t corners, std::size_t crossings);

// Calls emit(0, i, i + 1) for every triangle of the fan from a face's first corner.
template <class Emit> void ForEachFanTriangle(int count, Emit&& emit)
{
    for (int i = 1; i + 1 < count; ++i)
        emit(0, i, i + 1);
}

// Calls emit(a, b, c) for every triangle of a list of three entries each (as FaceTriangles::corners holds).
template <class Emit> void ForEachListedTriangle(std::span<const int> corners, Emit&& emit)
{
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
        emit(corners[i], corners[i + 1], corners[i + 2]);
}

} // namespace rk
