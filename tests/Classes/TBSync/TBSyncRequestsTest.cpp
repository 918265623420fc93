// The sync client's requests against the fake service over HTTPS on 127.0.0.1: the exact method,
// target, body and time-out of each operation, what each answers from the service's replies
// (also odd ones), and the failure results when no usable reply comes.
#include "Classes/TBSync/TBSync.h"
#include "Classes/TBSync/TBSyncServiceTest.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::MorwenthService;

using TBSyncRequests = tbsynctest::TBSyncServiceTest;

TEST_F(TBSyncRequests, EveryOperationSendsItsExactRequestAndTimeOut) {
    const std::string s = signIn();
    service.addFolder("ann@example.org", "F1", "Trip");
    TBSyncUserSettingsResponse settings;
    settings.setPushNotifications(true);
    settings.setVideoUploadQuality(2);
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string method;
        std::string target;
        double timeout;
    };
    const std::vector<Case> cases = {
        {"storageSession", [&] { sync.storageSession(); }, "GET", "/user/" + s + "/session/storage", 60},
        {"confirmShare", [&] { sync.confirmShare("C123"); }, "GET", "/share/confirm/C123.json", 60},
        {"confirmDevice", [&] { sync.confirmDevice("R456"); }, "GET", "/user/confirm/R456.json", 60},
        {"postTransactionData", [&] { sync.postTransactionData({}, {}, 0); }, "POST", "/user/" + s + "/transaction", 10},
        {"rootFolders", [&] { sync.rootFolders(); }, "GET", "/user/" + s + "/folders", 60},
        {"userState", [&] { sync.userState(); }, "GET", "/user/" + s + "/state", 60},
        {"folder", [&] { sync.folder("F1", true); }, "GET", "/user/" + s + "/folder/F1?contents=1", 60},
        {"folder without contents", [&] { sync.folder("F1", false); }, "GET", "/user/" + s + "/folder/F1?contents=0", 60},
        {"folderContents", [&] { sync.folderContents("F1"); }, "GET", "/user/" + s + "/folder/F1/contents", 60},
        {"folderLogs", [&] { sync.folderLogs("F1", 12); }, "GET", "/user/" + s + "/folder/F1/logs/12", 60},
        {"userLogsFromRevision", [&] { sync.userLogsFromRevision(3); }, "GET", "/user/" + s + "/logs/3", 60},
        {"shares", [&] { sync.shares(); }, "GET", "/user/" + s + "/shares", 60},
        {"userDevices", [&] { sync.userDevices(); }, "GET", "/user/" + s + "/devices", 60},
        {"unregisterDevice", [&] { sync.unregisterDevice(TBSyncUserDevice("Old", "D-9")); }, "GET",
         "/user/" + s + "/device/unregister/D-9", 60},
        {"syncUserSettings", [&] { sync.syncUserSettings(settings); }, "POST", "/user/" + s + "/settings", 10},
        // Last: an unknown address's status takes the session away.
        {"registrationStatus", [&] { sync.registrationStatus("ann+tag@example.org"); }, "GET",
         "/user/registration_status/ann+tag@example.org/" + device, 10},
        {"registerWithEmail", [&] { sync.registerWithEmail("bob@example.org"); }, "GET",
         "/user/register/bob@example.org/" + device + "/Ann's%20iPad%20%2F%202/iPad3,4", 60},
    };
    for (const Case& c : cases) {
        c.call();
        const auto request = lastRequest();
        EXPECT_EQ(request.method, c.method) << c.name;
        EXPECT_EQ(request.target, c.target) << c.name;
        EXPECT_EQ(lastSent().timeout, c.timeout) << c.name;
        EXPECT_EQ(lastSent().address, service.baseURL() + c.target) << c.name;
    }
    EXPECT_EQ(service.requests().size(), cases.size()); // one request each, nothing retried

    // The settings post's body.
    const auto settingsBody = parsed(service.requests()[14].body);
    EXPECT_EQ(settingsBody, fnd::Value(fnd::Dictionary{{"email_notifications", false},
                                                      {"push_notifications", true},
                                                      {"video_upload_quality", 2},
                                                      {"photo_upload_quality", 0}}));
}

