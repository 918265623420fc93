// Settings › Morwenth and the Shared screen's registration walk, against the fake sync service on
// 127.0.0.1: the device list, unregistering other devices and this one, the settings sent once as
// the screen goes, and the registration view following the engine's status.

#include "SecurityScreensFixture.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Settings/QNSettingsTBSyncViewController.h"
#include "Classes/Sync/TBSyncEmptyMessageView.h"
#include "Classes/Sync/TBSyncEmptyTextView.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemActivity.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"
#include "support/MorwenthService.h"
#include "support/ScreenChecks.h"
#include "support/Screenshots.h"

#include <algorithm>
#include <future>

namespace {

using Service = testsupport::MorwenthService;

class SyncSettingsTest : public securitytest::SecurityScreenTest {
protected:
    SyncSettingsTest() {
        TBSyncManager::resetForTesting();
        security().setAccounts({});
        ann = addAccount("Ann");
        security().setCurrentAccount(ann);
        fileSystem = QNFileSystem::create(ann->identifier());
        QNFileSystem::setCurrentAccountFileSystem(fileSystem);
        store = fileSystem->syncFileStore();
        store->connect();
        wait();
    }
    ~SyncSettingsTest() override {
        window.reset();
        nav.reset();
        QNFileSystem::setCurrentAccountFileSystem(nullptr);
        store.reset();
        fileSystem.reset();
        TBSyncManager::resetForTesting();
    }
    TBSyncManager& engine() { return TBSyncManager::sharedInstance(); }
    // The engine's requests, their completions and what they posted, as often as they queue more.
    void wait() {
        for (int i = 0; i < 6; ++i) {
            engine().requestQueue()->sync([] {});
            fnd::RunLoop::main().runPending();
        }
    }
    // The clock moves a second at a time, the engine's work settling after each.
    void advance(double seconds) {
        for (double done = 0; done < seconds; done += 1) {
            clock.advance(1);
            wait();
        }
    }
    // This device registered at the service (with a second device of the user's), known here.
    void signIn() {
        service.registerDevice(email, other, "Tablet");
        service.registerDevice(email, device, "Phone");
        engine().setEmail(email);
        engine().checkRegistrationStatus();
        wait();
        ASSERT_EQ(engine().registrationStatus(), TBSyncManager::StatusRegistered);
    }
    std::shared_ptr<QNSettingsTBSyncViewController> open() {
        auto screen = std::make_shared<QNSettingsTBSyncViewController>();
        show(screen);
        wait();
        return screen;
    }
    static std::vector<std::string> titles(const QNSettingsTBSyncViewController& screen) {
        std::vector<std::string> found;
        for (const auto& section : screen.sections()) found.push_back(section->title());
        return found;
    }
    static SettingsGUISection::Ptr section(const QNSettingsTBSyncViewController& screen, const std::string& title) {
        for (const auto& s : screen.sections())
            if (s->title() == title) return s;
        return nullptr;
    }
    int posts() {
        int n = 0;
        for (const auto& request : service.requests()) n += request.target.find("/transaction") != std::string::npos;
        return n;
    }
    std::string lastAlertText() {
        auto alert = MessageAlert::lastAlert();
        return alert ? alert->message() : std::string();
    }

    Service service;
    const std::string email = "ann@example.org";
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    const std::string other = "OTHER-DEVICE";
    std::shared_ptr<QNAccount> ann;
    std::shared_ptr<QNFileSystem> fileSystem;
    std::shared_ptr<TBSyncFileStore> store;
};

TEST_F(SyncSettingsTest, TheMainSettingsRowFindsTheScreenByName) {
    const auto* info = fnd::ClassRegistry::shared().classNamed("QNSettingsTBSyncViewController");
    ASSERT_TRUE(info);
    auto made = info->create();
    EXPECT_TRUE(std::dynamic_pointer_cast<QNSettingsTBSyncViewController>(made));
}

TEST_F(SyncSettingsTest, UnregisteredShowsTheHintUntilARegistrationMadeElsewhere) {
    auto screen = open();
    ASSERT_EQ(screen->sections().size(), 1u);
    EXPECT_EQ(screen->sections()[0]->footer(), "Morwenth lets you share media privately and securely.\n\n"
                                               "To enable navigate to the 'Shared' folder in the app.");
    EXPECT_EQ(service.requests().size(), 0u) << "no device list while unregistered";
    signIn();
    wait();
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"Account", "", "Folder Notifications", "Upload Quality",
                                                         "Devices", "", ""}));
    EXPECT_TRUE(section(*screen, "Devices")->items().empty()) << "the list is fetched only when the screen loads";
}

