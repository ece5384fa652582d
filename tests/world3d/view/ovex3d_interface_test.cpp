// The Ovex3D interface: colours, vertices and polygons, the built-in primitives, transforms, lights and the
// clump owner word.

#include "ovex3dfixture.h"

#include "platform/win32/bitmaps.h"
#include "platform/win32/gdiobjects.h"
#include "world3d/modelling/mdlcontext.h"
#include "world3d/modelling/modelling.h"
#include "world3d/modelling/shapepath.h"
#include "world3d/view/ovex3dshape.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

namespace {

// One colour as given to Ovex3DAdjustColor and as expected back.
struct ColorCase {
    float in[3];
    float out[3];
};

TEST(Ovex3DColor, ScalesToHalfAndSpreadsCloseComponents)
{
    // Worked numbers: (1, 0, 0) is halved to (0.5, 0, 0). In (1, 1, 0.9) the blue, close to the
    // others, goes to 0.32, further down than half (0.45). A grey of 0.5 comes back unchanged.
    const ColorCase cases[] = {
        {{1, 0, 0}, {0.5f, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 1, 0.9f}, {0.5f, 0.5f, 0.32f}},
        {{0.2f, 0.3f, 0.25f}, {0.2367f, 0.5967f, 0.4167f}},
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, // grey stays grey: no difference to spread
    };
    for (const auto& c : cases) {
        float r = c.in[0], g = c.in[1], b = c.in[2];
        Ovex3DAdjustColor(&r, &g, &b);
        // The message prints the input colour so that a failing case can be identified.
        EXPECT_NEAR(c.out[0], r, 1e-3) << c.in[0] << " " << c.in[1] << " " << c.in[2];
        EXPECT_NEAR(c.out[1], g, 1e-3) << c.in[0] << " " << c.in[1] << " " << c.in[2];
        EXPECT_NEAR(c.out[2], b, 1e-3) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
}

// Worked numbers: u passes unchanged, and the kit's v is 31 - v, so 0.25 gives 30.75, 0 gives 31
// and -40 gives 71. A NaN u becomes 0, and an infinite v is taken as 0, giving 31.
TEST_F(Ovex3DTest, VertexPassesTextureCoordinatesAsTheyAreWithVRunningDown)
{
    // Below 0 and beyond 31 as they are (the shape moves far ones toward 0 once built); what is no number is 0.
    struct Case {
        float u, v, kitU, kitV;
    } cases[] = {{-2, 0.25f, -2, 30.75f}, {40, 0, 40, 31}, {0.5f, -40, 0.5f, 71},
                 {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0, 31}};
    RkClump* clump = Built([&] {
        for (const auto& c : cases)
            Ovex3DVertex(0, 0, 0, 0, 0, 0, c.u, c.v);
        // Vertex indices start at 1. Only three of the four vertices make the triangle, but
        // TexCoord still reads all four by index i + 1.
        const int tri[3] = {1, 2, 3};
        Ovex3DPolygon(3, tri, 0);
    });
    ASSERT_NE(nullptr, clump);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(cases[i].kitU, TexCoord(clump, i + 1).u);
        EXPECT_FLOAT_EQ(cases[i].kitV, TexCoord(clump, i + 1).v);
    }
    Ovex3DDestroyShape(clump);
}

TEST_F(Ovex3DTest, ReversedPolygonLeavesTheCallersIndicesAlone)
{
    int indices[4] = {1, 2, 3, 4};
    RkClump* clump = Built([&] {
        Ovex3DVertex(0, 0, 0, 0, 0, 0, 0, 0);
        Ovex3DVertex(1, 0, 0, 0, 0, 0, 0, 0);
        Ovex3DVertex(1, 1, 0, 0, 0, 0, 0, 0);
        Ovex3DVertex(0, 1, 0, 0, 0, 0, 0, 0);
        Ovex3DPolygon(4, indices, 1);
    });
    ASSERT_NE(nullptr, clump);
    // The reverse flag stores the corners in the opposite order, while the caller's array keeps 1,
    // 2, 3, 4.
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1}), Corners(clump, 0));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), std::vector<int>(indices, indices + 4));
    // A polygon of zero corners, or one without an index array, is refused with null.
    EXPECT_EQ(nullptr, Ovex3DPolygon(0, indices, 1));
    EXPECT_EQ(nullptr, Ovex3DPolygon(3, nullptr, 0));
    Ovex3DDestroyShape(clump);
}

