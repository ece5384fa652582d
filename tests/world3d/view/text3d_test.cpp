// 3D text: glyph files scanned as the text manager reads them, line layout with justification and spacing,
// both ways of building, and "Hello" from the shipped glyphs drawn headless into a PNG.

#include "ovex3dfixture.h"
#include "sessiondata.h"

#include "platform/win32/surface.h"
#include "world3d/view/ovex3dsettings.h"
#include "world3d/view/ovex3dshape.h"
#include "world3d/view/ovextextmgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A: a 0.5 x 1 square, advance 0.6. B: a 0.6 x 0.8 square, advance 0.7. C: faulty lines around two good
// polygons and no width. D has no file.
constexpr const char* kGlyphA = "# x offset = 0.6\nModelBegin\nClumpBegin\n"
                                "Vertex 0 0 0\nVertex 0.5 0 0\nVertex 0.5 1 0\nVertex 0 1 0\n"
                                "Polygon 4 1 2 3 4\nClumpEnd\nModelEnd\n";
constexpr const char* kGlyphB = "# x offset = 0.7\r\nVertex 0 0 0\r\nVertex 0.6 0 0\r\nVertex 0.6 0.8 0\r\n"
                                "Vertex 0 0.8 0\r\nPolygon 4 1 2 3 4\r\n";
constexpr const char* kGlyphC = "# x offset =\n"
                                "Vertex 0 0 0\nVertex 1 0 0\nVertex 1 1 0\n"
                                "Vertex 1 2\n"              // too few reals
                                "Vertex nan 0 0\n"          // not a number the kit can place
                                "Polygon 3 1 2 4\n"         // vertex 4 comes later
                                "Vertex 0 1 0\n"
                                "Polygon 4 1 2 3 9\n"       // no vertex 9
                                "Polygon 5 1 2 3 4\n"       // fewer corners than counted
                                "Polygon 3 0 1 2\n"         // vertices count from 1
                                "Polygon 2\n"               // too short
                                "Polygon 3 1 2 3\n"
                                "Polygon 3 2 3 4 # upper\n";

struct Place {
    char glyph;
    float x;
    float y;
};

class TextTest : public Ovex3DTest {
protected:
    void SetUp() override
    {
        Ovex3DTest::SetUp();
        ASSERT_FALSE(data.Path().empty());
        data.Write("065.rwx", kGlyphA);
        data.Write("066.rwx", kGlyphB);
        data.Write("067.rwx", kGlyphC);
        session = std::make_unique<DataSessionMgr>(data.Path());
        glyphs = std::make_unique<OvexTextMgr>(session.get());
    }
    void TearDown() override
    {
        glyphs.reset();
        session.reset();
        Ovex3DTest::TearDown();
    }

    std::unique_ptr<Ovex3DShape> NewShape()
    {
        auto shape = std::make_unique<Ovex3DShape>(session.get());
        shape->CreateNode();
        return shape;
    }

    static _Ovex3dShapeText Text(const char* text, int justification = OVEX_TEXT_LEFT, float spacing = 1,
                                 float size = 1, int facesViewer = 0)
    {
        _Ovex3dShapeText record;
        record.text = text;
        record.justification = justification;
        record.spacing = spacing;
        record.size = size;
        record.facesViewer = facesViewer;
        return record;
    }

    ScratchFolder data;
    std::unique_ptr<DataSessionMgr> session;
    std::unique_ptr<OvexTextMgr> glyphs;
};

TEST_F(TextTest, GlyphFileLinesThatDoNotFitAreLeftOut)
{
    const OvexGlyph c = ReadGlyphFile((data / "067.rwx").string(), false);
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(4u, c.vertices.size());
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 2, 3}, {2, 3, 4}}), c.polygons);
    EXPECT_EQ(-1.0f, c.width);

    const OvexGlyph b = ReadGlyphFile((data / "066.rwx").string(), false);
    EXPECT_FLOAT_EQ(0.7f, b.width);
    EXPECT_FLOAT_EQ(0.8f, b.vertices[2].y);
    EXPECT_EQ(1u, b.polygons.size());
    EXPECT_FALSE(ReadGlyphFile((data / "068.rwx").string(), false).opened);

    // A line longer than a glyph-file line is skipped; the lines after it still count.
    data.Write("069.rwx", "# " + std::string(600, 'x') + " Vertex 9 9 9\n# x offset = 0.3\nVertex 1 1 1\n");
    const OvexGlyph e = ReadGlyphFile((data / "069.rwx").string(), false);
    EXPECT_EQ(1u, e.vertices.size());
    EXPECT_FLOAT_EQ(0.3f, e.width);
}

