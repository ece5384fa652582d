// One big shape in a real view: a shape past the budget of one shape is not built and is told once at its
// node's line, while the rest of the world shows; a long build of one shape lets messages through, so that
// a window closed, a view deleted or the host's deadline in the middle of it ends the build at once.

#include "real_view.h"
#include "vrml/qverror.h"
#include "vrml_reading.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/modelling/mdlcontext.h"
#include "world3d/view/ovex3dobject.h"

#include "support/failing_allocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// A Coordinate3 of `points` points on a grid ten wide, on one line.
std::string Points(int points)
{
    std::string text = "Coordinate3 { point [";
    for (int i = 0; i < points; ++i)
        text += " " + std::to_string(i % 10) + " " + std::to_string(i / 10) + " 0,";
    return text + " ] }";
}

// A Coordinate3 of the `corners` corners of a regular polygon, then an IndexedFaceSet of a face for each
// step, the star that joins every corner to the one `step` further on (a step of 1: the plain polygon), on
// one line.
std::string Stars(int corners, const std::vector<int>& steps)
{
    std::string text = "Coordinate3 { point [";
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * 3.14159265358979 * i / corners;
        text += " " + std::to_string(std::cos(angle)) + " " + std::to_string(std::sin(angle)) + " 0,";
    }
    text += " ] } IndexedFaceSet { coordIndex [";
    for (int step : steps) {
        for (int i = 0; i < corners; ++i)
            text += " " + std::to_string(i * step % corners) + ",";
        text += " -1,";
    }
    return text + " ] }";
}

// The same with `faces` faces of one step.
std::string Stars(int corners, int step, int faces) { return Stars(corners, std::vector<int>(faces, step)); }

std::vector<std::pair<std::string, int>>& Told()
{
    static std::vector<std::pair<std::string, int>> told;
    return told;
}

void Tell(std::string_view message, int line) { Told().emplace_back(std::string(message), line); }

// The vertices of each 3D object of the view, in the order they were made.
std::vector<int> VerticesOfShapes(Ovex3DContainer* view)
{
    std::vector<int> vertices;
    for (OvexLinkList* child = view->pGetFirstChild(); child; child = child->pGetNextSibling())
        if (Ovex3DObject* object = Object3DFromObject(static_cast<OvexObject*>(child)))
            vertices.push_back(object->GetNumVertices());
    return vertices;
}

// Whether the messages being dispatched come from the pump of a shape's build: its model is open.
bool InsideAShapesBuild() { return mdlAnyModelOpen(); }

constexpr UINT WM_PROBE = WM_USER + 7;
constexpr UINT_PTR DEADLINE_TIMER = 5;
constexpr UINT DEADLINE_PERIOD_MS = 1000;

