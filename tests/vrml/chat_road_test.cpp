// The whole chat road: a world whose Info "MultiUserServer" names a server and a channel, read into a 3D view
// whose chat handler the test attached, logs on to a real IRC server (ngircd on loopback); the peer's message
// comes back in the view's chat status line, drawn through the view and saved as a PNG. Without a handler the
// same world opens no connection.

#include "world3d/view/chat_server.h"

#include "support/temp_folder.h"
#include "vrml/ovxvrml.h"

#include <fstream>
#include <string>

namespace {

using namespace chattest;

class ChatWorldRoad : public ChatRoad {
protected:
    void SetUp() override
    {
        ChatRoad::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InitVRML("");
    }

    // A world with a cube that names `server` and the channel "lobby" for its chat.
    std::string World(const std::string& server)
    {
        const std::string path = folder.path + "/chat.wrl";
        std::ofstream(path) << "#VRML V1.0 ascii\nSeparator {\n"
                            << "  DEF MultiUserServer Info { string \"" << server << " lobby\" }\n"
                            << "  Cube {}\n}\n";
        return path;
    }

    TempFolder folder;
};

TEST_F(ChatWorldRoad, AWorldNamingAServerLogsOnAndThePeersMessageIsDrawn)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    nReadVrmlFile(view, World(server.address()).c_str());
    char title[CHAT_NAME_SIZE] = {};
    EXPECT_EQ(std::string(view->GetTitle(title, sizeof title)), server.address() + " lobby");
    ASSERT_TRUE(WaitForStatus("JOIN lobby 1 @tazel"));

    auto peer = JoinPeer(server.port());
    ASSERT_TRUE(peer);
    peer->Send("PRIVMSG #lobby :hello from the peer");
    ASSERT_TRUE(WaitForStatus("MSG peer :hello from the peer"));
    EXPECT_GT(StatusTextPixels(Picture("chat-road-world.png")), 100);
}

TEST_F(ChatWorldRoad, WithoutAHandlerTheWorldOpensNoConnection)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    view->pSetChatHandler(nullptr);
    nReadVrmlFile(view, World(server.address()).c_str());
    EXPECT_EQ(nSendMessageToAll(0, 13, "anyone?"), 0);
    auto peer = JoinPeer(server.port());
    ASSERT_TRUE(peer);
    peer->Send("LUSERS");
    ASSERT_TRUE(peer->WaitFor(" 251 "));
    EXPECT_TRUE(peer->Holds(":There are 1 users")) << peer->Received();
    EXPECT_FALSE(StatusHolds("CONNECTED"));
}

} // namespace