TEST_F(Ovex3DTest, CubeHasSixOutwardQuadsOverTwentyFourVertices)
{
    RkClump* cube = Built([] { Ovex3DCube(2, 4, 6); });
    ASSERT_NE(nullptr, cube);
    // Worked numbers: 24 vertices are 6 faces of 4 corners each, none shared between faces.
    EXPECT_EQ(24, Ovex3DGetShapeNumVertices(cube));
    EXPECT_EQ(6, Ovex3DGetShapeNumPolygons(cube));
    EXPECT_EQ(6, FacingFrom(cube, {0, 0, 0}).outward);
    const RkV3d first = Position(cube, 1);
    // The sizes are full extents: a 2 x 4 x 6 cube has its first corner at half of each, (1, 2,
    // 3).
    EXPECT_FLOAT_EQ(1, first.x);
    EXPECT_FLOAT_EQ(2, first.y);
    EXPECT_FLOAT_EQ(3, first.z);
    // By the v mapping above, a texture coordinate of (0, 0) is stored with v 31.
    EXPECT_FLOAT_EQ(31, TexCoord(cube, 1).v); // (0, 0) as the kit sees it
    Ovex3DDestroyShape(cube);
}

TEST_F(Ovex3DTest, SphereIsTenRingsOfNineteenFacingOutwardUnlessReversed)
{
    for (int reverse : {0, 1}) {
        RkClump* sphere = Built([&] { Ovex3DSphere(2, 5, reverse); });
        ASSERT_NE(nullptr, sphere);
        // Worked numbers: 10 rings of 19 vertices give 190 vertices, and 9 bands of 18 quads
        // between the rings give 162 polygons.
        EXPECT_EQ(190, Ovex3DGetShapeNumVertices(sphere));
        EXPECT_EQ(9 * 18, Ovex3DGetShapeNumPolygons(sphere));
        const Facing f = FacingFrom(sphere, {0, 0, 0});
        EXPECT_EQ(reverse ? 0 : 162, f.outward);
        EXPECT_EQ(reverse ? 162 : 0, f.inward);
        // Rings run from bottom to top, so vertex 1 sits at y -radius and vertex 190 at y +radius.
        EXPECT_NEAR(-2, Position(sphere, 1).y, 1e-5);   // first ring: the bottom pole
        EXPECT_NEAR(2, Position(sphere, 190).y, 1e-5);  // last ring: the top pole
        Ovex3DDestroyShape(sphere);
    }
}

