// The chat library: its checks of names and texts, and its working against a real IRC server (ngircd on
// loopback) and against a hostile scripted server.

#include "outside/irc/ircnames.h"
#include "outside/irc/ovxirc.h"

#include "support/irc_server.h"
#include "kit/core/messageids.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace irctest;

// ---- Names and texts -------------------------------------------------------------------------------------

TEST(IrcNames, ServersChannelsAndNicknames)
{
    struct ServerCase {
        const char* text;
        bool ok;
        const char* host;
        unsigned short port;
    };
    for (const auto& c : std::vector<ServerCase>{{"127.0.0.1", true, "127.0.0.1", 6667},
             {"chat.example.org:7000", true, "chat.example.org", 7000}, {"host:0", false, "", 0},
             {"host:65536", false, "", 0}, {"host:", false, "", 0}, {"", false, "", 0},
             {"a b", false, "", 0}, {"host;rm", false, "", 0}, {"host:12x", false, "", 0}}) {
        const auto parsed = ovxirc::ParseServer(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(parsed->host, c.host);
            EXPECT_EQ(parsed->port, c.port);
        }
    }
    EXPECT_FALSE(ovxirc::ParseServer(std::string(256, 'a')).has_value());

    EXPECT_EQ(ovxirc::ChannelName("lobby"), "#lobby");
    EXPECT_EQ(ovxirc::ChannelName("#lobby"), "#lobby");
    EXPECT_EQ(ovxirc::ChannelName("&local"), "&local");
    for (const char* bad : {"", "#", "two words", "a,b", "bell\a", "x:y", "cr\rlf"})
        EXPECT_EQ(ovxirc::ChannelName(bad), "") << bad;
    EXPECT_EQ(ovxirc::ChannelName(std::string(49, 'c')).size(), 50u);
    EXPECT_EQ(ovxirc::ChannelName(std::string(50, 'c')), "");

    for (const std::string& good : std::vector<std::string>{"anna", "[bot]", "a-1", "_x", std::string(30, 'n')})
        EXPECT_TRUE(ovxirc::IsNickname(good)) << good;
    for (const std::string& bad : std::vector<std::string>{"", "1st", "-a", "two words", "a!b", "a@b", std::string(31, 'n')})
        EXPECT_FALSE(ovxirc::IsNickname(bad)) << bad;
}

TEST(IrcNames, PeerTextsAreBlankedAndCutAndUserTextsAreOneLine)
{
    EXPECT_EQ(ovxirc::NoticeText("a\x01" "b\tc\x7f" "d"), "a b c d");
    EXPECT_EQ(ovxirc::NoticeText(std::string(300, 'x')).size(), 255u);
    EXPECT_EQ(ovxirc::NoticeText("%s%n%x"), "%s%n%x");

    EXPECT_EQ(ovxirc::OutgoingLine("hello\r\nQUIT :x"), "hello");
    EXPECT_EQ(ovxirc::OutgoingLine("one\ntwo"), "one");
    EXPECT_EQ(ovxirc::OutgoingLine(std::string("nul\0after", 9)), "nul");
    EXPECT_EQ(ovxirc::OutgoingLine(std::string(500, 'y')).size(), 400u);
    EXPECT_EQ(ovxirc::OutgoingLine("\nrest"), "");
}

