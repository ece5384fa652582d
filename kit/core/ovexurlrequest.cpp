#include "kit/core/ovexurlrequest.h"

namespace {

char* Keep(std::string& field, const char* text)
{
    if (text)
        field = text;
    return field.data();
}

} // namespace

OvexURLRequest::OvexURLRequest(HWND requester) : hwnd(requester) {}
OvexURLRequest::~OvexURLRequest() = default;

char* OvexURLRequest::lpszURL(const char* text) { return Keep(url, text); }
char* OvexURLRequest::lpszFile(const char* text) { return Keep(file, text); }
char* OvexURLRequest::lpszStatus(const char* text) { return Keep(status, text); }
char* OvexURLRequest::lpszGetURL() { return url.data(); }
char* OvexURLRequest::lpszGetFile() { return file.data(); }
char* OvexURLRequest::lpszGetStatus() { return status.data(); }