TEST_F(TBSyncRequests, TransactionBodyCarriesRevisionsAndEntriesAsGiven) {
    const std::string s = signIn();
    service.addFolder("ann@example.org", "F1", "Trip");
    const fnd::Array entries{TBSync::commandParameter("folderrename", fnd::Value("Trips"), "F1")};
    const fnd::Array revisions{fnd::Value(fnd::Dictionary{{"id", "F1"}, {"revision", 0}})};
    auto result = sync.postTransactionData(entries, revisions, 1);
    EXPECT_EQ(result.status(), 0);
    EXPECT_EQ(result.userRevision(), 2);
    ASSERT_TRUE(result.folderRevisions());
    EXPECT_EQ((*result.folderRevisions())[0].revision(), 1);

    const fnd::Value body = parsed(lastRequest().body);
    EXPECT_EQ(body["user_revision"], fnd::Value("1")); // decimal text, not a number
    EXPECT_EQ(body["revisions"], fnd::Value(revisions));
    EXPECT_EQ(body["transactions"], fnd::Value(entries));

    // The service's folder moved on: the same post now lags it.
    EXPECT_EQ(sync.postTransactionData(entries, revisions, 2).status(), 1);
    service.forceMismatches(1);
    EXPECT_EQ(sync.postTransactionData({}, {}, 2).status(), 1);
}

TEST_F(TBSyncRequests, RegistrationFollowsTheServiceAndKeepsTheSessionWhenNoReplyComes) {
    const std::string email = "new@example.org";
    EXPECT_EQ(sync.registrationStatus(email).status(), 1);
    EXPECT_TRUE(sync.registerWithEmail(email));
    EXPECT_EQ(sync.registrationStatus(email).status(), 3);
    ASSERT_TRUE(service.confirmRegistration(email, device));
    auto registered = sync.registrationStatus(email);
    EXPECT_EQ(registered.status(), 4);
    EXPECT_FALSE(registered.userSessionID().empty());
    EXPECT_EQ(sync.userSessionID(), registered.userSessionID());
    EXPECT_EQ(sync.userUDID(), service.userUDID(email));
    ASSERT_TRUE(registered.storageSettings());
    EXPECT_TRUE(registered.storageSettings()->isComplete());

    // No reply and an empty body: unavailable, the session kept.
    service.failRequests("registration_status", 1, MorwenthService::Failure::Drop);
    service.failRequests("registration_status", 1, MorwenthService::Failure::EmptyBody);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sync.registrationStatus(email).status(), 5);
        EXPECT_EQ(sync.userSessionID(), registered.userSessionID());
    }
    // A body that is no envelope (a portal's page) empties the session: it came from somewhere.
    service.failRequests("registration_status", 1, MorwenthService::Failure::HTMLPage);
    EXPECT_EQ(sync.registrationStatus(email).status(), 5);
    EXPECT_EQ(sync.userSessionID(), "");
    EXPECT_EQ(sync.userUDID(), "");

    // An address that is not ASCII cannot be asked about: unavailable, nothing sent.
    service.clearRequests();
    EXPECT_EQ(sync.registrationStatus("jörg@example.org").status(), 5);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(TBSyncRequests, ADeniedDeviceAndADeviceConfirmedByCode) {
    const std::string email = "ann@example.org";
    service.registerDevice(email, "OTHER-DEVICE");
    ASSERT_TRUE(sync.registerWithEmail(email));
    EXPECT_EQ(sync.registrationStatus(email).status(), 3);
    // The registered device heard of the new one by push and confirms it with the code.
    ASSERT_EQ(service.pushes().size(), 1u);
    EXPECT_EQ(service.pushes()[0].deviceID, "OTHER-DEVICE");
    const fnd::Value payload = parsed(service.pushes()[0].payload);
    EXPECT_EQ(payload["type"], fnd::Value("new_registration"));
    EXPECT_EQ(payload["source"], fnd::Value("morwenth"));
    EXPECT_EQ(sync.confirmDevice("WRONG").status(), 0);
    EXPECT_EQ(sync.confirmDevice(payload["code"].stringValue()).status(), 1);
    EXPECT_EQ(sync.registrationStatus(email).status(), 4);

    const std::string other = "bob@example.org";
    ASSERT_TRUE(sync.registerWithEmail(other));
    ASSERT_TRUE(service.denyRegistration(other, device));
    EXPECT_EQ(sync.registrationStatus(other).status(), 6);
}

