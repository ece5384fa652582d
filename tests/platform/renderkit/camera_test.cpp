#include <cmath>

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

// The planes a frame is drawn with, from the camera's own and the depths of what it sees.
TEST(ClipPlanes, StandWhereTheyCutNothingAndWidenNoFurtherThanTheRatioWhereTheyWould)
{
    constexpr float RATIO = 20000;
    struct Case {
        const char* what;
        RkClipPlanes asked;
        float nearest, farthest;
        RkClipPlanes fitted;
    } const cases[] = {
        {"within both planes", {1, 20000}, 5, 19000, {1, 20000}},
        {"the eye among the geometry", {1, 20000}, 0, 500, {1, 20000}},
        {"near cuts a sliver only", {1, 20000}, 0.5f, 30, {1, 20000}},
        {"the view's own planes, wider than the ratio", {0.051f, 20000}, 3, 10, {0.051f, 20000}},
        {"far cuts: far reaches past it", {10, 20000}, 10, 60000, {10, 60600}},
        {"far cuts: near gives way to the ratio", {1, 20000}, 10000, 3e7f, {1515, 3.03e7f}},
        {"a tiny world before the eye", {0.051f, 20000}, 0.0002f, 0.0003f, {0.000198f, 3.96f}},
        {"a tiny world around the eye", {0.05f, 1000}, 0, 0.001f, {0.00101f / RATIO, 0.00101f}},
        {"near comes in, and far to the ratio", {0.05f, 1000}, 0.001f, 0.3f, {0.00099f, 19.8f}},
        {"deeper than the ratio from near", {0.05f, 1000}, 1e-6f, 0.3f, {0.303f / RATIO, 0.303f}},
        {"nothing in front", {1, 20000}, 0, 0, {1, 20000}},
        {"not a number", {1, 20000}, 0, NAN, {1, 20000}},
        {"an endless depth", {1, 20000}, 0, INFINITY, {1, 20000}},
    };
    for (const Case& c : cases) {
        const RkClipPlanes fitted = rkFitClipPlanes(c.asked, c.nearest, c.farthest, RATIO);
        EXPECT_NEAR(fitted.nearClip, c.fitted.nearClip, c.fitted.nearClip * 1e-4f) << c.what;
        EXPECT_NEAR(fitted.farClip, c.fitted.farClip, c.fitted.farClip * 1e-4f) << c.what;
        if (fitted.nearClip != c.asked.nearClip || fitted.farClip != c.asked.farClip) {
            EXPECT_LE(fitted.farClip, fitted.nearClip * RATIO * 1.0001f) << c.what;
            if (c.farthest * 1.0001f < fitted.nearClip * RATIO) {
                EXPECT_GE(fitted.farClip, c.farthest) << c.what;
            }
        }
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
    EXPECT_NEAR(drawn.nearClip, drawn.farClip / 20000, 1e-3f);
    EXPECT_FLOAT_EQ(20000, rkGetCameraFarClipping(camera)); // its own stay
    rkSetCameraNearClipping(camera, 2);
    drawn = rkGetCameraDrawnClipping(camera);
    EXPECT_FLOAT_EQ(2, drawn.nearClip);
    EXPECT_FLOAT_EQ(20000, drawn.farClip);
    rkDestroyScene(scene);
    rkDestroyCamera(camera);
}