TEST_F(TextTest, LinesAreLaidOutByWidthJustificationAndSpacing)
{
    struct Case {
        std::string text;
        int justification;
        float spacing;
        std::vector<Place> expected;
    };
    const Case cases[] = {
        {"AB", OVEX_TEXT_LEFT, 1, {{'A', 0, 0}, {'B', 0.6f, 0}}},
        {"AB", OVEX_TEXT_CENTRE, 1, {{'A', -0.65f, 0}, {'B', -0.05f, 0}}},
        {"AB", OVEX_TEXT_RIGHT, 1, {{'A', -1.3f, 0}, {'B', -0.7f, 0}}},
        {"A\nB", OVEX_TEXT_LEFT, 1, {{'A', 0, 0}, {'B', 0, -1}}},
        {"A\nB", OVEX_TEXT_CENTRE, 2, {{'A', -0.3f, 0}, {'B', -0.35f, -2}}},
        {"A B", OVEX_TEXT_LEFT, 1, {{'A', 0, 0}, {'B', 0.85f, 0}}},
        {"ADB", OVEX_TEXT_LEFT, 1, {{'A', 0, 0}, {'D', 0.6f, 0}, {'B', 0.6f, 0}}}, // D has no file
        {"ACB", OVEX_TEXT_LEFT, 1, {{'A', 0, 0}, {'C', 0.6f, 0}, {'B', 0.6f, 0}}}, // C has no width
        // A byte past ASCII names no glyph (a text's letters reach the layout through OvexReadTextLetters).
        {"A\xC1\xC2", OVEX_TEXT_LEFT, 1, {{'A', 0, 0}}},
        {"A\tB", OVEX_TEXT_LEFT, 1, {{'A', 0, 0}, {'B', 0.6f, 0}}},
        {" ", OVEX_TEXT_CENTRE, 1, {}},
        {"", OVEX_TEXT_LEFT, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" justification " << c.justification);
        glyphs->ReadWidths(c.text);
        const std::vector<OvexGlyphPlacement> placed = glyphs->Layout(c.text, c.spacing, c.justification);
        ASSERT_EQ(c.expected.size(), placed.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(c.expected[i].glyph, placed[i].code);
            EXPECT_NEAR(c.expected[i].x, placed[i].x, 1e-5f);
            EXPECT_NEAR(c.expected[i].y, placed[i].y, 1e-5f);
        }
    }
}

TEST_F(TextTest, TextNotFacingTheViewerIsOneClumpOfItsGlyphsScaledInDepthToo)
{
    auto shape = NewShape();
    _Ovex3dShapeText text = Text("AB", OVEX_TEXT_CENTRE, 1, 2);
    RkClump* clump = shape->SetShapeText(&text);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(shape->pGetNode(), rkGetClumpParent(clump));
    EXPECT_EQ(shape.get(), Ovex3DShapeGetDataPointer(clump));
    EXPECT_EQ(nullptr, rkGetFirstChildClump(clump));
    EXPECT_EQ(8, rkGetClumpNumVertices(clump));
    EXPECT_EQ(2, rkGetClumpNumPolygons(clump));

    // A from -0.65 and B from -0.05 to 0.55, everything twice as large, depth too.
    RkV3d lo, hi;
    ASSERT_TRUE(rkGetClumpBBox(clump, &lo, &hi));
    EXPECT_NEAR(-1.3f, lo.x, 1e-4f);
    EXPECT_NEAR(1.1f, hi.x, 1e-4f);
    EXPECT_NEAR(0, lo.y, 1e-4f);
    EXPECT_NEAR(2, hi.y, 1e-4f);
    RkMatrix m;
    ASSERT_TRUE(rkGetClumpMatrix(clump, &m));
    EXPECT_NEAR(2, m.m[2][2], 1e-5f);
}

