// Local changes in the sync folder become transactions, sent 5 s after the last of them, with the
// service's newer changes pulled in first when it refuses them for a revision mismatch.

#include "TBSyncFolderTest.h"

#include "Classes/TBSync/TBSyncUploader.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"

#include "support/MainLoopWaits.h"

#include <cstdio>
#include <functional>
#include <map>
#include <thread>

namespace {

using tbsynctest::TBSyncFolderTest;

class TBSyncPushTest : public TBSyncFolderTest {
public:
    // A root folder made on this device and sent.
    std::string makeFolder(const std::string& name) {
        fnd::FileManager::createDirectory(path(name), false);
        engine->folderCreated(name);
        advance(5);
        return text("resourceID", name);
    }
    void addFile(const std::string& relative, bool video = false) {
        makeFile(relative);
        engine->folderAddedFile(relative, video);
    }
    int posts() { return requestsTo("/transaction"); }
};

TEST_F(TBSyncPushTest, ANewRootFolderCarriesItsOwnerAndIsSentOnce) {
    signIn();
    fnd::FileManager::createDirectory(path("Trip"), false);
    engine->folderCreated("Trip");
    const std::set<std::string> expected{"resourceID", "revision", "owner", "permission", "owner_name", "owner_udid"};
    EXPECT_EQ(attributeNames("Trip"), expected);
    const std::string id = text("resourceID", "Trip");
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id, fnd::text::uppercaseString(id));
    EXPECT_EQ(folder->attribute("revision", "Trip")->integerValue(), 1);
    EXPECT_EQ(engine->permissionsForDirectory("Trip"), 15);
    EXPECT_TRUE(engine->isOwnerOfDirectory("Trip"));
    EXPECT_EQ(engine->ownerNameForDirectory("Trip"), std::optional<std::string>(email));
    EXPECT_EQ(text("owner_udid", "Trip"), service.userUDID(email));
    EXPECT_EQ(waitingLogs(), 1u);

    advance(4);
    EXPECT_EQ(posts(), 0);
    advance(1);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(appliedCommands(), std::vector<std::string>{"foldercreate"});
    EXPECT_EQ(waitingLogs(), 0u);
    // The device takes the revisions the service answered, so its own change is not replayed.
    EXPECT_EQ(engine->revisionForUser(), service.userRevision(email));
    EXPECT_EQ(engine->revisionForFolder("Trip"), service.folderRevision(id));
    advance(60);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(fnd::FileManager::contentsOfDirectory(folder->root)->size(), 1u);
}

// The service chooses the user id; one that is no plain name never leads a removal out of the
// folder of parked logs, here when a log was moved away while its send was on its way.
TEST_F(TBSyncPushTest, AUserIDThatIsNoPlainNameRemovesNothingAfterASend) {
    const std::string session = service.registerDevice(email, device);
    service.answerNext("registration_status", R"({"status": 1, "message": "", "data": {"registration_status": "REGISTERED",)"
                                              R"("user_session_id": ")" + session + R"(", "user_udid": "../.."}})");
    engine->setEmail(email);
    engine->checkRegistrationStatus();
    settle();
    ASSERT_EQ(engine->registrationStatus(), 4);
    ASSERT_TRUE(engine->baseDirectory());
    engine->uploader()->setPaused(true);
    fnd::FileManager::createDirectory(path("Trip"), false);
    engine->folderCreated("Trip");
    const auto logs = engine->sync().logFiles();
    ASSERT_EQ(logs.size(), 1u);
    const std::string name = fnd::text::lastPathComponent(logs.front());
    // Parked logs of an earlier registration, and a file of the log's name where "../.." leads.
    const std::string system = engine->systemDirectory();
    ASSERT_TRUE(fnd::FileManager::createDirectory(system + "/.waiting", true));
    const std::string decoy = fnd::text::stringByDeletingLastPathComponent(system) + "/" + name;
    ASSERT_TRUE(fnd::FileManager::writeData(decoy, std::string("not a log"), false));

    auto& stall = service.stallNext("/transaction");
    for (int i = 0; i < 5; ++i) {
        clock.advance(1);
        fnd::RunLoop::main().runPending();
    }
    stall.arrived.wait();
    ASSERT_EQ(std::rename(logs.front().c_str(), tmp.file(name).c_str()), 0);
    stall.release.open();
    settle();
    EXPECT_EQ(service.appliedEntries(email).size(), 1u) << "the log was sent";
    EXPECT_TRUE(fnd::FileManager::fileExists(decoy));
}