// Spheres of one radius, facing and texture mapping are built once and share that geometry, each in the
// material current when it was made; any other radius, facing, mapping or place builds a sphere of its own.
TEST_F(Ovex3DTest, EqualSpheresShareOneGeometryEachInItsOwnMaterial)
{
    // The defaults describe a red, outward, unmapped sphere of radius 2 at the origin.
    struct Sphere {
        float green = 0;
        float radius = 2;
        int reverse = 0;
        float uScale = 0; // 0: no texture mapping
        float shift = 0;  // along x, through the current modelling matrix
    };
    const auto build = [](const Sphere& s) {
        return Built([&] {
            // The colour is set before the sphere is built, because each sphere takes the material
            // current when it is made: red is (1, 0, 0) and green (0, 1, 0).
            mdlColor(1 - s.green, s.green, 0);
            // The shift is pre-concatenated onto the current modelling matrix, moving the sphere
            // without changing its radius.
            rkTranslateMatrix(mdlCurrentMatrix(), s.shift, 0, 0, RkCombine::Preconcat);
            OvexMatrix3x3 mapping;
            mapping.m00 = s.uScale;
            // A mapping is passed only when uScale is non-zero, and only its m00 is set by the
            // test.
            Ovex3DSphere(s.radius, 5, s.reverse, s.uScale != 0 ? &mapping : nullptr);
        });
    };
    const auto sameVertices = [](RkClump* a, RkClump* b) {
        for (int v = 1; v <= 190; ++v) {
            RkV3d pa, pb, na, nb;
            RkUV ta, tb;
            rkGetVertex(a, v, &pa, &ta, &na);
            rkGetVertex(b, v, &pb, &tb, &nb);
            // The comparison is by bytes, so shared geometry must match exactly, not merely
            // closely.
            if (std::memcmp(&pa, &pb, sizeof pa) != 0 || std::memcmp(&ta, &tb, sizeof ta) != 0 ||
                std::memcmp(&na, &nb, sizeof na) != 0)
                return false;
        }
        return true;
    };
    const auto greenOf = [](RkClump* clump, int polygon) {
        return rkGetMaterialColor(rkGetPolygonMaterial(rkGetClumpPolygon(clump, polygon))).g;
    };

    RkClump* red = build({});
    RkClump* green = build({.green = 1});
    ASSERT_NE(nullptr, red);
    ASSERT_NE(nullptr, green);
    EXPECT_TRUE(sameVertices(red, green));
    EXPECT_EQ(162, Ovex3DGetShapeNumPolygons(green));
    // The first, a middle and the last polygon are checked for their own colour.
    for (int p : {0, 80, 161}) {
        EXPECT_FLOAT_EQ(0, greenOf(red, p));
        EXPECT_FLOAT_EQ(1, greenOf(green, p));
    }
    // Changing one of them leaves the other as it was.
    rkSetVertexPosition(green, 1, 7, 7, 7);
    // Editing one sphere's vertex leaves the other sphere's vertex 1 at y -2, so shared geometry
    // is not edited through.
    EXPECT_NEAR(-2, Position(red, 1).y, 1e-5);

    RkClump* larger = build({.radius = 3});
    EXPECT_NEAR(-3, Position(larger, 1).y, 1e-5);
    RkClump* reversed = build({.reverse = 1});
    EXPECT_EQ(162, FacingFrom(reversed, {0, 0, 0}).inward);
    RkClump* mapped = build({.uScale = 2});
    EXPECT_FALSE(sameVertices(red, mapped));
    RkClump* moved = build({.shift = 5});
    // The moved sphere's middle polygon lies around x 5, within half a unit.
    EXPECT_NEAR(5, Centroid(moved, 80).x, 0.5f);
    for (RkClump* clump : {red, green, larger, reversed, mapped, moved})
        Ovex3DDestroyShape(clump);

    // What was remembered goes with the kit: a kit opened again builds its spheres afresh.
    Ovex3DUninit(&device);
    ASSERT_TRUE(Ovex3DInit(&device, nullptr));
    RkClump* again = build({});
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(190, Ovex3DGetShapeNumVertices(again));
    EXPECT_NEAR(-2, Position(again, 1).y, 1e-5);
    Ovex3DDestroyShape(again);
}

TEST_F(Ovex3DTest, SphereOfRadiusZeroBuildsWithoutDividing)
{
    RkClump* sphere = Built([] { Ovex3DSphere(0, 5, 0); });
    // The only requirement is that building does not fail by dividing by the zero radius; the
    // count is checked only if a sphere came back.
    if (sphere) {
        EXPECT_EQ(190, Ovex3DGetShapeNumVertices(sphere));
    }
    Ovex3DDestroyShape(sphere);
}

// Where the point lands through the clump's matrix.
RkV3d Through(RkClump* clump, RkV3d p)
{
    // Applies the clump's matrix to a point; the transform tests below read their results through
    // it.
    RkMatrix m;
    rkGetClumpMatrix(clump, &m);
    RkV3d out;
    rkTransformPoint(&m, &p, &out);
    return out;
}