// What the probe window does with its probe and its timer, set by each test.
std::function<void(UINT)>& OnProbe()
{
    static std::function<void(UINT)> handler;
    return handler;
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if ((msg == WM_PROBE || msg == WM_TIMER) && OnProbe())
        OnProbe()(msg);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class BigShape : public RealView {
protected:
    void SetUp() override
    {
        RealView::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        previousObserver = QvSetErrorObserver(Tell);
        previousBuildObserver =
            QvSetBuildErrorObserver([](std::string_view, int line, std::string_view message) { Tell(message, line); });
        Told().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = "BigShapeProbe";
        RegisterClass(&wc);
        probe = CreateWindowEx(0, "BigShapeProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override
    {
        QvSetErrorObserver(previousObserver);
        QvSetBuildErrorObserver(previousBuildObserver);
        OnProbe() = nullptr;
        Ovex3DSetShapeBudget(OVEX3D_SHAPE_BUDGET);
        Ovex3DSetWorldBudget(OVEX3D_WORLD_BUDGET);
        FailAllocationsFrom() = 0;
        RealView::TearDown();
    }

    // Posts the probe, which posts itself again until a shape's build dispatches it; there `act` runs, once.
    // The probe window's timer ticks go to `tick`, when given.
    void ActInsideAShapesBuild(std::function<void()> act, std::function<void()> tick = nullptr)
    {
        OnProbe() = [this, acted = false, act = std::move(act), tick = std::move(tick)](UINT msg) mutable {
            if (msg == WM_TIMER) {
                if (tick)
                    tick();
                return;
            }
            if (acted)
                return;
            if (!InsideAShapesBuild()) {
                PostMessage(probe, WM_PROBE, 0, 0);
                return;
            }
            acted = true;
            act();
        };
        PostMessage(probe, WM_PROBE, 0, 0);
    }

    void Read(const std::string& body)
    {
        auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + body);
        nReadVrmlFromMemory(view, stream.get());
    }

    QvErrorObserver previousObserver = nullptr;
    QvBuildErrorObserver previousBuildObserver = nullptr;
    HWND probe = nullptr;
};

} // namespace


TEST_F(BigShape, AShapePastTheBudgetIsToldAtItsLineAndTheRestOfTheWorldShows)
{
    Ovex3DSetShapeBudget({64, 64});
    Read("Separator {\n" + Points(20) + "\n"          // lines 2 and 3
         "PointSet { }\n"                             // 80 vertices and 40 polygons: past the budget
         "IndexedFaceSet { coordIndex [ 0, 9, 19, -1 ] }\n"
         "PointSet { numPoints 16 }\n"                // 64 vertices and 32 polygons: within it
         "}\n");
    EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                          {"PointSet not shown: its 80 vertices and 40 polygons pass the limit of one shape "
                           "(64 vertices, 64 polygons)",
                           4}}));
    // The face set is two-sided: its twenty vertices twice.
    EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{0, 40, 64}));
    EXPECT_FALSE(picture::Summarise(Shown()).empty) << "the shapes within the budget show";
}

// The world's budget holds all shapes together: once what the shapes built hold leaves too little, a shape
// is refused and told at its line, a smaller one after it still shows, and what the shapes held is given
// back with their view.
TEST_F(BigShape, AShapePastWhatIsLeftOfTheWorldsBudgetIsToldAtItsLineAndTheRestShows)
{
    const Ovex3dShapeBudget left = Ovex3DWorldBudgetLeft();
    const Ovex3dShapeBudget world = Ovex3DGetWorldBudget();
    Ovex3DSetWorldBudget({world.vertices - left.vertices + 100, world.polygons - left.polygons + 100});
    Read("Separator {\n" + Points(40) + "\n"
         "PointSet { numPoints 10 }\n"                 // 40 vertices and 20 polygons each
         "PointSet { startIndex 10 numPoints 10 }\n"
         "PointSet { startIndex 20 numPoints 10 }\n"   // 20 vertices and 60 polygons are left
         "PointSet { startIndex 30 numPoints 5 }\n"    // 20 vertices and 10 polygons fit
         "}\n");
    EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                          {"PointSet not shown: its 40 vertices and 20 polygons pass what is left of the world's "
                           "limit (20 vertices, 60 polygons)",
                           6}}));
    EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{40, 40, 0, 20}));
    EXPECT_EQ(Ovex3DWorldBudgetLeft().vertices, 0u);
    delete view;
    view = nullptr;
    EXPECT_EQ(Ovex3DWorldBudgetLeft().vertices, 100u) << "the shapes' geometry is given back with their view";
}

