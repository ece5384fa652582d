// Vertices and polygons of clumps, their bounds, and geometry built from them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

// The most vertices, polygons or corners a mesh holds: they are numbered with ints, and room is kept to add.
constexpr std::size_t kMeshLimit = static_cast<std::size_t>(std::numeric_limits<int>::max() / 2);

// Casts away const only after Check has confirmed a clump. Callers use the result both as the test
// and as the editable pointer.
RkClump* Checked(const RkClump* clump)
{
    return Check(clump, Kind::Clump) ? const_cast<RkClump*>(clump) : nullptr;
}

RkPolygon* CheckedPolygon(const RkPolygon* polygon)
{
    return Check(polygon, Kind::Polygon) ? const_cast<RkPolygon*>(polygon) : nullptr;
}

// Vertex numbers seen by callers start at 1. With 5 vertices, 1 to 5 are valid and 0 is not.
bool ValidVertex(const RkClump* clump, int vertex)
{
    return vertex >= 1 && vertex <= static_cast<int>(MeshOf(clump).vertices.size());
}

bool Finite(RkV3d v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Adds a polygon in the material; its index, or -1 when refused.
int AddPolygon(RkClump* clump, int count, const int* vertices, RkMaterial* material)
{
    if (count < 3)
        return Fail(RkError::PolygonTooSmall, -1);
    if (count > kRkMaxPolygonVertices)
        return Fail(RkError::PolygonTooLarge, -1);
    // Checks every number before anything is stored, so a refused polygon leaves the mesh
    // unchanged.
    for (int i = 0; i < count; ++i)
        if (!ValidVertex(clump, vertices[i]))
            return Fail(RkError::VertexOutOfRange, -1);
    Mesh& mesh = EditMesh(clump);
    // A face records where its corners begin in corners and how many it has. Corners are stored
    // 0-based: numbers {1,2,3} added after 10 existing corners give the face {10,3} and the
    // corners 0, 1, 2.
    mesh.faces.push_back({static_cast<int>(mesh.corners.size()), count});
    for (int i = 0; i < count; ++i)
        mesh.corners.push_back(vertices[i] - 1);
    // materials keeps one entry per polygon, and each entry holds a reference on its material.
    clump->materials.push_back(material);
    material->refs++;
    // tags stays empty until a nonzero tag is set. Once filled, it must grow in step with the
    // polygons.
    if (!clump->tags.empty())
        clump->tags.push_back(0);
    // The new polygon is always the last one.
    return PolygonCount(clump) - 1;
}

const Face& FaceOf(const RkPolygon* polygon) { return MeshOf(polygon->clump).faces[polygon->index]; }

} // namespace

// Creates and registers a handle for every index up to the one asked for, so handles[i] always
// describes polygon i.
RkPolygon* PolygonHandle(RkClump* clump, int index)
{
    for (int i = static_cast<int>(clump->handles.size()); i <= index; ++i) {
        RkPolygon& handle = clump->handles.emplace_back();
        handle.clump = clump;
        handle.index = i;
        Register(&handle, Kind::Polygon);
    }
    return &clump->handles[index];
}

// An empty tag list stands for every polygon being tagged 0.
std::uint16_t TagOf(const RkClump* clump, int index) { return clump->tags.empty() ? 0 : clump->tags[index]; }

void SetTag(RkClump* clump, int index, std::uint16_t tag)
{
    // Setting 0 on an untagged clump needs no storage. Any other tag first fills the list with
    // zeros, one per polygon.
    if (clump->tags.empty()) {
        if (tag == 0)
            return;
        clump->tags.assign(clump->materials.size(), 0);
    }
    clump->tags[index] = tag;
}

} // namespace rk

// --- vertices ---------------------------------------------------------------------------------------------

int rkAddVertex(RkClump* clump, float x, float y, float z)
{
    // A plain position goes through the same checks as the extended form, with no texture
    // coordinate and no normal.
    return rkAddVertexExt(clump, RkV3d{x, y, z}, nullptr, nullptr);
}

RkClump* rkReserveVertices(RkClump* clump, int count)
{
    if (!rk::Checked(clump))
        return nullptr;
    // A count of zero or less reserves nothing but still returns the clump.
    if (count <= 0)
        return clump;
    rk::Mesh& mesh = rk::EditMeshAttributes(clump);
    // Past the mesh's limit, the hint is not taken.
    if (mesh.vertices.size() + static_cast<std::size_t>(count) <= rk::kMeshLimit)
        mesh.vertices.reserve(mesh.vertices.size() + static_cast<std::size_t>(count));
    return clump;
}

