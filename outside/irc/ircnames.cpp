/*
 * Checks and reshapes the text that passes between the chat library and the IRC protocol layer. It
 * parses server addresses, normalizes channel names, validates nicknames, and bounds notices and
 * outgoing lines. ServerLine splits a server line into prefix, command and parameters. It keeps
 * only the commands in its table and numeric replies, then rebuilds the line in one fixed form.
 */
#include "outside/irc/ircnames.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace ovxirc {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHostChar(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '.' || c == '-'; }
bool IsNickSpecial(char c) { return std::string_view("[]\\`_^{|}").find(c) != std::string_view::npos; }
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::optional<ServerAddress> ParseServer(std::string_view text) {
  ServerAddress address;
  std::string_view host = text;
  // Only the text after the first colon is parsed as a port. "host:", "host:0", "host:70000" and
  // "host:66x" are all refused.
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
      return std::nullopt;
    address.port = static_cast<unsigned short>(value);
  }
  // Without a colon the port stays kDefaultPort; the host is checked for length and characters
  // either way.
  if (host.empty() || host.size() > kMaxHostLength) return std::nullopt;
  for (const char c : host)
    if (!IsHostChar(c)) return std::nullopt;
  address.host = host;
  return address;
}

std::string ChannelName(std::string_view text) {
  if (text.empty()) return {};
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A blank, comma, colon or control character anywhere refuses the whole name.
    if (IsControl(u) || c == ' ' || c == ',' || c == ':') return {};
  }
  const bool prefixed = std::string_view("#&+!").find(text.front()) != std::string_view::npos;
  // "chat" becomes "#chat". The length check comes after the prefix is added, so "#" alone (size
  // 1) is refused, and a 50-character unprefixed name is refused at 51.
  std::string name = prefixed ? std::string(text) : "#" + std::string(text);
  if (name.size() < 2 || name.size() > kMaxChannelLength) return {};
  return name;
}

bool IsNickname(std::string_view text) {
  if (text.empty() || text.size() > kMaxNicknameLength) return false;
  // The first character may not be a digit or '-'; later characters may be.
  if (!IsAsciiLetter(text.front()) && !IsNickSpecial(text.front())) return false;
  for (const char c : text)
    if (!IsAsciiLetter(c) && !IsDigit(c) && !IsNickSpecial(c) && c != '-') return false;
  return true;
}

std::string NoticeText(std::string_view text) {
  // The text is cut to the limit first and blanked after, so the result is never longer than the
  // input.
  std::string notice(text.substr(0, kMaxNoticeLength));
  for (char& c : notice)
    if (IsControl(static_cast<unsigned char>(c))) c = ' ';
  return notice;
}

std::string OutgoingLine(std::string_view text) {
  // With no CR, LF or NUL, npos keeps the whole text before the 400-byte cut.
  const auto end = text.find_first_of(std::string_view("\r\n\0", 3));
  return std::string(text.substr(0, end).substr(0, kMaxOutgoingLength));
}

std::optional<std::string> ServerLine(std::string_view line) {
  // NUL, CR or LF anywhere in the line refuses it before any tokenizing.
  if (line.size() > kMaxServerLineLength || line.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
    return std::nullopt;
  std::string_view rest = line;
  // Each word skips leading blanks and stops at the next blank, so runs of blanks act as one
  // separator.
  auto word = [&rest] {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view taken = rest.substr(0, end);
    rest.remove_prefix(end);
    return taken;
  };
  std::string_view prefix;
  if (!rest.empty() && rest.front() == ':') {
    prefix = word().substr(1);
    // A lone ":" as the prefix is refused.
    if (prefix.empty()) return std::nullopt;
  }
  const std::string_view command = word();
  std::vector<std::string_view> params;
  for (;;) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) break;
    // A parameter that starts with ':' takes the rest of the line, blanks included: "PRIVMSG #c
    // :hi there" gives "#c" and "hi there".
    if (rest.front() == ':') {
      params.push_back(rest.substr(1));
      break;
    }
    params.push_back(word());
  }
  // The sender's nick, as the protocol layer cuts it from the prefix.
  const std::string_view sender = prefix.substr(0, prefix.find_first_of("!@"));
  // The minimum parameter count for a command, and whether it needs a non-empty sender nick.
  struct Rule {
    std::string_view command;
    std::size_t params;
    bool named;
  };
  static constexpr Rule kRules[] = {{"PING", 1, false}, {"JOIN", 1, true}, {"PART", 1, true},
                                    {"QUIT", 0, true},  {"KICK", 2, true}, {"PRIVMSG", 2, true},
                                    {"NICK", 1, true}};
  // A numeric reply names its target first: the protocol layer reads past the number's following blank.
  bool fits = command.size() == 3 && IsDigit(command[0]) && IsDigit(command[1]) && IsDigit(command[2]) &&
              command != "000" && !params.empty();
  // A command in the table replaces the numeric test. A command that is neither in the table nor
  // numeric stays unfit, as does "JOIN #c" with no prefix.
  for (const Rule& rule : kRules)
    if (command == rule.command) fits = params.size() >= rule.params && (!rule.named || !sender.empty());
  if (!fits) return std::nullopt;
  // A PRIVMSG whose text starts with byte 0x01 is a CTCP request and is dropped.
  if (command == "PRIVMSG" && !params[1].empty() && params[1].front() == '\x01') return std::nullopt;
  std::string canonical;
  if (!prefix.empty()) canonical = ":" + std::string(prefix) + " ";
  canonical += command;
  for (std::size_t i = 0; i < params.size(); ++i) {
    // The last parameter always follows " :": "PING x" becomes "PING :x".
    canonical += i + 1 == params.size() ? " :" : " ";
    canonical += params[i];
  }
  // The protocol layer steps one byte past the blank or line end after the command: a line that ends with its
  // command would have it read beyond the line. An empty last parameter completes it.
  if (params.empty()) canonical += " :";
  return canonical;
}

}  // namespace ovxirc
