#pragma once
// A session with the fake streaming server, as the protocol tests hold one.

#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// An interface with a session of the server, current in the engine (not marked connected, so
// replies come back as they are).
inline std::shared_ptr<ServerInterface> interfaceWithSession(const fakepellomar::PellomarServer& server) {
    auto interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
    EXPECT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);
    return interface;
}

} // namespace testsupport
