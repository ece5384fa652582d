#pragma once
// What the chat library accepts from its callers and what it passes on from peers: server addresses,
// channel names and nicknames are checked before they reach the protocol, the server's lines are checked before
// the protocol layer reads them, and peer texts are cut and blanked before they reach the system.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ovxirc {

inline constexpr std::size_t kMaxHostLength = 255;
inline constexpr std::size_t kMaxChannelLength = 50;
inline constexpr std::size_t kMaxNicknameLength = 30;
inline constexpr std::size_t kMaxNoticeLength = 255;
inline constexpr std::size_t kMaxOutgoingLength = 400;
inline constexpr unsigned short kDefaultPort = 6667;
// The longest line from the server that is read (without its line end); a longer one ends the connection.
inline constexpr std::size_t kMaxServerLineLength = 1000;

struct ServerAddress {
  std::string host;
  unsigned short port = kDefaultPort;
};

// "host" or "host:port": letters, digits, '.' and '-' in the host, a port from 1 to 65535.
std::optional<ServerAddress> ParseServer(std::string_view text);
// The channel as the server knows it ('#' before a name without a channel prefix), or empty when the name
// holds a blank, comma, bell or control character, or is too long.
std::string ChannelName(std::string_view text);
// A nickname: a letter or one of "[]\`_^{|}" first, then those, digits and '-'; 1 to 30 characters.
bool IsNickname(std::string_view text);
// A line from the server (without its line end) in the one form the protocol layer reads safely: the prefix
// when there is one, the command, single blanks, the last parameter after a colon, and always at least one
// parameter (an empty last one completes a line without any). Nothing for a line that is
// malformed or that the chat does not use: only PING, numeric replies (001 to 999), and JOIN, PART, QUIT,
// KICK, PRIVMSG (not a CTCP request) and NICK from a named sender, each with the parameters it needs, pass; no
// line holding a NUL or CR, nor one longer than kMaxServerLineLength.
std::optional<std::string> ServerLine(std::string_view line);
// A peer text as a notice: control characters (below 0x20, and 0x7F) become blanks, cut to 255 bytes.
std::string NoticeText(std::string_view text);
// A user's text as one protocol line: up to its first CR, LF or NUL, cut to 400 bytes.
std::string OutgoingLine(std::string_view text);

}  // namespace ovxirc
