#include "outside/irc/ircnames.h"

#include <charconv>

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
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
      return std::nullopt;
    address.port = static_cast<unsigned short>(value);
  }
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
    if (IsControl(u) || c == ' ' || c == ',' || c == ':') return {};
  }
  const bool prefixed = std::string_view("#&+!").find(text.front()) != std::string_view::npos;
  std::string name = prefixed ? std::string(text) : "#" + std::string(text);
  if (name.size() < 2 || name.size() > kMaxChannelLength) return {};
  return name;
}

bool IsNickname(std::string_view text) {
  if (text.empty() || text.size() > kMaxNicknameLength) return false;
  if (!IsAsciiLetter(text.front()) && !IsNickSpecial(text.front())) return false;
  for (const char c : text)
    if (!IsAsciiLetter(c) && !IsDigit(c) && !IsNickSpecial(c) && c != '-') return false;
  return true;
}

std::string NoticeText(std::string_view text) {
  std::string notice(text.substr(0, kMaxNoticeLength));
  for (char& c : notice)
    if (IsControl(static_cast<unsigned char>(c))) c = ' ';
  return notice;
}

std::string OutgoingLine(std::string_view text) {
  const auto end = text.find_first_of(std::string_view("\r\n\0", 3));
  return std::string(text.substr(0, end).substr(0, kMaxOutgoingLength));
}

}  // namespace ovxirc
