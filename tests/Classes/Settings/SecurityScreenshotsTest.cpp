// The security settings screens drawn for a person to see, on the iPhone frame (full screen, the
// phone theme) and the iPad frame (a form sheet, the tablet theme): the remote lock screen while
// editing and while registering, its Report screen, the automatic lock in timer mode, the
// security log and the decoy screen with its warning. The pictures go to screens/ beside the
// test program; the tests check that the rows drew on the theme's colours.

#include "Classes/Settings/LoggerTableViewController.h"
#include "Classes/Settings/QNSettingsAccountMirandelViewController.h"
#include "Classes/Settings/QNSettingsAutoLockViewController.h"
#include "Classes/Settings/QNSettingsRemoteResetDataViewController.h"
#include "Classes/Settings/QNSettingsRemoteResetViewController.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/StatusBar.h"
#include "SecurityScreensFixture.h"
#include "support/MainLoopWaits.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

std::filesystem::path screensFolder() {
    auto folder = testsupport::screenshotFolder("screens");
    return folder;
}

class SecurityScreenshotsTest : public securitytest::SecurityScreenTest {
protected:
    SecurityScreenshotsTest() {
        fnd::TimeZone::setDefault("UTC");
        // A registration held until the picture of the waiting screen is taken.
        service.server().Post(R"(/device/register/.*)", [this](const httplib::Request&, httplib::Response& response) {
            release.load()->wait();
            response.set_content("1", "text/plain");
        });
        service.start();
        fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", service.url(""));
        fnd::URLConnection::trustOnlyCertificatesForTesting(service.certificate());
    }
    ~SecurityScreenshotsTest() override {
        service.stop(); // opens the gates first
        fnd::environment::unset("TAMBLOR_INFO_SkellowBaseURL");
        fnd::URLConnection::trustOnlyCertificatesForTesting("");
    }

    // Full screen on the iPhone; a form sheet over the theme's background on the iPad.
    void showStyled(const std::shared_ptr<ui::ViewController>& screen, HXTheme& theme, bool pad) {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
        auto sheet = HXNavigationController::withRootViewController(screen);
        nav = sheet;
        theme.applyStyleToNavigationBar(*nav->navigationBar());
        if (!pad) {
            window->setRootViewController(nav);
        } else {
            auto root = std::make_shared<ui::ViewController>();
            window->setRootViewController(root);
            root->view()->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
            nav->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
            root->presentViewController(nav, false);
        }
        settle();
    }

    void write(const std::string& name) {
        settle();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((folder / (name + ".png")).string()));
    }

    // The row's cell was drawn on the theme's surface.
    static void expectSurface(HXTheme& theme, ui::TableViewCell& cell) {
        EXPECT_EQ(cell.backgroundColor(), theme.colorForConstant("SurfaceColor"));
    }

    testsupport::HTTPTestServer service{testsupport::HTTPTestServer::Scheme::HTTPS};
    // The gate the next registration waits at; the server's thread reads it.
    std::atomic<testsupport::Gate*> release{&service.gate()};
    const std::filesystem::path folder = screensFolder();
};

TEST_F(SecurityScreenshotsTest, RemoteLockEditingRegisteringAndReport) {
    forEachFrame([&](HXTheme& theme, bool pad, const std::string& device) {
        settings().remoteReset()->setEnabled(true);
        settings().remoteReset()->setEmail(std::string("owner@example.org"));
        settings().remoteReset()->setDataTypes(3);
        security().setMaxLoginAttempts(5);
        auto screen = std::make_shared<QNSettingsRemoteResetViewController>();
        screen->setIsPresentedModally(pad);
        screen->setContentSizeForViewInPopover({480, 620});
        showStyled(screen, theme, pad);
        ASSERT_GE(screen->tableView()->visibleCells().size(), 3u);
        expectSurface(theme, *screen->tableView()->visibleCells()[0]);
        write("remote-lock-editing" + device);

        // A new address: the bar holds the spinner while the service is asked.
        screen->setEmail("new.owner@example.org");
        auto field = std::dynamic_pointer_cast<SettingsGUIItemTextField>(screen->sections()[1]->items()[0]);
        field->textField()->setText("new.owner@example.org");
        screen->navigationItem()->rightBarButtonItem()->sendAction();
        ASSERT_TRUE(screen->spinnerLabel());
        EXPECT_TRUE(screen->spinnerLabel()->activity()->isAnimating());
        write("remote-lock-registering" + device);
        release.load()->open();
        testsupport::turnMainLoopUntil([] { return MessageAlert::lastAlert() != nullptr; });
        EXPECT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("OK")));
        settle();

        auto report = std::make_shared<QNSettingsRemoteResetDataViewController>();
        report->setTitle(fnd::localized("Report"));
        showStyled(report, theme, pad);
        ASSERT_EQ(report->tableView()->visibleCells().size(), 2u);
        write("remote-lock-report" + device);
        // The next frame's registration waits again.
        release.store(&service.gate());
    });
}

TEST_F(SecurityScreenshotsTest, AutomaticLockInTimerMode) {
    forEachFrame([&](HXTheme& theme, bool pad, const std::string& device) {
        security().setAutoLockType(3);
        security().setAutoLockTimerSeconds(300);
        auto screen = std::make_shared<QNSettingsAutoLockViewController>();
        screen->setTitle("Auto Lock");
        showStyled(screen, theme, pad);
        EXPECT_GE(screen->tableView()->visibleCells().size(), 6u);
        write("autolock-timer" + device);
    });
}

TEST_F(SecurityScreenshotsTest, SecurityLog) {
    forEachFrame([&](HXTheme& theme, bool pad, const std::string& device) {
        security().setAccounts({});
        auto owner = addAccount("Owner");
        const std::int32_t kinds[] = {1, 0, 0, 3, 2, 1, 4, 1};
        std::vector<std::shared_ptr<LogEntry>> entries;
        for (int i = 0; i < 8; ++i)
            entries.push_back(std::make_shared<LogEntry>(kinds[i], fnd::Date::fromUnix(1700000000 - i * 5400.0)));
        owner->securityLogger()->setEntries(entries);
        security().setCurrentAccount(owner);
        auto screen = std::make_shared<LoggerTableViewController>();
        screen->setTitle("Security Log");
        showStyled(screen, theme, pad);
        ASSERT_FALSE(screen->tableView()->visibleCells().empty());
        expectSurface(theme, *screen->tableView()->visibleCells()[0]);
        write("security-log" + device);
        security().setCurrentAccount(nullptr);
    });
}

TEST_F(SecurityScreenshotsTest, DecoyWithTheWarning) {
    forEachFrame([&](HXTheme& theme, bool pad, const std::string& device) {
        security().setMaxLoginAttempts(3);
        if (!security().mirandelAccount()) {
            auto decoy = std::make_shared<QNAccount>();
            decoy->setAccountType(QNAccount::AccountTypeMirandel);
            decoy->setName("Mirandel");
            security().addAccount(decoy);
        }
        security().mirandelAccount()->setDummyInvalidLoginCount(5);
        auto screen = std::make_shared<QNSettingsAccountMirandelViewController>();
        screen->setTitle("Mirandel");
        showStyled(screen, theme, pad);
        ASSERT_EQ(screen->sections().size(), 4u);
        EXPECT_NE(screen->sections()[2]->footer().find("WARNING"), std::string::npos);
        write("decoy-warning" + device);
    });
}

} // namespace
