#pragma once
// Opens the rendering kit for a test and closes it after, with the error code cleared; `SceneTest` also gives it
// a camera and a scene to draw. `ExpectNear` compares the kit's vectors.

#include <gtest/gtest.h>

#include "platform/renderkit/renderkit.h"

// Each coordinate within 1e-5 of the one expected.
inline void ExpectNear(RkV3d actual, RkV3d expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rkOpen("MSWindows"));
        rkClearError();
    }
    void TearDown() override
    {
        rkClose();
        rkClearError();
    }
};

// A kit with a camera of `width` x `height` pixels and an empty scene; skipped where there is no off-screen GL.
class SceneTest : public KitTest {
protected:
    SceneTest(int width, int height) : width_(width), height_(height) {}

    void SetUp() override
    {
        KitTest::SetUp();
        if (!rkRenderingAvailable())
            GTEST_SKIP() << "no EGL display for off-screen OpenGL on this machine";
        camera = rkCreateCamera(width_, height_, nullptr);
        scene = rkCreateScene();
    }
    void TearDown() override
    {
        if (scene)
            rkDestroyScene(scene);
        if (camera)
            rkDestroyCamera(camera);
        KitTest::TearDown();
    }

    RkCamera* camera = nullptr;
    RkScene* scene = nullptr;

private:
    int width_;
    int height_;
};
