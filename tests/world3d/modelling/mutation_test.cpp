// Damaged copies of the fixture scripts, and of a script that uses every command, read to a clean end: a
// clump, or null with an error code, and the kit's stacks as they were; never a crash, a sanitizer report or
// a hang. The copies come from a fixed seed, so a failure repeats.

#include "modelling_support.h"
#include "support/mutation.h"

#include "world3d/modelling/mdlcontext.h"
#include "world3d/modelling/mdlerrors.h"
#include "world3d/modelling/shapereader.h"

#include <fstream>
#include <sstream>

namespace {

using modelling_test::FixtureDir;
using modelling_test::KitTest;
using modelling_test::ScratchDir;

std::string Fixture(const std::string& name)
{
    std::ifstream file(FixtureDir() + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every command at least once, with its clauses.
constexpr const char* EVERY_COMMAND = R"(ModelBegin
  ProtoBegin pane
    Surface 0.3 0.6 0.1
    Vertex 0 0 0
    Vertex 1 0 0
    Vertex 1 1 0
    Quad 1 2 3 3
  ProtoEnd pane
  ClumpBegin
    Tag 5
    Hints container
    AddHint editable
    RemoveHint container
    Trace on
    AxisAlignment zorientx
    MaterialBegin
      Color 0.2 0.4 0.6
      Ambient 0.3
      Diffuse 0.7
      Specular 0.1
      Opacity 0.5
      GeometrySampling solid
      LightSampling facet
      Texture brick.bmp Mask brickmask.bmp
      TextureModes lit foreshorten
      AddTextureMode filter
      RemoveTextureMode lit
      TextureDithering on
      TextureGammaCorrection off
      VertexExt 0 0 0 UV 0 0 Normal 0 0 1
      Vertex 2 0 0 uv 1 0
      Vertex 2 2 0
      Vertex 0 2 0
      Vertex 1 3 0
      TriangleExt 1 2 3 Tag 1
      QuadExt 1 2 3 4
      Polygon 5 1 2 3 5 4 Tag 2
      PolygonExt 3 4 3 2
    MaterialEnd
    TransformBegin
      Translate 1 2 3
      Scale 1 2 1
      Rotate 0 1 0 45
      Identity
      Transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1
      ProtoInstance pane
      ProtoInstanceGeometry pane
    TransformEnd
    ClumpBegin
      JointTransformBegin
        RotateJoint 1 0 0 30
        IdentityJoint
        TransformJoint 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1
      JointTransformEnd
      Block 1 2 3
      Cylinder 1 0.5 0.25 8
      Cone 1 0.5 6
      Disc 0 1 5
      Sphere 1 2
      Hemisphere 1 1
    ClumpEnd
    ClumpBegin
      Include chimney.rwx
      IncludeGeometry chimney.rwx
    ClumpEnd
  ClumpEnd
ModelEnd
)";

// Words of the script language, names of files that exist, and numbers at and past the limits.
std::vector<std::string> ScriptTokens()
{
    return {"\n",
            " ",
            "#",
            " 0 ",
            " -1 ",
            " 99999999999999999999 ",
            " -2147483648 ",
            " 2147483647 ",
            " 1e39 ",
            " -1e39 ",
            " 1e-400 ",
            " nan ",
            " inf ",
            " tag ",
            " uv ",
            " normal ",
            " mask ",
            " null ",
            "\nModelBegin\n",
            "\nModelEnd\n",
            "\nClumpBegin\n",
            "\nClumpEnd\n",
            "\nProtoBegin pane\n",
            "\nProtoEnd pane\n",
            "\nProtoInstance pane\n",
            "\nTransformBegin\n",
            "\nTransformEnd\n",
            "\nJointTransformBegin\n",
            "\nJointTransformEnd\n",
            "\nMaterialBegin\n",
            "\nMaterialEnd\n",
            "\nVertex 1 1 1\n",
            "\nPolygon 2147483647 1 2 3\n",
            "\nPolygon -3 1 2 3\n",
            "\nQuad 1 2 3 2147483647\n",
            "\nSphere 1 2147483647\n",
            "\nCylinder 1 1 1 2147483647\n",
            "\nInclude chimney.rwx\n",
            "\nInclude selfinclude.rwx\n",
            "\nInclude loop_a.rwx\n",
            "\nInclude ..\\nowhere.rwx\n",
            "\nTexture brick.bmp\n",
            "\nTexture " + std::string(600, 'x') + "\n",
            "\nProtoBegin " + std::string(100, 'p') + "\n",
            "\xFF",
            std::string(1, '\0')};
}

class MutatedScripts : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // The scratch folder comes first on the path, so that a damaged copy is found before its fixture
        // and includes of itself read it again.
        dir.Write("brick.bmp", Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
        dir.Write("brickmask.bmp", Bmp24(2, 2, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
        const std::string path = dir.WindowsPath() + ";" + win32::WindowsPath(FixtureDir());
        mdlSetShapePath(path.c_str(), MDL_SHAPEPATH_REPLACE);
        // The caller holds entries of its own on every stack, which no script may pop.
        ASSERT_TRUE(rkPushMatrix(rkGetModellingStack()));
        ASSERT_TRUE(rkPushMatrix(mdlJointStack()));
        ASSERT_TRUE(rkPushMaterial());
        matrixDepth = rkMatrixStackDepth(rkGetModellingStack());
        jointDepth = rkMatrixStackDepth(mdlJointStack());
        materialDepth = rkMaterialStackDepth();
    }

    void TearDown() override
    {
        rkPopMatrix(rkGetModellingStack());
        rkPopMatrix(mdlJointStack());
        rkPopMaterial();
        KitTest::TearDown();
    }

    void ExpectStacksBack(const std::string& what)
    {
        ASSERT_EQ(rkMatrixStackDepth(rkGetModellingStack()), matrixDepth) << what;
        ASSERT_EQ(rkMatrixStackDepth(mdlJointStack()), jointDepth) << what;
        ASSERT_EQ(rkMaterialStackDepth(), materialDepth) << what;
    }

    // A clump, or null with an error; the stacks back where they were either way.
    void ExpectCleanEnd(RkClump* clump, const std::string& what)
    {
        if (clump) {
            rkDestroyClump(clump);
            ++clumps;
        } else {
            ASSERT_NE(rkGetError(), 0) << what;
            ++failures;
        }
        ExpectStacksBack(what);
    }

    // `cases` damaged copies of `good`, read as the file `name` (which includes may reach) and, every other
    // case, as text from the network.
    void ReadMutations(const std::string& name, const std::string& good, std::uint32_t seed, int cases)
    {
        mutation::Mutator mutate(seed, ScriptTokens());
        for (int i = 0; i < cases; ++i) {
            const std::string damaged = mutate(good);
            const std::string what = name + " case " + std::to_string(i);
            rkClearError();
            mdlClearLastError();
            if (i % 2 == 0) {
                dir.Write(name, damaged);
                ExpectCleanEnd(mdlReadShape(name.c_str()), what);
            } else {
                ShapeText text{damaged};
                ExpectCleanEnd(mdlReadScript(text, ShapeTrust::Network), what);
            }
            if (HasFatalFailure())
                return;
        }
    }

    ScratchDir dir;
    int clumps = 0;
    int failures = 0;
    int matrixDepth = 0;
    int jointDepth = 0;
    int materialDepth = 0;
};

TEST_F(MutatedScripts, FixtureScripts)
{
    std::uint32_t seed = 4242;
    for (const char* name : {"house.rwx", "chimney.rwx", "loop_a.rwx", "selfinclude.rwx", "badvertex.rwx"}) {
        const std::string good = Fixture(name);
        ASSERT_FALSE(good.empty()) << name;
        ReadMutations(name, good, seed++, 180);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(MutatedScripts, ScriptOfEveryCommand)
{
    // The good script reads, so that its damaged copies start from every command working.
    dir.Write("every.rwx", EVERY_COMMAND);
    RkClump* clump = mdlReadShape("every.rwx");
    ASSERT_NE(clump, nullptr) << rkGetError() << " " << mdlGetLastError();
    rkDestroyClump(clump);
    ReadMutations("every.rwx", EVERY_COMMAND, 9001, 600);
    // The damage is neither so light that every copy reads nor so heavy that none does.
    EXPECT_GT(clumps, 0);
    EXPECT_GT(failures, 0);
}

// Found by the cases above: begins before the model that the script never ends stayed on the stacks, ends
// before the model popped what the caller had pushed, and a flat block failed without a code.
TEST_F(MutatedScripts, StacksAreTheCallersAgainAfterUnbalancedScripts)
{
    const std::string model = "ModelBegin\nClumpBegin\nBlock 1 1 1\nClumpEnd\nModelEnd\n";
    const std::string cases[] = {
        "TransformBegin\n" + model,
        "JointTransformBegin\n" + model,
        "MaterialBegin\n" + model,
        "TransformBegin\nJointTransformBegin\nMaterialBegin\nFrobnicate\n",
        "TransformBegin\nClumpBegin\nBlock 1 1 1\nClumpEnd\n",
        "TransformEnd\nJointTransformEnd\nMaterialEnd\n" + model,
        "TransformEnd\nJointTransformEnd\nMaterialEnd\nFrobnicate\n",
    };
    for (const std::string& text : cases) {
        rkClearError();
        ShapeText source{text};
        if (RkClump* clump = mdlReadScript(source))
            rkDestroyClump(clump);
        ExpectStacksBack(text);
        // The same through an include, whose own stacks are given back before the includer goes on.
        dir.Write("part.rwx", text);
        ShapeText includer{
            "ModelBegin\nClumpBegin\nInclude part.rwx\nTransformBegin\nTransformEnd\nClumpEnd\nModelEnd\n"};
        if (RkClump* clump = mdlReadScript(includer))
            rkDestroyClump(clump);
        ExpectStacksBack("included " + text);
    }
}

TEST_F(MutatedScripts, FlatBlockFailsWithACode)
{
    for (const char* block : {"Block 1 0 3", "Block 0 1 1", "Block 1 1 0"}) {
        rkClearError();
        mdlClearLastError();
        ShapeText source{"ModelBegin\nClumpBegin\n" + std::string(block) + "\nClumpEnd\nModelEnd\n"};
        EXPECT_EQ(mdlReadScript(source), nullptr) << block;
        EXPECT_EQ(mdlGetLastError(), MDL_ERR_PRIMITIVE) << block;
    }
}

} // namespace
