#pragma once
// One fetch that the stand-alone communications handler hands to its helper program: the URL, the local file
// the data is to be written to, and the helper's status or reply text ("ERROR..." means failure). Texts of
// any length are kept whole.

#include "platform/win32/wintypes.h"

#include <string>

class OvexURLRequest {
public:
    explicit OvexURLRequest(HWND requester);
    virtual ~OvexURLRequest();
    OvexURLRequest(const OvexURLRequest&) = delete;
    OvexURLRequest& operator=(const OvexURLRequest&) = delete;

    // Each setter keeps a non-null text and returns the kept text.
    virtual char* lpszURL(const char* url);
    virtual char* lpszFile(const char* file);
    virtual char* lpszStatus(const char* status);
    virtual char* lpszGetURL();
    virtual char* lpszGetFile();
    virtual char* lpszGetStatus();

    HWND hwndGetRequester() const { return hwnd; }
    OvexURLRequest* pGetSelf() const { return self; }

private:
    std::string url;
    std::string file;
    std::string status;
    OvexURLRequest* self = this;
    HWND hwnd = nullptr;
};
