#pragma once
// Chat tests against a real IRC server: ngircd as a child process on a free loopback port, a raw line socket
// (the test's own peer, or the server side of a scripted connection), and a message pump that waits for a
// condition with a deadline instead of sleeping a fixed time.

#include "platform/win32/windows.h"
#include "pump_until.h"
#include "temp_folder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace irctest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The limit of every wait: only a safety net for a server or program that hangs, never a measure of time.
inline constexpr std::chrono::milliseconds kSafetyNet = 180s;

inline int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t size = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    close(fd);
    return ntohs(addr.sin_port);
}

inline int ConnectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A raw line client: the test's own peer on the server, or the server side of a scripted connection.
class LineSocket {
public:
    explicit LineSocket(int fd) : fd_(fd) {}
    ~LineSocket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    LineSocket(const LineSocket&) = delete;
    LineSocket& operator=(const LineSocket&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Gives the descriptor up to the caller, who closes it.
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Send(const std::string& line) const
    {
        const std::string wire = line + "\r\n";
        ::send(fd_, wire.data(), wire.size(), MSG_NOSIGNAL);
    }
    // Reads lines until one holds `part` or the deadline passes; other helpers of the test run meanwhile.
    bool WaitFor(const std::string& part, std::chrono::milliseconds limit = kSafetyNet)
    {
        return PumpUntil([&] { return Read(), Holds(part); }, limit);
    }
    bool Holds(const std::string& part) const { return received_.find(part) != std::string::npos; }
    const std::string& Received() const { return received_; }

private:
    void Read()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0)
                return;
            received_.append(buffer, static_cast<size_t>(got));
        }
    }

    int fd_ = -1;
    std::string received_;
};

// ngircd as a child process on a free loopback port, with its configuration in a temporary folder.
class IrcServer {
public:
    IrcServer()
    {
        if (access(kBinary, X_OK) != 0)
            return;
        port_ = FreePort();
        const std::string run = folder_.path + "/run";
        mkdir(run.c_str(), 0777);
        chmod(run.c_str(), 0777);  // the server drops to "nobody" and writes its PID file there
        const std::string config = folder_.path + "/ngircd.conf";
        std::ofstream(config) << "[Global]\nName = irc.tazel.test\nInfo = Tazel test server\nListen = 127.0.0.1\n"
                              << "Ports = " << port_ << "\nPidFile = " << run << "/ngircd.pid\n"
                              << "MotdPhrase = hello\n[Options]\nPAM = no\nDNS = no\nIdent = no\n";
        pid_ = fork();
        if (pid_ == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(kBinary, kBinary, "-n", "-f", config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto end = Clock::now() + kSafetyNet;
        while (Clock::now() < end) {
            if (const int fd = ConnectTo(port_); fd >= 0) {
                close(fd);
                ready_ = true;
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    ~IrcServer() { Stop(); }
    IrcServer(const IrcServer&) = delete;
    IrcServer& operator=(const IrcServer&) = delete;

    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool ready() const { return ready_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

private:
    static constexpr const char* kBinary = "/usr/sbin/ngircd";
    TempFolder folder_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Joins `channel` on the server at `port` as `nick` and waits until the server confirms; null when it does not.
inline std::unique_ptr<LineSocket> JoinPeer(int port, const std::string& nick = "peer",
                                            const std::string& channel = "#lobby")
{
    auto peer = std::make_unique<LineSocket>(ConnectTo(port));
    if (!peer->ok())
        return nullptr;
    peer->Send("NICK " + nick);
    peer->Send("USER " + nick + " 0 * :Peer");
    if (!peer->WaitFor(" 001 "))
        return nullptr;
    peer->Send("JOIN " + channel);
    if (!peer->WaitFor("JOIN"))
        return nullptr;
    return peer;
}

} // namespace irctest
