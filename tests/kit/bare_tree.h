#pragma once
// A kit with no windows and no resources: a handle array, a session and its container manager, and a root
// container that objects are added to, for tests of objects and the tree they form.

#include "kit/containers/ovexcontainer.h"
#include "kit/core/classids.h"
#include "kit/core/handlearray.h"
#include "kit/core/ovexcontainermgr.h"
#include "kit/core/ovexsessionmgr.h"

#include <gtest/gtest.h>

#include <memory>

class BareTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeHandleArray();
        session.pSetOvexContainerMgr(&containerMgr);
        root = std::make_unique<OvexContainer>(CID_CONTAINER, nullptr, nullptr, &session);
    }
    void TearDown() override
    {
        root.reset();
        DeleteHandleArray();
    }

    // A plain object, the last child of `parent` or the one after `after`.
    OvexObject* Add(OvexContainer* parent, OvexObject* after = nullptr)
    {
        return new OvexObject(CID_OBJECT, parent, after, &session);
    }

    OvexSessionMgr session;
    OvexContainerMgr containerMgr{&session};
    std::unique_ptr<OvexContainer> root;
};