TEST_F(SyncSettingsTest, TheDeviceListComesFromTheServiceAndOtherDevicesCanGo) {
    signIn();
    auto screen = std::make_shared<QNSettingsTBSyncViewController>();
    // The engine's requests wait behind a gate until the screen has been looked at: on a quick
    // machine the list could otherwise arrive while the screen is still being shown.
    std::promise<void> answered;
    engine().requestQueue()->async([gate = answered.get_future().share()] { gate.wait(); });
    show(screen);
    const bool loading = std::dynamic_pointer_cast<SettingsGUIItemActivity>(
                             section(*screen, "Devices")->items().at(0)) != nullptr;
    answered.set_value();
    ASSERT_TRUE(loading) << "Loading while the list is on its way";
    wait();
    auto rows = section(*screen, "Devices")->items();
    ASSERT_EQ(rows.size(), 2u);
    std::shared_ptr<SettingsGUILabelItem> tablet;
    for (const auto& row : rows) {
        auto label = std::dynamic_pointer_cast<SettingsGUILabelItem>(row);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->canDelete(), label->label() == "Tablet") << label->label();
        if (label->label() == "Tablet") tablet = label;
    }
    ASSERT_TRUE(tablet);
    EXPECT_EQ(tablet->deleteLabel(), std::optional<std::string>("Unregister"));

    // A failure leaves the list and says so; then the service lets the device go.
    service.failRequests("unregister", 1, Service::Failure::HTMLPage);
    screen->actionUnregisterDevice(tablet.get());
    wait();
    EXPECT_EQ(lastAlertText(), "Device could not be unregistered");
    EXPECT_EQ(screen->devices().size(), 2u);
    screen->actionUnregisterDevice(tablet.get());
    wait();
    EXPECT_EQ(lastAlertText(), "Device 'Tablet' is now unregistered");
    ASSERT_EQ(screen->devices().size(), 1u);
    EXPECT_EQ(screen->devices()[0].udid(), device);
    EXPECT_EQ(section(*screen, "Devices")->items().size(), 1u);
}

