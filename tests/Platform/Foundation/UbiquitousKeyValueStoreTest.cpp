#include "Platform/Foundation/UbiquitousKeyValueStore.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "support/ManualClock.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using fnd::UbiquitousKeyValueStore;
using fnd::Value;
using Store = UbiquitousKeyValueStore;

struct Change {
    const void* store;
    std::int64_t reason;
    std::vector<std::string> keys;
    std::thread::id thread;
};

// Two simulated devices sharing one iCloud root, with the external-change notifications each
// store posts recorded.
class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override {
        token_ = fnd::NotificationCenter::defaultCenter().addObserver(
            this, Store::kDidChangeExternallyNotification, nullptr, [this](const fnd::Notification& n) {
                Change change{n.object,
                              n.userInfo.at(Store::kChangeReasonKey).integerValue(),
                              {},
                              std::this_thread::get_id()};
                if (const fnd::Array* keys = n.userInfo.at(Store::kChangedKeysKey).array())
                    for (const Value& key : *keys)
                        change.keys.push_back(key.stringValue());
                changes_.push_back(change);
            });
    }
    void TearDown() override { fnd::NotificationCenter::defaultCenter().removeObserver(token_); }

    std::string sharedFile() const { return fnd::Sandbox::icloudRoot() + "/KeyValueStore/shared.plist"; }

    testsupport::ManualClock clock_;
    testsupport::ScopedSandbox sandbox_;
    fnd::ObserverToken token_ = 0;
    std::vector<Change> changes_;
};

TEST_F(KeyValueStoreTest, DevicesSeeEachOthersValuesAfterSynchronizing) {
    Store phone(sharedFile()), tablet(sharedFile());
    const fnd::Data security{1, 2, 3};
    EXPECT_TRUE(tablet.objectForKey("sync").isNull()); // the tablet has read the (empty) server copy

    phone.setData(security, "settingsSecurity");
    phone.setString("sync", "sync");
    tablet.setString("tablet's", "settingsQNGeneral");
    EXPECT_EQ(phone.dataForKey("settingsSecurity"), security);
    ASSERT_TRUE(tablet.synchronize());
    EXPECT_FALSE(tablet.dataForKey("settingsSecurity")); // not sent yet

    ASSERT_TRUE(phone.synchronize());
    EXPECT_EQ(phone.stringForKey("settingsQNGeneral"), "tablet's");
    ASSERT_TRUE(tablet.synchronize());
    EXPECT_EQ(tablet.dataForKey("settingsSecurity"), security);
    EXPECT_EQ(tablet.stringForKey("sync"), "sync");

    // Each store announces what came from the other, on the main thread, after synchronize().
    EXPECT_TRUE(changes_.empty());
    fnd::RunLoop::main().runPending();
    ASSERT_EQ(changes_.size(), 2u);
    EXPECT_EQ(changes_[0].store, &phone);
    EXPECT_EQ(changes_[0].reason, Store::ServerChange);
    EXPECT_EQ(changes_[0].keys, (std::vector<std::string>{"settingsQNGeneral"}));
    EXPECT_EQ(changes_[1].store, &tablet);
    EXPECT_EQ(changes_[1].keys, (std::vector<std::string>{"settingsSecurity", "sync"}));

    // Removals travel too; a synchronize with nothing new announces nothing.
    phone.removeObjectForKey("sync");
    ASSERT_TRUE(phone.synchronize());
    ASSERT_TRUE(tablet.synchronize());
    ASSERT_TRUE(tablet.synchronize());
    fnd::RunLoop::main().runPending();
    ASSERT_EQ(changes_.size(), 3u);
    EXPECT_EQ(changes_[2].keys, (std::vector<std::string>{"sync"}));
    EXPECT_TRUE(tablet.objectForKey("sync").isNull());
    EXPECT_EQ(Store(sharedFile()).dictionaryRepresentation().size(), 2u); // what a restart reads
}

TEST_F(KeyValueStoreTest, ThisDevicesUnsentValueIsSentRatherThanReplaced) {
    Store phone(sharedFile()), tablet(sharedFile());
    phone.setLongLong(1, "count");
    tablet.setLongLong(2, "count");
    ASSERT_TRUE(phone.synchronize());
    ASSERT_TRUE(tablet.synchronize()); // the later writer wins, as on the server
    ASSERT_TRUE(phone.synchronize());
    EXPECT_EQ(tablet.longLongForKey("count"), 2);
    EXPECT_EQ(phone.longLongForKey("count"), 2);
    fnd::RunLoop::main().runPending();
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0].store, &phone);
}

TEST_F(KeyValueStoreTest, TheDaemonHookStoresTheValuesAndPostsAtOnceOnTheMainThread) {
    Store store(sharedFile());
    store.setString("local, never sent", "settingsSecurity");
    store.setString("stale", "settingsSkellow");
    const fnd::Data security{9, 9};

    store.simulateExternalChange(Store::InitialSyncChange, {"settingsSecurity", "settingsSkellow"},
                                 {{"settingsSecurity", Value(security)}});

    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0].store, &store);
    EXPECT_EQ(changes_[0].reason, Store::InitialSyncChange);
    EXPECT_EQ(changes_[0].keys, (std::vector<std::string>{"settingsSecurity", "settingsSkellow"}));
    EXPECT_EQ(store.dataForKey("settingsSecurity"), security);
    EXPECT_TRUE(store.objectForKey("settingsSkellow").isNull()); // changed without a value: removed
    EXPECT_EQ(Store(sharedFile()).dataForKey("settingsSecurity"), security);

    // The server's value stays when this device synchronizes next.
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(Store(sharedFile()).dataForKey("settingsSecurity"), security);
}

TEST_F(KeyValueStoreTest, TheDaemonHookCalledElsewhereDeliversOnTheMainThread) {
    Store store(sharedFile());
    std::thread daemon([&] {
        store.simulateExternalChange(Store::AccountChange, {}, {});
        store.simulateExternalChange(Store::QuotaViolationChange, {"iCloudHistory"}, {});
    });
    daemon.join();
    EXPECT_TRUE(changes_.empty());
    fnd::RunLoop::main().runPending();
    ASSERT_EQ(changes_.size(), 2u);
    EXPECT_EQ(changes_[0].reason, Store::AccountChange);
    EXPECT_TRUE(changes_[0].keys.empty());
    EXPECT_EQ(changes_[1].reason, Store::QuotaViolationChange);
    for (const Change& change : changes_)
        EXPECT_EQ(change.thread, std::this_thread::get_id());
}

TEST_F(KeyValueStoreTest, DefaultStoreLivesUnderTheICloudRoot) {
    EXPECT_TRUE(Store::isAvailable());
    Store& store = Store::defaultStore();
    EXPECT_EQ(&Store::defaultStore(), &store);
    EXPECT_EQ(store.path(), fnd::Sandbox::icloudRoot() + "/KeyValueStore/com.brellix.tamblor2.plist");
    store.setObject(Value(fnd::Array{"a"}), "iCloudHistory");
    store.setBool(true, "flag");
    store.setDouble(1.5, "ratio");
    ASSERT_TRUE(store.synchronize());
    Store::resetForTesting();
    Store& restarted = Store::defaultStore();
    EXPECT_EQ(restarted.objectForKey("iCloudHistory"), Value(fnd::Array{"a"}));
    EXPECT_TRUE(restarted.boolForKey("flag"));
    EXPECT_EQ(restarted.doubleForKey("ratio"), 1.5);
    Store::resetForTesting();
}

} // namespace
