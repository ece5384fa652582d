// The whole road into a real 3D view: the view's own fill hands a world stream to the registered reader,
// which builds its shapes as the view's 3D objects, and the window then shows them.

#include "platform/renderkit/renderkit.h"
#include "platform/win32/surface.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"
#include "vrml_reading.h"
#include "world3d/kitsession.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dreader.h"

#include <set>

namespace {

class ReaderRoad : public KitSession {};

} // namespace

TEST_F(ReaderRoad, AViewFilledFromAStreamShowsTheWorldsShapes)
{
    // Skips unless the kit is open and can render, since the last check reads the pixels of a
    // painted window.
    if (extensions == nullptr || !extensions->bGetKitOpen() || !rkRenderingAvailable())
        GTEST_SKIP() << "no rendering kit on this machine";
    // Without a registered reader entry, the fill below would have nothing to hand the stream to.
    ASSERT_NE(Ovex3DGetReaderEntryPoints().nReadVrmlFromMemory, nullptr);
    Ovex3DContainer* view = NewView(320, 240);
    view->LightsCamerasAction();
    view->SizeViewport();
    auto stream = vrmltest::MemoryStream(std::string(vrmltest::HEADER) +
                                         "PerspectiveCamera { position 0 0 6 }"
                                         "Separator { Translation { translation -1.5 0 0 } Material { diffuseColor 1 0 0 } Cube {} }"
                                         "Separator { Translation { translation 1.5 0 0 } Material { diffuseColor 0 0 1 } Sphere {} }");
    // The stream holds a camera and two separators, each building one shape.
    EXPECT_EQ(view->FillWithPersistantObjects(stream.get()), 1);

    int shapes = 0;
    // Only children that are 3D objects count, so the expected two are the cube and the sphere.
    for (OvexLinkList* child = view->pGetFirstChild(); child; child = child->pGetNextSibling())
        shapes += Object3DFromObject(static_cast<OvexObject*>(child)) != nullptr ? 1 : 0;
    EXPECT_EQ(shapes, 2);

    HWND window = view->hwndGetObject();
    // Invalidating with erase and then calling UpdateWindow paints the window at once, before its
    // pixels are read.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    const win32::Surface& surface = *win32::SurfaceOfWindow(window);
    // Distinct pixel values; a window with red and blue shapes has more than two.
    std::set<std::uint32_t> colours(surface.Pixels().begin(), surface.Pixels().end());
    EXPECT_GT(colours.size(), 2u) << "the window shows only its background";
}