RkClump* rkReservePolygons(RkClump* clump, int polygons, int corners)
{
    if (!rk::Checked(clump))
        return nullptr;
    // Reserves nothing unless both counts are positive.
    if (polygons <= 0 || corners <= 0)
        return clump;
    // Past the mesh's limit, the hint is not taken.
    rk::Mesh& mesh = rk::EditMeshAttributes(clump);
    // Forms the sums in size_t, so large hints cannot overflow int before they are compared with
    // the limit.
    const std::size_t faces = mesh.faces.size() + static_cast<std::size_t>(polygons);
    const std::size_t all = mesh.corners.size() + static_cast<std::size_t>(corners);
    if (faces > rk::kMeshLimit || all > rk::kMeshLimit)
        return clump;
    mesh.faces.reserve(faces);
    mesh.corners.reserve(all);
    // materials and tags grow by one entry per polygon, so they get the same room as faces.
    clump->materials.reserve(faces);
    if (!clump->tags.empty())
        clump->tags.reserve(faces);
    return clump;
}

int rkAddVertexExt(RkClump* clump, const RkV3d& position, const RkUV* uv, const RkV3d* normal)
{
    if (!rk::Checked(clump))
        return 0;
    // Refuses infinite or NaN positions before the mesh is touched.
    if (!rk::Finite(position))
        return rk::Fail(RkError::BadValue, 0);
    // Refuses a new vertex once the count reaches kMeshLimit, so vertex numbers stay within int.
    if (rk::MeshOf(clump).vertices.size() >= rk::kMeshLimit)
        return rk::Fail(RkError::OutOfMemory, 0);
    rk::Vertex vertex;
    vertex.position = position;
    // Without uv, the vertex keeps the texture coordinate that rk::Vertex starts with.
    if (uv)
        vertex.uv = *uv;
    RkV3d n;
    // Normalises a given normal here. A zero-length normal refuses the whole vertex, and nothing
    // is added.
    if (normal) {
        n = *normal;
        if (!rk::Normalize(n))
            return rk::Fail(RkError::ZeroVector, 0);
    }
    rk::Mesh& mesh = rk::EditMeshAttributes(clump);
    mesh.AddVertex(vertex, normal ? &n : nullptr);
    // The new vertex's number equals the new count, because numbers start at 1.
    return static_cast<int>(mesh.vertices.size());
}

RkClump* rkSetVertexUV(RkClump* clump, int vertex, float u, float v)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!rk::ValidVertex(clump, vertex))
        return rk::Fail(RkError::VertexOutOfRange);
    rk::EditMeshAttributes(clump).vertices[vertex - 1].uv = {u, v};
    return clump;
}

namespace {

// The root of a vertex's set in a union-find forest, the path halved on the way.
std::uint32_t RootOf(std::vector<std::uint32_t>& parent, std::uint32_t v)
{
    // Traced on the chain 3→2→1→0: from v=3, parent[3] becomes 1 and v moves to 1; then parent[1]
    // becomes 0 and v moves to 0, which is returned. Later lookups take fewer steps.
    while (parent[v] != v) {
        parent[v] = parent[parent[v]];
        v = parent[v];
    }
    return v;
}

// The range of one axis of texture coordinates met so far.
struct UVRange {
    // Starts empty, with low at +infinity and high at -infinity, so the first finite value sets
    // both ends.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void Take(float value)
    {
        if (std::isfinite(value)) {
            low = std::min(low, static_cast<double>(value));
            high = std::max(high, static_cast<double>(value));
        }
    }
    // The whole number nearest the range's middle (halves upwards, so that a range moved by whole numbers is
    // moved back by the same amount), or 0 when the range lies within `reach` of 0.
    double Shift(float reach) const
    {
        // With reach 1, the range 2.2..3.4 has middle 2.8 and shifts by 3, while -1..0.5 lies
        // within reach and gives 0. An empty range (low +inf, high -inf) also gives 0.
        if (!(low < -reach || high > reach))
            return 0;
        return std::floor((low + high) / 2 + 0.5);
    }
};

} // namespace