// A face whose edges cross counts the most that drawing it adds (a point at each crossing, two triangles for
// each) before it is built: a star that fits only without them is refused, one that fits with them shows,
// and once its triangles are made it holds what they add against the world's budget (the heptagram's
// seven points are seven triangles, two more than its fan); a face of more corners than a polygon may have
// is told, and the rest of its shape shows.
TEST_F(BigShape, CrossingAndOversizedFacesAreCountedOrToldAndTheRestShows)
{
    Ovex3DSetShapeBudget({30, 30});
    const Ovex3dShapeBudget before = Ovex3DWorldBudgetLeft();
    Read("Separator {\n" + Stars(7, 3, 1) + "\n"     // 14 crossings: 2 x 21 vertices, 2 x 29 polygons
         "}\nSeparator {\n" + Stars(7, 2, 1) + "\n"  // 7 crossings: 2 x 14 vertices, 2 x 15 polygons
         "}\n");
    EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                          {"IndexedFaceSet not shown: its 42 vertices and 58 polygons pass the limit of one shape "
                           "(30 vertices, 30 polygons)",
                           3}}));
    EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{0, 14}));
    EXPECT_EQ(before.vertices - Ovex3DWorldBudgetLeft().vertices, 28u);
    EXPECT_EQ(before.polygons - Ovex3DWorldBudgetLeft().polygons, 2u * (1 + 2));

    Told().clear();
    Ovex3DSetShapeBudget(OVEX3D_SHAPE_BUDGET);
    std::string large = "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] } IndexedFaceSet { coordIndex [";
    for (int i = 0; i < Ovex3DMaxFaceCorners() + 1; ++i)
        large += " " + std::to_string(i % 3) + ",";
    Read("Separator {\n" + large + " -1, 0, 1, 2, -1 ] }\n}\n");
    EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                          {"IndexedFaceSet: 1 of its faces not shown, each of more than 256 corners", 3}}));
    EXPECT_EQ(VerticesOfShapes(view).back(), 6) << "the shape's other face is built";
}

// A face the tessellator fails on is covered by slabs only when what they truly add fits what is left of the
// budget of one shape and of the world's: else it is left out, both its sides, and told at its shape's line,
// and the rest of the shape shows. Slabs whose most has no room are made all the same while that most is
// within the budget of one shape, and kept when what they truly add fits.
TEST_F(BigShape, AFaceWhoseSlabsWouldPassTheLimitIsLeftOutAndTold)
{
    // At a height of its own, so that it shares the geometry of no shape built before at another. Its outline
    // runs back along itself through one corner three times: it covers nothing, and its slabs add nothing past
    // the 10 crossings counted for it, though their most is 119 vertices and 71 triangles a side.
    const auto shape = [](int z) {
        const std::string h = " " + std::to_string(z) + ",";
        return "Coordinate3 { point [ 2 3" + h + " 4 0" + h + " 3 2.5" + h + " 4 2" + h + " 0 0" + h + " 1 0" + h +
               " 0 1" + h + " ] }\nIndexedFaceSet { coordIndex [ 0, 1, 0, 2, 3, 0, 1, -1, 4, 5, 6, -1 ] }\n";
    };
    // 39 corners on an 8 x 8 grid whose edges cross 227 times: its slabs' most is some 20,000 vertices past the
    // count for both sides; what they truly add needs a room of 722.
    const auto gridShape = [](int z) {
        const int grid[39][2] = {{0, 4}, {6, 3}, {0, 6}, {5, 7}, {5, 1}, {7, 5}, {2, 2}, {4, 7}, {3, 6}, {7, 0},
                                 {4, 0}, {5, 0}, {2, 4}, {3, 4}, {5, 6}, {1, 4}, {5, 3}, {4, 2}, {3, 5}, {7, 2},
                                 {4, 3}, {3, 5}, {3, 5}, {5, 0}, {4, 1}, {3, 5}, {3, 3}, {4, 4}, {2, 6}, {6, 3},
                                 {7, 3}, {7, 6}, {0, 1}, {5, 7}, {2, 7}, {6, 7}, {0, 1}, {6, 2}, {2, 3}};
        std::string points, indices;
        for (int i = 0; i < 39; ++i) {
            points += " " + std::to_string(grid[i][0]) + " " + std::to_string(grid[i][1]) + " " + std::to_string(z) + ",";
            indices += " " + std::to_string(i) + ",";
        }
        return "Coordinate3 { point [" + points + " ] }\nIndexedFaceSet { coordIndex [" + indices + " -1 ] }\n";
    };
    using Messages = std::vector<std::pair<std::string, int>>;
    const struct Case {
        const char* name;
        bool grid;
        int z; // the shape's height: cases of one height share its geometry
        bool shapeLimit; // else the world's
        std::uint64_t room; // vertices and polygons past what the shape takes counted before its faces are split
        bool told;
    } cases[] = {
        {"one shape's limit, too little room for the most", false, 0, true, 100, true},
        {"one shape's limit, room", false, 1, true, 1000, false},
        {"the world's limit, too little room for the most, none needed", false, 2, false, 100, false},
        {"the world's limit, room", false, 3, false, 1000, false},
        // Its geometry, shared with the first, is held with the face left out: asked for again, and told.
        {"the first shape again, too little room", false, 0, true, 100, true},
        {"39 corners, the world's limit, too little room", true, 4, false, 721, true},
        {"39 corners, the world's limit, room for what they add", true, 5, false, 722, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Told().clear();
        Ovex3DSetShapeBudget(OVEX3D_SHAPE_BUDGET);
        Ovex3DSetWorldBudget(OVEX3D_WORLD_BUDGET);
        // Both sides of its vertices and faces, and what the crossings count: 10 vertices and 20 polygons a
        // side for the first, 227 and 454 for the 39 corners.
        const Ovex3dShapeBudget taken =
            c.grid ? Ovex3dShapeBudget{2 * (39 + 227), 2 * (1 + 454)} : Ovex3dShapeBudget{2 * (7 + 10), 2 * (2 + 20)};
        if (c.shapeLimit) {
            Ovex3DSetShapeBudget({taken.vertices + c.room, taken.polygons + c.room});
        } else {
            const Ovex3dShapeBudget left = Ovex3DWorldBudgetLeft();
            const Ovex3dShapeBudget world = Ovex3DGetWorldBudget();
            Ovex3DSetWorldBudget({world.vertices - left.vertices + taken.vertices + c.room,
                                  world.polygons - left.polygons + taken.polygons + c.room});
        }
        Read("Separator {\n" + (c.grid ? gridShape(c.z) : shape(c.z)) + "}\n");
        const Messages leftOut = {{"IndexedFaceSet: 1 of its faces not shown, their cover would pass the limit", 4}};
        EXPECT_EQ(Told(), c.told ? leftOut : Messages{});
        EXPECT_EQ(VerticesOfShapes(view).back(), c.grid ? 78 : 14) << "the shape is built";
    }
}

// Memory that cannot be had while a shape is built leaves that shape out, told at its line; the run goes on
// and the cube after it shows.
TEST_F(BigShape, AShapeWhoseMemoryCannotBeHadIsToldAndTheRestShows)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocations cannot be made to fail under the address checker";
#endif
    const std::string world = "Separator {\n" + Points(100000) + "\nPointSet { }\nCube { }\n}\n";
    FailAllocationsFrom() = 4 << 20; // the point set's 400,000 vertices take more at once, the view's frame less
    Read(world);
    FailAllocationsFrom() = 0;
    EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                          {"PointSet not shown: the memory it needs cannot be had", 4}}));
    EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{0, 24}));
}

