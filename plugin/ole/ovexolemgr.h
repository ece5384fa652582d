#pragma once
// The session's OLE manager: it starts OLE when the build is recent enough, keeps the start record only when
// OLE started, and stops OLE again when it goes. It also asks for the largest message queue the system grants.

#include "kit/core/ovexsession.h"

// OLE start states.
inline constexpr int OLE_INIT_WRONG_MAJOR = 1;
inline constexpr int OLE_INIT_OLD_MINOR = 2;
inline constexpr int OLE_INIT_FAILED = 3;
inline constexpr int OLE_INIT_STARTED = 4;

// The OLE build the system needs: 23.639 or a later minor number.
inline constexpr unsigned OLE_BUILD_MAJOR = 23;
inline constexpr unsigned OLE_BUILD_MINOR = 639;

// The message queue asked for first; each refusal asks for this many fewer, down to 0.
inline constexpr int OLE_MESSAGE_QUEUE_SIZE = 96;
inline constexpr int OLE_MESSAGE_QUEUE_STEP = 8;

struct OvexOLEInit {
    // Reads the build version and calls OleInitialize only for a build the system can use.
    OvexOLEInit();

    int nState = 0;
};

class OvexOLEMgr : public OvexSession {
public:
    explicit OvexOLEMgr(OvexSessionMgr* mgr);
    ~OvexOLEMgr() override;

    // The start record; null when OLE did not start.
    OvexOLEInit* pGetOLEInit() const { return pOLEInit; }

private:
    OvexOLEInit* pOLEInit = nullptr;
};
