/*
 * Exercises the kit's 4 x 4 matrices and matrix stacks inside an opened kit. It covers how a
 * combine mode orders a new operation against the matrix already held, point and vector
 * transforms, load, store and inversion, and the error codes bad arguments leave. It also checks
 * that stacks push copies and refuse pops below their bottom level or through stale handles.
 */
#include <cmath>
#include <cstring>

#include "kitfixture.h"

namespace {

using MatrixTest = KitTest;

// Returns where m maps the point p, translation included, so each check reads as a point in and a
// point out.
RkV3d Apply(const RkMatrix& m, RkV3d p)
{
    RkV3d out;
    rkTransformPoint(&m, &p, &out);
    return out;
}

TEST_F(MatrixTest, CombineOrderDecidesWhichOperationActsFirst)
{
    // The matrix first translates by (1, 0, 0); then a rotation of 90 degrees about z is combined into it.
    struct Case {
        RkCombine combine;
        RkV3d origin; // where the point (0, 0, 0) ends up
    } cases[] = {
        {RkCombine::Replace, {0, 0, 0}},    // the rotation alone
        {RkCombine::Preconcat, {1, 0, 0}},  // rotate first (the origin stays), then translate
        {RkCombine::Postconcat, {0, 1, 0}}, // translate first, then rotate (1,0,0) onto (0,1,0)
    };
    for (const Case& c : cases) {
        // The translation is rebuilt with Replace on each pass, so every case starts from the same
        // matrix.
        RkMatrix m;
        rkTranslateMatrix(&m, 1, 0, 0, RkCombine::Replace);
        ASSERT_TRUE(rkRotateMatrix(&m, 0, 0, 1, 90, c.combine));
        ExpectNear(Apply(m, {0, 0, 0}), c.origin);
    }
}

TEST_F(MatrixTest, PointsAndVectorsTransform)
{
    RkMatrix m;
    rkScaleMatrix(&m, 2, 3, 4, RkCombine::Replace);
    // Postconcat puts the translation after the scale: (1, 1, 1) scales to (2, 3, 4), then moves
    // by one on each axis to (3, 4, 5).
    rkTranslateMatrix(&m, 1, 1, 1, RkCombine::Postconcat);
    ExpectNear(Apply(m, {1, 1, 1}), {3, 4, 5});
    RkV3d v{1, 1, 1}, out;
    rkTransformVector(&m, &v, &out);
    ExpectNear(out, {2, 3, 4}); // no translation for vectors

    RkMatrix r;
    rkRotateMatrix(&r, 0, 1, 0, 90, RkCombine::Replace); // right-handed: +z turns onto +x
    ExpectNear(Apply(r, {0, 0, 1}), {1, 0, 0});
    rkRotateMatrix(&r, 1, 0, 0, 90, RkCombine::Replace); // +y turns onto +z
    ExpectNear(Apply(r, {0, 1, 0}), {0, 0, 1});
}

TEST_F(MatrixTest, LoadStoreAndInvert)
{
    const float elements[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    RkMatrix m, inverse, product;
    rkLoadMatrix(&m, elements);
    float stored[16];
    rkStoreMatrix(&m, stored);
    EXPECT_EQ(0, std::memcmp(elements, stored, sizeof stored));
    ExpectNear(Apply(m, {0, 0, 0}), {5, 6, 7}); // translation in the fourth row
    ASSERT_TRUE(rkInvertMatrix(&m, &inverse));
    rkMultiplyMatrix(&m, &inverse, &product);
    // m times its inverse must give the identity, element by element, within rounding.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1 : 0, 1e-5f);

    RkMatrix singular;
    // A zero y scale flattens space onto a plane, so no inverse exists; rkInvertMatrix returns
    // null and sets SingularMatrix.
    rkScaleMatrix(&singular, 1, 0, 1, RkCombine::Replace);
    EXPECT_EQ(nullptr, rkInvertMatrix(&singular, &inverse));
    EXPECT_EQ(static_cast<int>(RkError::SingularMatrix), rkGetError());
}

TEST_F(MatrixTest, BadArgumentsFail)
{
    RkMatrix m;
    EXPECT_EQ(nullptr, rkRotateMatrix(&m, 0, 0, 0, 30, RkCombine::Preconcat));
    EXPECT_EQ(static_cast<int>(RkError::ZeroVector), rkGetError());
    rkClearError();
    EXPECT_EQ(nullptr, rkTranslateMatrix(&m, 1, 2, 3, static_cast<RkCombine>(0)));
    EXPECT_EQ(static_cast<int>(RkError::BadValue), rkGetError());
    EXPECT_EQ(nullptr, rkTranslateMatrix(nullptr, 1, 2, 3, RkCombine::Replace));
}

TEST_F(MatrixTest, StacksPushCopiesAndPopStopsAtTheBottom)
{
    RkMatrixStack* stack = rkGetModellingStack();
    ASSERT_NE(nullptr, stack);
    EXPECT_EQ(1, rkMatrixStackDepth(stack));
    rkTranslateMatrix(rkMatrixStackTop(stack), 1, 2, 3, RkCombine::Replace);
    for (int i = 0; i < 100; ++i) // grows past any initial depth
        ASSERT_TRUE(rkPushMatrix(stack));
    ExpectNear(Apply(*rkMatrixStackTop(stack), {0, 0, 0}), {1, 2, 3});
    // Overwrites the pushed copy, so popping back shows that the bottom level kept its own
    // translation.
    rkIdentityMatrix(rkMatrixStackTop(stack));
    ASSERT_TRUE(rkPopMatrixToDepth(stack, 1));
    ExpectNear(Apply(*rkMatrixStackTop(stack), {0, 0, 0}), {1, 2, 3});
    // At depth 1 the bottom level cannot be popped, so the call fails with StackEmpty.
    EXPECT_FALSE(rkPopMatrix(stack));
    EXPECT_EQ(static_cast<int>(RkError::StackEmpty), rkGetError());

    RkMatrixStack* own = rkCreateMatrixStack(8);
    EXPECT_EQ(1, rkMatrixStackDepth(own));
    rkDestroyMatrixStack(own);
    // The first error sticks, so without clearing, StackEmpty would still be reported instead of
    // BadHandle.
    rkClearError();
    EXPECT_EQ(0, rkMatrixStackDepth(own)); // a stale handle is refused
    EXPECT_EQ(static_cast<int>(RkError::BadHandle), rkGetError());
}

} // namespace
