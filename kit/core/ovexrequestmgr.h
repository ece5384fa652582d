#pragma once
// The hook through which other software can supply files and handle requests. By itself it does nothing;
// a derived manager replaces the operations it serves.

#include "kit/core/ovexsession.h"
#include "platform/win32/wintypes.h"

// Size of the block hGetTextBlock makes.
inline constexpr unsigned REQUEST_TEXT_BLOCK_SIZE = 256;

class OvexRequestMgr : public OvexSession {
public:
    explicit OvexRequestMgr(OvexSessionMgr* mgr);
    ~OvexRequestMgr() override = default;

    virtual void RequestObject(void* requester, int kind, void* data);
    virtual void RequestFile(const char* file);
    // Every request message a container receives (WM_OVEXREQUEST).
    virtual void HandleRequest(LPARAM lParam);
    virtual void CancelRequest(void* requester);
    // A new 256-byte moveable, zeroed block holding `text` (cut to fit, always terminated); null for an
    // empty text.
    virtual HGLOBAL hGetTextBlock(const char* text);
    virtual int nAnswerRequest(void* requester, int kind, void* data, LPARAM lParam);
};
