// Ovex3DShape's primitives: cone, cylinder, sphere and cube, each with the texture coordinates a texture
// wraps it by.

#include "world3d/view/ovex3dshape.h"

#include "world3d/interface/ovex3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kRoundSides = 10;
constexpr int kSphereLevel = 5;

// A point of a unit circle `step` sides (of kRoundSides) round: from the back (-z), counter-clockwise seen
// from above, the way a texture wraps round a cone or a cylinder with its seam at the back.
struct RingPoint {
    float x, z;
};

RingPoint Ring(float step)
{
    const float angle = 2 * std::numbers::pi_v<float> * step / kRoundSides;
    return {-std::sin(angle), -std::cos(angle)};
}

// (x, y, z) made one long and turned inside with `reverse`; a zero vector stays zero (no normal then).
std::array<float, 3> Normal(float x, float y, float z, bool reverse)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0 || !std::isfinite(length))
        return {0, 0, 0};
    const float scale = (reverse ? -1.0f : 1.0f) / length;
    return {x * scale, y * scale, z * scale};
}

bool Reversed(const _Ovex3dState* state)
{
    return state && (state->flags & OVEX3D_STATE_SHAPE_HINTS) && state->vertexOrdering == OVEX3D_ORDER_REVERSED;
}

bool Wants(int parts, int part) { return parts == part || parts == OVEX3D_PART_ALL; }

struct CubeCorner {
    float x, y, z;
};

struct CubeFace {
    float nx, ny, nz;
    CubeCorner corners[4];
};

} // namespace

int Ovex3DShape::BuildRoundSide(float radius, float height, bool apex, bool reverse)
{
    if (radius == 0)
        return 0;
    // The texture wraps once round the side, s from the seam at the back, t from the bottom up.
    const auto vertex = [&](RingPoint p, float rimRadius, float y, float s, float t) {
        const float x = rimRadius * p.x;
        const float z = rimRadius * p.z;
        // A cone's normal stands square to its slope; a cylinder's points straight out.
        const auto n = apex ? Normal(height * radius * p.x, radius * radius, height * radius * p.z, reverse)
                            : Normal(radius * p.x, 0, radius * p.z, reverse);
        const float st[2] = {s, t};
        float u, v;
        MapTexCoord(st, 0, &u, &v);
        return Ovex3DVertex(x, y, z, n[0], n[1], n[2], u, v);
    };
    // The ring's first point comes again at its end: the seam's two sides take s = 0 and s = 1.
    std::array<int, kRoundSides + 1> bottom{};
    std::array<int, kRoundSides + 1> top{};
    for (int i = 0; i <= kRoundSides; ++i) {
        const float s = static_cast<float>(i) / kRoundSides;
        bottom[i] = vertex(Ring(static_cast<float>(i)), radius, 0, s, 0);
        // A cone's apex is one point per side, its texture column and normal those of the side's middle.
        top[i] = apex ? (i < kRoundSides ? vertex(Ring(i + 0.5f), 0, height, (i + 0.5f) / kRoundSides, 1) : -1)
                      : vertex(Ring(static_cast<float>(i)), radius, height, s, 1);
    }
    if (std::ranges::find(bottom, 0) != bottom.end() || std::ranges::find(top, 0) != top.end())
        return 0;
    const int turn = reverse ? 1 : 0;
    int ok = 1;
    for (int i = 0; i < kRoundSides; ++i) {
        if (apex) {
            const int triangle[3] = {top[i], bottom[i], bottom[i + 1]};
            ok &= Ovex3DAddPolygon(3, triangle, turn);
        } else {
            const int quad[4] = {bottom[i], bottom[i + 1], top[i + 1], top[i]};
            ok &= Ovex3DAddPolygon(4, quad, turn);
        }
    }
    return ok;
}

