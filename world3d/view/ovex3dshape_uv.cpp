// The texture-coordinate matrix of a shape: scale, rotation and translation of texture coordinates, each
// about a centre, combined with what is there or written over it.

#include "world3d/view/ovex3dshape.h"

#include <cmath>

namespace {

// Which elements an operation writes when it is written over an existing matrix.
enum class UVElements { ScaleAndOffset, RotationAndOffset, Offset };

OvexMatrix3x3 ScaleAbout(float sx, float sy, float cx, float cy)
{
    OvexMatrix3x3 t;
    t.m00 = sx;
    t.m11 = sy;
    t.m20 = (1 - sx) * cx;
    t.m21 = (1 - sy) * cy;
    return t;
}

// [u v 1] x T turns (u, v) about (cx, cy); the offset row is what keeps the centre in place.
OvexMatrix3x3 RotateAbout(float angle, float cx, float cy)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    OvexMatrix3x3 t;
    // Row vectors [u v 1]: (u, v) turns counter-clockwise about (cx, cy), as a Texture2Transform rotation does.
    t.m00 = c;
    t.m01 = s;
    t.m10 = -s;
    t.m11 = c;
    t.m20 = (1 - c) * cx + s * cy;
    t.m21 = (1 - c) * cy - s * cx;
    return t;
}

OvexMatrix3x3 TranslateBy(float tu, float tv)
{
    OvexMatrix3x3 t;
    t.m20 = tu;
    t.m21 = tv;
    return t;
}

void WriteElements(const OvexMatrix3x3& t, UVElements which, OvexMatrix3x3& m)
{
    if (which == UVElements::ScaleAndOffset) {
        m.m00 = t.m00;
        m.m11 = t.m11;
    } else if (which == UVElements::RotationAndOffset) {
        m.m00 = t.m00;
        m.m01 = t.m01;
        m.m10 = t.m10;
        m.m11 = t.m11;
    }
    m.m20 = t.m20;
    m.m21 = t.m21;
}

// Mode 0: T applies first (T x M); mode 1: T applies after (M x T); mode 2, or no matrix yet: T's own
// elements are written into the matrix; any other mode leaves the identity.
void Combine(std::unique_ptr<OvexMatrix3x3>& matrix, const OvexMatrix3x3& t, UVElements which, int mode)
{
    if (matrix && mode != OVEX3D_UV_OVERWRITE) {
        auto combined = std::make_unique<OvexMatrix3x3>();
        if (mode == OVEX3D_UV_PRE)
            OvexMatrix3x3::Multiply(t, *matrix, *combined);
        else if (mode == OVEX3D_UV_POST)
            OvexMatrix3x3::Multiply(*matrix, t, *combined);
        matrix = std::move(combined);
        return;
    }
    if (!matrix)
        matrix = std::make_unique<OvexMatrix3x3>();
    WriteElements(t, which, *matrix);
}

} // namespace

void Ovex3DShape::ResetUVMatrix() { uvMatrix.reset(); }

int Ovex3DShape::UVScale(float sx, float sy, float cx, float cy, int mode)
{
    Combine(uvMatrix, ScaleAbout(sx, sy, cx, cy), UVElements::ScaleAndOffset, mode);
    return 1;
}

int Ovex3DShape::UVRotate(float angle, float cx, float cy, int mode)
{
    Combine(uvMatrix, RotateAbout(angle, cx, cy), UVElements::RotationAndOffset, mode);
    return 1;
}

int Ovex3DShape::UVTranslate(float tu, float tv, int mode)
{
    Combine(uvMatrix, TranslateBy(tu, tv), UVElements::Offset, mode);
    return 1;
}

void Ovex3DShape::MapTexCoord(std::span<const float> texCoords, std::size_t index, float* u, float* v) const
{
    *u = 0;
    *v = 0;
    if (2 * index + 1 >= texCoords.size())
        return;
    const float su = texCoords[2 * index];
    const float sv = texCoords[2 * index + 1];
    if (uvMatrix)
        uvMatrix->MapUV(su, sv, u, v);
    else
        *u = su, *v = sv;
}