TEST_F(TextTest, ALetterOutsideTheGlyphsIsDrawnWithoutItsAccentNeverAsAnotherLetter)
{
    // Latin-1 Å and Ä, whose low seven bits name E and D, and UTF-8 Å: each is drawn as A.
    for (const char* written : {"\xC5\xC4", "\xC3\x85\xC3\x84"}) {
        SCOPED_TRACE(written);
        auto shape = NewShape();
        _Ovex3dShapeText text = Text(written);
        RkClump* clump = shape->SetShapeText(&text);
        ASSERT_NE(nullptr, clump);
        EXPECT_EQ(8, rkGetClumpNumVertices(clump));
        EXPECT_EQ(2, rkGetClumpNumPolygons(clump));
        RkV3d lo, hi;
        ASSERT_TRUE(rkGetClumpBBox(clump, &lo, &hi));
        EXPECT_NEAR(1.1f, hi.x, 1e-4f);  // two As, the second from 0.6
    }
    // A byte past ASCII names no glyph of its own.
    EXPECT_EQ(0, glyphs->Advance(0xC1));
    EXPECT_EQ(-1, glyphs->GetWidth(0xC1));
    EXPECT_EQ(glyphs->GlyphFile(0xC1).substr(glyphs->GlyphFile(0xC1).size() - 7), "193.rwx");
}

// A text built again (a USE of it, or the same text elsewhere) shares the mesh of the first: it adds nothing to
// the geometry held, and is not read from its glyph files again.
TEST_F(TextTest, ATextBuiltAgainSharesTheFirstOnesMeshWithoutReadingItsGlyphsAgain)
{
    for (const int facesViewer : {0, 1}) {
        SCOPED_TRACE(facesViewer);
        _Ovex3dShapeText text = Text("AB\nBA", OVEX_TEXT_LEFT, 1.5f, 2, facesViewer);
        auto first = NewShape();
        RkClump* built = first->SetShapeText(&text);
        ASSERT_NE(nullptr, built);
        const RkHeldGeometry held = rkHeldGeometry();
        for (const char* file : {"065.rwx", "066.rwx"})
            std::filesystem::rename(data / file, data / (std::string(file) + ".gone"));
        auto again = NewShape();
        RkClump* shared = again->SetShapeText(&text);
        for (const char* file : {"065.rwx", "066.rwx"})
            std::filesystem::rename(data / (std::string(file) + ".gone"), data / file);
        ASSERT_NE(nullptr, shared);
        EXPECT_EQ(rkGetClumpNumVertices(built), rkGetClumpNumVertices(shared));
        EXPECT_EQ(rkGetClumpNumPolygons(built), rkGetClumpNumPolygons(shared));
        EXPECT_TRUE(rkClumpGeometryIsShared(shared));
        EXPECT_EQ(held.vertices, rkHeldGeometry().vertices);
        EXPECT_EQ(held.polygons, rkHeldGeometry().polygons);
    }
}

TEST_F(TextTest, FacingTextIsOneClumpWithEachGlyphsCornersRenumbered)
{
    auto shape = NewShape();
    _Ovex3dShapeText text = Text("A\nBC", OVEX_TEXT_LEFT, 1.5f, 3, 1);
    RkClump* clump = shape->SetShapeText(&text);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(nullptr, rkGetFirstChildClump(clump));
    ASSERT_EQ(12, rkGetClumpNumVertices(clump));
    ASSERT_EQ(4, rkGetClumpNumPolygons(clump));
    EXPECT_EQ((std::vector<int>{5, 6, 7, 8}), Corners(clump, 1));
    EXPECT_EQ((std::vector<int>{9, 10, 11}), Corners(clump, 2));
    EXPECT_EQ((std::vector<int>{10, 11, 12}), Corners(clump, 3));
    // B starts the second line; C follows at B's advance. Vertices are in the glyph frame, the clump scales.
    const RkV3d b = Position(clump, 5);
    EXPECT_NEAR(0, b.x, 1e-5f);
    EXPECT_NEAR(-1.5f, b.y, 1e-5f);
    EXPECT_NEAR(0.7f, Position(clump, 10).x - 1, 1e-5f);
    RkV3d lo, hi;
    ASSERT_TRUE(rkGetClumpBBox(clump, &lo, &hi));
    EXPECT_NEAR(-4.5f, lo.y, 1e-4f);
    EXPECT_NEAR(3, hi.y, 1e-4f);
}

