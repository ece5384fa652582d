#pragma once
// Communications handlers: message handlers in a frame that turn the kit's URL commands into fetches. The
// base passes inline and link requests to its container; the browser-hosted handler fetches through the
// host's plug-in services and resolves URLs through the host's DDE service; the stand-alone handler hands
// each fetch to a helper program as an OvexURLRequest.

#include "kit/core/ovexmessagehandler.h"
#include "interfaces/npapi.h"

#include <cstddef>

class OvexURLRequest;

// Handler type names of the factory and the title the function table finds its handler by.
inline constexpr char HANDLER_COMMUNICATIONS[] = "OVEXCOMMUNICATIONS";
inline constexpr char HANDLER_NETSCAPE_COMMUNICATIONS[] = "OVEXNETSCAPECOMMUNICATIONS";
inline constexpr char HANDLER_STANDALONE_COMMUNICATIONS[] = "OVEXSTANDALONECOMMUNICATIONS";
// The OLE library's download handler, made when no plug-in handler is there to fetch.
inline constexpr char HANDLER_OLE_AUTOMATION[] = "OVEXOLEAUTOMATION";

// Asks the host's DDE service for the absolute URL of `relative` against `base`. `out` (of `capacity`
// bytes) gets the answer without its quotes when it fits, else it is left empty.
void DdeResolveURL(const char* base, const char* relative, char* out, std::size_t capacity = 1024);

class OvexCommunicationsHandler : public OvexMessageHandler {
public:
    OvexCommunicationsHandler(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    OvexCommunicationsHandler(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);

    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;

    virtual void Comm_GetURL(char* url);

protected:
    // CMD_GETINLINEURL: the parent container retrieves the URL.
    void GetInlineURL(LPARAM lParam);
    // CMD_OPENURL: a link within the shown world moves to its viewpoint; any other opens in the container.
    void OpenURLCommand(LPARAM lParam);
};

class OvexNetscapeCommunicationsHandler : public OvexCommunicationsHandler {
public:
    OvexNetscapeCommunicationsHandler(unsigned int classId, OvexContainer* parent, OvexObject* after,
        OvexSessionMgr* mgr);
    OvexNetscapeCommunicationsHandler(OvexObject* source, OvexContainer* parent, OvexObject* after,
        OvexSessionMgr* mgr);

    void AbsorbAttributes(OvexObject* source, int withClassIds) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;
    void ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity) override;

    using OvexCommunicationsHandler::Comm_GetURL;
    virtual void Comm_GetURL(char* url, int inlineFetch);

    NPNetscapeFuncs* pNetscapeFuncs = nullptr;
    NPP pNPInstance = nullptr;
    NPWindow* pNPWindow = nullptr;
    int bInlinePending = 0;
    HWND hwndCallback = nullptr;

private:
    void RequestDone(LPARAM lParam);
    void EndRefusedInline();
};

class OvexStandaloneCommunicationsHandler : public OvexCommunicationsHandler {
public:
    OvexStandaloneCommunicationsHandler(unsigned int classId, OvexContainer* parent, OvexObject* after,
        OvexSessionMgr* mgr);
    OvexStandaloneCommunicationsHandler(OvexObject* source, OvexContainer* parent, OvexObject* after,
        OvexSessionMgr* mgr);
    ~OvexStandaloneCommunicationsHandler() override;

    void AbsorbAttributes(OvexObject* source, int withClassIds) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;
    void ResolveURL(const char* base, const char* relative, char* out, std::size_t capacity) override;
    void Comm_GetURL(char* url) override;

    // The point at which a request reaches the helper program; nothing is done here.
    virtual LRESULT Comm_MessageProc(void* hwnd, unsigned msg, long wParam, long lParam);

    OvexURLRequest* pGetRequest() const { return pRequest; }
    int nGetInlineFlag() const { return nInline; }

private:
    void HelperReply();
    void HelperStatus(LPARAM lParam);

    OvexURLRequest* pRequest = nullptr;
    int nInline = 0;
};
