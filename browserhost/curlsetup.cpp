#include "browserhost/curlsetup.h"

#include "browserhost/urls.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>

namespace browserhost {

namespace {

// The servers (scheme, host and port) a fetch stalled on in this process.
class StalledServers {
public:
    void Note(const std::string& url)
    {
        if (auto server = UrlServer(url)) {
            const std::lock_guard lock(mutex);
            servers.insert(std::move(*server));
        }
    }
    bool Holds(const std::string& url) const
    {
        const auto server = UrlServer(url);
        const std::lock_guard lock(mutex);
        return server && servers.count(*server) != 0;
    }

private:
    mutable std::mutex mutex;
    std::set<std::string> servers;
};

StalledServers& Stalled()
{
    static StalledServers stalled;
    return stalled;
}

std::string NoAnswerReason()
{
    return "no answer in " + std::to_string(StallSeconds()) + " s";
}

} // namespace

void InitCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

long StallSeconds()
{
    static const long seconds = [] {
        const char* text = std::getenv(kStallSecondsVariable);
        if (!text)
            return kDefaultStallSeconds;
        const std::string_view view(text);
        long value = 0;
        const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
        if (error != std::errc() || end != view.data() + view.size() || value < 1 || value > 3600)
            return kDefaultStallSeconds;
        return value;
    }();
    return seconds;
}

void ConfigureWebTransfer(CURL* easy, const std::string& url, const std::string& schemes)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, schemes.c_str());
    // Redirects stay on the web: a remote answer never leads to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxFetchBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A server that accepts and never answers, or answers a byte at a time, must not hold the requests queued
    // behind it for ever.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, StallSeconds());
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, StallSeconds());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "tazel");
}

std::optional<std::string> StallOf(CURL* easy, CURLcode result, std::uint64_t bodyBytes)
{
    // No total time-out is set, so a time-out is the connection's or the stall rule's.
    if (result != CURLE_OPERATION_TIMEDOUT)
        return std::nullopt;
    char* where = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &where) == CURLE_OK && where)
        Stalled().Note(where);
    if (bodyBytes == 0)
        return NoAnswerReason();
    return "fewer than " + std::to_string(kStallBytesPerSecond) + " bytes a second for " +
        std::to_string(StallSeconds()) + " s";
}

std::optional<std::string> KnownStalled(const std::string& url)
{
    if (!Stalled().Holds(url))
        return std::nullopt;
    return NoAnswerReason();
}

} // namespace browserhost
