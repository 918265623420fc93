// The remote lock's settings screens against a loopback remote lock service that records what
// it is sent: the address checks, the confirmations that leave without a registration, a
// registration that succeeds (leaving the way the screen came) or fails (staying, with the
// settings as the service knows them), the "Report" row and screen, and the keyboard's offset.

#include "Classes/Settings/QNSettingsRemoteResetDataViewController.h"
#include "Classes/Settings/QNSettingsRemoteResetViewController.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Services/LocationManager.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"
#include "SecurityScreensFixture.h"

#include "support/MainLoopWaits.h"

#include <gtest/gtest.h>

namespace {

using Screen = QNSettingsRemoteResetViewController;

// The remote lock service over HTTPS, its certificate trusted: records each registration's form
// and answers as the test says. Over plain HTTP (the service's address misconfigured), untrusted.
class RegistrationService {
public:
    explicit RegistrationService(testsupport::HTTPTestServer::Scheme scheme = testsupport::HTTPTestServer::Scheme::HTTPS)
        : server_(scheme) {
        if (!server_.certificate().empty()) fnd::URLConnection::trustOnlyCertificatesForTesting(server_.certificate());
        server_.server().Post(R"(/device/register/.*)", [this](const httplib::Request& request,
                                                               httplib::Response& response) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(request.body);
            response.set_content(reply_, "text/plain");
        });
        server_.start();
    }
    // The server stops before the record it writes to goes.
    ~RegistrationService() {
        server_.stop();
        fnd::URLConnection::trustOnlyCertificatesForTesting("");
    }
    std::string base() const { return server_.url(""); }
    void setReply(std::string reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    testsupport::HTTPTestServer server_;
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::string reply_ = "1";
};

// The wizard's two ways on, as the remote lock screen takes them.
class RecordingSetup : public SetupManager {
public:
    void showMigrationTool() override { steps.push_back("migration"); }
    void showComplete() override { steps.push_back("complete"); }
    std::vector<std::string> steps;
};

std::string formValue(const std::string& body, const std::string& name) {
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (fnd::text::formURLDecodedString(pair.substr(0, eq)) == name)
            return fnd::text::formURLDecodedString(pair.substr(eq + 1)).value_or("");
        start = end + 1;
    }
    return "<absent>";
}