TEST_F(TBSyncRequests, ListingsLogsSharesAndDevicesFromTheService) {
    const std::string email = "ann@example.org";
    signIn(email);
    service.registerDevice(email, "D-2", "Phone");
    ASSERT_TRUE(sync.beginTransaction());
    sync.folderCreate("F1", "Trip");
    sync.resourceAdd("R1", "beach.jpg", "F1", "Trip/beach.jpg",
                     {{"file_creation_date", "2013-05-02T10:15:30.000+1000"}, {"type", 0}});
    sync.resourceUploaded("R1", "morwenth-test.storage.invalid/U/F1/R1.jpg", 5'000'000'000);
    sync.shareInvite("bob@example.org", "F1");
    auto entries = *sync.transactionLog();
    sync.cancelTransaction();
    ASSERT_EQ(sync.postTransactionData(entries, {}, 0).status(), 0);

    auto folders = sync.rootFolders();
    ASSERT_TRUE(folders);
    ASSERT_EQ(folders->size(), 1u);
    EXPECT_EQ((*folders)[0].title(), "Trip");
    EXPECT_TRUE((*folders)[0].isOwner());

    auto folder = sync.folder("F1", true);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->resourceID(), "F1");
    ASSERT_EQ(folder->items().size(), 1u);
    EXPECT_EQ(folder->items()[0]["url"].stringValue(), "morwenth-test.storage.invalid/U/F1/R1.jpg");
    EXPECT_TRUE(sync.folder("F1", false)->items().empty());
    EXPECT_FALSE(sync.folder("NOPE", true));
    EXPECT_EQ(sync.folderContents("F1")->size(), 1u);

    // The posted commands as the other devices read them.
    auto folderLog = sync.folderLogs("F1", 0);
    ASSERT_TRUE(folderLog);
    ASSERT_EQ(folderLog->size(), 2u);
    EXPECT_EQ((*folderLog)[0]["command"], fnd::Value("add"));
    EXPECT_EQ((*folderLog)[0]["param"], fnd::Value("beach.jpg"));
    EXPECT_EQ((*folderLog)[0]["values"]["type"], fnd::Value(0));
    EXPECT_EQ((*folderLog)[0]["user_udid"], fnd::Value(sync.userUDID()));
    EXPECT_EQ((*folderLog)[1]["param"], fnd::Value("morwenth-test.storage.invalid/U/F1/R1.jpg"));
    // The folder's creation is its revision 1; its log holds what came after.
    EXPECT_EQ(sync.folderLogs("F1", 2)->size(), 1u);
    auto userLog = sync.userLogsFromRevision(0);
    ASSERT_TRUE(userLog);
    ASSERT_EQ(userLog->size(), 1u);
    EXPECT_EQ((*userLog)[0]["param"], fnd::Value("Trip"));

    auto state = sync.userState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->userRevision(), 1);
    ASSERT_EQ(state->folderRevisions().size(), 1u);
    EXPECT_EQ(state->folderRevisions()[0].revision(), 3);
    EXPECT_TRUE(state->storageSessionExpiryDate());

    auto shares = sync.shares();
    ASSERT_TRUE(shares);
    ASSERT_EQ(shares->size(), 1u);
    EXPECT_EQ((*shares)[0].email(), "bob@example.org");
    EXPECT_EQ((*shares)[0].shareStatus(), 0);
    // Bob accepts by the code his push carried.
    EXPECT_EQ(sync.confirmShare(service.shareCode("bob@example.org", "F1")).status(), 1);
    EXPECT_EQ((*sync.shares())[0].shareStatus(), 1);

    auto devices = sync.userDevices();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 2u);
    EXPECT_TRUE(sync.unregisterDevice(TBSyncUserDevice("Phone", "D-2")));
    EXPECT_EQ(sync.userDevices()->size(), 1u);
    EXPECT_FALSE(sync.unregisterDevice(TBSyncUserDevice("Phone", "D-2")));

    auto storage = sync.storageSession();
    EXPECT_TRUE(storage.isComplete());
    EXPECT_EQ(storage.container(), sync.userUDID());
    service.expireStorageSession(email);
    EXPECT_NE(sync.storageSession().sessionToken(), storage.sessionToken());
}

