#include "Platform/Foundation/UbiquityContainer.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileCoordinator.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MetadataQuery.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquityDaemon.h"

#include "support/ChildEnvironment.h"
#include "support/ManualClock.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fnd::FileCoordinator;
using fnd::FileManager;
using fnd::UbiquityContainer;
using fnd::UbiquityDaemon;
using fnd::URL;

constexpr const char* kIdentifier = "R4WM2ZT7QH.com.brellix.tamblor2";

// A presenter that writes down every message it gets, in order.
class RecordingPresenter : public fnd::FilePresenter {
public:
    explicit RecordingPresenter(std::string path)
        : path_(std::move(path)), queue_(fnd::DispatchQueue::serial("test.presenter")) {}

    std::optional<URL> presentedItemURL() const override { return URL::fileURLWithPath(path_, true); }
    std::shared_ptr<fnd::DispatchQueue> presentedItemOperationQueue() const override { return queue_; }

    void relinquishPresentedItemToReader(const Relinquisher& reader) override {
        record("relinquish to reader");
        reader(nullptr);
    }
    void relinquishPresentedItemToWriter(const Relinquisher& writer) override {
        record("relinquish to writer");
        writer([this] { record("reacquire"); });
    }
    void savePresentedItemChangesWithCompletionHandler(const CompletionHandler& done) override {
        record("save");
        done(std::nullopt);
    }
    void accommodatePresentedItemDeletionWithCompletionHandler(const CompletionHandler& done) override {
        record("accommodate deletion");
        done(refusal());
    }
    void accommodatePresentedSubitemDeletionAtURL(const URL& url, const CompletionHandler& done) override {
        record("accommodate deletion of " + relative(url) +
               (FileManager::fileExists(url.path()) ? " (still there)" : " (gone)"));
        done(refusal());
    }
    void presentedItemDidChange() override { record("changed"); }
    void presentedSubitemDidChangeAtURL(const URL& url) override { record("changed " + relative(url)); }

    // Everything received so far, once the queue has delivered what it holds.
    std::vector<std::string> messages() {
        queue_->drain();
        std::lock_guard guard(mutex_);
        return std::exchange(messages_, {});
    }
    void setRefusesDeletion(bool refuses) { refuses_ = refuses; }

private:
    void record(std::string message) {
        std::lock_guard guard(mutex_);
        messages_.push_back(std::move(message));
    }
    std::string relative(const URL& url) const {
        std::string path = url.path();
        return path.size() > path_.size() ? path.substr(path_.size() + 1) : "";
    }
    std::optional<fnd::FileError> refusal() const {
        if (!refuses_) return std::nullopt;
        return fnd::FileError{EPERM, "refused"};
    }

    std::string path_;
    std::shared_ptr<fnd::DispatchQueue> queue_;
    std::mutex mutex_;
    std::vector<std::string> messages_;
    std::atomic<bool> refuses_{false};
};

class UbiquityContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UbiquityDaemon::resetForTesting();
        auto url = UbiquityContainer::URLForUbiquityContainerIdentifier(kIdentifier);
        ASSERT_TRUE(url);
        container_ = url->path();
        ASSERT_TRUE(FileManager::createDirectory(container_ + "/Media/A", true));
    }
    void TearDown() override { UbiquityDaemon::resetForTesting(); }

    std::string item(const std::string& relative) const { return container_ + "/" + relative; }
    void write(const std::string& relative, std::string_view content = "x") const {
        ASSERT_TRUE(
            FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(item(relative)), true));
        ASSERT_TRUE(FileManager::writeData(item(relative), content, false));
    }
    // A coordinated write by a coordinator acting for `presenter` (null: nobody's).
    bool coordinatedWrite(const std::shared_ptr<fnd::FilePresenter>& presenter, const std::string& relative,
                          unsigned options, const std::function<void(const std::string&)>& work) {
        FileCoordinator coordinator(presenter);
        return coordinator.coordinateWritingItemAtURL(URL::fileURLWithPath(item(relative), false), options,
                                                      [&](const URL& url) { work(url.path()); });
    }

    testsupport::ScopedSandbox sandbox_;
    std::string container_;
};

