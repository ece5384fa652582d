/*
 * Multiplies texture-coordinate matrices and maps a (u, v) pair through one, copying the named
 * fields into row arrays so the product can loop over indices.
 */
#include "world3d/view/ovexmatrix3x3.h"

namespace {

using Rows = float[3][3];

void ToRows(const OvexMatrix3x3& m, Rows r)
{
    r[0][0] = m.m00; r[0][1] = m.m01; r[0][2] = m.m02;
    r[1][0] = m.m10; r[1][1] = m.m11; r[1][2] = m.m12;
    r[2][0] = m.m20; r[2][1] = m.m21; r[2][2] = m.m22;
}

void FromRows(const Rows r, OvexMatrix3x3& m)
{
    m.m00 = r[0][0]; m.m01 = r[0][1]; m.m02 = r[0][2];
    m.m10 = r[1][0]; m.m11 = r[1][1]; m.m12 = r[1][2];
    m.m20 = r[2][0]; m.m21 = r[2][1]; m.m22 = r[2][2];
}

} // namespace

void OvexMatrix3x3::Multiply(const OvexMatrix3x3& a, const OvexMatrix3x3& b, OvexMatrix3x3& c)
{
    // Both inputs are copied into rows before c is written, which is why c may be a or b.
    Rows ra, rb, rc;
    ToRows(a, ra);
    ToRows(b, rb);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rc[i][j] = ra[i][0] * rb[0][j] + ra[i][1] * rb[1][j] + ra[i][2] * rb[2][j];
    FromRows(rc, c);
}

void OvexMatrix3x3::MapUV(float u, float v, float* uOut, float* vOut) const
{
    // The third row adds the translation: with identity and m20 = 0.5, u = 0 maps to 0.5.
    const float mappedU = m00 * u + m10 * v + m20;
    const float mappedV = m01 * u + m11 * v + m21;
    *uOut = mappedU;
    *vOut = mappedV;
}
