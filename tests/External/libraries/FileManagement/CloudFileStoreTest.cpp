#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileCoordinator.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquityContainer.h"
#include "Platform/Foundation/UbiquityDaemon.h"

#include "support/Command.h"
#include "support/EscapingStorePaths.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using fnd::FileCoordinator;
using fnd::FileManager;
using fnd::UbiquityContainer;
using fnd::UbiquityDaemon;
using fnd::URL;
using Lists = std::vector<std::vector<std::string>>;

constexpr const char* kContainer = "R4WM2ZT7QH.com.brellix.tamblor2";

fnd::Data bytes(std::string_view text) {
    return fnd::Data(text.begin(), text.end());
}

class RecordingDelegate : public CloudFileStoreDelegate {
public:
    void cloudFileStoreWasChanged(const std::shared_ptr<CloudFileStore>&,
                                  std::vector<std::string> changes) override {
        std::lock_guard guard(mutex_);
        if (fnd::RunLoop::isMainThread()) calledOnMainThread_ = true;
        lists_.push_back(std::move(changes));
    }
    std::size_t count() const {
        std::lock_guard guard(mutex_);
        return lists_.size();
    }
    Lists lists() const {
        std::lock_guard guard(mutex_);
        return lists_;
    }
    std::vector<std::string> last() const {
        std::lock_guard guard(mutex_);
        return lists_.empty() ? std::vector<std::string>{} : lists_.back();
    }
    bool calledOnMainThread() const {
        std::lock_guard guard(mutex_);
        return calledOnMainThread_;
    }

private:
    mutable std::mutex mutex_;
    Lists lists_;
    bool calledOnMainThread_ = false;
};

class CloudFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationCategories::resetForTesting();
        UbiquityDaemon::resetForTesting();
        CloudFileStore::setNetworkActivityIndicatorAccessors(nullptr, nullptr);
        store_ = std::make_shared<CloudFileStore>("Media/A", kContainer);
        ASSERT_TRUE(store_->ubiquityContainerURL());
        root_ = store_->ubiquityContainerURL()->path();
        delegate_ = std::make_shared<RecordingDelegate>();
        store_->setDelegate(delegate_);
        store_->setDelegateFrequency(1.0);
        auto& center = fnd::NotificationCenter::defaultCenter();
        center.addObserver(this, CloudFileStore::kCloudFileDownloadStarted, nullptr,
                           [this](const fnd::Notification&) { ++started_; });
        center.addObserver(this, CloudFileStore::kCloudFileDownloadFinished, nullptr,
                           [this](const fnd::Notification&) { ++finished_; });
    }
    void TearDown() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        if (store_) store_->stopListening();
        // A pass still running finishes before the store goes.
        testsupport::turnMainLoopUntil([&] { return store_.use_count() == 1; });
        store_.reset();
        UbiquityDaemon::resetForTesting();
        ApplicationCategories::resetForTesting();
    }

    std::string item(const std::string& relative) const { return root_ + "/" + relative; }
    void write(const std::string& relative, std::string_view content = "x") const {
        ASSERT_TRUE(
            FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(item(relative)), true));
        ASSERT_TRUE(FileManager::writeData(item(relative), content, false));
    }
    // Another writer of the container (another process or device): its own coordinator, no presenter.
    void writeAsAnotherWriter(const std::string& relative, std::string_view content = "other") const {
        FileCoordinator coordinator;
        ASSERT_TRUE(coordinator.coordinateWritingItemAtURL(
            URL::fileURLWithPath(item(relative), false), 0, [&](const URL& url) {
                FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(url.path()), true);
                FileManager::writeData(url.path(), content, false);
            }));
    }
    void deleteAsAnotherWriter(const std::string& relative) const {
        FileCoordinator coordinator;
        ASSERT_TRUE(coordinator.coordinateWritingItemAtURL(
            URL::fileURLWithPath(item(relative), false), FileCoordinator::WritingForDeleting,
            [](const URL& url) { FileManager::removeItem(url.path()); }));
    }
    // Moves the manual clock to `seconds` after the store started listening, once the store is
    // through the query's last batch: until then the query holds its updates back, and a change
    // made meanwhile would wait for an interval the test never reaches.
    void advanceTo(double seconds) {
        store_->drainForTesting();
        clock_.advance(seconds - clock_.elapsed());
    }
    bool waitForLists(std::size_t count) {
        return testsupport::turnMainLoopUntil([&] { return delegate_->count() >= count; });
    }
    bool waitForPasses(int count) {
        return testsupport::turnMainLoopUntil([&] { return store_->downloadPasses() >= count; });
    }
    bool waitFor(const std::function<bool()>& condition) { return testsupport::turnMainLoopUntil(condition); }

    testsupport::ScopedSandbox sandbox_;
    testsupport::ManualClock clock_;
    std::shared_ptr<CloudFileStore> store_;
    std::shared_ptr<RecordingDelegate> delegate_;
    std::string root_;
    std::atomic<int> started_{0};
    std::atomic<int> finished_{0};
};

