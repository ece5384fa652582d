/*
 * Exercises clumps: vertices numbered from one and checked polygons, user data and tags, parent
 * and child links, boxes, copies, and the sharing of geometry between finished clumps. It also
 * covers the kept triangles of faces that do not fan, texture coordinates moved by whole numbers,
 * the copy-on-change current material and its stack, polygon walks, scenes, free lists, and what
 * closing the kit does to live handles. Each test builds its clumps through the `rk` calls, often
 * from the Triangle and BowTie helpers, then reads them back through the same calls. Errors stay
 * set until `rkClearError`, so tests clear before a call whose error code they check.
 */
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "kitfixture.h"
#include "platform/renderkit/facesplit.h"

namespace {

using ClumpTest = KitTest;

// A right triangle in z = 0 with corners (0, 0, 0), (1, 0, 0) and (0, 1, 0) and one polygon over
// them, in the current material. Taken in that order its corners turn counter-clockwise seen from
// +z, so the polygon faces +z.
RkClump* Triangle()
{
    RkClump* c = rkCreateClump(3, 1);
    rkAddVertex(c, 0, 0, 0);
    rkAddVertex(c, 1, 0, 0);
    rkAddVertex(c, 0, 1, 0);
    // Vertex numbers start at 1, as `rkAddVertex` hands them out.
    const int v[] = {1, 2, 3};
    rkAddPolygon(c, 3, v);
    return c;
}

// A finished bow-tie, (0, 0) (2, 2) (2, 0) (0, 2): a face that does not fan.
RkClump* BowTie()
{
    RkClump* c = rkCreateClump(4, 1);
    // The edge (0, 0)-(2, 2) crosses the edge (2, 0)-(0, 2), which is what stops the face from
    // fanning.
    for (const auto& [x, y] : {std::pair{0.f, 0.f}, {2.f, 2.f}, {2.f, 0.f}, {0.f, 2.f}})
        rkAddVertex(c, x, y, 0);
    const int v[] = {1, 2, 3, 4};
    rkAddPolygon(c, 4, v);
    return rkFinishClump(c);
}

TEST_F(ClumpTest, VerticesAreNumberedFromOneAndPolygonsCheckThem)
{
    RkClump* c = rkCreateClump(1, 1);
    // A clump created to hold one vertex takes 300, so the counts given at creation are no limit;
    // each add returns the next number.
    for (int i = 1; i <= 300; ++i)
        ASSERT_EQ(i, rkAddVertex(c, static_cast<float>(i), 0, 0));
    struct Case {
        std::vector<int> vertices;
        RkError error;
    } cases[] = {
        {{1, 2}, RkError::PolygonTooSmall},
        {std::vector<int>(257, 1), RkError::PolygonTooLarge},
        {{0, 1, 2}, RkError::VertexOutOfRange},
        {{1, 2, 301}, RkError::VertexOutOfRange},
        {{1, 2, 3}, RkError::None},
        {std::vector<int>(256, 7), RkError::None},
    };
    int made = 0;
    for (const Case& k : cases) {
        // Cleared for each case so the code read back is this call's own.
        rkClearError();
        RkPolygon* p = rkAddPolygon(c, static_cast<int>(k.vertices.size()), k.vertices.data());
        EXPECT_EQ(static_cast<int>(k.error), rkGetError()) << k.vertices.size();
        EXPECT_EQ(k.error == RkError::None, p != nullptr);
        made += p != nullptr;
    }
    // Only the two cases without an error made polygons.
    EXPECT_EQ(made, rkGetClumpNumPolygons(c));
    EXPECT_EQ(300, rkGetClumpNumVertices(c));
    int numbers[3];
    // Polygon 0 is the first one that was made, {1, 2, 3}.
    EXPECT_EQ(3, rkGetPolygonVertices(rkGetClumpPolygon(c, 0), numbers, 3));
    EXPECT_EQ(3, numbers[2]);
    rkDestroyClump(c);
}

TEST_F(ClumpTest, UserDataIsPointerWideAndApartFromTags)
{
    RkClump* c = Triangle();
    // Static so its address outlives the test; the data word carries that address and gets it back
    // unchanged.
    static int owner;
    auto word = reinterpret_cast<RkUserData>(&owner);
    rkSetClumpData(c, word);
    rkSetClumpTag(c, 77);
    RkPolygon* p = rkGetClumpPolygon(c, 0);
    // 0xFFFF, the largest 16-bit tag.
    rkSetPolygonTag(p, 0xFFFF);
    EXPECT_EQ(word, rkGetClumpData(c));
    EXPECT_EQ(&owner, reinterpret_cast<int*>(rkGetClumpData(c)));
    EXPECT_EQ(77, rkGetClumpTag(c));
    EXPECT_EQ(0xFFFF, rkGetPolygonTag(p));
    // The full width of a pointer survives, and setting the clump's data leaves the polygon's tag
    // alone.
    rkSetClumpData(c, UINTPTR_MAX);
    EXPECT_EQ(UINTPTR_MAX, rkGetClumpData(c));
    EXPECT_EQ(0xFFFF, rkGetPolygonTag(p));
    rkDestroyClump(c);
}

TEST_F(ClumpTest, TreeLinksMoveAndRefuseCycles)
{
    RkClump* a = rkCreateClump(0, 0);
    RkClump* b = rkCreateClump(0, 0);
    RkClump* c = rkCreateClump(0, 0);
    rkAddChildClump(a, b);
    rkAddChildClump(a, c);
    EXPECT_EQ(b, rkGetFirstChildClump(a));
    EXPECT_EQ(c, rkGetNextSiblingClump(b));
    EXPECT_EQ(a, rkGetClumpParent(c));
    // `a` is `c`'s parent, so making `a` a child of `c` would close a loop.
    EXPECT_EQ(nullptr, rkAddChildClump(c, a)); // a is above c
    EXPECT_EQ(static_cast<int>(RkError::Cycle), rkGetError());
    EXPECT_EQ(nullptr, rkAddChildClump(b, b));
    // `c` leaves `a` for `b`, so `b` no longer has a next sibling and `c`'s root is still `a`.
    rkAddChildClump(b, c); // re-attaching moves
    EXPECT_EQ(nullptr, rkGetNextSiblingClump(b));
    EXPECT_EQ(b, rkGetClumpParent(c));
    EXPECT_EQ(a, rkGetClumpRoot(c));
    // `c` is `b`'s child by now, so it is destroyed too.
    rkDestroyClump(b); // takes c with it and leaves a without children
    EXPECT_EQ(nullptr, rkGetFirstChildClump(a));
    rkClearError();
    EXPECT_EQ(0, rkGetClumpNumVertices(c)); // stale handles are refused, not followed
    EXPECT_EQ(static_cast<int>(RkError::BadHandle), rkGetError());
    rkDestroyClump(a);
}

TEST_F(ClumpTest, BoxesDistanceAndLocalToWorld)
{
    RkClump* parent = rkCreateClump(0, 0);
    RkClump* child = Triangle();
    rkAddChildClump(parent, child);
    RkMatrix t;
    // Parent moved 10 along x and child scaled by 2: the child's local x from 0 to 1 becomes 0 to
    // 2, then 10 to 12 in the world, and its y reaches 2.
    rkTranslateMatrix(&t, 10, 0, 0, RkCombine::Replace);
    rkTransformClump(parent, &t, RkCombine::Replace);
    rkScaleMatrix(&t, 2, 2, 2, RkCombine::Replace);
    rkTransformClump(child, &t, RkCombine::Replace);
    RkV3d lo, hi;
    ASSERT_TRUE(rkGetClumpBBox(child, &lo, &hi));
    EXPECT_FLOAT_EQ(10, lo.x);
    EXPECT_FLOAT_EQ(12, hi.x);
    EXPECT_FLOAT_EQ(2, hi.y);
    ASSERT_TRUE(rkGetClumpLocalBBox(child, &lo, &hi));
    EXPECT_FLOAT_EQ(1, hi.x);
    // The parent's box counts only its own vertices, and it has none.
    EXPECT_FALSE(rkGetClumpBBox(parent, &lo, &hi)); // no vertices of its own
    RkV3d point{11, 1, 5};
    // The point sits 5 above the z = 0 plane, over the child's world triangle, so it is 5 away.
    EXPECT_FLOAT_EQ(5, rkGetClumpDistance(child, &point));
    rkDestroyClump(parent);
}

TEST_F(ClumpTest, CopiesAreIndependentAndShareMaterials)
{
    RkClump* a = Triangle();
    rkAddChildClump(a, Triangle());
    RkClump* b = rkCopyClump(a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(3, rkGetClumpNumVertices(b));
    ASSERT_NE(nullptr, rkGetFirstChildClump(b));
    // The child is copied as well, not linked.
    EXPECT_NE(rkGetFirstChildClump(a), rkGetFirstChildClump(b));
    // Copied polygons point at the same material object.
    EXPECT_EQ(rkGetPolygonMaterial(rkGetClumpPolygon(a, 0)), rkGetPolygonMaterial(rkGetClumpPolygon(b, 0)));
    rkSetVertexPosition(b, 1, 5, 5, 5);
    RkV3d p;
    rkGetVertex(a, 1, &p, nullptr, nullptr);
    EXPECT_FLOAT_EQ(0, p.x);
    // Destroying the source leaves the copy's polygon in place.
    rkDestroyClump(a);
    EXPECT_EQ(1, rkGetClumpNumPolygons(b));
    rkDestroyClump(b);
}

// Finished clumps of identical geometry hold it once; whatever changes one of them leaves the other as it
// was, and the changed one shows the change.
TEST_F(ClumpTest, IdenticalFinishedClumpsStayApartWhenEitherChanges)
{
    // Compares the box in x and y only.
    struct Snapshot {
        std::vector<float> values; // positions, texture coordinates and normals, vertex after vertex
        std::vector<int> corners;  // polygon after polygon
        RkV3d boxMin, boxMax;

        bool operator==(const Snapshot& other) const
        {
            return values == other.values && corners == other.corners && boxMin.x == other.boxMin.x
                && boxMin.y == other.boxMin.y && boxMax.x == other.boxMax.x && boxMax.y == other.boxMax.y;
        }
    };
    // Reads every vertex with its texture coordinates and normal, then every polygon's corners.
    const auto snapshot = [](RkClump* c) {
        Snapshot shot;
        for (int v = 1; v <= rkGetClumpNumVertices(c); ++v) {
            RkV3d p, n;
            RkUV uv;
            rkGetVertex(c, v, &p, &uv, &n);
            shot.values.insert(shot.values.end(), {p.x, p.y, p.z, uv.u, uv.v, n.x, n.y, n.z});
        }
        for (int i = 0; i < rkGetClumpNumPolygons(c); ++i) {
            // Eight slots are enough: the polygons here have three corners.
            int corners[8];
            const int n = rkGetPolygonVertices(rkGetClumpPolygon(c, i), corners, 8);
            shot.corners.insert(shot.corners.end(), corners, corners + n);
            // Vertex numbers start at 1, so a 0 marks where each polygon ends and polygons of
            // different splits compare unequal.
            shot.corners.push_back(0);
        }
        rkGetClumpLocalBBox(c, &shot.boxMin, &shot.boxMax);
        return shot;
    };
    const struct Edit {
        const char* name;
        void (*apply)(RkClump*);
    } edits[] = {
        {"position", [](RkClump* c) { rkSetVertexPosition(c, 2, 3, 0, 0); }},
        {"texture coordinates", [](RkClump* c) { rkSetVertexUV(c, 1, 0.5f, 0.5f); }},
        {"normal", [](RkClump* c) { rkSetVertexNormal(c, 3, 1, 0, 0); }},
        {"positions", [](RkClump* c) {
             const int index = 0;
             const RkV3d to{-1, -1, 0};
             rkSetClumpVertices(c, 1, &index, &to);
         }},
        {"vertex and polygon", [](RkClump* c) {
             // The polygon uses the number the new vertex was given.
             const int v[] = {2, 3, rkAddVertex(c, 1, 1, 0)};
             rkAddPolygon(c, 3, v);
         }},
        {"appended geometry", [](RkClump* c) {
             RkClump* more = Triangle();
             RkMatrix shift;
             rkTranslateMatrix(&shift, 0, 0, 1, RkCombine::Replace);
             // The appended triangle is moved 1 along z on its way in.
             rkAppendClumpGeometry(c, more, &shift);
             rkDestroyClump(more);
         }},
        {"texturized", [](RkClump* c) { rkTexturizeClump(c, RkTextureMap::FromNormals); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Both orders, so the sharing is tested whichever of the two finished clumps is edited.
        for (bool editFirst : {true, false}) {
            RkClump* first = rkFinishClump(Triangle());
            RkClump* second = rkFinishClump(Triangle());
            ASSERT_TRUE(first && second);
            const Snapshot original = snapshot(first);
            // Two Triangles finished alike must read back identically before any edit.
            ASSERT_TRUE(original == snapshot(second));
            RkClump* edited = editFirst ? first : second;
            RkClump* kept = editFirst ? second : first;
            edit.apply(edited);
            EXPECT_TRUE(snapshot(kept) == original);
            EXPECT_FALSE(snapshot(edited) == original);
            // Finished again, the edited clump is no longer one with the other.
            rkFinishClump(edited);
            // Finishing the edited clump again must not change what the kept one reads.
            EXPECT_TRUE(snapshot(kept) == original);
            rkDestroyClump(edited);
            // Nor may destroying the edited clump take anything the kept one still reads.
            EXPECT_TRUE(snapshot(kept) == original);
            rkDestroyClump(kept);
        }
    }
    // No step of any case raised an error.
    EXPECT_EQ(0, rkGetError());
}

// The triangles of faces that do not fan are made once and kept with the geometry: a change of texture
// coordinates or normals keeps them, a change of positions or faces lets them go (kept, they would draw the
// old outline). A pump that answers false stops the making, and nothing is kept.
TEST_F(ClumpTest, TheTrianglesOfAFaceThatDoesNotFanAreKeptUntilItsPositionsOrFacesChange)
{
    const struct Edit {
        const char* name;
        void (*apply)(RkClump*);
        // Whether the triangles made before the edit are still the ones held after it.
        bool keeps;
    } edits[] = {
        {"nothing", [](RkClump*) {}, true},
        {"texture coordinates", [](RkClump* c) { rkSetVertexUV(c, 1, 0.5f, 0.5f); }, true},
        {"normal", [](RkClump* c) { rkSetVertexNormal(c, 3, 1, 0, 0); }, true},
        {"texturized", [](RkClump* c) { rkTexturizeClump(c, RkTextureMap::FromNormals); }, true},
        {"vertex", [](RkClump* c) { rkAddVertex(c, 5, 5, 0); }, true},
        {"position", [](RkClump* c) { rkSetVertexPosition(c, 2, 3, 0, 0); }, false},
        {"positions", [](RkClump* c) {
             const int index = 0;
             const RkV3d to{-1, -1, 0};
             rkSetClumpVertices(c, 1, &index, &to);
         }, false},
        {"polygon", [](RkClump* c) {
             const int v[] = {1, 2, 3};
             rkAddPolygon(c, 3, v);
         }, false},
        {"appended geometry", [](RkClump* c) {
             RkClump* more = Triangle();
             rkAppendClumpGeometry(c, more, nullptr);
             rkDestroyClump(more);
         }, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        RkClump* c = BowTie();
        // Without a pump the making runs to the end.
        ASSERT_TRUE(rkSplitClumpFaces(c, nullptr, nullptr));
        // The mesh's split is held here by address, so comparing addresses after the edit tells
        // whether it was kept or made anew.
        const rk::FaceSplit* made = c->mesh->split.get();
        ASSERT_NE(made, nullptr);
        // Face 0 of the bow-tie does not fan, which is why it has triangles of its own.
        EXPECT_FALSE(made->Find(0).Fans());
        edit.apply(c);
        EXPECT_EQ(c->mesh->split.get() == made, edit.keeps);
        rkDestroyClump(c);
    }

    RkClump* c = BowTie();
    int asked = 0;
    // Counts the call and answers false, so the first call to the pump stops the making.
    const auto stop = [](void* count, std::uint64_t) { return ++*static_cast<int*>(count), false; };
    // A stopped making returns false, asked the pump once, and leaves no split on the mesh.
    EXPECT_FALSE(rkSplitClumpFaces(c, stop, &asked));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(c->mesh->split, nullptr);
    rkDestroyClump(c);
    EXPECT_EQ(0, rkGetError());
}

TEST_F(ClumpTest, AppendingGeometryTransformsAndKeepsFrontFaces)
{
    RkClump* dst = rkCreateClump(0, 0);
    RkClump* src = Triangle();
    RkMatrix mirror;
    // The mirror negates x, so vertex 2 at (1, 0, 0) lands at (-1, 0, 0).
    rkScaleMatrix(&mirror, -1, 1, 1, RkCombine::Replace);
    ASSERT_TRUE(rkAppendClumpGeometry(dst, src, &mirror));
    EXPECT_EQ(3, rkGetClumpNumVertices(dst));
    RkV3d p;
    rkGetVertex(dst, 2, &p, nullptr, nullptr);
    EXPECT_FLOAT_EQ(-1, p.x);
    // The source faces +z; mirrored in x it still faces +z.
    EXPECT_FLOAT_EQ(1, rkGetPolygonNormal(rkGetClumpPolygon(src, 0)).z);
    // Left in the same corner order, the mirrored triangle would face -z; the +z normal shows the
    // append kept it facing front.
    EXPECT_FLOAT_EQ(1, rkGetPolygonNormal(rkGetClumpPolygon(dst, 0)).z);
    rkDestroyClump(src);
    rkDestroyClump(dst);
}

// Polygons added without a handle are numbered from 0; a handle asked for later names the same polygon, and
// what is set through it (material, tag) goes with the polygon into copies and appended geometry.
TEST_F(ClumpTest, PolygonsAddedWithoutHandlesKeepTheirMaterialsAndTagsThroughCopies)
{
    RkClump* c = rkCreateClump(4, 2);
    const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : square)
        rkAddVertex(c, corner[0], corner[1], 0);
    const int first[] = {1, 2, 3}, second[] = {1, 3, 4}, bad[] = {1, 2, 9};
    // `rkAddClumpPolygon` returns the new polygon's index, and -1 on failure.
    EXPECT_EQ(0, rkAddClumpPolygon(c, 3, first));
    // Vertex 9 does not exist among the four.
    EXPECT_EQ(-1, rkAddClumpPolygon(c, 3, bad));
    EXPECT_EQ(static_cast<int>(RkError::VertexOutOfRange), rkGetError());
    rkClearError();
    // The failed add took no index, so this polygon is number 1.
    EXPECT_EQ(1, rkAddClumpPolygon(c, 3, second));
    ASSERT_EQ(2, rkGetClumpNumPolygons(c));

    RkPolygon* p = rkGetClumpPolygon(c, 1);
    int corners[3];
    ASSERT_EQ(3, rkGetPolygonVertices(p, corners, 3));
    EXPECT_EQ(4, corners[2]);
    // Asking for the same index again gives the same handle.
    EXPECT_EQ(p, rkGetClumpPolygon(c, 1));
    RkMaterial* red = rkCreateMaterial();
    rkSetMaterialColor(red, 1, 0, 0);
    rkSetPolygonMaterial(p, red);
    rkSetPolygonTag(p, 42);
    // A polygon added after handles were made gets one of its own.
    const int third[] = {2, 3, 4};
    RkPolygon* added = rkAddPolygon(c, 3, third);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(added, rkGetClumpPolygon(c, 2));
    EXPECT_NE(added, p);

    RkClump* copy = rkCopyClump(c);
    RkClump* appended = rkCreateClump(0, 0);
    rkAppendClumpGeometry(appended, c, nullptr);
    for (RkClump* other : {copy, appended}) {
        ASSERT_EQ(3, rkGetClumpNumPolygons(other));
        EXPECT_EQ(red, rkGetPolygonMaterial(rkGetClumpPolygon(other, 1)));
        EXPECT_EQ(42, rkGetPolygonTag(rkGetClumpPolygon(other, 1)));
        // Polygon 0 kept the default tag 0 and a material other than red.
        EXPECT_EQ(0, rkGetPolygonTag(rkGetClumpPolygon(other, 0)));
        EXPECT_NE(red, rkGetPolygonMaterial(rkGetClumpPolygon(other, 0)));
    }
    rkDestroyMaterial(red);
    rkDestroyClump(c);
    // The clump's handles go with it; the copies' stay good.
    rkClearError();
    // `p` belonged to `c`, which is gone.
    EXPECT_EQ(nullptr, rkGetPolygonMaterial(p));
    EXPECT_EQ(static_cast<int>(RkError::BadHandle), rkGetError());
    rkClearError();
    EXPECT_EQ(42, rkGetPolygonTag(rkGetClumpPolygon(copy, 1)));
    rkDestroyClump(copy);
    rkDestroyClump(appended);
}

TEST_F(ClumpTest, FarTextureCoordinatesMoveByWholeNumbersAndTogetherWhereFacesShareVertices)
{
    // Four faces: a triangle within reach; two triangles sharing an edge, far out along u; a lone triangle far
    // out below 0. Each vertex's (u, v) as built, and as it should be after the move (v lies within reach
    // everywhere, and stays).
    struct Corner {
        RkUV built, moved;
    };
    // The far faces move by whole numbers: the one about u = 1000 moves by -1000, so 1000.25
    // becomes 0.25. The face sharing two of its vertices moves with it, so 999 becomes -1, and the
    // face about -5000000 moves by +5000000.
    const std::vector<std::vector<Corner>> faces = {
        {{{0, 30.75f}, {0, 30.75f}}, {{31, 31}, {31, 31}}, {{-2, 0.5f}, {-2, 0.5f}}},
        {{{1000.25f, 5}, {0.25f, 5}}, {{1001.5f, 5}, {1.5f, 5}}, {{1000, 6}, {0, 6}}},
        {{{1001.5f, 5}, {1.5f, 5}}, {{1000, 6}, {0, 6}}, {{999, 4}, {-1, 4}}},
        {{{-5000000.5f, 2}, {-0.5f, 2}}, {{-5000001, 3}, {-1, 3}}, {{-5000000, 2}, {0, 2}}},
    };
    RkClump* c = rkCreateClump(12, 4);
    std::vector<RkUV> expected;
    // The vertex numbers of the first far face's second and third corners, kept for the face after
    // it.
    int shared[2] = {};
    for (std::size_t f = 0; f < faces.size(); ++f) {
        int corners[3];
        for (int k = 0; k < 3; ++k) {
            const Corner& corner = faces[f][k];
            // The second far face reuses the first one's last two vertices.
            if (f == 2 && k < 2) {
                corners[k] = shared[k];
                continue;
            }
            // The position uses only the corner and face numbers, so no two new vertices fall on
            // the same point.
            corners[k] = rkAddVertexExt(c, RkV3d{static_cast<float>(k), static_cast<float>(f), 0}, &corner.built,
                                        nullptr);
            // Only new vertices add an expected value, so vertex v's value sits at index v - 1.
            expected.push_back(corner.moved);
            if (f == 1 && k > 0)
                shared[k - 1] = corners[k];
        }
        ASSERT_NE(nullptr, rkAddPolygon(c, 3, corners));
    }
    ASSERT_EQ(c, rkCentreTextureCoordinates(c, true, true, 64));
    // Ten vertices (3 + 3 + 1 + 3): the move did not split the shared ones apart.
    ASSERT_EQ(static_cast<int>(expected.size()), rkGetClumpNumVertices(c));
    for (int v = 1; v <= rkGetClumpNumVertices(c); ++v) {
        RkUV uv;
        ASSERT_TRUE(rkGetVertex(c, v, nullptr, &uv, nullptr));
        EXPECT_FLOAT_EQ(expected[v - 1].u, uv.u) << "vertex " << v;
        EXPECT_FLOAT_EQ(expected[v - 1].v, uv.v) << "vertex " << v;
    }
    rkDestroyClump(c);

    // An axis not asked for (a clamped texture's) stays as it was; a far face moved by whole numbers lands
    // where the same face nearer 0 lands.
    for (const float offset : {0.0f, 4096.0f, -70000.0f}) {
        RkClump* one = rkCreateClump(3, 1);
        // The u values lie about offset + 100.5, and v lies about 2000.
        const RkUV corners[3] = {{offset + 100.25f, 2000}, {offset + 101, 2001}, {offset + 100, 2000.5f}};
        int numbers[3];
        for (int k = 0; k < 3; ++k)
            numbers[k] = rkAddVertexExt(one, RkV3d{static_cast<float>(k), 0, 0}, &corners[k], nullptr);
        rkAddPolygon(one, 3, numbers);
        // Only u is asked for, so v stays at 2000 however far it lies.
        rkCentreTextureCoordinates(one, true, false, 64);
        RkUV first;
        rkGetVertex(one, 1, nullptr, &first, nullptr);
        // With offset 0, 100.25 becomes -0.75, a move of -101. Each offset ends at the same -0.75,
        // so the move is always offset + 101.
        EXPECT_FLOAT_EQ(-0.75f, first.u) << offset; // the middle, 100.5 from the offset, moves to about 0
        EXPECT_FLOAT_EQ(2000, first.v) << offset;
        rkDestroyClump(one);
    }
}

TEST_F(ClumpTest, CurrentMaterialIsCopiedBeforeChange)
{
    RkClump* c = Triangle();
    RkMaterial* used = rkGetPolygonMaterial(rkGetClumpPolygon(c, 0));
    // A new polygon takes the current material itself.
    EXPECT_EQ(used, rkGetCurrentMaterial());
    // The current material is held by the polygon, so asking to change it gives a copy that
    // becomes current.
    RkMaterial* changed = rkGetCurrentMaterialForChange();
    EXPECT_NE(used, changed); // the polygon holds the old one
    rkSetMaterialColor(changed, 1, 0, 0);
    // The polygon's material keeps its green of 1.
    EXPECT_FLOAT_EQ(1, rkGetMaterialColor(used).g);
    // Nothing else holds the copy, so asking again copies nothing.
    EXPECT_EQ(changed, rkGetCurrentMaterialForChange()); // private now: no further copy

    // The push repeats the top entry, and both entries name the same material until one is
    // changed.
    ASSERT_TRUE(rkPushMaterial());
    EXPECT_EQ(2, rkMaterialStackDepth());
    EXPECT_EQ(changed, rkGetCurrentMaterial());
    // Changing the top again copies, because the entry below holds the material too, so `changed`
    // keeps its opacity of 1.
    rkSetMaterialOpacity(rkGetCurrentMaterialForChange(), 0.5f);
    EXPECT_FLOAT_EQ(1, rkGetMaterialOpacity(changed));
    rkPopMaterial();
    EXPECT_EQ(changed, rkGetCurrentMaterial());
    // One entry is left, and the last entry cannot be popped.
    EXPECT_FALSE(rkPopMaterial());
    rkClearError();

    // The limit itself is already outside the allowed texture modes.
    EXPECT_EQ(nullptr, rkSetMaterialTextureModes(changed, kRkTextureModeLimit));
    EXPECT_EQ(static_cast<int>(RkError::BadTextureModes), rkGetError());
    rkClearError();
    // Values outside each enumeration are refused: sampling 4, hints 8, alignment 5.
    EXPECT_EQ(nullptr, rkSetMaterialGeometrySampling(changed, static_cast<RkGeometrySampling>(4)));
    EXPECT_EQ(nullptr, rkSetClumpHints(c, 8));
    EXPECT_EQ(nullptr, rkSetClumpAxisAlignment(c, static_cast<RkAxisAlignment>(5)));
    rkDestroyClump(c);
}

TEST_F(ClumpTest, PolygonWalksStopOnNull)
{
    RkClump* c = rkCreateClump(4, 4);
    for (int i = 0; i < 4; ++i)
        rkAddVertex(c, static_cast<float>(i), static_cast<float>(i * i), 0);
    const int v[] = {1, 2, 3};
    // Four polygons over the same three vertices, tagged 0 to 3 in order.
    for (int i = 0; i < 4; ++i)
        rkSetPolygonTag(rkAddPolygon(c, 3, v), static_cast<std::uint16_t>(i));
    // Static so the callback, which captures nothing, can reach it.
    static int seen;
    seen = 0;
    // The callback returns null once it meets the tag equal to `stopAt` (1), so the walk sees tags
    // 0 and 1 and stops: two calls.
    rkForAllPolygonsLong(c, [](RkPolygon* p, long stopAt) -> RkPolygon* {
        ++seen;
        return rkGetPolygonTag(p) == stopAt ? nullptr : p;
    }, 1);
    EXPECT_EQ(2, seen);
    rkDestroyClump(c);
}

// A change walked over every polygon of a clump that share one material leaves one changed material, not a
// copy per polygon; a walk whose change differs per polygon keeps each polygon's own result, and a material
// something else also holds is never merged away.
TEST_F(ClumpTest, AChangeWalkedOverSharedPolygonsMakesOneCopy)
{
    constexpr int kPolygons = 50;
    RkClump* c = rkCreateClump(3, kPolygons);
    for (int i = 0; i < 3; ++i)
        rkAddVertex(c, static_cast<float>(i), static_cast<float>(i * i), 0);
    const int v[] = {1, 2, 3};
    for (int i = 0; i < kPolygons; ++i)
        rkAddPolygon(c, 3, v);
    RkMaterial* shared = rkGetCurrentMaterial();
    auto distinct = [&] {
        std::vector<RkMaterial*> seen;
        for (int i = 0; i < kPolygons; ++i) {
            RkMaterial* m = rkGetPolygonMaterial(rkGetClumpPolygon(c, i));
            if (std::find(seen.begin(), seen.end(), m) == seen.end())
                seen.push_back(m);
        }
        return seen;
    };

    // Every polygon asks for a material to change; since they all shared one, a single copy is
    // made for all of them.
    rkForAllPolygonsFloat(c, [](RkPolygon* p, float opacity) -> RkPolygon* {
        rkSetMaterialOpacity(rkGetPolygonMaterialForChange(p), opacity);
        return p;
    }, 0.5f);
    std::vector<RkMaterial*> after = distinct();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], shared);
    EXPECT_FLOAT_EQ(rkGetMaterialOpacity(after[0]), 0.5f);
    EXPECT_FLOAT_EQ(rkGetMaterialOpacity(shared), 1.0f); // the current material is left as it was

    // A change that depends on the polygon: each keeps its own value.
    static int next;
    next = 0;
    rkForAllPolygons(c, [](RkPolygon* p) -> RkPolygon* {
        // `next % 3 / 2` cycles the red through 0, 0.5 and 1.
        rkSetMaterialColor(rkGetPolygonMaterialForChange(p), static_cast<float>(next++ % 3) / 2, 0, 0);
        return p;
    });
    after = distinct();
    // Fifty polygons with three reds end with exactly three materials, one for each red.
    EXPECT_EQ(after.size(), 3u);
    for (int i = 0; i < kPolygons; ++i) {
        const float red = rkGetMaterialColor(rkGetPolygonMaterial(rkGetClumpPolygon(c, i))).r;
        EXPECT_TRUE(red == 0 || red == 0.5f || red == 1) << red;
    }

    // A material held outside the clump keeps its identity through a walk.
    RkMaterial* held = rkAddMaterialReference(rkGetPolygonMaterial(rkGetClumpPolygon(c, 0)));
    // The walk only asks for change, altering nothing.
    rkForAllPolygonsFloat(c, [](RkPolygon* p, float) -> RkPolygon* {
        rkGetPolygonMaterialForChange(p);
        return p;
    }, 0);
    // The polygons keep 0.5 after the held material is set to 0.25, so they no longer share it.
    rkSetMaterialOpacity(held, 0.25f);
    for (int i : {0, 3, kPolygons - 2})
        EXPECT_FLOAT_EQ(rkGetMaterialOpacity(rkGetPolygonMaterial(rkGetClumpPolygon(c, i))), 0.5f) << i;
    // Drops the reference taken above.
    rkDestroyMaterial(held);
    rkDestroyClump(c);
}

// Roots leave a scene in constant time and the others keep their order: the count, the walk over the scene
// and adding again all see the roots still in it, in the order they were added.
TEST_F(ClumpTest, RootsLeaveAScenePromptlyAndTheRestKeepTheirOrder)
{
    RkScene* scene = rkCreateScene();
    std::vector<RkClump*> roots;
    for (int i = 0; i < 8; ++i) {
        roots.push_back(Triangle());
        rkSetClumpTag(roots.back(), i);
        rkAddClumpToScene(scene, roots.back());
    }
    // Roots 2 and 7 leave, root 5 is destroyed, and root 2 comes back at the end: 8 - 3 + 1 = 6
    // roots.
    rkRemoveClumpFromScene(roots[2]);
    rkDestroyClump(roots[5]);
    rkRemoveClumpFromScene(roots[7]);
    rkAddClumpToScene(scene, roots[2]);
    EXPECT_EQ(rkGetSceneNumClumps(scene), 6);
    // Static so the callback, which captures nothing, can reach it.
    static std::vector<int> order;
    order.clear();
    rkForAllClumpsInScene(scene, [](RkClump* clump) -> RkClump* {
        order.push_back(rkGetClumpTag(clump));
        return clump;
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4, 6, 2}));
    // A removed root belongs to no scene.
    EXPECT_EQ(rkGetClumpScene(roots[7]), nullptr);
    // Root 7 is outside the scene, so the scene's destruction would not reach it.
    rkDestroyClump(roots[7]);
    rkDestroyScene(scene); // destroys the roots still in it
}

TEST_F(ClumpTest, FreeListsHandOutAndTakeBackTheirOwnBlocks)
{
    // The list is found again by its name.
    RkFreeList* list = rkCreateFreeList("creationcontextlist", 168, 4);
    ASSERT_EQ(list, rkFindFreeList("creationcontextlist"));
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i) // more than one chunk
        blocks.push_back(rkAllocFromFreeList(list));
    // The last of the 168 bytes asked for reads 0 in a block from a later chunk.
    EXPECT_EQ(0, static_cast<unsigned char*>(blocks[9])[167]);
    int stranger;
    // An address the list never handed out is refused.
    EXPECT_FALSE(rkFreeToFreeList(list, &stranger));
    rkClearError();
    for (void* block : blocks)
        EXPECT_TRUE(rkFreeToFreeList(list, block));
    // A block already given back is refused.
    EXPECT_FALSE(rkFreeToFreeList(list, blocks[0])); // twice
    rkClearError();
    rkDestroyFreeList(list);
    // Destroyed, the list is no longer found by its name.
    EXPECT_EQ(nullptr, rkFindFreeList("creationcontextlist"));
}

} // namespace

