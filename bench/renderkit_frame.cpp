// Frame time of the rendering kit: a scene of about 100 000 lit, smooth-shaded triangles (a grid of
// spheres, each its own clump) rendered and read back at 640 x 480.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "platform/renderkit/renderkit.h"

namespace {

// A sphere of rings x segments quads split into triangles: 2 x rings x segments triangles.
RkClump* Sphere(int rings, int segments, float radius)
{
    RkClump* clump = rkCreateClump((rings + 1) * (segments + 1), 2 * rings * segments);
    for (int i = 0; i <= rings; ++i) {
        double phi = std::numbers::pi * i / rings;
        for (int j = 0; j <= segments; ++j) {
            double theta = 2 * std::numbers::pi * j / segments;
            RkV3d n{static_cast<float>(std::sin(phi) * std::cos(theta)), static_cast<float>(std::cos(phi)),
                    static_cast<float>(-std::sin(phi) * std::sin(theta))};
            RkV3d p{n.x * radius, n.y * radius, n.z * radius};
            RkUV uv{static_cast<float>(j) / segments, static_cast<float>(i) / rings};
            rkAddVertexExt(clump, p, &uv, &n);
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            int a = i * (segments + 1) + j + 1, b = a + segments + 1;
            const int first[3] = {a, b, b + 1}, second[3] = {a, b + 1, a + 1};
            rkAddPolygon(clump, 3, first);
            rkAddPolygon(clump, 3, second);
        }
    return clump;
}

void BM_RenderFrame640x480(benchmark::State& state)
{
    if (!rkOpen("MSWindows") || !rkRenderingAvailable()) {
        state.SkipWithError("no EGL display for off-screen OpenGL");
        return;
    }
    RkCamera* camera = rkCreateCamera(640, 480, nullptr);
    rkSetCameraPosition(camera, 0, 0, 14);
    rkSetCameraViewWindow(camera, 0.5f * 640 / 480, 0.5f);
    rkSetCameraBackColor(camera, 0.2f, 0.2f, 0.3f);
    RkScene* scene = rkCreateScene();
    rkAddLightToScene(scene, rkCreateLight(RkLightKind::Directional, -1, -1, -1, 1));
    int triangles = 0;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            rkSetMaterialColor(rkGetCurrentMaterialForChange(), 0.3f + 0.15f * col, 0.4f, 0.3f + 0.15f * row);
            RkClump* sphere = Sphere(40, 50, 1.2f); // 4000 triangles
            triangles += rkGetClumpNumPolygons(sphere);
            RkMatrix at;
            rkTranslateMatrix(&at, (col - 2) * 2.6f, (row - 2) * 2.6f, 0, RkCombine::Replace);
            rkTransformClump(sphere, &at, RkCombine::Replace);
            rkAddClumpToScene(scene, sphere);
        }
    for (auto _ : state) {
        rkBeginCameraUpdate(camera, nullptr);
        rkClearCameraViewport(camera);
        rkRenderScene(scene);
        rkEndCameraUpdate(camera); // includes reading the image back
    }
    state.counters["triangles"] = triangles;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    rkClose();
}
BENCHMARK(BM_RenderFrame640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
