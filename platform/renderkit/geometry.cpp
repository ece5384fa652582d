// Vertices and polygons of clumps, their derived data (normals and bounds), and geometry built from them.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/renderkit/rkobjects.h"

namespace rk {
namespace {

RkClump* Checked(const RkClump* clump)
{
    return Check(clump, Kind::Clump) ? const_cast<RkClump*>(clump) : nullptr;
}

RkPolygon* CheckedPolygon(const RkPolygon* polygon)
{
    return Check(polygon, Kind::Polygon) ? const_cast<RkPolygon*>(polygon) : nullptr;
}

bool ValidVertex(const RkClump* clump, int vertex)
{
    return vertex >= 1 && vertex <= static_cast<int>(clump->vertices.size());
}

void Changed(RkClump* clump)
{
    clump->derivedValid = false;
    clump->drawDirty = true;
}

bool Finite(RkV3d v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Newell's method: robust for any planar or nearly planar polygon.
RkV3d PolygonNormal(const RkClump* clump, const RkPolygon& polygon)
{
    RkV3d n;
    for (int i = 0; i < polygon.count; ++i) {
        const RkV3d& a = clump->vertices[clump->corners[polygon.first + i]].position;
        const RkV3d& b = clump->vertices[clump->corners[polygon.first + (i + 1) % polygon.count]].position;
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    if (!Normalize(n))
        return {};
    return n;
}

RkPolygon* AddPolygon(RkClump* clump, int count, const int* vertices, RkMaterial* material)
{
    if (count < 3)
        return Fail(RkError::PolygonTooSmall);
    if (count > kRkMaxPolygonVertices)
        return Fail(RkError::PolygonTooLarge);
    for (int i = 0; i < count; ++i)
        if (!ValidVertex(clump, vertices[i]))
            return Fail(RkError::VertexOutOfRange);
    RkPolygon& polygon = clump->polygons.emplace_back();
    polygon.clump = clump;
    polygon.first = static_cast<int>(clump->corners.size());
    polygon.count = count;
    polygon.material = material;
    material->refs++;
    for (int i = 0; i < count; ++i)
        clump->corners.push_back(vertices[i] - 1);
    Register(&polygon, Kind::Polygon);
    Changed(clump);
    return &polygon;
}

} // namespace

void InvalidateDerived(RkClump* clump) { Changed(clump); }

void EnsureDerived(RkClump* clump)
{
    if (clump->derivedValid)
        return;
    clump->smoothNormals.assign(clump->vertices.size(), RkV3d{});
    for (RkPolygon& polygon : clump->polygons) {
        polygon.normal = PolygonNormal(clump, polygon);
        for (int i = 0; i < polygon.count; ++i) {
            RkV3d& sum = clump->smoothNormals[clump->corners[polygon.first + i]];
            sum = Add(sum, polygon.normal);
        }
    }
    for (std::size_t i = 0; i < clump->vertices.size(); ++i) {
        const Vertex& vertex = clump->vertices[i];
        if (vertex.hasNormal)
            clump->smoothNormals[i] = vertex.normal;
        else if (!Normalize(clump->smoothNormals[i]))
            clump->smoothNormals[i] = {0, 0, 1};
    }
    constexpr float big = std::numeric_limits<float>::max();
    clump->boxMin = {big, big, big};
    clump->boxMax = {-big, -big, -big};
    for (const Vertex& vertex : clump->vertices) {
        const RkV3d& p = vertex.position;
        clump->boxMin = {std::min(clump->boxMin.x, p.x), std::min(clump->boxMin.y, p.y), std::min(clump->boxMin.z, p.z)};
        clump->boxMax = {std::max(clump->boxMax.x, p.x), std::max(clump->boxMax.y, p.y), std::max(clump->boxMax.z, p.z)};
    }
    if (clump->vertices.empty())
        clump->boxMin = clump->boxMax = {};
    clump->derivedValid = true;
}

} // namespace rk

// --- vertices ---------------------------------------------------------------------------------------------

int rkAddVertex(RkClump* clump, float x, float y, float z)
{
    return rkAddVertexExt(clump, RkV3d{x, y, z}, nullptr, nullptr);
}

int rkAddVertexExt(RkClump* clump, const RkV3d& position, const RkUV* uv, const RkV3d* normal)
{
    if (!rk::Checked(clump))
        return 0;
    if (!rk::Finite(position))
        return rk::Fail(RkError::BadValue, 0);
    if (clump->vertices.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max() / 2))
        return rk::Fail(RkError::OutOfMemory, 0);
    rk::Vertex vertex;
    vertex.position = position;
    if (uv)
        vertex.uv = *uv;
    if (normal) {
        RkV3d n = *normal;
        if (!rk::Normalize(n))
            return rk::Fail(RkError::ZeroVector, 0);
        vertex.normal = n;
        vertex.hasNormal = true;
    }
    clump->vertices.push_back(vertex);
    rk::Changed(clump);
    return static_cast<int>(clump->vertices.size());
}

RkClump* rkSetVertexUV(RkClump* clump, int vertex, float u, float v)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!rk::ValidVertex(clump, vertex))
        return rk::Fail(RkError::VertexOutOfRange);
    clump->vertices[vertex - 1].uv = {u, v};
    clump->drawDirty = true;
    return clump;
}

