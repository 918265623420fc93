// The transaction log: commands recorded in transactions, written as XML property-list files
// that outside tools read, kept across restarts and sent to the fake service once each, in the
// order they were recorded, also when the service fails part of the way.
#include "Classes/TBSync/TBSyncServiceTest.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/FileManager.h"
#include "support/Command.h"
#include "support/HTTPTestServer.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using testsupport::MorwenthService;

class TBSyncTransactionLog : public tbsynctest::TBSyncServiceTest {
protected:
    // One transaction of one "rename" entry whose name tells its place in the recording order.
    static void recordRename(TBSync& client, int n) {
        client.beginTransaction();
        client.resourceRename("R" + std::to_string(n), "name " + std::to_string(n));
        ASSERT_TRUE(client.endTransaction());
    }
    // What the service applied, as the names of the recorded renames.
    std::vector<std::string> appliedNames(const std::string& email = "ann@example.org") {
        std::vector<std::string> names;
        for (const std::string& entry : service.appliedEntries(email))
            names.push_back(parsed(entry)["params"].at(0).stringValue());
        return names;
    }
    static std::vector<std::string> names(int from, int to) {
        std::vector<std::string> list;
        for (int n = from; n < to; ++n) list.push_back("name " + std::to_string(n));
        return list;
    }
    static std::vector<std::string> fileNames(const std::vector<std::string>& paths) {
        std::vector<std::string> list;
        for (const auto& path : paths) list.push_back(std::filesystem::path(path).filename().string());
        return list;
    }
    std::optional<TBSyncTransactionPostResponse> sendAll(TBSync& client, std::int64_t userRevision = 0) {
        return client.sendTransactionLogs(client.logFiles(), {}, userRevision);
    }
};

