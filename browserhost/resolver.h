#pragma once
// The host's URL resolver, offered as the DDE service "NETSCAPE", topic "WWW_ParseAnchor": a request whose
// item is "base,relative" is answered with the absolute URL in double quotes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace browserhost {

class Resolver {
public:
    // Registers the DDE service for the life of the object.
    Resolver();
    ~Resolver();
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    // A URL the host delivered: a base that may itself hold commas.
    void Remember(std::string_view url);
    // The quoted absolute URL for the item "base,relative". The base is the longest remembered URL that the
    // item starts with before a comma, else the text before the first comma. Nothing when it cannot resolve.
    std::optional<std::string> ParseAnchor(std::string_view item) const;

private:
    std::vector<std::string> delivered;
};

} // namespace browserhost