RkClump* rkCentreTextureCoordinates(RkClump* clump, bool alongU, bool alongV, float reach)
{
    if (!rk::Checked(clump))
        return nullptr;
    const rk::Mesh& seen = rk::MeshOf(clump);
    // A vertex counts only along the axes that were asked for.
    const auto beyond = [&](const rk::Vertex& v) {
        return (alongU && std::fabs(v.uv.u) > reach) || (alongV && std::fabs(v.uv.v) > reach);
    };
    // Nearly every shape lies within reach: it is looked over once and left as it is.
    if (std::none_of(seen.vertices.begin(), seen.vertices.end(), beyond))
        return clump;
    rk::Mesh& mesh = rk::EditMeshAttributes(clump);
    const std::size_t count = mesh.vertices.size();
    // Faces that share a vertex must move together, or the texture would tear along their edge: the faces
    // are gathered into sets joined by their corners, and each set moves by one amount.
    std::vector<std::uint32_t> parent(count);
    for (std::uint32_t v = 0; v < count; ++v)
        parent[v] = v;
    // Each face joins all of its corners to the root of its first corner.
    for (const rk::Face& face : mesh.faces) {
        const std::uint32_t first = RootOf(parent, static_cast<std::uint32_t>(mesh.corners[face.first]));
        for (int k = 1; k < face.count; ++k) {
            const std::uint32_t other = RootOf(parent, static_cast<std::uint32_t>(mesh.corners[face.first + k]));
            // Relinks only roots, so whole sets merge at once.
            if (other != first)
                parent[other] = first;
        }
    }
    // Indexed by root. The entries of vertices that are not roots stay unused.
    std::vector<std::pair<UVRange, UVRange>> ranges(count);
    for (std::uint32_t v = 0; v < count; ++v) {
        auto& [u, w] = ranges[RootOf(parent, v)];
        u.Take(mesh.vertices[v].uv.u);
        w.Take(mesh.vertices[v].uv.v);
    }
    // Every vertex in a set subtracts the same whole-number shift. A set with u from 4.1 to 4.9
    // has middle 4.5, which rounds up to 5, so the set moves to -0.9..-0.1.
    for (std::uint32_t v = 0; v < count; ++v) {
        const auto& [u, w] = ranges[RootOf(parent, v)];
        RkUV& uv = mesh.vertices[v].uv;
        // Leaves non-finite coordinates as they are, in line with Take, which ignored them when
        // measuring.
        if (alongU && std::isfinite(uv.u))
            uv.u = static_cast<float>(uv.u - u.Shift(reach));
        if (alongV && std::isfinite(uv.v))
            uv.v = static_cast<float>(uv.v - w.Shift(reach));
    }
    return clump;
}

RkClump* rkSetVertexNormal(RkClump* clump, int vertex, float nx, float ny, float nz)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!rk::ValidVertex(clump, vertex))
        return rk::Fail(RkError::VertexOutOfRange);
    RkV3d n{nx, ny, nz};
    // Refuses a zero-length normal; any other normal is stored at unit length.
    if (!rk::Normalize(n))
        return rk::Fail(RkError::ZeroVector);
    rk::EditMeshAttributes(clump).SetGivenNormal(static_cast<std::size_t>(vertex - 1), n);
    return clump;
}

RkClump* rkSetVertexPosition(RkClump* clump, int vertex, float x, float y, float z)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!rk::ValidVertex(clump, vertex))
        return rk::Fail(RkError::VertexOutOfRange);
    RkV3d p{x, y, z};
    if (!rk::Finite(p))
        return rk::Fail(RkError::BadValue);
    rk::EditMesh(clump).vertices[vertex - 1].position = p;
    return clump;
}

int rkGetVertex(const RkClump* clump, int vertex, RkV3d* position, RkUV* uv, RkV3d* normal)
{
    RkClump* c = rk::Checked(clump);
    if (!c)
        return 0;
    if (!rk::ValidVertex(c, vertex))
        return rk::Fail(RkError::VertexOutOfRange, 0);
    const rk::Vertex& v = rk::MeshOf(c).vertices[vertex - 1];
    if (position)
        *position = v.position;
    if (uv)
        *uv = v.uv;
    if (normal)
        *normal = rk::DerivedMesh(c).smoothNormals[vertex - 1];
    return 1;
}