TEST_F(CloudFileStoreTest, FilesLiveInTheContainerFolderOfTheAccount) {
    EXPECT_EQ(root_, fnd::Sandbox::icloudRoot() + "/" + kContainer + "/Media/A");
    EXPECT_TRUE(FileManager::isDirectory(root_));

    ASSERT_TRUE(store_->storeFile("Photos/2012/a.jpg", bytes("photo")));
    auto content = store_->getFile("Photos/2012/a.jpg");
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, bytes("photo"));
    EXPECT_EQ(store_->allFiles(), std::vector<std::string>{"Photos"});
    EXPECT_EQ(store_->allFilesInSubFolder(""), store_->allFiles());
    EXPECT_EQ(store_->allFilesInSubFolder("Photos"), std::vector<std::string>{"2012"});
    EXPECT_EQ(store_->allFilesInSubFolderOptions("Photos/2012", 4)->at(0).path(), item("Photos/2012/a.jpg"));
    EXPECT_EQ(store_->countOfFilesInSubFolderOptions("Photos/2012", 4), 1u);
    EXPECT_EQ(store_->fileSize("Photos/2012/a.jpg"), 5u);
    EXPECT_TRUE(store_->isDirectory("Photos"));
    EXPECT_TRUE(store_->hasFile("Photos/2012/a.jpg"));
    EXPECT_EQ(store_->allFilesContainingName("A.JP"), std::vector<std::string>{"Photos/2012/a.jpg"});
    EXPECT_TRUE(store_->containsActualFiles());
    EXPECT_EQ(store_->unsafeFullPathForFile("Photos"), item("Photos"));
    EXPECT_EQ(store_->urlForFile("Photos")->path(), item("Photos"));

    EXPECT_TRUE(store_->moveFile("Photos/2012/a.jpg", "Album/a.jpg"));
    ASSERT_TRUE(store_->storeFile("Photos/b.jpg", bytes("b")));
    EXPECT_FALSE(store_->moveFile("Photos/b.jpg", "Album/a.jpg"));
    const std::string source = sandbox_.dir().file("import.jpg");
    ASSERT_TRUE(FileManager::writeData(source, std::string_view("import"), false));
    int reports = 0;
    EXPECT_TRUE(store_->copyFullPath(source, "Imports/c.jpg", [&](bool ok) { reports += ok ? 1 : 100; }));
    EXPECT_FALSE(store_->moveFullPath(source, "Imports/c.jpg", [&](bool ok) { reports += ok ? 1 : 10; }));
    EXPECT_TRUE(store_->moveFullPath(source, "Imports/d.jpg"));
    EXPECT_EQ(reports, 11);

    EXPECT_TRUE(store_->symlinkFullPath(item("Album/a.jpg"), "Links/a.jpg"));
    EXPECT_TRUE(store_->isSymlink("Links/a.jpg"));
    EXPECT_TRUE(FileManager::attributesOfItem(item("Links/a.jpg")).has_value()); // at the path given

    store_->setExtendedAttribute("Album", fnd::Value("Trip"), "title");
    EXPECT_EQ(store_->getExtendedAttribute("Album", "title"), fnd::Value("Trip"));
    auto kind =
        testsupport::runCommand("getfattr --only-values -n user.title_CLASS " +
                                testsupport::shellQuote(item("Album")) + " 2>/dev/null | od -An -tx1");
    EXPECT_EQ(kind.output, " 01\n");
    store_->removeExtendedAttribute("Album", "title");
    EXPECT_FALSE(store_->getExtendedAttribute("Album", "title").has_value());

    const auto created = fnd::Date::fromUnix(1'200'000'000);
    store_->setDate(created, "Album/a.jpg", FileStoreProtocol::kCreationDate);
    EXPECT_EQ(store_->fileDate("Album/a.jpg", FileStoreProtocol::kCreationDate), created);

    EXPECT_TRUE(store_->deleteFile("Album"));
    EXPECT_FALSE(store_->hasFile("Album"));
    EXPECT_TRUE(store_->deleteFile("Album")); // already gone

    int protectedCalls = 0;
    store_->protectedReadAtPath("Photos/b.jpg", [&] { ++protectedCalls; });
    store_->protectedWriteAtPath("Photos/b.jpg", [&] { ++protectedCalls; });
    store_->bulkWriteProtectionForBlock([&] { ++protectedCalls; });
    EXPECT_EQ(protectedCalls, 3);
}

