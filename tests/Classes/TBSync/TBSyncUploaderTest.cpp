#include "Classes/TBSync/TBSyncAWSUploadAsync.h"
#include "Classes/TBSync/TBSyncUploader.h"

#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/SHA256.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Services/S3Client.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/LocalNotification.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/S3Fake.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The sync engine as the queue sees it: credentials, the quota answer, the optimisation
// hand-off and a record of the reports.
struct Engine : TBSyncUploaderDelegate {
    std::string accessKey, secretKey, sessionToken;
    std::atomic<bool> quotaExceeded{false};
    // Writes the optimised copy, or answers false to send the file as it is.
    std::function<bool(const std::string& output, const std::shared_ptr<TBSyncUpload>&)> optimise;
    // Refuses as the sync store does: calls back with NO and answers NO as well.
    bool refuseTwice = false;
    std::function<void()> pendingAuthorization;
    std::mutex mutex;
    std::vector<std::string> events;

    void note(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    std::vector<std::string> eventsNow() {
        std::lock_guard lock(mutex);
        return events;
    }
    static std::string name(const std::shared_ptr<TBSyncUpload>& upload) {
        return upload->path().substr(upload->path().rfind('/') + 1);
    }
    void uploaderUploadStarted(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>& upload) override {
        note("started " + name(upload));
    }
    void uploaderUploadProgressUpdated(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>&) override {}
    void uploaderUploadEnded(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>& upload) override {
        note("ended " + name(upload) + " " + std::to_string(upload->status()) + "/" + std::to_string(upload->error()));
    }
    bool uploaderWriteOptimisedFile(TBSyncUploader&, const std::string& output,
                                    const std::shared_ptr<TBSyncUpload>& upload,
                                    std::function<void(bool)> completion) override {
        completion(optimise ? optimise(output, upload) : false);
        return !refuseTwice;
    }
    bool uploaderUploadIsQuotaExceededForFile(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>&,
                                              const std::optional<std::string>&) override {
        return quotaExceeded;
    }
    void uploaderNeedsAuthorization(TBSyncUploader&, std::function<void()> completion) override {
        note("authorize");
        pendingAuthorization = std::move(completion);
    }
    std::string uploaderSecretKey(TBSyncUploader&) override { return secretKey; }
    std::string uploaderAccessKey(TBSyncUploader&) override { return accessKey; }
    std::string uploaderSessionToken(TBSyncUploader&) override { return sessionToken; }
    // The registration logged in now (an upload of another one waits), whether uploads may go at
    // all, and the names of uploads whose end was reported before the process stopped.
    std::string registration = "user-1";
    std::atomic<bool> maySend{true};
    std::set<std::string> endedBefore;
    bool uploaderMaySend(TBSyncUploader&, const TBSyncUpload& upload) override {
        std::lock_guard lock(mutex);
        return maySend && upload.owner() == registration;
    }
    bool uploaderUploadAlreadyEnded(TBSyncUploader&, const TBSyncUpload& upload) override {
        return endedBefore.count(upload.path().substr(upload.path().rfind('/') + 1)) != 0;
    }
    void setRegistration(std::string owner) {
        std::lock_guard lock(mutex);
        registration = std::move(owner);
    }
};

std::string patterned(std::size_t size, unsigned seed = 7) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

class TBSyncUploaderTest : public testing::Test {
protected:
    TBSyncUploaderTest() { ui::Application::resetForTesting(); }
    ~TBSyncUploaderTest() override {
        // An upload still running holds the queue and writes into the sandbox: it ends here.
        if (uploader) uploader->stop();
        uploader.reset();
        fnd::environment::unset("TAMBLOR_INFO_MorwenthStorageHost");
        ui::Application::resetForTesting();
    }

    std::string file(const std::string& name, std::size_t size, unsigned seed = 7) {
        const std::string path = fnd::Sandbox::documentsDirectory() + "/" + name;
        EXPECT_TRUE(fnd::FileManager::writeData(path, patterned(size, seed), false));
        return path;
    }
    static std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    static std::shared_ptr<TBSyncAWSUploadAsync> upload(const std::string& path, int type = TBSyncUpload::TypeFile) {
        return TBSyncAWSUploadAsync::make(path, "tamblor-test", "c/r/" + nameOf(path), "user-1", type);
    }
    void makeUploader() { uploader = TBSyncUploader::make(saveFile, engine); }
    // A queue made paused, so that nothing starts until a test lets it.
    void makePausedUploader() {
        uploader = TBSyncUploader::make(saveFile);
        uploader->setPaused(true);
        uploader->setDelegate(engine);
    }
    std::vector<std::string> queuedNames() {
        std::vector<std::string> names;
        uploader->lockQueue();
        for (const auto& item : uploader->queue()) names.push_back(Engine::name(item));
        uploader->unlockQueue();
        return names;
    }
    // As long as it takes: a loaded machine makes the children slow.
    bool waitFor(const std::function<bool()>& done) { return testsupport::turnMainLoopUntil(done); }