RkClump* rkSetClumpVertices(RkClump* clump, int count, const int* indices, const RkV3d* positions)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (count < 0)
        return rk::Fail(RkError::BadValue);
    if (count > 0 && (!indices || !positions))
        return rk::Fail(RkError::NullArgument);
    const int vertices = static_cast<int>(rk::MeshOf(clump).vertices.size());
    // Unlike the per-vertex calls, indices here start at 0: with 5 vertices, 0 to 4 are valid.
    // Every index is checked before any position is written, so one bad index refuses the whole
    // call.
    for (int i = 0; i < count; ++i)
        if (indices[i] < 0 || indices[i] >= vertices)
            return rk::Fail(RkError::VertexOutOfRange);
    rk::Mesh& mesh = rk::EditMesh(clump);
    // Skips non-finite positions without an error, while the other positions are still written.
    for (int i = 0; i < count; ++i)
        if (rk::Finite(positions[i]))
            mesh.vertices[indices[i]].position = positions[i];
    return clump;
}

int rkGetClumpNumVertices(const RkClump* clump)
{
    return rk::Checked(clump) ? static_cast<int>(rk::MeshOf(clump).vertices.size()) : 0;
}

int rkGetClumpNumPolygons(const RkClump* clump)
{
    return rk::Checked(clump) ? rk::PolygonCount(clump) : 0;
}

RkClump* rkAddClumpSplitCost(RkClump* clump, std::uint64_t vertices, std::uint64_t triangles)
{
    if (!rk::Checked(clump))
        return nullptr;
    rk::Mesh& mesh = rk::EditMeshAttributes(clump);
    // Costs add up across calls rather than replacing earlier ones.
    mesh.splitVertices += vertices;
    mesh.splitTriangles += triangles;
    return clump;
}

// --- polygons ---------------------------------------------------------------------------------------------

int rkAddClumpPolygon(RkClump* clump, int count, const int* vertices)
{
    if (!rk::Checked(clump))
        return -1;
    if (!vertices)
        return rk::Fail(RkError::NullArgument, -1);
    // New polygons take the current material. Without a current material, the polygon is refused.
    RkMaterial* material = rkGetCurrentMaterial();
    if (!material)
        return -1;
    return rk::AddPolygon(clump, count, vertices, material);
}

RkPolygon* rkAddPolygon(RkClump* clump, int count, const int* vertices)
{
    const int added = rkAddClumpPolygon(clump, count, vertices);
    // A result of -1 from the add means the polygon was refused, so null is returned.
    return added < 0 ? nullptr : rk::PolygonHandle(clump, added);
}

RkPolygon* rkGetClumpPolygon(RkClump* clump, int index)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (index < 0 || index >= rk::PolygonCount(clump))
        return rk::Fail(RkError::BadValue);
    return rk::PolygonHandle(clump, index);
}

RkClump* rkGetPolygonClump(const RkPolygon* polygon)
{
    return rk::CheckedPolygon(polygon) ? polygon->clump : nullptr;
}

int rkGetPolygonNumVertices(const RkPolygon* polygon)
{
    return rk::CheckedPolygon(polygon) ? rk::FaceOf(polygon).count : 0;
}

int rkGetPolygonVertices(const RkPolygon* polygon, int* vertices, int capacity)
{
    if (!rk::CheckedPolygon(polygon))
        return 0;
    // A null buffer is allowed when capacity is zero or negative; the call then only reports the
    // count.
    if (!vertices && capacity > 0)
        return rk::Fail(RkError::NullArgument, 0);
    const rk::Face& face = rk::FaceOf(polygon);
    const std::vector<int>& corners = rk::MeshOf(polygon->clump).corners;
    // Writes at most capacity numbers, 1-based, but always returns the full count. A pentagon with
    // capacity 3 fills 3 entries and returns 5.
    int n = std::min(face.count, std::max(capacity, 0));
    for (int i = 0; i < n; ++i)
        vertices[i] = corners[face.first + i] + 1;
    return face.count;
}

RkPolygon* rkSetPolygonMaterial(RkPolygon* polygon, RkMaterial* material)
{
    if (!rk::CheckedPolygon(polygon) || !rk::Check(material, rk::Kind::Material))
        return nullptr;
    // Takes the new reference before releasing the old one, so setting the material a polygon
    // already holds never drops it to no references.
    material->refs++;
    rk::ReleaseMaterial(rk::MaterialOf(polygon));
    rk::MaterialOf(polygon) = material;
    polygon->clump->drawDirty = true;
    return polygon;
}

RkMaterial* rkGetPolygonMaterial(const RkPolygon* polygon)
{
    return rk::CheckedPolygon(polygon) ? rk::MaterialOf(polygon) : nullptr;
}

