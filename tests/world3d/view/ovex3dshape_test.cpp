// Ovex3DShape: primitives from an appearance record, the texture-coordinate matrix, placement, bounding box
// and collision.

#include "ovex3dfixture.h"

#include "world3d/view/ovex3dshape.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Each test gets a fresh Ovex3DShape built with a null argument after the base fixture has
// initialised the device, and CreateNode must succeed because the tests read the node back through
// parenting, the bounding box and the transforms.
class ShapeTest : public Ovex3DTest {
protected:
    void SetUp() override
    {
        Ovex3DTest::SetUp();
        shape = std::make_unique<Ovex3DShape>(nullptr);
        ASSERT_NE(nullptr, shape->CreateNode());
    }
    void TearDown() override
    {
        // The shape is released before the base TearDown calls Ovex3DUninit, so it is destroyed
        // while the device is still initialised.
        shape.reset();
        Ovex3DTest::TearDown();
    }

    std::unique_ptr<Ovex3DShape> shape;
};

// The only flag set is the shape-hints one, so nothing but the vertex ordering is specified. Tests
// call this again before each primitive because building writes defaults back into the state it is
// given.
_Ovex3dState ReversedState()
{
    _Ovex3dState state;
    state.flags = OVEX3D_STATE_SHAPE_HINTS;
    state.vertexOrdering = OVEX3D_ORDER_REVERSED;
    return state;
}

TEST_F(ShapeTest, ConePartsChooseSidesAndBottom)
{
    // Bottom and sides give 10 polygons each, and all parts give their sum, 20.
    struct Case {
        int parts;
        int polygons;
    } cases[] = {{OVEX3D_PART_BOTTOM, 10}, {OVEX3D_PART_SIDES, 10}, {OVEX3D_PART_ALL, 20}};
    for (const auto& c : cases) {
        _Ovex3dState state;
        RkClump* clump = shape->SetShapeCone(c.parts, 1, 2, &state);
        ASSERT_NE(nullptr, clump) << c.parts;
        EXPECT_EQ(c.polygons, Ovex3DGetShapeNumPolygons(clump)) << c.parts;
        // Every build parents the clump under the shape's node and records the shape as the
        // clump's data pointer.
        EXPECT_EQ(shape->pGetNode(), rkGetClumpParent(clump));
        EXPECT_EQ(shape.get(), Ovex3DShapeGetDataPointer(clump));
    }
    // Only the bottom: every polygon faces down.
    _Ovex3dState state;
    RkClump* bottom = shape->SetShapeCone(OVEX3D_PART_BOTTOM, 1, 2, &state);
    for (int i = 0; i < Ovex3DGetShapeNumPolygons(bottom); ++i)
        EXPECT_LT(rkGetPolygonNormal(rkGetClumpPolygon(bottom, i)).y, 0);
}

TEST_F(ShapeTest, CylinderHasSidesTopAndBottomFacingOut)
{
    _Ovex3dState state;
    RkClump* clump = shape->SetShapeCylinder(OVEX3D_PART_ALL, 1, 2, &state);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(30, Ovex3DGetShapeNumPolygons(clump));
    // The cylinder of height 2 is built from y = 0 up, so (0, 1, 0) is its middle in clump
    // coordinates, and all 30 polygons must face away from it.
    EXPECT_EQ(30, FacingFrom(clump, {0, 1, 0}).outward);
    // The node centres the figure, which is built from y = 0 up.
    float b[6];
    // Judging by the checks, b[1] and b[4] are the lowest and highest y. The node's offset moves
    // the built range 0..2 to -1..1.
    shape->GetShapeBBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_NEAR(-1, b[1], 1e-5);
    EXPECT_NEAR(1, b[4], 1e-5);
}

TEST_F(ShapeTest, ReversedVertexOrderingTurnsPrimitivesInside)
{
    _Ovex3dState plain;
    // The same 2-unit cube faces all six sides away from its centre in plain order and all six
    // towards it when reversed.
    EXPECT_EQ(6, FacingFrom(shape->SetShapeCube(2, 2, 2, &plain), {0, 0, 0}).outward);
    _Ovex3dState reversed = ReversedState();
    EXPECT_EQ(6, FacingFrom(shape->SetShapeCube(2, 2, 2, &reversed), {0, 0, 0}).inward);
    reversed = ReversedState();
    EXPECT_EQ(162, FacingFrom(shape->SetShapeSphere(1, &reversed), {0, 0, 0}).inward);
    reversed = ReversedState();
    RkClump* cone = shape->SetShapeCone(OVEX3D_PART_ALL, 1, 2, &reversed);
    // The cone of height 2 is built from y = 0 up, so (0, 0.5, 0) lies inside it.
    EXPECT_EQ(20, FacingFrom(cone, {0, 0.5f, 0}).inward);
}

