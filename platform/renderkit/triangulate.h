#pragma once
// A polygon of a mesh as triangles: convex faces as a fan from their first corner, concave and self-touching
// ones (an L, a wall with a keyhole cut into it) through the GLU tessellator.

#include <vector>

#include "platform/renderkit/rkobjects.h"

namespace rk {

// Whether a fan from the face's first corner covers exactly the face: a triangle, or a face whose corners all
// turn one way and go round once (repeated corners and straight runs allowed).
bool FansExactly(const Mesh& mesh, const Face& face);

// The triangles of a face that does not fan exactly, appended to `triangles` as corner positions within the
// face (0 to count - 1), three per triangle, each wound as the face is. At most count - 2 triangles; a face
// the tessellator cannot split within that (corners that cross) gets the fan.
void Tessellate(const Mesh& mesh, const Face& face, std::vector<int>& triangles);

// Calls emit(a, b, c) for every triangle of the face, with corner positions within the face.
template <class Emit> void ForEachTriangle(const Mesh& mesh, const Face& face, Emit&& emit)
{
    if (!FansExactly(mesh, face)) {
        thread_local std::vector<int> triangles;
        triangles.clear();
        Tessellate(mesh, face, triangles);
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
            emit(triangles[i], triangles[i + 1], triangles[i + 2]);
        return;
    }
    for (int i = 1; i + 1 < face.count; ++i)
        emit(0, i, i + 1);
}

} // namespace rk
