// Message handlers: their defaults, the chain along which a message travels among sibling handlers, and
// the chosen object that never outlives its object.

#include "kit/bare_tree.h"
#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexmessagehandler.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A handler that takes every message (its class id is still exactly CID_MESSAGEHANDLER).
class Consumer : public OvexMessageHandler {
public:
    using OvexMessageHandler::OvexMessageHandler;
    // Takes every message by returning 0 and counts it, so a test can tell which handler in the
    // chain received a message.
    LRESULT MessageProc(HWND, UINT, WPARAM, LPARAM) override
    {
        ++taken;
        return 0;
    }
    int taken = 0;
};

class MessageHandler : public BareTree {
protected:
    // Creates a handler of type T under the tree root, optionally opened with zero geometry.
    template <class T = OvexMessageHandler>
    T* Handler(bool open)
    {
        auto* handler = new T(0u, root.get(), nullptr, &session);
        if (open)
            handler->Open(0, 0, 0, 0, nullptr);
        return handler;
    }
};

} // namespace

TEST_F(MessageHandler, StartsClosedAndOpensWithItsContainer)
{
    OvexMessageHandler* handler = Handler(false);
    EXPECT_EQ(handler->nGetClassID(), CID_MESSAGEHANDLER);
    // A new handler is closed but styled auto-open. Open sets both the open and busy bits, and
    // Close clears both.
    EXPECT_EQ(handler->nGetState() & OBJECT_STATE_OPEN, 0);
    EXPECT_NE(handler->nGetStyle() & OBJECT_STYLE_AUTO_OPEN, 0);
    handler->Open(0, 0, 0, 0, nullptr);
    EXPECT_EQ(handler->nGetState() & (OBJECT_STATE_OPEN | OBJECT_STATE_BUSY), OBJECT_STATE_OPEN | OBJECT_STATE_BUSY);
    handler->Close();
    EXPECT_EQ(handler->nGetState() & (OBJECT_STATE_OPEN | OBJECT_STATE_BUSY), 0);
}

TEST_F(MessageHandler, ClosedSiblingsAndOtherObjectsPassAndTheFirstZeroConsumes)
{
    OvexMessageHandler* first = Handler(true);
    new OvexObject(CID_OBJECT, root.get(), nullptr, &session);
    Handler<Consumer>(false);
    // The open first handler passes the message on. The plain object and the closed consumer are
    // skipped, so 1 comes back.
    EXPECT_EQ(first->MessageProc(nullptr, WM_COMMAND, 1, 0), 1) << "nobody open takes it";

    Consumer* consumer = Handler<Consumer>(true);
    EXPECT_EQ(first->MessageProc(nullptr, WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(consumer->taken, 1);

    // A handler with a further class id bit is not a plain handler of the chain.
    auto* other = new Consumer(static_cast<unsigned int>(CID_MESSAGEHANDLER | 0x1000), root.get(), first, &session);
    // Although this consumer is open, the broadcast skips it because of the extra class id bit,
    // and the plain consumer takes the message instead.
    other->Open(0, 0, 0, 0, nullptr);
    EXPECT_EQ(first->ContinueMessageHandlerBroadCast(nullptr, WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(other->taken, 0);
    EXPECT_EQ(consumer->taken, 2);
    // Called on the last sibling, the broadcast finds no one and returns 1.
    EXPECT_EQ(consumer->ContinueMessageHandlerBroadCast(nullptr, WM_COMMAND, 1, 0), 1) << "no sibling follows";
}

TEST_F(MessageHandler, TheChosenObjectIsTakenAtBirthAndForgottenAtItsDeath)
{
    auto* chosen = new OvexObject(CID_OBJECT, root.get(), nullptr, &session);
    // The handler takes the container manager's chosen object when it is constructed.
    containerMgr.SetChosenObject(chosen);
    OvexMessageHandler* handler = Handler(false);
    EXPECT_EQ(handler->pGetChosenObject(), chosen);
    auto* worked = new OvexObject(CID_OBJECT, root.get(), nullptr, &session);
    handler->pSetChildObject(worked);
    // Deleting the chosen and child objects clears the handler's pointers to them, so neither is
    // left dangling.
    delete chosen;
    delete worked;
    EXPECT_EQ(handler->pGetChosenObject(), nullptr);
    EXPECT_EQ(handler->pGetChildObject(), nullptr);

    // A clone made after the chosen object is gone has no chosen object.
    OvexObject* copy = handler->Clone(root.get(), handler);
    EXPECT_EQ(static_cast<OvexMessageHandler*>(copy)->pGetChosenObject(), nullptr);
}

TEST_F(MessageHandler, AbsorbsAttributesOnlyWithClassIds)
{
    OvexMessageHandler* handler = Handler(false);
    handler->SetTitle("OVEXCOMMUNICATIONS");
    OvexObject source(CID_OBJECT, nullptr, nullptr, &session);
    source.SetTitle("other");
    char title[32];
    // Flag 0 leaves the title unchanged; flag 1 copies the source's title.
    handler->AbsorbAttributes(&source, 0);
    EXPECT_STREQ(handler->GetTitle(title, sizeof title), "OVEXCOMMUNICATIONS");
    handler->AbsorbAttributes(&source, 1);
    EXPECT_STREQ(handler->GetTitle(title, sizeof title), "other");
}