namespace {

// Polygons of clumps built side by side share memory pages: each clump's handles stay good while the
// other's go, and a handle is good only as what it is.
TEST_F(ClumpTest, HandlesOfNeighbouringPolygonsLiveAndDieWithTheirOwnClump)
{
    RkClump* kept = Triangle();
    RkClump* dropped = Triangle();
    const int v[] = {1, 2, 3};
    std::vector<RkPolygon*> keptPolygons, droppedPolygons;
    // Adding to both clumps in turn places their polygons next to each other.
    for (int i = 0; i < 500; ++i) {
        keptPolygons.push_back(rkAddPolygon(kept, 3, v));
        droppedPolygons.push_back(rkAddPolygon(dropped, 3, v));
        rkSetPolygonTag(keptPolygons.back(), static_cast<std::uint16_t>(i + 1));
    }
    // A copy made and destroyed brings its own polygons into the same pages and takes them out
    // again.
    RkClump* copy = rkCopyClump(kept);
    ASSERT_NE(nullptr, copy);
    rkDestroyClump(copy);
    rkDestroyClump(dropped);
    rkClearError();
    // Every handle of the destroyed clump is refused, whatever page it lies on.
    for (RkPolygon* polygon : droppedPolygons) {
        EXPECT_EQ(nullptr, rkGetPolygonClump(polygon));
        ASSERT_EQ(static_cast<int>(RkError::BadHandle), rkGetError());
        rkClearError();
    }
    // The neighbours' handles still name their clump and keep tags 1 to 500.
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(kept, rkGetPolygonClump(keptPolygons[i]));
        EXPECT_EQ(i + 1, rkGetPolygonTag(keptPolygons[i]));
    }
    EXPECT_EQ(0, rkGetError());
    // A polygon handle passed as a clump is refused.
    EXPECT_EQ(0, rkGetClumpNumPolygons(reinterpret_cast<RkClump*>(keptPolygons[7])));
    EXPECT_EQ(static_cast<int>(RkError::BadHandle), rkGetError());
    rkDestroyClump(kept);
}

