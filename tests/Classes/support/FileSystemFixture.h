#pragma once
// An account file system in a fresh sandbox on the manual clock, with the iCloud daemon and the
// settings at their defaults; and a recorder of the file system's notifications with the thread
// each came on.

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/FileCoordinator.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquityDaemon.h"

#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace testsupport {

using fnd::FileManager;
using FolderList = QNFileSystem::FolderList;

inline constexpr const char* kAccount = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kOtherAccount = "fedcba9876543210fedcba9876543210";

struct Posted {
    std::string name;
    fnd::Dictionary userInfo;
    bool onMainThread = false;
};

// Every notification of the file system's family, with the thread it came on.
class NotificationRecorder {
public:
    NotificationRecorder() {
        for (const char* name :
             {QNFileSystem::kLocalRootFolderReloadedNotification,
              QNFileSystem::kCloudRootFolderReloadedNotification,
              QNFileSystem::kTBSyncRootFolderReloadedNotification,
              QNFileSystem::kRootFolderReloadedNotification, QNFileSystem::kRefreshViewsNotification,
              QNFileSystem::kPurgeSubItemsNotification, QNFileSystem::kQNCloudFileStoreWasChanged,
              QNFileSystem::kMigrationCompleted, kRefreshFile}) {
            fnd::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const fnd::Notification& n) {
                    std::lock_guard guard(lock_);
                    posted_.push_back({n.name, n.userInfo, fnd::RunLoop::isMainThread()});
                });
        }
    }
    ~NotificationRecorder() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<Posted> take() {
        std::lock_guard guard(lock_);
        return std::exchange(posted_, {});
    }
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (const auto& p : take())
            result.push_back(p.name);
        return result;
    }
    std::size_t count(const std::string& name) {
        std::lock_guard guard(lock_);
        return std::count_if(posted_.begin(), posted_.end(), [&](const Posted& p) { return p.name == name; });
    }

private:
    std::mutex lock_;
    std::vector<Posted> posted_;
};

inline std::vector<std::string> titles(const FolderList& folders) {
    std::vector<std::string> result;
    for (const auto& folder : folders)
        result.push_back(folder->relativePath());
    return result;
}

inline std::vector<std::string> childPaths(Folder& folder) {
    std::vector<std::string> result;
    for (const auto& child : folder.mediaSubItems())
        result.push_back(child->relativePath());
    return result;
}

class FileSystemFixture : public ::testing::Test {
protected:
    FileSystemFixture() {
        ApplicationCategories::resetForTesting();
        FileStore::resetForTesting();
        FileStore::useAsSingleton(false);
        fnd::UbiquityDaemon::resetForTesting();
        QNFileSystem::setSettingsAccessors(nullptr, nullptr);
    }
    ~FileSystemFixture() override {
        if (fileSystem) release(fileSystem);
        QNFileSystem::setCurrentAccountFileSystem(nullptr);
        QNFileSystem::setSettingsAccessors(nullptr, nullptr);
        fnd::RunLoop::main().runPending();
        fnd::UbiquityDaemon::resetForTesting();
        FileStore::resetForTesting();
        ApplicationCategories::resetForTesting();
    }

    // Lets whatever the file system queued finish (it may wait for the main loop) and lets it go.
    void release(std::shared_ptr<QNFileSystem>& fs) {
        std::weak_ptr<CloudFileStore> cloud = fs->cloudFileStore();
        fs->stopListeningForChanges();
        settle(*fs);
        fs.reset();
        fnd::RunLoop::main().runPending();
        // Work already under way in the iCloud store (a batch of query results, a download pass)
        // holds it until it is through the container, and may wait for the main loop on its way
        // out; the sandbox goes after it.
        testsupport::turnMainLoopUntil([&] { return cloud.expired(); });
    }
    static void settle(QNFileSystem& fs) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        fs.fileSystemQueue()->async([done] { *done = true; });
        testsupport::turnMainLoopUntil([&] { return done->load(); });
    }
    static bool waitFor(const std::function<bool()>& condition) {
        return testsupport::turnMainLoopUntil(condition);
    }
    // A file system whose iCloud store is connected.
    std::shared_ptr<QNFileSystem> connected(const std::string& id = kAccount) {
        auto fs = QNFileSystem::create(id);
        EXPECT_TRUE(fs);
        if (!fs) return nullptr;
        EXPECT_TRUE(waitFor([&] { return fs->cloudStatus() == QNFileSystem::CloudStatusConnected; }));
        // The connection's own notification is delivered before the test starts listening.
        settle(*fs);
        fnd::RunLoop::main().runPending();
        return fs;
    }
    static void write(FileStoreProtocol& store, const std::string& path, std::string_view content = "x") {
        ASSERT_TRUE(store.storeFile(path, fnd::Data(content.begin(), content.end())));
    }
    std::string cloudRoot(const std::string& id = kAccount) const {
        return fnd::Sandbox::icloudRoot() + "/" + QNFileSystem::kCloudContainerIdentifier + "/Media/" + id;
    }
    // Another process writing into the container: its own coordinator, no presenter.
    void writeAsAnotherWriter(const std::string& relative, std::string_view content = "other") const {
        fnd::FileCoordinator coordinator;
        const std::string path = cloudRoot() + "/" + relative;
        ASSERT_TRUE(coordinator.coordinateWritingItemAtURL(
            fnd::URL::fileURLWithPath(path, false), 0, [&](const fnd::URL& url) {
                FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(url.path()), true);
                FileManager::writeData(url.path(), content, false);
            }));
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::ManualClock clock;
    std::shared_ptr<QNFileSystem> fileSystem;
};

} // namespace testsupport