TEST_F(Ovex3DTest, CombineFlagsPreMultiplyReplaceAndPostMultiply)
{
    constexpr float kQuarter = 3.1415926f / 2;
    struct Case {
        int flag;
        // Worked numbers: flag 0 turns (1, 0, 0) to (0, 1, 0) and then translates it to (10, 1,
        // 0). Flag 1 translates it to (11, 0, 0) first and then turns it to (0, 11, 0). Flag 2
        // keeps only the turn, giving (0, 1, 0).
        RkV3d expected; // of the point (1, 0, 0) after translate (10, 0, 0) then a quarter turn about z
    } cases[] = {
        {0, {10, 1, 0}},  // the turn acts first, in the translated frame
        {1, {0, 11, 0}},  // the turn acts after the translation
        {7, {0, 11, 0}},  // any other value post-multiplies
        {2, {0, 1, 0}},   // the turn replaces the translation
    };
    for (const auto& c : cases) {
        RkClump* node = Ovex3DCreateNode();
        // Flag 2 replaces the node's matrix, so each case starts from a pure translation.
        Ovex3DTranslate(node, 10, 0, 0, 2);
        ASSERT_EQ(node, Ovex3DRotate(node, 0, 0, 1, kQuarter, c.flag));
        const RkV3d p = Through(node, {1, 0, 0});
        EXPECT_NEAR(c.expected.x, p.x, 1e-4) << "flag " << c.flag;
        EXPECT_NEAR(c.expected.y, p.y, 1e-4) << "flag " << c.flag;
        Ovex3DDestroyShape(node);
    }
}

TEST_F(Ovex3DTest, LocalFormsCombineTheOperationAndMatchTheCopyForms)
{
    RkClump* a = Ovex3DCreateNode();
    RkClump* b = Ovex3DCreateNode();
    // Both nodes start from the same scale of 2, which replaces their matrices, so any difference
    // in the result comes from the local forms.
    for (RkClump* c : {a, b})
        Ovex3DScale(c, 2, 2, 2, 2);
    Ovex3DTranslate(a, 1, 2, 3, 0);
    Ovex3DTranslateLocal(b, 1, 2, 3, 0);
    Ovex3DRotate(a, 0, 1, 0, 0.5f, 1);
    Ovex3DRotateLocal(b, 0, 1, 0, 0.5f, 1);
    const RkV3d pa = Through(a, {1, 1, 1});
    const RkV3d pb = Through(b, {1, 1, 1});
    EXPECT_NEAR(pa.x, pb.x, 1e-4);
    EXPECT_NEAR(pa.y, pb.y, 1e-4);
    EXPECT_NEAR(pa.z, pb.z, 1e-4);
    // A rotation about a too-short axis is refused and changes nothing.
    EXPECT_EQ(nullptr, Ovex3DRotate(a, 0.01f, 0.01f, 0.01f, 1, 1));
    // The identity transform sets the matrix back to identity rather than multiplying it, so (1,
    // 1, 1) comes back with x 1.
    Ovex3DTransformByIdentity(a);
    const RkV3d same = Through(a, {1, 1, 1});
    EXPECT_FLOAT_EQ(1, same.x);
    Ovex3DDestroyShape(a);
    Ovex3DDestroyShape(b);
}

TEST_F(Ovex3DTest, TransformByMatrixLoadsRowsWithTranslationInTheFourthRow)
{
    RkClump* node = Ovex3DCreateNode();
    // The matrix is stored row by row with the translation in elements 12 to 14, so the origin
    // lands at (5, 6, 7).
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    Ovex3DTransformByMatrix(node, m, 2);
    const RkV3d p = Through(node, {0, 0, 0});
    EXPECT_FLOAT_EQ(5, p.x);
    EXPECT_FLOAT_EQ(6, p.y);
    EXPECT_FLOAT_EQ(7, p.z);
    Ovex3DDestroyShape(node);
}

