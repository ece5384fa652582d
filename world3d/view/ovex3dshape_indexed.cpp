// Ovex3DShape's indexed builders: face sets and triangle strip sets (with shared vertices, or a vertex per
// corner), line sets and point sets, the per-part material rule and default texture coordinates.
//
// Indices come from worlds: every one is checked against the vertex count before use, and the caller's
// arrays are only read. A face set stops at the first index that names no vertex; the faces before it stay.
// The end of the index list closes the last face, with or without its -1.
//
// A shape that would pass the budget of one shape, or what is left of the world's, is refused before anything
// of it is built; what its faces whose edges cross add when drawn is counted with it. A long build
// counts what it builds so that the watch's pump runs every few thousand vertices and polygons; when that
// pump abandons the build, the builder returns at once and touches nothing more (the shape may be gone).

#include "world3d/view/ovex3dshape.h"

#include "platform/renderkit/triangulate.h"
#include "world3d/interface/ovex3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kEndOfFace = -1;
// Vertex numbers are ints; a shape with more vertices than this (twice, for two-sided faces) is refused.
constexpr std::size_t kMaxVertices = std::size_t{1} << 26;

// A count of room to make, as the builders' hints take it: more than a shape can hold is never needed.
int RoomHint(std::uint64_t count) { return static_cast<int>(std::min<std::uint64_t>(count, 2 * kMaxVertices)); }

// Room for the vertices a builder is about to add (as many as it adds at most), made at once.
void ReserveVertices(std::uint64_t count) { Ovex3DReserveVertices(RoomHint(count)); }

bool Reversed(const _Ovex3dState* state)
{
    return state && (state->flags & OVEX3D_STATE_SHAPE_HINTS) && state->vertexOrdering == OVEX3D_ORDER_REVERSED;
}

// The primitive's arrays as spans sized by their counts; a missing array is empty.
struct IndexedInput {
    std::span<const float> vertices;     // 3 per vertex
    std::span<const int> coordIndices;
    std::span<const float> texCoords;    // 2 per coordinate
    std::span<const int> texCoordIndices;
    std::size_t vertexCount = 0;
    std::size_t texCoordCount = 0;

    explicit IndexedInput(const _Ovex3dShapeIndexedPrimitive* p)
    {
        if (!p)
            return;
        if (p->vertices && p->vertexCount <= kMaxVertices) {
            vertexCount = p->vertexCount;
            vertices = {p->vertices, 3 * vertexCount};
        }
        if (p->coordIndices)
            coordIndices = {p->coordIndices, p->coordIndexCount};
        if (p->texCoords) {
            texCoordCount = p->texCoordCount;
            texCoords = {p->texCoords, 2 * texCoordCount};
        }
        if (p->texCoordIndices)
            texCoordIndices = {p->texCoordIndices, p->texCoordIndexCount};
    }

    bool IsVertex(int index) const { return index >= 0 && static_cast<std::size_t>(index) < vertexCount; }
    const float* Vertex(std::size_t i) const { return &vertices[3 * i]; }
};

// The length of the coordinate index list that the builders may use: up to the first entry that is neither
// a vertex nor the end-of-face mark.
std::size_t UsableLength(const IndexedInput& in)
{
    const auto bad = std::find_if(in.coordIndices.begin(), in.coordIndices.end(),
                                  [&](int i) { return i != kEndOfFace && !in.IsVertex(i); });
    return static_cast<std::size_t>(bad - in.coordIndices.begin());
}

