#pragma once
// A 3D view set up for a world in a 320 x 240 top-level window of a whole kit session, under a frame
// container that records the commands it is sent, on the window layer's manual clock. The view records its renders and the object
// menus it opens; input reaches it as sent messages through the kit's window procedure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kitsession.h"

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "platform/renderkit/renderkit.h"
#include "platform/win32/surface.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsurface.h"
#include "world3d/interface/ovex3d.h"
#include "world3d/view/ovex3dcamera.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dextensionmgr.h"

#include <cstdint>
#include <functional>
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
    void* OpenObjectMenu(const char* file, int x, int y, int reserved) override
    {
        menus.push_back({x, y});
        return realMenus ? Ovex3DContainer::OpenObjectMenu(file, x, y, reserved) : nullptr;
    }
    int renders = 0;
    // Whether the view's own menu opens too.
    bool realMenus = false;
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

class ViewWindowTest : public KitSession {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override
    {
        clock.emplace();
        KitSession::SetUp();
        if (HasFatalFailure())
            return;
        if (extensions == nullptr || !extensions->bGetKitOpen() || !rkRenderingAvailable())
            GTEST_SKIP() << "no rendering kit on this machine";
        frame = new RecordingFrame(mgr);
        window = CreateWindowEx(0, "3DOvexContainer", "view", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        view = new RecordingView(CID_3DCONTAINER, frame, nullptr, mgr);
        view->hwndSetObject(window);
        view->AttachObjectToWindow(0);
        view->LightsCamerasAction();
        view->SizeViewport();
        camera = view->pGetCurrentCamera();
        ASSERT_NE(camera, nullptr);
    }

    void TearDown() override
    {
        delete frame;
        KitSession::TearDown();
        clock.reset();
    }

    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessage(window, msg, wParam, lParam); }
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
    void Key(UINT msg, int key) { Send(msg, static_cast<WPARAM>(key), 1); }
    // One tick of the view's timer, as its WM_TIMER would run it.
    void Tick() { view->HandleTimer(window, 0, nullptr); }

    win32::Surface& Surface() { return *win32::SurfaceOfWindow(window); }

    std::optional<win32::ScopedManualClock> clock;
    RecordingFrame* frame = nullptr;
    RecordingView* view = nullptr;
    HWND window = nullptr;
    Ovex3DCamera* camera = nullptr;
};
