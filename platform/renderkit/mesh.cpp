// Clump geometry held once among identical clumps: the table of finished meshes, copy before change, and the
// data derived from a mesh (face normals, vertex normals, box).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

// Finished meshes by the hash of their geometry. A mesh leaves when its last clump lets go of it.
std::unordered_multimap<std::size_t, Mesh*>& Finished()
{
    static std::unordered_multimap<std::size_t, Mesh*> finished;
    return finished;
}

// The geometry of the finished meshes, each held once however many clumps share it.
RkHeldGeometry& Held()
{
    static RkHeldGeometry held;
    return held;
}

// How many meshes of the table entered it with each weight.
std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t>& InternedWeights()
{
    static std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> weights;
    return weights;
}

RkHeldGeometry Weight(const Mesh& mesh)
{
    return {mesh.vertices.size() + mesh.splitVertices, mesh.faces.size() + mesh.splitTriangles};
}

void LetGo(Mesh& mesh)
{
    if (!mesh.counted)
        return;
    Held().vertices -= std::min(Held().vertices, mesh.countedWeight.vertices);
    Held().polygons -= std::min(Held().polygons, mesh.countedWeight.polygons);
    mesh.counted = false;
}

// Counts the mesh in the tally for what it weighs now.
void Hold(Mesh& mesh)
{
    LetGo(mesh);
    mesh.countedWeight = Weight(mesh);
    Held().vertices += mesh.countedWeight.vertices;
    Held().polygons += mesh.countedWeight.polygons;
    mesh.counted = true;
}

// Takes the mesh out of the table of finished meshes; it stays in the tally.
void Leave(Mesh& mesh)
{
    if (!mesh.interned)
        return;
    auto [from, to] = Finished().equal_range(mesh.hash);
    for (auto at = from; at != to; ++at)
        if (at->second == &mesh) {
            Finished().erase(at);
            break;
        }
    const auto weight = InternedWeights().find({mesh.internedWeight.vertices, mesh.internedWeight.polygons});
    if (weight != InternedWeights().end() && --weight->second == 0)
        InternedWeights().erase(weight);
    mesh.interned = false;
}

// Geometry compares and hashes by its bits: two meshes are one when every vertex, corner and face is the
// same, so a shared mesh draws, picks and derives exactly as each of its own would have.
void Mix(std::size_t& hash, const void* bytes, std::size_t size)
{
    // Eight bytes at a step, each word multiplied in and folded down, then the last few bytes as one word:
    // a clump of a few hundred vertices is hashed in a few thousand steps.
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::uint64_t h = hash ^ (size * 0x9e3779b97f4a7c15ull);
    const auto fold = [&h](std::uint64_t word) {
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        fold(word);
    }
    if (i < size) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, size - i);
        fold(word);
    }
    hash = static_cast<std::size_t>(h);
}

// A vertex's significant bits, its given normal (zero when none) with them.
struct VertexBits {
    float values[8];
    float normal[3];
    std::uint32_t hasNormal;
};

VertexBits BitsOf(const Mesh& mesh, std::size_t i)
{
    const Vertex& v = mesh.vertices[i];
    VertexBits bits{{v.position.x, v.position.y, v.position.z, v.uv.u, v.uv.v, 0, 0, 0}, {0, 0, 0}, 0};
    if (const RkV3d* normal = mesh.GivenNormal(i)) {
        bits.normal[0] = normal->x;
        bits.normal[1] = normal->y;
        bits.normal[2] = normal->z;
        bits.hasNormal = 1;
    }
    return bits;
}

std::size_t HashOf(const Mesh& mesh)
{
    std::size_t hash = mesh.vertices.size() * 31 + mesh.faces.size();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const VertexBits bits = BitsOf(mesh, i);
        Mix(hash, &bits, sizeof bits);
    }
    Mix(hash, mesh.corners.data(), mesh.corners.size() * sizeof(int));
    for (const Face& face : mesh.faces) {
        const int pair[2] = {face.first, face.count};
        Mix(hash, pair, sizeof pair);
    }
    return hash;
}

bool SameGeometry(const Mesh& a, const Mesh& b)
{
    if (a.vertices.size() != b.vertices.size() || a.corners != b.corners || a.faces != b.faces)
        return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        const VertexBits x = BitsOf(a, i), y = BitsOf(b, i);
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return false;
    }
    return true;
}

void Derive(Mesh& mesh)
{
    mesh.smoothNormals.assign(mesh.vertices.size(), RkV3d{});
    for (const Face& face : mesh.faces) {
        const RkV3d normal = FaceNormal(mesh, face);
        for (int i = 0; i < face.count; ++i) {
            RkV3d& sum = mesh.smoothNormals[mesh.corners[face.first + i]];
            sum = Add(sum, normal);
        }
    }
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (const RkV3d* given = mesh.GivenNormal(i))
            mesh.smoothNormals[i] = *given;
        else if (!Normalize(mesh.smoothNormals[i]))
            mesh.smoothNormals[i] = {0, 0, 1};
    }
    constexpr float big = std::numeric_limits<float>::max();
    mesh.boxMin = {big, big, big};
    mesh.boxMax = {-big, -big, -big};
    for (const Vertex& vertex : mesh.vertices) {
        const RkV3d& p = vertex.position;
        mesh.boxMin = {std::min(mesh.boxMin.x, p.x), std::min(mesh.boxMin.y, p.y), std::min(mesh.boxMin.z, p.z)};
        mesh.boxMax = {std::max(mesh.boxMax.x, p.x), std::max(mesh.boxMax.y, p.y), std::max(mesh.boxMax.z, p.z)};
    }
    if (mesh.vertices.empty())
        mesh.boxMin = mesh.boxMax = {};
    mesh.derivedValid = true;
}

