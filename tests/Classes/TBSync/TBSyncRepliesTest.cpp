// The sync service's replies read into records: the envelope, registration, storage session, user
// state, transaction result, folders, shares and devices, from fixtures of the odd shapes a
// service (or something in its place) may send.
#include "Classes/TBSync/TBSync.h"
#include "Classes/TBSync/TBSyncReading.h"
#include "Platform/Foundation/JSONSerialization.h"

#include <gtest/gtest.h>

namespace {

std::span<const std::uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

fnd::Value json(std::string_view text) {
    auto value = fnd::JSONSerialization::JSONObjectWithData(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : fnd::Value();
}

TEST(TBSyncReplies, EnvelopeKeepsOneDataFieldByType) {
    enum Kind { None, Text, Object, List };
    struct Case {
        const char* body;
        int status;
        const char* message;
        Kind data;
        const char* session;
    };
    const Case cases[] = {
        {R"({"status":1,"message":"ok","data":"x","user_session_id":"S1"})", 1, "ok", Text, "S1"},
        {R"({"status":"1","data":{"a":1}})", 1, "", Object, ""},      // numeric text
        {R"({"status":2.9,"data":[1,2]})", 2, "", List, ""},          // a real reads whole
        {R"({"status":1,"data":7})", 1, "", None, ""},                 // a number is no data
        {R"({"status":null,"message":null,"data":null})", 0, "", None, ""},
        {R"({"status":true,"message":5,"user_session_id":6})", 1, "", None, ""}, // wrong types
        {R"({"status":"abc","extra":{"deep":[1]}})", 0, "", None, ""},
        {R"([{"status":1}])", 0, "", None, ""},                      // no object
        {"<html><body>502 Bad Gateway</body></html>", 0, "", None, ""},
        {"", 0, "", None, ""},
        {R"({"status":1,"data":{"a":1})", 0, "", None, ""},           // cut short
    };
    for (const Case& c : cases) {
        TBSyncResponse r = TBSyncResponse::responseWithJSONData(bytes(c.body));
        EXPECT_EQ(r.status(), c.status) << c.body;
        EXPECT_EQ(r.message(), c.message) << c.body;
        EXPECT_EQ(r.userSessionID(), c.session) << c.body;
        EXPECT_EQ(r.dataString() != nullptr, c.data == Text) << c.body;
        EXPECT_EQ(r.dataDictionary() != nullptr, c.data == Object) << c.body;
        EXPECT_EQ(r.dataArray() != nullptr, c.data == List) << c.body;
    }
}

TEST(TBSyncReplies, RegistrationStatusTextsAreMatchedExactly) {
    struct Case {
        const char* text;
        int status;
    };
    for (const Case& c : std::initializer_list<Case>{{"NOT_REGISTERED", 1},
                                                     {"WAITING_FOR_ACCEPTANCE", 3},
                                                     {"REGISTERED", 4},
                                                     {"DENIED", 6},
                                                     {"registered", 5},
                                                     {" REGISTERED", 5},
                                                     {"", 5}})
        EXPECT_EQ(TBSyncRegistrationResponse::statusForText(c.text), c.status) << c.text;
    EXPECT_EQ(TBSyncRegistrationResponse::fromDataObject(json(R"({"registration_status":4})")).status(), 5);
    EXPECT_EQ(TBSyncRegistrationResponse::fromDataObject(fnd::Value()).status(), 5);
}

TEST(TBSyncReplies, RegistrationReadsNestedRecordsLeniently) {
    auto r = TBSyncRegistrationResponse::fromDataObject(json(R"({
        "registration_status": "REGISTERED", "user_session_id": "S9", "user_udid": "U1",
        "changes_check_rate_high": "10.5", "changes_check_rate_low": 60,
        "message": null, "relaymark_event": "sync-on",
        "user_settings": {"email_notifications": "1", "push_notifications": false,
                          "video_upload_quality": "2", "photo_upload_quality": 3.0},
        "storage_settings": null,
        "user_state": {"user_revision": "17", "folder_revisions": [{"id": "F1", "name": "Trip", "revision": "4"}, 5],
                       "quota": {"used_quota": "12.5", "total_quota": 100}},
        "folder_shares": [{"email": "b@x.org", "status": "ACCEPTED", "permission": "3", "resource_id": "F1"}]
    })"));
    EXPECT_EQ(r.status(), 4);
    EXPECT_EQ(r.description(), "4 S9");
    EXPECT_EQ(r.userUDID(), "U1");
    EXPECT_FLOAT_EQ(r.changesCheckRateHigh(), 10.5f);
    EXPECT_FLOAT_EQ(r.changesCheckRateLow(), 60.f);
    EXPECT_EQ(r.message(), "");
    EXPECT_EQ(r.relaymarkEvent(), "sync-on");
    ASSERT_TRUE(r.userSettings());
    EXPECT_TRUE(r.userSettings()->emailNotifications());
    EXPECT_FALSE(r.userSettings()->pushNotifications());
    EXPECT_EQ(r.userSettings()->videoUploadQuality(), 2);
    EXPECT_EQ(r.userSettings()->photoUploadQuality(), 3);
    EXPECT_FALSE(r.storageSettings()); // null reads as missing
    EXPECT_FALSE(TBSyncRegistrationResponse::fromDataObject(json(R"({"storage_settings":{"bucket":"b"}})"))
                     .storageSettings()); // incomplete: refused
    ASSERT_TRUE(r.userState());
    EXPECT_EQ(r.userState()->userRevision(), 17);
    ASSERT_EQ(r.userState()->folderRevisions().size(), 1u); // the number in the list is skipped
    EXPECT_EQ(r.userState()->folderRevisions()[0].title(), "Trip");
    EXPECT_EQ(r.userState()->folderRevisions()[0].revision(), 4);
    EXPECT_FLOAT_EQ(r.userState()->quota().used(), 12.5f);
    EXPECT_FLOAT_EQ(r.userState()->quota().total(), 100.f);
    EXPECT_FALSE(r.userState()->storageSessionExpiryDate());
    ASSERT_TRUE(r.folderShares());
    ASSERT_EQ(r.folderShares()->size(), 1u);
    EXPECT_EQ((*r.folderShares())[0].sharePermission(), 3);
}

TEST(TBSyncReplies, StorageSessionNeedsEveryFieldButTheDownloadToken) {
    const std::string full = R"("bucket":"b","access_key":"a","secret_key":"s","session_token":"t",)"
                             R"("user_container":"c","session_expiry":"2013-05-02T10:15:30+10:00")";
    struct Case {
        std::string object;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"{" + full + "}", {}},
        {"{" + full + R"(,"session_token_download":"d"})", {}},
        {R"({"access_key":"a","secret_key":"s","session_token":"t","user_container":"c",)"
         R"("session_expiry":"2013-05-02T10:15:30+10:00"})",
         {"Bucket nil"}},
        {R"({"bucket":7,"access_key":"a","secret_key":"s","session_token":"t","user_container":"c",)"
         R"("session_expiry":"2 May 2013"})",
         {"Bucket nil", "sessionExpiry nil"}},
        {"{}", {"Bucket nil", "APIKey nil", "secretKey nil", "sessionToken nil", "container nil", "sessionExpiry nil"}},
    };
    for (const Case& c : cases) {
        TBSyncStorageSettingsResponse s =
            TBSyncStorageSettingsResponse::responseWithJSONData(bytes(R"({"status":1,"data":)" + c.object + "}"));
        EXPECT_EQ(s.invariantViolations(), c.missing) << c.object;
    }
    TBSyncStorageSettingsResponse s =
        TBSyncStorageSettingsResponse::responseWithJSONData(bytes(R"({"status":1,"data":{)" + full + "}}"));
    ASSERT_TRUE(s.sessionExpiry());
    // 10:15:30 at +10:00 is 00:15:30 UTC.
    EXPECT_DOUBLE_EQ(s.sessionExpiry()->unixSeconds(), 1367453730.0);
    EXPECT_EQ(s.container(), "c");
}

TEST(TBSyncReplies, ServiceDatesDropEveryColonBeforeParsing) {
    struct Case {
        const char* text;
        std::optional<double> unix;
    };
    const Case cases[] = {
        {"2013-05-02T10:15:30+10:00", 1367453730.0},
        {"2013-05-02T00:15:30+00:00", 1367453730.0},
        {"2013-05-02T001530+0000", 1367453730.0},
        {"2013-05-02 00:15:30", std::nullopt},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const Case& c : cases) {
        auto date = tbsync::dateFromServiceText(c.text);
        EXPECT_EQ(date.has_value(), c.unix.has_value()) << c.text;
        if (date && c.unix) {
            EXPECT_DOUBLE_EQ(date->unixSeconds(), *c.unix) << c.text;
        }
    }
}

TEST(TBSyncReplies, TransactionResultReadsQuotaFromTheTopOfData) {
    auto r = TBSyncTransactionPostResponse::fromDataObject(json(R"({
        "transaction_status": "OK", "user_revision": "8",
        "folder_revisions": [{"id": "F1", "revision": 3, "name": "ignored"}],
        "used_quota": 5, "total_quota": "50", "used_quota_photos": 4, "used_quota_videos": 1,
        "quota": {"used_quota": 99}
    })"));
    EXPECT_EQ(r.status(), 0);
    EXPECT_EQ(r.userRevision(), 8);
    ASSERT_TRUE(r.folderRevisions());
    EXPECT_EQ((*r.folderRevisions())[0].resourceID(), "F1");
    EXPECT_EQ((*r.folderRevisions())[0].revision(), 3);
    EXPECT_EQ((*r.folderRevisions())[0].title(), "");
    EXPECT_EQ(r.quota(), TBSyncQuota(5, 50, 4, 1));

    struct Case {
        const char* data;
        int status;
        bool folders;
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"({"transaction_status":"REVISION_MISMATCH","folder_revisions":[]})", 1, false},
             {R"({"transaction_status":"ok"})", 3, false},
             {R"({"folder_revisions":null})", 3, false},
             {R"({"transaction_status":"OK","folder_revisions":{"id":"F1"}})", 0, false}}) {
        auto result = TBSyncTransactionPostResponse::fromDataObject(json(c.data));
        EXPECT_EQ(result.status(), c.status) << c.data;
        EXPECT_EQ(result.folderRevisions().has_value(), c.folders) << c.data;
    }
}

