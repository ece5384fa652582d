#pragma once
// The session part of every kit object and the base of every manager: the pointer to the session root and
// one getter and setter per manager, each forwarding to the session manager so that all objects of one
// session see one set of managers.

class OvexObject;
class OvexContainer;
class OvexSessionMgr;
class OvexPreferenceMgr;
class OvexInstantiationMgr;
class OvexExtensionMgr;
class OvexContainerMgr;
class OvexDragDropMgr;
class OvexFontMgr;
class OvexResourceMgr;
class OvexExceptionMgr;
class OvexRequestMgr;
class OvexFileMgr;
class OvexMultiMediaMgr;
class OvexOLEMgr;

class OvexSession {
public:
    explicit OvexSession(OvexSessionMgr* mgr) : sessionMgr(mgr) {}
    // Takes the source object's session manager.
    explicit OvexSession(OvexObject* source);
    OvexSession(const OvexSession&) = delete;
    OvexSession& operator=(const OvexSession&) = delete;

    virtual ~OvexSession() = default;
    // Copies the source object's session-manager pointer.
    virtual void AbsorbAttributes(OvexObject* source, int withClassIds);
    virtual OvexSessionMgr* pGetSessionMgr();
    // Every getter and setter below asks the session manager; without one they answer null.
    virtual OvexContainer* pGetSessionContainer();
    virtual OvexContainer* pGetAppContainer();
    virtual OvexPreferenceMgr* pGetOvexPreferenceMgr();
    virtual OvexInstantiationMgr* pGetOvexInstantiationMgr();
    virtual OvexExtensionMgr* pGetOvexExtensionMgr();
    virtual OvexContainerMgr* pGetOvexContainerMgr();
    virtual OvexDragDropMgr* pGetOvexDragDropMgr();
    virtual OvexFontMgr* pGetOvexFontMgr();
    virtual OvexResourceMgr* pGetOvexResourceMgr();
    virtual OvexExceptionMgr* pGetOvexExceptionMgr();
    virtual OvexRequestMgr* pGetOvexRequestMgr();
    virtual OvexFileMgr* pGetOvexFileMgr();
    virtual OvexMultiMediaMgr* pGetOvexMultiMediaMgr();
    virtual OvexOLEMgr* pGetOvexOLEMgr();
    virtual OvexContainer* pSetSessionContainer(OvexContainer* container);
    virtual OvexContainer* pSetAppContainer(OvexContainer* container);
    virtual OvexPreferenceMgr* pSetOvexPreferenceMgr(OvexPreferenceMgr* mgr);
    virtual OvexInstantiationMgr* pSetOvexInstantiationMgr(OvexInstantiationMgr* mgr);
    virtual OvexExtensionMgr* pSetOvexExtensionMgr(OvexExtensionMgr* mgr);
    virtual OvexContainerMgr* pSetOvexContainerMgr(OvexContainerMgr* mgr);
    virtual OvexDragDropMgr* pSetOvexDragDropMgr(OvexDragDropMgr* mgr);
    virtual OvexFontMgr* pSetOvexFontMgr(OvexFontMgr* mgr);
    virtual OvexResourceMgr* pSetOvexResourceMgr(OvexResourceMgr* mgr);
    virtual OvexExceptionMgr* pSetOvexExceptionMgr(OvexExceptionMgr* mgr);
    virtual OvexRequestMgr* pSetOvexRequestMgr(OvexRequestMgr* mgr);
    virtual OvexFileMgr* pSetOvexFileMgr(OvexFileMgr* mgr);
    virtual OvexMultiMediaMgr* pSetOvexMultiMediaMgr(OvexMultiMediaMgr* mgr);
    virtual OvexOLEMgr* pSetOvexOLEMgr(OvexOLEMgr* mgr);

private:
    OvexSessionMgr* sessionMgr = nullptr;
};
