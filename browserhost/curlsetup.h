#pragma once
// The libcurl set-up every fetch of the host shares: one global start, and the options of a transfer from the
// web (schemes, redirects that stay on the web, the body limit, certificates verified as libcurl does by
// default).

#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace browserhost {

// The largest body a fetch accepts.
inline constexpr std::uint64_t kMaxFetchBytes = 256ull * 1024 * 1024;
// Redirects a fetch follows before it fails.
inline constexpr long kMaxRedirects = 5;

// curl_global_init, once per process.
void InitCurlOnce();
// Sets the URL and the shared options of `easy`: the schemes the request itself may use (lower case,
// comma-separated), redirects followed on http and https only, the body limit, no signals, a connection time-out
// and the user agent.
void ConfigureWebTransfer(CURL* easy, const std::string& url, const std::string& schemes);

} // namespace browserhost
