/*
 * Reads shape scripts through the modelling reader and checks the clump trees, materials,
 * transforms, error codes and kit settings they leave behind. The Scripts fixture writes the brick
 * texture and its mask into a scratch folder and sets the shape path to the fixture folder first,
 * then scratch. It also records the modelling matrix and material stack depths, so
 * ExpectStacksBack can confirm after any read, good or failed, that both stacks are back where
 * they were. Script feeds text to mdlReadScript, with Local trust unless told otherwise. Vertex,
 * PolygonMaterial and Children read parts of the resulting clump. Wrapped puts a statement body
 * after a working triangle inside a model and clump, so a failure comes from that body alone.
 */
#include "modelling_support.h"

#include "world3d/modelling/modelling.h"
#include "world3d/modelling/shapereader.h"

namespace {

using modelling_test::FixtureDir;
using modelling_test::KitTest;
using modelling_test::ScratchDir;

class Scripts : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Textures: a 2 x 2 brick texture and a mask that hides its top-left texel.
        scratch.Write("brick.bmp", Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
        scratch.Write("brickmask.bmp", Bmp24(2, 2, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
        // The fixture folder comes before the scratch folder, which holds only the textures.
        const std::string path = win32::WindowsPath(FixtureDir()) + ";" + scratch.WindowsPath();
        mdlSetShapePath(path.c_str(), MDL_SHAPEPATH_REPLACE);
        // Taken after KitTest::SetUp, so anything the base fixture pushes counts as part of the
        // baseline.
        matrixDepth = rkMatrixStackDepth(rkGetModellingStack());
        materialDepth = rkMaterialStackDepth();
    }

    // Reads a script from text.
    RkClump* Script(std::string_view text, ShapeTrust trust = ShapeTrust::Local)
    {
        ShapeText source{std::string(text)};
        return mdlReadScript(source, trust);
    }

    void ExpectStacksBack()
    {
        // EXPECT rather than ASSERT, so a table of cases keeps running past one imbalance.
        EXPECT_EQ(rkMatrixStackDepth(rkGetModellingStack()), matrixDepth);
        EXPECT_EQ(rkMaterialStackDepth(), materialDepth);
    }

    ScratchDir scratch;
    int matrixDepth = 0;
    int materialDepth = 0;
};

RkV3d Vertex(RkClump* clump, int number)
{
    RkV3d p;
    // Unwanted outputs are passed as nullptr. Vertex numbers start at 1: the chimney has 8
    // vertices and vertex 8 is read below. Polygon indices start at 0.
    rkGetVertex(clump, number, &p, nullptr, nullptr);
    return p;
}

RkMaterial* PolygonMaterial(RkClump* clump, int index)
{
    return rkGetPolygonMaterial(rkGetClumpPolygon(clump, index));
}

std::vector<RkClump*> Children(RkClump* clump)
{
    std::vector<RkClump*> children;
    // Visits the first child and then its siblings, in the order the reader linked them.
    for (RkClump* c = rkGetFirstChildClump(clump); c; c = rkGetNextSiblingClump(c))
        children.push_back(c);
    return children;
}

TEST_F(Scripts, HouseFixtureGivesTheExpectedClumpTree)
{
    RkClump* house = mdlReadShape("house.rwx");
    ASSERT_NE(house, nullptr) << rkGetError();
    EXPECT_EQ(rkGetError(), 0);
    ExpectStacksBack();

    // The root: the wall quad and the window instance.
    EXPECT_EQ(rkGetClumpTag(house), 100);
    EXPECT_EQ(rkGetClumpData(house), 0u);
    EXPECT_EQ(rkGetClumpHints(house), kRkHintContainer | kRkHintEditable);
    EXPECT_EQ(rkGetClumpNumVertices(house), 8);
    ASSERT_EQ(rkGetClumpNumPolygons(house), 2);
    EXPECT_EQ(rkGetPolygonTag(rkGetClumpPolygon(house, 0)), 1);
    EXPECT_EQ(rkGetPolygonTag(rkGetClumpPolygon(house, 1)), 7);
    EXPECT_FLOAT_EQ(rkGetMaterialColor(PolygonMaterial(house, 0)).r, 1);
    EXPECT_FLOAT_EQ(rkGetMaterialColor(PolygonMaterial(house, 1)).b, 1); // the prototype keeps its blue
    RkUV uv;
    rkGetVertex(house, 3, nullptr, &uv, nullptr);
    EXPECT_FLOAT_EQ(uv.u, 1);
    EXPECT_FLOAT_EQ(uv.v, 1);
    // The window sits where the two translations put it: (1, 1, 0.5) within (0, 3, 0).
    const RkV3d corner = Vertex(house, 5);
    EXPECT_FLOAT_EQ(corner.x, 1);
    EXPECT_FLOAT_EQ(corner.y, 4);
    EXPECT_FLOAT_EQ(corner.z, 0.5f);
    RkMatrix m;
    rkGetClumpMatrix(house, &m);
    // The root's matrix has no y offset, so the window's translations ended up in its vertices,
    // not in the clump.
    EXPECT_FLOAT_EQ(m.m[3][1], 0);

    const std::vector<RkClump*> children = Children(house);
    ASSERT_EQ(children.size(), 2u);
    RkClump* roof = children[0];
    EXPECT_EQ(rkGetClumpTag(roof), 200);
    EXPECT_EQ(rkGetClumpNumVertices(roof), 3);
    ASSERT_EQ(rkGetClumpNumPolygons(roof), 1);
    EXPECT_EQ(rkGetPolygonTag(rkGetClumpPolygon(roof, 0)), 2);
    rkGetClumpMatrix(roof, &m);
    // The roof carries its offset of 3 in the translation row of its own matrix.
    EXPECT_FLOAT_EQ(m.m[3][1], 3);
    RkMaterial* roofMaterial = PolygonMaterial(roof, 0);
    EXPECT_FLOAT_EQ(rkGetMaterialColor(roofMaterial).r, 1); // taken from the enclosing clump
    RkTexture* texture = rkGetMaterialTexture(roofMaterial);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(rkFindNamedTexture("brick.bmp"), texture);

    RkClump* chimney = children[1];
    EXPECT_EQ(rkGetClumpTag(chimney), 300);
    EXPECT_EQ(rkGetClumpNumVertices(chimney), 8); // the included block
    EXPECT_EQ(rkGetClumpNumPolygons(chimney), 6);
    EXPECT_EQ(rkGetFirstChildClump(chimney), nullptr);
    EXPECT_FLOAT_EQ(rkGetMaterialColor(PolygonMaterial(chimney, 0)).g, 0.5f);
    rkGetClumpMatrix(chimney, &m);
    EXPECT_FLOAT_EQ(m.m[3][1], 3);
    // The chimney's offset of 3 sits in its matrix, so its last vertex keeps the block's local y
    // of 1.
    EXPECT_FLOAT_EQ(Vertex(chimney, 8).y, 1);

    rkDestroyClump(house);
}

TEST_F(Scripts, IncludesThatRecurseFailCleanly)
{
    // Both recursive includes must fail with code 10 and still give back the stacks they pushed.
    for (const char* name : {"selfinclude.rwx", "loop_a.rwx"}) {
        rkClearError();
        EXPECT_EQ(mdlReadShape(name), nullptr) << name;
        EXPECT_EQ(rkGetError(), 10) << name;
        ExpectStacksBack();
    }
    // The module is usable afterwards.
    RkClump* chimney = mdlReadShape("chimney.rwx");
    ASSERT_NE(chimney, nullptr);
    rkDestroyClump(chimney);
}

TEST_F(Scripts, BadVertexNumberIsAnError)
{
    EXPECT_EQ(mdlReadShape("badvertex.rwx"), nullptr);
    EXPECT_EQ(rkGetError(), 24);
    ExpectStacksBack();
}

TEST_F(Scripts, KeywordsAndClauseWordsIgnoreCase)
{
    RkClump* clump = Script("MODELBEGIN\nClumpBegin\nVERTEX 0 0 0 UV 0.5 0.25 NORMAL 0 0 1\nvertex 1 0 0\n"
                            "Vertex 0 1 0\nTriangle 1 2 3 TAG 9\nClumpEnd\nModelEnd\n");
    ASSERT_NE(clump, nullptr);
    RkUV uv;
    RkV3d normal;
    rkGetVertex(clump, 1, nullptr, &uv, &normal);
    EXPECT_FLOAT_EQ(uv.u, 0.5f);
    EXPECT_FLOAT_EQ(uv.v, 0.25f);
    EXPECT_FLOAT_EQ(normal.z, 1);
    EXPECT_EQ(rkGetPolygonTag(rkGetClumpPolygon(clump, 0)), 9);
    rkDestroyClump(clump);
}

// Gives vertex numbers 1 to 3 and polygon 0, so statements in a body have something to refer to.
constexpr const char* kTriangle = "Vertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\nTriangle 1 2 3\n";

std::string Wrapped(std::string_view body)
{
    // For example, Wrapped("Quad 1 2 3 9\n") names vertex 9 when only 3 exist, which fails with
    // code 24, the same code as badvertex.rwx.
    return "ModelBegin\nClumpBegin\n" + std::string(kTriangle) + std::string(body) + "ClumpEnd\nModelEnd\n";
}

TEST_F(Scripts, FailuresAndTheirCodes)
{
    struct Case {
        std::string text;
        int error;
    };
    // Every case must return null with the listed code. The first case lacks ModelEnd and gets 5;
    // the last one has a model but no clump and gets 39.
    const Case cases[] = {
        {"ModelBegin\nClumpBegin\n" + std::string(kTriangle) + "ClumpEnd\n", 5}, // no model end
        {Wrapped("Vertex 1 2 3 colour 4\n"), 4},
        {Wrapped("Frobnicate\n"), 4},
        {Wrapped("Vertex 1 2\n"), 5},
        {Wrapped("Triangle 1 2 3 tag\n"), 5},
        {Wrapped("Trace maybe\n"), 52},
        {Wrapped("Hints null container\n"), 53},
        {Wrapped("Hints\n"), 58},
        {Wrapped("TextureModes shiny\n"), 57},
        {Wrapped("TextureMode\n"), 59},
        {Wrapped("AxisAlignment sideways\n"), 54},
        {Wrapped("GeometrySampling dots\n"), 27},
        {Wrapped("LightSampling notlit\n"), 29},
        {Wrapped("TextureDithering sometimes\n"), 67},
        {Wrapped("TextureGammaCorrection auto\n"), 68},
        {Wrapped("Rotate 0 0 0 90\n"), 31},
        {Wrapped("ProtoInstance nothing\n"), 30},
        {Wrapped("Texture brick.bmp shiny\n"), 4},
        {Wrapped("Texture brick.bmp mask\n"), 5},
        {Wrapped("Texture nowhere.bmp\n"), 13},
        {Wrapped("Include nowhere.rwx\n"), 13},
        {Wrapped("Quad 1 2 3 9\n"), 24},
        {"ModelBegin\nModelEnd\n", 39},
    };
    for (const Case& c : cases) {
        rkClearError();
        EXPECT_EQ(Script(c.text), nullptr) << c.text;
        EXPECT_EQ(rkGetError(), c.error) << c.text;
        ExpectStacksBack();
    }
}

TEST_F(Scripts, WrongPolygonSizesAreSkippedAndTheReadGoesOn)
{
    rkClearError();
    // "Polygon 2 1 2" and "Polygon 300 1 2 3" give counts that don't fit their vertices and are
    // dropped, and the first of them sets code 40. The tagged square is kept, so there are 2
    // polygons: the triangle at index 0 and tag 3 at index 1.
    RkClump* clump = Script(Wrapped("Polygon 2 1 2\nPolygon 300 1 2 3\nPolygon 4 1 2 3 1 Tag 3\n"));
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(rkGetError(), 40); // the first error stays
    EXPECT_EQ(rkGetClumpNumPolygons(clump), 2);
    EXPECT_EQ(rkGetPolygonTag(rkGetClumpPolygon(clump, 1)), 3);
    rkDestroyClump(clump);
}

TEST_F(Scripts, WithoutModelTheFirstTopLevelClumpIsTheAnswer)
{
    // Everything after the top-level ClumpEnd is left unread, so the stray line raises no error.
    RkClump* clump = Script("# comment\n\nClumpBegin\n" + std::string(kTriangle) + "ClumpEnd\nnot read at all\n");
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(rkGetError(), 0);
    rkDestroyClump(clump);
}

TEST_F(Scripts, MaterialStatements)
{
    // Texture NULL clears brick.bmp before the first body triangle, which leaves it untextured.
    // The modes go lit|filter, then add foreshorten, then remove lit, ending as
    // filter|foreshorten. Surface gives ambient 0.2, diffuse 0.3 and specular 0.9 to the second
    // triangle.
    RkClump* clump = Script(Wrapped("Specular 0.4\nDiffuse 0.6 # comment ends the line\nAmbient 0.1\nOpacity 0.5\n"
                                    "Color 0 1 0\nLightSampling Facet\nGeometrySampling WIREFRAME\n"
                                    "TextureModes lit filter\nAddTextureMode foreshorten\nRemoveTextureMode lit\n"
                                    "Texture brick.bmp\nTexture NULL\nTriangle 1 2 3\n"
                                    "Surface 0.2 0.3 0.9\nSurface Intrinsic\nTexture null mask x.bmp\nTriangle 3 2 1\n"));
    ASSERT_NE(clump, nullptr);
    RkMaterial* first = PolygonMaterial(clump, 1);
    EXPECT_FLOAT_EQ(rkGetMaterialSpecular(first), 0.4f);
    EXPECT_FLOAT_EQ(rkGetMaterialDiffuse(first), 0.6f);
    EXPECT_FLOAT_EQ(rkGetMaterialAmbient(first), 0.1f);
    EXPECT_FLOAT_EQ(rkGetMaterialOpacity(first), 0.5f);
    EXPECT_FLOAT_EQ(rkGetMaterialColor(first).g, 1);
    EXPECT_EQ(rkGetMaterialLightSampling(first), RkLightSampling::Facet);
    EXPECT_EQ(rkGetMaterialGeometrySampling(first), RkGeometrySampling::Wireframe);
    EXPECT_EQ(rkGetMaterialTextureModes(first), kRkTextureFilter | kRkTextureForeshorten);
    EXPECT_EQ(rkGetMaterialTexture(first), nullptr);
    RkMaterial* second = PolygonMaterial(clump, 2);
    EXPECT_FLOAT_EQ(rkGetMaterialAmbient(second), 0.2f);
    EXPECT_FLOAT_EQ(rkGetMaterialDiffuse(second), 0.3f);
    EXPECT_FLOAT_EQ(rkGetMaterialSpecular(second), 0.9f);
    // The first triangle, made before any change, keeps the material it was made with.
    EXPECT_FLOAT_EQ(rkGetMaterialColor(PolygonMaterial(clump, 0)).g, 1);
    EXPECT_FLOAT_EQ(rkGetMaterialOpacity(PolygonMaterial(clump, 0)), 1);
    EXPECT_EQ(rkGetError(), 0);
    rkDestroyClump(clump);
}

// Rotating 90 degrees about y takes local x to world -z, so Translate 1 0 0 lands at z -1. The
// vertex (1, 0, 0) scaled by 2 then sits at z -1 - 2 = -3.
TEST_F(Scripts, TransformsActInTheLocalFrame)
{
    // Rotate, then translate: the translation happens in the rotated frame.
    RkClump* clump = Script("ModelBegin\nClumpBegin\nRotate 0 1 0 90\nTranslate 1 0 0\n"
                            "TransformBegin\nScale 2 2 2\nVertex 1 0 0\nTransformEnd\nTransformEnd\nTransformEnd\n"
                            "Vertex 0 0 0\nIdentity\nVertex 0 1 0\nTransform 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1\n"
                            "Vertex 0 0 0\nTriangle 1 2 3\nClumpEnd\nModelEnd\n");
    ASSERT_NE(clump, nullptr);
    const RkV3d scaled = Vertex(clump, 1);
    EXPECT_NEAR(scaled.x, 0, 1e-5);
    EXPECT_NEAR(scaled.z, -3, 1e-5);
    const RkV3d moved = Vertex(clump, 2); // the unbalanced ends left the clump's own matrix in place
    EXPECT_NEAR(moved.z, -1, 1e-5);
    EXPECT_NEAR(Vertex(clump, 3).y, 1, 1e-6);
    EXPECT_FLOAT_EQ(Vertex(clump, 4).x, 5);
    EXPECT_FLOAT_EQ(Vertex(clump, 4).z, 7);
    ExpectStacksBack();
    rkDestroyClump(clump);
}

TEST_F(Scripts, ClumpStatementsAndKitSettings)
{
    int trace = 0;
    // The kit's Trace setting is read before the script, so the comparison below can detect a
    // setting that leaks out of the model.
    rkGetSetting(RkSetting::Trace, &trace);
    RkClump* clump = Script(Wrapped("Hints container\nAddHint editable hs\nRemoveHint hs\nAxisAlignment ZOrientY\n"
                                    "Trace on\nTextureDithering auto\nSphere 1 1\nHemisphere 1 2\nCylinder 1 1 1 4\n"
                                    "Cone 1 1 4\nDisc 0 1 4\nBlock 1 1 1\n"));
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(rkGetClumpHints(clump), kRkHintContainer | kRkHintEditable);
    EXPECT_EQ(rkGetClumpAxisAlignment(clump), RkAxisAlignment::ZOrientY);
    // In statement order: 3 for the triangle, then Sphere 6, Hemisphere 13, Cylinder 8, Cone 5,
    // Disc 5 and Block 8.
    EXPECT_EQ(rkGetClumpNumVertices(clump), 3 + 6 + 13 + 8 + 5 + 5 + 8);
    int after = 0;
    rkGetSetting(RkSetting::Trace, &after);
    EXPECT_EQ(after, trace); // the model put the kit's settings back
    rkDestroyClump(clump);
}

TEST_F(Scripts, NetworkScriptsNameOnlyThePathOrTheirOwnFolder)
{
    ScratchDir download;
    download.Write("part.rwx", "ModelBegin\nClumpBegin\n" + std::string(kTriangle) + "ClumpEnd\nModelEnd\n");
    download.Write("ok.rwx", Wrapped("Include part.rwx\nInclude chimney.rwx\n"));
    // An absolute path into the scratch folder, which lies outside the download folder.
    const std::string outside = scratch.WindowsPath() + "\\brick.bmp";
    download.Write("abs.rwx", Wrapped("Texture " + outside + "\n"));
    download.Write("up.rwx", Wrapped("Include ..\\x.rwx\n"));
    download.Write("upsub.rwx", Wrapped("Include sub/../../x.rwx\n"));

    RkClump* ok = mdlReadShapeFile(download.WindowsPath() + "\\ok.rwx", ShapeTrust::Network);
    ASSERT_NE(ok, nullptr);
    // 1 for ok.rwx's own triangle, 1 from part.rwx in its own folder and 6 from the chimney found
    // on the path.
    EXPECT_EQ(rkGetClumpNumPolygons(ok), 1 + 1 + 6);
    rkDestroyClump(ok);

    // An absolute texture, an include of the parent folder, and sub/../.. that climbs above the
    // folder must each fail with code 13 under Network trust.
    for (const char* name : {"abs.rwx", "up.rwx", "upsub.rwx"}) {
        rkClearError();
        EXPECT_EQ(mdlReadShapeFile(download.WindowsPath() + "\\" + name, ShapeTrust::Network), nullptr) << name;
        EXPECT_EQ(rkGetError(), 13) << name;
    }
    // The same absolute texture is fine in a local script.
    RkClump* local = mdlReadShapeFile(download.WindowsPath() + "\\abs.rwx", ShapeTrust::Local);
    ASSERT_NE(local, nullptr);
    rkDestroyClump(local);
}

TEST_F(Scripts, HugeOperandsAreBounded)
{
    rkClearError();
    // A segment count this large is refused with code 11.
    EXPECT_EQ(Script(Wrapped("Sphere 1 100000000\n")), nullptr);
    EXPECT_EQ(rkGetError(), 11);
    rkClearError();
    EXPECT_EQ(Script(Wrapped("Cylinder 1 1 1 2000000000\n")), nullptr);
    EXPECT_EQ(rkGetError(), 11);
    // A long line of words is read in bounded pieces.
    RkClump* clump = Script(Wrapped("Hints " + std::string(100000, 'x') + "\n"));
    EXPECT_EQ(clump, nullptr);
    EXPECT_EQ(rkGetError(), 11); // the first error stays
}

} // namespace
