// Frame time of the rendering kit: a scene of about 100 000 lit, smooth-shaded triangles (a grid of
// spheres, each its own clump) rendered and read back at 640 x 480.

#include <benchmark/benchmark.h>

#include "sphere.h"
#include "platform/renderkit/renderkit.h"

namespace {

using benchsphere::Sphere;

void BM_RenderFrame640x480(benchmark::State& state)
{
    // The benchmark is skipped, not failed, when the kit cannot open or cannot render.
    if (!rkOpen("MSWindows") || !rkRenderingAvailable()) {
        state.SkipWithError("no EGL display for off-screen OpenGL");
        return;
    }
    RkCamera* camera = rkCreateCamera(640, 480, nullptr);
    rkSetCameraPosition(camera, 0, 0, 14);
    // The horizontal half-window is 0.5 × 640/480 ≈ 0.667, so the view keeps the image's aspect.
    rkSetCameraViewWindow(camera, 0.5f * 640 / 480, 0.5f);
    rkSetCameraBackColor(camera, 0.2f, 0.2f, 0.3f);
    RkScene* scene = rkCreateScene();
    rkAddLightToScene(scene, rkCreateLight(RkLightKind::Directional, -1, -1, -1, 1));
    int triangles = 0;
    // A 5 × 5 grid of spheres 2.6 apart, centres from -5.2 to 5.2; each has 2 × 40 × 50 = 4000
    // triangles, 100 000 in all.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            // The material is set before each sphere, red rising with the column and blue with the
            // row, from 0.3 to 0.9.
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
    // kIsRate divides the iteration count by the elapsed time, which UseRealTime makes wall-clock
    // time.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    rkClose();
}
BENCHMARK(BM_RenderFrame640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