// A texture wraps once round the side of a cone or cylinder, s from the seam at the back (-z) counter-clockwise
// seen from above and t from the bottom up; each cap is a circle cut out of the texture's square, the top
// upright when tilted towards +z, the bottom when tilted towards -z. The node centres the figure, which is
// built from y = 0 up.
TEST_F(ShapeTest, ConesAndCylindersCarryTheTextureCoordinatesOfAWrappedTexture)
{
    constexpr float kRadius = 2, kHeight = 4;
    const std::pair<const char*, bool> figures[] = {{"cone", true}, {"cylinder", false}};
    for (const auto& [name, cone] : figures) {
        _Ovex3dState state;
        RkClump* clump = cone ? shape->SetShapeCone(OVEX3D_PART_ALL, kRadius, kHeight, &state)
                              : shape->SetShapeCylinder(OVEX3D_PART_ALL, kRadius, kHeight, &state);
        ASSERT_NE(nullptr, clump) << name;
        int sides = 0, caps = 0;
        // Clump vertices are numbered from 1.
        for (int vertex = 1; vertex <= rkGetClumpNumVertices(clump); ++vertex) {
            RkV3d p, n;
            rkGetVertex(clump, vertex, &p, nullptr, &n);
            const RkUV st = TextureST(clump, vertex);
            // Cap vertices are told apart by a normal that points almost straight up or down; cone
            // sides lean, but never that far.
            if (std::fabs(n.y) > 0.99f) {
                ++caps;
                const float up = n.y > 0 ? -1.0f : 1.0f;
                // s = 0.5 + x / (2r) maps x from -r..r onto 0..1. With r = 2 and x = 1, s = 0.75.
                // For the top cap, t = 0.5 - z / 4, so z = 2 gives t = 0; the bottom cap flips the
                // sign.
                EXPECT_NEAR(0.5f + p.x / (2 * kRadius), st.u, 1e-4f) << name << " cap vertex " << vertex;
                EXPECT_NEAR(0.5f + up * p.z / (2 * kRadius), st.v, 1e-4f) << name << " cap vertex " << vertex;
                continue;
            }
            ++sides;
            // The angle round the axis from the back, read off the normal (a cone's apex has no place of its own).
            float along = std::atan2(-n.x, -n.z) / (2 * std::numbers::pi_v<float>);
            along += along < 0 ? 1 : 0;
            // TextureApart accepts a seam vertex whether it carries 0 or 1.
            EXPECT_LT(TextureApart(along, st.u), 1e-4f) << name << " side vertex " << vertex << " s " << st.u;
            EXPECT_TRUE(st.u >= 0 && st.u <= 1) << name << " side vertex " << vertex;
            // Side t is the height fraction, so y = 2 with kHeight = 4 gives t = 0.5.
            EXPECT_NEAR(p.y / kHeight, st.v, 1e-4f) << name << " side vertex " << vertex;
        }
        EXPECT_GT(sides, 0) << name;
        EXPECT_GT(caps, 0) << name;
    }
}