namespace rk {
namespace {

// A walk over a clump's polygons and the polygons whose material it asked to change. A change made to every
// polygon of a clump (a texture, a transparency) gives each polygon that shares a material a copy of it;
// at the end of the walk the copies that came out alike are one material again, so that the clump keeps
// one material per look rather than one per polygon.
struct WalkChanges {
    RkClump* clump = nullptr;
    std::vector<int> polygons;
};

// The walk in progress, or null. Polygons are recorded only when their clump is the one this walk
// is over.
WalkChanges* activeWalk = nullptr;

bool SameLook(const RkMaterial& a, const RkMaterial& b)
{
    // Two materials look alike only when every one of these fields matches exactly.
    return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.ambient == b.ambient &&
           a.diffuse == b.diffuse && a.specular == b.specular && a.opacity == b.opacity && a.geometry == b.geometry &&
           a.lightSampling == b.lightSampling && a.texture == b.texture && a.textureModes == b.textureModes;
}

// Merges the walk's changed materials held by one polygon only (nothing else can tell them apart) into the
// first alike one. A few looks are remembered: a walk that gives every polygon a look of its own stays as
// it is.
void MergeAlikeMaterials(const WalkChanges& changes)
{
    constexpr std::size_t kMaxLooks = 8;
    RkClump* clump = changes.clump;
    std::vector<RkMaterial*> looks;
    for (int index : changes.polygons) {
        if (index < 0 || index >= PolygonCount(clump))
            continue;
        RkMaterial*& held = clump->materials[index];
        if (held->refs != 1)
            continue;
        const auto alike = std::find_if(looks.begin(), looks.end(), [&](const RkMaterial* m) { return SameLook(*m, *held); });
        if (alike == looks.end()) {
            // Once eight distinct looks are remembered, any further new look is left as it is.
            // Only materials alike one of the first eight are merged.
            if (looks.size() < kMaxLooks)
                looks.push_back(held);
            continue;
        }
        // A polygon recorded twice in the walk may already hold the remembered material.
        if (*alike == held)
            continue;
        (*alike)->refs++;
        // The remembered material is referenced before the polygon's own copy is released, and the
        // polygon's entry then points at the remembered material.
        ReleaseMaterial(held);
        held = *alike;
        clump->drawDirty = true;
    }
}

} // namespace
} // namespace rk

RkMaterial* rkGetPolygonMaterialForChange(RkPolygon* polygon)
{
    if (!rk::CheckedPolygon(polygon))
        return nullptr;
    // Records the polygon even when no copy is made, so a material it alone already held can still
    // be merged when the walk ends.
    if (rk::activeWalk != nullptr && rk::activeWalk->clump == polygon->clump)
        rk::activeWalk->polygons.push_back(polygon->index);
    RkMaterial*& material = rk::MaterialOf(polygon);
    // Copies a shared material so that the change reaches only this polygon. The copy replaces the
    // polygon's reference to the original.
    if (material->refs > 1) {
        RkMaterial* copy = rkCopyMaterial(material);
        rk::ReleaseMaterial(material);
        material = copy;
        polygon->clump->drawDirty = true;
    }
    return material;
}

RkPolygon* rkSetPolygonTag(RkPolygon* polygon, std::uint16_t tag)
{
    if (!rk::CheckedPolygon(polygon))
        return nullptr;
    rk::SetTag(polygon->clump, polygon->index, tag);
    return polygon;
}

std::uint16_t rkGetPolygonTag(const RkPolygon* polygon)
{
    return rk::CheckedPolygon(polygon) ? rk::TagOf(polygon->clump, polygon->index) : 0;
}

RkV3d rkGetPolygonNormal(const RkPolygon* polygon)
{
    if (!rk::CheckedPolygon(polygon))
        return {};
    return rk::FaceNormal(rk::MeshOf(polygon->clump), rk::FaceOf(polygon));
}

namespace {

// Walks by index so that a function that adds polygons does not upset the walk.
template <class F> RkClump* Walk(RkClump* clump, bool haveFunction, F&& call)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!haveFunction)
        return rk::Fail(RkError::NullArgument);
    rk::WalkChanges changes;
    changes.clump = clump;
    // Saves the outer walk and restores it afterwards, so nested walks each keep their own
    // records.
    rk::WalkChanges* outer = std::exchange(rk::activeWalk, &changes);
    // Reads the count again at each step, so polygons the function adds are visited too. A false
    // return from the function stops the walk.
    for (int i = 0; i < rk::PolygonCount(clump); ++i)
        if (!call(rk::PolygonHandle(clump, i)))
            break;
    rk::activeWalk = outer;
    // The function may have destroyed the clump.
    if (!changes.polygons.empty() && rk::Checked(clump))
        rk::MergeAlikeMaterials(changes);
    return clump;
}

} // namespace

