// How a mesh's GL buffers are filled. The software GL draws from a vertex and an index buffer that were
// filled while both were mapped at once markedly slower than from the same data filled one at a time, so the
// kit never holds two buffers mapped. GL's mapping calls are watched here: this program's own glMapBuffer
// and glUnmapBuffer count the buffers mapped and pass each call on to GL.

#include <algorithm>
#include <dlfcn.h>

#include "kitfixture.h"

// After the Win32 types: the GL headers leave their calling-convention words alone when already defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

int mappedNow = 0;  // buffers mapped and not yet unmapped
int mappedMost = 0; // the most mapped at once since the count was last reset

template <class F> F Next(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" void* APIENTRY glMapBuffer(GLenum target, GLenum access)
{
    static const auto next = Next<void*(APIENTRY*)(GLenum, GLenum)>("glMapBuffer");
    void* mapped = next ? next(target, access) : nullptr;
    if (mapped)
        mappedMost = std::max(mappedMost, ++mappedNow);
    return mapped;
}

extern "C" GLboolean APIENTRY glUnmapBuffer(GLenum target)
{
    static const auto next = Next<GLboolean(APIENTRY*)(GLenum)>("glUnmapBuffer");
    --mappedNow;
    return next ? next(target) : GL_FALSE;
}

namespace {

class BufferMappingTest : public SceneTest {
protected:
    BufferMappingTest() : SceneTest(64, 48) {}

    void SetUp() override
    {
        SceneTest::SetUp();
        if (camera)
            rkSetCameraPosition(camera, 0, 0, 20);
    }
};

// A grid of `side` x `side` points in z = 0 around the origin and its quads, in the current material.
RkClump* Grid(int side)
{
    RkClump* grid = rkCreateClump(side * side, (side - 1) * (side - 1));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            rkAddVertex(grid, static_cast<float>(x - side / 2), static_cast<float>(y - side / 2), 0);
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const int a = y * side + x + 1;
            const int quad[4] = {a, a + 1, a + side + 1, a + side};
            rkAddPolygon(grid, 4, quad);
        }
    return grid;
}

// Lit at the vertices (corners share GL vertices) and by facet (every corner a vertex of its own).
TEST_F(BufferMappingTest, AMeshsBuffersAreMappedOneAtATime)
{
    for (const RkLightSampling sampling : {RkLightSampling::Vertex, RkLightSampling::Facet}) {
        SCOPED_TRACE(sampling == RkLightSampling::Vertex ? "lit at the vertices" : "lit by facet");
        rkSetMaterialLightSampling(rkGetCurrentMaterialForChange(), sampling);
        RkClump* grid = Grid(12);
        rkAddClumpToScene(scene, grid);
        mappedMost = 0;
        ASSERT_TRUE(rkBeginCameraUpdate(camera, nullptr));
        rkClearCameraViewport(camera);
        rkRenderScene(scene);
        rkEndCameraUpdate(camera);
        EXPECT_EQ(0, rkGetError());
        EXPECT_LE(mappedMost, 1);
        EXPECT_EQ(0, mappedNow);
        rkDestroyClump(grid);
    }
}

} // namespace