TEST_F(CloudFileStoreTest, FixedAnswersIdentityAndArchive) {
    EXPECT_FALSE(store_->supportsFullPathForFile());
    EXPECT_TRUE(store_->supportsExternalURLs());
    EXPECT_TRUE(store_->isShareOwner("Photos"));
    EXPECT_TRUE(store_->isLocalFileUploaded("a.jpg"));
    EXPECT_FALSE(store_->folderIsShared("Photos"));
    EXPECT_EQ(store_->quota(), nullptr);
    try {
        store_->fullPathForFile("a.jpg");
        ADD_FAILURE() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_EQ(std::string(failure.what())
                      .rfind("fullPathForFile should never be called for [CloudFileStore]", 0),
                  0u);
    }

    write("a b.jpg");
    EXPECT_TRUE(store_->externalURLForFile("a b.jpg")->isFileURL());
    fnd::environment::set("TAMBLOR_INFO_UbiquityPublishingBaseURL", "http://127.0.0.1:9/p");
    EXPECT_EQ(store_->externalURLForFile("a b.jpg")->absoluteString(),
              std::string("http://127.0.0.1:9/p/") + kContainer + "/Media/A/a%20b.jpg");
    fnd::environment::unset("TAMBLOR_INFO_UbiquityPublishingBaseURL");

    auto sameContainer = std::make_shared<CloudFileStore>("Media/B", kContainer);
    auto otherContainer = std::make_shared<CloudFileStore>("Media/A", "OTHER.container");
    FileStore::resetForTesting();
    FileStore::useAsSingleton(false);
    auto local = FileStore::create("Media/A", 0, true);
    EXPECT_TRUE(store_->isEqualToFileStore(sameContainer.get()));
    EXPECT_FALSE(store_->isEqualToFileStore(otherContainer.get()));
    EXPECT_FALSE(store_->isEqualToFileStore(local.get()));
    EXPECT_FALSE(local->isEqualToFileStore(store_.get()));
    FileStore::resetForTesting();

    fnd::Data archive = fnd::Coder::archivedData(store_);
    auto plist = fnd::Value::fromPlistData(archive);
    ASSERT_TRUE(plist);
    EXPECT_EQ((*plist)["$root"]["directory"], fnd::Value("Media/A"));
    EXPECT_EQ((*plist)["$root"]["cloudID"], fnd::Value(kContainer));
    auto decoded = fnd::Coder::unarchiveObject<CloudFileStore>(archive, {"CloudFileStore"});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->ubiquityContainerURL()->path(), root_);

    try {
        CloudFileStore("Media/A", "");
        ADD_FAILURE() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "cloudID can not be nil");
    }

    // Without iCloud there is no root, and nothing works.
    UbiquityDaemon::setAvailable(false);
    CloudFileStore offline("Media/A", kContainer);
    EXPECT_FALSE(offline.ubiquityContainerURL());
    EXPECT_FALSE(offline.storeFile("a.jpg", bytes("x")));
    EXPECT_FALSE(offline.allFiles().has_value());
}

TEST_F(CloudFileStoreTest, EscapingPathsAreRefused) {
    testsupport::expectEscapingPathsRefused(*store_, root_, sandbox_.dir().file("outside"));
    // The store's directory itself may not climb out of the container.
    auto escaping = std::make_shared<CloudFileStore>("../../elsewhere", kContainer);
    EXPECT_FALSE(escaping->ubiquityContainerURL());
    EXPECT_FALSE(escaping->storeFile("a.jpg", bytes("x")));
}