    testsupport::ScopedSandbox sandbox;
    testsupport::ManualClock clock;
    std::shared_ptr<Engine> engine = std::make_shared<Engine>();
    std::string saveFile = fnd::Sandbox::libraryDirectory() + "/TBSync/upload.queue";
    std::shared_ptr<TBSyncUploader> uploader;
};

TEST_F(TBSyncUploaderTest, ThumbnailsGoFirstAndAQueuedPathIsNotAddedTwice) {
    makePausedUploader();
    const auto a = file("a.mov", 10), b = file("b.jpg", 10), t1 = file("t1.jpg", 1), t2 = file("t2.jpg", 1),
               p = file("p.jpg", 1);
    uploader->addUploadToQueue(upload(a));
    uploader->addUploadToQueue(upload(t1, TBSyncUpload::TypeThumbnail));
    uploader->addUploadToQueue(upload(b));
    uploader->addUploadToQueue(upload(t2, TBSyncUpload::TypeThumbnail));
    uploader->addUploadToQueue(upload(p, TBSyncUpload::TypePreview));
    uploader->addUploadToQueue(upload(a)); // still queued: ignored
    EXPECT_EQ(queuedNames(), (std::vector<std::string>{"p.jpg", "t2.jpg", "t1.jpg", "a.mov", "b.jpg"}));
    EXPECT_EQ(uploader->batchQueue().size(), 5u);
    const auto marked = fnd::ExtendedAttributes::get(a, "upload_queued");
    ASSERT_TRUE(marked);
    EXPECT_EQ(fnd::Value::fromPlistData(*marked), fnd::Value(true));

    // One that runs does not stop a second upload of the same path.
    uploader->findUploadByPath(a)->setStatus(TBSyncUpload::StatusRunning);
    uploader->addUploadToQueue(upload(a));
    EXPECT_EQ(queuedNames().size(), 6u);
    EXPECT_EQ(queuedNames().back(), "a.mov");

    // Paused: nothing started, no background task.
    EXPECT_FALSE(uploader->currentUpload());
    EXPECT_EQ(ui::Application::sharedApplication().backgroundTaskCount(), 0u);

    // Removing by resource identifier takes a file's body, thumbnail and preview.
    uploader->findUploadByPath(t1)->setUserInfo("R1");
    uploader->findUploadByPath(p)->setUserInfo("R1");
    uploader->removeByUserInfo("R1");
    EXPECT_EQ(queuedNames(), (std::vector<std::string>{"t2.jpg", "a.mov", "b.jpg", "a.mov"}));
}

TEST_F(TBSyncUploaderTest, AnAddIsWrittenBeforeItReturnsAndKeepsTheArchiveKeys) {
    makePausedUploader();
    const auto a = file("a.mov", 3), b = file("b.mov", 4);
    auto first = upload(a);
    first->setUserInfo("R1");
    first->setRelativePath("Root/a.mov");
    uploader->addUploadToQueue(first);
    // On disk at once, before any turn of the main loop: a process killed now still has it.
    auto written = fnd::Coder::unarchiveFile(saveFile, {"TBSyncAWSUploadAsync"});
    ASSERT_TRUE(written && written->array());
    EXPECT_EQ(written->array()->size(), 1u);
    uploader->addUploadToQueue(upload(b));
    written = fnd::Coder::unarchiveFile(saveFile, {"TBSyncAWSUploadAsync"});
    ASSERT_TRUE(written && written->array());
    EXPECT_EQ(written->array()->size(), 2u);

    const auto stored = fnd::Value::readPlistFile(saveFile);
    ASSERT_TRUE(stored);
    const fnd::Value& root = (*stored)["$root"];
    ASSERT_EQ(root.count(), 2u);
    ASSERT_TRUE(root.at(0).dictionary());
    std::set<std::string> keys;
    for (const auto& [key, value] : *root.at(0).dictionary()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"$class", "path", "bucket", "key", "userDirectory", "userInfo", "localURL",
                                           "remoteURL", "relativePath", "uploadType", "status", "error"}));
    EXPECT_EQ(root.at(0)["$class"].stringValue(), "TBSyncAWSUploadAsync");

    // removeUpload writes at once.
    uploader->removePath(b);
    auto reloaded = fnd::Coder::unarchiveFile(saveFile, {"TBSyncAWSUploadAsync"});
    ASSERT_TRUE(reloaded && reloaded->array());
    ASSERT_EQ(reloaded->array()->size(), 1u);
    const auto back = (*reloaded->array())[0].objectAs<TBSyncAWSUploadAsync>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path(), a);
    EXPECT_EQ(back->userInfo(), "R1");
    EXPECT_EQ(back->relativePath(), "Root/a.mov");
    EXPECT_EQ(back->key(), "c/r/a.mov");
    EXPECT_EQ(back->userDirectory(), "user-1");
    EXPECT_EQ(back->localUrl(), fnd::URL::fileURLWithPath(a).absoluteString());
}