TEST(KitCloseTest, ClosingFreesEverythingStillAliveAndStaleHandlesAreRefused)
{
    // A plain test, so it opens the kit itself.
    ASSERT_TRUE(rkOpen("MSWindows"));
    const std::uint32_t texel = 0xFF00FF;
    // One object of each kind is built and left alive: a raster, a texture in a pushed dictionary,
    // a textured material on a pushed stack, a clump with a copied child, a scene with a root and
    // a light, a camera with a backdrop, a free list with a block, and a matrix stack.
    RkRaster* raster = rkCreateRasterFromPixels(1, 1, &texel, 0);
    RkTexture* texture = rkCreateTexture(raster);
    rkPushTextureDictionary();
    rkAddNamedTexture(texture, "pink");
    rkSetMaterialTexture(rkGetCurrentMaterialForChange(), texture);
    rkPushMaterial();
    RkClump* clump = rkCreateClump(3, 1);
    for (int i = 0; i < 3; ++i)
        rkAddVertex(clump, static_cast<float>(i), static_cast<float>(i % 2), 0);
    const int v[] = {1, 2, 3};
    rkAddPolygon(clump, 3, v);
    rkAddChildClump(clump, rkCopyClump(clump));
    RkScene* scene = rkCreateScene();
    rkAddClumpToScene(scene, rkCreateClump(0, 0));
    rkAddLightToScene(scene, rkCreateLight(RkLightKind::Point, 0, 0, 0, 1));
    RkCamera* camera = rkCreateCamera(8, 8, nullptr);
    rkSetCameraBackdrop(camera, raster);
    rkAllocFromFreeList(rkCreateFreeList("parsecontextlist", 88, 8));
    rkCreateMatrixStack(8);
    // Closed with all of them still alive.
    rkClose();

    ASSERT_TRUE(rkOpen("MSWindows"));
    rkClearError();
    // After reopening, every old handle is refused.
    EXPECT_EQ(0, rkGetClumpNumPolygons(clump));
    EXPECT_EQ(static_cast<int>(RkError::BadHandle), rkGetError());
    EXPECT_EQ(0, rkGetSceneNumClumps(scene));
    EXPECT_EQ(0, rkGetTextureNumFrames(texture));
    EXPECT_EQ(nullptr, rkSetCameraPosition(camera, 0, 0, 0));
    // The dictionary stack is empty, and the material stack is back to one entry with no texture.
    EXPECT_EQ(0, rkTextureDictionaryDepth());
    EXPECT_EQ(1, rkMaterialStackDepth());
    EXPECT_EQ(nullptr, rkGetMaterialTexture(rkGetCurrentMaterial()));
    rkClose();
    // Leaves no error set from the checks above.
    rkClearError();
}

} // namespace
