#pragma once
// Opens the rendering kit for a test and closes it after, with the error code cleared; `SceneTest` also gives it
// a camera and a scene to draw.

#include <gtest/gtest.h>

#include "platform/renderkit/renderkit.h"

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