TEST_F(TBSyncUploaderTest, BatchStatusCountsEndedUploadsAndTheirBytes) {
    makePausedUploader();
    EXPECT_EQ(uploader->batchStatus().total, 0);
    const auto empty = file("empty.jpg", 0);
    uploader->addUploadToQueue(upload(empty));
    const auto status = uploader->batchStatus();
    EXPECT_EQ(status.total, 1);
    EXPECT_EQ(status.current, 0);
    EXPECT_EQ(status.percentComplete, 0.f) << "a batch of 0 bytes is not NaN";

    const auto a = file("a.mov", 300), b = file("b.mov", 100);
    uploader->addUploadToQueue(upload(a));
    uploader->addUploadToQueue(upload(b));
    uploader->findUploadByPath(a)->setStatus(TBSyncUpload::StatusFinished);
    const auto later = uploader->batchStatus();
    EXPECT_EQ(later.total, 3);
    EXPECT_EQ(later.current, 1);
    EXPECT_FLOAT_EQ(later.percentComplete, 0.75f);
}

// Offline, then no credentials (the engine renews them), then a full quota: each blocks starts,
// re-checked every 10 s until lifted.
TEST_F(TBSyncUploaderTest, BlockedQueueRechecksEvery10Seconds) {
    makePausedUploader();
    const auto a = file("a.mov", 10);
    uploader->addUploadToQueue(upload(a));
    clock.advance(30);
    EXPECT_FALSE(uploader->currentUpload());
    uploader->setPaused(false);
    clock.advance(9.9);
    EXPECT_FALSE(uploader->currentUpload());
    clock.advance(0.1);
    ASSERT_TRUE(uploader->currentUpload());
    EXPECT_EQ(ui::Application::sharedApplication().backgroundTaskCount(), 1u);

    // No credentials: error 3, kept in place, the engine asked to renew the session.
    ASSERT_TRUE(waitFor([&] { return engine->pendingAuthorization != nullptr; }));
    EXPECT_TRUE(uploader->isAuthorizing());
    EXPECT_EQ(queuedNames(), std::vector<std::string>{"a.mov"});
    EXPECT_EQ(uploader->findUploadByPath(a)->status(), TBSyncUpload::StatusQueued);
    EXPECT_EQ(ui::Application::sharedApplication().backgroundTaskCount(), 1u) << "the batch is not over";

    // Renewed, but the quota is full: the start is refused once, and waits.
    int queueUpdates = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kTBSyncUploadQueueUpdatedNotification, nullptr,
                                                         [&](const fnd::Notification&) { ++queueUpdates; });
    engine->quotaExceeded = true;
    std::exchange(engine->pendingAuthorization, nullptr)();
    clock.advance(10);
    EXPECT_TRUE(uploader->isWaitingForQuotaUpdate());
    EXPECT_EQ(queueUpdates, 1);
    clock.advance(60);
    EXPECT_EQ(queueUpdates, 1);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);

    // Usage figures came back: the next check starts it.
    engine->quotaExceeded = false;
    const auto before = engine->eventsNow().size();
    uploader->setIsWaitingForQuotaUpdate(false);
    clock.advance(10);
    ASSERT_TRUE(waitFor([&] { return engine->eventsNow().size() > before; }));
}

// Uploads the engine holds back (their registration is not the current one, or not known while
// the service is away) stay queued and are asked about again, every 10 s and at each restart.
TEST_F(TBSyncUploaderTest, HeldBackUploadsStayQueuedAndGoOnceAllowed) {
    makePausedUploader();
    engine->maySend = false;
    const auto a = file("a.mov", 10);
    uploader->addUploadToQueue(upload(a));
    uploader->setPaused(false);
    uploader->startNext();
    EXPECT_FALSE(uploader->currentUpload());
    EXPECT_EQ(queuedNames(), std::vector<std::string>{"a.mov"});
    clock.advance(30);
    EXPECT_FALSE(uploader->currentUpload());
    engine->maySend = true;
    clock.advance(10);
    EXPECT_TRUE(uploader->currentUpload()) << "found again by the next look";
}

// An upload whose end was reported before the process stopped, but still in the saved queue, is
// dropped when the queue is read back; the others stay.
TEST_F(TBSyncUploaderTest, AtLoadUploadsThatEndedAlreadyAreDropped) {
    makePausedUploader();
    const auto a = file("a.mov", 3), b = file("b.mov", 4);
    uploader->addUploadToQueue(upload(a));
    uploader->addUploadToQueue(upload(b));
    uploader.reset();
    engine->endedBefore = {"a.mov"};
    engine->maySend = false; // nothing starts meanwhile
    uploader = TBSyncUploader::make(saveFile, engine);
    uploader->setPaused(true);
    EXPECT_EQ(queuedNames(), std::vector<std::string>{"b.mov"});
    auto written = fnd::Coder::unarchiveFile(saveFile, {"TBSyncAWSUploadAsync"});
    ASSERT_TRUE(written && written->array());
    EXPECT_EQ(written->array()->size(), 1u) << "the file no longer holds it either";
}