TEST_F(TBSyncPushTest, ABracketMakesOneLogAndABurstOfSingleAddsOnePost) {
    signIn();
    const std::string tripID = makeFolder("Trip");
    service.clearRequests();

    engine->beginFolderTransactions();
    for (int i = 0; i < 10; ++i) addFile("Trip/bracket" + std::to_string(i) + ".jpg");
    engine->endFolderTransactions();
    EXPECT_EQ(waitingLogs(), 1u);
    advance(4);
    EXPECT_EQ(posts(), 0);
    advance(1);
    EXPECT_EQ(posts(), 1);

    // Each add is a transaction of its own, each less than 5 s after the one before.
    for (int i = 0; i < 10; ++i) {
        addFile("Trip/single" + std::to_string(i) + ".jpg", i % 2 == 1);
        advance(4);
    }
    EXPECT_EQ(waitingLogs(), 10u);
    EXPECT_EQ(posts(), 1);
    advance(1);
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(waitingLogs(), 0u);
    const auto commands = appliedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "add"), 20);
    EXPECT_EQ(service.folderRevision(tripID), engine->revisionForFolder("Trip"));
    // Every file carries what the service needs to know it again.
    for (const std::string name : {"Trip/bracket0.jpg", "Trip/single9.jpg"}) {
        EXPECT_EQ(attributeNames(name),
                  (std::set<std::string>{"resourceID", "downloaded", "local", "owner_udid", "upload_queued"}))
            << name;
        EXPECT_EQ(engine->filePathForResourceID(text("resourceID", name), std::nullopt),
                  std::optional<std::string>(name));
    }
    // The posted add names its folder, its name and the metadata of the file.
    const std::string last = service.appliedEntries(email).back();
    EXPECT_NE(last.find("\"parentResourceID\":\"" + tripID + "\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"type\":1"), std::string::npos) << last;
    EXPECT_NE(last.find("\"file_creation_date\":\"20"), std::string::npos) << last;
}