RkClump* rkSetVertexNormal(RkClump* clump, int vertex, float nx, float ny, float nz)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!rk::ValidVertex(clump, vertex))
        return rk::Fail(RkError::VertexOutOfRange);
    RkV3d n{nx, ny, nz};
    if (!rk::Normalize(n))
        return rk::Fail(RkError::ZeroVector);
    clump->vertices[vertex - 1].normal = n;
    clump->vertices[vertex - 1].hasNormal = true;
    rk::Changed(clump);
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
    clump->vertices[vertex - 1].position = p;
    rk::Changed(clump);
    return clump;
}

int rkGetVertex(const RkClump* clump, int vertex, RkV3d* position, RkUV* uv, RkV3d* normal)
{
    RkClump* c = rk::Checked(clump);
    if (!c)
        return 0;
    if (!rk::ValidVertex(c, vertex))
        return rk::Fail(RkError::VertexOutOfRange, 0);
    const rk::Vertex& v = c->vertices[vertex - 1];
    if (position)
        *position = v.position;
    if (uv)
        *uv = v.uv;
    if (normal) {
        rk::EnsureDerived(c);
        *normal = c->smoothNormals[vertex - 1];
    }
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
    for (int i = 0; i < count; ++i)
        if (indices[i] < 0 || indices[i] >= static_cast<int>(clump->vertices.size()))
            return rk::Fail(RkError::VertexOutOfRange);
    for (int i = 0; i < count; ++i)
        if (rk::Finite(positions[i]))
            clump->vertices[indices[i]].position = positions[i];
    rk::Changed(clump);
    return clump;
}

int rkGetClumpNumVertices(const RkClump* clump)
{
    return rk::Checked(clump) ? static_cast<int>(clump->vertices.size()) : 0;
}

int rkGetClumpNumPolygons(const RkClump* clump)
{
    return rk::Checked(clump) ? static_cast<int>(clump->polygons.size()) : 0;
}

// --- polygons ---------------------------------------------------------------------------------------------

RkPolygon* rkAddPolygon(RkClump* clump, int count, const int* vertices)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!vertices)
        return rk::Fail(RkError::NullArgument);
    RkMaterial* material = rkGetCurrentMaterial();
    if (!material)
        return nullptr;
    return rk::AddPolygon(clump, count, vertices, material);
}

RkPolygon* rkGetClumpPolygon(RkClump* clump, int index)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (index < 0 || index >= static_cast<int>(clump->polygons.size()))
        return rk::Fail(RkError::BadValue);
    return &clump->polygons[index];
}

RkClump* rkGetPolygonClump(const RkPolygon* polygon)
{
    return rk::CheckedPolygon(polygon) ? polygon->clump : nullptr;
}

int rkGetPolygonNumVertices(const RkPolygon* polygon)
{
    return rk::CheckedPolygon(polygon) ? polygon->count : 0;
}