TEST_F(TBSyncUploaderTest, AtLoadTheUploadStoredRunningStartsFirst) {
    const auto a = file("a.mov", 10), b = file("b.mov", 10);
    auto queued = upload(a);
    auto running = upload(b);
    running->setStatus(TBSyncUpload::StatusRunning);
    std::filesystem::create_directories(std::filesystem::path(saveFile).parent_path());
    ASSERT_TRUE(fnd::Coder::archiveRootObject(fnd::ArchiveValue(std::vector<std::shared_ptr<TBSyncUpload>>{queued, running}),
                                              saveFile));
    // A stale optimised copy of an earlier run goes at load.
    std::filesystem::create_directories(fnd::Sandbox::applicationCachesDirectory());
    const std::string stale = fnd::Sandbox::applicationCachesDirectory() + "/tempFileUpload1700000000.000000.tmp";
    ASSERT_TRUE(fnd::FileManager::writeData(stale, std::string("x"), false));

    makeUploader();
    ASSERT_TRUE(uploader->currentUpload());
    EXPECT_EQ(uploader->currentUpload()->path(), b);
    EXPECT_EQ(ui::Application::sharedApplication().backgroundTaskCount(), 0u);
    EXPECT_EQ(uploader->batchQueue().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(stale));
    ASSERT_TRUE(waitFor([&] { return engine->pendingAuthorization != nullptr; })); // no credentials
}

// An upload left running by a crash belongs to the registration that queued it: after another one
// logs in, it waits (nothing is sent with the other's credentials) and goes once its own returns.
TEST_F(TBSyncUploaderTest, AnUploadRestoredUnderAnotherRegistrationWaits) {
    const auto path = file("theirs.mov", 10);
    auto running = upload(path);
    running->setStatus(TBSyncUpload::StatusRunning);
    std::filesystem::create_directories(std::filesystem::path(saveFile).parent_path());
    ASSERT_TRUE(fnd::Coder::archiveRootObject(fnd::ArchiveValue(std::vector<std::shared_ptr<TBSyncUpload>>{running}),
                                              saveFile));
    engine->setRegistration("user-2");
    makeUploader();
    EXPECT_FALSE(uploader->currentUpload());
    uploader->startNext();
    EXPECT_FALSE(uploader->currentUpload());
    ASSERT_EQ(queuedNames(), std::vector<std::string>{"theirs.mov"});

    engine->setRegistration("user-1");
    uploader->startNext();
    ASSERT_TRUE(uploader->currentUpload());
    EXPECT_EQ(uploader->currentUpload()->path(), path);
    ASSERT_TRUE(waitFor([&] { return engine->pendingAuthorization != nullptr; })); // no credentials
}

TEST_F(TBSyncUploaderTest, AMissingFileIsDroppedAndExpiryAsksToReopen) {
    auto& application = ui::Application::sharedApplication();
    makePausedUploader();
    const auto gone = fnd::Sandbox::documentsDirectory() + "/gone.mov";
    ASSERT_TRUE(fnd::FileManager::writeData(gone, std::string("x"), false));
    uploader->addUploadToQueue(upload(gone));
    const auto kept = file("kept.mov", 10);
    uploader->addUploadToQueue(upload(kept));
    std::filesystem::remove(gone);
    engine->accessKey = "AK", engine->secretKey = "SK", engine->sessionToken = "T";
    uploader->setPaused(false);
    clock.advance(10);
    ASSERT_TRUE(waitFor([&] {
        auto events = engine->eventsNow();
        return std::find(events.begin(), events.end(), "ended gone.mov 2/1") != events.end();
    }));
    EXPECT_EQ(queuedNames().front(), "kept.mov");

    // The background time runs out with an upload left: the user is asked to come back.
    uploader->setPaused(true);
    ASSERT_EQ(application.backgroundTaskCount(), 1u);
    application.expireBackgroundTasks();
    EXPECT_EQ(application.backgroundTaskCount(), 0u);
    ASSERT_EQ(application.presentedLocalNotifications().size(), 1u);
    EXPECT_EQ(application.presentedLocalNotifications()[0]->alertBody(), "Uploading paused. Reopen app to resume");
    EXPECT_EQ(application.presentedLocalNotifications()[0]->soundName(), ui::LocalNotificationDefaultSoundName);
}

// --- Transfers to the storage fake -------------------------------------------------------------

