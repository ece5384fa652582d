// The base message handler and the chain along which a message travels between handlers.

#include "kit/core/ovexmessagehandler.h"

#include "kit/core/classids.h"
#include "kit/core/ovexcontainermgr.h"

// The class id is ORed with CID_MESSAGEHANDLER, but ContinueMessageHandlerBroadCast compares class
// ids for equality, so a derived handler whose own id adds further bits is passed over by the
// chain.
OvexMessageHandler::OvexMessageHandler(unsigned int classId, OvexContainer* parent, OvexObject* after,
                                       OvexSessionMgr* mgr)
    : OvexObject(classId | static_cast<unsigned int>(CID_MESSAGEHANDLER), parent, after, mgr)
{
    // The handler starts closed, and only Open makes it a target of the chain; the auto-open style
    // is what has its container open it.
    nSetMode(0);
    SetStateFlagOff(OBJECT_STATE_OPEN);
    SetStyleFlagOn(OBJECT_STYLE_AUTO_OPEN);
    // Without a container manager the chosen object stays null.
    if (OvexContainerMgr* containerMgr = pGetOvexContainerMgr())
        pChosenObject = containerMgr->GetChosenObject();
}

// OvexObject's constructor calls AbsorbAttributes(source, 0) while the object is still an
// OvexObject, so OvexObject's own version runs: titles, flags and rectangles are copied even
// though this class's override copies nothing for 0.
OvexMessageHandler::OvexMessageHandler(OvexObject* source, OvexContainer* parent, OvexObject* after,
                                       OvexSessionMgr* mgr)
    : OvexObject(source, parent, after, mgr)
{
}

// Neither pointer is owned: the chosen object is only dropped, never deleted.
OvexMessageHandler::~OvexMessageHandler() { pChosenObject = nullptr; }

void OvexMessageHandler::AbsorbAttributes(OvexObject* source, int withClassIds)
{
    if (withClassIds != 0)
        OvexObject::AbsorbAttributes(source, withClassIds);
}

OvexObject* OvexMessageHandler::Clone(OvexContainer* parent, OvexObject* after)
{
    // Goes through the copy form, so the clone's chosen and child objects start null.
    return new OvexMessageHandler(this, parent, after, pGetSessionMgr());
}

LRESULT OvexMessageHandler::MessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ContinueMessageHandlerBroadCast(hwnd, msg, wParam, lParam);
}

int OvexMessageHandler::Open(int, int, int, int, RECT*)
{
    // Open and Close set and clear the same two bits, so a closed handler is neither open nor
    // busy.
    SetStateFlagOn(OBJECT_STATE_OPEN | OBJECT_STATE_BUSY);
    Paint(1, nullptr, nullptr);
    return 0;
}

void OvexMessageHandler::Close() { SetStateFlagOff(OBJECT_STATE_OPEN | OBJECT_STATE_BUSY); }

void OvexMessageHandler::pSetChosenObject(OvexObject* object) { pChosenObject = object; }

OvexObject* OvexMessageHandler::pGetChosenObject() { return pChosenObject; }

void OvexMessageHandler::pSetChildObject(OvexObject* object) { pChildObject = object; }

OvexObject* OvexMessageHandler::pGetChildObject() { return pChildObject; }

LRESULT OvexMessageHandler::ContinueMessageHandlerBroadCast(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only following siblings are searched, and only the first open one is called; any handler
    // after it is reached only if that one continues the chain in turn.
    for (OvexObject* next = pGetNextSibling(); next != nullptr; next = next->pGetNextSibling()) {
        if (next->nGetClassID() == CID_MESSAGEHANDLER && (next->nGetState() & OBJECT_STATE_OPEN) != 0)
            return next->MessageProc(hwnd, msg, wParam, lParam);
    }
    return 1;
}

void OvexMessageHandler::ForgetDying(OvexObject* dying)
{
    // The death hook calls this for every dying object, so both pointers are checked each time.
    if (pChosenObject == dying)
        pChosenObject = nullptr;
    if (pChildObject == dying)
        pChildObject = nullptr;
}