TEST_F(UbiquityContainerTest, ContainersAreFoldersOfTheICloudRoot) {
    EXPECT_EQ(container_, fnd::Sandbox::icloudRoot() + "/" + kIdentifier);
    EXPECT_TRUE(FileManager::isDirectory(container_));
    auto found = UbiquityContainer::containerForPath(item("Media/A/x.jpg"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->identifier(), kIdentifier);
    EXPECT_EQ(UbiquityContainer::containerForPath(fnd::Sandbox::documentsDirectory()), nullptr);

    for (const char* bad : {"", ".", "..", "../escape", "a/b", ".coordination"})
        EXPECT_FALSE(UbiquityContainer::URLForUbiquityContainerIdentifier(bad).has_value()) << bad;

    UbiquityDaemon::setAvailable(false);
    EXPECT_FALSE(UbiquityContainer::URLForUbiquityContainerIdentifier(kIdentifier).has_value());
}

TEST_F(UbiquityContainerTest, TheDaemonBringsDownWhatWasAskedFor) {
    write("Media/A/v.mp4");
    const URL video = URL::fileURLWithPath(item("Media/A/v.mp4"), false);
    EXPECT_EQ(UbiquityContainer::ubiquitousItemIsDownloaded(video), true);
    EXPECT_EQ(UbiquityContainer::ubiquitousItemIsDownloading(video), false);

    ASSERT_TRUE(UbiquityDaemon::markNotDownloaded(video.path()));
    EXPECT_EQ(UbiquityContainer::ubiquitousItemIsDownloaded(video), false);
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(50), 0); // nobody asked yet

    ASSERT_TRUE(UbiquityContainer::startDownloadingUbiquitousItemAtURL(video));
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(40), 1);
    auto status = UbiquityContainer::containerForPath(video.path())->statusOfItem(video.path());
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isDownloading);
    EXPECT_FALSE(status->isDownloaded);
    EXPECT_EQ(status->percentDownloaded, 40);
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(80), 1);
    EXPECT_EQ(UbiquityContainer::ubiquitousItemIsDownloaded(video), true);
    EXPECT_EQ(UbiquityContainer::ubiquitousItemIsDownloading(video), false);
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(10), 0);

    // Content still going up from another device cannot come down yet.
    write("Media/A/u.mp4");
    const URL uploading = URL::fileURLWithPath(item("Media/A/u.mp4"), false);
    UbiquityDaemon::markNotDownloaded(uploading.path());
    UbiquityDaemon::markUploading(uploading.path(), 30);
    ASSERT_TRUE(UbiquityContainer::startDownloadingUbiquitousItemAtURL(uploading));
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(100), 0);
    UbiquityDaemon::finishUpload(uploading.path());
    EXPECT_EQ(UbiquityDaemon::advanceDownloads(100), 1);
    EXPECT_EQ(UbiquityContainer::ubiquitousItemIsDownloaded(uploading), true);

    fnd::FileError error;
    EXPECT_FALSE(UbiquityContainer::startDownloadingUbiquitousItemAtURL(
        URL::fileURLWithPath(item("Media/A/missing.mp4"), false), &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(UbiquityContainer::startDownloadingUbiquitousItemAtURL(
        URL::fileURLWithPath(sandbox_.dir().file("outside"), false), &error));
    EXPECT_EQ(error.code, EINVAL);
    UbiquityDaemon::setRefusesDownloads(true);
    EXPECT_FALSE(UbiquityContainer::startDownloadingUbiquitousItemAtURL(video, &error));
    EXPECT_EQ(error.code, EIO);
    EXPECT_FALSE(
        UbiquityContainer::ubiquitousItemIsDownloaded(URL::fileURLWithPath(item("Media/A/missing"), false)));
}

TEST_F(UbiquityContainerTest, ItemsMoveInAndOutWithoutReplacing) {
    const std::string local = sandbox_.dir().file("local.jpg");
    ASSERT_TRUE(FileManager::writeData(local, std::string_view("local"), false));
    write("Media/A/taken.jpg", "taken");
    fnd::FileError error;
    EXPECT_FALSE(UbiquityContainer::setUbiquitous(true, URL::fileURLWithPath(local, false),
                                                  URL::fileURLWithPath(item("Media/A/taken.jpg"), false),
                                                  &error));
    EXPECT_EQ(error.code, EEXIST);
    EXPECT_TRUE(FileManager::fileExists(local));

    ASSERT_TRUE(UbiquityContainer::setUbiquitous(true, URL::fileURLWithPath(local, false),
                                                 URL::fileURLWithPath(item("Media/A/in.jpg"), false)));
    EXPECT_FALSE(FileManager::fileExists(local));
    // Wrong directions are refused.
    EXPECT_FALSE(UbiquityContainer::setUbiquitous(true, URL::fileURLWithPath(item("Media/A/in.jpg"), false),
                                                  URL::fileURLWithPath(item("Media/A/again.jpg"), false),
                                                  &error));
    EXPECT_EQ(error.code, EINVAL);
    EXPECT_FALSE(UbiquityContainer::setUbiquitous(false, URL::fileURLWithPath(item("Media/A/in.jpg"), false),
                                                  URL::fileURLWithPath(item("Media/A/out.jpg"), false)));

    ASSERT_TRUE(UbiquityContainer::setUbiquitous(false, URL::fileURLWithPath(item("Media/A/in.jpg"), false),
                                                 URL::fileURLWithPath(local, false)));
    auto back = FileManager::contentsAtPath(local);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), "local");
}