// Walks faces (kind 0) or triangle strips (kind 3) over the usable index list and hands each polygon, as
// corner positions in the index list, to `emit(corners, count, position, part)`; stops when it answers false.
template <typename Emit>
void ForEachFace(const IndexedInput& in, int kind, Emit emit)
{
    const std::size_t usable = UsableLength(in);
    if (kind == OVEX3D_FACESET) {
        std::vector<std::size_t> corners;
        std::size_t start = 0;
        int face = 0;
        for (std::size_t k = 0; k < usable; ++k) {
            if (in.coordIndices[k] != kEndOfFace) {
                corners.push_back(k);
                continue;
            }
            if (!emit(corners.data(), corners.size(), static_cast<int>(start), face))
                return;
            ++face;
            corners.clear();
            start = k + 1;
        }
        // The list's end closes its last face as a -1 would: worlds commonly leave that mark out. A face cut
        // short by an index that names no vertex is not built.
        if (usable == in.coordIndices.size() && !corners.empty())
            emit(corners.data(), corners.size(), static_cast<int>(start), face);
        return;
    }
    if (kind == OVEX3D_TRIANGLESTRIPSET) {
        int triangle = 0;
        std::size_t stripStart = 0;
        for (std::size_t k = 0; k <= usable; ++k) {
            if (k < usable && in.coordIndices[k] != kEndOfFace)
                continue;
            for (std::size_t t = stripStart; t + 2 < k; ++t) {
                std::array<std::size_t, 3> corners{t, t + 1, t + 2};
                // Every second triangle of a strip runs the other way round; swapping its ends turns it.
                if ((t - stripStart) % 2 == 1)
                    std::swap(corners[0], corners[2]);
                if (!emit(corners.data(), corners.size(), static_cast<int>(t), triangle))
                    return;
                ++triangle;
            }
            stripStart = k + 1;
        }
    }
}

// The polygons a face list makes over its usable length (faces, or the triangles of strips) and their
// corners, once over; the faces left out for having more corners than a polygon may have; and what the faces
// whose edges cross add when drawn (added points and triangles, at most).
struct FaceTally {
    std::uint64_t polygons = 0;
    std::uint64_t corners = 0;
    std::uint64_t largeFaces = 0;
    std::uint64_t splitPoints = 0;
    std::uint64_t splitTriangles = 0;
    bool abandoned = false; // the build was abandoned while the faces were counted
};

// Trying two edges of a face for a crossing costs about this fraction of building a vertex: the count of a
// face's edge pairs goes to the build's pump in those units.
constexpr std::uint64_t kEdgePairsPerItem = 32;

FaceTally CountFaces(const IndexedInput& in, int kind)
{
    FaceTally tally;
    const auto most = static_cast<std::size_t>(Ovex3DMaxFaceCorners());
    std::vector<RkV3d> outline;
    ForEachFace(in, kind, [&](const std::size_t* corners, std::size_t count, int, int) {
        if (count > most) {
            ++tally.largeFaces;
            return true;
        }
        ++tally.polygons;
        tally.corners += count;
        if (kind != OVEX3D_FACESET || count < 4)
            return true;
        outline.resize(count);
        for (std::size_t c = 0; c < count; ++c) {
            const float* p = in.Vertex(static_cast<std::size_t>(in.coordIndices[corners[c]]));
            outline[c] = {p[0], p[1], p[2]};
        }
        const rk::SplitCost cost = rk::SplitCostOf(rk::CountCrossings(outline));
        tally.splitPoints += cost.addedPoints;
        tally.splitTriangles += cost.addedTriangles;
        if (!Ovex3DBuildGoesOn(count * count / kEdgePairsPerItem)) {
            tally.abandoned = true;
            return false;
        }
        return true;
    });
    return tally;
}

// Whether a face set of `vertices` vertices (each copy) and these faces fits the budgets, both sides of a
// two-sided shape counted; tells the watch of faces left out for their corners.
bool FacesFit(std::uint64_t vertices, const FaceTally& faces, std::uint64_t copies)
{
    if (faces.largeFaces)
        Ovex3DLargeFacesLeftOut(faces.largeFaces);
    if (!Ovex3DShapeFits((vertices + faces.splitPoints) * copies, (faces.polygons + faces.splitTriangles) * copies))
        return false;
    Ovex3DAddSplitCost(faces.splitPoints * copies, faces.splitTriangles * copies);
    return true;
}

// Room for the polygons a face list is about to add, made at once.
void ReservePolygons(const FaceTally& tally, bool twoSided)
{
    const std::uint64_t copies = twoSided ? 2 : 1;
    Ovex3DReservePolygons(RoomHint(tally.polygons * copies), RoomHint(tally.corners * copies));
}

// Adds one polygon over the given vertex numbers, and a reversed copy over the back numbers when the shape
// is two-sided.
void AddFace(std::span<const int> front, std::span<const int> back, int reverse, bool twoSided)
{
    if (front.size() < 3)
        return; // fewer than three corners make no polygon
    Ovex3DAddPolygon(static_cast<int>(front.size()), front.data(), reverse);
    if (!twoSided)
        return;
    std::vector<int> reversed(back.rbegin(), back.rend());
    Ovex3DAddPolygon(static_cast<int>(reversed.size()), reversed.data(), reverse);
}

