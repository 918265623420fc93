#include "Classes/Model/QNImageProcessor.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"

#include "Classes/support/VaultFixture.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Info = QNImageProcessingInfo;

class QNImageProcessorTest : public testsupport::VaultFixture {
protected:
    QNImageProcessorTest() { restartProcessor(/*holdWorker=*/true); }

    std::shared_ptr<Picture> photo(const std::string& name) {
        library->storeFile("P/" + name, {1});
        return std::make_shared<Picture>("P/" + name, library, cache);
    }
    static QNImageProcessor& processor() { return QNImageProcessor::defaultProcessor(); }
    // The queued jobs as (operation, priority, file name).
    static std::vector<std::string> queued() {
        std::vector<std::string> jobs;
        const auto list = processor().processingQueue();
        for (const auto& job : *list)
            jobs.push_back(std::to_string(job->operation()) + "/" + std::to_string(job->priority()) + "/" +
                           job->file()->filename().value_or("-"));
        return jobs;
    }
};

TEST_F(QNImageProcessorTest, PrioritiesDecideThePlaceAndAJobIsKeptOnce) {
    auto a = photo("a.jpg"), b = photo("b.jpg"), c = photo("c.jpg"), d = photo("d.jpg"), e = photo("e.jpg");
    auto& p = processor();
    p.addOperation(Info::OperationThumbnail, a, Info::PriorityUserWaiting);
    p.addOperation(Info::OperationThumbnail, b, Info::PriorityBackground);
    p.addOperation(Info::OperationThumbnail, c, Info::PrioritySoon);
    p.addOperation(Info::OperationThumbnail, d, Info::PriorityBackground);
    // Queued priorities 0, 1, 2, 2 after the placement rules.
    EXPECT_EQ(queued(), (std::vector<std::string>{"0/0/a.jpg", "0/1/c.jpg", "0/2/b.jpg", "0/2/d.jpg"}));

    // A new "soon" job goes ahead of the older "soon" ones.
    p.addOperation(Info::OperationThumbnail, e, Info::PrioritySoon);
    EXPECT_EQ(p.indexForFile(*e, Info::OperationThumbnail), 1);

    // A user request for a queued job moves it to the front; it keeps its stored priority.
    p.addOperation(Info::OperationThumbnail, d, Info::PriorityUserWaiting);
    EXPECT_EQ(queued().front(), "0/2/d.jpg");
    // Asking again adds nothing.
    p.addOperation(Info::OperationThumbnail, d, Info::PriorityBackground);
    EXPECT_EQ(queued().size(), 5u);
}

TEST_F(QNImageProcessorTest, ASoonJobNeverOvertakesWhatTheUserWaitsFor) {
    auto a = photo("a.jpg"), b = photo("b.jpg"), c = photo("c.jpg");
    auto& p = processor();
    p.addOperation(Info::OperationThumbnail, a, Info::PriorityUserWaiting);
    p.addOperation(Info::OperationThumbnail, b, Info::PriorityBackground);
    // With queued priorities 0, 2 a new "soon" job comes after the user's job, and a copy of it
    // already queued moves rather than staying twice.
    p.addOperation(Info::OperationThumbnail, c, Info::PriorityBackground);
    p.addOperation(Info::OperationThumbnail, c, Info::PrioritySoon);
    EXPECT_EQ(queued(), (std::vector<std::string>{"0/0/a.jpg", "0/2/c.jpg", "0/2/b.jpg"}));
}

TEST_F(QNImageProcessorTest, AQueuedPreviewAtThatPriorityStandsForTheThumbnail) {
    auto a = photo("a.jpg");
    auto& p = processor();
    p.addOperation(Info::OperationPreview, a, Info::PriorityBackground);
    EXPECT_FALSE(p.shouldBeInQueueForFile(*a, Info::OperationThumbnail, Info::PriorityBackground));
    p.addOperation(Info::OperationThumbnail, a, Info::PriorityBackground);
    EXPECT_EQ(queued().size(), 1u);
    p.addOperation(Info::OperationThumbnail, a, Info::PrioritySoon);
    EXPECT_EQ(queued(), (std::vector<std::string>{"0/1/a.jpg", "1/2/a.jpg"}));
}

