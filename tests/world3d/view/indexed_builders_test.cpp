// The indexed builders: face sets, triangle strips, per-corner vertices, line sets and point sets, the
// per-part material rule, default texture coordinates, and indices from worlds that name no vertex.

#include "ovex3dfixture.h"

#include "world3d/view/ovex3dshape.h"

#include <memory>
#include <vector>

namespace {

// A unit square in z = 0, counter-clockwise seen from +z.
const std::vector<float> kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

_Ovex3dShapeIndexedPrimitive Primitive(int kind, const std::vector<float>& vertices, const std::vector<int>& indices)
{
    _Ovex3dShapeIndexedPrimitive p;
    p.kind = kind;
    p.vertexCount = static_cast<std::uint32_t>(vertices.size() / 3);
    p.vertices = vertices.data();
    p.coordIndexCount = static_cast<std::uint32_t>(indices.size());
    p.coordIndices = indices.data();
    return p;
}

_Ovex3dState SolidState()
{
    _Ovex3dState state;
    state.flags = OVEX3D_STATE_SHAPE_HINTS;
    state.shapeType = OVEX3D_SHAPE_SOLID;
    return state;
}

class IndexedTest : public Ovex3DTest {
protected:
    void SetUp() override
    {
        Ovex3DTest::SetUp();
        shape = std::make_unique<Ovex3DShape>(nullptr);
        shape->CreateNode();
    }
    void TearDown() override
    {
        shape.reset();
        Ovex3DTest::TearDown();
    }

    RkClump* FaceSet(const std::vector<int>& indices, _Ovex3dState state = SolidState(), int kind = 0,
                     const std::vector<float>& vertices = kSquare)
    {
        const auto p = Primitive(kind, vertices, indices);
        return shape->SetShapeIndexedPrimitive(&p, &state);
    }

