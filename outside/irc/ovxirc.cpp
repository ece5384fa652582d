// The chat library over libircclient. One connection per process, driven on the caller's thread: the
// socket's events arrive as WM_OVEXSESSIONLAST messages through the window layer, and each call runs
// libircclient's select step with no wait. libircclient makes its IPv4 connection to the server itself and
// keeps it until the connection is up: its connection step reads the socket's local address as an IPv4 one and
// writes past the field for a socket of any other kind. From then on its socket is one end of a local pair:
// the server's connection is read here and only whole lines that passed ovxirc::ServerLine reach the library,
// which reads some malformed lines past their end. Every peer text reaches the system as a bounded, blanked
// notice in a global memory block; no peer or user text is ever used as a format.

#include "outside/irc/ovxirc.h"

#include <libircclient.h>
#include <libirc_rfcnumeric.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/core/messageids.h"
#include "outside/irc/ircnames.h"
#include "platform/win32/globalmem.h"
#include "platform/win32/messages.h"
#include "platform/win32/sockets.h"
#include "platform/win32/window.h"

namespace {

using ovxirc::ChannelName;
using ovxirc::NoticeText;

// A JOIN notice names at most this many users; a longer names reply is split.
constexpr std::size_t kNamesPerJoin = 10;
// Rounds of the zero-wait select step that a flush may take before it leaves the rest to later events.
constexpr int kFlushRounds = 16;
// Checked lines held for libircclient before the server's socket is read again.
constexpr std::size_t kMaxHeldForLibrary = 64 * 1024;
// libircclient's output held for a server that takes none of it, past what the system's socket buffers hold:
// once this much waits, the server is taken as gone and the connection ends.
constexpr std::size_t kMaxHeldForServer = 64 * 1024;

// Posts a notice to `window` in a movable block that the receiver frees; the block is freed here when the
// message cannot be posted.
void PostNotice(HWND window, WPARAM kind, std::string_view text) {
  const std::string notice = NoticeText(text);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, notice.size() + 1);
  if (!block) return;
  if (void* bytes = GlobalLock(block)) {
    std::memcpy(bytes, notice.c_str(), notice.size() + 1);
    GlobalUnlock(block);
    if (PostMessage(window, WM_OVEXSESSIONFIRST, kind, reinterpret_cast<LPARAM>(block))) return;
  }
  GlobalFree(block);
}

class Connection {
 public:
  Connection(HWND window, ovxirc::ServerAddress server, std::string channelAsGiven, std::string nickname)
      : window_(window), server_(std::move(server)), nickname_(std::move(nickname)) {
    current_ = channelAsGiven;
    pendingJoins_.push_back(std::move(channelAsGiven));
  }
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Start();
  void Close();
  bool Join(std::string_view channelAsGiven);
  bool Leave(std::string_view channelAsGiven);
  bool Say(std::string_view text);
  void Pump();
  HWND Window() const { return window_; }

  void Notice(WPARAM kind, std::string_view text) const { PostNotice(window_, kind, text); }
  // Records a failure; the connection is torn down once libircclient's processing has returned.
  void Fail(std::string_view reason) {
    if (failure_.empty()) failure_ = reason;
  }

  // libircclient's events, with their parameter counts already checked by the dispatchers below.
  void OnRegistered();
  void OnJoin(std::string_view nick, std::string_view channel);
  void OnLeave(std::string_view nick);
  void OnChannelMessage(std::string_view sender, std::string_view text);
  void OnPrivateMessage(std::string_view sender, std::string_view text);
  void OnNames(std::string_view channel, std::string_view names);
  void OnNicknameRefused();

