// The chat handler against a real IRC server (ngircd on loopback) with the test's own peer: a view logs on
// from its title, the peer's joins and messages come back as status text and commands for the objects the
// peer names, what the user types goes out as one line, and the connection ends with the handler.

#include "chat_server.h"

#include <algorithm>
#include <string>

namespace {

using namespace chattest;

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
