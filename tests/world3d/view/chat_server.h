#pragma once
// The chat world against a real IRC server (ngircd on loopback): the view logs on from its title and waits
// for the server's answers as status texts; and the same with the view drawn through its camera, only the
// chat status line over the scene, saved as a PNG and read back.

#include "chat_world.h"
#include "support/irc_server.h"
#include "support/png_region.h"

#include "platform/renderkit/renderkit.h"
#include "platform/win32/surface.h"
#include "platform/win32/windowsurface.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace chattest {

using namespace irctest;

class ChatServer : public ChatWorld {
protected:
    void SetUp() override
    {
        Start("[MultiUser]\nNickName=tazel\n");
        BuildWorld();
        lobby = new RecordingObject(session, mgr, "lobby");
        peerObject = new RecordingObject(session, mgr, "peer");
        // The library posts to the handler's paint window, the frame's, whose container procedure hands its
        // messages to the handlers of the session container.
        ASSERT_EQ(handler->hwndGetPaintWindow(), frame->hwndGetObject());
    }
    void TearDown() override
    {
        nShutDownIRC(0, nullptr, nullptr, nullptr);
        ChatWorld::TearDown();
    }

    bool StatusHolds(const std::string& part) const
    {
        return std::any_of(view->statuses.begin(), view->statuses.end(),
                           [&](const std::string& status) { return status.find(part) != std::string::npos; });
    }
    bool WaitForStatus(const std::string& part)
    {
        return PumpUntil([&] { return StatusHolds(part); });
    }
    // Logs the view on to `server` and waits until the handler is in the lobby.
    bool LogOn(const IrcServer& server)
    {
        view->SetTitle((server.address() + " lobby").c_str());
        view->LogonToServer();
        if (WaitForStatus("JOIN lobby 1 @tazel"))
            return true;
        for (const std::string& status : view->statuses)
            ADD_FAILURE() << "status: " << status;
        return false;
    }
    void Enter(const std::string& text)
    {
        SetEditText(text);
        handler->MessageProc(view->hwndGetObject(), WM_COMMAND, IDC_CHAT_EDIT, 0);
    }

    RecordingObject* lobby = nullptr;
    RecordingObject* peerObject = nullptr;
};

// The view drawn through its camera with only the chat status line over the scene.
class ChatRoad : public ChatServer {
protected:
    void SetUp() override
    {
        ChatServer::SetUp();
        if (HasFatalFailure())
            return;
        if (extensions == nullptr || !extensions->bGetKitOpen() || !rkRenderingAvailable())
            GTEST_SKIP() << "no rendering kit on this machine";
        view->LightsCamerasAction();
        view->SizeViewport();
        view->nSetHUDModeFlagOn(VIEW3D_HUD_CHAT_STATUS);
    }

    // Paints the view, saves its window as `name` in the tests' output folder and reads the picture back.
    pngregion::Image Picture(const std::string& name)
    {
        InvalidateRect(view->hwndGetObject(), nullptr, TRUE);
        UpdateWindow(view->hwndGetObject());
        std::filesystem::path dir = std::filesystem::path(TAZEL_BIN_DIR).parent_path() / "test-output";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / name).string();
        EXPECT_TRUE(win32::SurfaceOfWindow(view->hwndGetObject())->SavePng(path));
        return pngregion::Load(path);
    }

    // The status line's green text pixels: the bottom band of the picture.
    static int StatusTextPixels(const pngregion::Image& image)
    {
        int count = 0;
        for (int y = std::max(0, image.height - 24); y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::uint32_t p = image.Pixel(x, y);
                const int r = static_cast<int>((p >> 16) & 255);
                const int g = static_cast<int>((p >> 8) & 255);
                const int b = static_cast<int>(p & 255);
                count += g > 150 && r < 100 && b < 100 ? 1 : 0;
            }
        return count;
    }
};

} // namespace chattest