TEST_F(TBSyncPushTest, OwnedAndJoinedFoldersAreDeletedWithOneCommandEach) {
    signIn();
    makeFolder("Trip");
    makeFolder("Home");
    for (const char* name : {"Trip/a.jpg", "Trip/b.jpg", "Home/c.jpg"}) addFile(name);
    advance(5);
    // A folder someone else shares with this user.
    fnd::FileManager::createDirectory(path("Joined"), false);
    engine->setResourceID("JOINED-FOLDER", "Joined");
    engine->setIsOwner(false, "Joined");
    engine->setRevision(1, "Joined");
    makeFile("Joined/d.jpg");
    engine->setResourceID("JOINED-FILE", "Joined/d.jpg");
    service.clearRequests();
    engine->setServerQuota(TBSyncQuota(10, 100, 10, 0));
    const std::size_t before = service.appliedEntries(email).size();
    auto deleteRoot = [&](const std::string& root, std::vector<std::string> files) {
        engine->setDeletingRootFolder(root);
        for (const std::string& file : files) {
            engine->folderDeletedFile(file);
            fnd::FileManager::removeItem(path(file));
        }
        engine->folderDeleted(root);
        fnd::FileManager::removeItem(path(root));
        engine->setDeletingRootFolder(std::nullopt);
    };

    deleteRoot("Trip", {"Trip/a.jpg", "Trip/b.jpg"});
    EXPECT_FLOAT_EQ(engine->serverQuota().used(), 8) << "each file of an owned folder lowers the usage";
    deleteRoot("Joined", {"Joined/d.jpg"});
    EXPECT_FLOAT_EQ(engine->serverQuota().used(), 8) << "a joined folder is counted against its owner";
    EXPECT_FALSE(engine->isDeletingSharedFolder());
    engine->folderDeletedFile("Home/c.jpg");
    EXPECT_FLOAT_EQ(engine->serverQuota().used(), 7);
    advance(5);
    EXPECT_EQ(posts(), 1);
    auto applied = service.appliedEntries(email);
    applied.erase(applied.begin(), applied.begin() + static_cast<long>(before));
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_NE(applied[0].find("\"command\":\"folderdelete\""), std::string::npos) << applied[0];
    // Leaving: "sharerevoke" for the folder, with no e-mail.
    EXPECT_NE(applied[1].find("\"command\":\"sharerevoke\""), std::string::npos) << applied[1];
    EXPECT_NE(applied[1].find("JOINED-FOLDER"), std::string::npos) << applied[1];
    EXPECT_EQ(applied[1].find("params"), std::string::npos) << applied[1];
    EXPECT_NE(applied[2].find("\"command\":\"delete\""), std::string::npos) << applied[2];
}

TEST_F(TBSyncPushTest, OnlyTheOwnerRenamesARootFolderAndFilesFollowTheirRenames) {
    signIn();
    const std::string tripID = makeFolder("Trip");
    fnd::FileManager::createDirectory(path("Theirs"), false);
    engine->setResourceID("THEIR-FOLDER", "Theirs");
    engine->setOwnerUDID("someone else", "Theirs");
    service.clearRequests();

    engine->folderRenamed("Theirs", "Mine now");
    fnd::FileManager::moveItem(path("Theirs"), path("Mine now"));
    EXPECT_EQ(waitingLogs(), 0u) << "a member's rename stays on the device";
    advance(10);
    EXPECT_EQ(posts(), 0);

    engine->folderRenamed("Trip", "Journey");
    fnd::FileManager::moveItem(path("Trip"), path("Journey"));
    addFile("Journey/a.jpg");
    engine->folderRenamedFile("Journey/a.jpg", "Journey/b.jpg");
    fnd::FileManager::moveItem(path("Journey/a.jpg"), path("Journey/b.jpg"));
    advance(5);
    EXPECT_EQ(posts(), 1);
    const auto commands = appliedCommands();
    EXPECT_EQ(std::vector<std::string>(commands.end() - 3, commands.end()),
              (std::vector<std::string>{"folderrename", "add", "rename"}));
    EXPECT_EQ(engine->folderIDCacheMap().at(tripID), "Journey");
    EXPECT_EQ(engine->filePathForResourceID(text("resourceID", "Journey/b.jpg"), std::nullopt),
              std::optional<std::string>("Journey/b.jpg"));
}

TEST_F(TBSyncPushTest, MismatchesPullEachTimeThenFailAfterAHundredResendsAndRetryInTenSeconds) {
    signIn();
    makeFolder("Trip");
    addFile("Trip/a.jpg");
    service.clearRequests();
    service.forceMismatches(101);
    advance(5);
    EXPECT_EQ(posts(), 101) << "the first send and 100 resends";
    EXPECT_EQ(waitingLogs(), 1u) << "the changes stay for the next send";
    advance(9);
    EXPECT_EQ(posts(), 101);
    advance(1);
    EXPECT_EQ(posts(), 102);
    EXPECT_EQ(waitingLogs(), 0u);
    const auto commands = appliedCommands();
    EXPECT_EQ(commands.back(), "add");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "add"), 1);
}

