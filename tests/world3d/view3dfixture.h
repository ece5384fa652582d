#pragma once
<<<<<<< HEAD
// A 3D view in a 320 x 240 top-level window of a full session, under a frame container that records the
// commands it is sent, on the window layer's manual clock. The view records its renders and the object
// menus it opens; input reaches it as sent messages through the kit's window procedure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/ovexkit.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/surface.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"
#include "world3d/view/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dextensionmgr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RecordingView : public Ovex3DContainer {
public:
    using Ovex3DContainer::Ovex3DContainer;
    void Render(unsigned int mode, HDC hdc, RECT* rect) override
    {
        ++renders;
        Ovex3DContainer::Render(mode, hdc, rect);
    }
    void* OpenObjectMenu(const char*, int x, int y, int) override
    {
        menus.push_back({x, y});
        return nullptr;
    }
    int renders = 0;
    std::vector<POINT> menus;
};

// A frame container that records the command ids it is sent and can run a test's reaction to them.
class RecordingFrame : public OvexContainer {
public:
    RecordingFrame(OvexSessionMgr* mgr) : OvexContainer(CID_CONTAINER, nullptr, nullptr, mgr)
    {
        SetContainerClassFlagOn(CONTAINER_CLASS_FRAME);
    }
    LRESULT MessageProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_COMMAND) {
            commands.push_back(LOWORD(static_cast<std::uintptr_t>(wParam)));
            if (onCommand)
                onCommand(LOWORD(static_cast<std::uintptr_t>(wParam)), lParam);
        }
        return 0;
    }
    std::vector<int> commands;
    std::function<void(int, LPARAM)> onCommand;
};

class View3DTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        clock.emplace();
        session = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(session, nullptr);
        Ovex3DExtensionMgr* extension = Ovex3DExtensionMgrOf(session);
        if (extension == nullptr || !extension->bGetKitOpen() || !rkRenderingAvailable())
            GTEST_SKIP() << "no rendering kit on this machine";
        frame = new RecordingFrame(session);
        window = CreateWindowEx(0, "3DOvexContainer", "view", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        view = new RecordingView(CID_3DCONTAINER, frame, nullptr, session);
        view->hwndSetObject(window);
        view->AttachObjectToWindow(0);
        view->LightsCamerasAction();
        if (view->pGetCurrentCamera() == nullptr) {
            // Without the view's own set-up, a camera of the test's.
            ownCamera = std::make_unique<Ovex3DCamera>(CID_3DNODE, nullptr, nullptr, session);
            ownCamera->pSetCamera(Ovex3DCreateCamera(1024, 768, nullptr));
            ownCamera->pSetRenderContainer(view);
            view->pSetCurrentCamera(ownCamera.get());
            view->bSetReadyToRender(1);
        }
        view->SizeViewport();
        camera = view->pGetCurrentCamera();
    }

    void TearDown() override
    {
        delete frame;
        ownCamera.reset();
        if (session != nullptr)
            UninitOvexKit(session);
        clock.reset();
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }

    // Whether the view's set-up made a scene to draw (the scene-building operations are there).
    bool CanRender() const { return view->pGetScenesContainer() != nullptr; }

    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessage(window, msg, wParam, lParam); }
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
    void Key(UINT msg, int key) { Send(msg, static_cast<WPARAM>(key), 1); }
    // One tick of the view's timer, as its WM_TIMER would run it.
    void Tick() { view->HandleTimer(window, 0, nullptr); }

    win32::Surface& Surface() { return *win32::SurfaceOfWindow(window); }

    std::optional<win32::ScopedManualClock> clock;
    OvexSessionMgr* session = nullptr;
    RecordingFrame* frame = nullptr;
    RecordingView* view = nullptr;
    HWND window = nullptr;
    Ovex3DCamera* camera = nullptr;
    std::unique_ptr<Ovex3DCamera> ownCamera;
=======
// A kit session with a recording VRML reader, for the 3D view's own tests: views made by the session's
// factory, each in a "3DOvexContainer" window of its own, not yet set up.

#include "kitsession.h"
#include "recordingreader.h"

#include "kit/core/classids.h"
#include "kit/core/ovexinstantiationmgr.h"
#include "kit/core/ovexobjectregistry.h"
#include "platform/renderkit/renderkit.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dlight.h"
#include "world3d/view/ovex3dobject.h"
#include "world3d/view/ovex3dscene.h"
#include "world3d/view/ovex3dshape.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class View3DTest : public KitSession {
protected:
    // A view of class 37 from the session's factory in `parent` (the session container when null), with a
    // window of the kit's 3D class.
    Ovex3DContainer* MakeView(OvexContainer* parent = nullptr)
    {
        OvexObject* made = mgr->pGetOvexInstantiationMgr()->NewObject(
            CID_3DCONTAINER, "", parent != nullptr ? parent : mgr->pGetSessionContainer(), nullptr);
        Ovex3DContainer* view = View3DFromObject(made);
        EXPECT_NE(view, nullptr);
        if (view != nullptr)
            Attach(view);
        return view;
    }
    // A view of a test's own class.
    template <typename View>
    View* MakeViewOf()
    {
        auto* view = new View(CID_3DCONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
        Attach(view);
        return view;
    }
    // A view set up for a world: hidden containers, scene, camera and lights.
    Ovex3DContainer* MakeReadyView()
    {
        Ovex3DContainer* view = MakeView();
        view->LightsCamerasAction();
        return view;
    }

    static void Attach(Ovex3DContainer* view)
    {
        HWND hwnd = CreateWindowEx(0, "3DOvexContainer", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        view->hwndSetObject(hwnd);
        view->AttachObjectToWindow(0);
    }

    // A model script of one box `w` x `h` x `d`, written to the test's folder; its path in the kit's form.
    std::string WriteBox(std::string_view name, float w, float h, float d)
    {
        const std::filesystem::path file = std::filesystem::path(config.path) / name;
        std::ofstream(file) << "modelbegin\nclumpbegin\nblock " << w << ' ' << h << ' ' << d
                            << "\nclumpend\nmodelend\n";
        return win32::WindowsPath(file.string());
    }

    // A 3D object child of `view` whose shape is a box `w` x `h` x `d` centred at the origin.
    static Ovex3DObject* AddBox(Ovex3DContainer* view, float w, float h, float d)
    {
        Ovex3DObject* object = Object3DFromObject(view->InstantiateObject(CID_3DOBJECT, nullptr, "", nullptr));
        EXPECT_NE(object, nullptr);
        if (object != nullptr) {
            _Ovex3dState state;
            object->SetShapeCube(w, h, d, &state);
        }
        return object;
    }

    static RkCamera* KitCamera(Ovex3DContainer* view)
    {
        Ovex3DCamera* camera = view->pGetCurrentCamera();
        return camera != nullptr ? camera->pGetCamera() : nullptr;
    }

    RecordingReader reader;
>>>>>>> i22
};
