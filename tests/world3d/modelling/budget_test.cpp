// What a shape file may build: the budgets of one shape and of the world, the textures' budget, the pump,
// and memory that cannot be had.

#include "instancing_script.h"
#include "modelling_support.h"

#include "support/failing_allocations.h"

#include "world3d/interface/ovex3d.h"
#include "world3d/modelling/mdlbudget.h"
#include "world3d/modelling/modelling.h"
#include "world3d/modelling/shapereader.h"

#include <cstdlib>
#include <new>

namespace {

using modelling_test::InstancingScript;
using modelling_test::KitTest;
using modelling_test::ScratchDir;

std::vector<MdlRefusedFile>& Told()
{
    static std::vector<MdlRefusedFile> told;
    return told;
}

void Record(const MdlRefusedFile& refused) { Told().push_back(refused); }

constexpr char kBlock[] = "modelbegin\nclumpbegin\nblock 1 1 1\nclumpend\nmodelend\n";

class ScriptBudgets : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        mdlSetShapePath(scratch.WindowsPath().c_str(), MDL_SHAPEPATH_REPLACE);
        Told().clear();
        previousObserver = mdlSetFileRefusedObserver(Record);
        shapeBudget = Ovex3DGetShapeBudget();
        worldBudget = Ovex3DGetWorldBudget();
        textureBudget = Ovex3DGetTextureBudget();
    }
    void TearDown() override
    {
        FailAllocationsFrom() = 0;
        mdlSetFileRefusedObserver(previousObserver);
        Ovex3DSetShapeBudget(shapeBudget);
        Ovex3DSetWorldBudget(worldBudget);
        Ovex3DSetTextureBudget(textureBudget);
        KitTest::TearDown();
    }

    // The file's name as the reader names it.
    std::string Named(std::string_view file) const { return scratch.WindowsPath() + "\\" + std::string(file); }

    // Reads a file of the scratch folder by one of the roads a script comes by.
    enum class Road { Container, Network, Included };
    RkClump* Read(Road road, const std::string& file)
    {
        rkClearError();
        mdlClearLastError();
        switch (road) {
        case Road::Container: {
            std::string name = file; // upper-cased in place
            return Ovex3DCreateShapeFromFile(name.data());
        }
        case Road::Network: return mdlReadShapeFile(Named(file), ShapeTrust::Network);
        case Road::Included:
            scratch.Write("INCLUDER.RWX", "modelbegin\nclumpbegin\ninclude " + file + "\nclumpend\nmodelend\n");
            return mdlReadShape("INCLUDER.RWX");
        }
        return nullptr;
    }

    ScratchDir scratch;
    MdlFileRefusedObserver previousObserver = nullptr;
    Ovex3dShapeBudget shapeBudget, worldBudget;
    std::uint64_t textureBudget = 0;
};

