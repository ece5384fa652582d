#include <cmath>
#include <functional>

#include "kitfixture.h"

namespace {

using CameraTest = KitTest;

TEST_F(CameraTest, TurnsAboutItsOwnAxesAndMovesAlongThem)
{
    RkCamera* camera = rkCreateCamera(64, 48, nullptr);
    ExpectNear(rkGetCameraLookAt(camera), {0, 0, -1});
    ExpectNear(rkGetCameraLookRight(camera), {1, 0, 0});
    rkPanCamera(camera, 90); // turns left: now looking along -x
    ExpectNear(rkGetCameraLookAt(camera), {-1, 0, 0});
    ExpectNear(rkGetCameraLookRight(camera), {0, 0, -1});
    rkTiltCamera(camera, 90); // looks up
    ExpectNear(rkGetCameraLookAt(camera), {0, 1, 0});
    ExpectNear(rkGetCameraLookUp(camera), {1, 0, 0});
    rkRevolveCamera(camera, 90); // right-handed about the look-at axis, which stays
    ExpectNear(rkGetCameraLookAt(camera), {0, 1, 0});
    ExpectNear(rkGetCameraLookUp(camera), {0, 0, -1});

    rkSetCameraPosition(camera, 1, 2, 3);
    rkSetCameraLookAt(camera, 0, 0, -1);
    rkSetCameraLookUp(camera, 0, 1, 0);
    rkVCMoveCamera(camera, 1, 2, 3); // right, up, forward
    ExpectNear(rkGetCameraPosition(camera), {2, 4, 0});
    rkPointCamera(camera, 2, 4, 10);
    ExpectNear(rkGetCameraLookAt(camera), {0, 0, 1});

    RkMatrix ltm;
    rkGetCameraLTM(camera, &ltm);
    EXPECT_FLOAT_EQ(1, ltm.m[2][2]); // the look-at row
    EXPECT_FLOAT_EQ(4, ltm.m[3][1]); // the position row
    RkMatrix turn;
    rkRotateMatrix(&turn, 0, 1, 0, 90, RkCombine::Replace);
    rkTransformCameraOrientation(camera, &turn, RkCombine::Postconcat);
    ExpectNear(rkGetCameraLookAt(camera), {1, 0, 0});
    ExpectNear(rkGetCameraPosition(camera), {2, 4, 0});
    rkDestroyCamera(camera);
}

TEST_F(CameraTest, RefusesDegenerateSettings)
{
    RkCamera* camera = rkCreateCamera(64, 48, nullptr);
    EXPECT_EQ(nullptr, rkSetCameraLookAt(camera, 0, 0, 0));
    EXPECT_EQ(static_cast<int>(RkError::ZeroVector), rkGetError());
    rkClearError();
    EXPECT_EQ(nullptr, rkSetCameraLookUp(camera, 0, 0, -2)); // along the look-at vector
    EXPECT_EQ(nullptr, rkSetCameraViewWindow(camera, 0, 1));
    EXPECT_EQ(nullptr, rkSetCameraNearClipping(camera, -1));
    EXPECT_EQ(nullptr, rkSetCameraPosition(camera, NAN, 0, 0));
    EXPECT_EQ(nullptr, rkCreateCamera(0, 10, nullptr));
    rkClearError();
    ExpectNear(rkGetCameraLookAt(camera), {0, 0, -1});
    rkSetCameraViewport(camera, -10, -10, 1000, 1000);
    int x, y, w, h;
    rkGetCameraViewport(camera, &x, &y, &w, &h);
    EXPECT_EQ(0, x);
    EXPECT_EQ(64, w);
    EXPECT_EQ(48, h);
    rkDestroyCamera(camera);
}

TEST_F(CameraTest, ClumpViewportRectCoversItsBox)
{
    RkCamera* camera = rkCreateCamera(200, 200, nullptr);
    rkSetCameraPosition(camera, 0, 0, 10);
    RkClump* clump = rkCreateClump(2, 0);
    rkAddVertex(clump, -1, -1, 0);
    rkAddVertex(clump, 1, 1, 0);
    RkRect rect;
    ASSERT_TRUE(rkGetClumpViewportRect(clump, camera, &rect));
    // Half extent 1 at distance 10 with a view window of 0.5: a fifth of the half width, 20 pixels.
    EXPECT_NEAR(80, rect.x, 1);
    EXPECT_NEAR(40, rect.w, 1);
    rkSetCameraPosition(camera, 0, 0, -10); // the box now lies behind the camera
    EXPECT_FALSE(rkGetClumpViewportRect(clump, camera, &rect));
    rkDestroyClump(clump);
    rkDestroyCamera(camera);
}

} // namespace

