// Ovex3DShape's primitives: cone, cylinder, sphere and the textured cube.

#include "world3d/view/ovex3dshape.h"

#include "world3d/view/ovex3d.h"

namespace {

constexpr int kRoundSides = 10;
constexpr int kSphereLevel = 5;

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

int Ovex3DShape::BuildCone(int parts, float radius, float height, _Ovex3dState* state)
{
    if (Reversed(state))
        radius = -radius;
    ApplyState(state);
    int ok = 1;
    if (Wants(parts, OVEX3D_PART_SIDES))
        ok &= Ovex3DCone(height, radius, kRoundSides);
    if (Wants(parts, OVEX3D_PART_BOTTOM))
        ok &= Ovex3DDisc(0, -radius, kRoundSides);
    return ok;
}

int Ovex3DShape::BuildCylinder(int parts, float radius, float height, _Ovex3dState* state)
{
    if (Reversed(state))
        radius = -radius;
    ApplyState(state);
    int ok = 1;
    if (Wants(parts, OVEX3D_PART_SIDES))
        ok &= Ovex3DCylinder(height, radius, radius, kRoundSides);
    if (Wants(parts, OVEX3D_PART_TOP))
        ok &= Ovex3DDisc(height, radius, kRoundSides);
    if (Wants(parts, OVEX3D_PART_BOTTOM))
        ok &= Ovex3DDisc(0, -radius, kRoundSides);
    return ok;
}

int Ovex3DShape::BuildSphere(float radius, _Ovex3dState* state)
{
    if (state)
        ApplyState(state);
    return Ovex3DSphere(radius, kSphereLevel, Reversed(state) ? 1 : 0);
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