// The script of five levels would hold twenty million triangles: it is refused at the copy that would pass
// the budget of one shape, before the copies' memory is spent, and told at that line; the module reads the
// next script as ever. Whichever road it comes by, the included one is named by its own name. The container's
// road runs at the ordinary budgets; the others at a lower one, which gives out a level earlier.
TEST_F(ScriptBudgets, TenfoldInstancingIsRefusedAtTheCopyThatPassesTheBudget)
{
    scratch.Write("LEVELS.RWX", InstancingScript(5));
    scratch.Write("BLOCK.RWX", kBlock);
    Ovex3DSetWorldBudget(OVEX3D_WORLD_BUDGET);
    struct Case {
        Road road;
        std::uint64_t budget;
        // p0 to p2 hold 227,328 triangles and each copy of p2 in p3 adds 204,800: the ninth, on line 66, passes
        // two million. p0 and p1 hold 22,528 and each copy of p1 in p2 adds 20,480: the fourth, on line 34,
        // passes 100,000.
        std::uint64_t polygons;
        int line;
    };
    for (const Case& c : {Case{Road::Container, OVEX3D_SHAPE_BUDGET.polygons, 227'328 + 9 * 204'800, 66},
                          Case{Road::Network, 100'000, 22'528 + 4 * 20'480, 34},
                          Case{Road::Included, 100'000, 22'528 + 4 * 20'480, 34}}) {
        SCOPED_TRACE(static_cast<int>(c.road));
        Ovex3DSetShapeBudget({c.budget, c.budget});
        Told().clear();
        EXPECT_EQ(Read(c.road, "LEVELS.RWX"), nullptr);
        EXPECT_EQ(rkGetError(), 3);
        ASSERT_EQ(Told().size(), 1u);
        const MdlRefusedFile& told = Told()[0];
        EXPECT_EQ(told.why, MdlRefusal::ShapeBudget);
        EXPECT_NE(told.file.find("LEVELS.RWX"), std::string::npos) << told.file;
        EXPECT_EQ(told.polygons, c.polygons);
        EXPECT_EQ(told.line, c.line);
        RkClump* next = Read(c.road, "BLOCK.RWX");
        ASSERT_NE(next, nullptr);
        rkDestroyClump(next);
    }
}

// What is left of the world's budget, with a shape already held, refuses a script that would fit a shape's
// own budget; the shape held stays whole, and a smaller script still fits.
TEST_F(ScriptBudgets, AScriptPastWhatIsLeftOfTheWorldIsRefusedAndTheRestStays)
{
    scratch.Write("BLOCK.RWX", kBlock);
    scratch.Write("SPHERES.RWX", "modelbegin\nclumpbegin\nsphere 1 8\nsphere 2 8\nclumpend\nmodelend\n");
    RkClump* held = Read(Road::Container, "BLOCK.RWX");
    ASSERT_NE(held, nullptr);
    const RkHeldGeometry before = rkHeldGeometry();
    // Room for one sphere of level 8 (258 vertices, 512 triangles) beside the block, not for two.
    Ovex3DSetWorldBudget({before.vertices + 300, before.polygons + 600});
    EXPECT_EQ(Read(Road::Container, "SPHERES.RWX"), nullptr);
    EXPECT_EQ(rkGetError(), 3);
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0].why, MdlRefusal::WorldBudget);
    EXPECT_EQ(Told()[0].line, 4);
    EXPECT_EQ(Told()[0].polygons, 1024u);
    EXPECT_EQ(rkGetClumpNumPolygons(held), 6);
    EXPECT_EQ(rkHeldGeometry().polygons, before.polygons);
    scratch.Write("SPHERE.RWX", "modelbegin\nclumpbegin\nsphere 1 8\nclumpend\nmodelend\n");
    RkClump* fits = Read(Road::Container, "SPHERE.RWX");
    ASSERT_NE(fits, nullptr);
    rkDestroyClump(fits);
    rkDestroyClump(held);
}

// Numeric and binary shape files count their meshes the same way.
TEST_F(ScriptBudgets, ANumericShapePastTheBudgetIsRefused)
{
    scratch.Write("TRI.RWX", "3 1\n0 0 0\n1 0 0\n0 1 0\n3 1 2 3\n");
    Ovex3DSetShapeBudget({2, 2});
    EXPECT_EQ(Read(Road::Container, "TRI.RWX"), nullptr);
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0].why, MdlRefusal::ShapeBudget);
    EXPECT_EQ(Told()[0].vertices, 3u);
}

// A texture whose image would pass what is left of the textures' budget is refused by its header, before
// it is read: no texel of it is held. One within it is taken.
TEST_F(ScriptBudgets, ATexturePastTheTexturesBudgetIsRefusedBeforeItIsRead)
{
    scratch.Write("BIG.BMP", Bmp24(64, 64, std::vector<std::uint32_t>(64 * 64, 0x808080)));
    scratch.Write("SMALL.BMP", Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    const auto textured = [](const char* texture) {
        return std::string("modelbegin\nclumpbegin\ntexture ") + texture + "\nblock 1 1 1\nclumpend\nmodelend\n";
    };
    scratch.Write("BIG.RWX", textured("BIG.BMP"));
    scratch.Write("SMALL.RWX", textured("SMALL.BMP"));
    const std::uint64_t texels = rkGetTexelBytes();
    Ovex3DSetTextureBudget(texels + 1024); // room for 256 texels
    for (const Road road : {Road::Container, Road::Network}) {
        Told().clear();
        EXPECT_EQ(Read(road, "BIG.RWX"), nullptr);
        EXPECT_EQ(rkGetError(), 3);
        ASSERT_EQ(Told().size(), 1u);
        EXPECT_EQ(Told()[0].why, MdlRefusal::TextureBudget);
        EXPECT_EQ(Told()[0].line, 3);
        EXPECT_EQ(rkGetTexelBytes(), texels);
    }
    RkClump* small = Read(Road::Container, "SMALL.RWX");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(rkGetTexelBytes(), texels + 16);
    rkDestroyClump(small);
}

// The pump runs every few thousand items built; one that answers 0 abandons the read, which is told to nobody.
TEST_F(ScriptBudgets, TheBuildLetsThePumpThroughAndStopsWhenItSaysSo)
{
    scratch.Write("BIG.RWX", "modelbegin\nclumpbegin\nsphere 1 64\nclumpend\nmodelend\n");
    struct Pump {
        int calls = 0;
        int answer = 1;
    } pump;
    Ovex3dBuildWatch watch;
    watch.pump = [](void* context) {
        auto* p = static_cast<Pump*>(context);
        ++p->calls;
        return p->answer;
    };
    watch.context = &pump;
    Ovex3dBuildWatch* previous = Ovex3DSetBuildWatch(&watch);
    RkClump* built = Read(Road::Container, "BIG.RWX");
    ASSERT_NE(built, nullptr);
    EXPECT_GE(pump.calls, 1);
    rkDestroyClump(built);
    pump = Pump{0, 0};
    watch.abandoned = false;
    EXPECT_EQ(Read(Road::Container, "BIG.RWX"), nullptr);
    EXPECT_EQ(pump.calls, 1);
    EXPECT_EQ(rkGetError(), 10);
    EXPECT_TRUE(Told().empty());
    Ovex3DSetBuildWatch(previous);
}


// Memory that cannot be had while a prototype is copied (its first pump makes every allocation of 8 KB or
// more fail: the copy's materials need 16 KB) refuses the script and names it; nothing is left behind and the
// next script reads.
TEST_F(ScriptBudgets, ACopyWhoseMemoryCannotBeHadRefusesTheScript)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocations cannot be made to fail under the address checker";
#endif
    scratch.Write("LEVELS.RWX", InstancingScript(2));
    scratch.Write("BLOCK.RWX", kBlock);
    MdlBuildLimits limits = mdlSetBuildLimits({});
    MdlBuildLimits failing = limits;
    failing.goesOn = [](std::uint64_t) {
        FailAllocationsFrom() = 8 << 10;
        return true;
    };
    mdlSetBuildLimits(failing);
    EXPECT_EQ(Read(Road::Container, "LEVELS.RWX"), nullptr);
    FailAllocationsFrom() = 0;
    mdlSetBuildLimits(limits);
    EXPECT_EQ(rkGetError(), 3);
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0].why, MdlRefusal::NoMemory);
    EXPECT_EQ(Told()[0].line, 6); // the first copy of p0
    RkClump* next = Read(Road::Container, "BLOCK.RWX");
    ASSERT_NE(next, nullptr);
    rkDestroyClump(next);
}

