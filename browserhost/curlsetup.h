#pragma once
// The libcurl set-up every fetch of the host shares: one global start, the options of a transfer from the web
// (schemes, redirects that stay on the web, the body limit, certificates verified as libcurl does by default,
// the stall rule), and the servers found dead in this run.

#include <curl/curl.h>

#include <cstdint>
#include <optional>
#include <string>

namespace browserhost {

// The largest body a fetch accepts.
inline constexpr std::uint64_t kMaxFetchBytes = 256ull * 1024 * 1024;
// Redirects a fetch follows before it fails.
inline constexpr long kMaxRedirects = 5;
// A fetch stalls when it makes no connection within the stall time, or moves fewer than these bytes a second
// for the whole stall time.
inline constexpr long kStallBytesPerSecond = 10;
// A fetch is too slow when, the stall time or more after its first byte came, it has moved fewer than these
// bytes a second on average since that byte: a server that sends just enough not to stall would otherwise hold
// the requests queued behind it for ever. A download at a slow modem's 2 KB a second always passes.
inline constexpr long kSlowBytesPerSecond = 1000;
// The stall time without anything else said.
inline constexpr long kDefaultStallSeconds = 30;
// The variable that sets the stall time in whole seconds (tests shorten it).
inline constexpr char kStallSecondsVariable[] = "TAZEL_STALL_SECONDS";

// curl_global_init, once per process.
void InitCurlOnce();
// The stall time in seconds: kStallSecondsVariable when it holds a whole number from 1 to 3600, else
// kDefaultStallSeconds; read once per process.
long StallSeconds();
// The line telling that kStallSecondsVariable holds a value that is not used, and the stall time used instead;
// answered once per process, nothing when the variable is unset or used.
std::optional<std::string> TakeStallSecondsNotice();
// Sets the URL and the shared options of `easy`: the schemes the request itself may use (lower case,
// comma-separated), redirects followed on http and https only, the body limit, no signals, the stall rule, the
// rule for fetches too slow, no connection to a server that stalled before (a redirect may lead to one) and the
// user agent.
void ConfigureWebTransfer(CURL* easy, const std::string& url, const std::string& schemes);

// A server that once stalled, or was too slow, is not waited for again in the same run: a world naming a
// thousand inlines on a dead server, or on one that redirects to a dead server, would otherwise wait the stall
// time for each, one after another.
// The failure of a transfer that ended with `result` when it stalled or was too slow (its server, after
// redirects, is then known dead for the rest of the run), or was led by a redirect to a server known dead;
// nothing for any other end.
std::optional<std::string> StallOf(CURL* easy, CURLcode result, std::uint64_t bodyBytes);
// The failure of a fetch of `url` whose server stalled before in this run; nothing when it did not.
std::optional<std::string> KnownStalled(const std::string& url);

// Why a transfer that ended with `result` (not CURLE_OK) failed, in the host's own words for a person, from the
// code and what `easy` knows of the transfer (its server, where its redirects led, the bytes still to come):
// "cannot connect to 127.0.0.1 port 8024", "no such host", "more than 5 redirects", ... Every fetch tells its
// failures this way, never in libcurl's text. A failure after a redirect names where it led, as the stall rule's
// lines do.
std::string FailureWords(CURL* easy, CURLcode result);
// The failure of a download past kMaxFetchBytes.
std::string TooLargeWords();

} // namespace browserhost