TEST(TBSyncReplies, FoldersInTheirThreeShapes) {
    auto listed = TBSyncFolder::fromListElement(json(
        R"({"revision":"3","name":"Trip","id":"F1","is_owner":"true","permission":15,"owner_name":"Ann","owner_udid":"U1"})"));
    EXPECT_EQ(listed.resourceID(), "F1");
    EXPECT_EQ(listed.title(), "Trip");
    EXPECT_TRUE(listed.isOwner());
    EXPECT_EQ(listed.permission(), 15);
    EXPECT_EQ(listed.revision(), 3);
    EXPECT_EQ(listed.ownerName(), "Ann");

    auto one = TBSyncFolder::fromFolderObject(
        json(R"({"id":"OTHER","name":null,"owner":"0","permission":"3","contents":[{"filename":"a.jpg"}],"revision":9})"),
        "F2");
    EXPECT_EQ(one.resourceID(), "F2"); // the identifier asked for, not one from the reply
    EXPECT_EQ(one.title(), "");
    EXPECT_FALSE(one.isOwner());
    EXPECT_EQ(one.permission(), 3);
    ASSERT_EQ(one.items().size(), 1u);
    EXPECT_EQ(one.items()[0]["filename"].stringValue(), "a.jpg");

    auto owned = TBSyncFolder::fromFolderObject(json(R"({"owner":2,"contents":"none"})"), "F3");
    EXPECT_TRUE(owned.isOwner());
    EXPECT_TRUE(owned.items().empty());
}

