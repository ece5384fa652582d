#pragma once
// The texture-coordinate matrix of a shape: texture coordinates are row vectors [u v 1] times the matrix, so
// the translation sits in the third row.

class OvexMatrix3x3 {
public:
    OvexMatrix3x3() = default;
    OvexMatrix3x3(const OvexMatrix3x3&) = default;
    OvexMatrix3x3& operator=(const OvexMatrix3x3&) = default;
    virtual ~OvexMatrix3x3() = default;

    // c = a x b; c may be a or b.
    static void Multiply(const OvexMatrix3x3& a, const OvexMatrix3x3& b, OvexMatrix3x3& c);

    // [u v 1] x this.
    void MapUV(float u, float v, float* uOut, float* vOut) const;

    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;
    float m20 = 0, m21 = 0, m22 = 1;
};