TEST_F(UbiquityContainerTest, PublishedLinksUseTheConfiguredBaseAddress) {
    write("Media/A/a b.jpg");
    const URL photo = URL::fileURLWithPath(item("Media/A/a b.jpg"), false);
    auto plain = UbiquityContainer::URLForPublishingUbiquitousItemAtURL(photo);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->isFileURL());
    EXPECT_EQ(plain->path(), photo.path());

    fnd::environment::set("TAMBLOR_INFO_UbiquityPublishingBaseURL", "http://127.0.0.1:9/published/");
    auto link = UbiquityContainer::URLForPublishingUbiquitousItemAtURL(photo);
    fnd::environment::unset("TAMBLOR_INFO_UbiquityPublishingBaseURL");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->absoluteString(),
              std::string("http://127.0.0.1:9/published/") + kIdentifier + "/Media/A/a%20b.jpg");

    EXPECT_FALSE(UbiquityContainer::URLForPublishingUbiquitousItemAtURL(
        URL::fileURLWithPath(item("Media/A/missing.jpg"), false)));
    EXPECT_FALSE(UbiquityContainer::URLForPublishingUbiquitousItemAtURL(
        URL::fileURLWithPath(sandbox_.dir().file("outside.jpg"), false)));
}

TEST_F(UbiquityContainerTest, OtherPresentersMakeWayAndHearWhatAWriteChanged) {
    write("Media/A/old.jpg");
    auto folder = std::make_shared<RecordingPresenter>(item("Media/A"));
    auto writer = std::make_shared<RecordingPresenter>(item("Media/A"));
    auto file = std::make_shared<RecordingPresenter>(item("Media/A/old.jpg"));
    auto elsewhere = std::make_shared<RecordingPresenter>(item("Media/B"));
    for (const auto& presenter : {folder, writer, file, elsewhere})
        FileCoordinator::addFilePresenter(presenter);

    // A new file: the folder around it makes way and then hears of it; the writer hears nothing.
    ASSERT_TRUE(coordinatedWrite(writer, "Media/A/new.jpg", 0, [](const std::string& path) {
        FileManager::writeData(path, std::string_view("new"), false);
    }));
    EXPECT_EQ(folder->messages(),
              (std::vector<std::string>{"relinquish to writer", "changed new.jpg", "reacquire"}));
    EXPECT_TRUE(writer->messages().empty());
    EXPECT_TRUE(file->messages().empty());

    // A deletion: accommodated while the file is still there, announced once it is gone.
    ASSERT_TRUE(coordinatedWrite(writer, "Media/A/old.jpg", FileCoordinator::WritingForDeleting,
                                 [](const std::string& path) { FileManager::removeItem(path); }));
    EXPECT_EQ(folder->messages(), (std::vector<std::string>{"relinquish to writer",
                                                            "accommodate deletion of old.jpg (still there)",
                                                            "changed old.jpg", "reacquire"}));
    EXPECT_EQ(file->messages(), (std::vector<std::string>{"relinquish to writer", "accommodate deletion",
                                                          "changed", "reacquire"}));

    // The item's own presenter saves its changes before a merge; a reader only asks it to make way.
    write("Media/A/old.jpg");
    ASSERT_TRUE(coordinatedWrite(
        nullptr, "Media/A/old.jpg", FileCoordinator::WritingForMerging,
        [](const std::string& path) { FileManager::writeData(path, std::string_view("merged"), false); }));
    EXPECT_EQ(file->messages(),
              (std::vector<std::string>{"relinquish to writer", "save", "changed", "reacquire"}));
    folder->messages();
    FileCoordinator(writer).coordinateReadingItemAtURL(URL::fileURLWithPath(item("Media/A/old.jpg"), false),
                                                       FileCoordinator::ReadingWithoutChanges,
                                                       [](const URL&) {});
    EXPECT_EQ(file->messages(), (std::vector<std::string>{"relinquish to reader"}));
    EXPECT_TRUE(elsewhere->messages().empty());

    // A presenter that cannot accommodate the deletion stops it.
    folder->setRefusesDeletion(true);
    fnd::FileError error;
    bool ran = false;
    FileCoordinator coordinator(writer);
    EXPECT_FALSE(coordinator.coordinateWritingItemAtURL(
        URL::fileURLWithPath(item("Media/A/new.jpg"), false), FileCoordinator::WritingForDeleting,
        [&](const URL&) { ran = true; }, &error));
    EXPECT_FALSE(ran);
    EXPECT_EQ(error.code, EPERM);
    for (const auto& presenter : {folder, writer, file, elsewhere}) {
        FileCoordinator::removeFilePresenter(presenter.get());
        presenter->messages();
    }
}

