#pragma once
// One fetch that the stand-alone communications handler hands to its helper program: the URL, the local file
// the data is to be written to, and the helper's status or reply text ("ERROR..." means failure), each in a
// buffer of its own that the helper's side writes into.

#include "platform/win32/wintypes.h"

#include <array>
#include <cstddef>

class OvexURLRequest {
public:
    explicit OvexURLRequest(HWND requester);
    virtual ~OvexURLRequest();
    OvexURLRequest(const OvexURLRequest&) = delete;
    OvexURLRequest& operator=(const OvexURLRequest&) = delete;

    // The size of each of the three buffers: callers may write up to 1023 characters and the end into the
    // buffer a getter returns.
    static constexpr std::size_t BUFFER_SIZE = 1024;

    // Each setter keeps a non-null text and returns the buffer. A status longer than 1023 characters is cut;
    // a URL or file name that long is not kept (the buffer is emptied): a part of it would name another
    // resource or file.
    virtual char* lpszURL(const char* url);
    virtual char* lpszFile(const char* file);
    virtual char* lpszStatus(const char* status);
    virtual char* lpszGetURL();
    virtual char* lpszGetFile();
    virtual char* lpszGetStatus();

    HWND hwndGetRequester() const { return hwnd; }
    OvexURLRequest* pGetSelf() const { return self; }

private:
    std::array<char, BUFFER_SIZE> url{};
    std::array<char, BUFFER_SIZE> file{};
    std::array<char, BUFFER_SIZE> status{};
    OvexURLRequest* self = this;
    HWND hwnd = nullptr;
};