// Adds the faces of the list, each with its part material; `numbers(k, front, back)` gives the vertex numbers
// of the corner at position k of the index list, front and back copies. False when the build was abandoned.
template <class Numbers>
bool AddFaces(const IndexedInput& in, int kind, const FaceTally& tally, const _Ovex3dState* state, bool twoSided,
              Numbers numbers)
{
    const int reverse = Reversed(state) ? 1 : 0;
    const std::uint64_t copies = twoSided ? 2 : 1;
    ReservePolygons(tally, twoSided);
    std::vector<int> front, back;
    bool goesOn = true;
    ForEachFace(in, kind, [&](const std::size_t* corners, std::size_t count, int position, int part) {
        if (!Ovex3DBuildGoesOn(copies))
            return goesOn = false;
        front.clear();
        back.clear();
        for (std::size_t c = 0; c < count; ++c) {
            int f = 0, b = 0;
            numbers(corners[c], f, b);
            front.push_back(f);
            back.push_back(b);
        }
        Ovex3DShape::ApplyPartMaterial(state, position, part);
        AddFace(front, back, reverse, twoSided);
        return true;
    });
    return goesOn;
}

// The lift of a line's second edge: a hundredth of the span of the first two vertices, or 0.01.
float SmallExtent(const IndexedInput& in)
{
    constexpr float kDefault = 0.01f;
    if (in.vertexCount < 2)
        return kDefault;
    const float* p0 = in.Vertex(0);
    const float* p1 = in.Vertex(1);
    const float sum = (p1[0] - p0[0]) + (p1[1] - p0[1]) + (p1[2] - p0[2]);
    return sum != 0 ? 0.01f * sum : kDefault;
}

// Entry `i` of a colour array (3 floats per entry), counted modulo its length.
const float* ColorEntry(const float* colors, std::uint32_t count, std::size_t i)
{
    return colors + 3 * (i % count);
}

// A single default colour (0.8 grey diffuse, 0.2 grey ambient) says nothing about the colour itself.
bool IsSingleDefault(std::uint32_t count, const float* c, float tenths)
{
    return count == 1 && std::trunc((c[0] + c[1] + c[2]) * 10.0f) == tenths;
}

// The material index of a part, or -1 when no material applies.
long MaterialIndex(const _Ovex3dState& state, int position, int part)
{
    const auto indexed = [&](int key) -> long {
        // No index list, or the list's -1 default, means the key itself.
        if (state.materialIndexCount == 0 || !state.materialIndices || state.materialIndices[0] == kEndOfFace)
            return key;
        if (key < 0 || static_cast<std::uint32_t>(key) >= state.materialIndexCount)
            return -1;
        return state.materialIndices[key];
    };
    switch (state.materialBinding) {
    case OVEX3D_BIND_PER_PART:
    case OVEX3D_BIND_PER_FACE: return part;
    case OVEX3D_BIND_PER_VERTEX: return position;
    case OVEX3D_BIND_PER_VERTEX_INDEXED: return indexed(position);
    case OVEX3D_BIND_PER_PART_INDEXED:
    case OVEX3D_BIND_PER_FACE_INDEXED: return indexed(part);
    default: return -1;
    }
}


// Shape hints that declare a solid shape.
bool IsSolid(const _Ovex3dState& state)
{
    return (state.flags & OVEX3D_STATE_SHAPE_HINTS) && state.shapeType == OVEX3D_SHAPE_SOLID;
}

// Without texture coordinates in the state, the face set maps the texture by default: `defaults` receives the
// coordinates, one pair per vertex, and `in` reads them. Returns whether it did.
bool UseDefaultTextureCoordinates(IndexedInput& in, const _Ovex3dState& state, std::vector<float>& defaults)
{
    if (state.flags & OVEX3D_STATE_TEXCOORDS)
        return false;
    defaults.resize(2 * in.vertexCount);
    Ovex3DShape::MakeDefaultTextureCoordinates(in.vertices, in.coordIndices, defaults);
    in.texCoords = defaults;
    in.texCoordCount = in.vertexCount;
    return true;
}
} // namespace