TEST_F(ShapeTest, StateWithoutSamplingComesOutSolidAndSmoothAndSaysSo)
{
    _Ovex3dState state;
    RkClump* cube = shape->SetShapeCube(1, 1, 1, &state);
    ASSERT_NE(nullptr, cube);
    // With no sampling flags passed in, the build chooses solid drawing and vertex lighting and
    // sets both flags in the caller's state to say so.
    EXPECT_TRUE(state.flags & OVEX3D_STATE_GEOMETRY_SAMPLING);
    EXPECT_EQ(OVEX3D_DRAW_SOLID, state.geometrySampling);
    EXPECT_TRUE(state.flags & OVEX3D_STATE_LIGHT_SAMPLING);
    EXPECT_EQ(OVEX3D_LIGHT_VERTEX, state.lightSampling);
    RkMaterial* material = rkGetPolygonMaterial(rkGetClumpPolygon(cube, 0));
    EXPECT_EQ(RkGeometrySampling::Solid, rkGetMaterialGeometrySampling(material));

    _Ovex3dState wire;
    wire.flags = OVEX3D_STATE_GEOMETRY_SAMPLING | OVEX3D_STATE_LIGHT_SAMPLING | OVEX3D_STATE_COLOR |
                 OVEX3D_STATE_TRANSPARENCY;
    wire.geometrySampling = OVEX3D_DRAW_WIREFRAME;
    wire.lightSampling = OVEX3D_LIGHT_FACET;
    wire.color[0] = 1;
    wire.transparency = 0.25f;
    material = rkGetPolygonMaterial(rkGetClumpPolygon(shape->SetShapeCube(1, 1, 1, &wire), 0));
    EXPECT_EQ(RkGeometrySampling::Wireframe, rkGetMaterialGeometrySampling(material));
    EXPECT_EQ(RkLightSampling::Facet, rkGetMaterialLightSampling(material));
    // The material's red comes out as half the requested 1, and an opacity of 0.75 is 1 minus the
    // transparency of 0.25.
    EXPECT_FLOAT_EQ(0.5f, rkGetMaterialColor(material).r);
    EXPECT_FLOAT_EQ(0.75f, rkGetMaterialOpacity(material));
}

TEST_F(ShapeTest, CubeGivesEachFaceItsPartMaterialAndRecordsTheTexture)
{
    // With per-part binding, the two diffuse colours alternate over the faces: even faces get red
    // and odd faces green, each at 0.5 in the material. For example, face 3 has g = 0.5 and r = 0.
    const float diffuse[] = {1, 0, 0, 0, 1, 0};
    _Ovex3dState state;
    state.flags = OVEX3D_STATE_PART_MATERIALS | OVEX3D_STATE_TEXTURE;
    state.materialBinding = OVEX3D_BIND_PER_PART;
    state.diffuseColors = diffuse;
    state.diffuseCount = 2;
    state.texture.fileName = "bricks.bmp";
    RkClump* cube = shape->SetShapeCube(1, 1, 1, &state);
    for (int face = 0; face < 6; ++face) {
        const RkColor c = rkGetMaterialColor(rkGetPolygonMaterial(rkGetClumpPolygon(cube, face)));
        EXPECT_FLOAT_EQ(face % 2 == 0 ? 0.5f : 0, c.r) << face;
        EXPECT_FLOAT_EQ(face % 2 == 1 ? 0.5f : 0, c.g) << face;
    }
    char name[32];
    shape->GetTextureName(name, sizeof name);
    EXPECT_STREQ("bricks.bmp", name);
    char tiny[4];
    // A 4-byte buffer receives 3 characters plus the terminator.
    shape->GetTextureName(tiny, sizeof tiny);
    EXPECT_STREQ("bri", tiny);
}

// When no UV matrix has been made, pGetUVMatrix is null and the coordinates are expected back
// unchanged.
void ExpectMaps(const Ovex3DShape& shape, float u, float v, float eu, float ev)
{
    float mu = u, mv = v;
    if (const OvexMatrix3x3* m = shape.pGetUVMatrix())
        m->MapUV(u, v, &mu, &mv);
    EXPECT_NEAR(eu, mu, 1e-5) << "(" << u << ", " << v << ")";
    EXPECT_NEAR(ev, mv, 1e-5) << "(" << u << ", " << v << ")";
}

TEST_F(ShapeTest, TextureRotationKeepsItsCentreFixed)
{
    constexpr float kQuarter = std::numbers::pi_v<float> / 2;
    // A quarter turn about (0.5, 0.5): for (1, 0.5) the offset (0.5, 0) turns to (0, 0.5), giving
    // (0.5, 1); for (0.5, 1) the offset (0, 0.5) turns to (-0.5, 0), giving (0, 0.5).
    shape->UVRotate(kQuarter, 0.5f, 0.5f, OVEX3D_UV_POST);
    ExpectMaps(*shape, 0.5f, 0.5f, 0.5f, 0.5f);
    ExpectMaps(*shape, 1, 0.5f, 0.5f, 1); // a counter-clockwise quarter turn around the centre
    ExpectMaps(*shape, 0.5f, 1, 0, 0.5f);
    shape->ResetUVMatrix();
    // Any angle leaves its own centre fixed, so only the centre is checked.
    shape->UVRotate(1.234f, 0.25f, 0.75f, OVEX3D_UV_POST);
    ExpectMaps(*shape, 0.25f, 0.75f, 0.25f, 0.75f);
}