TEST(IrcNames, ServerLinesPassOnlyWhenTheChatCanReadThemSafely)
{
    struct LineCase {
        std::string line;
        const char* passed;  // null: the line is dropped
    };
    const std::string longSender = ":" + std::string(40, 'q');
    const std::string longQuit = longSender + " QUIT :";
    for (const auto& c : std::vector<LineCase>{
             {":srv 001 tazel :Welcome", ":srv 001 tazel :Welcome"},
             {":srv  353   tazel = #lobby :a b", ":srv 353 tazel = #lobby :a b"},
             {"PING :srv", "PING :srv"},
             {"PING srv", "PING :srv"},
             {":x!y@z JOIN #lobby", ":x!y@z JOIN :#lobby"},
             {":x!y@z QUIT", ":x!y@z QUIT :"},
             {longSender + " QUIT   ", longQuit.c_str()},
             {":x!y@z QUIT :", ":x!y@z QUIT :"},
             {":x!y@z PART", nullptr},
             {":x!y@z PRIVMSG #lobby :", ":x!y@z PRIVMSG #lobby :"},
             {":x!y@z KICK #lobby peer :bye", ":x!y@z KICK #lobby peer :bye"},
             {"N", nullptr},
             {"NICK x", nullptr},
             {"NOTICE", nullptr},
             {":a NOTICE", nullptr},
             {":a NOTICE tazel :hi", nullptr},
             {":s 000 t x", nullptr},
             {":s 001", nullptr},
             {"001 x", "001 :x"},
             {":s 1234 t", nullptr},
             {":s 12a t", nullptr},
             {":", nullptr},
             {": 001 t", nullptr},
             {"", nullptr},
             {"PING", nullptr},
             {"J", nullptr},
             {"JOIN #lobby", nullptr},
             {":!y@z JOIN #lobby", nullptr},
             {":x PRIVMSG #lobby", nullptr},
             {":x PRIVMSG tazel :\x01VERSION\x01", nullptr},
             {":x PRIVMSG tazel :\x01", nullptr},
             {":x KICK #lobby", nullptr},
             {":x PRIVMSG #lobby :a\rb", nullptr},
             {std::string(":x PRIVMSG #lobby :a\0b", 22), nullptr},
             {":x PRIVMSG #lobby :" + std::string(982, 'w'), nullptr}}) {
        const auto passed = ovxirc::ServerLine(c.line);
        if (c.passed)
            EXPECT_EQ(passed.value_or("(dropped)"), c.passed) << c.line;
        else
            EXPECT_FALSE(passed.has_value()) << c.line << " -> " << *passed;
    }
    EXPECT_TRUE(ovxirc::ServerLine(":x PRIVMSG #lobby :" + std::string(981, 'w')).has_value());
}

// ---- A window that collects the library's notices ---------------------------------------------------------

struct Notice {
    WPARAM kind;
    std::string text;
};

std::vector<Notice>& Notices()
{
    static std::vector<Notice> notices;
    return notices;
}

LRESULT ChatProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_OVEXSESSIONFIRST) {
        const auto block = reinterpret_cast<HGLOBAL>(lParam);
        if (const auto* text = static_cast<const char*>(GlobalLock(block))) {
            Notices().push_back({wParam, text});
            GlobalUnlock(block);
        }
        GlobalFree(block);
        return 0;
    }
    if (msg == WM_OVEXSESSIONLAST) {
        DataFromSocket(hwnd, msg, wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool HasNotice(WPARAM kind, const std::string& part)
{
    for (const auto& n : Notices())
        if (n.kind == kind && n.text.find(part) != std::string::npos)
            return true;
    return false;
}

class ChatLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = ChatProc;
        wc.lpszClassName = "IrcTestWindow";
        RegisterClass(&wc);
        window = CreateWindow("IrcTestWindow", "chat", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
            nullptr);
        ASSERT_TRUE(IsWindow(window));
        Notices().clear();
    }
    void TearDown() override
    {
        nShutDownIRC(0, nullptr, nullptr, nullptr);
        DestroyWindow(window);
    }

    HWND window = nullptr;
};

TEST_F(ChatLibrary, RefusedStartsTellTheWindowAndOpenNothing)
{
    struct Case {
        const char* server;
        const char* channel;
        const char* nickname;
    };
    for (const auto& c : std::vector<Case>{{"127.0.0.1:1", "lobby", ""}, {"127.0.0.1:1", "lobby", "bad nick"},
             {"no host here", "lobby", "anna"}, {"127.0.0.1:1", "two words", "anna"}}) {
        Notices().clear();
        EXPECT_EQ(nStartUpIRC(window, c.server, c.channel, c.nickname), 0);
        PumpUntil([] { return !Notices().empty(); });
        ASSERT_EQ(Notices().size(), 1u) << c.server << " " << c.nickname;
        EXPECT_EQ(Notices()[0].kind, IRC_NOTICE_ERROR);
        EXPECT_EQ(Notices()[0].text.rfind("ERROR ", 0), 0u);
        EXPECT_EQ(nSendMessageToAll(0, 13, "x"), 0);
    }
    // Nothing listens on port 1: the connection fails, reported once, and the library stays usable.
    Notices().clear();
    nStartUpIRC(window, "127.0.0.1:1", "lobby", "anna");
    EXPECT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_ERROR, "ERROR"); }));
}