TEST_F(CloudFileStoreTest, ASecondWritersChangesArriveAsOneListPerPeriod) {
    write("Photos/old.jpg");
    write("../B/other-account.jpg"); // the container is shared by the accounts
    store_->startListening(false);
    store_->startListening(false); // once only
    ASSERT_TRUE(waitForLists(1));
    EXPECT_EQ(delegate_->last(), (std::vector<std::string>{"Photos", "Photos/old.jpg"}));

    advanceTo(0.2);
    writeAsAnotherWriter("Photos/a.jpg");
    advanceTo(0.5);
    writeAsAnotherWriter("Photos/b.jpg");
    writeAsAnotherWriter("../B/more-of-the-other-account.jpg");
    advanceTo(0.9);
    writeAsAnotherWriter("Photos/c.jpg");
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(delegate_->count(), 1u);

    advanceTo(1.0);
    ASSERT_TRUE(waitForLists(2));
    EXPECT_EQ(delegate_->last(), (std::vector<std::string>{"Photos/a.jpg", "Photos/b.jpg", "Photos/c.jpg"}));

    advanceTo(1.3);
    writeAsAnotherWriter("Photos/d.jpg");
    advanceTo(2.0);
    ASSERT_TRUE(waitForLists(3));
    EXPECT_EQ(delegate_->last(), std::vector<std::string>{"Photos/d.jpg"});

    // A quiet container makes no calls, and a change to a known file is no news.
    advanceTo(3.0);
    writeAsAnotherWriter("Photos/a.jpg", "rewritten");
    advanceTo(5.0);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(delegate_->count(), 3u);
    EXPECT_FALSE(delegate_->calledOnMainThread());

    // A file another writer deletes is reported once, within one period. (The presenter's message
    // travels through the store's presenter queue to the main thread, which then schedules the call.)
    const std::size_t scheduled = fnd::RunLoop::main().scheduledCount();
    deleteAsAnotherWriter("Photos/b.jpg");
    ASSERT_TRUE(waitFor([&] { return fnd::RunLoop::main().scheduledCount() > scheduled; }));
    advanceTo(6.0);
    ASSERT_TRUE(waitForLists(4));
    EXPECT_EQ(delegate_->last(), std::vector<std::string>{"Photos/b.jpg"});
    EXPECT_EQ(store_->statusForFile("Photos/b.jpg"), nullptr);
    advanceTo(8.0);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(delegate_->count(), 4u);

    // After stopping, nothing more comes.
    store_->stopListening();
    writeAsAnotherWriter("Photos/e.jpg");
    advanceTo(10.0);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(delegate_->count(), 4u);
    store_->startListening(false); // a stopped store does not listen again
    advanceTo(12.0);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(delegate_->count(), 4u);
}

TEST_F(CloudFileStoreTest, PresenterChangesToAFolderWithinOnePeriodMakeOneCall) {
    write("Photos/a.jpg");
    store_->startListening(false);
    ASSERT_TRUE(waitForLists(1));

    store_->presentedSubitemDidChangeAtURL(URL::fileURLWithPath(item("Photos"), true));
    store_->presentedSubitemDidChangeAtURL(URL::fileURLWithPath(item("Photos"), true));
    // An existing file is the metadata query's business.
    store_->presentedSubitemDidChangeAtURL(URL::fileURLWithPath(item("Photos/a.jpg"), false));
    fnd::RunLoop::main().runPending();
    advanceTo(0.5);
    EXPECT_EQ(delegate_->count(), 1u);
    advanceTo(1.0);
    ASSERT_TRUE(waitForLists(2));
    EXPECT_EQ(delegate_->last(), std::vector<std::string>{"Photos"});
    advanceTo(3.0);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(delegate_->count(), 2u);

    // Changes wait in the list while there is no delegate, and go with the next call.
    store_->setDelegate(nullptr);
    store_->presentedSubitemDidChangeAtURL(URL::fileURLWithPath(item("Gone"), true));
    fnd::RunLoop::main().runPending();
    advanceTo(4.0);
    store_->setDelegate(delegate_);
    store_->presentedSubitemDidChangeAtURL(URL::fileURLWithPath(item("Photos"), true));
    fnd::RunLoop::main().runPending();
    advanceTo(5.0);
    ASSERT_TRUE(waitForLists(3));
    EXPECT_EQ(delegate_->last(), (std::vector<std::string>{"Gone", "Photos"}));
}