void Ovex3DShape::ApplyPartMaterial(const _Ovex3dState* state, int position, int part)
{
    if (!state || !(state->flags & OVEX3D_STATE_PART_MATERIALS))
        return;
    const long index = MaterialIndex(*state, position, part);
    if (index < 0)
        return;
    const auto i = static_cast<std::size_t>(index);
    float candidate[3] = {0, 0, 0};
    if (state->diffuseColors && state->diffuseCount) {
        const float* c = ColorEntry(state->diffuseColors, state->diffuseCount, i);
        Ovex3DShapeSetDiffuseColor(nullptr, c[0], c[1], c[2]);
        if (!IsSingleDefault(state->diffuseCount, c, 24))
            for (int k = 0; k < 3; ++k)
                candidate[k] = std::max(c[k], 0.0f);
    }
    if (state->specularColors && state->specularCount) {
        const float* c = ColorEntry(state->specularColors, state->specularCount, i);
        Ovex3DShapeSetSpecularColor(nullptr, c[0], c[1], c[2]);
    }
    if (state->ambientColors && state->ambientCount) {
        const float* c = ColorEntry(state->ambientColors, state->ambientCount, i);
        Ovex3DShapeSetAmbientColor(nullptr, c[0], c[1], c[2]);
        if (!IsSingleDefault(state->ambientCount, c, 6))
            for (int k = 0; k < 3; ++k)
                candidate[k] = std::max(candidate[k], c[k]);
    }
    if (state->emissiveColors && state->emissiveCount) {
        const float* c = ColorEntry(state->emissiveColors, state->emissiveCount, i);
        Ovex3DShapeSetEmissiveColor(nullptr, c[0], c[1], c[2]);
        for (int k = 0; k < 3; ++k)
            candidate[k] = std::max(candidate[k], c[k]);
    }
    if (state->transparencies && state->transparencyCount)
        Ovex3DShapeSetTransparency(nullptr, state->transparencies[i % state->transparencyCount]);
    if (candidate[0] + candidate[1] + candidate[2] > 0)
        Ovex3DShapeSetColor(nullptr, candidate[0], candidate[1], candidate[2]);
}

void Ovex3DShape::MakeDefaultTextureCoordinates(std::span<const float> vertices, std::span<const int> coordIndices,
                                                 std::span<float> out)
{
    const std::size_t n = std::min(vertices.size() / 3, out.size() / 2);
    std::fill(out.begin(), out.end(), 0.0f);
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (int index : coordIndices) {
        if (index < 0 || static_cast<std::size_t>(index) >= n)
            continue;
        const float* p = &vertices[3 * static_cast<std::size_t>(index)];
        for (int k = 0; k < 3; ++k) {
            lo[k] = any ? std::min(lo[k], p[k]) : p[k];
            hi[k] = any ? std::max(hi[k], p[k]) : p[k];
        }
        any = true;
    }
    const float d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    int s = 0, t = 1;
    if (d[1] > d[0]) {
        if (d[1] >= d[2])
            s = 1, t = d[2] > d[0] ? 2 : 0;
        else
            s = 2, t = 1;
    } else if (d[2] > d[0]) {
        s = 2, t = 0;
    } else {
        s = 0, t = d[1] >= d[2] ? 1 : 2;
    }
    // Both directions are divided by the largest extent so that the texture keeps its proportions; a box
    // with no extent (one point, or none) leaves every coordinate at 0.
    if (d[s] <= 0)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        const float* p = &vertices[3 * i];
        out[2 * i] = (p[s] - lo[s]) / d[s];
        out[2 * i + 1] = (p[t] - lo[t]) / d[s];
    }
}

int Ovex3DShape::BuildIndexedFaceSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    if (!primitive || !state)
        return 0;
    IndexedInput in(primitive);
    if (IsSolid(*state))
        solid = 1;
    const bool twoSided = !solid;
    const std::uint64_t copies = twoSided ? 2 : 1;
    const std::size_t n = in.vertexCount;
    const FaceTally faces = CountFaces(in, primitive->kind);
    if (faces.abandoned || !FacesFit(n, faces, copies))
        return 0;
    std::vector<float> defaults;
    if (UseDefaultTextureCoordinates(in, *state, defaults))
        state->flags |= OVEX3D_STATE_TEXCOORDS;
    ReserveVertices(n * copies);
    for (std::uint64_t copy = 0; copy < copies; ++copy) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!Ovex3DBuildGoesOn(1))
                return 0;
            float u = 0, v = 0;
            if (in.texCoordCount)
                MapTexCoord(in.texCoords, i % in.texCoordCount, &u, &v);
            const float* p = in.Vertex(i);
            Ovex3DVertex(p[0], p[1], p[2], 0, 0, 0, u, v);
        }
    }
    ApplyState(state);
    return AddFaces(in, primitive->kind, faces, state, twoSided, [&](std::size_t k, int& front, int& back) {
        front = in.coordIndices[k] + 1;
        back = front + static_cast<int>(n);
    }) ? 1 : 0;
}

