#pragma once
// A message handler: an invisible object among a container's children that gets a share of the container's
// messages, so that behaviour can be added to a container without deriving from it (the communications, chat
// and OLE handlers derive from it). A MessageProc result of 0 consumes a message; any other value passes it
// on. A handler that does not take a message hands it to the next open plain handler among its following
// siblings.

#include "kit/core/ovexobject.h"
#include "kit/core/ovexobjectdeathhooks.h"

class OvexMessageHandler : public OvexObject {
public:
    // The object constructor, then: mode 0, closed, opened automatically with its container, class id ORed
    // with CID_MESSAGEHANDLER, and the container manager's chosen object as its chosen object.
    OvexMessageHandler(unsigned int classId, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    // The object copy form; the chosen and child objects start null.
    OvexMessageHandler(OvexObject* source, OvexContainer* parent, OvexObject* after, OvexSessionMgr* mgr);
    ~OvexMessageHandler() override;

    // Copies nothing when `withClassIds` is 0 (a handler's settings are its own); otherwise as an object.
    void AbsorbAttributes(OvexObject* source, int withClassIds) override;
    OvexObject* Clone(OvexContainer* parent, OvexObject* after) override;
    // A plain handler consumes nothing: the message goes on along the chain.
    LRESULT MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Marks the handler open and busy; the arguments are not used.
    int Open(int method, int mode, int reserved1, int reserved2, RECT* rect) override;
    void Close() override;

    virtual void pSetChosenObject(OvexObject* object);
    virtual OvexObject* pGetChosenObject();
    virtual void pSetChildObject(OvexObject* object);
    virtual OvexObject* pGetChildObject();

    // Gives the message to the first following sibling whose class id is exactly CID_MESSAGEHANDLER and that
    // is open, and returns its answer; 1 (not consumed) when there is none.
    LRESULT ContinueMessageHandlerBroadCast(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void ForgetDying(OvexObject* dying);

    // The object the handler was made for (the object chosen when it was created).
    OvexObject* pChosenObject = nullptr;
    // An object the handler works on; set by its users.
    OvexObject* pChildObject = nullptr;
    // Neither pointer outlives its object.
    OvexObjectDeathHook deathHook{[this](OvexObject* dying) { ForgetDying(dying); }};
};