TEST_F(TBSyncPushTest, AConflictPullsTheOtherDevicesChangesBeforeSendingAgain) {
    signIn();
    otherDeviceSignsIn();
    const std::string tripID = makeFolder("Trip");
    // Meanwhile the other device adds to the folder and makes a folder of its own.
    remote({add("theirs.jpg", "THEIR-FILE", tripID), entry("foldercreate", fnd::Value("Remote"), "REMOTE-FOLDER")});
    service.clearRequests();
    addFile("Trip/mine.jpg");
    advance(5);
    EXPECT_EQ(posts(), 2) << "refused once, then sent after the pull";
    EXPECT_TRUE(exists("Remote"));
    EXPECT_TRUE(exists("Trip/theirs.jpg"));
    EXPECT_EQ(text("resourceID", "Trip/theirs.jpg"), "THEIR-FILE");
    EXPECT_EQ(waitingLogs(), 0u);
    EXPECT_EQ(engine->revisionForUser(), service.userRevision(email));
    EXPECT_EQ(engine->revisionForFolder("Trip"), service.folderRevision(tripID));
}

TEST_F(TBSyncPushTest, AThumbnailGoesUpOnceAndAPreviewEachTimeOnlyForOwnItems) {
    signIn();
    makeFolder("Trip");
    addFile("Trip/a.jpg");
    const std::string thumb = tmp.file("thumb.jpg"), preview = tmp.file("preview.jpg");
    fnd::FileManager::writeData(thumb, "thumbnail", false);
    fnd::FileManager::writeData(preview, "preview", false);
    auto queued = [&](int type) {
        int count = 0;
        auto queue = engine->uploader();
        queue->lockQueue();
        for (const auto& upload : queue->queue()) count += upload->uploadType() == type;
        queue->unlockQueue();
        return count;
    };
    auto drop = [&](int type) {
        auto queue = engine->uploader();
        queue->lockQueue();
        auto list = queue->queue();
        queue->unlockQueue();
        for (const auto& upload : list)
            if (upload->uploadType() == type) queue->removeUpload(upload);
    };
    EXPECT_EQ(queued(TBSyncUpload::TypeFile), 1);

    engine->folderUpdatedThumbnail(thumb, "Trip/a.jpg");
    EXPECT_EQ(queued(TBSyncUpload::TypeThumbnail), 1);
    drop(TBSyncUpload::TypeThumbnail);
    engine->setMetaDataValue(fnd::Value("bucket.host/c/r/a-thumb.jpg"), "thumb_url", "Trip/a.jpg");
    engine->folderUpdatedThumbnail(thumb, "Trip/a.jpg");
    EXPECT_EQ(queued(TBSyncUpload::TypeThumbnail), 0) << "the service has it already";

    for (int i = 0; i < 2; ++i) {
        engine->folderUpdatedPreview(preview, "Trip/a.jpg");
        EXPECT_EQ(queued(TBSyncUpload::TypePreview), 1) << i;
        drop(TBSyncUpload::TypePreview);
    }
    folder->uploadPreviews = false;
    engine->folderUpdatedPreview(preview, "Trip/a.jpg");
    EXPECT_EQ(queued(TBSyncUpload::TypePreview), 0) << "the store did not want it";

    // Another user's file in the folder: neither.
    folder->uploadPreviews = true;
    makeFile("Trip/theirs.jpg");
    engine->setOwnerUDID("someone else", "Trip/theirs.jpg");
    engine->folderUpdatedThumbnail(thumb, "Trip/theirs.jpg");
    engine->folderUpdatedPreview(preview, "Trip/theirs.jpg");
    EXPECT_EQ(queued(TBSyncUpload::TypeThumbnail) + queued(TBSyncUpload::TypePreview), 0);
}

