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
// The stall time without anything else said.
inline constexpr long kDefaultStallSeconds = 30;
// The variable that sets the stall time in whole seconds (tests shorten it).
inline constexpr char kStallSecondsVariable[] = "TAZEL_STALL_SECONDS";

// curl_global_init, once per process.
void InitCurlOnce();
// The stall time in seconds: kStallSecondsVariable when it holds a whole number from 1 to 3600, else
// kDefaultStallSeconds; read once per process.
long StallSeconds();
// Sets the URL and the shared options of `easy`: the schemes the request itself may use (lower case,
// comma-separated), redirects followed on http and https only, the body limit, no signals, the stall rule and
// the user agent.
void ConfigureWebTransfer(CURL* easy, const std::string& url, const std::string& schemes);

// A server that once stalled is not waited for again in the same run: a world naming a thousand inlines on a
// dead server would otherwise wait the stall time for each, one after another.
// The failure of a transfer that ended with `result` when it stalled (its server, after redirects, is then
// known dead for the rest of the run); nothing for any other end.
std::optional<std::string> StallOf(CURL* easy, CURLcode result, std::uint64_t bodyBytes);
// The failure of a fetch of `url` whose server stalled before in this run; nothing when it did not.
std::optional<std::string> KnownStalled(const std::string& url);

} // namespace browserhost