 private:
  void Step(bool waitForWrite);
  void Flush() { Step(true); }
  void WatchSocket();
  // Lines the relay holds for libircclient, or has passed on and the library has not read yet.
  bool LibraryHasInput() const;
  // The session's select sets, as libircclient fills them; false when it has no connection.
  bool Descriptors(fd_set& in, fd_set& out, int& maxfd) const;
  int SocketOf() const;
  void SplitOnceConnected();
  bool SplitSocket();
  void Exchange();
  void ReadServer();
  void TakeFromServer(std::string_view bytes);
  bool EndIfFailed();
  void Teardown();
  std::string AsGiven(std::string_view serverChannel) const;

  HWND window_ = nullptr;
  ovxirc::ServerAddress server_;
  std::string nickname_;
  std::string current_;  // the channel nSendMessageToAll speaks to, as given
  std::vector<std::string> pendingJoins_;
  std::vector<std::string> joined_;  // channels as given, in the order joined
  irc_session_t* session_ = nullptr;
  int socket_ = -1;  // libircclient's socket: its own connection until it is up, then the library's end of the pair
  int serverSocket_ = -1;  // the connection to the server
  int relay_ = -1;   // the other end of the pair, once the connection is up
  bool serverEnded_ = false;  // the server closed or reset the connection: what it sent is still read
  bool sendEnded_ = false;    // a send to the server failed: what it sent before is read, then the connection ends
  std::string fromServer_;  // the start of a line not yet whole
  std::string toLibrary_;   // checked lines libircclient has not taken yet
  std::string toServer_;    // libircclient's output not yet sent
  bool registered_ = false;
  std::string failure_;
  bool failureTold_ = false;
};

std::unique_ptr<Connection> g_connection;

Connection* FromSession(irc_session_t* session) { return static_cast<Connection*>(irc_get_ctx(session)); }

std::string_view Param(const char** params, unsigned count, unsigned index) {
  return index < count && params[index] ? std::string_view(params[index]) : std::string_view();
}

std::string_view Origin(const char* origin) {
  // LIBIRC_OPTION_STRIPNICKS gives the nick alone; a prefix without '!' is a nick or a server name.
  return origin ? std::string_view(origin) : std::string_view();
}

void EventConnect(irc_session_t* s, const char*, const char*, const char**, unsigned) {
  FromSession(s)->OnRegistered();
}

void EventJoin(irc_session_t* s, const char*, const char* origin, const char** params, unsigned count) {
  if (count >= 1) FromSession(s)->OnJoin(Origin(origin), Param(params, count, 0));
}

void EventLeave(irc_session_t* s, const char*, const char* origin, const char**, unsigned) {
  if (origin) FromSession(s)->OnLeave(Origin(origin));
}

void EventKick(irc_session_t* s, const char*, const char*, const char** params, unsigned count) {
  if (count >= 2) FromSession(s)->OnLeave(Param(params, count, 1));
}

void EventChannel(irc_session_t* s, const char*, const char* origin, const char** params, unsigned count) {
  if (count >= 2 && origin) FromSession(s)->OnChannelMessage(Origin(origin), Param(params, count, 1));
}

void EventPrivate(irc_session_t* s, const char*, const char* origin, const char** params, unsigned count) {
  if (count >= 2 && origin) FromSession(s)->OnPrivateMessage(Origin(origin), Param(params, count, 1));
}

void EventNumeric(irc_session_t* s, unsigned event, const char*, const char** params, unsigned count) {
  switch (event) {
    case LIBIRC_RFC_RPL_NAMREPLY:  // me, "=", channel, names
      if (count >= 4) FromSession(s)->OnNames(Param(params, count, 2), Param(params, count, 3));
      break;
    case LIBIRC_RFC_ERR_NONICKNAMEGIVEN:
    case LIBIRC_RFC_ERR_ERRONEUSNICKNAME:
    case LIBIRC_RFC_ERR_NICKNAMEINUSE:
    case LIBIRC_RFC_ERR_NICKCOLLISION:
      FromSession(s)->OnNicknameRefused();
      break;
    default:
      break;
  }
}