TEST_F(Ovex3DTest, LightsNeedAKnownTypeAndALongEnoughDirection)
{
    // Type 4 with a direction only about 0.017 long is refused, and so is type 9.
    EXPECT_EQ(nullptr, Ovex3DCreateLight(nullptr, 4, 0.01f, 0.01f, 0.01f, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(nullptr, Ovex3DCreateLight(nullptr, 9, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1));
    // Type 1 builds a directional light that keeps the given direction, here y -1.
    RkLight* along = Ovex3DCreateLight(nullptr, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0.8f);
    ASSERT_NE(nullptr, along);
    EXPECT_EQ(RkLightKind::Directional, rkGetLightKind(along));
    EXPECT_FLOAT_EQ(-1, rkGetLightDirection(along).y);
    // Type 2 builds a light that keeps the given position (1, 2, 3).
    RkLight* point = Ovex3DCreateLight(nullptr, 2, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(nullptr, point);
    EXPECT_FLOAT_EQ(2, rkGetLightPosition(point).y);
    // A new direction 0.01 long is refused with null.
    EXPECT_EQ(nullptr, Ovex3DSetLightDirection(along, 0, 0.01f, 0));
    Ovex3DDestroyLight(along);
    Ovex3DDestroyLight(point);
}

TEST_F(Ovex3DTest, HideObjectDetachesFromParentAndScene)
{
    // A null clump reports 0.
    EXPECT_EQ(0, Ovex3DHideObject(nullptr));
    RkScene* scene = Ovex3DCreateScene(nullptr);
    RkClump* parent = Ovex3DCreateNode();
    RkClump* child = Ovex3DCreateNode();
    Ovex3DShapeAddChild(parent, child);
    Ovex3DAddShapeToScene(scene, parent);
    // Hiding a child cuts it off from its parent; hiding the parent takes it out of the scene,
    // leaving 0 clumps.
    EXPECT_EQ(1, Ovex3DHideObject(child));
    EXPECT_EQ(nullptr, rkGetClumpParent(child));
    EXPECT_EQ(1, Ovex3DHideObject(parent));
    EXPECT_EQ(0, rkGetSceneNumClumps(scene));
    Ovex3DDestroyScene(scene);
    // Both are destroyed separately, since hiding detached the child from the parent.
    Ovex3DDestroyShape(parent);
    Ovex3DDestroyShape(child);
}

TEST_F(Ovex3DTest, BoundingBoxWidensByChildren)
{
    RkClump* parent = Built([] { Ovex3DCube(2, 2, 2); });
    RkClump* child = Built([] { Ovex3DCube(2, 2, 2); });
    ASSERT_TRUE(parent && child);
    // Worked numbers: each cube spans -1 to 1 on x, and moving the child by 5 puts it at 4 to 6.
    Ovex3DTranslate(child, 5, 0, 0, 2);
    Ovex3DShapeAddChild(parent, child);
    float b[6];
    // The last argument 0 measures the parent alone, so its maximum x is 1. With 1, the box widens
    // to the child: -1 to 6.
    Ovex3DGetShapeBBox(parent, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], 0);
    EXPECT_FLOAT_EQ(1, b[3]);
    Ovex3DGetShapeBBox(parent, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], 1);
    EXPECT_FLOAT_EQ(-1, b[0]);
    EXPECT_FLOAT_EQ(6, b[3]);
    // An empty node takes the first child's box instead of pulling in the origin.
    RkClump* node = Ovex3DCreateNode();
    Ovex3DShapeAddChild(node, child);
    // The node has no geometry of its own, yet its minimum x is 4, not 0.
    Ovex3DGetShapeBBox(node, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], 1);
    EXPECT_FLOAT_EQ(4, b[0]);
    Ovex3DDestroyShape(node);
    Ovex3DDestroyShape(parent);
}

TEST_F(Ovex3DTest, ShapeFromFileReadsOnlyModelScripts)
{
    // A writable array is needed because the call upper-cases the name in place, even when it
    // refuses the file.
    char wrl[] = "world.wrl";
    // A name that is not .rwx gives null, as does a .rwx file that cannot be found.
    EXPECT_EQ(nullptr, Ovex3DCreateShapeFromFile(wrl));
    EXPECT_STREQ("WORLD.WRL", wrl);
    char missing[] = "no-such-shape.rwx";
    EXPECT_EQ(nullptr, Ovex3DCreateShapeFromFile(missing));
    EXPECT_STREQ("NO-SUCH-SHAPE.RWX", missing);

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ovex3d-shape-from-file";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "tri.rwx") << "ModelBegin\nClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\n"
                                      "Polygon 3 1 2 3\nClumpEnd\nModelEnd\n";
    // The shape path tells the call where to look for the script; the script's one triangle gives
    // 3 vertices and 1 polygon.
    Ovex3DSetShapePath(dir.string().c_str());
    char script[] = "tri.rwx";
    RkClump* clump = Ovex3DCreateShapeFromFile(script);
    EXPECT_STREQ("TRI.RWX", script);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(3, Ovex3DGetShapeNumVertices(clump));
    EXPECT_EQ(1, Ovex3DGetShapeNumPolygons(clump));
    Ovex3DDestroyShape(clump);
    // The temporary folder is removed after the test.
    std::filesystem::remove_all(dir);
}

