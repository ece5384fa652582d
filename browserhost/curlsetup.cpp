#include "browserhost/curlsetup.h"

#include "browserhost/urls.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include <sys/socket.h>

namespace browserhost {

namespace {

// The servers (scheme, host and port) a fetch stalled on, or was too slow on, in this process, each with what it
// did ("did not answer", ...).
class StalledServers {
public:
    void Note(const std::string& url, std::string what)
    {
        if (auto server = UrlServer(url)) {
            const std::lock_guard lock(mutex);
            servers.emplace(std::move(*server), std::move(what));
        }
    }
    // What the server of `url` did, when it stalled.
    std::optional<std::string> Of(const std::string& url) const
    {
        const auto server = UrlServer(url);
        if (!server)
            return std::nullopt;
        const std::lock_guard lock(mutex);
        const auto found = servers.find(*server);
        if (found == servers.end())
            return std::nullopt;
        return found->second;
    }

private:
    mutable std::mutex mutex;
    std::map<std::string, std::string> servers;
};

StalledServers& Stalled()
{
    static StalledServers stalled;
    return stalled;
}

// The stall time, and the line telling that the variable held a value not used.
struct StallSetting {
    long seconds = kDefaultStallSeconds;
    std::optional<std::string> notice;
};

const StallSetting& Setting()
{
    static const StallSetting setting = [] {
        StallSetting read;
        const char* text = std::getenv(kStallSecondsVariable);
        if (!text)
            return read;
        const std::string_view view(text);
        long value = 0;
        const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
        if (error != std::errc() || end != view.data() + view.size() || value < 1 || value > 3600) {
            read.notice = std::string(kStallSecondsVariable) + "=\"" + std::string(view) +
                "\" is not used (it takes a whole number of seconds from 1 to 3600): the stall time is " +
                std::to_string(kDefaultStallSeconds) + " s";
            return read;
        }
        read.seconds = value;
        return read;
    }();
    return setting;
}

std::string Seconds(long seconds)
{
    return std::to_string(seconds) + " s";
}

std::string FewerThan(long bytesPerSecond)
{
    return "fewer than " + std::to_string(bytesPerSecond) + " bytes a second";
}

std::string EffectiveUrl(CURL* easy)
{
    char* where = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &where) == CURLE_OK && where)
        return where;
    return {};
}

// The body bytes of the request under way and the microseconds since its first byte came (0 before it came).
struct Flow {
    curl_off_t bytes = 0;
    curl_off_t micros = 0;
};

Flow FlowOf(CURL* easy, curl_off_t bytes)
{
    curl_off_t first = 0;
    curl_off_t now = 0;
    if (curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &first) != CURLE_OK || first <= 0 ||
        curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &now) != CURLE_OK || now <= first)
        return {bytes, 0};
    return {bytes, now - first};
}

// Whether a fetch with `flow` breaks the rule for fetches too slow.
bool TooSlow(const Flow& flow)
{
    constexpr curl_off_t kMicros = 1000000;
    return flow.micros >= StallSeconds() * kMicros && flow.bytes * kMicros < kSlowBytesPerSecond * flow.micros;
}

int WatchPace(void* easy, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
{
    // Ends the transfer (CURLE_ABORTED_BY_CALLBACK, which nothing else of the host's causes).
    return TooSlow(FlowOf(static_cast<CURL*>(easy), received)) ? 1 : 0;
}

curl_socket_t OpenSocket(void* easy, curlsocktype, curl_sockaddr* address)
{
    // A redirect that leads to a server known dead ends here, before its connection is waited for: the
    // redirect is already the URL the transfer is on.
    if (Stalled().Of(EffectiveUrl(static_cast<CURL*>(easy))))
        return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype, address->protocol);
}

// Whether the answer of the request under way had come (its headers), not a redirect's that led to it.
bool AnswerCame(CURL* easy)
{
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status >= 100 && !(status >= 300 && status <= 399);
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
    return Setting().seconds;
}

std::optional<std::string> TakeStallSecondsNotice()
{
    static std::atomic<bool> told{false};
    if (!Setting().notice || told.exchange(true))
        return std::nullopt;
    return Setting().notice;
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
    // Nor one that sends just over the stall rule's pace.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WatchPace);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, easy);
    // Nor one a redirect leads to after it stalled once.
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, easy);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "tazel");
}

std::optional<std::string> StallOf(CURL* easy, CURLcode result, std::uint64_t bodyBytes)
{
    const std::string where = EffectiveUrl(easy);
    long redirects = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (result == CURLE_COULDNT_CONNECT) {
        // The connection OpenSocket refused: a redirect led to a server known dead.
        if (const auto what = Stalled().Of(where); what && redirects > 0)
            return "not asked: it leads to " + where + ", whose server " + *what;
        return std::nullopt;
    }
    std::string what;
    std::string reason;
    const std::string stall = Seconds(StallSeconds());
    const Flow flow = FlowOf(easy, static_cast<curl_off_t>(bodyBytes));
    if (result == CURLE_ABORTED_BY_CALLBACK && flow.bytes >= kStallBytesPerSecond * (flow.micros / 1000000)) {
        what = "sent " + FewerThan(kSlowBytesPerSecond);
        reason = FewerThan(kSlowBytesPerSecond) + " on average over " + stall;
    } else if (result == CURLE_OPERATION_TIMEDOUT || result == CURLE_ABORTED_BY_CALLBACK) {
        // No total time-out is set, so a time-out is the connection's or the stall rule's (which a fetch too
        // slow that also moved fewer than its bytes a second broke too).
        if (bodyBytes > 0) {
            what = "sent " + FewerThan(kStallBytesPerSecond);
            reason = FewerThan(kStallBytesPerSecond) + " for " + stall;
        } else if (AnswerCame(easy)) {
            what = "sent its headers, then nothing";
            reason = "its headers came, then nothing for " + stall;
        } else {
            what = "did not answer";
            reason = "no answer in " + stall;
        }
    } else {
        return std::nullopt;
    }
    // The server that stalled is the one the fetch was on: where the last redirect led.
    Stalled().Note(where, what);
    return redirects > 0 ? "it leads to " + where + ": " + reason : reason;
}