// Replies of every odd shape, through the real connection: what each operation answers.
TEST_F(TBSyncRequests, OddRepliesGiveEachOperationItsResult) {
    signIn();
    struct Case {
        const char* name;
        const char* part;
        std::string body;
        std::function<void()> check;
    };
    const std::string html = "<html><body><h1>503 Service Unavailable</h1></body></html>";
    const std::vector<Case> cases = {
        {"shares with status 2", "/shares", R"({"status":2,"data":[{"email":"a@x.org"}]})",
         [&] { EXPECT_EQ(sync.shares()->size(), 1u); }},
        {"shares with status 0", "/shares", R"({"status":0,"data":[{"email":"a@x.org"}]})",
         [&] { EXPECT_FALSE(sync.shares()); }},
        {"shares without data", "/shares", R"({"status":"1"})", [&] { EXPECT_TRUE(sync.shares()->empty()); }},
        {"folders with status 2", "/folders", R"({"status":2,"data":[]})", [&] { EXPECT_FALSE(sync.rootFolders()); }},
        {"folders, extra and mistyped fields", "/folders",
         R"({"status":1,"extra":true,"data":[{"id":"F","revision":"7","is_owner":1,"permission":null,"x":[1]},3]})",
         [&] {
             auto folders = sync.rootFolders();
             ASSERT_EQ(folders->size(), 1u);
             EXPECT_EQ((*folders)[0].revision(), 7);
             EXPECT_TRUE((*folders)[0].isOwner());
             EXPECT_EQ((*folders)[0].permission(), 0);
         }},
        {"data as a number", "/folders", R"({"status":1,"data":5})",
         [&] { EXPECT_TRUE(sync.rootFolders()->empty()); }},
        {"logs as an object", "/logs/0", R"({"status":1,"data":{"command":"add"}})",
         [&] { EXPECT_FALSE(sync.userLogsFromRevision(0)); }},
        {"state as an HTML page", "/state", html, [&] { EXPECT_FALSE(sync.userState()); }},
        {"devices as an HTML page", "/devices", html, [&] { EXPECT_FALSE(sync.userDevices()); }},
        {"unregister with status 3", "/unregister/", R"({"status":3})",
         [&] { EXPECT_TRUE(sync.unregisterDevice(TBSyncUserDevice("", "D"))); }},
        {"a lower-case mismatch", "/transaction", R"({"status":1,"data":{"transaction_status":"revision_mismatch"}})",
         [&] { EXPECT_EQ(sync.postTransactionData({}, {}, 0).status(), 3); }},
        {"a transaction without its status", "/transaction", R"({"status":1,"data":{"user_revision":4}})",
         [&] { EXPECT_EQ(sync.postTransactionData({}, {}, 0).status(), 3); }},
        {"a transaction refused", "/transaction", R"({"status":"0","data":{"transaction_status":"OK"}})",
         [&] { EXPECT_EQ(sync.postTransactionData({}, {}, 0).status(), 3); }},
        {"storage without a bucket", "/session/storage",
         R"({"status":1,"data":{"access_key":"a","secret_key":"s","session_token":"t","user_container":"c",)"
         R"("session_expiry":"2013-05-02T10:15:30+10:00"}})",
         [&] { EXPECT_EQ(sync.storageSession().APIKey(), ""); }},
        {"storage whose expiry does not parse", "/session/storage",
         R"({"status":1,"data":{"bucket":"b","access_key":"a","secret_key":"s","session_token":"t",)"
         R"("user_container":"c","session_expiry":"tomorrow"}})",
         [&] { EXPECT_FALSE(sync.storageSession().isComplete()); }},
        {"storage without a download token", "/session/storage",
         R"({"status":0,"data":{"bucket":"b","access_key":"a","secret_key":"s","session_token":"t",)"
         R"("user_container":"c","session_expiry":"2013-05-02T10:15:30+10:00"}})",
         [&] { EXPECT_EQ(sync.storageSession().bucket(), "b"); }},
        {"settings answered", "/settings", R"({"status":0,"data":{"email_notifications":"1","photo_upload_quality":"2"}})",
         [&] {
             auto answered = sync.syncUserSettings({});
             EXPECT_TRUE(answered.emailNotifications());
             EXPECT_EQ(answered.photoUploadQuality(), 2);
         }},
        {"a confirmation as an HTML page", "/share/confirm/", html, [&] { EXPECT_EQ(sync.confirmShare("C").status(), 0); }},
        {"register with status 2", "/user/register/", R"({"status":2})",
         [&] { EXPECT_FALSE(sync.registerWithEmail("x@example.org")); }},
        {"registration with a lower-case status", "/registration_status/",
         R"({"status":1,"data":{"registration_status":"registered","user_session_id":"S"}})",
         [&] {
             EXPECT_EQ(sync.registrationStatus("x@example.org").status(), 5);
             EXPECT_EQ(sync.userSessionID(), "S");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.answerNext(c.part, c.body, c.body == html ? 503 : 200);
        c.check();
    }
}

// A reply is read up to a bound and refused whole beyond it, with a message; the bound itself fits.
TEST_F(TBSyncRequests, RepliesOverTheBoundAreRefused) {
    signIn();
    testsupport::LogCapture log;
    const std::string envelope = R"({"status":1,"data":[]})";
    const struct {
        const char* what;
        std::int64_t size;
        bool answered;
    } cases[] = {
        {"at the bound", TBSync::kMaximumReplyBytes, true},
        {"one byte over", TBSync::kMaximumReplyBytes + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Trailing white space keeps the envelope valid JSON of the size wanted.
        std::string body = envelope;
        body.resize(std::size_t(c.size), ' ');
        service.answerNext("/folders", std::move(body));
        log.take();
        const auto folders = sync.rootFolders();
        EXPECT_EQ(folders.has_value(), c.answered);
        const auto lines = log.take();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("was refused") != std::string::npos; }),
                  c.answered ? 0 : 1);
    }
}