TEST_F(Ovex3DTest, OwnerWordNamesOnlyLiveOwners)
{
    RkClump* clump = Ovex3DCreateNode();
    auto shape = std::make_unique<Ovex3DShape>(nullptr);
    // The data pointer names the shape only while that shape lives; once it is freed, the pointer
    // reads null even though the stored word is unchanged.
    Ovex3DShapeSetDataPointer(clump, shape.get());
    EXPECT_EQ(shape.get(), Ovex3DShapeGetDataPointer(clump));
    const std::uintptr_t stale = reinterpret_cast<std::uintptr_t>(shape.get());
    shape.reset();
    EXPECT_EQ(nullptr, Ovex3DShapeGetDataPointer(clump));
    EXPECT_EQ(stale, Ovex3DShapeGetData(clump)); // the number itself is still there
    // A number a model script or a world could put there is never an object.
    Ovex3DShapeSetData(clump, 0x12345678);
    EXPECT_EQ(nullptr, Ovex3DShapeGetDataPointer(clump));
    Ovex3DDestroyShape(clump);
}

TEST_F(Ovex3DTest, DeviceInfoAnswersThroughTheCallersBuffer)
{
    int value = -1;
    // A null buffer is answered with 0.
    EXPECT_EQ(0, Ovex3DGetDeviceInfo(OVEX3D_INFO_DIB_BUFFER, nullptr, 4));
    // The answer is written into the caller's int and matches the fixture device's bufferKind.
    Ovex3DGetDeviceInfo(OVEX3D_INFO_DIB_BUFFER, &value, sizeof value);
    EXPECT_EQ(value, device.bufferKind);
    EXPECT_EQ(1, device.kitDevice);
}

TEST_F(Ovex3DTest, ShapeBuildInsideAnOpenModelLeavesThatModelAlone)
{
    // A model and a clump are opened first, so that every shape build below runs while they are
    // open.
    ASSERT_TRUE(Ovex3DModelBegin());
    ASSERT_TRUE(Ovex3DClumpBegin());
    Ovex3DVertex(0, 0, 0, 0, 0, 0, 0, 0);
    // Inside an open clump, starting or ending a shape and setting a cube shape are all refused
    // with null.
    EXPECT_EQ(nullptr, Ovex3DShapeBegin(nullptr));
    EXPECT_EQ(nullptr, Ovex3DShapeEnd(nullptr));
    Ovex3DShape shape(nullptr);
    shape.CreateNode();
    _Ovex3dState state;
    EXPECT_EQ(nullptr, shape.SetShapeCube(1, 1, 1, &state));
    // The outer clump got nothing of the refused builds and still closes.
    Ovex3DVertex(1, 0, 0, 0, 0, 0, 0, 0);
    Ovex3DVertex(0, 1, 0, 0, 0, 0, 0, 0);
    const int tri[3] = {1, 2, 3};
    Ovex3DPolygon(3, tri, 0);
    RkClump* outer = Ovex3DClumpEnd();
    ASSERT_NE(nullptr, outer);
    // The outer clump keeps only its own three vertices: one added before the refused builds and
    // two after.
    EXPECT_EQ(3, Ovex3DGetShapeNumVertices(outer));
    EXPECT_TRUE(Ovex3DModelEnd());
    Ovex3DDestroyShape(outer);
}

