#pragma once
// A whole kit session with the 3D library loaded: its managers come from the session set-up (the 3D
// extension manager among them), its INI file is one the test writes, and a 3D view can be given a window
// of the kit's own class so that its objects find it as their render container.

#include "kit/core/ovexkit.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/messages.h"
#include "platform/win32/paths.h"
#include "platform/win32/window.h"
#include "support/temp_folder.h"
#include "world3d/view/ovex3dcontainer.h"
#include "world3d/view/ovex3dextensionmgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class KitSession : public ::testing::Test {
protected:
    void SetUp() override { Start(""); }
    void TearDown() override { Stop(); }

    // Starts the session with an INI file holding `ini`.
    void Start(const std::string& ini)
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        iniFile = (std::filesystem::path(config.path) / "test3d.ini").string();
        std::ofstream(iniFile) << ini;
        mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, win32::WindowsPath(iniFile).c_str(), nullptr, 0);
        ASSERT_NE(mgr, nullptr);
        extensions = Ovex3DExtensionMgrOf(mgr);
    }
    void Stop()
    {
        if (mgr != nullptr)
            UninitOvexKit(mgr);
        mgr = nullptr;
        extensions = nullptr;
        win32::ResetWindows();
        win32::ResetMessageQueue();
    }
    void Restart(const std::string& ini)
    {
        Stop();
        Start(ini);
    }

    // A 3D view of the session shown in a window of `width` x `height`, ready to render, its viewport the
    // window's size.
    template <typename View = Ovex3DContainer>
    View* NewView(int width = 200, int height = 100)
    {
        auto* view = new View(CID_3DCONTAINER, mgr->pGetSessionContainer(), nullptr, mgr);
        HWND hwnd = CreateWindowEx(0, "3DOvexContainer", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                   nullptr, nullptr, nullptr);
        view->hwndSetObject(hwnd);
        view->AttachObjectToWindow(0);
        view->bSetReadyToRender(1);
        view->lSetViewportWidth(width);
        view->lSetViewportHeight(height);
        return view;
    }

    TempFolder config{true};
    std::string iniFile;
    OvexSessionMgr* mgr = nullptr;
    Ovex3DExtensionMgr* extensions = nullptr;
};
