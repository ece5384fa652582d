// Presenting frames through the X11 display against rendering them: a 640 x 480 frame of about 20 000 lit
// triangles rendered by the rendering kit, and the same-sized window surface put on an X server: an Xvfb
// of the benchmark's own on a display number it picks itself, so that no shared server (nor a display
// number another program holds) can make it fail.

#include <benchmark/benchmark.h>

#include <string>

#include "sphere.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"
#include "platform/win32/x11backend.h"

#include "xserver.h"

namespace {

using benchsphere::Sphere;

void BM_Render20000Triangles640x480(benchmark::State& state)
{
    if (!rkOpen("MSWindows") || !rkRenderingAvailable()) {
        state.SkipWithError("no EGL display for off-screen OpenGL");
        return;
    }
    RkCamera* camera = rkCreateCamera(640, 480, nullptr);
    rkSetCameraPosition(camera, 0, 0, 10);
    rkSetCameraViewWindow(camera, 0.5f * 640 / 480, 0.5f);
    RkScene* scene = rkCreateScene();
    rkAddLightToScene(scene, rkCreateLight(RkLightKind::Directional, -1, -1, -1, 1));
    for (int i = 0; i < 5; ++i) {
        RkClump* sphere = Sphere(40, 50, 1.0f);  // 4000 triangles
        RkMatrix at;
        rkTranslateMatrix(&at, (i - 2) * 2.2f, 0, 0, RkCombine::Replace);
        rkTransformClump(sphere, &at, RkCombine::Replace);
        rkAddClumpToScene(scene, sphere);
    }
    for (auto _ : state) {
        rkBeginCameraUpdate(camera, nullptr);
        rkClearCameraViewport(camera);
        rkRenderScene(scene);
        rkEndCameraUpdate(camera);
    }
    rkClose();
}
BENCHMARK(BM_Render20000Triangles640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, msg, wParam, lParam); }

void BM_Present640x480(benchmark::State& state)
{
    static std::unique_ptr<Xvfb> server;
    std::string error;
    auto backend = benchx::OwnX11Display(server, &error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    win32::SetDisplayBackend(std::move(backend));
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "PresentBench";
    RegisterClass(&wc);
    HWND window = CreateWindow("PresentBench", "present", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
        nullptr, nullptr);
    win32::Surface* surface = win32::SurfaceOfWindow(window);
    for (auto& pixel : surface->Pixels())
        pixel = 0x336699;
    const RECT all{0, 0, 640, 480};
    for (auto _ : state)
        win32::CurrentBackend().SurfacePainted(window, all);
    DestroyWindow(window);
    win32::SetDisplayBackend(nullptr);
}
BENCHMARK(BM_Present640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