class TBSyncUploadTransferTest : public TBSyncUploaderTest {
protected:
    TBSyncUploadTransferTest() {
        fnd::environment::set("TAMBLOR_INFO_MorwenthStorageHost", fake.endpoint());
        engine->accessKey = fake.options().accessKey;
        engine->secretKey = fake.options().secretKey;
        engine->sessionToken = fake.options().sessionToken;
    }
    svc::S3Client client() const {
        svc::S3Configuration configuration;
        configuration.endpoint = fake.endpoint();
        const auto& o = fake.options();
        return svc::S3Client(configuration, {o.accessKey, o.secretKey, o.sessionToken});
    }
    bool ended(const std::string& name) {
        for (const auto& event : engine->eventsNow())
            if (event.starts_with("ended " + name + " ")) return true;
        return false;
    }
    std::vector<std::string> endings(const std::string& name) {
        std::vector<std::string> found;
        for (const auto& event : engine->eventsNow())
            if (event.starts_with("ended " + name + " ")) found.push_back(event);
        return found;
    }
    // Objects and files are compared by digest: a failure then prints 64 characters, not megabytes.
    static std::string digest(const std::optional<std::string>& bytes) {
        return bytes ? fnd::sha256Hex(*bytes) : std::string("(none)");
    }
    std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A multipart upload of `path` begun earlier with parts `first`..`last` of `bytes` stored, and
    // the queue file holding it as running, as a process leaves them when it is killed.
    void leaveInterrupted(const std::string& path, const std::string& bytes, int last) {
        const auto c = client();
        const auto earlier = c.initiateMultipartUpload("tamblor-test", "c/r/" + nameOf(path));
        ASSERT_TRUE(earlier);
        for (int n = 1; n <= last; ++n) {
            auto data = std::make_shared<const std::string>(bytes.substr((n - 1) * TBSyncAWSUploadAsync::kPartSize,
                                                                         TBSyncAWSUploadAsync::kPartSize));
            struct Wait : svc::S3PartRequestDelegate {
                bool done = false;
                void didComplete(svc::S3PartRequest&, const std::string&) override { done = true; }
                void didFailWithError(svc::S3PartRequest&, const fnd::URLError&) override { done = true; }
                void didFailWithServiceException(svc::S3PartRequest&, const svc::S3Error&) override { done = true; }
            };
            auto wait = std::make_shared<Wait>();
            c.uploadPart(*earlier, n, {reinterpret_cast<const std::uint8_t*>(data->data()), data->size()}, data, wait)
                ->start();
            ASSERT_TRUE(waitFor([&] { return wait->done; }));
        }
        fnd::ExtendedAttributes::set(path, "uploadID", fnd::Value(earlier->uploadId).toPlistData(fnd::Value::Format::Binary));
        auto running = upload(path);
        running->setStatus(TBSyncUpload::StatusRunning);
        std::filesystem::create_directories(std::filesystem::path(saveFile).parent_path());
        ASSERT_TRUE(fnd::Coder::archiveRootObject(
            fnd::ArchiveValue(std::vector<std::shared_ptr<TBSyncUpload>>{running}), saveFile));
    }

    testsupport::S3Fake fake;
};

TEST_F(TBSyncUploadTransferTest, FilesGoInPartsAndArriveWhole) {
    makeUploader();
    const struct {
        const char* name;
        std::size_t size;
        int parts;
    } cases[] = {{"zero.bin", 0, 1}, {"one.bin", 1, 1}, {"exact.bin", 5'242'880, 1}, {"over.bin", 5'242'881, 2},
                 {"three.bin", 12'000'000, 3}};
    for (const auto& c : cases) {
        const auto path = file(c.name, c.size, static_cast<unsigned>(c.size));
        const auto before = fake.counts().part;
        uploader->addUploadToQueue(upload(path));
        ASSERT_TRUE(waitFor([&] { return ended(c.name); })) << c.name;
        EXPECT_EQ(endings(c.name), std::vector<std::string>{std::string("ended ") + c.name + " 2/0"});
        EXPECT_EQ(fake.counts().part - before, c.parts) << c.name;
        EXPECT_EQ(digest(fake.object(std::string("c/r/") + c.name)), digest(contents(path))) << c.name;
        EXPECT_FALSE(fnd::ExtendedAttributes::get(path, "uploadID")) << "forgotten once ended";
    }
    ASSERT_TRUE(waitFor([&] { return uploader->batchQueue().empty(); }));
    EXPECT_TRUE(queuedNames().empty());
    EXPECT_TRUE(fake.incompleteUploads().empty());
    EXPECT_EQ(fake.counts().refused, 0) << fake.lastRefusal();
    EXPECT_EQ(uploader->currentUpload()->remoteURL(), "tamblor-test." + fake.endpoint() + "/c/r/three.bin");
}

// An engine that refuses a copy by calling back with NO and also answering NO gets one transfer,
// not two racing over the same parts.
TEST_F(TBSyncUploadTransferTest, ARefusalThatAlsoAnswersNoSendsTheFileOnce) {
    engine->refuseTwice = true;
    makeUploader();
    const auto path = file("refused.bin", 12'000'000, 3);
    uploader->addUploadToQueue(upload(path));
    ASSERT_TRUE(waitFor([&] { return ended("refused.bin"); }));
    ASSERT_TRUE(waitFor([&] { return uploader->batchQueue().empty(); }));
    EXPECT_EQ(endings("refused.bin"), std::vector<std::string>{"ended refused.bin 2/0"});
    const auto counts = fake.counts();
    EXPECT_EQ(counts.initiate, 1);
    EXPECT_EQ(counts.part, 3);
    EXPECT_EQ(counts.complete, 1);
    EXPECT_EQ(digest(fake.object("c/r/refused.bin")), digest(contents(path)));
}

// The toolbar reads the running upload and the batch's progress on the main thread while imports
// add files from their own threads and each start sets the running upload.
TEST_F(TBSyncUploadTransferTest, TheRunningUploadIsReadWhileImportsStartUploads) {
    makeUploader();
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back("import" + std::to_string(i) + ".bin");
        file(names.back(), 1000 + std::size_t(i), unsigned(i));
    }
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            if (auto running = uploader->currentUpload()) {
                EXPECT_FALSE(running->path().empty());
            }
            const auto status = uploader->batchStatus();
            EXPECT_LE(status.current, status.total);
            std::this_thread::yield();
        }
    });
    std::thread importer([&] {
        for (const auto& name : names) uploader->addUploadToQueue(upload(fnd::Sandbox::documentsDirectory() + "/" + name));
    });
    importer.join();
    const bool allEnded = waitFor([&] {
        return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return ended(name); });
    });
    stop = true;
    reader.join();
    ASSERT_TRUE(allEnded);
    for (const auto& name : names) EXPECT_EQ(endings(name), std::vector<std::string>{"ended " + name + " 2/0"});
}

