#include "Platform/Foundation/Reachability.h"

#include "Platform/Foundation/NotificationCenter.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

using fnd::Reachability;
using Status = fnd::Reachability::Status;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reachability::resetForTesting();
        fnd::NotificationCenter::resetForTesting();
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, fnd::kReachabilityChangedNotification, nullptr, [this](const fnd::Notification& n) {
                auto* monitor = static_cast<const Reachability*>(n.object);
                posts.emplace_back(monitor, monitor->currentReachabilityStatus());
            });
    }
    void TearDown() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        Reachability::resetForTesting();
    }

    testsupport::ManualClock clock;
    std::vector<std::pair<const Reachability*, Status>> posts;
};

TEST_F(ReachabilityTest, OverrideFixesEveryMonitorsAnswer) {
    auto internet = Reachability::reachabilityForInternetConnection();
    auto wifi = Reachability::reachabilityForLocalWiFi();
    auto host = Reachability::reachabilityWithHostName("lookup.example.org");
    struct {
        Status fixed;
        Status internet;
        Status localWiFi;
    } cases[] = {
        {Status::ReachableViaWiFi, Status::ReachableViaWiFi, Status::ReachableViaWiFi},
        {Status::ReachableViaWWAN, Status::ReachableViaWWAN, Status::NotReachable},
        {Status::NotReachable, Status::NotReachable, Status::NotReachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fixed));
        Reachability::setOverrideStatus(c.fixed);
        EXPECT_EQ(internet->currentReachabilityStatus(), c.internet);
        EXPECT_EQ(host->currentReachabilityStatus(), c.internet);
        EXPECT_EQ(wifi->currentReachabilityStatus(), c.localWiFi);
        EXPECT_EQ(internet->isReachable(), c.internet != Status::NotReachable);
    }
    EXPECT_TRUE(posts.empty()); // nobody started a notifier

    // Back to the machine's interfaces: the monitors agree, and local Wi-Fi is never cellular.
    Reachability::setOverrideStatus(std::nullopt);
    EXPECT_EQ(host->currentReachabilityStatus(), internet->currentReachabilityStatus());
    EXPECT_NE(wifi->currentReachabilityStatus(), Status::ReachableViaWWAN);
}

TEST_F(ReachabilityTest, StartedNotifiersPostChangesWithThemselvesAsSender) {
    auto internet = Reachability::reachabilityForInternetConnection();
    auto wifi = Reachability::reachabilityForLocalWiFi();
    EXPECT_TRUE(internet->startNotifier());
    EXPECT_TRUE(internet->startNotifier()); // once is enough
    EXPECT_TRUE(wifi->startNotifier());

    Reachability::setOverrideStatus(Status::ReachableViaWWAN);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0],
              std::make_pair(static_cast<const Reachability*>(internet.get()), Status::ReachableViaWWAN));
    EXPECT_EQ(posts[1], std::make_pair(static_cast<const Reachability*>(wifi.get()), Status::NotReachable));

    // The periodic check finds nothing new and stays quiet.
    clock.advance(60);
    EXPECT_EQ(posts.size(), 2u);

    wifi->stopNotifier();
    Reachability::setOverrideStatus(Status::NotReachable);
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[2],
              std::make_pair(static_cast<const Reachability*>(internet.get()), Status::NotReachable));

    // A monitor that is gone posts nothing.
    internet.reset();
    Reachability::setOverrideStatus(Status::ReachableViaWiFi);
    EXPECT_EQ(posts.size(), 3u);
    EXPECT_STREQ(fnd::kReachabilityChangedNotification, "kNetworkReachabilityChangedNotification");
}

} // namespace