// The asked planes stand while what is to be seen lies between them. Otherwise near comes in to the nearest
// point and never goes beyond the asked near; with Endless reach far goes to infinity (past the farthest
// point in parallel projection), with Ratio reach it gives way to the ratio rather than near.
TEST(ClipPlanes, StandWhereTheyCutNothingAndNeverCutWhatIsNearTheEye)
{
    constexpr float RATIO = 20000;
    constexpr float INF = INFINITY;
    constexpr RkDepthReach ENDLESS = RkDepthReach::Endless, BY_RATIO = RkDepthReach::Ratio;
    constexpr RkProjection PERSPECTIVE = RkProjection::Perspective, PARALLEL = RkProjection::Parallel;
    struct Case {
        const char* what;
        RkDepthReach reach;
        RkProjection projection;
        RkClipPlanes asked;
        float nearest, farthest;
        RkClipPlanes fitted;
    } const cases[] = {
        {"within both planes", ENDLESS, PERSPECTIVE, {1, 20000}, 5, 19000, {1, 20000}},
        {"within both planes, by ratio", BY_RATIO, PERSPECTIVE, {1, 20000}, 5, 19000, {1, 20000}},
        {"the view's own planes, wider than the ratio", BY_RATIO, PERSPECTIVE, {0.051f, 20000}, 3, 10, {0.051f, 20000}},
        {"the eye among the geometry", ENDLESS, PERSPECTIVE, {1, 20000}, 0, 500, {1e-6f, INF}},
        {"near cuts a sliver", ENDLESS, PERSPECTIVE, {1, 20000}, 0.5f, 30, {0.495f, INF}},
        {"a sphere around the eye, a cube 1.05 ahead", ENDLESS, PERSPECTIVE, {1, 20000}, 0, 21213, {1e-6f, INF}},
        {"far cuts", ENDLESS, PERSPECTIVE, {10, 20000}, 10, 60000, {9.9f, INF}},
        {"far cuts, parallel", ENDLESS, PARALLEL, {10, 20000}, 10, 60000, {9.9f, 60600}},
        {"near cuts, parallel", ENDLESS, PARALLEL, {1, 20000}, 0.5f, 30, {0.495f, 20000}},
        {"a tiny world before the eye", ENDLESS, PERSPECTIVE, {0.051f, 20000}, 0.0002f, 0.0003f, {0.000198f, INF}},
        {"a huge world", ENDLESS, PERSPECTIVE, {1, 20000}, 1e6f, 1e7f, {1, INF}},
        {"by ratio, far cuts: far gives way, near stays", BY_RATIO, PERSPECTIVE, {1, 20000}, 10000, 3e7f, {1, 20000}},
        {"by ratio, far cuts within the ratio", BY_RATIO, PERSPECTIVE, {10, 20000}, 10, 60000, {9.9f, 60600}},
        {"by ratio, near comes in and far gives way", BY_RATIO, PERSPECTIVE, {0.05f, 1000}, 0.001f, 0.3f, {0.00099f, 19.8f}},
        {"by ratio, the eye among the geometry", BY_RATIO, PERSPECTIVE, {1, 20000}, 0, 500, {0.001f, 20}},
        {"nothing in front", ENDLESS, PERSPECTIVE, {1, 20000}, 0, 0, {1, 20000}},
        {"not a number", ENDLESS, PERSPECTIVE, {1, 20000}, 0, NAN, {1, 20000}},
        {"an endless depth", BY_RATIO, PERSPECTIVE, {1, 20000}, 0, INFINITY, {1, 20000}},
    };
    for (const Case& c : cases) {
        const RkClipPlanes fitted = rkFitClipPlanes(c.asked, c.nearest, c.farthest, RATIO, c.reach, c.projection);
        EXPECT_NEAR(fitted.nearClip, c.fitted.nearClip, c.fitted.nearClip * 1e-4f) << c.what;
        if (std::isinf(c.fitted.farClip))
            EXPECT_TRUE(std::isinf(fitted.farClip)) << c.what;
        else
            EXPECT_NEAR(fitted.farClip, c.fitted.farClip, c.fitted.farClip * 1e-4f) << c.what;
        EXPECT_LE(fitted.nearClip, c.asked.nearClip) << c.what;
        if (c.farthest > 0 && c.nearest > 0 && std::isfinite(c.farthest))
            EXPECT_LE(fitted.nearClip, c.nearest) << c.what;
        if (c.reach == RkDepthReach::Ratio)
            EXPECT_LE(fitted.farClip, std::max(fitted.nearClip * RATIO * 1.0001f, c.asked.farClip)) << c.what;
    }
}

// A camera fitted to a scene draws and picks with the planes fitted; setting a plane takes it back to its own.
TEST_F(CameraTest, FittedPlanesHoldUntilThePlanesAreSet)
{
    RkCamera* camera = rkCreateCamera(64, 48, nullptr);
    rkSetCameraPosition(camera, 0, 0, 60000);
    rkSetCameraNearClipping(camera, 1);
    rkSetCameraFarClipping(camera, 20000);
    RkScene* scene = rkCreateScene();
    RkClump* clump = rkCreateClump(4, 1);
    for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f})
            rkAddVertex(clump, x * 1000, y * 1000, 0);
    const int corners[] = {1, 2, 4, 3};
    rkAddPolygon(clump, 4, corners);
    rkAddClumpToScene(scene, clump);
    EXPECT_EQ(camera, rkFitCameraClipping(camera, &scene, 1, 20000));
    RkClipPlanes drawn = rkGetCameraDrawnClipping(camera);
    EXPECT_GE(drawn.farClip, 60000);
    EXPECT_FLOAT_EQ(1, drawn.nearClip); // nothing is nearer: near stays
    EXPECT_FLOAT_EQ(20000, rkGetCameraFarClipping(camera)); // its own stay
    rkSetCameraNearClipping(camera, 2);
    drawn = rkGetCameraDrawnClipping(camera);
    EXPECT_FLOAT_EQ(2, drawn.nearClip);
    EXPECT_FLOAT_EQ(20000, drawn.farClip);
    rkDestroyScene(scene);
    rkDestroyCamera(camera);
}