TEST_F(TBSyncPushTest, AFileRenamedWhileItsUploadWaitsStillUploads) {
    signIn();
    const std::string tripID = makeFolder("Trip");
    addFile("Trip/a.jpg");
    const std::string id = text("resourceID", "Trip/a.jpg");
    engine->folderRenamedFile("Trip/a.jpg", "Trip/b.jpg");
    ASSERT_TRUE(fnd::FileManager::moveItem(path("Trip/a.jpg"), path("Trip/b.jpg")));
    advance(5);

    engine->uploader()->setPaused(false);
    engine->uploader()->startNext();
    const std::string key = service.userUDID(email) + "/" + tripID + "/" + id + ".jpg";
    testsupport::turnMainLoopUntil([&] { return storage.object(key).has_value(); });
    EXPECT_EQ(*storage.object(key), "local bytes");
    testsupport::turnMainLoopUntil([&] { return text("uploaded", "Trip/b.jpg") != "<none>"; });
    EXPECT_TRUE(folder->attribute("uploaded", "Trip/b.jpg")->boolValue());
    // The end of the upload is a transaction of its own, sent 5 s later.
    advance(5);
    const auto commands = appliedCommands();
    EXPECT_EQ(commands.back(), "fileuploaded");
}

// The service took a post but its answer never came (a kill, a cut line): the same logs go again
// with revisions that lag, the pull finds this device's add and upload report in the service's log,
// and only what the service lacks is sent after it. Each reaches the service once, and the file
// keeps its own bytes.
TEST_F(TBSyncPushTest, ChangesTheServiceTookBeforeItsAnswerWasLostAreNotAppliedTwice) {
    signIn();
    const std::string tripID = makeFolder("Trip");
    addFile("Trip/a.jpg");
    service.failRequests("/transaction", 1, testsupport::MorwenthService::Failure::AfterCommit);
    advance(5);
    EXPECT_EQ(waitingLogs(), 1u) << "no answer: the log is kept";
    addFile("Trip/b.jpg");
    advance(5);
    EXPECT_EQ(waitingLogs(), 0u);

    engine->uploader()->setPaused(false);
    engine->uploader()->startNext();
    const std::string key = service.userUDID(email) + "/" + tripID + "/" + text("resourceID", "Trip/a.jpg") + ".jpg";
    testsupport::turnMainLoopUntil([&] { return text("uploaded", "Trip/a.jpg") != "<none>"; });
    service.failRequests("/transaction", 1, testsupport::MorwenthService::Failure::AfterCommit);
    advance(5);
    testsupport::turnMainLoopUntil([&] { return text("uploaded", "Trip/b.jpg") != "<none>"; });
    advance(15);
    EXPECT_EQ(waitingLogs(), 0u);

    const auto commands = appliedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "add"), 2);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "fileuploaded"), 2);
    EXPECT_EQ(storage.object(key).value_or(""), "local bytes");
    EXPECT_EQ(fnd::FileManager::attributesOfItem(path("Trip/a.jpg"))->size, std::string("local bytes").size());
    EXPECT_TRUE(folder->attribute("downloaded", "Trip/a.jpg")->boolValue()) << "its own file, not a placeholder";
}

// A folder made here and its first file go in one post whose answer is lost: the device still
// holds the folder at the revision it gave it, and the service's log has the add after that, so
// the post sent again is refused, the pull finds the creation and the add, and neither is sent a
// second time.
TEST_F(TBSyncPushTest, ANewFolderAndItsFirstFileTakenBeforeTheAnswerWasLostAreAppliedOnce) {
    signIn();
    fnd::FileManager::createDirectory(path("Trip"), false);
    engine->folderCreated("Trip");
    addFile("Trip/a.jpg");
    service.failRequests("/transaction", 1, testsupport::MorwenthService::Failure::AfterCommit);
    advance(5);
    EXPECT_GE(waitingLogs(), 1u) << "no answer: the logs are kept";
    advance(10);
    EXPECT_EQ(waitingLogs(), 0u);

    const auto commands = appliedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "foldercreate"), 1);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "add"), 1);
    const std::string tripID = text("resourceID", "Trip");
    EXPECT_EQ(engine->revisionForFolder("Trip"), service.folderRevision(tripID));
    EXPECT_EQ(fnd::FileManager::contentsOfDirectory(path("Trip")), std::vector<std::string>{"a.jpg"});
    EXPECT_TRUE(folder->attribute("local", "Trip/a.jpg")->boolValue());
}