int rkGetPolygonVertices(const RkPolygon* polygon, int* vertices, int capacity)
{
    if (!rk::CheckedPolygon(polygon))
        return 0;
    if (!vertices && capacity > 0)
        return rk::Fail(RkError::NullArgument, 0);
    int n = std::min(polygon->count, std::max(capacity, 0));
    for (int i = 0; i < n; ++i)
        vertices[i] = polygon->clump->corners[polygon->first + i] + 1;
    return polygon->count;
}

RkPolygon* rkSetPolygonMaterial(RkPolygon* polygon, RkMaterial* material)
{
    if (!rk::CheckedPolygon(polygon) || !rk::Check(material, rk::Kind::Material))
        return nullptr;
    material->refs++;
    rk::ReleaseMaterial(polygon->material);
    polygon->material = material;
    polygon->clump->drawDirty = true;
    return polygon;
}

RkMaterial* rkGetPolygonMaterial(const RkPolygon* polygon)
{
    return rk::CheckedPolygon(polygon) ? polygon->material : nullptr;
}

RkMaterial* rkGetPolygonMaterialForChange(RkPolygon* polygon)
{
    if (!rk::CheckedPolygon(polygon))
        return nullptr;
    if (polygon->material->refs > 1) {
        RkMaterial* copy = rkCopyMaterial(polygon->material);
        rk::ReleaseMaterial(polygon->material);
        polygon->material = copy;
        polygon->clump->drawDirty = true;
    }
    return polygon->material;
}

RkPolygon* rkSetPolygonTag(RkPolygon* polygon, std::uint16_t tag)
{
    if (!rk::CheckedPolygon(polygon))
        return nullptr;
    polygon->tag = tag;
    return polygon;
}

std::uint16_t rkGetPolygonTag(const RkPolygon* polygon)
{
    return rk::CheckedPolygon(polygon) ? polygon->tag : 0;
}

RkV3d rkGetPolygonNormal(const RkPolygon* polygon)
{
    if (!rk::CheckedPolygon(polygon))
        return {};
    rk::EnsureDerived(polygon->clump);
    return polygon->normal;
}