RkClump* rkForAllPolygons(RkClump* clump, RkPolygonFunc f)
{
    return Walk(clump, f != nullptr, [&](RkPolygon* p) { return f(p); });
}

RkClump* rkForAllPolygonsLong(RkClump* clump, RkPolygonFuncLong f, long value)
{
    return Walk(clump, f != nullptr, [&](RkPolygon* p) { return f(p, value); });
}

RkClump* rkForAllPolygonsFloat(RkClump* clump, RkPolygonFuncFloat f, float value)
{
    return Walk(clump, f != nullptr, [&](RkPolygon* p) { return f(p, value); });
}

RkClump* rkForAllPolygonsPointer(RkClump* clump, RkPolygonFuncPointer f, void* pointer)
{
    return Walk(clump, f != nullptr, [&](RkPolygon* p) { return f(p, pointer); });
}

RkClump* rkSetClumpMaterial(RkClump* clump, RkMaterial* material)
{
    if (!rk::Checked(clump) || !rk::Check(material, rk::Kind::Material))
        return nullptr;
    // Each clump in the hierarchy gets one reference per polygon. Each reference is taken before
    // the old one is released, so replacing a material by itself never drops it to no references.
    rk::ForEachInHierarchy(clump, [&](RkClump* c) {
        for (RkMaterial*& held : c->materials) {
            material->refs++;
            rk::ReleaseMaterial(held);
            held = material;
        }
        c->drawDirty = true;
    });
    return clump;
}

RkClump* rkShareClumpGeometry(RkClump* clump, const RkClump* from)
{
    if (!rk::Checked(clump) || !rk::Checked(from))
        return nullptr;
    // Only an empty clump other than the source can share: it must have no vertices and no
    // polygons.
    if (clump == from || !rk::MeshOf(clump).vertices.empty() || rk::PolygonCount(clump) > 0)
        return rk::Fail(RkError::BadValue);
    RkMaterial* material = rkGetCurrentMaterial();
    if (!material)
        return nullptr;
    // Shares the mesh pointer rather than its contents. Tags are copied, and every polygon takes
    // the current material instead of the source's materials.
    clump->mesh = from->mesh;
    rk::LayoutChanged();
    const int polygons = rk::PolygonCount(from);
    clump->materials.assign(static_cast<std::size_t>(polygons), material);
    // Adds one reference per polygon, matching the entries assigned above.
    material->refs += polygons;
    clump->tags = from->tags;
    clump->drawDirty = true;
    return clump;
}

RkClump* rkAppendClumpGeometry(RkClump* dst, const RkClump* src, const RkMatrix* transform)
{
    if (!rk::Checked(dst) || !rk::Checked(src))
        return nullptr;
    if (dst == src)
        return rk::Fail(RkError::BadValue);
    RkMatrix normalMatrix;
    // The inverse is needed for the normals. A singular transform is refused before dst changes.
    if (transform && !rk::Invert(*transform, normalMatrix))
        return rk::Fail(RkError::SingularMatrix);
    // src keeps its mesh while dst changes: one they share is copied for dst first.
    const rk::Mesh* from = src->mesh.get();
    if (!from)
        return dst;
    rk::Mesh& to = rk::EditMesh(dst);
    // Appended vertices are numbered after dst's own, so source corner c becomes number c+1+base.
    // With 8 vertices already in dst, source corner 0 becomes 9.
    int base = static_cast<int>(to.vertices.size());
    to.vertices.reserve(to.vertices.size() + from->vertices.size());
    for (std::size_t i = 0; i < from->vertices.size(); ++i) {
        rk::Vertex vertex = from->vertices[i];
        const RkV3d* given = from->GivenNormal(i);
        RkV3d normal = given ? *given : RkV3d{};
        if (transform) {
            vertex.position = rk::TransformPoint(*transform, vertex.position);
            if (given) {
                // Normals go through the inverse transpose: n' = inverse x n as a column vector.
                const RkMatrix& inv = normalMatrix;
                const RkV3d n = normal;
                normal = {inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                          inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                          inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z};
                // A normal that collapses to zero length is dropped, and the vertex is added
                // without one.
                if (!rk::Normalize(normal))
                    given = nullptr;
            }
        }
        to.AddVertex(vertex, given ? &normal : nullptr);
    }
    // A negative determinant flips handedness, which is why the corner order is reversed below.
    bool mirrored = transform && rk::Determinant3(*transform) < 0;
    std::vector<int> numbers;
    const int polygons = rk::PolygonCount(src);
    dst->materials.reserve(dst->materials.size() + polygons);
    for (int p = 0; p < polygons; ++p) {
        const rk::Face& face = from->faces[p];
        numbers.clear();
        for (int i = 0; i < face.count; ++i)
            numbers.push_back(from->corners[face.first + i] + 1 + base);
        if (mirrored) // keeps front faces in front
            std::reverse(numbers.begin(), numbers.end());
        // Each polygon keeps its source material and tag. A polygon that AddPolygon refuses is
        // skipped, and its tag with it.
        const int added = rk::AddPolygon(dst, face.count, numbers.data(), src->materials[p]);
        if (added >= 0)
            rk::SetTag(dst, added, rk::TagOf(src, p));
    }
    return dst;
}