TEST_F(CloudFileStoreTest, StatusRecordsFollowTheQueryAndReportOnlyWhatIsNotSettled) {
    write("Photos/v.mp4");
    write("Photos/done.jpg");
    UbiquityDaemon::markNotDownloaded(item("Photos/v.mp4"));
    store_->startListening(false);
    ASSERT_TRUE(waitForLists(1));
    EXPECT_EQ(delegate_->last(), (std::vector<std::string>{"Photos", "Photos/done.jpg", "Photos/v.mp4"}));
    EXPECT_FALSE(store_->isFileDownloaded("Photos/v.mp4"));
    EXPECT_FALSE(store_->isFileDownloading("Photos/v.mp4"));
    EXPECT_TRUE(store_->isFileUploaded("Photos/v.mp4"));
    EXPECT_TRUE(store_->folderIsIncomplete("Photos"));
    EXPECT_FALSE(store_->folderIsIncomplete(""));
    EXPECT_TRUE(store_->isFileDownloaded("Photos/done.jpg"));
    EXPECT_FALSE(store_->isNewlyDownloaded("Photos/done.jpg", false)); // downloaded when first seen

    // A download in progress is reported with every batch, with its progress and start time.
    ASSERT_TRUE(UbiquityContainer::startDownloadingUbiquitousItemAtURL(
        URL::fileURLWithPath(item("Photos/v.mp4"), false)));
    UbiquityDaemon::advanceDownloads(30);
    advanceTo(1.0);
    ASSERT_TRUE(waitForLists(2));
    EXPECT_EQ(delegate_->last(), std::vector<std::string>{"Photos/v.mp4"});
    EXPECT_TRUE(store_->isFileDownloading("Photos/v.mp4"));
    EXPECT_DOUBLE_EQ(store_->downloadProgress("Photos/v.mp4"), 30.0);
    EXPECT_DOUBLE_EQ(store_->downloadStartTime("Photos/v.mp4"), fnd::Clock::date().secondsSinceReference);
    const double startTime = store_->downloadStartTime("Photos/v.mp4");

    UbiquityDaemon::advanceDownloads(70);
    advanceTo(2.0);
    ASSERT_TRUE(waitForLists(3));
    EXPECT_EQ(delegate_->last(), std::vector<std::string>{"Photos/v.mp4"});
    EXPECT_TRUE(store_->isFileDownloaded("Photos/v.mp4"));
    EXPECT_FALSE(store_->folderIsIncomplete("Photos"));
    EXPECT_DOUBLE_EQ(store_->downloadStartTime("Photos/v.mp4"), startTime);
    EXPECT_TRUE(store_->isNewlyDownloaded("Photos/v.mp4", true));
    EXPECT_FALSE(store_->isNewlyDownloaded("Photos/v.mp4", true));

    // Settled items are updated in place, not reported.
    UbiquityDaemon::markUploading(item("Photos/done.jpg"), 50);
    advanceTo(3.0);
    ASSERT_TRUE(waitFor([&] { return store_->statusForFile("Photos/done.jpg")->isUploading(); }));
    EXPECT_DOUBLE_EQ(store_->statusForFile("Photos/done.jpg")->uploadProgress(), 50.0);
    EXPECT_EQ(delegate_->count(), 3u);
    const std::string description = store_->statusForFile("Photos/done.jpg")->description();
    EXPECT_NE(description.find(" DL 1 0 100.000000 UL 0 1 50.000000"), std::string::npos) << description;
}

TEST_F(CloudFileStoreTest, AskingAboutAnUnreportedItemQueuesItOnce) {
    write("Photos/v.mp4");
    UbiquityDaemon::markNotDownloaded(item("Photos/v.mp4"));
    store_->startListening(true);
    // Before the query has reported anything, the file system answers.
    EXPECT_TRUE(store_->isFileDownloading("Photos/nothing.mp4") == false);
    EXPECT_FALSE(store_->isFileDownloaded("Photos/v.mp4"));
    EXPECT_EQ(store_->currentlyDownloadingFile(), "Photos/v.mp4");
    FileManager::removeItem(item("Photos/v.mp4")); // the second answer comes from the record
    EXPECT_FALSE(store_->isFileDownloaded("Photos/v.mp4"));
    store_->queueFileDownload("Photos/v.mp4");                    // no duplicates
    EXPECT_FALSE(store_->isFileDownloaded("Photos/missing.mp4")); // unreadable: not queued
    store_->stopListening();
    EXPECT_FALSE(store_->currentlyDownloadingFile().has_value());
    store_->queueFileDownload("Photos/v.mp4");
    EXPECT_FALSE(store_->currentlyDownloadingFile().has_value());
}

