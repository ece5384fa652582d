/*
 * Builds clumps through the modelling calls and checks what the kit then holds: each primitive's
 * vertex and polygon counts, outward normals, placement by the modelling matrix, prototype copies,
 * nested clumps, the stacks' depths afterwards, and the error code each misuse leaves.
 * Modelling::Build opens one model and one clump, runs a body, and returns what clump end gave.
 * Triangle adds three vertices and one polygon naming them. Every test runs inside KitTest's
 * opened kit and destroys each clump it builds before teardown.
 */
#include "modelling_support.h"

#include "world3d/modelling/mdltokens.h"
#include "world3d/modelling/modelling.h"

#include <functional>

namespace {

using modelling_test::KitTest;

class Modelling : public KitTest {
protected:
    // Builds one clump from `body` inside a model; the clump, or null.
    RkClump* Build(const std::function<void()>& body)
    {
        // EXPECT rather than ASSERT, so the body and both ends still run after a failed step and
        // the context is left closed for the next case.
        EXPECT_TRUE(mdlModelBegin());
        EXPECT_TRUE(mdlClumpBegin());
        body();
        // Null when clump end fails, as it does for a clump with nothing in it; callers check.
        RkClump* clump = mdlClumpEnd();
        EXPECT_TRUE(mdlModelEnd());
        return clump;
    }