namespace {

// Walks by index so that a function that adds polygons does not upset the walk.
template <class F> RkClump* Walk(RkClump* clump, bool haveFunction, F&& call)
{
    if (!rk::Checked(clump))
        return nullptr;
    if (!haveFunction)
        return rk::Fail(RkError::NullArgument);
    for (std::size_t i = 0; i < clump->polygons.size(); ++i)
        if (!call(&clump->polygons[i]))
            break;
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
    rk::ForEachInHierarchy(clump, [&](RkClump* c) {
        for (RkPolygon& polygon : c->polygons) {
            material->refs++;
            rk::ReleaseMaterial(polygon.material);
            polygon.material = material;
        }
        c->drawDirty = true;
    });
    return clump;
}

RkClump* rkAppendClumpGeometry(RkClump* dst, const RkClump* src, const RkMatrix* transform)
{
    if (!rk::Checked(dst) || !rk::Checked(src))
        return nullptr;
    if (dst == src)
        return rk::Fail(RkError::BadValue);
    int base = static_cast<int>(dst->vertices.size());
    RkMatrix normalMatrix;
    if (transform && !rk::Invert(*transform, normalMatrix))
        return rk::Fail(RkError::SingularMatrix);
    for (rk::Vertex vertex : src->vertices) {
        if (transform) {
            vertex.position = rk::TransformPoint(*transform, vertex.position);
            if (vertex.hasNormal) {
                // Normals go through the inverse transpose: n' = inverse x n as a column vector.
                const RkMatrix& inv = normalMatrix;
                RkV3d n = vertex.normal;
                vertex.normal = {inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                                 inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                                 inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z};
                vertex.hasNormal = rk::Normalize(vertex.normal);
            }
        }
        dst->vertices.push_back(vertex);
    }
    bool mirrored = transform && rk::Determinant3(*transform) < 0;
    std::vector<int> numbers;
    for (const RkPolygon& polygon : src->polygons) {
        numbers.clear();
        for (int i = 0; i < polygon.count; ++i)
            numbers.push_back(src->corners[polygon.first + i] + 1 + base);
        if (mirrored) // keeps front faces in front
            std::reverse(numbers.begin(), numbers.end());
        RkPolygon* added = rk::AddPolygon(dst, polygon.count, numbers.data(), polygon.material);
        if (added)
            added->tag = polygon.tag;
    }
    rk::Changed(dst);
    return dst;
}

RkClump* rkFinishClump(RkClump* clump)
{
    if (!rk::Checked(clump))
        return nullptr;
    // Built: the room kept for more vertices and corners goes.
    clump->vertices.shrink_to_fit();
    clump->corners.shrink_to_fit();
    rk::EnsureDerived(clump);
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
    rk::EnsureDerived(c);
    *min = c->boxMin;
    *max = c->boxMax;
    return c->vertices.empty() ? 0 : 1;
}

int rkGetClumpBBox(const RkClump* clump, RkV3d* min, RkV3d* max)
{
    RkV3d lo, hi;
    if (!rkGetClumpLocalBBox(clump, &lo, &hi)) {
        if (min && max)
            *min = *max = {};
        return 0;
    }
    RkMatrix ltm = rk::LocalToWorld(clump, nullptr);
    constexpr float big = std::numeric_limits<float>::max();
    RkV3d wmin{big, big, big}, wmax{-big, -big, -big};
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
    if (!rkGetClumpBBox(clump, &lo, &hi)) {
        RkMatrix ltm = rk::LocalToWorld(clump, nullptr);
        lo = hi = {ltm.m[3][0], ltm.m[3][1], ltm.m[3][2]};
    }
    RkV3d centre = rk::Scale(rk::Add(lo, hi), 0.5f);
    return rk::Length(rk::Sub(centre, *point));
}

// --- texture coordinates and sprites -------------------------------------------------------------------

RkClump* rkTexturizeClump(RkClump* clump, RkTextureMap map)
{
    if (!rk::Checked(clump))
        return nullptr;
    rk::EnsureDerived(clump);
    if (map == RkTextureMap::FromNormals) {
        for (std::size_t i = 0; i < clump->vertices.size(); ++i) {
            RkV3d n = clump->smoothNormals[i];
            float u = 0.5f + static_cast<float>(std::atan2(n.x, n.z) / (2 * std::numbers::pi));
            float v = 0.5f - static_cast<float>(std::asin(std::clamp(n.y, -1.f, 1.f)) / std::numbers::pi);
            clump->vertices[i].uv = {u, v};
        }
    } else {
        // Project onto the plane of the box's two largest extents: u along the largest, v down the other.
        RkV3d size = rk::Sub(clump->boxMax, clump->boxMin);
        float extents[3] = {size.x, size.y, size.z};
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int a, int b) { return extents[a] > extents[b]; });
        int su = order[0], sv = order[1];
        if (su > sv && extents[su] == extents[sv])
            std::swap(su, sv);
        auto coordinate = [](RkV3d p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
        float minU = coordinate(clump->boxMin, su), minV = coordinate(clump->boxMin, sv);
        float spanU = extents[su] > 0 ? extents[su] : 1, spanV = extents[sv] > 0 ? extents[sv] : 1;
        for (rk::Vertex& vertex : clump->vertices)
            vertex.uv = {(coordinate(vertex.position, su) - minU) / spanU,
                         1 - (coordinate(vertex.position, sv) - minV) / spanV};
    }
    clump->drawDirty = true;
    return clump;
}

RkClump* rkCreateSprite(RkTexture* texture)
{
    if (!rk::Check(texture, rk::Kind::Texture))
        return nullptr;
    RkMaterial* material = rkCreateMaterial();
    rkSetMaterialTexture(material, texture);
    RkClump* clump = rkCreateClump(4, 1);
    const RkV3d corners[4] = {{-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
    const RkUV uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const RkV3d normal{0, 0, 1};
    int numbers[4];
    for (int i = 0; i < 4; ++i)
        numbers[i] = rkAddVertexExt(clump, corners[i], &uvs[i], &normal);
    rk::AddPolygon(clump, 4, numbers, material);
    rk::ReleaseMaterial(material);
    clump->alignment = RkAxisAlignment::XYZ;
    return clump;
}