class RemoteResetScreensTest : public securitytest::SecurityScreenTest {
protected:
    RemoteResetScreensTest() { fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", service.base()); }
    ~RemoteResetScreensTest() override {
        fnd::environment::unset("TAMBLOR_INFO_SkellowBaseURL");
        svc::LocationManager::resetForTesting();
    }

    static void store(bool enabled, std::optional<std::string> email) {
        settings().remoteReset()->setEnabled(enabled);
        settings().remoteReset()->setEmail(std::move(email));
        settings().save();
    }

    // A root screen with the remote lock screen pushed over it.
    std::shared_ptr<Screen> pushScreen() {
        root = std::make_shared<ui::ViewController>();
        show(root);
        auto screen = std::make_shared<Screen>();
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }

    static std::shared_ptr<SettingsGUIItemSwitch> enabledRow(Screen& screen) {
        return std::dynamic_pointer_cast<SettingsGUIItemSwitch>(screen.sections()[0]->items()[0]);
    }
    static std::shared_ptr<SettingsGUIItemTextField> emailRow(Screen& screen) {
        const auto& items = screen.sections()[1]->items();
        return items.empty() ? nullptr : std::dynamic_pointer_cast<SettingsGUIItemTextField>(items[0]);
    }
    static void turn(SettingsGUIItemSwitch& row, bool on) {
        row.switchView()->setOn(on);
        row.switchView()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
    static void type(SettingsGUIItemTextField& row, const std::string& text) {
        row.textField()->setText(text);
        row.textField()->sendActionsForControlEvents(ui::ControlEventEditingChanged);
    }
    static bool press(Screen& screen, bool right) {
        auto item = screen.navigationItem();
        auto button = right ? item->rightBarButtonItem() : item->leftBarButtonItem();
        return button && button->sendAction();
    }
    // The first alert with that title not answered yet, once it shows.
    std::shared_ptr<ui::AlertView> waitForAlert(const std::string& title) {
        std::shared_ptr<ui::AlertView> found;
        testsupport::turnMainLoopUntil([&] {
            auto alert = MessageAlert::lastAlert();
            if (alert && alert->title() == title && std::find(taken.begin(), taken.end(), alert) == taken.end())
                found = alert;
            return found != nullptr;
        });
        return found;
    }
    bool alertTitled(const std::string& title) { return waitForAlert(title) != nullptr; }
    // That alert answered with its button; its message.
    std::string takeAlert(const std::string& title) {
        auto alert = waitForAlert(title);
        if (!alert) return "<no alert>";
        taken.push_back(alert); // kept, so a later alert is never mistaken for it
        const std::string message = alert->message();
        EXPECT_TRUE(securitytest::pressAlertButton(*alert, fnd::localized("OK")));
        settle();
        return message;
    }

    std::vector<std::shared_ptr<ui::AlertView>> taken;
    RegistrationService service;
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(RemoteResetScreensTest, AddressesAreCheckedBeforeAnythingIsStored) {
    const struct {
        const char* email;
        const char* message;
    } refused[] = {{"", "Email is required"}, {"owner@example", "A Valid Email is required"},
                   {"owner.example.org", "A Valid Email is required"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.email);
        auto screen = pushScreen();
        turn(*enabledRow(*screen), true);
        ASSERT_TRUE(emailRow(*screen)) << "switching on shows the address";
        type(*emailRow(*screen), c.email);
        press(*screen, true);
        EXPECT_EQ(takeAlert(""), fnd::localized(c.message));
        EXPECT_FALSE(settings().remoteReset()->enabled());
        EXPECT_FALSE(settings().remoteReset()->email());
        EXPECT_EQ(nav->topViewController(), screen) << "the screen stays";
    }
    EXPECT_TRUE(service.bodies().empty());

    // Both characters anywhere, in any order, are enough: the service decides the rest.
    auto screen = pushScreen();
    turn(*enabledRow(*screen), true);
    type(*emailRow(*screen), "first.last@host");
    press(*screen, true);
    ASSERT_TRUE(alertTitled(fnd::localized("Registration Successful")));
    EXPECT_EQ(formValue(service.bodies().at(0), "email"), "first.last@host");
    takeAlert(fnd::localized("Registration Successful"));
}

TEST_F(RemoteResetScreensTest, SwitchingOffOrConfirmingTheStoredAddressSavesAndLeavesWithoutARequest) {
    const struct {
        const char* name;
        bool storedEnabled;
        bool turnOn;
        std::optional<std::string> savedEmail;
    } cases[] = {
        {"switched off: the address is forgotten", true, false, std::nullopt},
        {"switched back on with the same address: written at once", false, true, "owner@example.org"},
        {"Done with nothing changed", true, true, "owner@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.storedEnabled, "owner@example.org");
        auto screen = pushScreen();
        EXPECT_EQ(screen->email(), "owner@example.org");
        if (c.storedEnabled != c.turnOn) turn(*enabledRow(*screen), c.turnOn);
        press(*screen, true);
        settle();
        EXPECT_EQ(nav->topViewController(), root) << "popped";
        EXPECT_FALSE(MessageAlert::lastAlert());

        restart(); // only what was saved survives
        EXPECT_EQ(settings().remoteReset()->enabled(), c.turnOn);
        EXPECT_EQ(settings().remoteReset()->email(), c.savedEmail);
    }
    EXPECT_TRUE(service.bodies().empty());
    EXPECT_TRUE(eventArrives("skellow-disabled"));
    EXPECT_TRUE(eventArrives("skellow-enabled"));
}

TEST_F(RemoteResetScreensTest, ASuccessfulRegistrationLeavesTheWayTheScreenCame) {
    enum Way { Pushed, Modal, Wizard, WizardWithoutMigration };
    for (Way way : {Pushed, Modal, Wizard, WizardWithoutMigration}) {
        SCOPED_TRACE(int(way));
        store(false, std::nullopt);
        Relaymark::sharedInstance().setApplicationProperties(
            {{"suppressMigrationToolSetupStep", way == WizardWithoutMigration}});
        auto setup = std::make_shared<RecordingSetup>();
        auto screen = std::make_shared<Screen>();
        std::shared_ptr<HXNavigationController> sheet;
        if (way == Modal) {
            root = std::make_shared<ui::ViewController>();
            show(root);
            screen->setIsPresentedModally(true);
            sheet = HXNavigationController::withRootViewController(screen);
            root->presentViewController(sheet, false);
            settle();
        } else if (way == Pushed) {
            screen = pushScreen();
        } else {
            screen->setSetupManager(setup);
            show(screen);
            EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem());
            EXPECT_TRUE(screen->navigationItem()->hidesBackButton());
            EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), fnd::localized("Next"));
        }
        turn(*enabledRow(*screen), true);
        type(*emailRow(*screen), "owner@example.org");
        press(*screen, true);

        // Registering: the spinner stands in the title and the owner cannot leave.
        ASSERT_TRUE(screen->spinnerLabel());
        EXPECT_EQ(screen->navigationItem()->titleView(), screen->spinnerLabel());
        EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem());
        EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());