    void Triangle()
    {
        mdlVertex(0, 0, 0, nullptr, nullptr);
        mdlVertex(1, 0, 0, nullptr, nullptr);
        mdlVertex(0, 1, 0, nullptr, nullptr);
        // Vertex numbers count from 1 in the order of the mdlVertex calls, so 1, 2, 3 name the
        // three just added; the third, at (0, 1, 0), is what NestedClumps reads back with y 1.
        const int numbers[] = {1, 2, 3};
        mdlPolygon(3, numbers);
    }
};

TEST_F(Modelling, PrimitiveCounts)
{
    struct Case {
        const char* name;
        std::function<int()> make;
        int vertices;
        int polygons;
    };
    // For level n ≥ 1 the sphere rows give 8·n² polygons and 4·n² + 2 vertices (level 3: 72 and
    // 38; the same rule gives level 8's 512 and 258 in the budget tests). The hemisphere rows give
    // 4·n² polygons and 2·n² + 2·n + 1 vertices (level 3: 36 and 25). Level 0 yields a block's 8
    // and 6.
    const Case cases[] = {
        {"cylinder 8", [] { return mdlCylinder(2, 1, 0.5f, 8); }, 16, 8},
        {"cone 6", [] { return mdlCone(2, 1, 6); }, 7, 6},
        {"disc 5", [] { return mdlDisc(1, 1, 5); }, 6, 5},
        {"block", [] { return mdlBlock(1, 2, 3); }, 8, 6},
        {"sphere 0", [] { return mdlSphere(2, 0); }, 8, 6},
        {"sphere 1", [] { return mdlSphere(1, 1); }, 6, 8},
        {"sphere 3", [] { return mdlSphere(1, 3); }, 38, 72},
        {"hemisphere 1", [] { return mdlHemisphere(1, 1); }, 5, 4},
        {"hemisphere 3", [] { return mdlHemisphere(1, 3); }, 25, 36},
    };
    for (const Case& c : cases) {
        // Each case builds inside its own model, so a failing primitive is reported under its name
        // and the next case starts from an idle context.
        RkClump* clump = Build([&] { EXPECT_TRUE(c.make()) << c.name; });
        ASSERT_NE(clump, nullptr) << c.name;
        EXPECT_EQ(rkGetClumpNumVertices(clump), c.vertices) << c.name;
        EXPECT_EQ(rkGetClumpNumPolygons(clump), c.polygons) << c.name;
        EXPECT_EQ(rkGetError(), 0) << c.name;
        rkDestroyClump(clump);
    }
}

// Every face of a closed primitive faces away from its centre, so none is culled seen from outside.
TEST_F(Modelling, PrimitivesFaceOutward)
{
    struct Case {
        const char* name;
        std::function<int()> make;
        RkV3d centre;
    };
    const Case cases[] = {
        {"cylinder", [] { return mdlCylinder(2, 1, 1, 12); }, {0, 1, 0}},
        {"cone", [] { return mdlCone(2, 1, 12); }, {0, 0.2f, 0}},
        {"disc", [] { return mdlDisc(0, 1, 12); }, {0, -1, 0}},
        {"block", [] { return mdlBlock(1, 2, 3); }, {0, 0, 0}},
        {"sphere", [] { return mdlSphere(1, 4); }, {0, 0, 0}},
        {"hemisphere", [] { return mdlHemisphere(1, 4); }, {0, -0.1f, 0}},
    };
    for (const Case& c : cases) {
        RkClump* clump = Build([&] { c.make(); });
        ASSERT_NE(clump, nullptr) << c.name;
        // The polygon's centroid minus the case's centre, dotted with the polygon's normal, is
        // positive only when the normal points away from that centre; a face centred at (0, 0, 1)
        // with normal (0, 0, 1) gives 1.
        for (int i = 0; i < rkGetClumpNumPolygons(clump); ++i) {
            RkPolygon* polygon = rkGetClumpPolygon(clump, i);
            // At most four vertex numbers are read, and the centroid divides by the count actually
            // returned.
            int numbers[4];
            const int count = rkGetPolygonVertices(polygon, numbers, 4);
            RkV3d centroid;
            for (int k = 0; k < count; ++k) {
                RkV3d p;
                rkGetVertex(clump, numbers[k], &p, nullptr, nullptr);
                centroid.x += p.x / static_cast<float>(count);
                centroid.y += p.y / static_cast<float>(count);
                centroid.z += p.z / static_cast<float>(count);
            }
            const RkV3d n = rkGetPolygonNormal(polygon);
            // A centre lying in a face's plane would give exactly 0 and fail the strict check, so
            // each case's centre must sit off every face plane.
            const float outward = n.x * (centroid.x - c.centre.x) + n.y * (centroid.y - c.centre.y)
                + n.z * (centroid.z - c.centre.z);
            EXPECT_GT(outward, 0) << c.name << " polygon " << i;
        }
        rkDestroyClump(clump);
    }
}

TEST_F(Modelling, PrimitivesArePlacedByTheCurrentMatrix)
{
    RkClump* clump = Build([] {
        // Preconcat on the top of the modelling stack moves everything made afterwards 10 along x:
        // the apex, vertex 1, lands at (10, 1), and base vertex 2 at x 11.
        rkTranslateMatrix(rkMatrixStackTop(rkGetModellingStack()), 10, 0, 0, RkCombine::Preconcat);
        mdlCone(1, 1, 4);
    });
    ASSERT_NE(clump, nullptr);
    RkV3d apex, base;
    rkGetVertex(clump, 1, &apex, nullptr, nullptr);
    rkGetVertex(clump, 2, &base, nullptr, nullptr);
    EXPECT_FLOAT_EQ(apex.x, 10);
    EXPECT_FLOAT_EQ(apex.y, 1);
    EXPECT_FLOAT_EQ(base.x, 11);
    rkDestroyClump(clump);
}

TEST_F(Modelling, PrototypeInstancesAreIndependentCopies)
{
    ASSERT_TRUE(mdlModelBegin());
    ASSERT_TRUE(mdlProtoBegin("leaf"));
    Triangle();
    ASSERT_TRUE(mdlProtoEnd());
    ASSERT_TRUE(mdlClumpBegin());
    // Set inside the clump before either copy; the second copy's polygon is then expected to have
    // no red.
    mdlColor(0, 1, 0);
    ASSERT_TRUE(mdlProtoInstance("leaf"));
    // Moves only the copy made after it. Vertices 1 to 3 belong to the first copy and 4 to 6 to
    // the second, so vertex 1 stays at z 0 and vertex 4 sits at z 5.
    rkTranslateMatrix(rkMatrixStackTop(rkGetModellingStack()), 0, 0, 5, RkCombine::Preconcat);
    ASSERT_TRUE(mdlProtoInstance("leaf"));
    EXPECT_FALSE(mdlProtoInstance("Leaf")); // names match with case
    // Clearing this code keeps the final zero-error check about the successful calls alone.
    EXPECT_EQ(rkGetError(), 30);
    rkClearError();
    RkClump* clump = mdlClumpEnd();
    ASSERT_TRUE(mdlModelEnd()); // frees the prototype; the copies stay
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(rkGetClumpNumVertices(clump), 6);
    EXPECT_EQ(rkGetClumpNumPolygons(clump), 2);
    RkV3d first, second;
    rkGetVertex(clump, 1, &first, nullptr, nullptr);
    rkGetVertex(clump, 4, &second, nullptr, nullptr);
    EXPECT_FLOAT_EQ(first.z, 0);
    EXPECT_FLOAT_EQ(second.z, 5);
    EXPECT_FLOAT_EQ(rkGetMaterialColor(rkGetPolygonMaterial(rkGetClumpPolygon(clump, 1))).r, 0);
    EXPECT_EQ(rkGetError(), 0);
    rkDestroyClump(clump);
}

TEST_F(Modelling, NestedClumpsBecomeChildrenWithTheirMatrices)
{
    ASSERT_TRUE(mdlModelBegin());
    ASSERT_TRUE(mdlClumpBegin());
    Triangle();
    // The translation in force when the inner clump begins becomes that clump's own matrix, with
    // row 3 holding y 2. It is not applied to the inner vertices, and vertex 3 stays at y 1.
    rkTranslateMatrix(rkMatrixStackTop(rkGetModellingStack()), 0, 2, 0, RkCombine::Preconcat);
    ASSERT_TRUE(mdlClumpBegin());
    Triangle();
    // Inner clump end returns the child; the outer clump end then returns the parent that holds
    // it.
    RkClump* inner = mdlClumpEnd();
    ASSERT_NE(inner, nullptr);
    RkClump* outer = mdlClumpEnd();
    ASSERT_TRUE(mdlModelEnd());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(rkGetFirstChildClump(outer), inner);
    EXPECT_EQ(rkGetClumpParent(inner), outer);
    RkMatrix m;
    rkGetClumpMatrix(inner, &m);
    EXPECT_FLOAT_EQ(m.m[3][1], 2);
    rkGetClumpMatrix(outer, &m);
    EXPECT_FLOAT_EQ(m.m[3][1], 0);
    // The inner clump's vertices are in its own frame.
    RkV3d p;
    rkGetVertex(inner, 3, &p, nullptr, nullptr);
    EXPECT_FLOAT_EQ(p.y, 1);
    rkDestroyClump(outer);
}

TEST_F(Modelling, StacksComeBackAfterModelsAndFailures)
{
    // Depths taken before any model; both a full build and a failed model end must bring the
    // stacks back to them.
    const int matrices = rkMatrixStackDepth(rkGetModellingStack());
    const int materials = rkMaterialStackDepth();
    RkClump* clump = Build([this] { Triangle(); mdlClumpBegin(); Triangle(); mdlClumpEnd(); });
    ASSERT_NE(clump, nullptr);
    rkDestroyClump(clump);
    EXPECT_EQ(rkMatrixStackDepth(rkGetModellingStack()), matrices);
    EXPECT_EQ(rkMaterialStackDepth(), materials);

    // Model end with a clump still open destroys it and puts everything back.
    ASSERT_TRUE(mdlModelBegin());
    ASSERT_TRUE(mdlClumpBegin());
    Triangle();
    // Ending the model with the clump still open fails with 34 and unwinds what the clump had
    // pushed.
    EXPECT_FALSE(mdlModelEnd());
    EXPECT_EQ(rkGetError(), 34);
    EXPECT_EQ(rkMatrixStackDepth(rkGetModellingStack()), matrices);
    EXPECT_EQ(rkMaterialStackDepth(), materials);
    EXPECT_TRUE(mdlModelBegin()); // the context is idle again
    EXPECT_TRUE(mdlModelEnd());
}

TEST_F(Modelling, ErrorTable)
{
    struct Case {
        const char* name;
        std::function<bool()> fails; // true when the operation failed
        int error;
    };
    // Runs op inside an open model and clump, then ends the model whatever op returned, so every
    // case leaves the context idle.
    auto inClump = [](const std::function<bool()>& op) {
        return [op] {
            mdlModelBegin();
            mdlClumpBegin();
            const bool failed = op();
            mdlModelEnd();
            return failed;
        };
    };
    const int three[] = {1, 2, 3};
    const float zero[] = {0, 0, 0};
    // Each lambda returns true when its operation failed; the number beside it is the code
    // rkGetError must hold afterwards.
    const Case cases[] = {
        {"model begin twice", [] { mdlModelBegin(); const bool f = !mdlModelBegin(); mdlModelEnd(); return f; }, 32},
        {"model end without model", [] { return !mdlModelEnd(); }, 33},
        {"clump end without clump", [] { return !mdlClumpEnd(); }, 33},
        {"empty clump", [] { mdlModelBegin(); mdlClumpBegin(); const bool f = !mdlClumpEnd(); mdlModelEnd(); return f; }, 7},
        {"vertex without clump", [] { return !mdlVertex(0, 0, 0, nullptr, nullptr); }, 38},
        {"polygon without clump", [&] { return !mdlPolygon(3, three); }, 38},
        {"hints without clump", [] { return !mdlHints(1); }, 38},
        {"prototype outside model", [] { return !mdlProtoBegin("p"); }, 36},
        {"prototype in clump", inClump([] { return !mdlProtoBegin("p"); }), 35},
        {"prototype without name", [] { mdlModelBegin(); const bool f = !mdlProtoBegin(nullptr); mdlModelEnd(); return f; }, 1},
        {"prototype end without prototype", [] { mdlModelBegin(); const bool f = !mdlProtoEnd(); mdlModelEnd(); return f; }, 33},
        {"unknown prototype", inClump([] { return !mdlProtoInstance("none"); }), 30},
        {"cylinder radii of two signs", inClump([] { return !mdlCylinder(1, 1, -1, 8); }), 11},
        {"cone of two sides", inClump([] { return !mdlCone(1, 1, 2); }), 11},
        {"sphere too fine", inClump([] { return !mdlSphere(1, MDL_MAX_SPHERE_LEVEL + 1); }), 11},
        {"zero normal", inClump([&] { return !mdlVertex(0, 0, 0, nullptr, zero); }), 31},
        {"two-vertex polygon", inClump([&] { return !mdlPolygon(2, three); }), 40},
        {"polygon of 257", inClump([&] { return !mdlPolygon(257, three); }), 41},
        {"vertex number beyond", inClump([&] { mdlVertex(0, 0, 0, nullptr, nullptr); return !mdlPolygon(3, three); }), 24},
        {"texture modes past the last bit", [] { return !mdlTextureModes(kRkTextureModeLimit); }, 56},
        {"hint bits 8", inClump([] { return !mdlHints(8); }), 47},
        {"alignment 5", inClump([] { return !mdlAxisAlignment(5); }), 49},
        {"geometry sampling 4", [] { return !mdlGeometrySampling(4); }, 27},
        {"light sampling 3", [] { return !mdlLightSampling(3); }, 29},
        {"texture not on the path", [] { return !mdlTexture("absent.bmp"); }, 13},
        {"format letter", [] { ShapeText t{std::string("1")}; int n; return mdlReadArgs(t, "x", {n}) == 0; }, 71},
    };
    for (const Case& c : cases) {
        // Cleared first, so a code left by the previous case cannot satisfy this one.
        rkClearError();
        EXPECT_TRUE(c.fails()) << c.name;
        EXPECT_EQ(rkGetError(), c.error) << c.name;
    }
    EXPECT_EQ(mdlGetLastError(), 80); // the kit keeps codes above 71 as 71
}

TEST_F(Modelling, FreeClumpNeedsNoModel)
{
    // A clump begun with no model open; clump end with an out parameter stores the clump there and
    // also returns it.
    ASSERT_TRUE(mdlClumpBegin());
    // Blue is set for this clump only; the check below shows the material outside still has red 1.
    mdlColor(0, 0, 1);
    Triangle();
    RkClump* clump = nullptr;
    EXPECT_EQ(mdlClumpEnd(&clump), clump);
    ASSERT_NE(clump, nullptr);
    EXPECT_FLOAT_EQ(rkGetMaterialColor(rkGetPolygonMaterial(rkGetClumpPolygon(clump, 0))).b, 1);
    // The colour belonged to the clump: the material outside is untouched.
    EXPECT_FLOAT_EQ(rkGetMaterialColor(rkGetCurrentMaterial()).r, 1);
    rkDestroyClump(clump);
}

} // namespace