TEST_F(TBSyncRequests, WithoutASessionNothingIsSentAndEachAnswersItsFailure) {
    // The session went with a reply that was no envelope.
    signIn();
    service.failRequests("registration_status", 1, MorwenthService::Failure::HTMLPage);
    sync.registrationStatus("ann@example.org");
    ASSERT_EQ(sync.userSessionID(), "");
    service.clearRequests();

    EXPECT_FALSE(sync.storageSession().isComplete());
    EXPECT_EQ(sync.postTransactionData({}, {}, 0).status(), 3);
    EXPECT_FALSE(sync.rootFolders());
    EXPECT_FALSE(sync.userState());
    EXPECT_FALSE(sync.folder("F1", true));
    EXPECT_FALSE(sync.folderContents("F1"));
    EXPECT_FALSE(sync.folderLogs("F1", 0));
    EXPECT_FALSE(sync.userLogsFromRevision(0));
    EXPECT_FALSE(sync.shares());
    EXPECT_FALSE(sync.userDevices());
    EXPECT_FALSE(sync.unregisterDevice(TBSyncUserDevice("", "D")));
    EXPECT_EQ(sync.syncUserSettings({}), TBSyncUserSettingsResponse());
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(TBSyncRequests, NoReplyGivesEachOperationItsFailure) {
    signIn();
    service.failRequests("/user/", 100, MorwenthService::Failure::Drop);
    service.failRequests("/share/", 100, MorwenthService::Failure::Drop);
    EXPECT_FALSE(sync.registerWithEmail("ann@example.org"));
    EXPECT_EQ(sync.storageSession().bucket(), "");
    EXPECT_EQ(sync.confirmShare("C").status(), 0);
    EXPECT_EQ(sync.confirmDevice("C").status(), 0);
    EXPECT_EQ(sync.postTransactionData({}, {}, 0).status(), 3);
    EXPECT_FALSE(sync.rootFolders());
    EXPECT_FALSE(sync.shares());
    EXPECT_FALSE(sync.unregisterDevice(TBSyncUserDevice("", "D")));
    EXPECT_EQ(sync.syncUserSettings({}), TBSyncUserSettingsResponse());
}

TEST_F(TBSyncRequests, PathArgumentsCannotChangeTheRequest) {
    const std::string s = signIn();
    struct Case {
        std::function<void()> call;
        std::string target;
    };
    const std::vector<Case> cases = {
        {[&] { sync.folderLogs("../../devices", 0); }, "/user/" + s + "/folder/..%2F..%2Fdevices/logs/0"},
        {[&] { sync.folder("a?contents=1#", false); }, "/user/" + s + "/folder/a%3Fcontents=1%23?contents=0"},
        {[&] { sync.confirmShare("x/../../user/S/devices"); }, "/share/confirm/x%2F..%2F..%2Fuser%2FS%2Fdevices.json"},
        {[&] { sync.unregisterDevice(TBSyncUserDevice("", "D 1%")); }, "/user/" + s + "/device/unregister/D%201%25"},
        {[&] { sync.registerWithEmail("a/b?c@example.org"); }, "/user/register/a%2Fb%3Fc@example.org/" + device +
                                                                 "/Ann's%20iPad%20%2F%202/iPad3,4"},
        {[&] { sync.registrationStatus("o'neil!$&*=;:@example.org"); },
         "/user/registration_status/o'neil!$&*=;:@example.org/" + device},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(lastRequest().target, c.target);
    }
}

} // namespace
