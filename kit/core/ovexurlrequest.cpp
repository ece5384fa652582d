#include "kit/core/ovexurlrequest.h"

#include <cstring>

namespace {

// Copies a text that fits whole; a longer one is cut when `cut` allows, else the buffer is emptied.
template <std::size_t N> char* Keep(std::array<char, N>& buffer, const char* text, bool cut)
{
    if (text) {
        std::size_t n = std::strlen(text);
        if (n >= N)
            n = cut ? N - 1 : 0;
        std::memcpy(buffer.data(), text, n);
        buffer[n] = '\0';
    }
    return buffer.data();
}

} // namespace

OvexURLRequest::OvexURLRequest(HWND requester) : hwnd(requester) {}
OvexURLRequest::~OvexURLRequest() = default;

char* OvexURLRequest::lpszURL(const char* text) { return Keep(url, text, false); }
char* OvexURLRequest::lpszFile(const char* text) { return Keep(file, text, false); }
char* OvexURLRequest::lpszStatus(const char* text) { return Keep(status, text, true); }
char* OvexURLRequest::lpszGetURL() { return url.data(); }
char* OvexURLRequest::lpszGetFile() { return file.data(); }
char* OvexURLRequest::lpszGetStatus() { return status.data(); }