// The probe is posted before the read and posts itself again until it is dispatched by a shape's build;
// there it ends the load as the case says. The cube after the shape is never built. Each case runs on two
// shapes: 5,000 points (30,000 vertices and polygons, several of the build's pumps), and two stars of 19,600
// and 19,200 crossings, whose count and build pass no pump: only the making of their triangles does.
TEST_F(BigShape, AViewClosedDeletedOrPastItsDeadlineDuringOneShapesBuildEndsTheBuild)
{
    const std::pair<const char*, std::string> shapes[] = {
        {"a point set", Points(5000) + " PointSet { }"},
        {"crossing faces", Stars(200, {99, 97})},
    };
    struct Case {
        const char* name;
        // Done by the first probe dispatched inside the build; true when the view itself was deleted.
        std::function<bool(HWND window, Ovex3DContainer* view, win32::ScopedManualClock&)> end;
    };
    const Case cases[] = {
        {"window closed", [](HWND w, Ovex3DContainer*, win32::ScopedManualClock&) { return DestroyWindow(w), false; }},
        {"view deleted", [](HWND, Ovex3DContainer* v, win32::ScopedManualClock&) { return delete v, true; }},
        // The host's deadline runs on a timer: the clock passes it, and the build's next pump lets the timer
        // through, which closes the window as the host's time-out ends the run.
        {"deadline passed",
         [](HWND, Ovex3DContainer*, win32::ScopedManualClock& clock) {
             clock.Advance(2 * DEADLINE_PERIOD_MS);
             return false;
         }},
    };
    for (const auto& [shapeName, shape] : shapes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shapeName) + ", " + c.name);
            if (view == nullptr) {
                view = NewView(WIDTH, HEIGHT);
                view->LightsCamerasAction();
                view->SizeViewport();
                window = view->hwndGetObject();
            }
            win32::ScopedManualClock clock;
            ASSERT_NE(SetTimer(probe, DEADLINE_TIMER, DEADLINE_PERIOD_MS, nullptr), 0u);
            bool ended = false, viewDeleted = false, tickedInside = false;
            ActInsideAShapesBuild(
                [&] {
                    ended = true;
                    viewDeleted = c.end(window, view, clock);
                },
                [&] {
                    if (ended && InsideAShapesBuild()) {
                        tickedInside = true;
                        DestroyWindow(window);
                    }
                });
            Read("Separator { " + shape + " Cube { } }");
            KillTimer(probe, DEADLINE_TIMER);
            OnProbe() = nullptr;
            EXPECT_TRUE(ended) << "no message got through during the shape's build";
            EXPECT_FALSE(IsWindow(window));
            if (std::string(c.name) == "deadline passed") {
                EXPECT_TRUE(tickedInside) << "the deadline's timer did not tick during the build";
            }
            if (viewDeleted) {
                view = nullptr;
                continue;
            }
            // The shape's object is left without geometry, and nothing after it was built.
            EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{0}));
            view = nullptr; // its window is gone: the next case builds into a new view
        }
    }
}