// A texture lies on text as on a plane from the text's origin, one unit a line's height, through the shape's
// texture matrix: every glyph vertex shows the texture at its place in the text, in both ways of building. A
// repeating axis may leave out whole units; a clamped one shows them.
TEST_F(TextTest, ATextureRunsOnAcrossTheGlyphsFromTheTextsOrigin)
{
    struct Case {
        const char* name;
        void (*transform)(Ovex3DShape&);
        int wrapS;
    };
    const Case cases[] = {
        {"plain", [](Ovex3DShape&) {}, OVEX3D_WRAP_REPEAT},
        {"turned and scaled",
         [](Ovex3DShape& shape) {
             shape.UVRotate(0.7f, 0.5f, 0.5f, OVEX3D_UV_POST);
             shape.UVScale(1.5f, 0.5f, 0, 0, OVEX3D_UV_POST);
         },
         OVEX3D_WRAP_REPEAT},
        {"moved, clamped along s", [](Ovex3DShape& shape) { shape.UVTranslate(3, 2, OVEX3D_UV_POST); }, OVEX3D_WRAP_CLAMP},
    };
    const char* characters = "AB\nBA";
    glyphs->ReadWidths(characters);
    const std::vector<OvexGlyphPlacement> placed = glyphs->Layout(characters, 1.3f, OVEX_TEXT_CENTRE);
    ASSERT_EQ(4u, placed.size());
    for (const Case& c : cases) {
        for (const int facesViewer : {0, 1}) {
            SCOPED_TRACE(c.name);
            auto shape = NewShape();
            c.transform(*shape);
            _Ovex3dShapeText text = Text(characters, OVEX_TEXT_CENTRE, 1.3f, 2, facesViewer);
            text.state.texture.wrapS = c.wrapS;
            RkClump* clump = shape->SetShapeText(&text);
            ASSERT_NE(nullptr, clump);
            // Every glyph stands where it is placed in the text's one clump.
            ASSERT_EQ(4 * static_cast<int>(placed.size()), rkGetClumpNumVertices(clump));
            for (int vertex = 1; vertex <= rkGetClumpNumVertices(clump); ++vertex) {
                const RkV3d p = Position(clump, vertex);
                const RkUV st = TextureST(clump, vertex);
                RkUV expected{p.x, p.y};
                if (const OvexMatrix3x3* m = shape->pGetUVMatrix())
                    m->MapUV(expected.u, expected.v, &expected.u, &expected.v);
                if (c.wrapS == OVEX3D_WRAP_CLAMP)
                    EXPECT_NEAR(expected.u, st.u, 1e-4f) << facesViewer << " s at x " << p.x;
                else
                    EXPECT_LT(TextureApart(expected.u, st.u), 1e-4f) << facesViewer << " s at x " << p.x;
                EXPECT_LT(TextureApart(expected.v, st.v), 1e-4f) << facesViewer << " t at y " << p.y;
            }
        }
    }
}

TEST_F(TextTest, EmptyTextBuildsNothingAndKeepsTheShape)
{
    auto shape = NewShape();
    _Ovex3dShapeText text = Text("A");
    RkClump* built = shape->SetShapeText(&text);
    ASSERT_NE(nullptr, built);
    _Ovex3dShapeText empty = Text("");
    EXPECT_EQ(nullptr, shape->SetShapeText(&empty));
    EXPECT_EQ(nullptr, shape->SetShapeText(nullptr));
    empty.text = nullptr;
    EXPECT_EQ(nullptr, shape->SetShapeText(&empty));
    EXPECT_EQ(built, shape->pGetClump());

    // A blank alone gives the text's clump with no glyph under it.
    _Ovex3dShapeText blank = Text(" ");
    RkClump* clump = shape->SetShapeText(&blank);
    ASSERT_NE(nullptr, clump);
    EXPECT_EQ(nullptr, rkGetFirstChildClump(clump));
}

TEST_F(TextTest, TheSessionsTextManagerIsTheOneThatBuilds)
{
    Ovex3DSetSessionTextMgr(session.get(), glyphs.get());
    auto shape = NewShape();
    _Ovex3dShapeText text = Text("B");
    ASSERT_NE(nullptr, shape->SetShapeText(&text));
    EXPECT_FLOAT_EQ(0.7f, glyphs->GetWidth('B'));
    EXPECT_EQ(-1.0f, glyphs->GetWidth('A'));
    glyphs.reset();
    EXPECT_EQ(nullptr, Ovex3DGetSessionTextMgr(session.get()));
}