irc_callbacks_t Callbacks() {
  irc_callbacks_t callbacks;
  std::memset(&callbacks, 0, sizeof callbacks);  // DCC offers stay unanswered: no callback, no transfer
  callbacks.event_connect = EventConnect;
  callbacks.event_join = EventJoin;
  callbacks.event_part = EventLeave;
  callbacks.event_quit = EventLeave;
  callbacks.event_kick = EventKick;
  callbacks.event_channel = EventChannel;
  callbacks.event_privmsg = EventPrivate;
  callbacks.event_numeric = EventNumeric;
  return callbacks;
}

bool Connection::Start() {
  irc_callbacks_t callbacks = Callbacks();
  session_ = irc_create_session(&callbacks);
  if (!session_) return false;
  irc_set_ctx(session_, this);
  irc_option_set(session_, LIBIRC_OPTION_STRIPNICKS);
  if (irc_connect(session_, server_.host.c_str(), server_.port, nullptr, nickname_.c_str(), "tazel", "Tazel") != 0)
    return false;
  socket_ = SocketOf();
  if (socket_ < 0) return false;
  serverSocket_ = fcntl(socket_, F_DUPFD_CLOEXEC, 0);
  if (serverSocket_ < 0) return false;
  WatchSocket();
  return true;
}

// Once libircclient has taken its connection as made (a connected session asks to read; a connecting one only
// waits to write), keeps the socket as the server's and gives the library, under the same descriptor, one end
// of a local pair instead. Before that the library has read nothing from the server.
void Connection::SplitOnceConnected() {
  if (relay_ >= 0 || !failure_.empty()) return;
  fd_set in, out;
  int maxfd = -1;
  if (!Descriptors(in, out, maxfd) || !FD_ISSET(socket_, &in)) return;
  if (!SplitSocket()) Fail("connection failed");
}

bool Connection::SplitSocket() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return false;
  const bool swapped = dup3(pair[0], socket_, O_CLOEXEC) == socket_;
  close(pair[0]);
  relay_ = pair[1];
  return swapped;
}

// Writability is asked for only while the connection is made or output waits: the window layer tells of it at
// once on every watch, and each notice pumps again.
void Connection::WatchSocket() {
  const long events = FD_READ | FD_CLOSE | (relay_ < 0 || !toServer_.empty() ? FD_WRITE | FD_CONNECT : 0);
  WSAAsyncSelect(static_cast<SOCKET>(serverSocket_), window_, WM_OVEXSESSIONLAST, events);
}