TEST_F(ShapeTest, TextureScaleKeepsItsCentreAndCombinesInOrder)
{
    shape->UVScale(2, 4, 0.5f, 0.5f, OVEX3D_UV_POST);
    ExpectMaps(*shape, 0.5f, 0.5f, 0.5f, 0.5f);
    // About the centre, (1, 1) has offset (0.5, 0.5), which scales to (1, 2) and lands at (1.5,
    // 2.5).
    ExpectMaps(*shape, 1, 1, 1.5f, 2.5f);
    // Mode 1: the translation applies after the scale; mode 0: before it.
    shape->UVTranslate(1, 0, OVEX3D_UV_POST);
    ExpectMaps(*shape, 1, 1, 2.5f, 2.5f);
    shape->ResetUVMatrix();
    shape->UVScale(2, 2, 0, 0, OVEX3D_UV_POST);
    // With the translation applied first, (1, 1) becomes (2, 1), and the scale by 2 about the
    // origin then gives (4, 2).
    shape->UVTranslate(1, 0, OVEX3D_UV_PRE);
    ExpectMaps(*shape, 1, 1, 4, 2);
    // Any other mode over an existing matrix leaves the identity.
    shape->UVTranslate(1, 0, 5);
    // The identity and an absent matrix both pass this check.
    ExpectMaps(*shape, 0.3f, 0.7f, 0.3f, 0.7f);
}

TEST_F(ShapeTest, OverwritingTranslationKeepsTheRotation)
{
    constexpr float kQuarter = std::numbers::pi_v<float> / 2;
    // After a quarter turn about the origin, the overwrite replaces only m20 and m21, the
    // translation entries, and leaves the rotation terms 0, 1 and -1 in place.
    shape->UVRotate(kQuarter, 0, 0, OVEX3D_UV_POST);
    shape->UVTranslate(0.5f, 0, OVEX3D_UV_OVERWRITE);
    const OvexMatrix3x3* m = shape->pGetUVMatrix();
    ASSERT_NE(nullptr, m);
    EXPECT_NEAR(0, m->m00, 1e-6);
    EXPECT_NEAR(1, m->m01, 1e-6);
    EXPECT_NEAR(-1, m->m10, 1e-6);
    EXPECT_FLOAT_EQ(0.5f, m->m20);
    EXPECT_FLOAT_EQ(0, m->m21);
}

TEST_F(ShapeTest, CubeCornersGoThroughTheTextureMatrix)
{
    // Cube corners run u from 0 to 1 across a face, so the post translation puts 0.25 and 1.25 on
    // the first two corners. TexCoord is enough here because u is not flipped by the kit.
    shape->UVTranslate(0.25f, 0, OVEX3D_UV_POST);
    _Ovex3dState state;
    RkClump* cube = shape->SetShapeCube(1, 1, 1, &state);
    EXPECT_FLOAT_EQ(0.25f, TexCoord(cube, 1).u); // corner (0, 0) of the first face
    EXPECT_FLOAT_EQ(1.25f, TexCoord(cube, 2).u);
}

// The sphere's coordinates, each vertex's through the matrix.
TEST_F(ShapeTest, SphereCoordinatesGoThroughTheTextureMatrix)
{
    // The sphere is built once without a matrix to record its raw coordinates, then again with
    // rotate, scale and translate composed. Equal vertex counts let index i of one pair with index
    // i of the other.
    _Ovex3dState plainState;
    RkClump* plain = shape->SetShapeSphere(1, &plainState);
    ASSERT_NE(nullptr, plain);
    std::vector<RkUV> unmapped;
    for (int vertex = 1; vertex <= rkGetClumpNumVertices(plain); ++vertex)
        unmapped.push_back(TextureST(plain, vertex));
    shape->UVRotate(std::numbers::pi_v<float> / 2, 0.5f, 0.5f, OVEX3D_UV_POST);
    shape->UVScale(2, 3, 0, 0, OVEX3D_UV_POST);
    shape->UVTranslate(0.25f, 0.5f, OVEX3D_UV_POST);
    _Ovex3dState state;
    RkClump* mapped = shape->SetShapeSphere(1, &state);
    ASSERT_NE(nullptr, mapped);
    ASSERT_EQ(unmapped.size(), static_cast<std::size_t>(rkGetClumpNumVertices(mapped)));
    for (int vertex = 1; vertex <= rkGetClumpNumVertices(mapped); ++vertex) {
        float u, v;
        shape->pGetUVMatrix()->MapUV(unmapped[vertex - 1].u, unmapped[vertex - 1].v, &u, &v);
        // The comparison is made in s, t, undoing the kit's 31 - t, because the matrix acts on the
        // coordinates as Ovex3DVertex takes them.
        const RkUV st = TextureST(mapped, vertex);
        EXPECT_NEAR(u, st.u, 1e-4f) << "vertex " << vertex;
        EXPECT_NEAR(v, st.v, 1e-4f) << "vertex " << vertex;
    }
}