// ---------------------------------------------------------------------------------------------------------
// The shipped glyphs

const std::filesystem::path kShippedData = std::filesystem::path(TAZEL_BIN_DIR) / "data";

int LinesWith(const std::filesystem::path& file, std::string_view word)
{
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(word) != std::string::npos;
    return count;
}

TEST(ShippedGlyphs, EveryLineOfEveryGlyphReads)
{
    for (int code = OVEX_TEXT_FIRST_GLYPH; code <= OVEX_TEXT_LAST_GLYPH; ++code) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d.rwx", code);
        SCOPED_TRACE(name);
        const std::filesystem::path file = kShippedData / name;
        const OvexGlyph glyph = ReadGlyphFile(file.string(), false);
        ASSERT_TRUE(glyph.opened);
        EXPECT_GT(glyph.width, 0);
        EXPECT_EQ(static_cast<std::size_t>(LinesWith(file, "Vertex")), glyph.vertices.size());
        EXPECT_EQ(static_cast<std::size_t>(LinesWith(file, "Polygon")), glyph.polygons.size());
        EXPECT_FLOAT_EQ(glyph.width, ReadGlyphFile(file.string(), true).width);
    }
}

class HelloRenderTest : public Ovex3DSceneTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 120;
    static constexpr float kViewHeight = 0.2f;
    static constexpr float kCameraZ = 5;

    HelloRenderTest() : Ovex3DSceneTest({kWidth, kHeight, kViewHeight, kCameraZ}) {}
    void TearDown() override
    {
        shape.reset();
        Ovex3DSceneTest::TearDown();
    }

    std::unique_ptr<Ovex3DShape> shape;
};

TEST_F(HelloRenderTest, HelloFromTheShippedGlyphsShowsFiveLetters)
{
    DataSessionMgr session(kShippedData);
    shape = std::make_unique<Ovex3DShape>(&session);
    shape->CreateNode();
    _Ovex3dShapeText text;
    text.text = "Hello";
    text.size = 1.2f;
    text.spacing = 1;
    text.justification = OVEX_TEXT_CENTRE;
    text.state.flags = OVEX3D_STATE_COLOR;
    text.state.color[0] = 1;
    text.state.color[1] = 0.9f;
    text.state.color[2] = 0.3f;
    ASSERT_NE(nullptr, shape->SetShapeText(&text));
    shape->TranslateXYZ(0, -0.4f, 0, OVEX3D_COMBINE_POST, 0);
    Ovex3DAddShapeToScene(scene, shape->pGetNode());

    ASSERT_TRUE(Ovex3DBeginCameraUpdate(camera, nullptr));
    Ovex3DClearCameraViewport(camera);
    ASSERT_TRUE(Ovex3DRenderScene(scene));
    ASSERT_TRUE(Ovex3DEndCameraUpdate(camera));
    win32::Surface surface(kWidth, kHeight);
    ASSERT_TRUE(rkCopyCameraImage(camera, &surface, 0, 0));
    const std::filesystem::path out = std::filesystem::path(TAZEL_BIN_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(surface.SavePng((out / "text3d-hello.png").string()));

    // Columns with ink form one run per letter: the glyphs leave a pixel of the font between letters.
    std::vector<bool> inked(kWidth);
    int top = kHeight, bottom = -1;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            const std::uint32_t p = surface.Pixel(x, y);
            if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) > 120) {
                inked[static_cast<std::size_t>(x)] = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    int runs = 0;
    for (int x = 0; x < kWidth; ++x)
        runs += inked[static_cast<std::size_t>(x)] && (x == 0 || !inked[static_cast<std::size_t>(x - 1)]);
    EXPECT_EQ(5, runs);
    // Centred: the ink is balanced about the middle column, and it stands on the lowered baseline.
    const auto first = std::find(inked.begin(), inked.end(), true) - inked.begin();
    const auto last = kWidth - 1 - (std::find(inked.rbegin(), inked.rend(), true) - inked.rbegin());
    EXPECT_NEAR(kWidth / 2.0, (first + last) / 2.0, 8);
    EXPECT_LT(top, kHeight / 2);
    EXPECT_GT(bottom, kHeight / 2);
}

} // namespace
