#pragma once
// The kit started with every manager on a window layer, message queue and scripted message boxes of their
// own, and shut down after: what most tests of the kit stand on. A test's own SetUp calls this one first and
// returns when it failed; its own TearDown undoes its own things, then calls this one.

#include "kit/core/ovexkit.h"
#include "kit/core/ovexsessionmgr.h"
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

class StartedKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowLayer();
        mgr = QxInitializeOvexKit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(mgr, nullptr);
    }
    void TearDown() override
    {
        UninitOvexKit(mgr);
        ResetWindowLayer();
    }

    OvexSessionMgr* mgr = nullptr;

private:
    static void ResetWindowLayer()
    {
        win32::ResetWindows();
        win32::ResetMessageQueue();
        win32::ResetMessageBoxes();
    }
};