int Ovex3DShape::BuildIndexedFaceSetByVertex(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    if (!primitive || !state)
        return 0;
    IndexedInput in(primitive);
    if (IsSolid(*state))
        solid = 1;
    const bool twoSided = !solid;
    const std::uint64_t copies = twoSided ? 2 : 1;
    const std::size_t n = in.vertexCount;
    const bool perCorner = primitive->textureIndexMode == OVEX3D_TEXINDEX_PER_CORNER &&
                           (state->flags & OVEX3D_STATE_TEXCOORDS);

    // The vertices this form makes: one per corner, or every vertex in advance and one more for each later
    // corner of a vertex already used.
    const std::size_t usable = UsableLength(in);
    std::vector<char> used(n, perCorner ? 1 : 0);
    std::uint64_t cornerVertices = 0;
    for (std::size_t k = 0; k < usable; ++k) {
        const int index = in.coordIndices[k];
        if (index == kEndOfFace)
            continue;
        char& mark = used[static_cast<std::size_t>(index)];
        cornerVertices += mark ? 1 : 0;
        mark = 1;
    }
    if (!perCorner)
        std::fill(used.begin(), used.end(), 0);
    const FaceTally faces = CountFaces(in, primitive->kind);
    if (faces.abandoned || !FacesFit((perCorner ? 0 : n) + cornerVertices, faces, copies))
        return 0;
    // Without coordinates of its own a textured face set gets the default mapping, as in the shared form.
    std::vector<float> defaults;
    UseDefaultTextureCoordinates(in, *state, defaults);

    const auto texCoordOf = [&](std::size_t k, std::size_t vertex, float* u, float* v) {
        *u = 0, *v = 0;
        if (!in.texCoordCount)
            return;
        std::size_t entry = vertex;
        if (perCorner && k < in.texCoordIndices.size() && in.texCoordIndices[k] >= 0)
            entry = static_cast<std::size_t>(in.texCoordIndices[k]);
        MapTexCoord(in.texCoords, entry % in.texCoordCount, u, v);
    };

    // Vertex numbers of each corner of the index list, front and back copies.
    std::vector<int> cornerFront(usable, 0), cornerBack(usable, 0);
    ReserveVertices(((perCorner ? 0 : n) + cornerVertices) * copies);
    if (!perCorner) {
        for (std::uint64_t copy = 0; copy < copies; ++copy) {
            for (std::size_t i = 0; i < n; ++i) {
                if (!Ovex3DBuildGoesOn(1))
                    return 0;
                float u = 0, v = 0;
                texCoordOf(0, i, &u, &v);
                const float* p = in.Vertex(i);
                Ovex3DVertex(p[0], p[1], p[2], 0, 0, 0, u, v);
            }
        }
    }
    for (std::size_t k = 0; k < usable; ++k) {
        const int index = in.coordIndices[k];
        if (index == kEndOfFace)
            continue;
        const auto vertex = static_cast<std::size_t>(index);
        if (!used[vertex]) {
            used[vertex] = 1;
            cornerFront[k] = index + 1;
            cornerBack[k] = index + 1 + static_cast<int>(n);
            continue;
        }
        if (!Ovex3DBuildGoesOn(copies))
            return 0;
        float u = 0, v = 0;
        texCoordOf(k, vertex, &u, &v);
        const float* p = in.Vertex(vertex);
        cornerFront[k] = Ovex3DVertex(p[0], p[1], p[2], 0, 0, 0, u, v);
        cornerBack[k] = twoSided ? Ovex3DVertex(p[0], p[1], p[2], 0, 0, 0, u, v) : 0;
    }
    ApplyState(state);
    return AddFaces(in, primitive->kind, faces, state, twoSided, [&](std::size_t k, int& front, int& back) {
        front = cornerFront[k];
        back = cornerBack[k];
    }) ? 1 : 0;
}

