#pragma once
// Opens the rendering kit for a test and closes it after, with the error code cleared.

#include <gtest/gtest.h>

#include "platform/renderkit/renderkit.h"

class KitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rkOpen("MSWindows"));
        rkClearError();
    }
    void TearDown() override
    {
        rkClose();
        rkClearError();
    }
};