TEST_F(CloudFileStoreTest, DownloadsRunOneAtATimeWithTheIndicator) {
    write("Photos/v1.mp4");
    write("Photos/v2.mp4");
    UbiquityDaemon::markNotDownloaded(item("Photos/v1.mp4"));
    UbiquityDaemon::markNotDownloaded(item("Photos/v2.mp4"));
    // Query batches at 0.45 s, so that they never meet the passes at whole seconds here.
    store_->setDelegateFrequency(0.45);
    store_->startListening(true);
    store_->queueFileDownload("Photos/v1.mp4");
    store_->queueFileDownload("Photos/v2.mp4");
    ASSERT_TRUE(waitForLists(1));
    const std::size_t before = delegate_->count();

    // The first pass asks for the head only.
    advanceTo(1.0);
    ASSERT_TRUE(waitForPasses(1));
    ASSERT_TRUE(waitForLists(before + 1));
    EXPECT_EQ(delegate_->last(), std::vector<std::string>{"Photos/v1.mp4"});
    EXPECT_TRUE(CloudFileStore::networkActivityIndicatorVisible());
    EXPECT_EQ(started_, 1);
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(10), 1);

    // While the head downloads, the queue is left alone.
    advanceTo(1.5);
    ASSERT_TRUE(waitFor([&] { return store_->downloadProgress("Photos/v1.mp4") == 10.0; }));
    advanceTo(2.0);
    ASSERT_TRUE(waitForPasses(2));
    EXPECT_EQ(store_->currentlyDownloadingFile(), "Photos/v1.mp4");
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(90), 1); // v2 still not asked for

    // Done: removed and reported; the next one is asked for.
    advanceTo(2.5);
    ASSERT_TRUE(waitFor([&] { return store_->isFileDownloaded("Photos/v1.mp4"); }));
    const std::size_t beforePass = delegate_->count();
    advanceTo(3.0);
    ASSERT_TRUE(waitForPasses(3));
    ASSERT_TRUE(waitForLists(beforePass + 1));
    EXPECT_EQ(delegate_->last(), (std::vector<std::string>{"Photos/v1.mp4", "Photos/v2.mp4"}));
    EXPECT_EQ(store_->currentlyDownloadingFile(), "Photos/v2.mp4");
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(100), 1);

    advanceTo(3.5);
    ASSERT_TRUE(waitFor([&] { return store_->isFileDownloaded("Photos/v2.mp4"); }));
    advanceTo(4.0);
    ASSERT_TRUE(waitForPasses(4));
    EXPECT_FALSE(store_->currentlyDownloadingFile().has_value());
    EXPECT_FALSE(CloudFileStore::networkActivityIndicatorVisible());
    EXPECT_EQ(finished_, 1);

    // An empty queue hides the indicator once, not every second.
    advanceTo(5.0);
    ASSERT_TRUE(waitForPasses(5));
    advanceTo(6.0);
    ASSERT_TRUE(waitForPasses(6));
    EXPECT_EQ(started_, 1);
    EXPECT_EQ(finished_, 1);
    EXPECT_FALSE(delegate_->calledOnMainThread());
}