TEST_F(SyncSettingsTest, ChangesGoOnceAsTheScreenLeavesAndNothingWithoutThem) {
    signIn();
    const struct {
        const char* name;
        std::function<void(QNSettingsTBSyncViewController&)> change;
        int posts;
    } cases[] = {
        {"no change", [](QNSettingsTBSyncViewController&) {}, 0},
        {"the e-mail switch",
         [](QNSettingsTBSyncViewController& s) {
             auto mail = std::dynamic_pointer_cast<SettingsGUIItemSwitch>(section(s, "Folder Notifications")->items()[1]);
             mail->setOn(!mail->on());
             s.actionEmailNotificationChange(mail.get());
         },
         1},
        {"the photo quality and the video quality",
         [](QNSettingsTBSyncViewController& s) {
             auto rows = section(s, "Upload Quality")->items();
             for (int i = 0; i < 2; ++i) {
                 auto list = std::dynamic_pointer_cast<SettingsGUIItemList>(rows[i]);
                 list->setSelectedKey(3);
                 if (i == 0) s.actionPhotoQualityChanged(list.get());
                 else s.actionVideoQualityChanged(list.get());
             }
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = posts();
        const auto appliedBefore = service.appliedEntries(email).size();
        auto screen = open();
        c.change(*screen);
        EXPECT_EQ(screen->didChange(), c.posts != 0);
        screen->viewWillDisappear(false);
        advance(12);
        EXPECT_EQ(posts() - before, c.posts);
        EXPECT_EQ(service.appliedEntries(email).size() - appliedBefore, c.posts ? 4u : 0u) << "four commands";
    }
    EXPECT_TRUE(engine().userSettings().photoUploadQuality() == 3 && engine().userSettings().videoUploadQuality() == 3);
}

// What the user chooses here stands until the service has it: a registration reply asked for
// before then carries the settings as they were, and would put them back on the screen and into
// the optimised uploads. Once the service took them, replies bring other devices' changes again.
TEST_F(SyncSettingsTest, ARegistrationReplyNeverUndoesAChoiceTheServiceHasNotTaken) {
    signIn();
    const auto photo = [&] { return int{engine().userSettings().photoUploadQuality()}; };
    const auto choose = [&](int quality) {
        auto settings = engine().userSettings();
        settings.setPhotoUploadQuality(static_cast<std::uint8_t>(quality));
        engine().setUserSettings(settings);
    };
    ASSERT_EQ(photo(), 1);

    auto& stall = service.stallNext("/registration_status/");
    engine().checkRegistrationStatus();
    ASSERT_TRUE(stall.arrived.wait());
    choose(3);
    stall.release.open();
    wait();
    EXPECT_EQ(photo(), 3) << "a reply asked for before the choice";

    // Sent as the leaving screen sends it, the service failing the log's post.
    service.failRequests("/transaction", 1, Service::Failure::HTMLPage);
    engine().syncUserSettings();
    wait();
    engine().checkRegistrationStatus();
    wait();
    EXPECT_EQ(photo(), 3) << "a reply asked for while the log waited to go again";

    advance(TBSyncManager::kTransactionLogRetryDelay + 1);
    const auto applied = service.appliedEntries(email);
    EXPECT_EQ(
        std::count_if(applied.begin(), applied.end(),
                      [](const std::string& e) { return e.find("photouploadquality") != std::string::npos; }),
        1);
    // Another of the user's devices changes the quality at the service.
    auto elsewhere = engine().userSettings();
    elsewhere.setPhotoUploadQuality(2);
    engine().sync().syncUserSettings(elsewhere);
    engine().checkRegistrationStatus();
    wait();
    EXPECT_EQ(photo(), 2) << "a reply asked for once the service held the choice";
}

TEST_F(SyncSettingsTest, AScreenPushedOverItSendsNothingUntilItLeaves) {
    signIn();
    show(std::make_shared<ui::ViewController>());
    auto screen = std::make_shared<QNSettingsTBSyncViewController>();
    nav->pushViewController(screen, false);
    settle();
    wait();
    auto mail = std::dynamic_pointer_cast<SettingsGUIItemSwitch>(section(*screen, "Folder Notifications")->items()[1]);
    mail->setOn(!mail->on());
    screen->actionEmailNotificationChange(mail.get());
    const int before = posts();
    // A quality list (or the terms) pushed over the screen only covers it.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    advance(12);
    EXPECT_EQ(posts(), before);
    nav->popViewControllerAnimated(false);
    settle();
    advance(12);
    EXPECT_EQ(posts(), before);
    nav->popViewControllerAnimated(false);
    settle();
    advance(12);
    EXPECT_EQ(posts(), before + 1);
}

TEST_F(SyncSettingsTest, QualitiesAndPush) {
    signIn();
    auto screen = open();
    auto photo = std::dynamic_pointer_cast<SettingsGUIItemList>(section(*screen, "Upload Quality")->items()[0]);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->label(), "Photo");
    std::vector<std::pair<std::string, int>> choices;
    for (const auto& item : photo->items()) choices.emplace_back(item->title(), item->key());
    EXPECT_EQ(choices, (std::vector<std::pair<std::string, int>>{{"Low", 1}, {"Medium", 0}, {"High", 2}, {"Original", 3}}));

    auto push = std::dynamic_pointer_cast<SettingsGUIItemSwitch>(section(*screen, "Folder Notifications")->items()[0]);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->label(), "Push");
    ui::Application::resetForTesting();
    push->setOn(false);
    screen->actionPushNotificationChange(push.get());
    EXPECT_EQ(ui::Application::sharedApplication().requestedRemoteNotificationTypes(), 0u) << "off only stores";
    EXPECT_FALSE(engine().userSettings().pushNotifications());
    push->setOn(true);
    screen->actionPushNotificationChange(push.get());
    EXPECT_EQ(ui::Application::sharedApplication().requestedRemoteNotificationTypes(), 5u) << "badge and alert";
    EXPECT_TRUE(engine().userSettings().pushNotifications());
    EXPECT_EQ(QNSettingsTBSyncViewController::termsURL().substr(QNSettingsTBSyncViewController::termsURL().size() - 6),
              "/terms");
}

