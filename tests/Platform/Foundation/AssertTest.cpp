#include "Platform/Foundation/Assert.h"

#include <gtest/gtest.h>

TEST(Assert, FailingAssertionReachesTheHandlerWithItsMessage) {
    try {
        FND_ASSERT(1 + 1 == 3, "Nothing should be accessing the full path directly");
        FAIL() << "the assertion did not fire";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "Nothing should be accessing the full path directly");
    }
}

TEST(Assert, HoldingConditionDoesNothing) { EXPECT_NO_THROW(FND_ASSERT(true, "never")); }
