// Sharing shared folders with people: the member and join lists, invitations, rights and removals
// as transactions, and the service's notifications of new shares and devices confirmed from a
// prompt.

#include "TBSyncFolderTest.h"

#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/JSONSerialization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Button.h"

namespace {

using tbsynctest::TBSyncFolderTest;

TBSyncShare share(const std::string& email, std::int32_t status, std::int32_t permission, const std::string& folder) {
    TBSyncShare s;
    s.setEmail(email);
    s.setShareStatus(status);
    s.setSharePermission(permission);
    s.setResourceID(folder);
    return s;
}

class TBSyncSharesTest : public TBSyncFolderTest {
public:
    TBSyncSharesTest() {
        fnd::NotificationCenter::defaultCenter().addObserver(this, kTBSyncManagerFolderSharesUpdated, nullptr,
                                                             [this](const fnd::Notification&) {
                                                                 EXPECT_TRUE(fnd::RunLoop::isMainThread());
                                                                 ++listUpdates;
                                                             });
    }
    ~TBSyncSharesTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        if (auto alert = MessageAlert::lastAlert()) alert->dismissWithClickedButtonIndex(0, false);
    }
    std::string makeFolder(const std::string& name) {
        fnd::FileManager::createDirectory(path(name), false);
        engine->folderCreated(name);
        advance(5);
        return text("resourceID", name);
    }
    // The payloads the service pushed to this device, as the application hands them over.
    std::vector<fnd::Dictionary> pushesHere() {
        std::vector<fnd::Dictionary> payloads;
        for (const auto& push : service.pushes()) {
            if (push.deviceID != device) continue;
            auto value = fnd::JSONSerialization::JSONObjectWithData(push.payload);
            if (value && value->dictionary()) payloads.push_back(*value->dictionary());
        }
        return payloads;
    }
    // Ann, another user, shares her folder "Trip" (with one photo) with this device's user.
    void annShares(const std::string& folderID) {
        TBSync ann(tmp.file("ann-logs"));
        ann.setUserSessionID(service.registerDevice("ann@example.org", "ann-device", "Ann's phone"));
        const fnd::Array entries{entry("foldercreate", fnd::Value("Trip"), folderID), add("a.jpg", folderID + "-A", folderID),
                                 entry("shareinvite", fnd::Value(email), folderID)};
        ASSERT_EQ(ann.postTransactionData(entries, {}, 1'000'000).status(), 0);
    }
    std::shared_ptr<ui::AlertView> prompt() { return MessageAlert::lastAlert(); }
    void press(int index) {
        ASSERT_TRUE(prompt());
        auto button = prompt()->buttonAtIndex(index);
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        settle();
    }

    int listUpdates = 0;
};

TEST_F(TBSyncSharesTest, TheListsSplitMembersFromJoinsAndAnswerTheLastJoin) {
    signIn();
    const std::string mine = makeFolder("Mine");
    fnd::FileManager::createDirectory(path("Joined"), false);
    engine->setResourceID("F-JOINED", "Joined");
    const int before = listUpdates;
    engine->syncFolderShares(std::vector<TBSyncShare>{share("ann@example.org", 2, 3, "F-JOINED"),
                                                      share("bob@example.org", 1, 15, mine),
                                                      share("carol@example.org", 2, 1, "F-JOINED")});
    settle();
    EXPECT_EQ(listUpdates, before + 1);
    ASSERT_TRUE(engine->joinForFolder("Joined"));
    EXPECT_EQ(engine->joinForFolder("Joined")->email(), "carol@example.org");
    EXPECT_FALSE(engine->joinForFolder("Mine"));
    ASSERT_TRUE(engine->sharesForFolder("Mine"));
    EXPECT_EQ(engine->sharesForFolder("Mine")->size(), 1u);
    EXPECT_FALSE(engine->sharesForFolder("Joined"));
    EXPECT_FALSE(engine->sharesForFolder("Nowhere"));
}

TEST_F(TBSyncSharesTest, InvitationsRightsAndRemovalsAreRecordedAndTheListsRefreshed) {
    signIn();
    const std::string trip = makeFolder("Trip");
    settle();
    EXPECT_FALSE(engine->sharesNeedRefresh()) << "the first send refreshed the lists";
    const int before = listUpdates;

    engine->inviteUser("bob@example.org", "Trip");
    auto shown = engine->sharesForFolder("Trip");
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 1u);
    EXPECT_EQ((*shown)[0].shareStatus(), 0);
    EXPECT_EQ((*shown)[0].sharePermission(), 1);
    EXPECT_EQ(listUpdates, before + 1) << "shown at once";
    EXPECT_TRUE(engine->sharesNeedRefresh());
    engine->inviteUser("bob@example.org", "Folder without an id");
    EXPECT_EQ(waitingLogs(), 1u);

    advance(5);
    EXPECT_EQ(appliedCommands().back(), "shareinvite");
    EXPECT_FALSE(engine->sharesNeedRefresh());
    shown = engine->sharesForFolder("Trip");
    ASSERT_TRUE(shown && shown->size() == 1u);
    EXPECT_EQ((*shown)[0].sharePermission(), 3) << "as the service lists it after the send";

    TBSyncShare bob = (*shown)[0];
    bob.setSharePermission(15);
    engine->updateSharePermissions(bob);
    EXPECT_EQ((*engine->sharesForFolder("Trip"))[0].sharePermission(), 15);
    engine->revokeShare(share("nobody@example.org", 0, 1, trip));
    EXPECT_EQ(engine->sharesForFolder("Trip")->size(), 1u);
    engine->revokeShare(bob);
    EXPECT_TRUE(engine->sharesForFolder("Trip")->empty());
    advance(5);
    auto applied = service.appliedEntries(email);
    ASSERT_GE(applied.size(), 3u);
    applied.erase(applied.begin(), applied.end() - 3);
    EXPECT_NE(applied[0].find("\"params\":[\"bob@example.org\",\"15\"]"), std::string::npos) << applied[0];
    EXPECT_NE(applied[1].find("\"params\":[\"nobody@example.org\"]"), std::string::npos) << applied[1];
    EXPECT_NE(applied[2].find("\"params\":[\"bob@example.org\"]"), std::string::npos) << applied[2];
    EXPECT_NE(applied[2].find("sharerevoke"), std::string::npos) << applied[2];
}