// A kill right after an added file got its id leaves the file with its add's mark and its id and
// nothing else: the next start finishes the add (the item's marks, its log, its upload), and the
// file goes up and is told once.
TEST_F(TBSyncPushTest, AnAddCutShortAfterItsIDIsFinishedByTheRecoveryAndUploadedOnce) {
    signIn();
    const std::string tripID = makeFolder("Trip");
    makeFile("Trip/a.jpg");
    folder->tbsyncManagerSetExtendedAttribute(TBSyncManager::kAddPendingAttribute, fnd::Value(1), "Trip/a.jpg");
    folder->tbsyncManagerSetExtendedAttribute("resourceID", fnd::Value(std::string("CUT-SHORT")), "Trip/a.jpg");

    engine->recoverLocalAdds();
    EXPECT_FALSE(folder->attribute(TBSyncManager::kAddPendingAttribute, "Trip/a.jpg"));
    EXPECT_TRUE(folder->attribute("local", "Trip/a.jpg")->boolValue());
    EXPECT_TRUE(folder->attribute("downloaded", "Trip/a.jpg")->boolValue());
    EXPECT_EQ(text("owner_udid", "Trip/a.jpg"), service.userUDID(email));
    EXPECT_EQ(text("resourceID", "Trip/a.jpg"), "CUT-SHORT");
    engine->uploader()->setPaused(false);
    engine->uploader()->startNext();
    testsupport::turnMainLoopUntil([&] { return text("uploaded", "Trip/a.jpg") != "<none>"; });
    advance(5);
    EXPECT_EQ(waitingLogs(), 0u);

    const auto commands = appliedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "add"), 1);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "fileuploaded"), 1);
    EXPECT_EQ(storage.object(service.userUDID(email) + "/" + tripID + "/CUT-SHORT.jpg").value_or(""), "local bytes");
}

// A kill between an add's log and the removal of its mark leaves both. Started again, the device
// sends its logs once registered; the add reaches the service once and the mark goes, whichever
// comes first of the send and the look for adds a kill cut short.
TEST_F(TBSyncPushTest, AnAddLoggedBeforeAKillThatLeftItsMarkIsSentOnce) {
    signIn();
    makeFolder("Trip");
    makeFile("Trip/a.jpg");
    folder->tbsyncManagerSetExtendedAttribute(TBSyncManager::kAddPendingAttribute, fnd::Value(1), "Trip/a.jpg");
    engine->folderAddedFile("Trip/a.jpg", false);
    ASSERT_EQ(waitingLogs(), 1u);
    folder->tbsyncManagerSetExtendedAttribute(TBSyncManager::kAddPendingAttribute, fnd::Value(1), "Trip/a.jpg");

    // The process ends and starts again.
    engine->uploader()->stop();
    engine.reset();
    TBSyncManager::resetForTesting();
    engine = TBSyncManager::sharedPointer();
    folder->engine = engine;
    engine->setDelegate(folder);
    engine->setEmail(email);
    engine->checkRegistrationStatus();
    settle();
    ASSERT_EQ(engine->registrationStatus(), 4);
    engine->uploader()->setPaused(true);
    advance(5);
    engine->recoverLocalAdds();
    advance(5);

    // (The upload the restart resumed may still be on its way, its report waiting.)
    EXPECT_EQ(engine->pendingResourceIDs("add"), std::set<std::string>{});
    EXPECT_FALSE(folder->attribute(TBSyncManager::kAddPendingAttribute, "Trip/a.jpg"));
    const auto commands = appliedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "add"), 1);
}

} // namespace

