// Entry point of every test program: assertions throw so tests can check their messages, and the
// sandbox lives in a directory of this run, never in the user's real data root; logging is quiet
// (TAMBLOR_LOG=debug brings it back).
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Sandbox.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    fnd::setAssertionHandler(fnd::throwingAssertionHandler);
    fnd::setLogLevel(fnd::LogLevel::Off);
    testsupport::TempDir sandbox;
    fnd::Sandbox::configure(sandbox.file("home"));
    return RUN_ALL_TESTS();
}
