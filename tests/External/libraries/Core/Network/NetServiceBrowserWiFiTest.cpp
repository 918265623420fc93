#include "External/libraries/Core/Network/NetServiceBrowserWiFi.h"

#include "Platform/Foundation/NetService.h"
#include "Platform/Foundation/RunLoop.h"

#include "support/MainLoopWaits.h"
#include "support/ScopedServiceRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Events : NetServiceBrowserWiFiDelegate {
    std::vector<std::string> log; // "will", "+name", "-name", "stop"
    void netServiceBrowserWillSearch(NetServiceBrowserWiFi&) override { log.push_back("will"); }
    void netServiceBrowserDidFindService(NetServiceBrowserWiFi&, std::shared_ptr<fnd::NetService> s, bool) override {
        log.push_back("+" + s->name());
    }
    void netServiceBrowserDidRemoveService(NetServiceBrowserWiFi&, std::shared_ptr<fnd::NetService> s,
                                           bool) override {
        log.push_back("-" + s->name());
    }
    void netServiceBrowserDidStopSearch(NetServiceBrowserWiFi&) override { log.push_back("stop"); }
};

class NetServiceBrowserWiFiTest : public ::testing::Test {
protected:
    static bool runUntil(const std::function<bool()>& done) { return testsupport::turnMainLoopUntil(done); }

    testsupport::ScopedServiceRegistry registry_;
};

TEST_F(NetServiceBrowserWiFiTest, ServicesComeAndGoThroughFindAndRemoveAndStartTwiceIsOneSearch) {
    auto service = fnd::NetService::make("local.", "_pellomar._tcp.", "Den", 32400);
    service->publish();

    auto events = std::make_shared<Events>();
    auto browser = NetServiceBrowserWiFi::make();
    browser->setDelegate(events);
    browser->searchForServicesOfType("_pellomar._tcp.", "");
    browser->start(); // already searching: nothing happens
    ASSERT_TRUE(runUntil([&] { return events->log.size() == 2; }));
    EXPECT_EQ(events->log, (std::vector<std::string>{"will", "+Den"}));
    EXPECT_TRUE(browser->isSearching());
    EXPECT_FALSE(browser->finished());

    service->stop();
    ASSERT_TRUE(runUntil([&] { return events->log.size() == 3; }));
    EXPECT_EQ(events->log.back(), "-Den");

    browser->stop();
    EXPECT_EQ(events->log.back(), "stop");
    EXPECT_TRUE(browser->finished());
    EXPECT_FALSE(browser->error());

    // Starting again searches anew with the kept type and domain.
    service->publish();
    browser->start();
    ASSERT_TRUE(runUntil([&] { return events->log.back() == "+Den"; }));
    EXPECT_EQ(events->log[events->log.size() - 2], "will");
    EXPECT_FALSE(browser->finished());
}

TEST_F(NetServiceBrowserWiFiTest, ABadTypeEndsTheSearchAtOnceWithTheBadParameterCode) {
    for (const char* type : {"", "pellomar._tcp", "_pellomar._xyz.", "_p\xC3\xA9llomar._tcp.", "_._tcp",
                             "_averyveryverylongname._tcp"}) {
        auto events = std::make_shared<Events>();
        auto browser = NetServiceBrowserWiFi::make();
        browser->setDelegate(events);
        browser->searchForServicesOfType(type, "local.");
        EXPECT_TRUE(browser->finished()) << type;
        EXPECT_FALSE(browser->isSearching()) << type;
        ASSERT_TRUE(browser->error()) << type;
        EXPECT_EQ(browser->error()->code, kDNSServiceErr_BadParam);
        EXPECT_EQ(browser->error()->domain, "kNetServiceBrowserWiFiErrorDomain");
        EXPECT_EQ(events->log, (std::vector<std::string>{"stop"})) << type;
    }
}

} // namespace