// The service answers nothing but errors for a minute: its checks fail, yet the registration they
// checked stays, so the upload goes on to the storage; once a check finds the service again, the
// logs go at once, without a restart.
TEST_F(TBSyncPushTest, AnOutageKeepsTheRegistrationAndTheUploadsAndLogsGoOnceTheServiceIsBack) {
    signIn();
    const std::string tripID = makeFolder("Trip");
    const std::string user = engine->currentRegistration()->userUDID();
    service.setOutage(503);
    engine->checkRegistrationStatus();
    settle();
    EXPECT_EQ(engine->registrationStatus(), TBSyncManager::StatusUnavailable);
    ASSERT_TRUE(engine->currentRegistration());
    EXPECT_EQ(engine->currentRegistration()->userUDID(), user) << "a check that got no answer keeps what it checked";

    addFile("Trip/a.jpg");
    const std::string id = text("resourceID", "Trip/a.jpg");
    engine->uploader()->setPaused(false);
    engine->uploader()->startNext();
    const std::string key = user + "/" + tripID + "/" + id + ".jpg";
    // The storage is up: the upload goes.
    testsupport::turnMainLoopUntil([&] { return storage.object(key).has_value(); });
    testsupport::turnMainLoopUntil([&] { return text("uploaded", "Trip/a.jpg") != "<none>"; });
    service.clearRequests();
    advance(60);
    EXPECT_EQ(requestsTo("/transaction"), 0) << "no send while the service is away";
    EXPECT_GE(requestsTo("/registration_status/"), 5) << "checked every 10 s";
    EXPECT_EQ(waitingLogs(), 2u);

    service.setOutage(0);
    advance(10);
    EXPECT_EQ(engine->registrationStatus(), TBSyncManager::StatusRegistered);
    EXPECT_EQ(waitingLogs(), 0u);
    const auto commands = appliedCommands();
    EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()), (std::vector<std::string>{"add", "fileuploaded"}));
}

// Two devices of the user change the same folder before either heard of the other's change. The
// service takes one post first; both devices, and a third that lists the folder afresh, must end
// with the same names. The other device is played by posts of its own: when it comes second it
// posts what its engine posts after pulling this device's change.
struct RaceDevice : TBSyncPushTest {
    void TestBody() override {}
};