TEST(TBSyncReplies, SharesAndDevicesFromTheirLists) {
    auto shares = TBSync::parseShares(*json(R"([
        {"email":"a@x.org","name":"Ann","status":"ACCEPTED","permission":15,"resource_id":"F1"},
        {"email":"b@x.org","status":"JOINED","permission":"1"},
        {"email":"c@x.org","name":42,"status":"INVITED"},
        {"email":"d@x.org","name":null,"status":"accepted"},
        "not a share"
    ])").array());
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_EQ(shares[0].displayName(), "Ann");
    EXPECT_EQ(shares[0].shareStatus(), 1);
    EXPECT_EQ(shares[0].resourceID(), "F1");
    EXPECT_EQ(shares[1].displayName(), "b@x.org"); // no name: the e-mail
    EXPECT_EQ(shares[1].shareStatus(), 2);
    EXPECT_EQ(shares[1].sharePermission(), 1);
    EXPECT_EQ(shares[2].displayName(), "c@x.org"); // a number is no name
    EXPECT_EQ(shares[2].shareStatus(), 0);
    EXPECT_EQ(shares[3].shareStatus(), 0); // status texts are exact

    auto devices = TBSync::parseDevices(*json(R"([{"name":"Pad","udid":"D1"},{"udid":7},null])").array());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name(), "Pad");
    EXPECT_EQ(devices[0].udid(), "D1");
    EXPECT_EQ(devices[1].udid(), "");
}

TEST(TBSyncReplies, SettingsAndQuotaMissingReadAsZero) {
    TBSyncUserSettingsResponse settings = TBSyncUserSettingsResponse::responseWithJSONData(bytes(R"({"status":1})"));
    EXPECT_EQ(settings, TBSyncUserSettingsResponse());
    EXPECT_EQ(TBSyncUserStateResponse::parseQuota(fnd::Value()), TBSyncQuota());
    TBSyncUserStateResponse state;
    state.parseDict(json(R"({"user_revision":[1],"storage_session_expiry_date":12345,"quota":"full"})"));
    EXPECT_EQ(state.userRevision(), 0);
    EXPECT_FALSE(state.storageSessionExpiryDate());
    EXPECT_EQ(state.quota(), TBSyncQuota());
}

} // namespace