namespace {

// Gives back the room a vector kept for more than an eighth again of what it holds. Room reserved to the
// measure stays: copying a large mesh to save a few bytes would cost more than it saves.
template <typename T>
void ShrinkIfLoose(std::vector<T>& items)
{
    // With 800 items, more than 100 spare slots trigger a shrink; 100 or fewer stay.
    if (items.capacity() - items.size() > items.size() / 8)
        items.shrink_to_fit();
}

} // namespace

RkClump* rkFinishClump(RkClump* clump)
{
    if (!rk::Checked(clump))
        return nullptr;
    // Built: identical finished geometry is held once, and the room kept for more geometry goes. A mesh
    // found among the finished ones is already derived; only a new one is trimmed and derived.
    ShrinkIfLoose(clump->materials);
    ShrinkIfLoose(clump->tags);
    const rk::Mesh* built = clump->mesh.get();
    rk::ShareMesh(clump);
    // Trims only when ShareMesh kept this very mesh and nothing else holds it, so a mesh others
    // share is not reallocated.
    if (clump->mesh && clump->mesh.get() == built && clump->mesh.use_count() == 1) {
        ShrinkIfLoose(clump->mesh->vertices);
        ShrinkIfLoose(clump->mesh->givenNormals);
        ShrinkIfLoose(clump->mesh->corners);
        ShrinkIfLoose(clump->mesh->faces);
    }
    rk::DerivedMesh(clump);
    return clump;
}

// --- bounds -----------------------------------------------------------------------------------------------

int rkGetClumpLocalBBox(const RkClump* clump, RkV3d* min, RkV3d* max)
{
    RkClump* c = rk::Checked(clump);
    if (!c)
        return 0;
    if (!min || !max)
        return rk::Fail(RkError::NullArgument, 0);
    const rk::Mesh& mesh = rk::DerivedMesh(c);
    *min = mesh.boxMin;
    *max = mesh.boxMax;
    // Writes the box even for an empty mesh, but returns 0 then to tell the caller there are no
    // vertices.
    return mesh.vertices.empty() ? 0 : 1;
}

int rkGetClumpBBox(const RkClump* clump, RkV3d* min, RkV3d* max)
{
    RkV3d lo, hi;
    // Without a local box (an empty or invalid clump), the result is a zero box and 0.
    if (!rkGetClumpLocalBBox(clump, &lo, &hi)) {
        if (min && max)
            *min = *max = {};
        return 0;
    }
    RkMatrix ltm = rk::LocalToWorld(clump, nullptr);
    constexpr float big = std::numeric_limits<float>::max();
    RkV3d wmin{big, big, big}, wmax{-big, -big, -big};
    // Each bit of k picks the low or high end of one axis, so k=0..7 visits all eight corners; k=5
    // is (hi.x, lo.y, hi.z). The world box bounds the transformed corners, so a rotation can make
    // it larger than the clump.
    for (int k = 0; k < 8; ++k) {
        RkV3d corner{k & 4 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 1 ? hi.z : lo.z};
        RkV3d p = rk::TransformPoint(ltm, corner);
        wmin = {std::min(wmin.x, p.x), std::min(wmin.y, p.y), std::min(wmin.z, p.z)};
        wmax = {std::max(wmax.x, p.x), std::max(wmax.y, p.y), std::max(wmax.z, p.z)};
    }
    *min = wmin;
    *max = wmax;
    return 1;
}