    std::unique_ptr<Ovex3DShape> shape;
};

TEST_F(IndexedTest, TheEndOfTheListClosesTheLastFace)
{
    // Worlds often leave out the last -1; the face before the end is built all the same.
    for (const std::vector<int>& indices : {std::vector<int>{0, 1, 2, -1, 0, 2, 3}, std::vector<int>{0, 1, 2, -1, 0, 2, 3, -1}}) {
        RkClump* clump = FaceSet(indices);
        ASSERT_NE(nullptr, clump);
        ASSERT_EQ(2, Ovex3DGetShapeNumPolygons(clump));
        EXPECT_EQ((std::vector<int>{1, 2, 3}), Corners(clump, 0));
        EXPECT_EQ((std::vector<int>{1, 3, 4}), Corners(clump, 1));
        EXPECT_EQ(2, FacingFrom(clump, {0.5f, 0.5f, -1}).outward); // counter-clockwise faces +z
    }
    // The same in the per-corner form, and a single face with no mark at all.
    const std::vector<int> single = {0, 1, 2, 3};
    const auto p = Primitive(0, kSquare, single);
    _Ovex3dState state = SolidState();
    RkClump* clump = shape->SetShapeIndexedFaceSetByVertex(&p, &state);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(1, Ovex3DGetShapeNumPolygons(clump));
}

TEST_F(IndexedTest, IndicesThatNameNoVertexEndTheBuildAndKeepEarlierFaces)
{
    struct Case {
        std::vector<int> indices;
        int polygons;
    } cases[] = {
        {{0, 1, 2, -1, 0, 2, 4, -1, 0, 1, 3, -1}, 1}, // 4 is one past the last vertex
        {{0, 1, 2, -1, 0, -7, 3, -1}, 1},             // negative, but not the closing mark
        {{0, 1, 2, -1, 2147483647, 0, 1, -1}, 1},
        {{-2, 0, 1, 2, -1}, 0},
        {{0, 1, 2, -1, 0, 2, 4}, 1}, // a last face cut short by a bad index is not built
    };
    for (const auto& c : cases) {
        const std::vector<int> before = c.indices;
        RkClump* clump = FaceSet(c.indices);
        EXPECT_EQ(c.polygons, clump ? Ovex3DGetShapeNumPolygons(clump) : 0);
        EXPECT_EQ(before, c.indices) << "the caller's indices are read only";
    }
}

TEST_F(IndexedTest, EmptyAndDegenerateInputBuildNothingAndCrashNothing)
{
    _Ovex3dShapeIndexedPrimitive empty;
    _Ovex3dState state = SolidState();
    EXPECT_EQ(nullptr, shape->SetShapeIndexedPrimitive(&empty, &state));
    // Counts of zero with arrays present, and arrays missing with counts set.
    const std::vector<int> indices = {0, 1, 2, -1};
    auto p = Primitive(0, kSquare, indices);
    p.coordIndexCount = 0;
    state = SolidState();
    RkClump* clump = shape->SetShapeIndexedPrimitive(&p, &state);
    EXPECT_EQ(0, clump ? Ovex3DGetShapeNumPolygons(clump) : 0);
    p = Primitive(0, kSquare, indices);
    p.vertices = nullptr;
    state = SolidState();
    clump = shape->SetShapeIndexedPrimitive(&p, &state);
    EXPECT_EQ(0, clump ? Ovex3DGetShapeNumPolygons(clump) : 0);
    // Faces of one or two corners and empty faces are skipped; the face count still advances.
    clump = FaceSet({0, -1, 0, 1, -1, -1, 0, 1, 2, -1});
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(1, Ovex3DGetShapeNumPolygons(clump));
    EXPECT_EQ(nullptr, shape->SetShapeIndexedPrimitive(nullptr, &state));
}

TEST_F(IndexedTest, TriangleStripsAlternateToFaceOneWay)
{
    RkClump* clump = FaceSet({0, 1, 2, 3}, SolidState(), OVEX3D_TRIANGLESTRIPSET,
                             {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    ASSERT_NE(nullptr, clump);
    ASSERT_EQ(2, Ovex3DGetShapeNumPolygons(clump));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Corners(clump, 0));
    EXPECT_EQ((std::vector<int>{4, 3, 2}), Corners(clump, 1));
    EXPECT_EQ(2, FacingFrom(clump, {0.5f, 0.5f, -1}).outward);
    // Strips are separated by -1; an index past the vertices ends the build.
    clump = FaceSet({0, 1, 2, -1, 1, 3, 2, 9, 0}, SolidState(), OVEX3D_TRIANGLESTRIPSET,
                    {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    EXPECT_EQ(2, Ovex3DGetShapeNumPolygons(clump));
}

TEST_F(IndexedTest, SolidHintBuildsOnceAndTwoSidedBuildsTwiceOverASecondCopy)
{
    RkClump* clump = FaceSet({0, 1, 2, 3, -1});
    EXPECT_EQ(1, shape->bGetSolid());
    EXPECT_EQ(4, Ovex3DGetShapeNumVertices(clump));
    EXPECT_EQ(1, Ovex3DGetShapeNumPolygons(clump));

    auto twoSided = std::make_unique<Ovex3DShape>(nullptr); // back faces are on by default
    twoSided->CreateNode();
    EXPECT_EQ(0, twoSided->bGetSolid());
    const std::vector<int> indices = {0, 1, 2, 3, -1};
    const auto p = Primitive(0, kSquare, indices);
    _Ovex3dState state;
    state.flags = OVEX3D_STATE_SHAPE_HINTS; // shape type 0: not solid
    clump = twoSided->SetShapeIndexedPrimitive(&p, &state);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(8, Ovex3DGetShapeNumVertices(clump));
    ASSERT_EQ(2, Ovex3DGetShapeNumPolygons(clump));
    EXPECT_EQ((std::vector<int>{8, 7, 6, 5}), Corners(clump, 1));
    const Facing f = FacingFrom(clump, {0.5f, 0.5f, -1});
    EXPECT_EQ(1, f.outward);
    EXPECT_EQ(1, f.inward);
}

// 300 copies of a face of 39 corners on an 8 x 8 grid whose edges cross 227 times, which the tessellator fails
// on, two-sided: the most its slabs could add is some 20,000 vertices a face, about 3 M for the shape, past the
// budget of one shape; what they truly add is a few percent of that. Every face shows. Under a budget of one
// vertex less than the whole shape truly holds, one face is left out, and told; under that budget itself, none.
// Alike for copies side by side and copies in one place (where each copy's front runs back along the back
// before it).
TEST_F(IndexedTest, EveryFaceWhoseSlabsTrulyFitShowsAndOnlyAFaceThatDoesNotIsLeftOut)
{
    const std::vector<std::pair<int, int>> grid = {
        {0, 4}, {6, 3}, {0, 6}, {5, 7}, {5, 1}, {7, 5}, {2, 2}, {4, 7}, {3, 6}, {7, 0}, {4, 0}, {5, 0}, {2, 4},
        {3, 4}, {5, 6}, {1, 4}, {5, 3}, {4, 2}, {3, 5}, {7, 2}, {4, 3}, {3, 5}, {3, 5}, {5, 0}, {4, 1}, {3, 5},
        {3, 3}, {4, 4}, {2, 6}, {6, 3}, {7, 3}, {7, 6}, {0, 1}, {5, 7}, {2, 7}, {6, 7}, {0, 1}, {6, 2}, {2, 3}};
    constexpr int kCopies = 300;
    const int corners = static_cast<int>(grid.size());
    _Ovex3dState twoSided;
    twoSided.flags = OVEX3D_STATE_SHAPE_HINTS;
    const Ovex3dShapeBudget budget = Ovex3DGetShapeBudget();
    int z = 0; // each build at a height of its own, so that none shares the geometry of one before
    for (bool sideBySide : {true, false}) {
        SCOPED_TRACE(sideBySide ? "copies side by side" : "copies in one place");
        const auto build = [&](std::uint64_t budgetVertices) {
            std::vector<float> vertices;
            std::vector<int> indices;
            for (int copy = 0; copy < (sideBySide ? kCopies : 1); ++copy)
                for (auto [x, y] : grid)
                    vertices.insert(vertices.end(),
                                    {static_cast<float>(x + 10 * copy), static_cast<float>(y), static_cast<float>(z)});
            for (int copy = 0; copy < kCopies; ++copy) {
                for (int i = 0; i < corners; ++i)
                    indices.push_back((sideBySide ? copy * corners : 0) + i);
                indices.push_back(-1);
            }
            ++z;
            Ovex3DSetShapeBudget({budgetVertices, budget.polygons});
            Ovex3dBuildWatch watch;
            Ovex3dBuildWatch* previous = Ovex3DSetBuildWatch(&watch);
            RkClump* clump = FaceSet(indices, twoSided, 0, vertices);
            Ovex3DSetBuildWatch(previous);
            Ovex3DSetShapeBudget(budget);
            EXPECT_NE(clump, nullptr);
            EXPECT_EQ(watch.refusal, Ovex3dRefusal::None);
            return watch.slabFaces;
        };
        shape->DestroyShape();
        const RkHeldGeometry before = rkHeldGeometry();
        EXPECT_EQ(build(budget.vertices), 0u) << "faces left out for their cover";
        const std::uint64_t holds = rkHeldGeometry().vertices - before.vertices;
        shape->DestroyShape();
        EXPECT_LT(holds, budget.vertices / 5);
        EXPECT_EQ(build(holds - 1), 1u);
        EXPECT_EQ(build(holds), 0u);
    }
}

TEST_F(IndexedTest, ReversedOrderingTurnsFaces)
{
    _Ovex3dState state = SolidState();
    state.vertexOrdering = OVEX3D_ORDER_REVERSED;
    RkClump* clump = FaceSet({0, 1, 2, -1}, state);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), Corners(clump, 0));
}

RkColor FaceColor(RkClump* clump, int polygon)
{
    return rkGetMaterialColor(rkGetPolygonMaterial(rkGetClumpPolygon(clump, polygon)));
}

TEST_F(IndexedTest, PerFaceMaterialsCycleThroughTheColours)
{
    const float diffuse[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    _Ovex3dState state = SolidState();
    state.flags |= OVEX3D_STATE_PART_MATERIALS;
    state.materialBinding = OVEX3D_BIND_PER_PART;
    state.diffuseColors = diffuse;
    state.diffuseCount = 3;
    RkClump* clump = FaceSet({0, 1, 2, -1, 0, 2, 3, -1, 0, 1, 3, -1, 1, 2, 3, -1}, state);
    ASSERT_EQ(4, Ovex3DGetShapeNumPolygons(clump));
    const int expected[4] = {0, 1, 2, 0};
    for (int face = 0; face < 4; ++face) {
        const RkColor c = FaceColor(clump, face);
        const float rgb[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(k == expected[face] ? 0.5f : 0, rgb[k]) << "face " << face;
    }
}

TEST_F(IndexedTest, IndexedMaterialsAreCheckedBeforeUse)
{
    const float diffuse[] = {1, 0, 0, 0, 1, 0};
    struct Case {
        std::vector<int> materialIndex;
        float firstRed, secondGreen; // colour of face 0 (red part) and face 1 (green part)
    } cases[] = {
        {{1, 0}, 0, 0},        // face 0 takes colour 1 (green), face 1 colour 0 (red)
        {{-1}, 0.5f, 0.5f},    // the default list means the face number itself
        {{-5, 99}, 1, 0.5f},   // a negative index applies nothing (default white); 99 wraps to colour 1
    };
    for (const auto& c : cases) {
        _Ovex3dState state = SolidState();
        state.flags |= OVEX3D_STATE_PART_MATERIALS;
        state.materialBinding = OVEX3D_BIND_PER_FACE_INDEXED;
        state.diffuseColors = diffuse;
        state.diffuseCount = 2;
        state.materialIndices = c.materialIndex.data();
        state.materialIndexCount = static_cast<std::uint32_t>(c.materialIndex.size());
        RkClump* clump = FaceSet({0, 1, 2, -1, 0, 2, 3, -1, 1, 2, 3, -1}, state);
        ASSERT_EQ(3, Ovex3DGetShapeNumPolygons(clump));
        EXPECT_FLOAT_EQ(c.firstRed, FaceColor(clump, 0).r);
        EXPECT_FLOAT_EQ(c.secondGreen, FaceColor(clump, 1).g);
    }
}

TEST_F(IndexedTest, SingleDefaultGreySetsDiffuseButNotTheColour)
{
    const float grey[] = {0.8f, 0.8f, 0.8f};
    _Ovex3dState state = SolidState();
    state.flags |= OVEX3D_STATE_PART_MATERIALS | OVEX3D_STATE_COLOR;
    state.color[0] = 1; // the shape's own colour stays
    state.materialBinding = OVEX3D_BIND_PER_FACE;
    state.diffuseColors = grey;
    state.diffuseCount = 1;
    RkClump* clump = FaceSet({0, 1, 2, -1}, state);
    RkMaterial* m = rkGetPolygonMaterial(rkGetClumpPolygon(clump, 0));
    EXPECT_FLOAT_EQ(0.5f, rkGetMaterialColor(m).r);
    EXPECT_FLOAT_EQ(0, rkGetMaterialColor(m).g);
    EXPECT_NEAR(0.8f * 0.999f * 0.65f + 0.35f, rkGetMaterialDiffuse(m), 1e-4);
}

TEST(DefaultTextureCoordinates, RunAlongTheTwoLongestSidesOverTheLongest)
{
    // A box 4 wide, 2 high and 1 deep.
    const std::vector<float> box = {0, 0, 0, 4, 0, 0, 4, 2, 0, 0, 2, 1, 9, 9, 9};
    const std::vector<int> indices = {0, 1, 2, 3, -1, 77, -3};
    std::vector<float> uv(10, -1);
    Ovex3DShape::MakeDefaultTextureCoordinates(box, indices, uv);
    const float expected[] = {0, 0, 1, 0, 1, 0.5f, 0, 0.5f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(expected[i], uv[static_cast<std::size_t>(i)]) << i;
    // Vertex 4 is named by no face and lies outside the box; it is still mapped.
    EXPECT_FLOAT_EQ(9.0f / 4, uv[8]);
    // One point, or no face at all, has no extent: every coordinate stays 0.
    const std::vector<int> onePoint = {2, 2, 2, -1};
    Ovex3DShape::MakeDefaultTextureCoordinates(box, onePoint, uv);
    EXPECT_EQ(std::vector<float>(10, 0), uv);
    Ovex3DShape::MakeDefaultTextureCoordinates(box, {}, uv);
    EXPECT_EQ(std::vector<float>(10, 0), uv);
}

TEST_F(IndexedTest, TextureCoordinatesGoThroughTheMatrixAndSurviveAnEmptyList)
{
    const std::vector<int> indices = {0, 1, 2, 3, -1};
    auto p = Primitive(0, kSquare, indices);
    _Ovex3dState state = SolidState();
    state.flags |= OVEX3D_STATE_TEXCOORDS; // claims coordinates but carries none
    RkClump* clump = shape->SetShapeIndexedPrimitive(&p, &state);
    ASSERT_NE(nullptr, clump);
    EXPECT_FLOAT_EQ(0, TexCoord(clump, 3).u);

    const float two[] = {0.25f, 0.5f, 0.75f, 1};
    p.texCoords = two;
    p.texCoordCount = 2;
    shape->UVTranslate(1, 0, OVEX3D_UV_POST);
    state = SolidState();
    state.flags |= OVEX3D_STATE_TEXCOORDS;
    clump = shape->SetShapeIndexedPrimitive(&p, &state);
    EXPECT_FLOAT_EQ(1.25f, TexCoord(clump, 1).u);
    EXPECT_FLOAT_EQ(1.75f, TexCoord(clump, 2).u);
    EXPECT_FLOAT_EQ(1.25f, TexCoord(clump, 3).u); // vertex number modulo the count
}

TEST_F(IndexedTest, PerCornerTextureIndicesGiveEachCornerItsOwnVertex)
{
    const std::vector<int> indices = {0, 1, 2, -1, 0, 2, 3, -1};
    const std::vector<float> coords = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<int> texIndices = {3, 2, 1, -1, 0, 1, -8, -1, 1}; // -8 falls back to the coordinate
    auto p = Primitive(0, kSquare, indices);
    p.texCoords = coords.data();
    p.texCoordCount = 4;
    p.texCoordIndices = texIndices.data();
    p.texCoordIndexCount = static_cast<std::uint32_t>(texIndices.size());
    p.textureIndexMode = OVEX3D_TEXINDEX_PER_CORNER;
    _Ovex3dState state = SolidState();
    state.flags |= OVEX3D_STATE_TEXCOORDS;
    RkClump* clump = shape->SetShapeIndexedPrimitive(&p, &state);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(6, Ovex3DGetShapeNumVertices(clump));
    ASSERT_EQ(2, Ovex3DGetShapeNumPolygons(clump));
    // The kit sees (u, 31 - v).
    const RkUV first = TexCoord(clump, Corners(clump, 0)[0]); // texture coordinate 3: (0, 1)
    EXPECT_FLOAT_EQ(0, first.u);
    EXPECT_FLOAT_EQ(30, first.v);
    const std::vector<int> second = Corners(clump, 1);
    const RkUV middle = TexCoord(clump, second[1]); // texture coordinate 1: (1, 0)
    EXPECT_FLOAT_EQ(1, middle.u);
    EXPECT_FLOAT_EQ(31, middle.v);
    const RkUV last = TexCoord(clump, second[2]); // -8 names nothing: the corner's vertex 3 gives (0, 1)
    EXPECT_FLOAT_EQ(0, last.u);
    EXPECT_FLOAT_EQ(30, last.v);
    EXPECT_EQ(std::vector<int>({0, 1, 2, -1, 0, 2, 3, -1}), indices);
}

TEST_F(IndexedTest, SharedVertexFormGivesLaterCornersNewVertices)
{
    const std::vector<int> indices = {0, 1, 2, -1, 0, 2, 3, -1};
    const auto p = Primitive(0, kSquare, indices);
    _Ovex3dState state = SolidState();
    RkClump* clump = shape->SetShapeIndexedFaceSetByVertex(&p, &state);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(6, Ovex3DGetShapeNumVertices(clump)); // 4 in advance, then new ones for the reused 0 and 2
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Corners(clump, 0));
    EXPECT_EQ((std::vector<int>{5, 6, 4}), Corners(clump, 1));
    EXPECT_EQ(2, FacingFrom(clump, {0.5f, 0.5f, -1}).outward);
}

TEST_F(IndexedTest, LineSetBecomesRibbonsInWireframe)
{
    const std::vector<float> points = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    const std::vector<int> indices = {0, 1, 2, -1, 0, 7};
    auto p = Primitive(OVEX3D_LINESET, points, indices);
    _Ovex3dState state;
    RkClump* clump = shape->SetShapeIndexedLineSet(&p, &state);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(6, Ovex3DGetShapeNumVertices(clump));
    EXPECT_EQ(4, Ovex3DGetShapeNumPolygons(clump)); // two segments, two quads each; 7 ends the build
    EXPECT_FLOAT_EQ(0.01f, Position(clump, 4).z);   // lifted by a hundredth of the first span (1)
    RkMaterial* m = rkGetPolygonMaterial(rkGetClumpPolygon(clump, 0));
    EXPECT_EQ(RkGeometrySampling::Wireframe, rkGetMaterialGeometrySampling(m));
}

TEST_F(IndexedTest, PointSetMakesPointsThatStayPointsWhateverTheViewDraws)
{
    // Four vertices and two faces a point, all at the point, drawn as points: a dot of a few pixels however far,
    // where a square sized by the first two points vanished.
    const std::vector<float> two = {5, 5, 5, 5.0001f, 5, 5};
    auto p = Primitive(OVEX3D_POINTSET, two, {});
    _Ovex3dState state;
    RkClump* clump = shape->SetShapePointSet(&p, &state);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(8, Ovex3DGetShapeNumVertices(clump));
    EXPECT_EQ(4, Ovex3DGetShapeNumPolygons(clump));
    for (int v = 1; v <= 8; ++v) {
        EXPECT_FLOAT_EQ(v <= 4 ? 5 : 5.0001f, Position(clump, v).x) << v;
        EXPECT_FLOAT_EQ(5, Position(clump, v).y) << v;
    }
    const auto sampling = [&](int polygon) {
        return rkGetMaterialGeometrySampling(rkGetPolygonMaterial(rkGetClumpPolygon(clump, polygon)));
    };
    EXPECT_EQ(RkGeometrySampling::PointCloud, sampling(0));
    // Points have no faces to fill nor edges to draw: they stay points when the view draws solid or outlines.
    for (int mode : {OVEX3D_DRAW_SOLID, OVEX3D_DRAW_WIREFRAME}) {
        shape->ChangeDrawMode(mode);
        for (int polygon = 0; polygon < 4; ++polygon)
            EXPECT_EQ(RkGeometrySampling::PointCloud, sampling(polygon)) << mode;
    }
    // Built anew as faces, the shape follows the view again.
    const std::vector<int> face = {0, 1, 2, -1};
    const auto faces = Primitive(0, kSquare, face);
    clump = shape->SetShapeIndexedPrimitive(&faces, &state);
    ASSERT_NE(nullptr, clump);
    shape->ChangeDrawMode(OVEX3D_DRAW_WIREFRAME);
    EXPECT_EQ(RkGeometrySampling::Wireframe, sampling(0));
}

} // namespace