TEST_F(UbiquityContainerTest, CoordinationInsideCoordinationOnOneThreadDoesNotWaitForItself) {
    int depth = 0;
    FileCoordinator outer;
    ASSERT_TRUE(
        outer.coordinateWritingItemAtURL(URL::fileURLWithPath(item("Media"), true), 0, [&](const URL&) {
            FileCoordinator inner;
            inner.coordinateReadingItemAtURL(URL::fileURLWithPath(item("Media/A"), true), 0, [&](const URL&) {
                FileCoordinator innermost;
                innermost.coordinateWritingItemAtURL(URL::fileURLWithPath(item("Media/A/x"), false), 0,
                                                     [&](const URL&) { depth = 3; });
            });
        }));
    EXPECT_EQ(depth, 3);
}

// Appends `blocks` blocks of `lines` lines to the log, each block inside one coordinated write, one
// line per system call, so that writers without exclusion would mix their lines.
void writeBlocks(const std::string& log, const std::string& writer, int blocks, int lines) {
    for (int block = 0; block < blocks; ++block) {
        FileCoordinator coordinator;
        coordinator.coordinateWritingItemAtURL(
            URL::fileURLWithPath(log, false), FileCoordinator::WritingForMerging, [&](const URL& url) {
                int fd = ::open(url.path().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
                for (int line = 0; line < lines; ++line) {
                    std::string text = writer + " " + std::to_string(block) + "\n";
                    (void)!::write(fd, text.data(), text.size());
                    sched_yield();
                }
                ::close(fd);
            });
    }
}

constexpr int kBlocks = 60;
constexpr int kLines = 25;
constexpr int kReadyDescriptor = 3; // the child's end of the start pipe

TEST(FileCoordinatorProcess, ChildWritesBlocks) {
    const char* log = std::getenv("TAMBLOR_COORDINATION_LOG");
    const char* icloud = std::getenv("TAMBLOR_COORDINATION_ICLOUD");
    if (!log || !icloud)
        GTEST_SKIP() << "run by FileCoordinatorProcess.WritesFromTwoProcessesNeverInterleave";
    fnd::Sandbox::configure(std::string(icloud) + "/../child-home", icloud);
    ASSERT_TRUE(UbiquityContainer::URLForUbiquityContainerIdentifier(kIdentifier));
    // Both start together: the parent waits for this byte before it writes.
    ASSERT_EQ(::write(kReadyDescriptor, "r", 1), 1);
    ::close(kReadyDescriptor);
    writeBlocks(log, "child", kBlocks, kLines);
}

TEST(FileCoordinatorProcess, WritesFromTwoProcessesNeverInterleave) {
    testsupport::ScopedSandbox sandbox;
    auto container = UbiquityContainer::URLForUbiquityContainerIdentifier(kIdentifier);
    ASSERT_TRUE(container);
    const std::string log = container->path() + "/log.txt";

    testsupport::ChildEnvironment env;
    env.set("TAMBLOR_COORDINATION_LOG", log);
    env.set("TAMBLOR_COORDINATION_ICLOUD", fnd::Sandbox::icloudRoot());
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=FileCoordinatorProcess.ChildWritesBlocks";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyDescriptor);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    writeBlocks(log, "parent", kBlocks, kLines);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // Every block is whole: kLines equal lines in a row.
    auto data = FileManager::contentsAtPath(log);
    ASSERT_TRUE(data);
    std::vector<std::string> lines;
    std::string current;
    for (char c : *data) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * kBlocks * kLines));
    int broken = 0;
    for (std::size_t start = 0; start < lines.size(); start += kLines)
        for (std::size_t i = start; i < start + kLines; ++i)
            if (lines[i] != lines[start]) ++broken;
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "child 0"), kLines);
}