// A 2 x 2 square facing the camera, `depth` units ahead of it.
RkClump* SquareAt(float depth)
{
    RkClump* clump = rkCreateClump(4, 1);
    for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f})
            rkAddVertex(clump, x, y, -depth);
    const int corners[] = {1, 2, 4, 3};
    rkAddPolygon(clump, 4, corners);
    return clump;
}

// The fitting keeps what it learnt of a scene from frame to frame: every change that moves geometry in the world,
// and every move of the camera, is seen in the next frame's planes. Each case starts from a square 100 units
// ahead (within the camera's planes) or half a unit ahead (nearer than near), makes one change, and looks at
// whether the next fit brings near in.
TEST_F(CameraTest, TheFitFollowsEveryChangeBetweenFrames)
{
    struct World {
        RkCamera* camera;
        RkScene* scene;
        RkClump* square;
        RkClump* empty; // a root without geometry
    };
    // Places the clump's matrix (or its joint) `dz` units along z: towards the eye when positive.
    const auto shift = [](RkClump* clump, float dz, bool joint = false) {
        RkMatrix m;
        rkTranslateMatrix(&m, 0, 0, dz, RkCombine::Replace);
        (joint ? rkTransformClumpJoint : rkTransformClump)(clump, &m, RkCombine::Replace);
    };
    struct Case {
        const char* what;
        float from;     // the square's depth to begin with
        bool nearAfter; // whether geometry crosses near after the change
        std::function<void(World&)> change;
    } const cases[] = {
        {"the square moved", 100, true, [&](World& w) { shift(w.square, 99.5f); }},
        {"its joint moved", 100, true, [&](World& w) { shift(w.square, 99.5f, true); }},
        {"a corner moved", 100, true, [](World& w) { rkSetVertexPosition(w.square, 1, -1, -1, -0.5f); }},
        {"a child added near the eye", 100, true, [](World& w) { rkAddChildClump(w.square, SquareAt(0.5f)); }},
        {"a root added near the eye", 100, true, [](World& w) { rkAddClumpToScene(w.scene, SquareAt(0.5f)); }},
        {"the camera moved", 100, true, [](World& w) { rkSetCameraPosition(w.camera, 0, 0, -99.5f); }},
        {"the square put under a root that moved", 100, true, [&](World& w) {
             rkAddChildClump(w.empty, w.square);
             shift(w.empty, 99.5f);
         }},
        {"the empty root took a near square's geometry", 100, true, [](World& w) {
             RkClump* near = SquareAt(0.5f);
             EXPECT_EQ(w.empty, rkShareClumpGeometry(w.empty, near));
             rkDestroyClump(near);
         }},
        {"the near square moved away", 0.5f, false, [&](World& w) { shift(w.square, -99.5f); }},
        {"the near square taken from the scene", 0.5f, false, [](World& w) { rkRemoveClumpFromScene(w.square); rkDestroyClump(w.square); }},
        {"the near square destroyed", 0.5f, false, [](World& w) { rkDestroyClump(w.square); }},
        {"the near square put under a root far off", 0.5f, false, [&](World& w) {
             shift(w.empty, -99.5f);
             rkAddChildClump(w.empty, w.square);
         }},
    };
    for (const Case& c : cases) {
        World w{rkCreateCamera(64, 48, nullptr), rkCreateScene(), SquareAt(c.from), rkCreateClump(0, 0)};
        rkSetCameraNearClipping(w.camera, 1);
        rkSetCameraFarClipping(w.camera, 20000);
        rkAddClumpToScene(w.scene, w.square);
        rkAddClumpToScene(w.scene, w.empty);
        ASSERT_EQ(w.camera, rkFitCameraClipping(w.camera, &w.scene, 1, 20000)) << c.what;
        EXPECT_EQ(c.from < 1, rkGetCameraDrawnClipping(w.camera).nearClip < 1) << c.what << ", before";
        c.change(w);
        ASSERT_EQ(w.camera, rkFitCameraClipping(w.camera, &w.scene, 1, 20000)) << c.what;
        EXPECT_EQ(c.nearAfter, rkGetCameraDrawnClipping(w.camera).nearClip < 1) << c.what << ", after";
        rkDestroyScene(w.scene);
        rkDestroyCamera(w.camera);
    }
}