        ASSERT_TRUE(alertTitled(fnd::localized("Registration Successful")));
        EXPECT_EQ(takeAlert(fnd::localized("Registration Successful")),
                  fnd::format(fnd::localized("RegistrationSuccessfulMessage"), "owner@example.org"));
        settle();
        switch (way) {
        case Pushed:
            EXPECT_EQ(nav->topViewController(), root);
            break;
        case Modal:
            EXPECT_FALSE(root->presentedViewController());
            break;
        case Wizard:
            EXPECT_EQ(setup->steps, std::vector<std::string>{"migration"});
            break;
        case WizardWithoutMigration:
            EXPECT_EQ(setup->steps, std::vector<std::string>{"complete"});
            break;
        }
        restart();
        EXPECT_TRUE(settings().remoteReset()->enabled());
        EXPECT_EQ(settings().remoteReset()->email(), "owner@example.org");
    }
    ASSERT_EQ(service.bodies().size(), 4u);
    EXPECT_EQ(formValue(service.bodies()[0], "email"), "owner@example.org");
}

TEST_F(RemoteResetScreensTest, AFailedRegistrationStaysAndTheNextDoneRegistersAgain) {
    store(true, "old@example.org");
    service.setReply("0");
    auto screen = pushScreen();
    type(*emailRow(*screen), "new@example.org");
    press(*screen, true);
    ASSERT_TRUE(alertTitled(fnd::localized("Registration Failed")));
    EXPECT_EQ(takeAlert(fnd::localized("Registration Failed")), fnd::localized("RegistrationFailedMessage"));
    settle();

    // Back to editing, with the owner's entry kept and the settings as the service knows them.
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_FALSE(screen->spinnerLabel());
    EXPECT_FALSE(screen->navigationItem()->titleView());
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem());
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(screen->email(), "new@example.org");
    EXPECT_EQ(settings().remoteReset()->email(), "old@example.org");
    {
        // What was saved after the failure.
        auto data = fnd::UserDefaults::standard().dataForKey(QNSettings::kRemoteResetKey);
        ASSERT_TRUE(data);
        auto record = fnd::Coder::unarchiveObject<QNSettingsRemoteReset>(*data, QNSettings::archiveClasses());
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->enabled());
        EXPECT_EQ(record->email(), "old@example.org");
    }

    service.setReply("1");
    press(*screen, true);
    ASSERT_TRUE(alertTitled(fnd::localized("Registration Successful")));
    takeAlert(fnd::localized("Registration Successful"));
    settle();
    EXPECT_EQ(nav->topViewController(), root);
    ASSERT_EQ(service.bodies().size(), 2u);
    EXPECT_EQ(formValue(service.bodies()[1], "email"), "new@example.org");
    EXPECT_EQ(settings().remoteReset()->email(), "new@example.org");
}