TEST_F(ChatLibrary, ChatsWithARealServer)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    ASSERT_EQ(nStartUpIRC(window, server.address().c_str(), "lobby", "tazel"), 1);
    nJoinRoom("lobby");  // as the chat handler does right after start-up: one join all the same
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_CONNECTED, "CONNECTED 127.0.0.1 lobby"); }));
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_JOIN, "JOIN lobby 1 @tazel"); }));

    auto peer = JoinPeer(server.port());
    ASSERT_TRUE(peer);
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_JOIN, "JOIN lobby 1 peer"); }));

    // A hostile text: printf conversions, controls and more than a notice holds.
    peer->Send("PRIVMSG #lobby :%s%n%x\x01\x02" + std::string(400, 'z'));
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_MSG, "MSG peer :%s%n%x"); }));
    for (const auto& n : Notices()) {
        EXPECT_LE(n.text.size(), 255u);
        for (const char c : n.text)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    }
    peer->Send("PRIVMSG tazel :just you");
    EXPECT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_PMSG, "PMSG peer :just you"); }));

    EXPECT_EQ(nSendMessageToAll(0, 13, "hello there"), 1);
    EXPECT_TRUE(peer->WaitFor("PRIVMSG #lobby :hello there\r\n"));
    // Only the first line goes out: no command rides along, and the connection stays.
    EXPECT_EQ(nSendMessageToAll(0, 13, "first\r\nQUIT :x"), 1);
    EXPECT_TRUE(peer->WaitFor("PRIVMSG #lobby :first\r\n"));
    EXPECT_EQ(nSendMessageToAll(0, 13, "still here"), 1);
    EXPECT_TRUE(peer->WaitFor("PRIVMSG #lobby :still here"));
    EXPECT_FALSE(peer->Holds("QUIT :x"));
    EXPECT_EQ(nSendMessageToAll(0, 13, ""), 0);

    peer->Send("PART #lobby");
    EXPECT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_LEAVE, "LEAVE peer"); }));
    peer->Send("JOIN #lobby");
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_JOIN, "JOIN lobby 1 peer"); }));

    // Shutting down quits (the peer sees it) and leaves none of the library's messages queued.
    EXPECT_EQ(nShutDownIRC(0, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(peer->WaitFor("QUIT"));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, window, WM_OVEXSESSIONFIRST, WM_OVEXSESSIONLAST, PM_NOREMOVE));
}

TEST_F(ChatLibrary, ALostServerIsReported)
{
    IrcServer server;
    if (!server.ready())
        GTEST_SKIP() << "ngircd is not installed or did not start";
    ASSERT_EQ(nStartUpIRC(window, server.address().c_str(), "lobby", "tazel"), 1);
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_CONNECTED, "CONNECTED"); }));
    server.Stop();
    EXPECT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_ERROR, "ERROR connection lost"); }));
    EXPECT_EQ(nSendMessageToAll(0, 13, "anyone?"), 0);
}

// A scripted server: a listener on a free loopback port to which the library is started, and the server's side
// of the one connection it accepts, once the library has sent its registration.
class ScriptedServer {
public:
    // `started` runs once the library has been started, before any of its socket events is handled.
    explicit ScriptedServer(HWND window, const std::function<void()>& started = {})
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return;
        socklen_t size = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size);
        listen(listener, 1);
        const std::string address = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
        if (nStartUpIRC(window, address.c_str(), "lobby", "tazel") != 1)
            return;
        if (started)
            started();
        int accepted = -1;
        if (!PumpUntil([&] { return (accepted = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0; }))
            return;
        connection = std::make_unique<LineSocket>(accepted);
        if (!connection->WaitFor("USER"))
            connection.reset();
    }
    ~ScriptedServer() { close(listener); }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // The server's side of the connection; null when the library did not connect and register.
    LineSocket* operator->() const { return connection.get(); }
    bool Connected() const { return connection != nullptr; }
    // The server's descriptor of the connection.
    int Socket() const { return connection->fd(); }

private:
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    std::unique_ptr<LineSocket> connection;
};

// The family of every socket the process holds, by descriptor.
std::map<int, int> SocketFamilies()
{
    std::map<int, int> families;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        int family = 0;
        socklen_t size = sizeof family;
        if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &family, &size) == 0)
            families[fd] = family;
    }
    return families;
}

