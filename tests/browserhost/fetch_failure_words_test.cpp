// Every way a fetch fails is told in the host's own words, never in libcurl's text: by the fetcher the host's
// streams use (a closed port, an unknown host, a redirect loop, a cut transfer, a redirect off the web, a download
// too large) against the tests' loopback server.

#include "loopback_server.h"
#include "support/corpus.h"
#include "support/pump_until.h"

#include "browserhost/fetcher.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A loopback port on which nothing listens while the object lives: a connection to it is refused.
class ClosedPort {
public:
    ClosedPort()
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t size = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
        port = ntohs(addr.sin_port);
    }
    ~ClosedPort() { close(fd); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
};

// The reason the fetch of `url` ended with; nothing when it did not end or ended complete.
std::optional<std::string> FailureOf(const std::string& url)
{
    browserhost::Fetcher fetcher;
    std::optional<std::string> reason;
    bool ended = false;
    browserhost::FetchSink sink;
    sink.data = [](std::string&, std::uint64_t) { return true; };
    sink.end = [&](bool complete, const std::string& why, std::uint64_t) {
        ended = true;
        if (!complete)
            reason = why;
    };
    fetcher.Start({url}, sink);
    PumpUntil([&] { return ended; });
    return reason;
}

TEST(FetchFailureWords, EachFailureIsToldInOurWords)
{
    LoopbackServer server(kOwnWorlds);
    ASSERT_TRUE(server.Running());
    ClosedPort closed;
    const std::string port = std::to_string(closed.port);
    struct Case {
        std::string url;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + port + "/w.wrl", "cannot connect to 127.0.0.1 port " + port},
        {"http://nonexistent.invalid/w.wrl", "no such host"},
        {server.Url("hop/6/cones.wrl"), "more than 5 redirects"},
        {server.Url("cut.wrl"), "the connection closed 990 bytes early"},
        {server.Url("to-file"), "it redirects to a local file, which a web world may not name"},
        {server.Url("to-ftp"), "it redirects to ftp://127.0.0.1/x.wrl, which is not fetched (only http and https are)"},
        // Where a redirect whose target is no URL leads, as its answer says, not the URL that answered so.
        {server.Url("to-controls"), "it leads to http://127.0.0.1/x\x01y\x1b[31m.wrl: not a URL that can be fetched"},
        {server.Url("hop/2/to-controls"),
            "it leads to http://127.0.0.1/x\x01y\x1b[31m.wrl: not a URL that can be fetched"},
        {server.Url("huge.wrl"), "it holds more than 256 MiB, more than a download may"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FailureOf(c.url).value_or("(no failure)"), c.told);
    }
}

} // namespace