// Splits the server's bytes into lines; each line that passes the check goes on to libircclient, the rest are
// dropped. A line longer than any the library can hold ends the connection.
void Connection::TakeFromServer(std::string_view bytes) {
  fromServer_.append(bytes);
  std::size_t start = 0;
  for (std::size_t end; (end = fromServer_.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view line(fromServer_.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > ovxirc::kMaxServerLineLength) {
      Fail("line too long");
      return;
    }
    if (const auto checked = ovxirc::ServerLine(line)) toLibrary_ += *checked + "\r\n";
  }
  fromServer_.erase(0, start);
  if (fromServer_.size() > ovxirc::kMaxServerLineLength + 1) Fail("line too long");
}

// Moves what can move without waiting, once the connection is up: the server's lines to libircclient, the
// library's output to the server.
//
// A reset or failed connection still holds what the server sent before it ended (its last words usually come
// just before a reset): the end is taken like a close, so every line read is passed on before it is told.
// Output the server does not take is held up to a bound, then the connection ends.
void Connection::Exchange() {
  if (relay_ < 0 || !failure_.empty()) return;
  ReadServer();
  if (!toLibrary_.empty()) {
    const ssize_t sent = send(relay_, toLibrary_.data(), toLibrary_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) toLibrary_.erase(0, static_cast<std::size_t>(sent));
  }
  char buffer[4096];
  while (toServer_.size() < kMaxHeldForServer) {
    const ssize_t got = recv(relay_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) break;
    if (!sendEnded_) toServer_.append(buffer, static_cast<std::size_t>(got));
  }
  if (!toServer_.empty() && !sendEnded_) {
    const ssize_t sent = send(serverSocket_, toServer_.data(), toServer_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      toServer_.erase(0, static_cast<std::size_t>(sent));
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      sendEnded_ = true;
      toServer_.clear();
      ReadServer();  // what the server sent before is all there now: no later event need tell of it
    }
  }
  if (toServer_.size() < kMaxHeldForServer) return;
  if (serverEnded_)
    toServer_.clear();  // a closed server reads no more: the end is told as lost, once its lines are read
  else
    Fail("server not reading");
}

// Reads what the server sent, up to what may be held for libircclient. Its close or reset ends the reading
// alone: the lines read before it are still passed on.
void Connection::ReadServer() {
  char buffer[4096];
  while (!serverEnded_ && toLibrary_.size() < kMaxHeldForLibrary && failure_.empty()) {
    const ssize_t got = recv(serverSocket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      TakeFromServer(std::string_view(buffer, static_cast<std::size_t>(got)));
      continue;
    }
    // After a failed send, nothing more is waited for: what was there has been read.
    if (got == 0 || sendEnded_ || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) serverEnded_ = true;
    break;
  }
}

bool Connection::Descriptors(fd_set& in, fd_set& out, int& maxfd) const {
  FD_ZERO(&in);
  FD_ZERO(&out);
  maxfd = -1;
  return irc_add_select_descriptors(session_, &in, &out, &maxfd) == 0;
}

int Connection::SocketOf() const {
  fd_set in, out;
  int maxfd = -1;
  if (!Descriptors(in, out, maxfd)) return -1;
  for (int fd = 0; fd <= maxfd && fd < FD_SETSIZE; ++fd)
    if (FD_ISSET(fd, &in) || FD_ISSET(fd, &out)) return fd;
  return -1;
}

void Connection::Close() {
  failureTold_ = true;  // the caller ends the connection: nothing more to tell it
  if (session_ && registered_ && irc_is_connected(session_)) {
    irc_cmd_quit(session_, "Leaving");
    Flush();
  }
  Teardown();
}

void Connection::Teardown() {
  if (!session_) return;
  if (serverSocket_ >= 0) {
    WSAAsyncSelect(static_cast<SOCKET>(serverSocket_), window_, 0, 0);
    close(serverSocket_);
  }
  if (relay_ >= 0) close(relay_);
  irc_disconnect(session_);
  irc_destroy_session(session_);
  session_ = nullptr;
  socket_ = serverSocket_ = relay_ = -1;
}

bool Connection::EndIfFailed() {
  if (failure_.empty()) return false;
  if (!failureTold_) {
    failureTold_ = true;
    Notice(IRC_NOTICE_ERROR, "ERROR " + failure_);
  }
  Teardown();
  return true;
}

// One zero-wait select over the session's descriptors and libircclient's processing of what is ready.
// With `waitForWrite`, repeats while output is queued, since the window layer reports writability once.
//
// Once the server has closed the connection, rounds go on until libircclient has read every line it sent (each
// round it reads some, or the connection fails), then the connection ends.
void Connection::Step(bool waitForWrite) {
  for (int round = 0; session_ && (round < kFlushRounds || serverEnded_); ++round) {
    Exchange();
    if (EndIfFailed()) return;
    fd_set in, out;
    int maxfd = -1;
    if (!Descriptors(in, out, maxfd))
      Fail(registered_ ? "connection lost" : "connection failed");
    // A full input buffer without a complete line makes libircclient leave the socket out of the read
    // set for good: that connection can never read again.
    else if (registered_ && (socket_ < 0 || !FD_ISSET(socket_, &in)))
      Fail("line too long");
    else if (maxfd < 0)
      return;
    if (EndIfFailed()) return;
    const bool wantsWrite = socket_ >= 0 && FD_ISSET(socket_, &out);
    timeval noWait{0, 0};
    if (select(maxfd + 1, &in, &out, nullptr, &noWait) < 0) return;
    if (irc_process_select_descriptors(session_, &in, &out) != 0 || !irc_is_connected(session_))
      Fail(registered_ ? "connection lost" : "connection failed");
    SplitOnceConnected();
    Exchange();
    if (EndIfFailed()) return;
    // The window layer tells of a writable socket once per watch: watched afresh, it tells again.
    if (!toServer_.empty()) WatchSocket();
    if (serverEnded_) {
      if (!LibraryHasInput()) {
        Fail(registered_ ? "connection lost" : "connection failed");
        EndIfFailed();
        return;
      }
      continue;
    }
    // libircclient reads at most its buffer's worth a round: a burst of lines takes rounds.
    if ((!waitForWrite || !wantsWrite) && !LibraryHasInput()) return;
  }
}

bool Connection::LibraryHasInput() const {
  int unread = 0;
  return relay_ >= 0 && (!toLibrary_.empty() || (ioctl(socket_, FIONREAD, &unread) == 0 && unread > 0));
}

void Connection::Pump() {
  if (!session_) return;
  Step(false);
  Flush();
  if (!session_) return;
  // Watched afresh, the socket is told of again for whatever comes next: the window layer tells of waiting
  // bytes only when their count differs from the last it told, and the next burst may be just as long.
  WatchSocket();
  // The server's bytes are all read already, so no socket event will come for the lines libircclient has not
  // read yet: they are taken up at the next message, after what is queued before it.
  if (LibraryHasInput())
    PostMessage(window_, WM_OVEXSESSIONLAST, static_cast<WPARAM>(serverSocket_), WSAMAKESELECTREPLY(FD_READ, 0));
}

bool Connection::Join(std::string_view channelAsGiven) {
  const std::string channel = ChannelName(channelAsGiven);
  if (channel.empty()) return false;
  current_ = std::string(channelAsGiven);
  if (!registered_) {
    pendingJoins_.emplace_back(channelAsGiven);
    return session_ != nullptr;
  }
  if (!session_ || irc_cmd_join(session_, channel.c_str(), nullptr) != 0) return false;
  joined_.emplace_back(channelAsGiven);
  Flush();
  return true;
}

bool Connection::Leave(std::string_view channelAsGiven) {
  const std::string channel = ChannelName(channelAsGiven);
  if (channel.empty() || !session_ || !registered_) return false;
  if (irc_cmd_part(session_, channel.c_str()) != 0) return false;
  Flush();
  return true;
}

bool Connection::Say(std::string_view text) {
  const std::string line = ovxirc::OutgoingLine(text);
  const std::string channel = ChannelName(current_);
  if (line.empty() || channel.empty() || !session_ || !registered_) return false;
  if (irc_cmd_msg(session_, channel.c_str(), line.c_str()) != 0) return false;
  Flush();
  return true;
}

std::string Connection::AsGiven(std::string_view serverChannel) const {
  for (const auto& given : joined_)
    if (ChannelName(given) == serverChannel) return given;
  return std::string(serverChannel);
}

void Connection::OnRegistered() {
  registered_ = true;
  std::set<std::string> done;
  std::vector<std::string> joins;
  joins.swap(pendingJoins_);
  for (const auto& given : joins) {
    const std::string channel = ChannelName(given);
    if (channel.empty() || !done.insert(channel).second) continue;
    if (irc_cmd_join(session_, channel.c_str(), nullptr) == 0) joined_.push_back(given);
  }
  Notice(IRC_NOTICE_CONNECTED, "CONNECTED " + server_.host + " " + current_);
}

void Connection::OnJoin(std::string_view nick, std::string_view channel) {
  if (nick.empty() || nick == nickname_) return;  // our own join is told by the names reply
  Notice(IRC_NOTICE_JOIN, "JOIN " + AsGiven(channel) + " 1 " + std::string(nick));
}

void Connection::OnLeave(std::string_view nick) {
  if (!nick.empty()) Notice(IRC_NOTICE_LEAVE, "LEAVE " + std::string(nick));
}

void Connection::OnChannelMessage(std::string_view sender, std::string_view text) {
  Notice(IRC_NOTICE_MSG, "MSG " + std::string(sender) + " :" + std::string(text));
}

void Connection::OnPrivateMessage(std::string_view sender, std::string_view text) {
  Notice(IRC_NOTICE_PMSG, "PMSG " + std::string(sender) + " :" + std::string(text));
}

void Connection::OnNames(std::string_view channel, std::string_view names) {
  std::vector<std::string> batch;
  std::istringstream words{std::string(names)};
  const std::string target = AsGiven(channel);
  auto send = [&] {
    if (batch.empty()) return;
    std::string text = "JOIN " + target + " " + std::to_string(batch.size());
    for (const auto& name : batch) text += " " + name;
    Notice(IRC_NOTICE_JOIN, text);
    batch.clear();
  };
  for (std::string name; words >> name;) {
    batch.push_back(std::move(name));
    if (batch.size() == kNamesPerJoin) send();
  }
  send();
}

void Connection::OnNicknameRefused() {
  if (!registered_) Fail("nickname refused");
}

// Takes this library's notices for `window` out of the queue and frees their blocks.
void DropQueuedNotices(HWND window) {
  MSG msg;
  while (PeekMessage(&msg, window, WM_OVEXSESSIONFIRST, WM_OVEXSESSIONLAST, PM_REMOVE))
    if (msg.message == WM_OVEXSESSIONFIRST) GlobalFree(reinterpret_cast<HGLOBAL>(msg.lParam));
}

void RefuseStart(HWND window, std::string_view reason) {
  PostNotice(window, IRC_NOTICE_ERROR, "ERROR " + std::string(reason));
}

}  // namespace

