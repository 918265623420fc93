#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"

#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

// On a first start several parts of the application ask for the device's identifier at once (the
// file system's queue, the sync engine, the usage reports): they all get the one that stays.
TEST(DeviceUDID, FirstAsksAtOnceAllGetTheIdentifierThatIsKept) {
    testsupport::ScopedSandbox sandbox;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DeviceUDID::deleteUDIDFromKeychain();
        DeviceUDID::resetForTesting();
        constexpr int kThreads = 8;
        std::vector<std::optional<std::string>> got(kThreads);
        std::atomic<int> waiting{kThreads};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                waiting.fetch_sub(1);
                while (waiting.load() > 0) std::this_thread::yield();
                got[std::size_t(i)] = DeviceUDID::uniqueGlobalDeviceIdentifier();
            });
        for (auto& thread : threads) thread.join();
        const auto kept = DeviceUDID::readUDIDFromKeychain();
        ASSERT_TRUE(kept && !kept->empty());
        for (const auto& identifier : got)
            EXPECT_EQ(identifier, kept);
    }
    DeviceUDID::resetForTesting();
}
