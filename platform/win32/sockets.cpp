/*
 * Turns descriptor readiness into posted window messages. WSAAsyncSelect stores a watch per
 * descriptor. PollSockets, run from the message loop, first drops watches whose window or
 * descriptor is gone, then polls the set SocketWaitSet builds without waiting, and posts FD_*
 * messages through Readable and Writable. A posted FD_READ or FD_ACCEPT removes the descriptor's
 * read interest until OnSocketMessageDispatched sees that message dispatched.
 */
#include "platform/win32/sockets.h"

#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "platform/win32/windowstate.h"

#include <cerrno>
#include <map>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

struct Watch {
    HWND hwnd = nullptr;
    UINT message = 0;
    long events = 0;
    // Set when FD_READ or FD_ACCEPT is posted; while set, SocketWaitSet asks for no POLLIN, and
    // only OnSocketMessageDispatched clears it.
    bool readPending = false;
    // Bytes waiting when FD_READ was last posted: the system posts FD_READ again only after a receive, so
    // another one goes out only when the amount waiting has changed since.
    int noticedBytes = 0;
    // Set on the first writability; only a new WSAAsyncSelect, which replaces the watch, resets
    // it, so FD_WRITE and FD_CONNECT go out once per select.
    bool writeNoticed = false;
    bool closed = false;
};

std::map<int, Watch>& Watches()
{
    static std::map<int, Watch> watches;
    return watches;
}

void Post(int fd, const Watch& w, long event, int error)
{
    PostMessage(w.hwnd, w.message, static_cast<WPARAM>(fd),
        WSAMAKESELECTREPLY(static_cast<WORD>(event), static_cast<WORD>(error)));
}

int SocketError(int fd)
{
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return errno;
    return error;
}

bool IsListening(int fd)
{
    int listening = 0;
    socklen_t size = sizeof listening;
    return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening;
}

void Readable(int fd, Watch& w)
{
    if ((w.events & FD_ACCEPT) && IsListening(fd)) {
        w.readPending = true;
        Post(fd, w, FD_ACCEPT, 0);
        return;
    }
    char byte = 0;
    // Peeks one byte without taking it: above 0 means data, 0 an orderly close, below 0 an error
    // or nothing yet.
    const ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got > 0) {
        int waiting = 0;
        if (ioctl(fd, FIONREAD, &waiting) != 0)
            waiting = 1;
        // Example: FD_READ is posted with 10 bytes waiting. After it is dispatched, if nothing was
        // read, poll reports readable again but 10 equals noticedBytes and nothing is posted; had
        // 4 been read, the 6 waiting differ and FD_READ goes out again.
        if ((w.events & FD_READ) && waiting != w.noticedBytes) {
            w.readPending = true;
            w.noticedBytes = waiting;
            Post(fd, w, FD_READ, 0);
        }
        return;
    }
    w.noticedBytes = 0;
    // Nothing to read yet, or interrupted: the watch stays open.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    w.closed = true;
    if (w.events & FD_CLOSE)
        Post(fd, w, FD_CLOSE, got < 0 ? errno : 0);
}

void Writable(int fd, Watch& w)
{
    w.writeNoticed = true;
    // FD_CONNECT carries SO_ERROR, so a failed connect reports its error; with both bits set both
    // messages go out.
    if (w.events & FD_CONNECT)
        Post(fd, w, FD_CONNECT, SocketError(fd));
    if (w.events & FD_WRITE)
        Post(fd, w, FD_WRITE, 0);
}

} // namespace

int WSAAsyncSelect(SOCKET socket, HWND hwnd, UINT message, long events)
{
    const auto fd = static_cast<int>(socket);
    if (socket > 0x7FFFFFFF || fcntl(fd, F_GETFD) < 0)
        return SOCKET_ERROR;
    if (!events) {
        Watches().erase(fd);
        return 0;
    }
    if (!IsWindow(hwnd))
        return SOCKET_ERROR;
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    Watches()[fd] = Watch{hwnd, message, events};
    return 0;
}

namespace win32::detail {

std::vector<pollfd> SocketWaitSet()
{
    std::vector<pollfd> fds;
    for (auto& [fd, w] : Watches()) {
        short wanted = 0;
        if (!w.closed && !w.readPending && (w.events & (FD_READ | FD_ACCEPT | FD_CLOSE)))
            wanted |= POLLIN;
        if (!w.writeNoticed && (w.events & (FD_WRITE | FD_CONNECT)))
            wanted |= POLLOUT;
        if (wanted)
            fds.push_back(pollfd{fd, wanted, 0});
    }
    return fds;
}

void PollSockets()
{
    auto& watches = Watches();
    if (watches.empty())
        return;
    for (auto it = watches.begin(); it != watches.end();) {
        if (!IsWindow(it->second.hwnd) || fcntl(it->first, F_GETFD) < 0)
            it = watches.erase(it);
        else
            ++it;
    }
    auto fds = SocketWaitSet();
    if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0)
        return;
    for (const auto& p : fds) {
        auto it = watches.find(p.fd);
        if (it == watches.end())
            continue;
        if (p.revents & POLLOUT)
            Writable(p.fd, it->second);
        if (p.revents & (POLLIN | POLLHUP | POLLERR))
            Readable(p.fd, it->second);
    }
}

void OnSocketMessageDispatched(const MSG& msg)
{
    auto& watches = Watches();
    if (watches.empty() || msg.wParam > 0x7FFFFFFF)
        return;
    auto it = watches.find(static_cast<int>(msg.wParam));
    if (it == watches.end() || it->second.hwnd != msg.hwnd || it->second.message != msg.message)
        return;
    const WORD event = WSAGETSELECTEVENT(msg.lParam);
    // Only read and accept clear the pending flag, after which the next PollSockets may post
    // again.
    if (event == FD_READ || event == FD_ACCEPT)
        it->second.readPending = false;
}

} // namespace win32::detail
