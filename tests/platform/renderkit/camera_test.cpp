#include <cmath>

#include "kitfixture.h"

namespace {

using CameraTest = KitTest;

void ExpectNear(RkV3d actual, RkV3d expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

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