TEST_F(CloudFileStoreTest, ItemsThatCannotComeDownYetCycleToTheBack) {
    write("Photos/up.mp4");
    write("Photos/v.mp4");
    write("Photos/refused.mp4");
    for (const char* name : {"Photos/up.mp4", "Photos/v.mp4", "Photos/refused.mp4"})
        UbiquityDaemon::markNotDownloaded(item(name));
    UbiquityDaemon::markUploading(item("Photos/up.mp4"), 20); // still going up from another device
    store_->setDelegateFrequency(0.45);
    store_->startListening(true);
    store_->queueFileDownload("Photos/up.mp4");
    store_->queueFileDownload("Photos/v.mp4");
    ASSERT_TRUE(waitForLists(1));
    std::size_t lists = delegate_->count();

    // Pass 1: the uploading head goes to the back (reported); v is asked for (reported).
    advanceTo(1.0);
    ASSERT_TRUE(waitForPasses(1));
    ASSERT_TRUE(waitForLists(++lists));
    EXPECT_EQ(delegate_->last(), (std::vector<std::string>{"Photos/up.mp4", "Photos/v.mp4"}));
    EXPECT_EQ(store_->currentlyDownloadingFile(), "Photos/v.mp4");

    // Pass 2: v was asked for and has not started: to the back, without asking again or reporting.
    advanceTo(2.0);
    ASSERT_TRUE(waitForPasses(2));
    EXPECT_EQ(store_->currentlyDownloadingFile(), "Photos/up.mp4");
    EXPECT_EQ(delegate_->count(), lists);

    // Pass 3: the uploading item is reported again as it cycles.
    advanceTo(3.0);
    ASSERT_TRUE(waitForPasses(3));
    ASSERT_TRUE(waitForLists(++lists));
    EXPECT_EQ(delegate_->last(), std::vector<std::string>{"Photos/up.mp4"});

    // A request the daemon refuses drops the item, reported.
    store_->stopListening();
    auto fresh = std::make_shared<CloudFileStore>("Media/A", kContainer);
    fresh->setDelegate(delegate_);
    fresh->setDelegateFrequency(0.45);
    UbiquityDaemon::setRefusesDownloads(true);
    fnd::RunLoop::main().runPending();
    fresh->startListening(true);
    fresh->queueFileDownload("Photos/refused.mp4");
    ASSERT_TRUE(waitForLists(++lists)); // its first batch
    lists = delegate_->count();
    clock_.advance(1.0);
    ASSERT_TRUE(waitFor([&] { return fresh->downloadPasses() >= 1; }));
    ASSERT_TRUE(waitForLists(lists + 1));
    EXPECT_EQ(delegate_->last(), std::vector<std::string>{"Photos/refused.mp4"});
    EXPECT_FALSE(fresh->currentlyDownloadingFile().has_value());
    fresh->stopListening();
}

TEST_F(CloudFileStoreTest, ABulkWriteKeepsOtherThreadsOutButNotItsOwn) {
    std::atomic<bool> otherCalling{false};
    std::atomic<bool> blockEnded{false};
    std::atomic<bool> otherSawBlockEnded{false};
    std::thread other;
    EXPECT_FALSE(store_->threadIsBulkProtected());
    store_->bulkWriteProtectionForBlock([&] {
        EXPECT_TRUE(store_->threadIsBulkProtected());
        // The same thread's calls run at once inside the bulk write.
        EXPECT_TRUE(store_->storeFile("mine.jpg", bytes("mine")));
        other = std::thread([&] {
            EXPECT_FALSE(store_->threadIsBulkProtected());
            otherCalling = true;
            EXPECT_TRUE(store_->storeFile("theirs.jpg", bytes("theirs")));
            otherSawBlockEnded = blockEnded.load();
        });
        while (!otherCalling)
            std::this_thread::yield();
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield(); // give it the chance to try
        EXPECT_FALSE(FileManager::fileExists(item("theirs.jpg")));
        blockEnded = true;
    });
    other.join();
    EXPECT_TRUE(otherSawBlockEnded);
    EXPECT_FALSE(store_->threadIsBulkProtected());
    EXPECT_TRUE(FileManager::fileExists(item("theirs.jpg")));
}

} // namespace

// The file system sets and clears the delegate from the main thread and from a background queue
// while the store's queue reads it to hand over changes: each read sees one whole value.
TEST_F(CloudFileStoreTest, TheDelegateCanBeSwappedWhileTheStoreReadsIt) {
    auto other = std::make_shared<RecordingDelegate>();
    constexpr int kSwaps = 20000;
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (int i = 0; i < kSwaps; ++i) {
            if (i % 3 == 0)
                store_->setDelegate(nullptr);
            else
                store_->setDelegate(i % 3 == 1 ? std::shared_ptr<CloudFileStoreDelegate>(other) : delegate_);
        }
        done = true;
    });
    // A torn read pairs one delegate's address with the other's ownership.
    auto whole = [](const std::shared_ptr<CloudFileStoreDelegate>& seen,
                    const std::shared_ptr<CloudFileStoreDelegate>& candidate) {
        return seen == candidate && !seen.owner_before(candidate) && !candidate.owner_before(seen);
    };
    const std::shared_ptr<CloudFileStoreDelegate> recording = delegate_;
    int strange = 0;
    while (!done) {
        auto seen = store_->delegate();
        if (seen && !whole(seen, other) && !whole(seen, recording)) ++strange;
    }
    swapper.join();
    EXPECT_EQ(strange, 0);
}
