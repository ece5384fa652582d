/*
 * Checks the kit's one error slot: rkSetError keeps only the first positive code until
 * rkClearError, returns the code it keeps, and failing kit calls fill the slot.
 */
#include "kitfixture.h"

namespace {

TEST(KitErrorTest, KeepsTheFirstErrorUntilCleared)
{
    rkClearError();
    EXPECT_EQ(0, rkGetError());
    EXPECT_EQ(13, rkSetError(13));
    EXPECT_EQ(13, rkSetError(5)); // a later error does not replace it
    EXPECT_EQ(13, rkGetError());
    rkClearError();
    EXPECT_EQ(0, rkSetError(0)); // zero and negative values are no errors
    EXPECT_EQ(0, rkSetError(-4));
    EXPECT_EQ(5, rkSetError(5));
    rkClearError();
}

TEST(KitErrorTest, CodesAboveTheLastAreKeptAsTheLast)
{
    // Each pair is a code given and the code kept: 70 and 71 stand as given, and anything larger
    // is kept as 71.
    const int cases[][2] = {{70, 70}, {71, 71}, {72, 71}, {75, 71}, {81, 71}, {1 << 30, 71}};
    for (auto [given, kept] : cases) {
        rkClearError();
        EXPECT_EQ(kept, rkSetError(given)) << given;
    }
    rkClearError();
}

TEST(KitErrorTest, FailingCallsSetTheError)
{
    rkClearError();
    EXPECT_EQ(0, rkOpen("NoSuchDevice"));
    EXPECT_EQ(static_cast<int>(RkError::BadDevice), rkGetError());
    rkClearError();
    EXPECT_EQ(0, rkDestroyClump(nullptr));
    EXPECT_EQ(static_cast<int>(RkError::NullArgument), rkGetError());
    rkClearError();
}

} // namespace
