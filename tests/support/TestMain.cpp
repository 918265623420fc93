// Entry point of every test program: assertions throw so tests can check their messages.
#include "Platform/Foundation/Assert.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    fnd::setAssertionHandler(fnd::throwingAssertionHandler);
    return RUN_ALL_TESTS();
}