TEST_F(Ovex3DTest, PickCopiesTheKindClumpPolygonAndPointOnly)
{
    RkScene* scene = Ovex3DCreateScene(nullptr);
    RkCamera* camera = Ovex3DCreateCamera(100, 100, nullptr);
    // Worked numbers: with a 100 x 100 camera at z 5, the centre (50, 50) hits the front face of a
    // 2 x 2 x 2 cube at z 1.
    Ovex3DSetCameraPosition(camera, 0, 0, 5);
    RkClump* cube = Built([] { Ovex3DCube(2, 2, 2); });
    Ovex3DAddShapeToScene(scene, cube);
    _Ovex3dPickRecord hit;
    // Preset vertex and distance values must survive the pick, because only the kind, clump,
    // polygon and point are written.
    hit.vertex = 77;
    hit.distance = 7.5f;
    Ovex3DPickScene(scene, 50, 50, camera, &hit);
    EXPECT_EQ(1, hit.kind);
    EXPECT_EQ(cube, hit.clump);
    EXPECT_NE(nullptr, hit.polygon);
    EXPECT_NEAR(1, hit.z, 1e-4);
    EXPECT_EQ(77, hit.vertex);
    EXPECT_FLOAT_EQ(7.5f, hit.distance);
    _Ovex3dPickRecord miss;
    // A corner of the view misses, giving kind 0, and a null record is answered with 0.
    Ovex3DPickScene(scene, 1, 1, camera, &miss);
    EXPECT_EQ(0, miss.kind);
    EXPECT_EQ(0, Ovex3DPickScene(scene, 1, 1, camera, nullptr));
    Ovex3DDestroyCamera(camera);
    Ovex3DDestroyScene(scene);
}

TEST_F(Ovex3DTest, CameraCallsMapTheirValues)
{
    RkCamera* camera = Ovex3DCreateCamera(64, 48, nullptr);
    // 1 selects parallel projection and 0 selects perspective.
    Ovex3DSetCameraProjection(camera, 1);
    EXPECT_EQ(RkProjection::Parallel, rkGetCameraProjection(camera));
    Ovex3DSetCameraProjection(camera, 0);
    EXPECT_EQ(RkProjection::Perspective, rkGetCameraProjection(camera));
    EXPECT_EQ(nullptr, Ovex3DSetCameraLookRight(camera, 1, 0, 0));
    // An axis only about 0.024 long is refused with null.
    EXPECT_EQ(nullptr, Ovex3DTransformCameraOrientation(camera, 0.01f, 0.01f, 0.02f, 90));
    // The 90 is taken as degrees, unlike Ovex3DRotate's radians: the test expects a quarter turn,
    // which takes the -z look direction onto x.
    ASSERT_NE(nullptr, Ovex3DTransformCameraOrientation(camera, 0, 1, 0, 90));
    _Ovex3dPoint look;
    Ovex3DGetCameraLookAt(camera, &look);
    EXPECT_NEAR(1, std::fabs(look.x), 1e-4); // a quarter turn about y takes -z to an x direction
    Ovex3DSetCameraPosition(camera, 1, 2, 3);
    float ltm[16] = {};
    Ovex3DGetCameraLTM(camera, ltm);
    // The camera's position appears in elements 12 and 14 of the matrix, its fourth row.
    EXPECT_FLOAT_EQ(1, ltm[12]);
    EXPECT_FLOAT_EQ(3, ltm[14]);
    const float lift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1};
    // With flag 1 the lift of 10 along y is combined with the current position, so y goes from 2
    // to 12.
    Ovex3DTransformCamera(camera, lift, 1);
    _Ovex3dPoint at;
    Ovex3DGetCameraPosition(camera, &at);
    EXPECT_FLOAT_EQ(12, at.y);
    Ovex3DDestroyCamera(camera);
}

TEST_F(Ovex3DTest, BitmapBecomesARasterOfItsPixels)
{
    // A null bitmap gives no raster.
    EXPECT_EQ(nullptr, Ovex3DBitmapRaster(nullptr, nullptr, 0));
    const std::uint32_t pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, pixels);
    ASSERT_NE(nullptr, bitmap);
    RkRaster* raster = Ovex3DBitmapRaster(nullptr, bitmap, 0);
    ASSERT_NE(nullptr, raster);
    EXPECT_EQ(2, Ovex3DGetRasterWidth(raster));
    EXPECT_EQ(2, Ovex3DGetRasterHeight(raster));
    // Pixel i comes back unchanged at column i % 2, row i / 2, so the raster keeps the bitmap's
    // rows in order.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixels[i], rkGetRasterPixel(raster, i % 2, i / 2)) << i;
    Ovex3DDestroyRaster(raster);
    DeleteObject(bitmap);
}

} // namespace