// libircclient reads its socket's local address as an IPv4 one when it takes its connection as made, and writes
// past its field for any other kind: while it connects, every socket the start opened is an IPv4 one.
TEST_F(ChatLibrary, TheProtocolLayerConnectsOnAnIpv4SocketAlone)
{
    const auto before = SocketFamilies();
    std::vector<int> opened;
    ScriptedServer server(window, [&] {
        for (const auto& [fd, family] : SocketFamilies())
            if (!before.count(fd))
                opened.push_back(family);
    });
    ASSERT_TRUE(server.Connected());
    EXPECT_FALSE(opened.empty());
    for (const int family : opened)
        EXPECT_EQ(family, AF_INET);

    server->Send(":srv 001 tazel :Welcome");
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_CONNECTED, "CONNECTED"); }));
    // A line that ends with its command reaches the protocol layer completed and is told.
    server->Send(":" + std::string(40, 'q') + "!u@h QUIT");
    EXPECT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_LEAVE, "LEAVE " + std::string(40, 'q')); }));
}

// Lines arrive in bursts longer than the protocol layer reads at once: every line of a burst is told, though the
// server sends nothing after it.
TEST_F(ChatLibrary, EveryLineOfALongBurstIsTold)
{
    ScriptedServer server(window);
    ASSERT_TRUE(server.Connected());
    std::string burst = ":srv 001 tazel :Welcome";
    for (int i = 0; i < 300; ++i)
        burst += "\r\n:" + std::string(40, 'q') + std::to_string(i) + "!u@h QUIT";
    burst += "\r\n:peer!u@h PRIVMSG #lobby :last of the burst";
    server->Send(burst);
    EXPECT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_MSG, "MSG peer :last of the burst"); }));
    EXPECT_TRUE(HasNotice(IRC_NOTICE_LEAVE, "LEAVE " + std::string(40, 'q') + "299"));
}

TEST_F(ChatLibrary, AHostileServerNeverBreaksTheBounds)
{
    ScriptedServer server(window);
    ASSERT_TRUE(server.Connected());

    std::string names;
    for (int i = 0; i < 60; ++i)
        names += "user" + std::to_string(i) + " ";
    server->Send(":srv 001 tazel :Welcome");
    server->Send(":srv 353 tazel = #lobby :" + names);
    server->Send(":nobang PRIVMSG #lobby :no exclamation mark in the prefix");
    server->Send(":x!y@z PRIVMSG");
    server->Send(":x!y@z PRIVMSG #lobby");
    server->Send(":x!y@z JOIN");
    server->Send(":srv 353 tazel");
    server->Send(":x!y@z KICK #lobby");
    server->Send("PART");
    server->Send(":" + std::string(600, 'n') + "!u@h PRIVMSG #lobby :long nick");
    server->Send(":x!y@z PRIVMSG tazel :\x01" "DCC SEND file 2130706433 1 10\x01");
    // The 600-byte sender's message arrives cut to a notice's length.
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_MSG, "MSG " + std::string(200, 'n')); }));
    server->Send(std::string(3000, 'L'));
    EXPECT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_ERROR, "ERROR line too long"); }));

    int joins = 0;
    for (const auto& n : Notices()) {
        EXPECT_LE(n.text.size(), 255u);
        if (n.kind == IRC_NOTICE_JOIN) {
            ++joins;
            int words = 0;
            for (size_t at = 0; (at = n.text.find(' ', at)) != std::string::npos; ++at)
                ++words;
            EXPECT_LE(words - 2, 10) << n.text;  // "JOIN", the channel and the count, then the names
        }
    }
    EXPECT_GE(joins, 6);  // the 60 names in batches of ten, and whatever the malformed JOIN made of itself
    EXPECT_TRUE(HasNotice(IRC_NOTICE_MSG, "MSG nobang :no exclamation"));
}

TEST_F(ChatLibrary, MalformedServerLinesAreSkippedAndTheChatGoesOn)
{
    ScriptedServer server(window);
    ASSERT_TRUE(server.Connected());
    server->Send(":srv 001 tazel :Welcome");
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_CONNECTED, "CONNECTED"); }));
    const std::vector<std::string> lines = {"N", "NICK x", "NOTICE", ":a NOTICE", ":s 000 t x", "001", ":s 376",
        "NOT", "J", "K", "P", "Q", "PRIV", ":a PRIVMSG", ":a PRIVMSG tazel :\x01", ":a PRIVMSG tazel :\x01" "DCC\x01",
        ":", ": x", "   ", std::string("\0NICK", 5), ":a NOTICE tazel :\x01", "PING"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        server->Send(lines[i]);
        // A line after it arrives: the connection and the process outlived it.
        const std::string after = "after " + std::to_string(i);
        server->Send(":peer!u@h PRIVMSG #lobby :" + after);
        ASSERT_TRUE(PumpUntil([&] { return HasNotice(IRC_NOTICE_MSG, "MSG peer :" + after); }));
    }
    EXPECT_FALSE(HasNotice(IRC_NOTICE_ERROR, "ERROR"));
    // The server's own PING is still answered.
    server->Send("PING :srv");
    EXPECT_TRUE(server->WaitFor("PONG srv"));
}