TEST_F(QNImageProcessorTest, TheQueueSurvivesARestartAndEveryJobRunsOnce) {
    const std::vector<std::string> names = {"one.png", "two.png", "three.png"};
    auto folder = Folder::folderWithPath("R", library, cache);
    std::vector<std::shared_ptr<Picture>> pictures;
    for (const auto& name : names) {
        auto picture = Picture::importFile(makePicture(name, 40, 30), false, folder, library, cache, name);
        ASSERT_TRUE(picture);
        pictures.push_back(picture);
    }
    ASSERT_EQ(queued().size(), 3u);
    processor().saveQueueNow();
    ASSERT_TRUE(fnd::FileManager::fileExists(QNImageProcessor::queueFilePath()));
    EXPECT_FALSE(fnd::FileManager::fileExists(QNImageProcessor::legacyQueueFilePath()));
    EXPECT_FALSE(fnd::text::hasPrefix(QNImageProcessor::queueFilePath(), ApplicationCategories::documentsDirectory()));

    // The process ends with the jobs waiting; the next one finds them and makes the thumbnails.
    std::atomic<int> refreshed{0};
    fnd::NotificationCenter::defaultCenter().addObserver(this, kRefreshFile, nullptr,
                                                         [&](const fnd::Notification&) { ++refreshed; });
    restartProcessor(/*holdWorker=*/false);
    ASSERT_TRUE(waitForQueueIdle());
    fnd::RunLoop::main().runPending();
    for (const auto& picture : pictures)
        EXPECT_EQ(identify(cachePath(*picture->thumbnailFileName())), "200x150") << *picture->filename();
    EXPECT_EQ(refreshed.load(), 3);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    auto saved = fnd::Coder::unarchiveFile(QNImageProcessor::queueFilePath(),
                                           {"QNImageProcessingInfo", "FileStore", "CloudFileStore", "TBSyncFileStore"});
    ASSERT_TRUE(saved && saved->array());
    EXPECT_TRUE(saved->array()->empty()) << "the file follows the finished queue";
}

TEST_F(QNImageProcessorTest, SavedJobsRebuildTheirItemsByExtension) {
    std::vector<std::shared_ptr<MediaFile>> items = {
        std::make_shared<VideoURL>("L/link.vurl", library, cache),
        std::make_shared<Picture>("L/Picture Import 3", library, cache),
        std::make_shared<Video>("L/clip.MKV", library, cache),
        std::make_shared<MediaFile>("L/notes.txt", library, cache),
    };
    for (const auto& item : items) processor().addOperation(Info::OperationThumbnail, item, Info::PriorityBackground);
    processor().saveQueueNow();
    restartProcessor(/*holdWorker=*/true);
    auto jobs = *processor().processingQueue();
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoURL>(jobs[0]->file()));
    EXPECT_TRUE(std::dynamic_pointer_cast<Picture>(jobs[1]->file()));
    EXPECT_TRUE(std::dynamic_pointer_cast<Video>(jobs[2]->file()));
    EXPECT_FALSE(jobs[3]->file()) << "no item for a file of no vault kind";
    EXPECT_EQ(jobs[1]->file()->relativePath(), "L/Picture Import 3");
    EXPECT_EQ(jobs[1]->description(), "thumbnail for L/Picture Import 3 (2)");
    EXPECT_TRUE(jobs[0]->file()->fileStore()->isEqualToFileStore(library.get()));
}

