/*
 * Implements the session part that every kit object carries: one pointer to a session manager,
 * taken at construction or copied later by AbsorbAttributes. Every getter and setter forwards to
 * that manager and answers null when the pointer is null. The managers and containers of one
 * session are therefore stored once, in the session manager, and reached from any object.
 */
#include "kit/core/ovexsession.h"

#include "kit/core/ovexobject.h"
#include "kit/core/ovexsessionmgr.h"

// A null source leaves the pointer null, and every forwarding call then answers null until
// AbsorbAttributes is given a non-null source.
OvexSession::OvexSession(OvexObject* source) : sessionMgr(source != nullptr ? source->pGetSessionMgr() : nullptr) {}

// The second argument is ignored, and a null source keeps the pointer already held rather than
// clearing it.
void OvexSession::AbsorbAttributes(OvexObject* source, int)
{
    if (source != nullptr)
        sessionMgr = source->pGetSessionMgr();
}

// Returns the stored pointer even when it is null; it is the only member here that does not
// forward.
OvexSessionMgr* OvexSession::pGetSessionMgr() { return sessionMgr; }

// With the shown session manager this reads a plain field, which stays null until SetupSession or
// pSetSessionContainer fills it.
OvexContainer* OvexSession::pGetSessionContainer()
{
    return sessionMgr != nullptr ? sessionMgr->pGetSessionContainer() : nullptr;
}

OvexContainer* OvexSession::pGetAppContainer()
{
    return sessionMgr != nullptr ? sessionMgr->pGetAppContainer() : nullptr;
}

OvexPreferenceMgr* OvexSession::pGetOvexPreferenceMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexPreferenceMgr() : nullptr;
}

OvexInstantiationMgr* OvexSession::pGetOvexInstantiationMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexInstantiationMgr() : nullptr;
}

OvexExtensionMgr* OvexSession::pGetOvexExtensionMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexExtensionMgr() : nullptr;
}

OvexContainerMgr* OvexSession::pGetOvexContainerMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexContainerMgr() : nullptr;
}

OvexDragDropMgr* OvexSession::pGetOvexDragDropMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexDragDropMgr() : nullptr;
}

OvexFontMgr* OvexSession::pGetOvexFontMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexFontMgr() : nullptr;
}

// When this answers null, the session manager's path getters copy an empty string and its path
// setters and resource loading do nothing.
OvexResourceMgr* OvexSession::pGetOvexResourceMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexResourceMgr() : nullptr;
}

OvexExceptionMgr* OvexSession::pGetOvexExceptionMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexExceptionMgr() : nullptr;
}

OvexRequestMgr* OvexSession::pGetOvexRequestMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexRequestMgr() : nullptr;
}

OvexFileMgr* OvexSession::pGetOvexFileMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexFileMgr() : nullptr;
}

OvexMultiMediaMgr* OvexSession::pGetOvexMultiMediaMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexMultiMediaMgr() : nullptr;
}

OvexOLEMgr* OvexSession::pGetOvexOLEMgr()
{
    return sessionMgr != nullptr ? sessionMgr->pGetOvexOLEMgr() : nullptr;
}

// The result is whatever the session manager returns, which is the value just stored in the shown
// one. Without a manager the argument is dropped and null is returned, which looks the same as
// setting null.
OvexContainer* OvexSession::pSetSessionContainer(OvexContainer* container)
{
    return sessionMgr != nullptr ? sessionMgr->pSetSessionContainer(container) : nullptr;
}

OvexContainer* OvexSession::pSetAppContainer(OvexContainer* container)
{
    return sessionMgr != nullptr ? sessionMgr->pSetAppContainer(container) : nullptr;
}

OvexPreferenceMgr* OvexSession::pSetOvexPreferenceMgr(OvexPreferenceMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexPreferenceMgr(mgr) : nullptr;
}

OvexInstantiationMgr* OvexSession::pSetOvexInstantiationMgr(OvexInstantiationMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexInstantiationMgr(mgr) : nullptr;
}

OvexExtensionMgr* OvexSession::pSetOvexExtensionMgr(OvexExtensionMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexExtensionMgr(mgr) : nullptr;
}

OvexContainerMgr* OvexSession::pSetOvexContainerMgr(OvexContainerMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexContainerMgr(mgr) : nullptr;
}

OvexDragDropMgr* OvexSession::pSetOvexDragDropMgr(OvexDragDropMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexDragDropMgr(mgr) : nullptr;
}

OvexFontMgr* OvexSession::pSetOvexFontMgr(OvexFontMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexFontMgr(mgr) : nullptr;
}

// This replaces the session-wide pointer for every object of the session, not just this one, and
// the previous manager is not deleted.
OvexResourceMgr* OvexSession::pSetOvexResourceMgr(OvexResourceMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexResourceMgr(mgr) : nullptr;
}

OvexExceptionMgr* OvexSession::pSetOvexExceptionMgr(OvexExceptionMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexExceptionMgr(mgr) : nullptr;
}

OvexRequestMgr* OvexSession::pSetOvexRequestMgr(OvexRequestMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexRequestMgr(mgr) : nullptr;
}

OvexFileMgr* OvexSession::pSetOvexFileMgr(OvexFileMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexFileMgr(mgr) : nullptr;
}

OvexMultiMediaMgr* OvexSession::pSetOvexMultiMediaMgr(OvexMultiMediaMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexMultiMediaMgr(mgr) : nullptr;
}

// As with the other setters, nothing is stored when this object has no session manager.
OvexOLEMgr* OvexSession::pSetOvexOLEMgr(OvexOLEMgr* mgr)
{
    return sessionMgr != nullptr ? sessionMgr->pSetOvexOLEMgr(mgr) : nullptr;
}