// Ends the connection as a server that resets it: the closing side discards what it holds and sends RST.
void Reset(int fd)
{
    const linger now{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    shutdown(fd, SHUT_RD);
    close(fd);
}

// A server's last words usually come just before it resets the connection: every line it sent is told, and only
// then the end, as lost once registered and as failed before.
TEST_F(ChatLibrary, LinesSentJustBeforeAResetAreToldBeforeTheEnd)
{
    struct Case {
        bool welcome;
        const char* end;
    };
    for (const auto& c : std::vector<Case>{{true, "ERROR connection lost"}, {false, "ERROR connection failed"}}) {
        SCOPED_TRACE(c.end);
        Notices().clear();
        ScriptedServer server(window);
        ASSERT_TRUE(server.Connected());
        std::string lines = c.welcome ? ":srv 001 tazel :Welcome\r\n" : "";
        // A PING among them: its answer meets a connection already reset.
        for (int i = 0; i < 31; ++i)
            lines += (i == 15 ? "PING :srv\r\n" : "") + std::string(":peer!u@h PRIVMSG #lobby :last words ") +
                std::to_string(i) + "\r\n";
        lines += "ERROR :Closing link";
        server->Send(lines);
        Reset(server->Release());
        ASSERT_TRUE(PumpUntil([&] { return HasNotice(IRC_NOTICE_ERROR, "ERROR"); }));
        std::vector<std::string> told;
        for (const auto& n : Notices())
            if (n.kind == IRC_NOTICE_MSG || n.kind == IRC_NOTICE_ERROR)
                told.push_back(n.text);
        ASSERT_EQ(told.size(), 32u);
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(told[i], "MSG peer :last words " + std::to_string(i));
        EXPECT_EQ(told.back(), c.end);
        EXPECT_EQ(HasNotice(IRC_NOTICE_CONNECTED, "CONNECTED"), c.welcome);
        nShutDownIRC(0, nullptr, nullptr, nullptr);
    }
}

// A server that reads nothing while it keeps asking for answers: what waits for it is held up to a bound, and then
// the connection ends with a line instead of growing without end.
TEST_F(ChatLibrary, AServerThatReadsNothingEndsTheConnectionOnceItsBufferIsFull)
{
    ScriptedServer server(window);
    ASSERT_TRUE(server.Connected());
    server->Send(":srv 001 tazel :Welcome");
    ASSERT_TRUE(PumpUntil([] { return HasNotice(IRC_NOTICE_CONNECTED, "CONNECTED"); }));
    const int fd = server.Socket();
    const std::string ping = "PING :" + std::string(400, 'p') + "\r\n";
    std::string batch;
    for (int i = 0; i < 64; ++i)
        batch += ping;
    // Far more answers than the system's socket buffers and the relay's bound hold together, sent without ever
    // reading one; a relay without a bound holds them all and never ends the connection.
    constexpr std::size_t kEnough = 256u << 20;
    std::size_t sent = 0;
    std::string pending;
    const bool ended = PumpUntil([&] {
        if (HasNotice(IRC_NOTICE_ERROR, "ERROR"))
            return true;
        for (int round = 0; round < 16 && sent < kEnough; ++round) {
            if (pending.empty())
                pending = batch;
            pollfd writable{fd, POLLOUT, 0};
            if (poll(&writable, 1, 0) != 1 || !(writable.revents & POLLOUT))
                break;
            const ssize_t put = send(fd, pending.data(), pending.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (put <= 0)
                break;
            pending.erase(0, static_cast<std::size_t>(put));
            sent += static_cast<std::size_t>(put);
        }
        return sent >= kEnough;
    });
    ASSERT_TRUE(ended);
    EXPECT_TRUE(HasNotice(IRC_NOTICE_ERROR, "ERROR server not reading")) << sent << " bytes sent";
    EXPECT_EQ(nSendMessageToAll(0, 13, "anyone?"), 0);
}

}  // namespace