class MetadataQueryTest : public UbiquityContainerTest {
protected:
    void SetUp() override {
        UbiquityContainerTest::SetUp();
        write("Media/A/a.jpg");
        write("Media/A/Sub/b.mov");
        query_ = fnd::MetadataQuery::create();
        query_->setNotificationBatchingInterval(1.0);
        auto& center = fnd::NotificationCenter::defaultCenter();
        center.addObserver(this, fnd::MetadataQuery::kDidFinishGatheringNotification, query_.get(),
                           [this](const fnd::Notification&) { posts_.push_back("gathered"); });
        center.addObserver(this, fnd::MetadataQuery::kDidUpdateNotification, query_.get(),
                           [this](const fnd::Notification&) { posts_.push_back("updated"); });
    }
    void TearDown() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        query_.reset();
        UbiquityContainerTest::TearDown();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& result : query_->results())
            found.push_back(result.path.substr(container_.size() + 1));
        return found;
    }
    std::vector<std::string> takePosts() { return std::exchange(posts_, {}); }

    testsupport::ManualClock clock_;
    std::shared_ptr<fnd::MetadataQuery> query_;
    std::vector<std::string> posts_;
};

TEST_F(MetadataQueryTest, GathersEveryItemAndReportsChangesAtEachInterval) {
    ASSERT_TRUE(query_->startQuery());
    EXPECT_FALSE(query_->startQuery());
    EXPECT_TRUE(query_->isGathering());
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(takePosts(), std::vector<std::string>{"gathered"});
    EXPECT_EQ(names(), (std::vector<std::string>{"Media", "Media/A", "Media/A/Sub", "Media/A/Sub/b.mov",
                                                 "Media/A/a.jpg"}));
    for (const auto& result : query_->results()) {
        EXPECT_TRUE(result.status.isDownloaded);
        EXPECT_TRUE(result.status.isUploaded);
    }

    // Nothing changed: nothing posted.
    clock_.advance(1.0);
    EXPECT_TRUE(takePosts().empty());

    // Another process writes, without coordination: found at the next interval, and presenters hear it.
    auto presenter = std::make_shared<RecordingPresenter>(item("Media/A"));
    FileCoordinator::addFilePresenter(presenter);
    write("Media/A/c.jpg");
    ASSERT_TRUE(FileManager::removeItem(item("Media/A/Sub/b.mov")));
    clock_.advance(0.5);
    EXPECT_TRUE(takePosts().empty());
    clock_.advance(0.5);
    EXPECT_EQ(takePosts(), std::vector<std::string>{"updated"});
    EXPECT_EQ(names(), (std::vector<std::string>{"Media", "Media/A", "Media/A/Sub", "Media/A/a.jpg",
                                                 "Media/A/c.jpg"}));
    EXPECT_EQ(presenter->messages(), (std::vector<std::string>{"changed c.jpg", "changed Sub/b.mov"}));

    // The daemon's news is news too.
    UbiquityDaemon::markNotDownloaded(item("Media/A/c.jpg"));
    clock_.advance(1.0);
    EXPECT_EQ(takePosts(), std::vector<std::string>{"updated"});
    auto results = query_->results();
    auto c = std::find_if(results.begin(), results.end(),
                          [&](const auto& r) { return r.path == item("Media/A/c.jpg"); });
    ASSERT_NE(c, results.end());
    EXPECT_FALSE(c->status.isDownloaded);
    EXPECT_EQ(c->status.percentDownloaded, 0);

    // While updates are off the results stand still; what changed is posted once they are back on.
    query_->disableUpdates();
    write("Media/A/d.jpg");
    clock_.advance(1.0);
    EXPECT_TRUE(takePosts().empty());
    EXPECT_EQ(query_->resultCount(), 5u);
    query_->enableUpdates();
    clock_.advance(1.0);
    EXPECT_EQ(takePosts(), std::vector<std::string>{"updated"});
    EXPECT_EQ(query_->resultCount(), 6u);

    query_->stopQuery();
    EXPECT_TRUE(query_->isStopped());
    write("Media/A/e.jpg");
    clock_.advance(2.0);
    EXPECT_TRUE(takePosts().empty());
    FileCoordinator::removeFilePresenter(presenter.get());
}

TEST_F(MetadataQueryTest, ThePredicateChoosesItemsByName) {
    query_->setPredicateFileNameLike("*.jpg");
    ASSERT_TRUE(query_->startQuery());
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(names(), std::vector<std::string>{"Media/A/a.jpg"});
}

} // namespace