// A process that ended during part 4 of 5: the next start lists parts 1-3, sends 4 and 5 only,
// and completes once; also when every part was stored already.
TEST_F(TBSyncUploadTransferTest, AnInterruptedUploadResumesAfterTheStoredParts) {
    const struct {
        const char* name;
        int stored;
        int sent;
    } cases[] = {{"resume.bin", 3, 2}, {"allstored.bin", 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = patterned(4 * TBSyncAWSUploadAsync::kPartSize + 1000, 3);
        const auto path = fnd::Sandbox::documentsDirectory() + "/" + c.name;
        ASSERT_TRUE(fnd::FileManager::writeData(path, bytes, false));
        leaveInterrupted(path, bytes, c.stored);
        const auto before = fake.counts();
        makeUploader();
        ASSERT_TRUE(waitFor([&] { return ended(c.name); }));
        EXPECT_EQ(endings(c.name), std::vector<std::string>{std::string("ended ") + c.name + " 2/0"});
        const auto after = fake.counts();
        EXPECT_EQ(after.part - before.part, c.sent);
        EXPECT_EQ(after.list - before.list, 1);
        EXPECT_EQ(after.complete - before.complete, 1);
        EXPECT_EQ(digest(fake.object(std::string("c/r/") + c.name)), digest(bytes));
        EXPECT_TRUE(fake.incompleteUploads().empty()) << "the upload made at start and not used is aborted";
        uploader.reset();
    }
}

// Storage that cannot list the parts of an upload: the resume drops the earlier upload and sends
// the file anew, leaving no incomplete upload behind.
TEST_F(TBSyncUploadTransferTest, AResumeThatCannotListStartsAnewAndAbortsTheEarlierUpload) {
    fake.setListsParts(false);
    const std::string bytes = patterned(3 * TBSyncAWSUploadAsync::kPartSize, 9);
    const auto path = fnd::Sandbox::documentsDirectory() + "/unlisted.bin";
    ASSERT_TRUE(fnd::FileManager::writeData(path, bytes, false));
    leaveInterrupted(path, bytes, 2);
    const auto before = fake.counts();
    makeUploader();
    ASSERT_TRUE(waitFor([&] { return ended("unlisted.bin"); }));
    EXPECT_EQ(endings("unlisted.bin"), std::vector<std::string>{"ended unlisted.bin 2/0"});
    const auto after = fake.counts();
    EXPECT_EQ(after.part - before.part, 3) << "every part sent again";
    EXPECT_EQ(after.complete - before.complete, 1);
    EXPECT_EQ(digest(fake.object("c/r/unlisted.bin")), digest(bytes));
    EXPECT_TRUE(fake.incompleteUploads().empty()) << "the earlier upload is aborted";
}

// Parts stored for other bytes (an optimised copy of an earlier run) are never completed into
// this file's object; an optimised upload never resumes.
TEST_F(TBSyncUploadTransferTest, StoredPartsOfOtherBytesOrAnOptimisedCopyStartAnew) {
    const std::string bytes = patterned(2 * TBSyncAWSUploadAsync::kPartSize, 5);
    const auto path = fnd::Sandbox::documentsDirectory() + "/other.bin";
    ASSERT_TRUE(fnd::FileManager::writeData(path, patterned(2 * TBSyncAWSUploadAsync::kPartSize, 6), false));
    leaveInterrupted(path, patterned(2 * TBSyncAWSUploadAsync::kPartSize, 6), 1);
    ASSERT_TRUE(fnd::FileManager::writeData(path, bytes, false)); // the file changed since
    makeUploader();
    ASSERT_TRUE(waitFor([&] { return ended("other.bin"); }));
    EXPECT_EQ(digest(fake.object("c/r/other.bin")), digest(bytes));
    EXPECT_TRUE(fake.incompleteUploads().empty());
    uploader.reset();

    const auto optimisedPath = fnd::Sandbox::documentsDirectory() + "/opt.bin";
    ASSERT_TRUE(fnd::FileManager::writeData(optimisedPath, bytes, false));
    leaveInterrupted(optimisedPath, bytes, 1);
    engine->optimise = [](const std::string& output, const std::shared_ptr<TBSyncUpload>&) {
        return fnd::FileManager::writeData(output, std::string("small copy"), false);
    };
    const auto before = fake.counts();
    makeUploader();
    ASSERT_TRUE(waitFor([&] { return ended("opt.bin"); }));
    EXPECT_EQ(fake.counts().list, before.list) << "never listed: it does not resume";
    EXPECT_EQ(digest(fake.object("c/r/opt.bin")), digest("small copy"));
    EXPECT_FALSE(fnd::ExtendedAttributes::get(optimisedPath, "uploadID"));
    EXPECT_EQ(fake.incompleteUploads().size(), 1u) << "the earlier run's upload is left as it was";
}

// Resuming lists the parts of the upload begun before the crash; when that listing fails, neither
// that upload nor the one just begun is left incomplete at the storage.
TEST_F(TBSyncUploadTransferTest, AFailedListingAbortsTheEarlierUpload) {
    const std::string bytes = patterned(2 * TBSyncAWSUploadAsync::kPartSize, 4);
    const auto path = fnd::Sandbox::documentsDirectory() + "/listed.bin";
    ASSERT_TRUE(fnd::FileManager::writeData(path, bytes, false));
    leaveInterrupted(path, bytes, 1);
    ASSERT_EQ(fake.incompleteUploads().size(), 1u);
    fake.failNext("list");
    makeUploader();
    // A listing that fails once is taken as one that cannot list: the file goes anew at once.
    ASSERT_TRUE(waitFor([&] { return endings("listed.bin").size() == 1; }));
    EXPECT_EQ(endings("listed.bin"), (std::vector<std::string>{"ended listed.bin 2/0"}));
    EXPECT_EQ(fake.counts().abort, 1) << "the earlier upload";
    EXPECT_EQ(digest(fake.object("c/r/listed.bin")), digest(bytes));
    EXPECT_TRUE(fake.incompleteUploads().empty());
}

// A cancel while a part is held at the storage: no later report, and the upload is aborted.
TEST_F(TBSyncUploadTransferTest, CancelMidPartAbortsAndReportsNothing) {
    makeUploader();
    testsupport::Gate* arrived = nullptr;
    testsupport::Gate& release = fake.holdPart(2, &arrived);
    const auto path = file("cancel.bin", TBSyncAWSUploadAsync::kPartSize + 10);
    uploader->addUploadToQueue(upload(path));
    ASSERT_TRUE(waitFor([&] { return arrived->isOpen(); }));
    uploader->removePath(path);
    ASSERT_TRUE(waitFor([&] { return fake.counts().abort == 1; }));
    release.open();
    ASSERT_TRUE(waitFor([&] { return fake.incompleteUploads().empty(); }));
    fnd::RunLoop::main().runPending();
    EXPECT_FALSE(ended("cancel.bin"));
    EXPECT_FALSE(fake.object("c/r/cancel.bin"));
    EXPECT_TRUE(queuedNames().empty());
}

// Credentials expire between two parts: the refused part ends with error 2, the retry's initiate
// with error 3; once the engine renews the session the upload starts again from part 1.
TEST_F(TBSyncUploadTransferTest, ExpiredCredentialsWaitForRenewalThenRestart) {
    makeUploader();
    testsupport::Gate* arrived = nullptr;
    testsupport::Gate& release = fake.holdPart(2, &arrived);
    const std::string path = file("expire.bin", TBSyncAWSUploadAsync::kPartSize + 10);
    uploader->addUploadToQueue(upload(path));
    ASSERT_TRUE(waitFor([&] { return arrived->isOpen(); }));
    fake.expireToken();
    release.open();
    ASSERT_TRUE(waitFor([&] { return engine->pendingAuthorization != nullptr; }));
    EXPECT_EQ(endings("expire.bin"), (std::vector<std::string>{"ended expire.bin 2/2", "ended expire.bin 2/3"}));
    EXPECT_TRUE(uploader->isAuthorizing());

    fake.expireToken(false);
    const auto before = fake.counts();
    std::exchange(engine->pendingAuthorization, nullptr)();
    clock.advance(10);
    ASSERT_TRUE(waitFor([&] { return endings("expire.bin").size() == 3; }));
    EXPECT_EQ(endings("expire.bin").back(), "ended expire.bin 2/0");
    EXPECT_EQ(fake.counts().part - before.part, 2) << "from part 1 again";
    EXPECT_EQ(digest(fake.object("c/r/expire.bin")), digest(contents(path)));
}

} // namespace