// A world read while one shape's build lets messages through (an inline served meanwhile) builds apart from
// it, in a model of its own and without its watch; both worlds end whole.
TEST_F(BigShape, AWorldReadDuringOneShapesBuildBuildsApartAndBothEndWhole)
{
    Ovex3DContainer* second = NewView(WIDTH, HEIGHT);
    bool readInside = false;
    ActInsideAShapesBuild([&] {
        readInside = true;
        auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + "Separator { " + Points(30) +
                                             " PointSet { } } Cube { }");
        nReadVrmlFromMemory(second, stream.get());
    });
    Read("Separator { " + Points(5000) + " PointSet { } Cube { } }");
    OnProbe() = nullptr;
    ASSERT_TRUE(readInside);
    EXPECT_EQ(VerticesOfShapes(second), (std::vector<int>{120, 24}));
    EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{20000, 24}));
}

// Counting the crossings of many faces before their shape is built lets messages through, as building
// many vertices does: the probe is dispatched inside the build of twenty stars of 32,130 crossings each
// (past the budget of one shape once counted, so nothing of them is built or drawn).
TEST_F(BigShape, CountingTheCrossingsOfManyFacesLetsMessagesThrough)
{
    bool dispatchedInside = false;
    ActInsideAShapesBuild([&] { dispatchedInside = true; });
    Read("Separator {\n" + Stars(255, 127, 20) + "\n}\n");
    OnProbe() = nullptr;
    EXPECT_TRUE(dispatchedInside) << "no message got through while the faces were counted";
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_NE(Told()[0].first.find("pass the limit of one shape"), std::string::npos) << Told()[0].first;
}

// A USE of a shape already built adds no geometry: it shows however little is left of the world's budget. A new
// shape past what is left is refused, one whose size a built shape has as well as one of its own size.
TEST_F(BigShape, AUseOfABuiltShapeShowsWhenLittleIsLeftAndANewShapePastItIsRefused)
{
    const Ovex3dShapeBudget left = Ovex3DWorldBudgetLeft();
    const Ovex3dShapeBudget world = Ovex3DGetWorldBudget();
    Ovex3DSetWorldBudget({world.vertices - left.vertices + 600, world.polygons - left.polygons + 600});
    Read("Separator {\n" + Points(101) + "\n"
         "DEF P PointSet { numPoints 100 }\n"          // 400 vertices and 200 polygons: 200 and 400 are left
         "USE P\n"
         "USE P\n"
         "PointSet { startIndex 1 numPoints 100 }\n"   // the size of P, other points
         "PointSet { numPoints 60 }\n"                 // 240 vertices and 120 polygons
         "}\n");
    const auto pastWhatIsLeft = [](const char* size) {
        return std::string("PointSet not shown: its ") + size +
               " pass what is left of the world's limit (200 vertices, 400 polygons)";
    };
    EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{{pastWhatIsLeft("400 vertices and 200 polygons"), 7},
                                                                {pastWhatIsLeft("240 vertices and 120 polygons"), 8}}));
    EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{400, 400, 400, 0, 0}));
    EXPECT_EQ(Ovex3DWorldBudgetLeft().vertices, 200u) << "the uses hold nothing more";
}