std::optional<std::string> KnownStalled(const std::string& url)
{
    const auto what = Stalled().Of(url);
    if (!what)
        return std::nullopt;
    return "not asked: its server " + *what;
}

std::string TooLargeWords()
{
    return "it holds more than " + std::to_string(kMaxFetchBytes >> 20) + " MiB, more than a download may";
}

namespace {

// The host and port of `url` (the scheme's port when none is given); empty when it cannot be parsed.
std::pair<std::string, std::string> HostAndPort(const std::string& url)
{
    std::pair<std::string, std::string> found;
    CURLU* parsed = curl_url();
    if (!parsed)
        return found;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
            found.first = part;
            curl_free(part);
        }
        part = nullptr;
        if (curl_url_get(parsed, CURLUPART_PORT, &part, CURLU_DEFAULT_PORT) == CURLUE_OK && part) {
            found.second = part;
            curl_free(part);
        }
    }
    curl_url_cleanup(parsed);
    return found;
}

// The Location of the last answer of a transfer, as its server wrote it, when that answer was a redirect. A
// redirect that could not be followed is counted, though no request went where it led: its answer is then the
// one before the last request.
std::optional<std::string> LocationOfLastAnswer(CURL* easy)
{
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    long redirects = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (status < 300 || status > 399)
        return std::nullopt;
    for (const int request : {-1, static_cast<int>(redirects) - 1}) {
        curl_header* location = nullptr;
        if (request >= -1 && curl_easy_header(easy, "Location", 0, CURLH_HEADER, request, &location) == CURLHE_OK &&
            location && location->value)
            return std::string(location->value);
    }
    return std::nullopt;
}

// The words of a failure that needs nothing of the transfer but its code.
const char* PlainWords(CURLcode result)
{
    switch (result) {
    case CURLE_OK:  // ended as done, yet without what was waited for
        return "no answer came";
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "no such proxy host";
    case CURLE_URL_MALFORMAT:
        return "not a URL that can be fetched";
    case CURLE_OPERATION_TIMEDOUT:
        return "no answer in time";
    case CURLE_GOT_NOTHING:
        return "the server closed the connection without answering";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return "the connection broke off";
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return "the server's answer is not one of HTTP";
    case CURLE_BAD_CONTENT_ENCODING:
        return "its packed content cannot be unpacked";
    case CURLE_PEER_FAILED_VERIFICATION:
        return "the server's certificate cannot be verified";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return "no secure connection could be made";
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
        return "the system's certificates cannot be used";
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return "the server refused the name and password";
    case CURLE_FILE_COULDNT_READ_FILE:
        return "no such file";
    case CURLE_READ_ERROR:
        return "it cannot be read";
    case CURLE_WRITE_ERROR:
        return "what came could not be kept";
    case CURLE_OUT_OF_MEMORY:
        return "out of memory";
    case CURLE_ABORTED_BY_CALLBACK:
        return "stopped";
    case CURLE_FAILED_INIT:
        return "the fetch could not be started";
    default:
        return nullptr;
    }
}

} // namespace

std::string FailureWords(CURL* easy, CURLcode result)
{
    const std::string where = EffectiveUrl(easy);
    long redirects = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    // Where a redirect led is part of the story of a failure there.
    const std::string led = redirects > 0 && !where.empty() ? "it leads to " + where + ": " : "";
    switch (result) {
    case CURLE_URL_MALFORMAT:
        // A redirect whose target is no URL (control bytes in it) was not followed: where it led is what its
        // answer's Location says, not the URL it came from.
        if (const auto location = LocationOfLastAnswer(easy))
            return "it leads to " + *location + ": " + PlainWords(result);
        break;
    case CURLE_COULDNT_CONNECT: {
        const auto [host, port] = HostAndPort(where);
        if (host.empty())
            return led + "cannot connect to its server";
        return led + "cannot connect to " + host + (port.empty() ? "" : " port " + port);
    }
    case CURLE_COULDNT_RESOLVE_HOST:
        return led + "no such host";
    case CURLE_TOO_MANY_REDIRECTS:
        return "more than " + std::to_string(kMaxRedirects) + " redirects";
    case CURLE_UNSUPPORTED_PROTOCOL: {
        // A redirect to another scheme is not followed: redirects stay on the web.
        char* next = nullptr;
        std::string target;
        if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next)
            target = next;
        const std::string scheme = UrlScheme(target.empty() ? where : target);
        if (!target.empty() || redirects > 0) {
            if (scheme == "file")
                return "it redirects to a local file, which a web world may not name";
            return "it redirects to " + (target.empty() ? where : target) + ", which is not fetched (only http and "
                   "https are)";
        }
        return scheme.empty() ? std::string("not an absolute URL")
                              : "its scheme \"" + scheme + "\" is not fetched here";
    }
    case CURLE_PARTIAL_FILE: {
        curl_off_t announced = -1;
        curl_off_t got = 0;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &got) == CURLE_OK && announced > got)
            return "the connection closed " + std::to_string(announced - got) + " bytes early";
        return "the connection closed before the end";
    }
    case CURLE_FILESIZE_EXCEEDED:
        return TooLargeWords();
    default:
        break;
    }
    if (const char* words = PlainWords(result))
        return led + words;
    return led + "the fetch failed (libcurl's code " + std::to_string(static_cast<int>(result)) + ")";
}

} // namespace browserhost
