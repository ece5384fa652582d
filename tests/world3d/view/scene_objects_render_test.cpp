// A 3D object's red cube drawn through a scene object and a camera object into a window, shown on the
// window's device context and saved as a PNG; then the scene goes first and the objects that held its
// clumps and lights find their handles refused.

#include "kitsession.h"
#include "drawn_pictures.h"

#include "kit/core/classids.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/dc.h"
#include "platform/win32/windowsurface.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dscene.h"
#include "world3d/view/ovex3dshape.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kSurfaceWidth = 320;
constexpr int kSurfaceHeight = 240;

// Reads a pixel at client-area coordinates by adding the client area's origin within the window's
// surface, then unpacks bits 16 to 23 as red, 8 to 15 as green and 0 to 7 as blue.
Rgb At(const win32::Surface& surface, POINT origin, int x, int y)
{
    const std::uint32_t p = surface.Pixel(origin.x + x, origin.y + y);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

using SceneObjects = KitSession;

TEST_F(SceneObjects, ARedCubeThroughSceneAndCameraObjectsIsRedInTheMiddle)
{
    // Without off-screen rendering, nothing below could draw, so the test is skipped rather than
    // failed.
    if (!rkRenderingAvailable())
        GTEST_SKIP() << "no EGL display for off-screen OpenGL on this machine";
    OvexInstantiationMgr* factory = mgr->pGetOvexInstantiationMgr();
    OvexContainer* root = mgr->pGetSessionContainer();
    // The class id together with a CIDEX value picks which kind of 3D node the factory builds; the
    // dynamic_cast answers null for any other kind, which the assertion after these lines catches.
    auto* scene = dynamic_cast<Ovex3DScene*>(factory->NewObjectEx(CID_3DNODE, "", root, nullptr, CIDEX_SCENE));
    auto* camera = dynamic_cast<Ovex3DCamera*>(factory->NewObjectEx(CID_3DNODE, "", root, nullptr, CIDEX_CAMERA));
    auto* light = dynamic_cast<Ovex3DLight*>(factory->NewObjectEx(CID_3DNODE, "", root, nullptr, CIDEX_LIGHT));
    auto* cube = dynamic_cast<Ovex3DObject*>(factory->NewObject(CID_3DOBJECT, "", root, nullptr));
    ASSERT_TRUE(scene && camera && light && cube);

    ASSERT_NE(scene->pSetScene(Ovex3DCreateScene(nullptr)), nullptr);
    ASSERT_NE(camera->pSetCamera(Ovex3DCreateCamera(kSurfaceWidth, kSurfaceHeight, nullptr)), nullptr);
    camera->SetPosition(0, 0, 5);
    camera->SetLookAt(0, 0, -1);
    // The view window is 0.4 × 320 / 240 ≈ 0.533 wide by 0.4 high, the same 4:3 shape as the
    // camera image, so the cube is not stretched.
    camera->SetViewWindow(0.4f * kSurfaceWidth / kSurfaceHeight, 0.4f);
    // A grey of 0.2 on each channel becomes 0.2 × 255 = 51, the value the corner checks expect
    // within 2.
    camera->SetBackColor(0.2f, 0.2f, 0.2f);
    ASSERT_NE(light->pSetLight(Ovex3DCreateLight(nullptr, 1, 0, 0, 0, 0, 0, -1, 1, 1, 1, 0, 3, 1)), nullptr);
    Ovex3DAddLightToScene(scene->pGetScene(), light->pGetLight());
    ASSERT_NE(cube->InitShape(0), nullptr);
    _Ovex3dState red;
    red.flags = OVEX3D_STATE_COLOR;
    red.color[0] = 1;
    ASSERT_NE(cube->SetShapeCube(1, 1, 1, &red), nullptr);
    // The cube's node joins the scene only after SetShapeCube has given the shape its geometry.
    Ovex3DAddShapeToScene(scene->pGetScene(), cube->pGetShape()->pGetNode());

    // The popup is the camera image's size, so the image fills its client area one pixel to one
    // pixel.
    HWND hwnd = CreateWindowEx(0, "3DOvexContainer", "", WS_POPUP | WS_VISIBLE, 0, 0, kSurfaceWidth, kSurfaceHeight, nullptr,
                               nullptr, nullptr, nullptr);
    // The scene is drawn between BeginUpdate and EndUpdate, so the image is complete before
    // ShowImage copies it onto the window's device context.
    camera->BeginUpdate(nullptr);
    camera->ClearViewport();
    scene->DrawScene();
    camera->EndUpdate();
    HDC dc = GetDC(hwnd);
    camera->ShowImage(dc);
    ReleaseDC(hwnd, dc);

    win32::Surface* surface = win32::SurfaceOfWindow(hwnd);
    ASSERT_NE(surface, nullptr);
    POINT origin{};
    ASSERT_TRUE(win32::ClientOriginInSurface(hwnd, &origin));
    const std::filesystem::path out = std::filesystem::path(TAZEL_BIN_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(out);
    const std::filesystem::path png = out / "ovex3d-scene-objects-red-cube.png";
    ASSERT_TRUE(surface->SavePng(png.string()));
    EXPECT_GT(std::filesystem::file_size(png), 0u);

    // The camera at z = 5 looks down -z at the cube at the origin, so the centre pixel lies on the
    // cube and must be clearly red.
    const Rgb middle = At(*surface, origin, kSurfaceWidth / 2, kSurfaceHeight / 2);
    EXPECT_GT(middle.r, middle.g + 80) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_GT(middle.r, middle.b + 80);
    // Each corner pixel, one pixel in from the edge, lies outside the cube and shows only the back
    // colour.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{kSurfaceWidth - 2, 1}, std::pair{1, kSurfaceHeight - 2},
                        std::pair{kSurfaceWidth - 2, kSurfaceHeight - 2}}) {
        const Rgb corner = At(*surface, origin, x, y);
        EXPECT_NEAR(corner.r, 51, 2) << x << "," << y;
        EXPECT_NEAR(corner.g, 51, 2);
        EXPECT_NEAR(corner.b, 51, 2);
    }

    // The scene goes first and takes its clumps and lights with it; the objects that held them are refused
    // by the kit when they let go of them.
    delete scene;
    delete light;
    delete cube;
    delete camera;
    // Refused handles must not close the kit: it is still open after all four deletions.
    EXPECT_TRUE(rkIsOpen());
}

} // namespace
