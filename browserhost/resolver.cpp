/*
 * Offers the host's URL resolver as a DDE service: the constructor registers a server whose text
 * requests are answered by ParseAnchor, and the destructor unregisters it. Remember collects
 * delivered URLs so that ParseAnchor can pick a base that itself holds commas.
 */
#include "browserhost/resolver.h"

#include "browserhost/urls.h"
#include "platform/win32/dde.h"

#include <algorithm>

namespace browserhost {

namespace {

constexpr char kService[] = "NETSCAPE";
constexpr char kTopic[] = "WWW_ParseAnchor";

} // namespace

Resolver::Resolver()
{
    win32::DdeServer server;
    server.topics = {kTopic};
    server.request = [this](std::string_view, std::string_view item, UINT format) -> std::optional<std::string> {
        // Requests in any format other than CF_TEXT get no answer.
        if (format != CF_TEXT)
            return std::nullopt;
        return ParseAnchor(item);
    };
    win32::RegisterDdeServer(kService, std::move(server));
}

Resolver::~Resolver()
{
    win32::UnregisterDdeServer(kService);
}

void Resolver::Remember(std::string_view url)
{
    if (url.empty() || std::find(delivered.begin(), delivered.end(), url) != delivered.end())
        return;
    delivered.emplace_back(url);
}

std::optional<std::string> Resolver::ParseAnchor(std::string_view item) const
{
    std::size_t baseLength = std::string_view::npos;
    for (const auto& url : delivered) {
        // The longest remembered URL followed by a comma wins. With "a,b" remembered, the item
        // "a,b,c.wrl" resolves "c.wrl" against "a,b", where the first comma alone would give the
        // base "a".
        if (item.size() > url.size() && item.substr(0, url.size()) == url && item[url.size()] == ',' &&
            (baseLength == std::string_view::npos || url.size() > baseLength))
            baseLength = url.size();
    }
    if (baseLength == std::string_view::npos)
        baseLength = item.find(',');
    if (baseLength == std::string_view::npos)
        return std::nullopt;
    const auto resolved = ResolveUrl(item.substr(0, baseLength), item.substr(baseLength + 1));
    if (!resolved)
        return std::nullopt;
    return "\"" + *resolved + "\"";
}

} // namespace browserhost