// When the application starts, the account opens and asks for thumbnails before the queue has read
// its saved list. Those requests are kept in their places, the saved jobs join them, and a saved
// job asked for again (by another item of the same file) is queued once.
TEST_F(QNImageProcessorTest, RequestsBeforeTheSavedListIsReadJoinIt) {
    auto a = photo("a.jpg"), b = photo("b.jpg"), c = photo("c.jpg"), d = photo("d.jpg");
    processor().addOperation(Info::OperationThumbnail, a, Info::PriorityBackground);
    processor().addOperation(Info::OperationThumbnail, b, Info::PriorityBackground);
    processor().saveQueueNow();
    const auto saved = fnd::FileManager::contentsAtPath(QNImageProcessor::queueFilePath());
    ASSERT_TRUE(saved);
    // The next queue reads its list from a pipe that gets the saved bytes only once the requests
    // are in, so they certainly come first.
    ASSERT_TRUE(fnd::FileManager::removeItem(QNImageProcessor::queueFilePath()));
    ASSERT_EQ(::mkfifo(QNImageProcessor::queueFilePath().c_str(), 0600), 0);
    QNImageProcessor::resetForTesting(held->queue());
    auto again = std::make_shared<Picture>("P/a.jpg", library, cache);
    processor().addOperation(Info::OperationThumbnail, again, Info::PrioritySoon);
    processor().addOperation(Info::OperationThumbnail, c, Info::PriorityBackground);
    processor().addOperation(Info::OperationPreview, d, Info::PriorityUserWaiting);
    EXPECT_FALSE(processor().processingQueue()) << "the saved list is not read yet";
    {
        const int pipe = ::open(QNImageProcessor::queueFilePath().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(pipe, 0);
        EXPECT_EQ(::write(pipe, saved->data(), saved->size()), ssize_t(saved->size()));
        ::close(pipe);
    }
    waitForQueueLoaded();
    const std::vector<std::string> merged = {"1/0/d.jpg", "0/1/a.jpg", "0/2/b.jpg", "0/2/c.jpg"};
    EXPECT_EQ(queued(), merged);
    EXPECT_EQ(processor().processingQueue()->at(1)->file(), again) << "the job is the asking item's";

    processor().saveQueueNow();
    restartProcessor(/*holdWorker=*/true);
    EXPECT_EQ(queued(), merged) << "the merged list is what is saved";
}

TEST_F(QNImageProcessorTest, AnOldQueueInTheSharedFolderIsTakenOverAndRemoved) {
    auto a = photo("a.jpg");
    processor().addOperation(Info::OperationThumbnail, a, Info::PriorityBackground);
    processor().saveQueueNow();
    fnd::FileManager::createDirectory(ApplicationCategories::documentsDirectory(), true);
    ASSERT_TRUE(fnd::FileManager::moveItem(QNImageProcessor::queueFilePath(), QNImageProcessor::legacyQueueFilePath()));
    restartProcessor(/*holdWorker=*/true);
    EXPECT_EQ(queued(), (std::vector<std::string>{"0/2/a.jpg"}));
    EXPECT_FALSE(fnd::FileManager::fileExists(QNImageProcessor::legacyQueueFilePath()));
    EXPECT_TRUE(fnd::FileManager::fileExists(QNImageProcessor::queueFilePath()));
}

TEST_F(QNImageProcessorTest, SavesAreThrottledToTheMainLoop) {
    testsupport::ManualClock clock;
    restartProcessor(/*holdWorker=*/true);
    auto a = photo("a.jpg");
    fnd::FileManager::removeItem(QNImageProcessor::queueFilePath());
    processor().addOperation(Info::OperationThumbnail, a, Info::PriorityBackground);
    EXPECT_FALSE(fnd::FileManager::fileExists(QNImageProcessor::queueFilePath())) << "within 10 s of the start";
    clock.advance(9.9);
    EXPECT_FALSE(fnd::FileManager::fileExists(QNImageProcessor::queueFilePath()));
    clock.advance(0.2);
    EXPECT_TRUE(fnd::FileManager::fileExists(QNImageProcessor::queueFilePath()));
}

TEST_F(QNImageProcessorTest, TwoHundredThumbnailsAreMadeWhileTheMainLoopKeepsTurning) {
    restartProcessor(/*holdWorker=*/false);
    auto folder = Folder::folderWithPath("Many", library, cache);
    const std::string source = makePicture("seed.png", 96, 64);
    std::vector<std::shared_ptr<Picture>> pictures;
    for (int i = 0; i < 200; ++i) {
        auto picture = Picture::importFile(source, false, folder, library, cache, "p" + std::to_string(i) + ".png");
        ASSERT_TRUE(picture);
        pictures.push_back(picture);
    }
    // The main loop answers work queued on it while the worker makes the thumbnails.
    int turns = 0, answeredWhileBusy = 0;
    testsupport::turnMainLoopUntil([&] {
        ++turns;
        bool answered = false;
        fnd::performOnMainThread([&] { answered = true; });
        fnd::RunLoop::main().runPending();
        if (answered && processor().isRunning()) ++answeredWhileBusy;
        auto jobs = processor().processingQueue();
        return jobs && jobs->empty() && !processor().isRunning();
    });
    EXPECT_GT(answeredWhileBusy, 0);
    std::set<std::string> thumbnails;
    for (const auto& picture : pictures) {
        EXPECT_TRUE(cache->hasFile(*picture->thumbnailFileName())) << *picture->filename();
        thumbnails.insert(*picture->thumbnailFileName());
    }
    EXPECT_EQ(thumbnails.size(), 200u);
}

// Items whose jobs wait at a gate until the test lets them through, recording which jobs started
// and how many ran at once, in all and of one item.
class Gate {
public:
    void pass(const std::string& job, std::atomic<int>& ofItem) {
        std::unique_lock guard(lock_);
        started_.push_back(job);
        mostAtOnce_ = std::max(mostAtOnce_, ++running_);
        mostOfOneItem_ = std::max(mostOfOneItem_, ++ofItem);
        changed_.notify_all();
        // The test opens the gate at its end, whatever happened.
        changed_.wait(guard, [&] { return open_ || permits_ > 0; });
        if (!open_ && permits_ > 0) --permits_;
        --running_;
        --ofItem;
    }
    void letOneThrough() {
        std::lock_guard guard(lock_);
        ++permits_;
        changed_.notify_all();
    }
    void open() {
        std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }
    // Turns the main loop until `count` jobs have started.
    bool waitForStarts(std::size_t count) {
        return testsupport::turnMainLoopUntil([&] {
            std::lock_guard guard(lock_);
            return started_.size() >= count;
        });
    }
    std::vector<std::string> started() {
        std::lock_guard guard(lock_);
        return started_;
    }
    int mostAtOnce() {
        std::lock_guard guard(lock_);
        return mostAtOnce_;
    }
    int mostOfOneItem() {
        std::lock_guard guard(lock_);
        return mostOfOneItem_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> started_;
    int running_ = 0, mostAtOnce_ = 0, mostOfOneItem_ = 0, permits_ = 0;
    bool open_ = false;
};

class GatedItem : public MediaFile {
public:
    GatedItem(const std::string& path, StorePtr library, StorePtr cache, Gate& gate)
        : MediaFile(path, std::move(library), std::move(cache)), gate_(gate) {}
    void createThumbnailImage(gfx::Image::Ptr) override { gate_.pass(*filename() + " thumbnail", running_); }
    void createPreviewImage(gfx::Image::Ptr, bool) override {
        gate_.pass(*filename() + " preview", running_);
    }

private:
    Gate& gate_;
    std::atomic<int> running_{0};
};

TEST_F(QNImageProcessorTest, WorkersRunJobsSideBySideTheFrontFirstAndOneItemAtATime) {
    Gate gate;
    // However the test ends, the jobs held at the gate finish before the gate goes.
    struct OpenAtEnd {
        Gate& gate;
        std::function<void()> waitForIdle;
        ~OpenAtEnd() {
            gate.open();
            waitForIdle();
        }
    } openAtEnd{gate, [this] { waitForQueueIdle(); }};
    restartProcessor(/*holdWorker=*/false, /*workers=*/3);
    auto item = [&](const std::string& name) {
        return std::make_shared<GatedItem>("G/" + name, library, cache, gate);
    };
    auto a = item("a"), b = item("b"), c = item("c"), d = item("d");
    auto& p = processor();
    p.addOperation(Info::OperationThumbnail, a, Info::PriorityBackground);
    p.addOperation(Info::OperationPreview, a, Info::PriorityBackground);
    p.addOperation(Info::OperationThumbnail, b, Info::PriorityBackground);
    p.addOperation(Info::OperationThumbnail, c, Info::PriorityBackground);
    // Three workers: a's preview waits for a's thumbnail while b and c run beside it.
    ASSERT_TRUE(gate.waitForStarts(3));
    auto started = gate.started();
    EXPECT_EQ(std::set<std::string>(started.begin(), started.end()),
              (std::set<std::string>{"a thumbnail", "b thumbnail", "c thumbnail"}));
    EXPECT_EQ(queued(), (std::vector<std::string>{"1/2/a"}));
    EXPECT_TRUE(p.hasJobForFile(*b, Info::OperationThumbnail)) << "a running job counts as there";
    EXPECT_FALSE(p.shouldBeInQueueForFile(*c, Info::OperationThumbnail, Info::PriorityUserWaiting));

    // The user's job goes ahead of the waiting preview, and the first worker to be free takes it.
    p.addOperation(Info::OperationThumbnail, d, Info::PriorityUserWaiting);
    EXPECT_EQ(queued(), (std::vector<std::string>{"0/0/d", "1/2/a"}));
    gate.letOneThrough();
    ASSERT_TRUE(gate.waitForStarts(4));
    EXPECT_EQ(gate.started()[3], "d thumbnail");

    gate.open();
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(gate.started().size(), 5u);
    EXPECT_EQ(gate.mostAtOnce(), 3);
    EXPECT_EQ(gate.mostOfOneItem(), 1);
}

TEST_F(QNImageProcessorTest, AJobAddedWhileTheLastWorkerLeavesStillRuns) {
    // Each round's second job comes once the first is taken: the worker is then either still on
    // it (and takes the second next) or between finding the list empty and leaving. Either way
    // the second job must run; none may stay in the list with no worker.
    restartProcessor(/*holdWorker=*/false, /*workers=*/1);
    for (int i = 0; i < 100; ++i) {
        processor().addOperation(Info::OperationThumbnail, photo("a" + std::to_string(i) + ".jpg"),
                                 Info::PriorityBackground);
        testsupport::turnMainLoopUntil([] { return processor().processingQueue()->empty(); });
        processor().addOperation(Info::OperationThumbnail, photo("b" + std::to_string(i) + ".jpg"),
                                 Info::PriorityBackground);
        ASSERT_TRUE(waitForQueueIdle()) << "round " << i;
    }
}

TEST_F(QNImageProcessorTest, AnExpiredBackgroundTaskStopsTheWorkerAndKeepsTheRest) {
    // With its background time gone the worker stops after its current job; the others stay queued
    // (and saved) and run once the application is active again.
    auto a = photo("a.jpg"), b = photo("b.jpg");
    processor().addOperation(Info::OperationThumbnail, a, Info::PriorityBackground);
    processor().addOperation(Info::OperationThumbnail, b, Info::PriorityBackground);
    ASSERT_TRUE(held);
    // The worker asks for background time on the main loop before its first job.
    held->release();
    testsupport::turnMainLoopUntil([] {
        return ui::Application::sharedApplication().backgroundTaskCount() > 0 || !processor().isRunning();
    });
    ui::Application::sharedApplication().expireBackgroundTasks();
    testsupport::turnMainLoopUntil([] { return !processor().isRunning(); });
    processor().applicationBecameActive();
    EXPECT_TRUE(waitForQueueIdle());
}

} // namespace