float rkGetClumpDistance(const RkClump* clump, const RkV3d* point)
{
    if (!point)
        return rk::Fail(RkError::NullArgument, 0.f);
    RkV3d lo, hi;
    if (!rk::Checked(clump))
        return 0;
    // A clump with no vertices is measured from its origin in world space, which is the
    // translation row of its matrix.
    if (!rkGetClumpBBox(clump, &lo, &hi)) {
        RkMatrix ltm = rk::LocalToWorld(clump, nullptr);
        lo = hi = {ltm.m[3][0], ltm.m[3][1], ltm.m[3][2]};
    }
    RkV3d centre = rk::Scale(rk::Add(lo, hi), 0.5f);
    // Measures the distance to the centre of the world box, not to the nearest surface.
    return rk::Length(rk::Sub(centre, *point));
}

// --- texture coordinates and sprites -------------------------------------------------------------------

RkClump* rkTexturizeClump(RkClump* clump, RkTextureMap map)
{
    if (!rk::Checked(clump))
        return nullptr;
    const rk::Mesh& derived = rk::DerivedMesh(clump);
    // The coordinates are worked out first: the clump may take a copy of the mesh it shares to change it.
    std::vector<RkUV> uvs;
    uvs.reserve(derived.vertices.size());
    if (map == RkTextureMap::FromNormals) {
        for (const RkV3d& n : derived.smoothNormals) {
            // Maps the normal onto a sphere. atan2 gives u around the y axis in 0..1, and asin
            // gives v from 0 at the top to 1 at the bottom; the normal (0,1,0) gives v 0.
            float u = 0.5f + static_cast<float>(std::atan2(n.x, n.z) / (2 * std::numbers::pi));
            // Clamps n.y, because asin is undefined past ±1.
            float v = 0.5f - static_cast<float>(std::asin(std::clamp(n.y, -1.f, 1.f)) / std::numbers::pi);
            uvs.push_back({u, v});
        }
    } else {
        // Project onto the plane of the box's two largest extents: u along the largest, v down the other.
        RkV3d size = rk::Sub(derived.boxMax, derived.boxMin);
        float extents[3] = {size.x, size.y, size.z};
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int a, int b) { return extents[a] > extents[b]; });
        int su = order[0], sv = order[1];
        // When the two largest extents are equal, the lower-numbered axis takes u, whatever order
        // the unstable sort left them in.
        if (su > sv && extents[su] == extents[sv])
            std::swap(su, sv);
        auto coordinate = [](RkV3d p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
        float minU = coordinate(derived.boxMin, su), minV = coordinate(derived.boxMin, sv);
        // A flat axis gets span 1, which avoids dividing by zero; every vertex then maps to u 0 or
        // v 1 on it.
        float spanU = extents[su] > 0 ? extents[su] : 1, spanV = extents[sv] > 0 ? extents[sv] : 1;
        // u grows from 0 to 1 along its axis. v is flipped, so the box's high end on the second
        // axis sits at v 0.
        for (const rk::Vertex& vertex : derived.vertices)
            uvs.push_back({(coordinate(vertex.position, su) - minU) / spanU,
                           1 - (coordinate(vertex.position, sv) - minV) / spanV});
    }
    // A clump without vertices has nothing to map.
    if (uvs.empty())
        return clump;
    rk::Mesh& mesh = rk::EditMeshAttributes(clump);
    for (std::size_t i = 0; i < uvs.size(); ++i)
        mesh.vertices[i].uv = uvs[i];
    return clump;
}

RkClump* rkCreateSprite(RkTexture* texture)
{
    if (!rk::Check(texture, rk::Kind::Texture))
        return nullptr;
    RkMaterial* material = rkCreateMaterial();
    rkSetMaterialTexture(material, texture);
    RkClump* clump = rkCreateClump(4, 1);
    // A unit square in the z=0 plane, centred on the origin. Its corners run counter-clockwise
    // seen from +z, and the texture's top-left sits at the top-left corner.
    const RkV3d corners[4] = {{-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
    const RkUV uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const RkV3d normal{0, 0, 1};
    int numbers[4];
    for (int i = 0; i < 4; ++i)
        numbers[i] = rkAddVertexExt(clump, corners[i], &uvs[i], &normal);
    rk::AddPolygon(clump, 4, numbers, material);
    // AddPolygon took a reference of its own, so this function's reference is given back here.
    rk::ReleaseMaterial(material);
    clump->alignment = RkAxisAlignment::XYZ;
    rk::LayoutChanged();
    return clump;
}