TEST_F(SyncSettingsTest, UnregisterAsksThenRemovesTheMirror) {
    signIn();
    wait();
    ASSERT_TRUE(store->fsPath());
    const std::string mirror = *store->fsPath();
    ASSERT_TRUE(fnd::FileManager::fileExists(mirror));
    auto screen = open();
    screen->actionUnregister();
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Are you sure you wish to unregister this device from Morwenth ?");
    ASSERT_TRUE(securitytest::pressAlertButton(*alert, "Cancel"));
    EXPECT_TRUE(fnd::FileManager::fileExists(mirror));
    screen->actionUnregister();
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), "Unregister"));
    wait();
    EXPECT_FALSE(fnd::FileManager::fileExists(mirror));
    EXPECT_FALSE(engine().email());
    EXPECT_EQ(screen->sections().size(), 1u) << "the unregistered form";
}

TEST_F(SyncSettingsTest, ScreenshotsRegisteredAndNotOnBothFrames) {
    const auto folder = testsupport::screenshotFolder("screens");
    forEachFrame([&](HXTheme&, bool, const std::string& device) {
        store->unregister();
        wait();
        auto screen = open();
        EXPECT_EQ(screen->sections().size(), 1u);
        settle();
        EXPECT_TRUE(backend::Headless().writePNG((folder / ("sync-settings-unregistered" + device + ".png")).string()));
        // The service's logo reads: its light strokes and letters stand out from the row.
        const auto logo = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
        ASSERT_TRUE(logo);
        EXPECT_GE(testsupport::pixelsStandingOut(*backend::Headless().screenshot(), testsupport::areaOnScreen(*logo), 0.5),
                  300)
            << device;
        signIn();
        service.setQuota(email, 420, 1000, 180, 240);
        engine().checkForChanges(true);
        wait();
        screen = open();
        EXPECT_EQ(screen->sections().size(), 7u);
        settle();
        EXPECT_TRUE(backend::Headless().writePNG((folder / ("sync-settings-registered" + device + ".png")).string()));
    });
}

// --- The Shared screen's registration walk -------------------------------------------------------------------

class SharedRegistrationTest : public SyncSettingsTest {
protected:
    std::shared_ptr<TBSyncRootFoldersViewController> openShared() {
        auto screen = std::make_shared<TBSyncRootFoldersViewController>();
        show(screen);
        wait();
        return screen;
    }
    // Types the address and registers, as the user does from the empty Shared screen.
    std::shared_ptr<TBSyncEmptyMessageView> registerFrom(TBSyncRootFoldersViewController& screen,
                                                         const std::string& address) {
        auto view = screen.emptyMessageView();
        EXPECT_TRUE(view);
        if (!view) return nullptr;
        EXPECT_EQ(view->registrationStatus(), TBSyncManager::StatusNotRegistered);
        view->textField()->setText(address);
        view->didRegister();
        EXPECT_EQ(view->registrationStatus(), TBSyncManager::StatusAwaitingConfirmation) << "at once";
        wait();
        EXPECT_EQ(engine().registrationStatus(), TBSyncManager::StatusAwaitingConfirmation);
        EXPECT_EQ(view->subTitle(), std::optional<std::string>("A confirmation email has been sent.\n\nPlease check "
                                                               "your email and confirm to complete registration."));
        EXPECT_FALSE(screen.allows().canImport());
        EXPECT_FALSE(screen.allows().canDelete());
        return view;
    }
};