// Clumps nest at most MDL_MAX_CLUMP_DEPTH deep, counted through prototype copies and included files: a
// script past it is refused at the line that passes it (tens of thousands of levels would use up the stack of
// every walk over the tree), and one at it is built.
TEST_F(ScriptBudgets, ClumpsNestedTooDeepAreRefusedAtTheLineThatPassesTheBound)
{
    const auto repeated = [](std::string_view line, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += line;
        return text;
    };
    const auto nested = [&](int depth) {
        return repeated("clumpbegin\n", depth) + "block 1 1 1\n" + repeated("clumpend\n", depth);
    };
    const auto model = [](const std::string& body) { return "modelbegin\n" + body + "modelend\n"; };
    // A prototype 200 levels deep (its own clump and 199 within), copied into `open` open clumps.
    const auto prototype = [&](int open) {
        return model("protobegin p\n" + nested(199) + "protoend\n" + repeated("clumpbegin\n", open) + "protoinstance p\n"
                     + repeated("clumpend\n", open));
    };
    constexpr int kPrototypeLines = 1 + 1 + 199 + 1 + 199 + 1; // up to its end
    // 200 open clumps including a file whose clumps nest `depth` deep.
    const auto includer = model(repeated("clumpbegin\n", 200) + "include DEEP.RWX\n" + repeated("clumpend\n", 200));
    struct Case {
        const char* name;
        std::string script;
        std::string deep; // DEEP.RWX
        const char* refusedFile;
        int refusedLine; // 0: built
    };
    const std::vector<Case> cases = {
        {"256 deep", model(nested(MDL_MAX_CLUMP_DEPTH)), "", nullptr, 0},
        {"257 deep", model(nested(MDL_MAX_CLUMP_DEPTH + 1)), "", "NEST.RWX", 1 + MDL_MAX_CLUMP_DEPTH + 1},
        {"prototype copied to 256", prototype(57), "", nullptr, 0},
        {"prototype copied to 257", prototype(58), "", "NEST.RWX", kPrototypeLines + 58 + 1},
        {"include to 256", includer, model(nested(56)), nullptr, 0},
        {"include to 257", includer, model(nested(57)), "DEEP.RWX", 1 + 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.Write("NEST.RWX", c.script);
        scratch.Write("DEEP.RWX", c.deep);
        Told().clear();
        RkClump* built = Read(Road::Network, "NEST.RWX");
        if (c.refusedLine == 0) {
            ASSERT_NE(built, nullptr);
            EXPECT_TRUE(Told().empty());
            rkDestroyClump(built);
            continue;
        }
        EXPECT_EQ(built, nullptr);
        ASSERT_EQ(Told().size(), 1u);
        EXPECT_EQ(Told()[0].why, MdlRefusal::TooDeep);
        EXPECT_NE(Told()[0].file.find(c.refusedFile), std::string::npos) << Told()[0].file;
        EXPECT_EQ(Told()[0].line, c.refusedLine);
    }
}

} // namespace