int Ovex3DShape::BuildIndexedLineSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    if (!primitive || !state)
        return 0;
    const IndexedInput in(primitive);
    const std::size_t n = in.vertexCount;
    const std::size_t usable = UsableLength(in);
    // Each segment between two entries that are not -1 becomes a ribbon of two quads.
    std::uint64_t segments = 0;
    for (std::size_t k = 0; k + 1 < usable; ++k)
        segments += in.coordIndices[k] != kEndOfFace && in.coordIndices[k + 1] != kEndOfFace ? 1 : 0;
    if (!Ovex3DShapeFits(2 * std::uint64_t{n}, 2 * segments))
        return 0;
    const float lift = SmallExtent(in);
    ReserveVertices(2 * std::uint64_t{n});
    for (int copy = 0; copy < 2; ++copy) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!Ovex3DBuildGoesOn(1))
                return 0;
            const float* p = in.Vertex(i);
            Ovex3DVertex(p[0], p[1], p[2] + (copy ? lift : 0.0f), 0, 0, 0, 0, 0);
        }
    }
    ApplyState(state);
    Ovex3DShapeSetGeometrySampling(clump, OVEX3D_DRAW_WIREFRAME);

    const bool perLine = state->materialBinding == OVEX3D_BIND_PER_FACE ||
                         state->materialBinding == OVEX3D_BIND_PER_FACE_INDEXED;
    if (perLine)
        ApplyPartMaterial(state, 0, 0);
    const int reverse = Reversed(state) ? 1 : 0;
    const int shift = static_cast<int>(n) + 1;
    Ovex3DReservePolygons(RoomHint(2 * segments), RoomHint(8 * segments));
    int line = 0;
    for (std::size_t k = 0; k < usable; ++k) {
        const int a = in.coordIndices[k];
        const int b = k + 1 < usable ? in.coordIndices[k + 1] : kEndOfFace;
        if (a == kEndOfFace || b == kEndOfFace) {
            ++line;
            if (perLine)
                ApplyPartMaterial(state, static_cast<int>(k), line);
            continue;
        }
        if (!Ovex3DBuildGoesOn(2))
            return 0;
        if (!perLine)
            ApplyPartMaterial(state, static_cast<int>(k), static_cast<int>(k));
        // A line becomes a thin ribbon: its second edge is the lifted copy of the vertices.
        const int ribbon[4] = {a + 1, b + 1, b + shift, a + shift};
        const int backside[4] = {a + shift, b + shift, b + 1, a + 1};
        Ovex3DAddPolygon(4, ribbon, reverse);
        Ovex3DAddPolygon(4, backside, reverse);
    }
    return 1;
}

int Ovex3DShape::BuildPointSet(const _Ovex3dShapeIndexedPrimitive* primitive, _Ovex3dState* state)
{
    if (!primitive || !state)
        return 0;
    const IndexedInput in(primitive);
    const std::uint64_t points = in.vertexCount;
    // Four corners and two faces a point, a square of no size facing both ways, drawn as points: a point is a
    // dot of a few pixels however near or far it is (a square of the world's size vanished from afar, or when
    // the first two points made it small), lit as a face toward +z.
    if (!Ovex3DShapeFits(4 * points, 2 * points))
        return 0;
    ReserveVertices(4 * points);
    for (std::size_t i = 0; i < in.vertexCount; ++i) {
        if (!Ovex3DBuildGoesOn(4))
            return 0;
        const float* p = in.Vertex(i);
        for (int corner = 0; corner < 4; ++corner)
            Ovex3DVertex(p[0], p[1], p[2], 0, 0, 0, 0, 0);
    }
    ApplyState(state);
    Ovex3DShapeSetGeometrySampling(clump, OVEX3D_DRAW_POINTCLOUD);
    pointSet = true;
    const int reverse = Reversed(state) ? 1 : 0;
    Ovex3DReservePolygons(RoomHint(2 * points), RoomHint(8 * points));
    for (std::size_t r = 0; r < in.vertexCount; ++r) {
        if (!Ovex3DBuildGoesOn(2))
            return 0;
        ApplyPartMaterial(state, static_cast<int>(r), static_cast<int>(r));
        // Every corner names the point's first vertex: the kit draws a vertex named by many corners once.
        const int first = 4 * static_cast<int>(r) + 1;
        const int square[4] = {first, first, first, first};
        const int backside[4] = {first, first, first, first};
        Ovex3DAddPolygon(4, square, reverse);
        Ovex3DAddPolygon(4, backside, 0);
    }
    return 1;
}