// A shape being built holds what it takes of the world's budget: a world read inside its build's pump (a second
// view) finds that much less left, and its shape past it is refused. What is taken goes back once the shapes
// are built.
TEST_F(BigShape, AShapeBeingBuiltCountsAgainstTheWorldsBudgetOfAViewBuiltMeanwhile)
{
    const Ovex3dShapeBudget left = Ovex3DWorldBudgetLeft();
    const Ovex3dShapeBudget world = Ovex3DGetWorldBudget();
    Ovex3DSetWorldBudget({world.vertices - left.vertices + 30000, world.polygons - left.polygons + 30000});
    Ovex3DContainer* second = NewView(WIDTH, HEIGHT);
    bool readInside = false;
    ActInsideAShapesBuild([&] {
        readInside = true;
        auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) + Points(3000) + " PointSet { }");
        nReadVrmlFromMemory(second, stream.get());
    });
    Read("Separator { " + Points(5000) + " PointSet { } }"); // 20,000 vertices and 10,000 polygons
    OnProbe() = nullptr;
    ASSERT_TRUE(readInside);
    EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                          {"PointSet not shown: its 12000 vertices and 6000 polygons pass what is left of the "
                           "world's limit (10000 vertices, 20000 polygons)",
                           2}}));
    EXPECT_EQ(VerticesOfShapes(second), (std::vector<int>{0}));
    EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{20000}));
    EXPECT_EQ(Ovex3DWorldBudgetLeft().vertices, 10000u);
}

// 3D text holds the vertices and polygons of a glyph for every letter (A: 24 and 8), laid out facing the viewer
// or not: it counts against the budget of one shape and what is left of the world's, told at its line past
// them, and what it holds is taken from what is left however many letters share a glyph.
TEST_F(BigShape, TextCountsEveryLetterAgainstTheBudgetsAndIsToldAtItsLinePastThem)
{
    // Four letters laid out apart in each case: texts of one layout hold one mesh between them.
    const std::pair<const char*, const char*> cases[] = {{"AsciiText", "\"AAAA\""},
                                                         {"AnnotationText", "[ \"AA\", \"AA\" ]"}};
    for (const auto& [node, four] : cases) {
        SCOPED_TRACE(node);
        Told().clear();
        Ovex3DSetShapeBudget({100, 100});
        const Ovex3dShapeBudget before = Ovex3DWorldBudgetLeft();
        const std::string text = std::string(node) + " { string ";
        Read("Separator {\n" + text + "\"AAAAA\" }\n" // 120 vertices: past the budget of one shape
             + text + four + " }\n}\n");                  // 96 vertices, 32 polygons
        EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                              {std::string(node) + " not shown: its 120 vertices and 40 polygons pass the limit "
                                                   "of one shape (100 vertices, 100 polygons)",
                               3}}));
        EXPECT_EQ(before.vertices - Ovex3DWorldBudgetLeft().vertices, 96u);
        EXPECT_EQ(before.polygons - Ovex3DWorldBudgetLeft().polygons, 32u);

        Told().clear();
        Ovex3DSetShapeBudget(OVEX3D_SHAPE_BUDGET);
        const Ovex3dShapeBudget world = Ovex3DGetWorldBudget();
        const Ovex3dShapeBudget left = Ovex3DWorldBudgetLeft();
        Ovex3DSetWorldBudget({world.vertices - left.vertices + 50, world.polygons - left.polygons + 50});
        Read("Separator {\n" + text + "\"AAA\" }\n}\n");
        EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                              {std::string(node) + " not shown: its 72 vertices and 24 polygons pass what is left "
                                                   "of the world's limit (50 vertices, 50 polygons)",
                               3}}));
        Ovex3DSetWorldBudget(world);
    }
}