TEST_F(ShapeTest, CollisionBoxGrowsByAFifthBelowAndMoreAbove)
{
    _Ovex3dState state;
    shape->SetShapeCube(1, 1, 1, &state);
    shape->Position3D(0.5f, 0.5f, 0.5f); // box (0, 0, 0)-(1, 1, 1)
    struct Case {
        float x;
        int hit;
    } cases[] = {{-0.2f, 1}, {1.24f, 1}, {-0.21f, 0}, {1.25f, 0}, {0.5f, 1}};
    for (const auto& c : cases) {
        const _Ovex3dPoint p{c.x, 0.5f, 0.5f};
        EXPECT_EQ(c.hit, shape->CheckCollision(&p)) << c.x;
    }
    // A null point never collides.
    EXPECT_EQ(0, shape->CheckCollision(nullptr));
}

TEST_F(ShapeTest, ShapeWithoutGeometryCollidesWithNothing)
{
    const _Ovex3dPoint origin{0, 0, 0};
    // No SetShape call was made, so there is no clump and the result is 0.
    EXPECT_EQ(0, shape->CheckCollision(&origin));
}

TEST_F(ShapeTest, TransformsActOnTheNode)
{
    _Ovex3dState state;
    shape->SetShapeCube(2, 2, 2, &state);
    const _Ovex3dScale twice{2, 2, 2};
    // The 2-unit cube's y range of -1..1 doubles to -2..2, and the translation of 10 then gives
    // 8..12. TransformByIdentity returns the top to 1, leaving neither scale nor translation.
    shape->Scale(&twice, OVEX3D_COMBINE_REPLACE, 1);
    const _Ovex3dTranslation up{0, 10, 0};
    shape->Translate(&up, OVEX3D_COMBINE_POST, 0);
    float b[6];
    shape->GetShapeBBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_NEAR(8, b[1], 1e-5);
    EXPECT_NEAR(12, b[4], 1e-5);
    shape->TransformByIdentity();
    shape->GetShapeBBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_NEAR(1, b[4], 1e-5);
}

TEST_F(ShapeTest, ChangesReachEveryPolygonOfTheBuiltShape)
{
    _Ovex3dState state;
    RkClump* cube = shape->SetShapeCube(1, 1, 1, &state);
    // Each Change call returns 1 on a built shape and rewrites the material of all six faces.
    EXPECT_EQ(1, shape->ChangeDrawMode(OVEX3D_DRAW_POINTCLOUD));
    EXPECT_EQ(1, shape->ChangeTransparency(0.4f));
    for (int i = 0; i < 6; ++i) {
        RkMaterial* m = rkGetPolygonMaterial(rkGetClumpPolygon(cube, i));
        EXPECT_EQ(RkGeometrySampling::PointCloud, rkGetMaterialGeometrySampling(m));
        // Unlike state.transparency, which became 1 minus itself, the argument here is stored as
        // the opacity directly.
        EXPECT_FLOAT_EQ(0.4f, rkGetMaterialOpacity(m)); // the value as passed
    }
    EXPECT_EQ(1, shape->ChangeAxisAlignment(OVEX3D_ALIGN_XYZ));
}

TEST_F(ShapeTest, TextureMeTakesOnlyImageFiles)
{
    _Ovex3dState state;
    shape->SetShapeCube(1, 1, 1, &state);
    // A .wrl name gets no texture. A missing .bmp returns null too, yet its name is still
    // recorded.
    EXPECT_EQ(nullptr, shape->TextureMe("model.wrl", nullptr, 0, 0));
    EXPECT_EQ(nullptr, shape->TextureMe("missing.bmp", nullptr, 0, 0)); // no such file: no texture
    char name[32];
    shape->GetTextureName(name, sizeof name);
    EXPECT_STREQ("missing.bmp", name);
}

} // namespace
