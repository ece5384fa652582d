// Matrices (row vectors, translation in the fourth row) and matrix stacks.

#include <cmath>
#include <numbers>

#include "platform/renderkit/rkobjects.h"

namespace rk {

RkV3d Add(RkV3d a, RkV3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
RkV3d Sub(RkV3d a, RkV3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
RkV3d Scale(RkV3d a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(RkV3d a, RkV3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
RkV3d Cross(RkV3d a, RkV3d b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(RkV3d a) { return std::sqrt(Dot(a, a)); }

bool Normalize(RkV3d& a)
{
    float length = Length(a);
    // Fails, leaving the vector unchanged, when its length is 1e-12 or less, NaN or infinite; the
    // negated test also catches NaN.
    if (!(length > 1e-12f) || !std::isfinite(length))
        return false;
    a = Scale(a, 1 / length);
    return true;
}

// Product a·b. With row vectors, a point times this product goes through a first, then b.
RkMatrix Multiply(const RkMatrix& a, const RkMatrix& b)
{
    RkMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

RkMatrix Rotation(RkV3d axis, float degrees)
{
    double angle = degrees * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(angle));
    float s = static_cast<float>(std::sin(angle));
    float t = 1 - c;
    // The axis must already be unit length, as rkRotateMatrix ensures; entries outside the
    // upper-left 3x3 keep RkMatrix's default values. For axis z at 90 degrees c is 0 and s is 1,
    // so m[0][1] is 1 and the x axis row (1,0,0) becomes (0,1,0).
    float x = axis.x, y = axis.y, z = axis.z;
    // Right-handed rotation for row vectors: the transpose of the column-vector form.
    RkMatrix r;
    r.m[0][0] = t * x * x + c;     r.m[0][1] = t * x * y + s * z; r.m[0][2] = t * x * z - s * y;
    r.m[1][0] = t * x * y - s * z; r.m[1][1] = t * y * y + c;     r.m[1][2] = t * y * z + s * x;
    r.m[2][0] = t * x * z + s * y; r.m[2][1] = t * y * z - s * x; r.m[2][2] = t * z * z + c;
    return r;
}

// Determinant of the upper-left 3x3 only, by cofactors along the first row; translation and the
// fourth column don't enter it.
float Determinant3(const RkMatrix& m)
{
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

bool Invert(const RkMatrix& m, RkMatrix& inverse)
{
    // Gauss-Jordan with partial pivoting on the full 4x4 matrix.
    double a[4][8];
    // The matrix is widened to double and set beside the identity; row operations that turn the
    // left half into the identity turn the right half into the inverse.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m.m[i][j];
            a[i][j + 4] = i == j ? 1 : 0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        // The largest remaining entry in the column is the pivot; if even it is 1e-20 or smaller,
        // or NaN, the matrix counts as singular and inverse is left unwritten.
        if (!(std::fabs(a[pivot][col]) > 1e-20))
            return false;
        if (pivot != col)
            for (int j = 0; j < 8; ++j)
                std::swap(a[pivot][j], a[col][j]);
        double scale = 1 / a[col][col];
        for (int j = 0; j < 8; ++j)
            a[col][j] *= scale;
        // Every other row, above and below, is cleared in this column, so no back substitution is
        // needed afterwards.
        for (int row = 0; row < 4; ++row) {
            if (row == col || a[row][col] == 0)
                continue;
            double factor = a[row][col];
            for (int j = 0; j < 8; ++j)
                a[row][j] -= factor * a[col][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            inverse.m[i][j] = static_cast<float>(a[i][j + 4]);
    return true;
}

RkV3d TransformPoint(const RkMatrix& m, RkV3d p)
{
    RkV3d r{p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
    // w is the point's fourth coordinate with an implied 1; the divide is skipped when w is 1, as
    // for affine matrices, and when w is 0, where the point is returned undivided.
    float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    if (w != 1 && w != 0)
        r = Scale(r, 1 / w);
    return r;
}

RkV3d TransformVector(const RkMatrix& m, RkV3d v)
{
    // The fourth row is left out, so translation moves points but never directions.
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

bool ValidCombine(RkCombine combine)
{
    return combine == RkCombine::Replace || combine == RkCombine::Preconcat || combine == RkCombine::Postconcat;
}

// Preconcat multiplies operation·matrix so points take the operation first; Postconcat,
// matrix·operation, takes it last. With matrix a translation by (5,0,0) and operation a scale by
// 2, the point (1,0,0) becomes (7,0,0) preconcatenated and (12,0,0) postconcatenated.
RkMatrix Combine(const RkMatrix& matrix, const RkMatrix& operation, RkCombine combine)
{
    switch (combine) {
    case RkCombine::Replace:
        return operation;
    case RkCombine::Preconcat:
        return Multiply(operation, matrix);
    case RkCombine::Postconcat:
        return Multiply(matrix, operation);
    }
    // Reached only for values outside the three; Apply rejects those before calling.
    return matrix;
}

} // namespace rk

namespace {

RkMatrix* Apply(RkMatrix* matrix, const RkMatrix& operation, RkCombine combine)
{
    if (!matrix)
        return rk::Fail(RkError::NullArgument);
    if (!rk::ValidCombine(combine))
        return rk::Fail(RkError::BadValue);
    *matrix = rk::Combine(*matrix, operation, combine);
    return matrix;
}

// Made on first need by rkGetModellingStack and cleared when that stack is destroyed, so a later
// call makes a new one.
RkMatrixStack* modellingStack = nullptr;

} // namespace

// Matrices aren't registered, so the functions below check them only for null.
RkMatrix* rkCreateMatrix() { return new RkMatrix; }

void rkDestroyMatrix(RkMatrix* matrix) { delete matrix; }

RkMatrix* rkIdentityMatrix(RkMatrix* matrix)
{
    if (!matrix)
        return rk::Fail(RkError::NullArgument);
    *matrix = RkMatrix{};
    return matrix;
}

RkMatrix* rkCopyMatrix(const RkMatrix* from, RkMatrix* to)
{
    if (!from || !to)
        return rk::Fail(RkError::NullArgument);
    *to = *from;
    return to;
}

// Row-major: element i lands in row i/4, column i%4, so elements 12 to 14 are the translation.
RkMatrix* rkLoadMatrix(RkMatrix* matrix, const float elements[16])
{
    if (!matrix || !elements)
        return rk::Fail(RkError::NullArgument);
    for (int i = 0; i < 16; ++i)
        matrix->m[i / 4][i % 4] = elements[i];
    return matrix;
}

const RkMatrix* rkStoreMatrix(const RkMatrix* matrix, float elements[16])
{
    if (!matrix || !elements)
        return rk::Fail(RkError::NullArgument);
    for (int i = 0; i < 16; ++i)
        elements[i] = matrix->m[i / 4][i % 4];
    return matrix;
}

// result may be a or b: the product is built in a separate value before it's assigned.
RkMatrix* rkMultiplyMatrix(const RkMatrix* a, const RkMatrix* b, RkMatrix* result)
{
    if (!a || !b || !result)
        return rk::Fail(RkError::NullArgument);
    *result = rk::Multiply(*a, *b);
    return result;
}

RkMatrix* rkInvertMatrix(const RkMatrix* matrix, RkMatrix* result)
{
    if (!matrix || !result)
        return rk::Fail(RkError::NullArgument);
    RkMatrix inverse;
    // Computed into a local, so a singular matrix leaves result untouched.
    if (!rk::Invert(*matrix, inverse))
        return rk::Fail(RkError::SingularMatrix);
    *result = inverse;
    return result;
}

RkMatrix* rkTransformMatrix(RkMatrix* matrix, const RkMatrix* operation, RkCombine combine)
{
    if (!operation)
        return rk::Fail(RkError::NullArgument);
    return Apply(matrix, *operation, combine);
}

RkMatrix* rkTranslateMatrix(RkMatrix* matrix, float x, float y, float z, RkCombine combine)
{
    RkMatrix t;
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    return Apply(matrix, t, combine);
}

RkMatrix* rkScaleMatrix(RkMatrix* matrix, float x, float y, float z, RkCombine combine)
{
    RkMatrix s;
    s.m[0][0] = x;
    s.m[1][1] = y;
    s.m[2][2] = z;
    return Apply(matrix, s, combine);
}

RkMatrix* rkRotateMatrix(RkMatrix* matrix, float ax, float ay, float az, float degrees, RkCombine combine)
{
    RkV3d axis{ax, ay, az};
    // A zero or non-finite axis fails with ZeroVector before the matrix is even checked for null.
    if (!rk::Normalize(axis))
        return rk::Fail(RkError::ZeroVector);
    return Apply(matrix, rk::Rotation(axis, degrees), combine);
}

RkV3d* rkTransformPoint(const RkMatrix* matrix, const RkV3d* point, RkV3d* result)
{
    if (!matrix || !point || !result)
        return rk::Fail(RkError::NullArgument);
    *result = rk::TransformPoint(*matrix, *point);
    return result;
}

RkV3d* rkTransformVector(const RkMatrix* matrix, const RkV3d* vector, RkV3d* result)
{
    if (!matrix || !vector || !result)
        return rk::Fail(RkError::NullArgument);
    *result = rk::TransformVector(*matrix, *vector);
    return result;
}

// --- stacks ---------------------------------------------------------------------------------------------

RkMatrixStack* rkCreateMatrixStack(int initialDepth)
{
    auto stack = new RkMatrixStack;
    // Only capacity is reserved; an initialDepth outside 1..4095 falls back to room for 8.
    stack->entries.reserve(initialDepth > 0 && initialDepth < 4096 ? initialDepth : 8);
    rk::Register(stack, rk::Kind::MatrixStack);
    return stack;
}

void rkDestroyMatrixStack(RkMatrixStack* stack)
{
    if (!rk::Check(stack, rk::Kind::MatrixStack))
        return;
    if (stack == modellingStack)
        modellingStack = nullptr;
    rk::Unregister(stack);
    delete stack;
}

RkMatrixStack* rkGetModellingStack()
{
    if (!rk::IsOpen())
        return rk::Fail(RkError::NotOpen);
    if (!modellingStack)
        modellingStack = rkCreateMatrixStack(32);
    return modellingStack;
}

RkMatrix* rkMatrixStackTop(RkMatrixStack* stack)
{
    if (!rk::Check(stack, rk::Kind::MatrixStack))
        return nullptr;
    // The pointer aims into the stack's storage; a push that grows it past its capacity moves the
    // entries, so fetch the top again after pushing.
    return &stack->entries.back();
}

int rkPushMatrix(RkMatrixStack* stack)
{
    if (!rk::Check(stack, rk::Kind::MatrixStack))
        return 0;
    // The new top starts as a copy of the one below it, so changes after a push are undone by the
    // matching pop.
    RkMatrix top = stack->entries.back();
    stack->entries.push_back(top);
    return 1;
}

int rkPopMatrix(RkMatrixStack* stack)
{
    if (!rk::Check(stack, rk::Kind::MatrixStack))
        return 0;
    // The bottom entry is never popped, so a stack of one fails with StackEmpty.
    if (stack->entries.size() <= 1)
        return rk::Fail(RkError::StackEmpty, 0);
    stack->entries.pop_back();
    return 1;
}

int rkMatrixStackDepth(const RkMatrixStack* stack)
{
    if (!rk::Check(stack, rk::Kind::MatrixStack))
        return 0;
    return static_cast<int>(stack->entries.size());
}

int rkPopMatrixToDepth(RkMatrixStack* stack, int depth)
{
    if (!rk::Check(stack, rk::Kind::MatrixStack))
        return 0;
    // depth must lie between 1 and the current size, so resize only ever shrinks: from depth 5,
    // depth 3 drops the two top matrices.
    if (depth < 1 || depth > static_cast<int>(stack->entries.size()))
        return rk::Fail(RkError::BadValue, 0);
    stack->entries.resize(depth);
    return 1;
}