// --- A process killed (SIGKILL) mid-upload ------------------------------------------------------

namespace {

constexpr const char* kChildRoot = "TAMBLOR_UPLOAD_CHILD_ROOT";

// The work of the child: the queue of the parent's sandbox, loaded (it resumes what it holds),
// plus the file named by TAMBLOR_UPLOAD_CHILD_ADD, until an upload ends.
TEST(KilledUploadChild, Work) {
    const char* root = std::getenv(kChildRoot);
    if (!root) GTEST_SKIP() << "the child of the kill tests";
    fnd::Sandbox::configure(root, std::string(root) + "/iCloud");
    fnd::URLConnection::trustOnlyCertificatesForTesting(std::getenv("TAMBLOR_UPLOAD_CHILD_CERT"));
    auto engine = std::make_shared<Engine>();
    engine->accessKey = std::getenv("TAMBLOR_UPLOAD_CHILD_ACCESS");
    engine->secretKey = std::getenv("TAMBLOR_UPLOAD_CHILD_SECRET");
    engine->sessionToken = std::getenv("TAMBLOR_UPLOAD_CHILD_TOKEN");
    auto uploader = TBSyncUploader::make(fnd::Sandbox::libraryDirectory() + "/TBSync/upload.queue", engine);
    if (const char* add = std::getenv("TAMBLOR_UPLOAD_CHILD_ADD")) {
        const std::string path = add;
        uploader->addUploadToQueue(
            TBSyncAWSUploadAsync::make(path, "tamblor-test", "c/r/" + path.substr(path.rfind('/') + 1), "user-1", 0));
    }
    testsupport::turnMainLoopUntil([&] {
        for (const auto& event : engine->eventsNow())
            if (event.starts_with("ended ")) return true;
        return false;
    });
    EXPECT_EQ(engine->eventsNow().back().substr(engine->eventsNow().back().rfind(' ') + 1), "2/0");
    uploader->saveQueue();
}

class KilledUploadTest : public TBSyncUploadTransferTest {
protected:
    // Starts the child; answers its process id.
    pid_t startChild(const std::optional<std::string>& add) {
        std::vector<std::string> environment = {
            std::string(kChildRoot) + "=" + fnd::Sandbox::root(),
            "TAMBLOR_UPLOAD_CHILD_CERT=" + fake.certificatePath(),
            "TAMBLOR_UPLOAD_CHILD_ACCESS=" + fake.options().accessKey,
            "TAMBLOR_UPLOAD_CHILD_SECRET=" + fake.options().secretKey,
            "TAMBLOR_UPLOAD_CHILD_TOKEN=" + fake.options().sessionToken,
            "TAMBLOR_INFO_MorwenthStorageHost=" + fake.endpoint()};
        if (add) environment.push_back("TAMBLOR_UPLOAD_CHILD_ADD=" + *add);
        // The child's own test folder lies inside this test's, so what a kill leaves goes with it.
        const std::string childTmp = (std::filesystem::path(fnd::Sandbox::root()).parent_path() / "children").string();
        std::filesystem::create_directories(childTmp);
        environment.push_back("TAMBLOR_TEST_TMP=" + childTmp);
        for (const std::string& entry : fnd::environment::forChildren()) {
            if (!entry.starts_with("TAMBLOR_UPLOAD_CHILD_") && !entry.starts_with("GTEST_") &&
                !entry.starts_with("TAMBLOR_TEST_TMP=") && !entry.starts_with("TAMBLOR_INFO_MorwenthStorageHost="))
                environment.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=KilledUploadChild.Work";
        char* argv[] = {program.data(), filter.data(), nullptr};
        pid_t child = -1;
        EXPECT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        return child;
    }
    static int waitChild(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
};

// Killed while the storage holds part 4, or holds the initiate or the completion: restarted, the
// upload lists what was stored, sends only the missing parts and completes once.
TEST_F(KilledUploadTest, RestartedItSendsOnlyTheMissingPartsAndCompletesOnce) {
    const std::string bytes = patterned(40 * 1024 * 1024, 11);
    for (const std::string point : {"part", "initiate", "complete"}) {
        SCOPED_TRACE(point);
        const std::string name = point + ".bin";
        const std::string path = fnd::Sandbox::documentsDirectory() + "/" + name;
        ASSERT_TRUE(fnd::FileManager::writeData(path, bytes, false));
        std::filesystem::remove(saveFile);

        // Where the kill lands: a request held at the storage, once the queue file holds the
        // upload as running.
        auto arrived = std::make_shared<testsupport::Gate>();
        auto hold = std::make_shared<testsupport::Gate>();
        struct OpenAtEnd {
            std::shared_ptr<testsupport::Gate> gate;
            ~OpenAtEnd() { gate->open(); }
        } release{hold};
        fake.onRequest([=](const std::string& operation, int number) {
            const bool here = operation == point && (point != "part" || number == 4);
            if (!here || arrived->isOpen()) return;
            arrived->open();
            hold->wait();
        });
        const pid_t first = startChild(path);
        ASSERT_TRUE(waitFor([&] { return arrived->isOpen(); }));
        ASSERT_TRUE(waitFor([&] {
            const auto stored = fnd::Coder::unarchiveFile(saveFile, {"TBSyncAWSUploadAsync"});
            return stored && stored->array() && !stored->array()->empty();
        }));
        ::kill(first, SIGKILL);
        waitChild(first);
        fake.onRequest(nullptr);

        const auto before = fake.counts();
        int stored = 0;
        for (const auto& upload : fake.incompleteUploads())
            if (upload.key == "c/r/" + name) stored = std::max(stored, static_cast<int>(upload.parts.size()));
        const pid_t second = startChild(std::nullopt);
        const int status = waitChild(second);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const auto after = fake.counts();
        EXPECT_EQ(digest(fake.object("c/r/" + name)), digest(bytes));
        EXPECT_EQ(after.complete - before.complete, 1);
        EXPECT_EQ(after.part - before.part, std::max(1, 8 - stored)) << "only what was not stored";
        const auto queue = fnd::Coder::unarchiveFile(saveFile, {"TBSyncAWSUploadAsync"});
        ASSERT_TRUE(queue && queue->array());
        EXPECT_TRUE(queue->array()->empty());
    }
}

} // namespace