TEST_F(TBSyncTransactionLog, EveryCommandWritesItsEntryAndOutsideToolsReadTheFile) {
    ASSERT_TRUE(sync.beginTransaction());
    EXPECT_FALSE(sync.beginTransaction()); // joins the open one
    sync.folderCreate("F1", "Trip");
    sync.folderRename("F1", "Trips");
    sync.folderDelete("F1");
    sync.resourceRename("R1", "b.jpg");
    sync.resourceDelete("R1");
    sync.resourceAdd("R2", "c.mov", "F1", "Trips/c.mov",
                     {{"file_creation_date", "2013-05-02T10:15:30.000+1000"}, {"type", 1}});
    sync.resourceUploaded("R2", "bucket.host/key.mov", 5'000'000'000);
    sync.resourceThumbnailUploaded("R2", "bucket.host/key-thumb.jpg");
    sync.resourcePreviewUploaded("R2", "bucket.host/key-preview.jpg");
    sync.shareInvite("bob@example.org", "F1");
    sync.shareRevoke("bob@example.org", "F1");
    sync.shareRevoke(std::nullopt, "F9");
    sync.sharePermissionChange("bob@example.org", "F1", 15);
    sync.userRegisterPushToken({0xAB, 0x01, 0xFF});
    TBSyncUserSettingsResponse settings;
    settings.setEmailNotifications(true);
    settings.setVideoUploadQuality(2);
    settings.setPhotoUploadQuality(1);
    sync.saveUserSettings(settings);
    ASSERT_TRUE(sync.endTransaction());
    EXPECT_FALSE(sync.inTransaction());

    using D = fnd::Dictionary;
    using A = fnd::Array;
    const A expected{
        D{{"command", "foldercreate"}, {"params", A{"Trip"}}, {"resourceID", "F1"}},
        D{{"command", "folderrename"}, {"params", A{"Trips"}}, {"resourceID", "F1"}},
        D{{"command", "folderdelete"}, {"resourceID", "F1"}},
        D{{"command", "rename"}, {"params", A{"b.jpg"}}, {"resourceID", "R1"}},
        D{{"command", "delete"}, {"resourceID", "R1"}},
        D{{"command", "add"},
          {"params", A{"c.mov", D{{"file_creation_date", "2013-05-02T10:15:30.000+1000"}, {"type", 1}}}},
          {"resourceID", "R2"},
          {"parentResourceID", "F1"},
          {"userInfo", "Trips/c.mov"}},
        D{{"command", "fileuploaded"}, {"params", A{"bucket.host/key.mov", 5'000'000'000LL}}, {"resourceID", "R2"}},
        D{{"command", "thumbuploaded"}, {"params", A{"bucket.host/key-thumb.jpg"}}, {"resourceID", "R2"}},
        D{{"command", "previewuploaded"}, {"params", A{"bucket.host/key-preview.jpg"}}, {"resourceID", "R2"}},
        D{{"command", "shareinvite"}, {"params", A{"bob@example.org"}}, {"resourceID", "F1"}},
        D{{"command", "sharerevoke"}, {"params", A{"bob@example.org"}}, {"resourceID", "F1"}},
        D{{"command", "sharerevoke"}, {"resourceID", "F9"}}, // leaving: no params
        D{{"command", "sharepermission"}, {"params", A{"bob@example.org", "15"}}, {"resourceID", "F1"}},
        // "ab01ff" in Base64.
        D{{"command", "registerpushtoken"}, {"params", A{"YWIwMWZm"}}},
        D{{"command", "emailnotifications"}, {"params", A{true}}},
        D{{"command", "pushnotifications"}, {"params", A{false}}},
        D{{"command", "videouploadquality"}, {"params", A{2}}},
        D{{"command", "photouploadquality"}, {"params", A{1}}},
    };
    const auto files = sync.logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(TBSync::logContentsForLogFiles(files), expected);

    // plistutil reads the file as that list: converted to binary, it reads back the same.
    const std::string binary = dir.file("log.bplist");
    auto converted = testsupport::runCommand("plistutil -i " + testsupport::shellQuote(files[0]) + " -o " +
                                             testsupport::shellQuote(binary) + " -f bin");
    ASSERT_EQ(converted.status, 0);
    EXPECT_EQ(fnd::Value::readPlistFile(binary), fnd::Value(expected));
    std::ifstream in(files[0]);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "<?xml");

    // The name: seconds since 1970 with six decimals, then the instance's counter.
    const std::string name = std::filesystem::path(files[0]).filename().string();
    EXPECT_TRUE(name.ends_with("_1.log")) << name;
    EXPECT_EQ(name.find('.'), name.size() - 13) << name;
}

TEST_F(TBSyncTransactionLog, TransactionsOpenCloseAndRefuseCommandsOutsideThem) {
    EXPECT_FALSE(sync.endTransaction()); // none open
    ASSERT_TRUE(sync.beginTransaction());
    EXPECT_FALSE(sync.endTransaction()); // empty: closed, nothing written
    EXPECT_FALSE(sync.inTransaction());
    EXPECT_TRUE(sync.logFiles().empty());

    ASSERT_TRUE(sync.beginTransaction());
    sync.folderCreate("F1", "Trip");
    sync.cancelTransaction();
    EXPECT_FALSE(sync.inTransaction());
    EXPECT_FALSE(sync.endTransaction());
    EXPECT_TRUE(sync.logFiles().empty());

    try {
        sync.folderDelete("F1");
        FAIL() << "recorded outside a transaction";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "No transaction in progress");
    }

    // The entry builders leave out what is missing.
    EXPECT_EQ(TBSync::command("delete", std::nullopt), fnd::Value(fnd::Dictionary{{"command", "delete"}}));
    EXPECT_EQ(TBSync::commandBinaryParameter("blob", fnd::Value(fnd::Data{1, 2}), "info"),
              fnd::Value(fnd::Dictionary{{"command", "blob"}, {"param", fnd::Data{1, 2}}, {"userInfo", "info"}}));
}

TEST_F(TBSyncTransactionLog, LogsOfOneSecondGetDistinctNamesAndListInRecordingOrder) {
    testsupport::ManualClock clock(fnd::Date::fromUnix(1'700'000'000.25));
    for (int n = 0; n < 12; ++n) recordRename(sync, n);
    const auto files = fileNames(sync.logFiles());
    ASSERT_EQ(files.size(), 12u);
    EXPECT_EQ(files[0], "1700000000.250000_1.log");
    EXPECT_EQ(files[9], "1700000000.250000_10.log"); // not between _1 and _2 as text would sort it
    EXPECT_EQ(files[11], "1700000000.250000_12.log");

    // A new instance's counter starts again: a name already taken is skipped, never replaced.
    TBSync restarted(logDir);
    recordRename(restarted, 12);
    EXPECT_EQ(fileNames(restarted.logFiles()).back(), "1700000000.250000_13.log");
    EXPECT_EQ(TBSync::logContentsForLogFiles(restarted.logFiles()).size(), 13u);
}

TEST_F(TBSyncTransactionLog, FilesAreOrderedByTheNumbersInTheirNames) {
    std::filesystem::create_directories(logDir);
    const std::vector<std::string> recorded = {
        "999999999.999999_7.log", "1000000000.000001_2.log", "1000000000.000001_10.log",
        "1000000000.5_1.log",     "1000000001.000000_1.log",
    };
    // Made in another order than recorded, with files that are no logs or no valid names.
    for (const char* name : {"1000000001.000000_1.log", "1000000000.000001_10.log", "upload.queue",
                             "999999999.999999_7.log", "junk.log", "1000000000.000001_2.log", "1000000000.5_1.log",
                             "x.log.bad"})
        std::ofstream(logDir + "/" + name) << "<plist/>";
    auto expected = recorded;
    expected.push_back("junk.log");
    EXPECT_EQ(fileNames(sync.logFiles()), expected);
}

TEST_F(TBSyncTransactionLog, AFailedWriteKeepsTheTransactionOpen) {
    std::filesystem::create_directories(dir.path());
    // The log folder's place is taken by a file, so nothing can be written there (even by root,
    // which a read-only folder would not stop).
    std::ofstream(logDir) << "in the way";
    ASSERT_TRUE(sync.beginTransaction());
    sync.folderCreate("F1", "Trip");
    EXPECT_FALSE(sync.endTransaction());
    EXPECT_TRUE(sync.inTransaction());
    ASSERT_TRUE(sync.transactionLog());
    EXPECT_EQ(sync.transactionLog()->size(), 1u);

    // Once the folder can be made, the same entries are written with what followed.
    std::filesystem::remove(logDir);
    sync.folderRename("F1", "Trips");
    EXPECT_TRUE(sync.endTransaction());
    EXPECT_EQ(TBSync::logContentsForLogFiles(sync.logFiles()).size(), 2u);
}

TEST_F(TBSyncTransactionLog, ASendPostsEveryLogOnceAndDeletesThemWhenCommitted) {
    signIn();
    // Nothing to send: status 2 and no request.
    auto nothing = sendAll(sync);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->status(), 2);
    EXPECT_TRUE(service.requests().empty());

    for (int n = 0; n < 3; ++n) recordRename(sync, n);
    const auto listed = sync.logFiles();
    recordRename(sync, 3); // written after the files were listed: waits for the next send
    auto sent = sync.sendTransactionLogs(listed, {}, 0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status(), 0);
    ASSERT_TRUE(sent->commitedTransactions());
    EXPECT_EQ(sent->commitedTransactions()->size(), 3u);
    EXPECT_EQ(service.requests().size(), 1u); // one request for all
    EXPECT_EQ(appliedNames(), names(0, 3));
    ASSERT_EQ(sync.logFiles().size(), 1u);

    EXPECT_EQ(sendAll(sync)->status(), 0);
    EXPECT_EQ(appliedNames(), names(0, 4));
    EXPECT_TRUE(sync.logFiles().empty());
}

TEST_F(TBSyncTransactionLog, LogsSurviveARestartAndReachTheServiceFromTheNewClient) {
    {
        TBSync before(logDir);
        for (int n = 0; n < 5; ++n) recordRename(before, n);
        before.beginTransaction();
        before.resourceRename("R", "never ended"); // an open transaction is not kept
    }
    TBSync after(logDir);
    EXPECT_FALSE(after.inTransaction());
    signIn(after, "ann@example.org");
    ASSERT_EQ(after.logFiles().size(), 5u);
    EXPECT_EQ(sendAll(after)->status(), 0);
    EXPECT_EQ(appliedNames(), names(0, 5));
    EXPECT_TRUE(after.logFiles().empty());
}

TEST_F(TBSyncTransactionLog, AThousandLogsReachTheServiceInRecordingOrder) {
    // The clock passes a power of ten and the counter restarts with each new client, so neither
    // the names' text order nor the directory's order is the recording order.
    testsupport::ManualClock clock(fnd::Date::fromUnix(999'999'999.99));
    std::unique_ptr<TBSync> client;
    for (int n = 0; n < 1000; ++n) {
        if (n % 97 == 0) client = std::make_unique<TBSync>(logDir);
        recordRename(*client, n);
        if (n % 3 == 0) fnd::Clock::advance(0.0001);
    }
    signIn(*client, "ann@example.org");
    auto sent = sendAll(*client);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status(), 0);
    EXPECT_EQ(appliedNames(), names(0, 1000));
}

TEST_F(TBSyncTransactionLog, AServiceFailingPartWayStillGetsEveryEntryOnceInOrder) {
    signIn();
    // The first four sends fail in their own ways before anything is applied; the rest succeed.
    int sends = 0;
    auto expectSend = [&](int status) {
        auto sent = sendAll(sync);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->status(), status) << "send " << sends;
        ++sends;
    };
    int n = 0;
    for (; n < 2; ++n) recordRename(sync, n);
    service.failRequests("/transaction", 1, MorwenthService::Failure::HTMLPage);
    expectSend(3);
    for (; n < 4; ++n) recordRename(sync, n);
    service.failRequests("/transaction", 1, MorwenthService::Failure::Drop);
    expectSend(3);
    service.failRequests("/transaction", 1, MorwenthService::Failure::EmptyBody);
    expectSend(3);
    service.forceMismatches(1);
    expectSend(1);
    EXPECT_TRUE(service.appliedEntries("ann@example.org").empty());
    EXPECT_EQ(sync.logFiles().size(), 4u);
    for (; n < 6; ++n) recordRename(sync, n);
    expectSend(0);
    for (; n < 8; ++n) recordRename(sync, n);
    expectSend(0);
    EXPECT_EQ(appliedNames(), names(0, 8));
    EXPECT_TRUE(sync.logFiles().empty());
}

TEST_F(TBSyncTransactionLog, ACommitWhoseReplyIsLostIsRefusedWhenSentAgain) {
    signIn();
    ASSERT_TRUE(sync.beginTransaction());
    sync.folderCreate("F1", "Trip");
    ASSERT_TRUE(sync.endTransaction());
    // Applied, but the answer is an error page: the client keeps the file and its revisions.
    service.failRequests("/transaction", 1, MorwenthService::Failure::AfterCommit);
    EXPECT_EQ(sendAll(sync, 0)->status(), 3);
    EXPECT_EQ(sync.logFiles().size(), 1u);
    // The same send now lags the service's revision: refused, not applied twice.
    EXPECT_EQ(sendAll(sync, 0)->status(), 1);
    EXPECT_EQ(service.appliedEntries("ann@example.org").size(), 1u);
    EXPECT_EQ(service.userRevision("ann@example.org"), 1);
}

TEST_F(TBSyncTransactionLog, ASecondSendWhileOneRunsAnswersNothing) {
    signIn();
    for (int n = 0; n < 2; ++n) recordRename(sync, n);
    auto& stall = service.stallNext("/transaction");
    std::optional<TBSyncTransactionPostResponse> first;
    std::thread sender([&] { first = sendAll(sync); });
    ASSERT_TRUE(stall.arrived.wait());
    EXPECT_FALSE(sendAll(sync)); // nothing sent, nothing touched
    EXPECT_EQ(sync.logFiles().size(), 2u);
    stall.release.open();
    sender.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status(), 0);
    EXPECT_EQ(appliedNames(), names(0, 2));
    EXPECT_EQ(service.requests().size(), 1u);
    // The flag is down again.
    recordRename(sync, 2);
    EXPECT_EQ(sendAll(sync)->status(), 0);
}

TEST_F(TBSyncTransactionLog, ALogThatYieldsNoEntriesIsMovedAsideNotLost) {
    signIn();
    recordRename(sync, 0);
    std::ofstream(logDir + "/1.000000_1.log") << "not a property list";
    std::ofstream(logDir + "/2.000000_1.log") << R"(<?xml version="1.0"?><plist version="1.0"><array/></plist>)";
    auto sent = sendAll(sync);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status(), 0);
    EXPECT_EQ(appliedNames(), names(0, 1));
    EXPECT_TRUE(sync.logFiles().empty());
    EXPECT_TRUE(fnd::FileManager::fileExists(logDir + "/1.000000_1.log.bad"));
    EXPECT_TRUE(fnd::FileManager::fileExists(logDir + "/2.000000_1.log.bad"));

    // Only unreadable logs: nothing to send, and they are kept aside too.
    std::ofstream(logDir + "/3.000000_1.log") << "";
    EXPECT_EQ(sendAll(sync)->status(), 2);
    EXPECT_TRUE(fnd::FileManager::fileExists(logDir + "/3.000000_1.log.bad"));
}

} // namespace
