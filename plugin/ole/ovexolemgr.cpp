/*
 * Starts OLE for a session when the system's build qualifies, keeps the start record only when OLE
 * started, and undoes the start when the manager is deleted. A static registration object gives
 * the kit this manager's maker and deleter while the library is loaded, and withdraws them on
 * unload.
 */
#include "plugin/ole/ovexolemgr.h"

#include "kit/core/ovexcreators.h"
#include "platform/ole/ole.h"
#include "platform/win32/messages.h"

#include <new>

OvexOLEInit::OvexOLEInit()
{
    const DWORD version = OleBuildVersion();
    // Example: build 23.700 starts OLE, while 24.x fails the major check and 23.500 the minor one;
    // neither of those calls OleInitialize.
    if (HIWORD(version) != OLE_BUILD_MAJOR)
        nState = OLE_INIT_WRONG_MAJOR;
    else if (LOWORD(version) < OLE_BUILD_MINOR)
        nState = OLE_INIT_OLD_MINOR;
    else if (FAILED(OleInitialize(nullptr)))
        nState = OLE_INIT_FAILED;
    else
        nState = OLE_INIT_STARTED;
}

OvexOLEMgr::OvexOLEMgr(OvexSessionMgr* mgr) : OvexSession(mgr)
{
    auto* init = new (std::nothrow) OvexOLEInit;
    if (init && init->nState == OLE_INIT_STARTED)
        pOLEInit = init;
    else
        delete init;
    // Sizes tried: 96, 88, and so on down to 8, then 0; the loop stops at the first size granted,
    // or once 0 is refused.
    for (int size = OLE_MESSAGE_QUEUE_SIZE; !SetMessageQueue(size) && size > 0;)
        size = size > OLE_MESSAGE_QUEUE_STEP ? size - OLE_MESSAGE_QUEUE_STEP : 0;
}

OvexOLEMgr::~OvexOLEMgr()
{
    if (!pOLEInit)
        return;
    if (pOLEInit->nState == OLE_INIT_STARTED)
        OleUninitialize();
    delete pOLEInit;
}

namespace {

OvexOLEMgr* MakeOLEMgr(OvexSessionMgr* mgr) { return new (std::nothrow) OvexOLEMgr(mgr); }
void DeleteOLEMgr(OvexOLEMgr* mgr) { delete mgr; }

// The kit's session set-up makes the OLE manager through this library while it is loaded.
struct OLEMgrRegistration {
    OLEMgrRegistration() { ovexkit::RegisterOLEMgrCreator(&MakeOLEMgr, &DeleteOLEMgr); }
    ~OLEMgrRegistration() { ovexkit::RegisterOLEMgrCreator(nullptr, nullptr); }
};
const OLEMgrRegistration registration;

} // namespace
