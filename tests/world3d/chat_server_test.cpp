// The chat handler against a real IRC server (ngircd on loopback) with the test's own peer: a view logs on
// from its title, the peer's joins and messages come back as status text and commands for the objects the
// peer names, what the user types goes out as one line, and the connection ends with the handler.

#include "chat_world.h"
#include "irc_server.h"
#include "png_region.h"

#include "platform/renderkit/renderkit.h"
#include "platform/win32/surface.h"
#include "platform/win32/windowsurface.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using namespace chattest;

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

TEST_F(ChatServer, TheViewChatsThroughItsHandler)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    ASSERT_TRUE(LogOn(server));
    EXPECT_TRUE(StatusHolds("CONNECTED 127.0.0.1 lobby"));

    auto peer = JoinPeer(server.port());
    ASSERT_TRUE(peer);
    ASSERT_TRUE(WaitForStatus("JOIN lobby 1 peer"));
    // The channel's object heard of the user's own join; the peer is itself an object of the session, so the
    // walk stops at its name.
    EXPECT_EQ(lobby->heard, (std::vector<RecordingObject::Command>{{CHAT_OBJECT_JOINED, "tazel"}}));

    // A hostile text: printf conversions, controls and more than a notice holds.
    const std::string hostile = "%s%n%x\x01\x02" + std::string(400, 'z');
    peer->Send("PRIVMSG #lobby :" + hostile);
    ASSERT_TRUE(WaitForStatus("MSG peer :%s%n%x"));
    const auto message = std::find_if(view->statuses.begin(), view->statuses.end(),
                                      [](const std::string& s) { return s.rfind("MSG peer :", 0) == 0; });
    ASSERT_NE(message, view->statuses.end());
    EXPECT_EQ(message->size(), CHAT_NOTICE_MAX);
    EXPECT_EQ(message->substr(0, 18), "MSG peer :%s%n%x  ");
    for (const std::string& status : view->statuses) {
        EXPECT_LE(status.size(), CHAT_NOTICE_MAX);
        EXPECT_TRUE(std::none_of(status.begin(), status.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
    }
    ASSERT_EQ(peerObject->heard.size(), 1u);
    EXPECT_EQ(peerObject->heard[0].id, CHAT_OBJECT_MESSAGE);
    EXPECT_EQ(peerObject->heard[0].text.substr(0, 8), "%s%n%x  ");
    EXPECT_LE(peerObject->heard[0].text.size(), CHAT_MESSAGE_MAX);

    // Enter sends the edit text as it stands; a second line never goes out, and the connection stays.
    Enter("hello there");
    EXPECT_TRUE(peer->WaitFor("PRIVMSG #lobby :hello there\r\n"));
    Enter("first\r\nQUIT :x");
    EXPECT_TRUE(peer->WaitFor("PRIVMSG #lobby :first\r\n"));
    Enter("still here");
    EXPECT_TRUE(peer->WaitFor("PRIVMSG #lobby :still here\r\n"));
    EXPECT_FALSE(peer->Holds("QUIT"));
    EXPECT_EQ(EditText(), "");

    // Close ends the connection: the peer sees the quit.
    handler->Close();
    EXPECT_TRUE(peer->WaitFor("QUIT"));
}

TEST_F(ChatServer, TheObjectOfTheChannelHearsOfJoiningPeers)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    ASSERT_TRUE(LogOn(server));
    auto peer = JoinPeer(server.port(), "visitor");
    ASSERT_TRUE(peer);
    ASSERT_TRUE(WaitForStatus("JOIN lobby 1 visitor"));
    EXPECT_EQ(lobby->heard, (std::vector<RecordingObject::Command>{{CHAT_OBJECT_JOINED, "tazel"},
                                                                   {CHAT_OBJECT_JOINED, "visitor"}}));
}

TEST_F(ChatServer, DeletingAConnectedHandlerEndsTheConnection)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    ASSERT_TRUE(LogOn(server));
    auto peer = JoinPeer(server.port());
    ASSERT_TRUE(peer);
    delete handler;
    handler = nullptr;
    EXPECT_EQ(view->pGetChatHandler(), nullptr);
    EXPECT_TRUE(peer->WaitFor("QUIT"));
}

TEST_F(ChatServer, ALostServerShowsAnError)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    ASSERT_TRUE(LogOn(server));
    server.Stop();
    EXPECT_TRUE(WaitForStatus("ERROR connection lost"));
}

// ---- The road back to the screen ---------------------------------------------------------------------------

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

TEST_F(ChatRoad, ThePeersMessageShowsInTheViewsChatStatusLine)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    view->SetStatusInfo("");
    const pngregion::Image before = Picture("chat-status-empty.png");
    ASSERT_GT(before.width, 0);
    EXPECT_EQ(StatusTextPixels(before), 0);

    ASSERT_TRUE(LogOn(server));
    auto peer = JoinPeer(server.port());
    ASSERT_TRUE(peer);
    peer->Send("PRIVMSG #lobby :hello from the peer");
    ASSERT_TRUE(WaitForStatus("MSG peer :hello from the peer"));
    char shown[256] = {};
    EXPECT_STREQ(view->GetStatusInfo(shown, sizeof shown), "MSG peer :hello from the peer");
    const pngregion::Image after = Picture("chat-status-message.png");
    EXPECT_GT(StatusTextPixels(after), 100);
}

TEST_F(ChatServer, WithoutAnAttachedHandlerAViewOpensNoConnection)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    view->pSetChatHandler(nullptr);
    view->SetTitle((server.address() + " lobby").c_str());
    view->LogonToServer();
    // The library holds no connection to speak through ...
    EXPECT_EQ(nSendMessageToAll(0, 13, "anyone?"), 0);
    // ... and the server counts the peer alone.
    auto peer = JoinPeer(server.port());
    ASSERT_TRUE(peer);
    peer->Send("LUSERS");
    ASSERT_TRUE(peer->WaitFor(" 251 "));
    EXPECT_TRUE(peer->Holds(":There are 1 users")) << peer->Received();
    EXPECT_TRUE(view->statuses.empty());
}

} // namespace