TEST(TBSyncRaceTest, ConcurrentChangesEndWithTheSameNamesEverywhere) {
    struct Race {
        const char* name;
        // Files made and sent before the race, by name.
        std::vector<std::string> before;
        // This device's change, given the folder and the ids of the files made before.
        std::function<void(RaceDevice&, const std::string& folder, std::map<std::string, std::string>& ids)> mine;
        // The other device's change, and what it posts after it when it comes second.
        std::function<fnd::Array(const std::string& folderID, std::map<std::string, std::string>& ids)> theirs;
        std::function<fnd::Array(std::map<std::string, std::string>& ids)> theirsWhenSecond;
        // Name to id (through the names of `ids`) at the end, when the other device went first
        // and when this one did.
        std::map<std::string, std::string> otherFirst, thisFirst;
    };
    const Race races[] = {
        {"both add one name",
         {},
         [](RaceDevice& t, const std::string& folder, std::map<std::string, std::string>& ids) {
             t.addFile(folder + "/photo.jpg");
             ids["mine"] = t.text("resourceID", folder + "/photo.jpg");
         },
         [](const std::string& folderID, std::map<std::string, std::string>& ids) {
             ids["theirs"] = "THEIR-PHOTO-" + folderID;
             return fnd::Array{TBSyncPushTest::add("photo.jpg", ids["theirs"], folderID)};
         },
         [](std::map<std::string, std::string>& ids) {
             return fnd::Array{TBSyncPushTest::entry("rename", fnd::Value("photo 1.jpg"), ids["theirs"])};
         },
         {{"photo.jpg", "theirs"}, {"photo 1.jpg", "mine"}},
         {{"photo.jpg", "mine"}, {"photo 1.jpg", "theirs"}}},
        {"both rename one file",
         {"a.jpg"},
         [](RaceDevice& t, const std::string& folder, std::map<std::string, std::string>&) {
             t.engine->folderRenamedFile(folder + "/a.jpg", folder + "/mine.jpg");
             ASSERT_TRUE(fnd::FileManager::moveItem(t.path(folder + "/a.jpg"), t.path(folder + "/mine.jpg")));
         },
         [](const std::string&, std::map<std::string, std::string>& ids) {
             return fnd::Array{TBSyncPushTest::entry("rename", fnd::Value("theirs.jpg"), ids["a.jpg"])};
         },
         [](std::map<std::string, std::string>&) { return fnd::Array{}; },
         {{"mine.jpg", "a.jpg"}},
         {{"theirs.jpg", "a.jpg"}}},
        {"two files renamed onto one name",
         {"a.jpg", "b.jpg"},
         [](RaceDevice& t, const std::string& folder, std::map<std::string, std::string>&) {
             t.engine->folderRenamedFile(folder + "/a.jpg", folder + "/c.jpg");
             ASSERT_TRUE(fnd::FileManager::moveItem(t.path(folder + "/a.jpg"), t.path(folder + "/c.jpg")));
         },
         [](const std::string&, std::map<std::string, std::string>& ids) {
             return fnd::Array{TBSyncPushTest::entry("rename", fnd::Value("c.jpg"), ids["b.jpg"])};
         },
         [](std::map<std::string, std::string>& ids) {
             return fnd::Array{TBSyncPushTest::entry("rename", fnd::Value("c 1.jpg"), ids["b.jpg"])};
         },
         {{"c.jpg", "b.jpg"}, {"c 1.jpg", "a.jpg"}},
         {{"c.jpg", "a.jpg"}, {"c 1.jpg", "b.jpg"}}},
    };
    for (const Race& race : races) {
        for (const bool otherFirst : {true, false}) {
            SCOPED_TRACE(std::string(race.name) + (otherFirst ? ", the other device first" : ", this device first"));
            RaceDevice t;
            t.signIn();
            t.otherDeviceSignsIn();
            const std::string folderID = t.makeFolder("Trip");
            std::map<std::string, std::string> ids;
            for (const std::string& name : race.before) {
                t.addFile("Trip/" + name);
                ids[name] = t.text("resourceID", "Trip/" + name);
            }
            t.advance(5);
            race.mine(t, "Trip", ids);
            const fnd::Array theirs = race.theirs(folderID, ids);
            if (otherFirst) {
                // Their post lands while this device's change waits: this one's post is refused,
                // pulls theirs and goes again, and what it recorded meanwhile goes 5 s later.
                t.remote(theirs);
                t.advance(5);
                t.advance(5);
            } else {
                t.advance(5);
                fnd::Array posted = theirs;
                for (const auto& entry : race.theirsWhenSecond(ids)) posted.push_back(entry);
                t.remote(posted);
                t.engine->changesCheckTimerTick(true);
                t.settle();
            }
            EXPECT_EQ(t.waitingLogs(), 0u);
            std::map<std::string, std::string> expected;
            for (const auto& [name, key] : otherFirst ? race.otherFirst : race.thisFirst) expected[name] = ids[key];
            std::map<std::string, std::string> here;
            for (const std::string& name : fnd::FileManager::contentsOfDirectory(t.path("Trip")).value_or(std::vector<std::string>{}))
                here[name] = t.text("resourceID", "Trip/" + name);
            EXPECT_EQ(here, expected) << "this device";
            // What a device joining now lists, and what the other device's own replay gives: the
            // service's names.
            std::map<std::string, std::string> listed;
            for (const fnd::Value& item : t.other.folderContents(folderID).value_or(fnd::Array{}))
                listed[item["filename"].stringValue()] = item["udid"].stringValue();
            EXPECT_EQ(listed, expected) << "the service";
        }
    }
}
