// What the build leaves out at its limits is told, once, with the document it was building: the rest of a world
// past the step limit, inlines nested too deep, a world that inlines itself; and a shape of an inline that is
// not shown is told at the inline's own file and line. A world's build tells its end with what it made that draws.

#include "real_view.h"
#include "support/temp_folder.h"

#include "vrml/qvbuild.h"
#include "vrml/qverror.h"
#include "vrml/qvstate.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dobject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Cut {
    QvBuildCut cut;
    std::string url;
    std::string inlineUrl;
    int limit;
    bool operator==(const Cut&) const = default;
};

struct BuildError {
    std::string url;
    int line;
    std::string message;
    bool operator==(const BuildError&) const = default;
};

std::vector<Cut>& Cuts()
{
    static std::vector<Cut> cuts;
    return cuts;
}

std::vector<BuildError>& Errors()
{
    static std::vector<BuildError> errors;
    return errors;
}

class BuildCuts : public RealView {
protected:
    void SetUp() override
    {
        RealView::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Cuts().clear();
        Errors().clear();
        previousCut = QvSetBuildCutObserver([](QvBuildCut cut, std::string_view url, std::string_view inlineUrl, int limit) {
            Cuts().push_back({cut, std::string(url), std::string(inlineUrl), limit});
        });
        previousError = QvSetBuildErrorObserver([](std::string_view url, int line, std::string_view message) {
            Errors().push_back({std::string(url), line, std::string(message)});
        });
    }
    void TearDown() override
    {
        QvSetBuildCutObserver(previousCut);
        QvSetBuildErrorObserver(previousError);
        QvSetTraversalStepLimit(QV_MAX_TRAVERSAL_STEPS);
        Ovex3DSetShapeBudget(OVEX3D_SHAPE_BUDGET);
        RealView::TearDown();
    }

    // Writes `text` after a VRML 1.0 header as `name` in the folder; answers its "file:" URL.
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder.path + "/" + name, std::ios::binary) << "#VRML V1.0 ascii\n" << text;
        return "file://" + folder.path + "/" + name;
    }

    // Reads the world `name` of the folder and answers every request it makes.
    void Show(const std::string& name)
    {
        nReadVrmlFile(view, (folder.path + "/" + name).c_str());
        ServeRequests();
    }

    TempFolder folder;
    QvBuildCutObserver previousCut = nullptr;
    QvBuildErrorObserver previousError = nullptr;
};

int ShapesIn(Ovex3DContainer* view)
{
    int shapes = 0;
    for (OvexLinkList* child = view->pGetFirstChild(); child; child = child->pGetNextSibling())
        shapes += Object3DFromObject(static_cast<OvexObject*>(child)) != nullptr;
    return shapes;
}

} // namespace

TEST_F(BuildCuts, AWorldPastTheStepLimitIsCutOnceAndToldWithItsName)
{
    // A cube instanced 2^25 times in 26 lines.
    std::string world = "DEF A0 Cube {}\n";
    for (int i = 1; i <= 25; ++i)
        world += "DEF A" + std::to_string(i) + " Separator { Translation { translation 0.01 0 0 } USE A" +
            std::to_string(i - 1) + " USE A" + std::to_string(i - 1) + " }\n";
    const std::string url = Write("cubes.wrl", world);
    Write("small.wrl", "Separator { Cube {} Sphere {} }\n");
    QvSetTraversalStepLimit(300);

    Show("small.wrl");
    EXPECT_TRUE(Cuts().empty()) << "a world within the limit is not cut";
    Show("cubes.wrl");
    EXPECT_EQ(Cuts(), (std::vector<Cut>{{QvBuildCut::StepLimit, url, "", 300}}));
    EXPECT_GT(ShapesIn(view), 2);
    EXPECT_LT(ShapesIn(view), 300);
}

TEST_F(BuildCuts, InlinesNestedTooDeepAndAWorldInliningItselfAreCutOnceEach)
{
    // A chain of ten inlines, each naming the next, the last a sphere.
    std::vector<std::string> chain;
    for (int i = 1; i <= 10; ++i)
        chain.push_back(Write("c" + std::to_string(i) + ".wrl",
            i < 10 ? "Cube {}\nWWWInline { name \"c" + std::to_string(i + 1) + ".wrl\" }\n" : "Sphere {}\n"));
    Write("chain.wrl", "WWWInline { name \"c1.wrl\" }\n");
    Show("chain.wrl");
    EXPECT_EQ(Cuts(), (std::vector<Cut>{{QvBuildCut::InlineDepth, chain[7], chain[8], 8}}));

    Cuts().clear();
    const std::string self = Write("self.wrl", "Cube {}\nWWWInline { name \"self.wrl\" }\n");
    Show("self.wrl");
    EXPECT_EQ(Cuts(), (std::vector<Cut>{{QvBuildCut::SelfInline, self, self, 8}}));
}

TEST_F(BuildCuts, AShapeOfAnInlineNotShownIsToldAtTheInlinesOwnFileAndLine)
{
    Ovex3DSetShapeBudget({64, 64});
    std::string points = "Coordinate3 { point [";
    for (int i = 0; i < 20; ++i)
        points += " " + std::to_string(i) + " 0 0,";
    const std::string big = Write("big.wrl", "Separator {\n" + points + " ] }\n\nPointSet { }\n}\n");
    Write("main.wrl", "Cube {}\nWWWInline { name \"big.wrl\" }\n");
    Show("main.wrl");
    EXPECT_EQ(Errors(), (std::vector<BuildError>{{big, 5,
                            "PointSet not shown: its 80 vertices and 40 polygons pass the limit of one shape "
                            "(64 vertices, 64 polygons)"}}));
}

// The end of a world's build counts what draws: shapes with faces and inlines' boxes, not an unknown node or a
// face set whose indices name no coordinates there are (the host tells such a world, with parse errors, as one
// of which nothing could be shown).
TEST_F(BuildCuts, AWorldsBuildEndCountsOnlyWhatDraws)
{
    static std::vector<int> ends;
    const QvBuildEndObserver previous = QvSetBuildEndObserver([](int shapes) { ends.push_back(shapes); });
    struct Case {
        const char* world;
        int shapes;
    };
    const Case cases[] = {
        {"", 0},
        {"Cubx { }", 0},
        {"Coordinate3 { point [ 0 0 0 1 0 0 1 1 0 ] } IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }", 0},
        {"Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] } IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }", 1},
        {"Separator { Cube { } Cubx { } Sphere { } }", 2},
        {"WWWInline { name \"gone.wrl\" bboxSize 1 1 1 }", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        ends.clear();
        Write("w.wrl", c.world);
        Show("w.wrl");
        EXPECT_EQ(ends, std::vector<int>{c.shapes});
    }
    QvSetBuildEndObserver(previous);
}
