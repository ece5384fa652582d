#pragma once
// Opens the rendering kit through the Ovex3D interface for a test, and helpers to look into what was built.

#include <gtest/gtest.h>

#include "platform/renderkit/renderkit.h"
#include "world3d/interface/ovex3d.h"

#include <cmath>
#include <vector>

class Ovex3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Ovex3DInit(&device, nullptr));
        rkClearError();
    }
    void TearDown() override
    {
        Ovex3DUninit(&device);
        rkClearError();
    }

    // Runs `build` inside a model and returns the finished clump.
    template <typename Build>
    static RkClump* Built(Build build)
    {
        Ovex3DShapeBegin(nullptr);
        build();
        return Ovex3DShapeEnd(nullptr);
    }

    Ovex3dDevice device;
};

// A camera of `width` x `height` pixels at (0, 0, cameraZ) looking down the z axis onto a black background,
// seeing `viewHeight` units high, and a scene lit by one white light shining along it. Skipped where there is
// no EGL display for off-screen OpenGL.
class Ovex3DSceneTest : public Ovex3DTest {
protected:
    struct View {
        int width;
        int height;
        float viewHeight;
        float cameraZ;
    };
    explicit Ovex3DSceneTest(View view) : view_(view) {}

    void SetUp() override
    {
        Ovex3DTest::SetUp();
        if (!rkRenderingAvailable())
            GTEST_SKIP() << "no EGL display for off-screen OpenGL on this machine";
        camera = Ovex3DCreateCamera(view_.width, view_.height, nullptr);
        Ovex3DSetCameraPosition(camera, 0, 0, view_.cameraZ);
        Ovex3DSetCameraViewWindow(camera, view_.viewHeight * view_.width / view_.height, view_.viewHeight);
        Ovex3DSetCameraBackColor(camera, 0, 0, 0);
        scene = Ovex3DCreateScene(nullptr);
        light = Ovex3DCreateLight(nullptr, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1);
        Ovex3DAddLightToScene(scene, light);
    }
    // A test's shapes go before this runs.
    void TearDown() override
    {
        if (scene)
            Ovex3DDestroyScene(scene);
        if (camera)
            Ovex3DDestroyCamera(camera);
        Ovex3DTest::TearDown();
    }

    RkCamera* camera = nullptr;
    RkScene* scene = nullptr;
    RkLight* light = nullptr;

private:
    View view_;
};

// The 1-based vertex numbers of polygon `index` (0-based) of the clump.
inline std::vector<int> Corners(RkClump* clump, int index)
{
    RkPolygon* polygon = rkGetClumpPolygon(clump, index);
    std::vector<int> v(static_cast<std::size_t>(rkGetPolygonNumVertices(polygon)));
    rkGetPolygonVertices(polygon, v.data(), static_cast<int>(v.size()));
    return v;
}

inline RkV3d Position(RkClump* clump, int vertex)
{
    RkV3d p;
    rkGetVertex(clump, vertex, &p, nullptr, nullptr);
    return p;
}

inline RkUV TexCoord(RkClump* clump, int vertex)
{
    RkUV uv;
    rkGetVertex(clump, vertex, nullptr, &uv, nullptr);
    return uv;
}

// The texture coordinates of a vertex as Ovex3DVertex took them: s to the right, t up (the kit holds 31 - t).
inline RkUV TextureST(RkClump* clump, int vertex)
{
    const RkUV uv = TexCoord(clump, vertex);
    return {uv.u, 31 - uv.v};
}

// How far apart two texture coordinates show in a repeating texture: whole units apart are the same place.
inline float TextureApart(float a, float b)
{
    const float d = a - b;
    return std::fabs(d - std::round(d));
}

inline RkV3d Centroid(RkClump* clump, int polygon)
{
    RkV3d c;
    const std::vector<int> corners = Corners(clump, polygon);
    for (int v : corners) {
        const RkV3d p = Position(clump, v);
        c.x += p.x, c.y += p.y, c.z += p.z;
    }
    const float n = static_cast<float>(corners.size());
    return {c.x / n, c.y / n, c.z / n};
}

// How many polygons face away from `centre` (outwards) and how many towards it.
struct Facing {
    int outward = 0;
    int inward = 0;
};

inline Facing FacingFrom(RkClump* clump, RkV3d centre)
{
    Facing f;
    for (int i = 0; i < rkGetClumpNumPolygons(clump); ++i) {
        const RkV3d n = rkGetPolygonNormal(rkGetClumpPolygon(clump, i));
        const RkV3d c = Centroid(clump, i);
        const float dot = n.x * (c.x - centre.x) + n.y * (c.y - centre.y) + n.z * (c.z - centre.z);
        if (dot > 0)
            ++f.outward;
        else if (dot < 0)
            ++f.inward;
    }
    return f;
}