extern "C" {

int nStartUpIRC(HWND window, const char* server, const char* channel, const char* nickname) {
  nShutDownIRC(0, nullptr, nullptr, nullptr);
  if (!IsWindow(window)) return 0;
  if (!nickname || !ovxirc::IsNickname(nickname)) {
    RefuseStart(window, "nickname refused");
    return 0;
  }
  const auto address = ovxirc::ParseServer(server ? server : "");
  if (!address) {
    RefuseStart(window, "bad server");
    return 0;
  }
  if (!channel || ChannelName(channel).empty()) {
    RefuseStart(window, "bad channel");
    return 0;
  }
  auto connection = std::make_unique<Connection>(window, *address, channel, nickname);
  if (!connection->Start()) {
    connection.reset();
    RefuseStart(window, "connection failed");
    return 0;
  }
  g_connection = std::move(connection);
  return 1;
}

int nJoinRoom(const char* channel) {
  return g_connection && channel && g_connection->Join(channel) ? 1 : 0;
}

int nLeaveRoom(const char* channel) {
  return g_connection && channel && g_connection->Leave(channel) ? 1 : 0;
}

int nSendMessageToAll(int, int, const char* text) {
  return g_connection && text && g_connection->Say(text) ? 1 : 0;
}

int DataFromSocket(HWND window, UINT message, WPARAM, LPARAM) {
  if (!g_connection || message != WM_OVEXSESSIONLAST || window != g_connection->Window()) return 0;
  g_connection->Pump();
  return 1;
}

int nShutDownIRC(int, const char*, const char*, const char*) {
  if (!g_connection) return 0;
  const HWND window = g_connection->Window();
  g_connection.reset();
  DropQueuedNotices(window);
  return 1;
}

}  // extern "C"