// A USE of a text shares what its first build made, facing the viewer or not: it holds nothing more, and shows
// when less is left of the world's budget than the text holds.
TEST_F(BigShape, AUseOfATextHoldsNothingMoreAndShowsWhenLittleIsLeft)
{
    struct Case {
        const char* node;
        const char* strings; // 96 vertices and 32 polygons, laid out apart from the other case's
    };
    for (const Case& c : {Case{"AsciiText", "\"AAAA\""}, Case{"AnnotationText", "[ \"AA\", \"AA\" ]"}}) {
        SCOPED_TRACE(c.node);
        Told().clear();
        const Ovex3dShapeBudget world = Ovex3DGetWorldBudget();
        const Ovex3dShapeBudget left = Ovex3DWorldBudgetLeft();
        Ovex3DSetWorldBudget({world.vertices - left.vertices + 150, world.polygons - left.polygons + 150});
        Read("Separator {\nDEF T " + std::string(c.node) + " { string " + c.strings + " }\n"
             "Translation { translation 0 2 0 } USE T\n"
             "Translation { translation 0 2 0 } USE T\n"
             "Translation { translation 0 2 0 } USE T\n}\n");
        EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{}));
        const std::vector<int> vertices = VerticesOfShapes(view);
        ASSERT_GE(vertices.size(), 4u);
        EXPECT_EQ(std::vector<int>(vertices.end() - 4, vertices.end()), (std::vector<int>{96, 96, 96, 96}));
        EXPECT_EQ(Ovex3DWorldBudgetLeft().vertices, 54u) << "the uses hold nothing more";
        EXPECT_EQ(Ovex3DWorldBudgetLeft().polygons, 118u);
        Ovex3DSetWorldBudget(world);
    }
}

// The build of a long text lets messages through every few hundred letters: a window closed there ends it, and
// nothing after the text is built.
TEST_F(BigShape, AWindowClosedDuringALongTextsBuildEndsTheBuild)
{
    for (const char* node : {"AsciiText", "AnnotationText"}) {
        SCOPED_TRACE(node);
        if (view == nullptr) {
            view = NewView(WIDTH, HEIGHT);
            view->LightsCamerasAction();
            view->SizeViewport();
            window = view->hwndGetObject();
        }
        bool closedInside = false;
        ActInsideAShapesBuild([&] {
            closedInside = true;
            DestroyWindow(window);
        });
        Read("Separator { " + std::string(node) + " { string \"" + std::string(2000, 'A') + "\" } Cube { } }");
        OnProbe() = nullptr;
        EXPECT_TRUE(closedInside) << "no message got through during the text's build";
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{0})) << "the cube after the text is not built";
        view = nullptr; // its window is gone: the next case builds into a new view
    }
}

// Memory that cannot be had while a text is built leaves the text out, told at its line; the cube after it
// shows.
TEST_F(BigShape, ATextWhoseMemoryCannotBeHadIsToldAndTheRestShows)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocations cannot be made to fail under the address checker";
#endif
    Ovex3DSetShapeBudget({100'000'000, 100'000'000});
    Ovex3DSetWorldBudget({1'000'000'000, 1'000'000'000});
    // 400,000 letters: their places alone take more than 4 MB at once, the view's frame less.
    const std::string world = "Separator {\nAsciiText { string \"" + std::string(400'000, 'A') + "\" }\nCube { }\n}\n";
    FailAllocationsFrom() = 4 << 20;
    Read(world);
    FailAllocationsFrom() = 0;
    EXPECT_EQ(Told(), (std::vector<std::pair<std::string, int>>{
                          {"AsciiText not shown: the memory it needs cannot be had", 3}}));
    EXPECT_EQ(VerticesOfShapes(view), (std::vector<int>{0, 24}));
}
