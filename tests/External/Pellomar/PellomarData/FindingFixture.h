#pragma once
// What the discovery and connection tests share: a sandbox, a service registry of the test's own,
// the manual clock, Wi-Fi, a free datagram port as the application's "TBUDPPort", fakes that make
// themselves found, and the statuses the engine posts.

#include "External/Pellomar/PellomarData/DiscoveryEngine.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsGeneral.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"

#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/ScopedSandbox.h"
#include "support/ScopedServiceRegistry.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/StreamingFinding.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Sends `bytes` to 127.0.0.1:port from `from` (any 127.x.y.z address names another machine).
inline void sendDatagram(const std::string& bytes, int port, const std::string& from = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
}

class FindingFixture : public ::testing::Test {
protected:
    using PellomarServer = fakepellomar::PellomarServer;
    using Status = fnd::Reachability::Status;

    FindingFixture() {
        fnd::environment::set("TAMBLOR_INFO_TBUDPPort", std::to_string(udpPort));
        fnd::environment::set("TAMBLOR_INFO_PellomarLookupHost", "http://127.0.0.1:9");
        fnd::Bundle::resetForTesting();
        InterfaceEngine::resetForTesting();
        Settings::resetForTesting();
        setProperties(0, 0, 0);
        fnd::Reachability::setOverrideStatus(Status::ReachableViaWiFi);
        std::filesystem::create_directories(media.path() / "Films");
        std::filesystem::create_directories(media.path() / "Shows");
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, kInterfaceEngineNotificationUpdatedStatus, nullptr, [this](const fnd::Notification& n) {
                posted.push_back(static_cast<int>(n.userInfo.at("status").integerValue()));
            });
    }
    ~FindingFixture() override {
        InterfaceEngine::resetForTesting();
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        fnd::Reachability::setOverrideStatus(std::nullopt);
        fnd::environment::unset("TAMBLOR_INFO_TBUDPPort");
        fnd::environment::unset("TAMBLOR_INFO_PellomarLookupHost");
        fnd::Bundle::resetForTesting();
    }

    static void setProperties(int lastKnownHost, int publicHost, int defaultTimeout) {
        Relaymark::sharedInstance().setApplicationProperties(
            {{"lastKnownHostTimeout", fnd::Value(lastKnownHost)},
             {"publicHostTimeout", fnd::Value(publicHost)},
             {"defaultTimeout", fnd::Value(defaultTimeout)}});
    }

    // A fake serving two folders; found through the registry under `name` (when given) and by
    // datagrams it sends when told (sendAnnouncement()).
    PellomarServer::Options fakeOptions(std::optional<std::string> name = std::nullopt) const {
        PellomarServer::Options o;
        o.media = media.path().string();
        o.registryName = std::move(name);
        o.udpPort = udpPort;
        o.udpInterval = 0;
        return o;
    }

    // Turns the main loop until `done`, waiting for other threads without moving the clock, as long
    // as that takes.
    static bool waitFor(const std::function<bool()>& done) { return testsupport::turnMainLoopUntil(done); }
    // Turns the main loop and moves the clock in 0.1 s steps (at most `limit` seconds of it) until
    // `done`: for what waits on both other threads and short delays. Once the clock has moved that
    // far, the loop turns without moving it, however long the other threads take.
    bool settle(const std::function<bool()>& done, double limit = 3) {
        for (double moved = 0; moved < limit; moved += 0.1) {
            if (fnd::RunLoop::main().runUntil(done, 0.3)) return true;
            clock.advance(0.1);
        }
        return testsupport::turnMainLoopUntil(done);
    }
    // Moves the clock `seconds` in 0.1 s steps, turning the loop a little at each.
    void pump(double seconds) {
        for (double moved = 0; moved < seconds - 1e-9; moved += 0.1) {
            fnd::RunLoop::main().runUntil([] { return false; }, 0.02);
            clock.advance(0.1);
        }
        fnd::RunLoop::main().runUntil([] { return false; }, 0.02);
    }
    static InterfaceEngine& engine() { return InterfaceEngine::sharedInstance(); }
    static DiscoveryEngine& discovery() { return DiscoveryEngine::sharedInstance(); }
    static SettingsGeneral& general() { return Settings::sharedInstance().general(); }
    bool statusIs(int status) const { return engine().status() == status; }

    testsupport::ScopedSandbox sandbox;
    testsupport::ScopedServiceRegistry registry;
    testsupport::ManualClock clock;
    testsupport::TempDir media;
    const int udpPort = freeDatagramPort();
    std::vector<int> posted; // statuses posted, main thread
};

} // namespace testsupport