TEST_F(TBSyncSharesTest, AnAcceptedShareArrivesAtOnceAndACancelledOneSendsNothing) {
    email = "bob@example.org";
    signIn();
    annShares("F-TRIP");
    auto payloads = pushesHere();
    ASSERT_EQ(payloads.size(), 1u);

    // Cancel first: nothing goes to the service.
    engine->handlePushNotification(payloads[0]);
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->title(), "Folder Shared");
    EXPECT_EQ(prompt()->message(), "ann@example.org shared \"Trip\" with you");
    EXPECT_EQ(prompt()->buttonTitleAtIndex(0), "Cancel");
    EXPECT_EQ(prompt()->buttonTitleAtIndex(1), "Accept");
    press(0);
    EXPECT_EQ(requestsTo("/share/confirm/"), 0);

    // The same notification again, accepted: the folder is here without waiting for the rate.
    engine->handlePushNotification(payloads[0]);
    press(1);
    EXPECT_EQ(requestsTo("/share/confirm/"), 1);
    EXPECT_TRUE(exists("Trip/a.jpg"));
    EXPECT_EQ(text("resourceID", "Trip"), "F-TRIP");
    EXPECT_FALSE(engine->isOwnerOfDirectory("Trip"));

    // A code the service does not know (used already): its message as an error.
    engine->handlePushNotification(payloads[0]);
    press(1);
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->message(), "Invalid code");
    press(0);

    // Types the engine does not know are ignored.
    auto unknown = payloads[0];
    unknown["type"] = fnd::Value("new_thing");
    const auto shownBefore = prompt();
    engine->handlePushNotification(unknown);
    EXPECT_EQ(prompt(), shownBefore);
}

TEST_F(TBSyncSharesTest, ANewDeviceIsAllowedFromThePrompt) {
    signIn();
    // A tablet of the same user asks to join the account.
    const auto asked = testsupport::runCommand(
        "curl -sf --cacert " + testsupport::shellQuote(service.certificatePath()) + " " +
        testsupport::shellQuote(service.baseURL() + "/user/register/" + email + "/tablet/Tablet/iPad"));
    ASSERT_EQ(asked.status, 0);
    auto payloads = pushesHere();
    ASSERT_EQ(payloads.size(), 1u);
    engine->handlePushNotification(payloads[0]);
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->title(), "New Device");
    EXPECT_EQ(prompt()->buttonTitleAtIndex(0), "Cancel");
    EXPECT_EQ(prompt()->buttonTitleAtIndex(1), "Allow");
    const int checks = requestsTo("/state");
    press(1);
    EXPECT_EQ(requestsTo("/user/confirm/"), 1);
    EXPECT_EQ(requestsTo("/state"), checks + 1) << "a confirmation checks for changes at once";
    auto devices = engine->sync().userDevices();
    ASSERT_TRUE(devices);
    EXPECT_EQ(devices->size(), 2u);
}

TEST_F(TBSyncSharesTest, AConfirmationBeforeRegistrationWaitsUntilTheDeviceIsRegistered) {
    email = "bob@example.org";
    annShares("F-TRIP");
    service.registerDevice(email, device);
    // The payload can arrive before the launch's first registration check has answered.
    engine->handlePushNotification(fnd::Dictionary{{"source", fnd::Value("morwenth")},
                                                   {"type", fnd::Value("new_share")},
                                                   {"code", fnd::Value(service.shareCode(email, "F-TRIP"))},
                                                   {"message", fnd::Value("shared")}});
    press(1);
    EXPECT_EQ(requestsTo("/share/confirm/"), 0);
    EXPECT_EQ(engine->pendingConfirmations(), 1u);
    engine->setEmail(email);
    engine->checkRegistrationStatus();
    settle();
    EXPECT_EQ(engine->registrationStatus(), 4);
    EXPECT_EQ(requestsTo("/share/confirm/"), 1);
    EXPECT_EQ(engine->pendingConfirmations(), 0u);
    EXPECT_TRUE(exists("Trip/a.jpg"));
}

} // namespace