const Mesh& EmptyMesh()
{
    static const Mesh empty = [] {
        Mesh mesh;
        mesh.derivedValid = true;
        return mesh;
    }();
    return empty;
}

} // namespace

// Newell's method: robust for any planar or nearly planar polygon.
RkV3d FaceNormal(const Mesh& mesh, const Face& face)
{
    RkV3d n;
    for (int i = 0; i < face.count; ++i) {
        const RkV3d& a = mesh.vertices[mesh.corners[face.first + i]].position;
        const RkV3d& b = mesh.vertices[mesh.corners[face.first + (i + 1) % face.count]].position;
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    if (!Normalize(n))
        return {};
    return n;
}

Mesh::Mesh(const Mesh& other)
    : std::enable_shared_from_this<Mesh>(), vertices(other.vertices), givenNormals(other.givenNormals),
      corners(other.corners), faces(other.faces), derivedValid(other.derivedValid),
      smoothNormals(other.smoothNormals), boxMin(other.boxMin), boxMax(other.boxMax),
      splitVertices(other.splitVertices), splitTriangles(other.splitTriangles), split(other.split)
{
}

const RkV3d* Mesh::GivenNormal(std::size_t i) const
{
    if (i >= givenNormals.size())
        return nullptr;
    const RkV3d& n = givenNormals[i];
    return n.x != 0 || n.y != 0 || n.z != 0 ? &n : nullptr;
}

void Mesh::AddVertex(const Vertex& vertex, const RkV3d* normal)
{
    vertices.push_back(vertex);
    if (normal || !givenNormals.empty())
        givenNormals.resize(vertices.size());
    if (normal)
        givenNormals.back() = *normal;
}

void Mesh::SetGivenNormal(std::size_t i, const RkV3d& normal)
{
    if (givenNormals.empty())
        givenNormals.resize(vertices.size());
    givenNormals[i] = normal;
}

Mesh::~Mesh()
{
    Leave(*this);
    LetGo(*this);
}

void SetSplitCost(Mesh& mesh, std::uint64_t vertices, std::uint64_t triangles)
{
    mesh.splitVertices = vertices;
    mesh.splitTriangles = triangles;
    if (mesh.counted)
        Hold(mesh);
}

const Mesh& MeshOf(const RkClump* clump) { return clump->mesh ? *clump->mesh : EmptyMesh(); }

Mesh& EditMeshAttributes(RkClump* clump)
{
    if (!clump->mesh) {
        clump->mesh = std::make_shared<Mesh>();
    } else if (clump->mesh.use_count() > 1) {
        // The clump's finished geometry, now its own: held as much as the shared one.
        const bool counted = clump->mesh->counted;
        clump->mesh = std::make_shared<Mesh>(*clump->mesh);
        if (counted)
            Hold(*clump->mesh);
    }
    Mesh& mesh = *clump->mesh;
    LayoutChanged();
    Leave(mesh); // its geometry is about to differ from its key
    mesh.derivedValid = false;
    mesh.layouts.clear();
    clump->drawDirty = true;
    return mesh;
}

Mesh& EditMesh(RkClump* clump)
{
    Mesh& mesh = EditMeshAttributes(clump);
    mesh.split.reset();
    return mesh;
}

const Mesh& DerivedMesh(const RkClump* clump)
{
    if (!clump->mesh)
        return EmptyMesh();
    Mesh& mesh = *clump->mesh;
    if (!mesh.derivedValid)
        Derive(mesh);
    return mesh;
}

void ShareMesh(RkClump* clump)
{
    if (!clump->mesh || clump->mesh->interned || clump->mesh->faces.empty())
        return;
    Mesh& mesh = *clump->mesh;
    const std::size_t hash = HashOf(mesh);
    auto [from, to] = Finished().equal_range(hash);
    for (auto at = from; at != to; ++at) {
        Mesh* same = at->second;
        if (same != &mesh && SameGeometry(*same, mesh)) {
            clump->mesh = same->shared_from_this();
            clump->drawDirty = true;
            LayoutChanged();
            return;
        }
    }
    Finished().emplace(hash, &mesh);
    mesh.hash = hash;
    mesh.interned = true;
    Hold(mesh);
    mesh.internedWeight = mesh.countedWeight;
    ++InternedWeights()[{mesh.internedWeight.vertices, mesh.internedWeight.polygons}];
}

} // namespace rk

RkHeldGeometry rkHeldGeometry() { return rk::Held(); }

bool rkHoldsFinishedGeometryOfWeight(std::uint64_t vertices, std::uint64_t polygons)
{
    return rk::InternedWeights().contains({vertices, polygons});
}

bool rkClumpGeometryIsShared(RkClump* clump)
{
    if (!rk::Check(clump, rk::Kind::Clump))
        return false;
    bool shared = true;
    rk::ForEachInHierarchy(clump, [&shared](RkClump* part) {
        const std::shared_ptr<rk::Mesh>& mesh = part->mesh;
        if (mesh && !mesh->faces.empty() && (!mesh->interned || mesh.use_count() < 2))
            shared = false;
    });
    return shared;
}