TEST_F(RemoteResetScreensTest, AServiceAddressThatIsNotHTTPSIsRefusedWithNothingSentOrStored) {
    RegistrationService plain(testsupport::HTTPTestServer::Scheme::HTTP);
    fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", plain.base());
    const struct {
        const char* name;
        bool storedEnabled;
        std::optional<std::string> storedEmail;
        std::string typed;
    } cases[] = {
        {"switched on with a new address", false, std::nullopt, "owner@example.org"},
        {"a new address for a service that is on", true, "old@example.org", "new@example.org"},
        {"switched on with the stored address", false, "owner@example.org", "owner@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.storedEnabled, c.storedEmail);
        auto screen = pushScreen();
        if (!c.storedEnabled) turn(*enabledRow(*screen), true);
        type(*emailRow(*screen), c.typed);
        press(*screen, true);
        EXPECT_EQ(takeAlert(fnd::localized("Registration Failed")), fnd::localized("SkellowInsecureAddressMessage"));
        EXPECT_NE(fnd::localized("SkellowInsecureAddressMessage"), "SkellowInsecureAddressMessage");
        EXPECT_EQ(nav->topViewController(), screen) << "the screen stays";
        EXPECT_FALSE(screen->spinnerLabel());
        EXPECT_EQ(settings().remoteReset()->enabled(), c.storedEnabled);
        EXPECT_EQ(settings().remoteReset()->email(), c.storedEmail);
    }
    EXPECT_TRUE(plain.bodies().empty());
    EXPECT_TRUE(service.bodies().empty());

    // Switching the service off needs no service.
    store(true, "owner@example.org");
    auto screen = pushScreen();
    turn(*enabledRow(*screen), false);
    press(*screen, true);
    settle();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_FALSE(settings().remoteReset()->enabled());
}

TEST_F(RemoteResetScreensTest, ReportRowAndScreen) {
    EXPECT_EQ(Screen::reportDescription(0), "");
    EXPECT_EQ(Screen::reportDescription(QNSettingsRemoteReset::DataTypePicture), "Photo");
    EXPECT_EQ(Screen::reportDescription(QNSettingsRemoteReset::DataTypeLocation), "Location");
    EXPECT_EQ(Screen::reportDescription(3), "Photo,Location");

    store(false, std::nullopt);
    security().setMaxLoginAttempts(0);
    auto screen = pushScreen();
    EXPECT_EQ(screen->sections()[0]->items().size(), 1u) << "no Report row while switched off";
    EXPECT_EQ(screen->sections()[1]->footer(),
              fnd::format(fnd::localized("SkellowInfo"), fnd::localized("SkellowMaxLoginAttemptsWarning")));

    security().setMaxLoginAttempts(4);
    turn(*enabledRow(*screen), true);
    EXPECT_EQ(screen->sections()[1]->footer(),
              fnd::format(fnd::localized("SkellowInfo"), fnd::format(fnd::localized("SkellowPINInfo"), 4)));
    ASSERT_EQ(screen->sections()[0]->items().size(), 2u);
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(1, 0));
    settle();
    auto report = std::dynamic_pointer_cast<QNSettingsRemoteResetDataViewController>(nav->topViewController());
    ASSERT_TRUE(report);
    const auto& rows = report->sections()[0]->items();
    auto location = std::dynamic_pointer_cast<SettingsGUIItemSwitch>(rows[0]);
    auto photo = std::dynamic_pointer_cast<SettingsGUIItemSwitch>(rows[1]);
    ASSERT_TRUE(location && photo);
    EXPECT_FALSE(location->on() || photo->on());
    turn(*location, true);
    EXPECT_TRUE(report->manager() && report->manager()->isUpdatingLocation()) << "permission is asked now";
    turn(*photo, true);
    EXPECT_EQ(settings().remoteReset()->dataTypes(), 3);
    turn(*location, false);
    turn(*location, true);

    nav->popViewControllerAnimated(false);
    settle();
    auto description = std::dynamic_pointer_cast<SettingsGUIItemDescription>(screen->sections()[0]->items()[1]);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->description(), "Photo,Location");
    screen.reset();
    report.reset();
    restart();
    EXPECT_EQ(settings().remoteReset()->dataTypes(), 3) << "leaving the Report screen saved";
}

TEST_F(RemoteResetScreensTest, TheKeyboardKeepsTheTableAtItsTop) {
    const struct {
        fnd::InterfaceIdiom idiom;
        bool translucent;
        double offset;
    } cases[] = {{fnd::InterfaceIdiom::Phone, true, -64},
                 {fnd::InterfaceIdiom::Phone, false, 0},
                 {fnd::InterfaceIdiom::Pad, true, 0}};
    store(true, "owner@example.org");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.idiom)) + (c.translucent ? " translucent" : " opaque"));
        window.reset();
        nav.reset();
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        auto screen = pushScreen();
        nav->navigationBar()->setTranslucent(c.translucent);
        screen->tableView()->setContentOffset({0, 40});
        emailRow(*screen)->focus();
        EXPECT_TRUE(ui::Keyboard::isVisible());
        settle();
        EXPECT_EQ(screen->tableView()->contentOffset().y, c.offset);
        emailRow(*screen)->unfocus();
        settle();
    }
}

} // namespace
