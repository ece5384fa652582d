#pragma once
// A real 3D view of a whole kit session, 800 x 450, that reads worlds, answers their requests for inlines and
// textures from files as a host would, and shows what its window draws.

#include "picture_compare.h"
#include "kit/core/messageids.h"
#include "kit/core/ovexresourcemgr.h"
#include "kit/core/ovexstream.h"
#include "kit/core/postedtexts.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/surface.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"
#include "vrml/ovxvrml.h"
#include "world3d/view/kitsession.h"
#include "world3d/view/ovex3dcontainer.h"

#include <functional>
#include <memory>

// A real 3D view of a whole kit session, 800 x 450, set up for a world.
class RealView : public KitSession {
protected:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 450;

    void SetUp() override
    {
        KitSession::SetUp();
        if (HasFatalFailure())
            return;
        if (extensions == nullptr || !extensions->bGetKitOpen() || !rkRenderingAvailable())
            GTEST_SKIP() << "no rendering kit on this machine";
        view = NewView(WIDTH, HEIGHT);
        view->LightsCamerasAction();
        view->SizeViewport();
        window = view->hwndGetObject();
        InitVRML("");
    }

    // Whether the view's set-up made a camera and a scene to draw.
    bool CanRender() const { return view->pGetCurrentCamera() != nullptr && view->pGetScenesContainer() != nullptr; }

    win32::Surface& Surface() { return *win32::SurfaceOfWindow(window); }

    // Answers the view's requests for inlines and textures as a host would: the file a "file:" URL names is
    // streamed to the view (a missing one as nothing), until none is asked for any more. `beforeAnswer`, when
    // given, runs between each request and its answer with the count answered so far (a server taking its
    // time steps a manual clock there).
    void ServeRequests(const std::function<void(int)>& beforeAnswer = {})
    {
        MSG msg;
        for (int served = 0; served < 1000 && PeekMessage(&msg, nullptr, WM_OVEXCOMM, WM_OVEXCOMM, PM_REMOVE);) {
            if (msg.wParam != CMD_GETINLINEURL)
                continue;
            if (const std::unique_ptr<char[]> url = ovexkit::TakePostedText(msg.lParam)) {
                if (beforeAnswer)
                    beforeAnswer(served);
                char file[OBJECT_PATH_SIZE] = {};
                if (OvexResourceMgr* resources = view->pGetOvexResourceMgr())
                    resources->ConvertURLtoLocalFile(url.get(), file, sizeof file);
                OvexStreamFile stream(STREAM_FILE);
                const bool opened = *file && stream.Open(file, 0, 0) != 0;
                view->StreamInline(opened ? &stream : nullptr, url.get(), file);
                ++served;
            }
        }
    }

    picture::Image Shown()
    {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        const win32::Surface& surface = Surface();
        return {surface.Width(), surface.Height(), surface.Pixels()};
    }

    Ovex3DContainer* view = nullptr;
    HWND window = nullptr;
};