TEST_F(SharedRegistrationTest, ConfirmedTheFoldersArrive) {
    service.addFolder(email, "F1", "Trip");
    auto screen = openShared();
    auto view = registerFrom(*screen, email);
    ASSERT_TRUE(view);
    ASSERT_TRUE(service.confirmRegistration(email, device));
    advance(10);
    EXPECT_EQ(engine().registrationStatus(), TBSyncManager::StatusRegistered);
    EXPECT_TRUE(screen->allows().canImport());
    EXPECT_TRUE(screen->allows().canDelete());
    EXPECT_FALSE(screen->capabilities().moveFiles);
    for (int i = 0; i < 20 && screen->listing().count() == 0; ++i) advance(1);
    ASSERT_EQ(screen->listing().count(), 1u);
    EXPECT_EQ(screen->listing().files()[0]->name(), "Trip");
    EXPECT_EQ(screen->titleForDeleteActionForFile(screen->listing().files()[0]),
              std::optional<std::string>("Delete Folder"))
        << "the user's own folder";
    // A folder another user shares with this one is left, not deleted.
    engine().setOwnerUDID("SOMEONE-ELSE", "Trip");
    EXPECT_EQ(screen->titleForDeleteActionForFile(screen->listing().files()[0]), std::optional<std::string>("Unjoin"));
    engine().setOwnerUDID(service.userUDID(email), "Trip");
    // Saved as the shared area.
    screen->saveUIState();
    EXPECT_EQ(ann->preservationViewType(), 4);

    // The service dropping out empties the list and says so.
    service.failRequests("/registration_status/", 1, Service::Failure::HTMLPage);
    engine().checkRegistrationStatus();
    wait();
    EXPECT_EQ(engine().registrationStatus(), TBSyncManager::StatusUnavailable);
    EXPECT_EQ(screen->listing().count(), 0u);
    ASSERT_TRUE(screen->emptyMessageView());
    EXPECT_EQ(screen->emptyMessageView()->title(), std::optional<std::string>("Morwenth Unavailable"));
}

TEST_F(SharedRegistrationTest, DenialsAndAServiceThatIsDown) {
    const struct {
        const char* name;
        std::function<void(Service&, const std::string&, const std::string&)> act;
        std::int32_t status;
        std::optional<std::string> title, subtitle;
    } cases[] = {
        {"denied", [](Service& s, const std::string& e, const std::string& d) { s.denyRegistration(e, d); }, 6,
         std::string(), std::string("Denied")},
        {"denied with the service's words",
         [](Service& s, const std::string&, const std::string&) {
             s.answerNext("/registration_status/",
                          R"({"status": 1, "data": {"registration_status": "DENIED", "message": "Too many devices"}})");
         },
         6, std::nullopt, std::string("Too many devices")},
        {"the service is down",
         [](Service& s, const std::string&, const std::string&) {
             s.failRequests("/registration_status/", 1, Service::Failure::HTMLPage);
         },
         5, std::string("Morwenth Unavailable"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case as a new user, from an unregistered store.
        const std::string address = "u" + std::to_string(&c - cases) + "@example.org";
        store->unregister();
        wait();
        auto screen = openShared();
        auto view = registerFrom(*screen, address);
        ASSERT_TRUE(view);
        c.act(service, address, device);
        advance(10);
        EXPECT_EQ(engine().registrationStatus(), c.status);
        EXPECT_EQ(view->registrationStatus(), c.status);
        EXPECT_EQ(view->title(), c.title);
        if (c.subtitle) {
            EXPECT_EQ(view->subTitle(), c.subtitle);
        }
    }
}

} // namespace