int Ovex3DShape::BuildRoundCap(float y, float radius, bool up, bool reverse)
{
    if (radius == 0)
        return 0;
    // A circle cut out of the texture's square; the top reads upright tilted towards +z, the bottom
    // tilted towards -z.
    const float toward = up ? -1.0f : 1.0f;
    const auto n = Normal(0, up ? 1.0f : -1.0f, 0, reverse);
    const auto vertex = [&](float x, float z) {
        const float st[2] = {0.5f + x / (2 * std::fabs(radius)), 0.5f + toward * z / (2 * std::fabs(radius))};
        float u, v;
        MapTexCoord(st, 0, &u, &v);
        return Ovex3DVertex(x, y, z, n[0], n[1], n[2], u, v);
    };
    const int centre = vertex(0, 0);
    std::array<int, kRoundSides> ring{};
    for (int i = 0; i < kRoundSides; ++i) {
        const RingPoint p = Ring(static_cast<float>(i));
        ring[i] = vertex(radius * p.x, radius * p.z);
    }
    if (centre == 0 || std::ranges::find(ring, 0) != ring.end())
        return 0;
    // Counter-clockwise seen from above faces up.
    const int turn = reverse ? 1 : 0;
    int ok = 1;
    for (int i = 0; i < kRoundSides; ++i) {
        const int next = ring[(i + 1) % kRoundSides];
        const int triangle[3] = {centre, up ? ring[i] : next, up ? next : ring[i]};
        ok &= Ovex3DAddPolygon(3, triangle, turn);
    }
    return ok;
}

int Ovex3DShape::BuildCone(int parts, float radius, float height, _Ovex3dState* state)
{
    const bool reverse = Reversed(state);
    ApplyState(state);
    int ok = 1;
    if (Wants(parts, OVEX3D_PART_SIDES))
        ok &= BuildRoundSide(radius, height, true, reverse);
    if (Wants(parts, OVEX3D_PART_BOTTOM))
        ok &= BuildRoundCap(0, radius, false, reverse);
    return ok;
}

int Ovex3DShape::BuildCylinder(int parts, float radius, float height, _Ovex3dState* state)
{
    const bool reverse = Reversed(state);
    ApplyState(state);
    int ok = 1;
    if (Wants(parts, OVEX3D_PART_SIDES))
        ok &= BuildRoundSide(radius, height, false, reverse);
    if (Wants(parts, OVEX3D_PART_TOP))
        ok &= BuildRoundCap(height, radius, true, reverse);
    if (Wants(parts, OVEX3D_PART_BOTTOM))
        ok &= BuildRoundCap(0, radius, false, reverse);
    return ok;
}

int Ovex3DShape::BuildSphere(float radius, _Ovex3dState* state)
{
    if (state)
        ApplyState(state);
    return Ovex3DSphere(radius, kSphereLevel, Reversed(state) ? 1 : 0, pGetUVMatrix());
}

int Ovex3DShape::BuildCube(float width, float height, float depth, _Ovex3dState* state)
{
    const float a = width / 2, b = height / 2, c = depth / 2;
    const CubeFace faces[6] = {
        {0, 0, 1, {{-a, -b, c}, {a, -b, c}, {a, b, c}, {-a, b, c}}},
        {0, 0, -1, {{a, -b, -c}, {-a, -b, -c}, {-a, b, -c}, {a, b, -c}}},
        {-1, 0, 0, {{-a, -b, -c}, {-a, -b, c}, {-a, b, c}, {-a, b, -c}}},
        {1, 0, 0, {{a, -b, c}, {a, -b, -c}, {a, b, -c}, {a, b, c}}},
        {0, 1, 0, {{-a, b, c}, {a, b, c}, {a, b, -c}, {-a, b, -c}}},
        {0, -1, 0, {{-a, -b, -c}, {a, -b, -c}, {a, -b, c}, {-a, -b, c}}},
    };
    constexpr float kCornerUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float uv[4][2];
    for (int k = 0; k < 4; ++k)
        MapTexCoord(kCornerUV[k], 0, &uv[k][0], &uv[k][1]);

    for (const CubeFace& face : faces)
        for (int k = 0; k < 4; ++k)
            Ovex3DVertex(face.corners[k].x, face.corners[k].y, face.corners[k].z, face.nx, face.ny, face.nz,
                         uv[k][0], uv[k][1]);
    ApplyState(state);
    if (state && (state->flags & OVEX3D_STATE_TEXTURE))
        SetTextureFromState(&state->texture);
    const int reverse = Reversed(state) ? 1 : 0;
    int ok = 1;
    for (int face = 0; face < 6; ++face) {
        ApplyPartMaterial(state, face, face);
        const int quad[4] = {4 * face + 1, 4 * face + 2, 4 * face + 3, 4 * face + 4};
        ok &= Ovex3DAddPolygon(4, quad, reverse);
    }
    return ok;
}
