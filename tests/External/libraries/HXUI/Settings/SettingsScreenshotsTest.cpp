// The settings screens drawn for a person to see, in each "ui" theme on the iPhone frame and on
// the iPad frame (in a form sheet and at a popover's size): a screen with every row kind, a
// destructive row and the header buttons; the choice list; the loading and empty states; the
// help page with its Done bar. The pictures go to screens/ beside the test program; the tests
// check that the theme's colours reached the table and that the rows drew.

#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"
#include "External/libraries/HXUI/Settings/QNSettingsItemHeaderButtons.h"
#include "External/libraries/HXUI/Settings/SettingsAsyncViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemActivity.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSegment.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSlider.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemVolumeSlider.h"
#include "External/libraries/HXUI/Settings/SettingsListViewController.h"
#include "External/libraries/HXUI/TBWebModalViewController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/StatusBar.h"
#include "SettingsScreenFixture.h"
#include "support/MainLoopWaits.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ui::Rect;

std::filesystem::path screensFolder() {
    auto folder = testsupport::screenshotFolder("screens");
    return folder;
}

// The sample settings screen: every row kind a settings screen uses.
class SampleScreen : public QNSettingsBaseViewController {
public:
    void loadSections() override {
        QNSettingsBaseViewController::loadSections();
        auto top = std::make_shared<SettingsGUISection>();
        top->addItem(std::make_shared<QNSettingsItemHeaderButtons>());

        auto security = std::make_shared<SettingsGUISection>("Security");
        security->addItem(std::make_shared<SettingsGUIItemSwitch>("Lock on exit", true));
        auto lockAfter = std::make_shared<SettingsGUIItemList>(
            "Lock after", SettingsGUIItemList::Items{SettingsListItem::itemWithTitle("Immediately", 0),
                                                     SettingsListItem::itemWithTitle("1 minute", 60),
                                                     SettingsListItem::itemWithTitle("5 minutes", 300)});
        lockAfter->setSelectedKey(60);
        security->addItem(lockAfter);
        auto mail = std::make_shared<SettingsGUIItemTextField>("E-mail");
        mail->setPlaceholder("name@example.org");
        security->addItem(mail);
        auto log = std::make_shared<SettingsGUIItemViewController>("Security log", "SettingsViewController");
        log->setDescription(std::string("3 entries"));
        security->addItem(log);
        security->setFooter("Locks the vault when you leave it.");

        auto playback = std::make_shared<SettingsGUISection>("Playback");
        auto speed = std::make_shared<SettingsGUIItemSlider>("Speed");
        speed->setShowValue(true);
        speed->setValue(0.5);
        playback->addItem(speed);
        playback->addItem(std::make_shared<SettingsGUIItemSegment>(SettingsGUIItemSegment::Items{
            SettingsListItem::itemWithTitle("List", 0), SettingsListItem::itemWithTitle("Grid", 1),
            SettingsListItem::itemWithTitle("Both", 2)}));
        playback->addItem(std::make_shared<SettingsGUIItemDescription>("Version", std::string("2.0.0")));
        auto checking = std::make_shared<SettingsGUIItemActivity>("Checking for updates");
        checking->setBusy(true);
        playback->addItem(checking);
        playback->addItem(std::make_shared<SettingsGUIItemVolumeSlider>());

        auto account = std::make_shared<SettingsGUISection>();
        auto remove = std::make_shared<SettingsGUILabelItem>("Delete Account");
        remove->setIsDestructive(true);
        remove->setTextAlignment(int(gfx::TextAlignment::Center));
        account->addItem(remove);
        setSections({top, security, playback, account});
    }
};

class LoadingScreen : public SettingsAsyncViewController {
public:
    std::atomic<bool> hold{true};
    std::atomic<bool> empty{false};
    void loadSections() override {
        while (hold) std::this_thread::yield();
        if (!empty) return;
        setSections({std::make_shared<SettingsGUISection>("Accounts")});
    }
};

const char* kHelpHTML = R"(<html><head><title>Help</title><style>
html { background: #F3F5F7; }
body { margin: 66px 16px 16px 16px; font-family: sans-serif; color: #1D2329; background: #F3F5F7; }
h1 { font-size: 22px; margin: 0 0 12px 0; }
p { font-size: 15px; line-height: 21px; color: #4A545E; }
a.button { display: block; margin: 14px 0; padding: 12px; border-radius: 9px; background: #23A58C;
           color: #FFFFFF; text-decoration: none; text-align: center; font-weight: bold; }
a.quiet { display: block; margin: 14px 0; padding: 12px; border-radius: 9px; background: #E6E9ED;
          color: #1B8773; text-decoration: none; text-align: center; font-weight: bold; }
</style></head><body>
<h1>Connecting to your computer</h1>
<p>Make sure the phone and the computer are on the same Wi-Fi network, then open the address shown
on the Wi-Fi screen in the computer's browser.</p>
<p>If the page does not open, send us your connection logs and we will look into it.</p>
<a class="button" href="sendconnectionlogs?email=&amp;description=">Send connection logs</a>
<a class="quiet" href="http://example.org/help#external">Open the full guide</a>
</body></html>)";

class SettingsScreenshotsTest : public settingstest::SettingsScreenTest {
protected:
    ~SettingsScreenshotsTest() override { resetThemes(); }
    static void resetThemes() {
        HXThemeManager::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
    }

    // Each theme on each frame, the interface reset and the theme loaded; `shoot` builds the
    // screen and returns the file name's subject.
    template <class F> void forEachLook(F shoot) {
        for (const char* id : {"aluminium", "default-iphone"}) {
            for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
                const std::string name = std::string(id) + (idiom == fnd::InterfaceIdiom::Pad ? "-ipad" : "-iphone");
                SCOPED_TRACE(name);
                window.reset();
                nav.reset();
                testsupport::resetInterface();
                resetThemes();
                fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
                ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(id, "ui"));
                auto& theme = *HXThemeManager::defaultManager().currentTheme();
                ui::Application::sharedApplication().setStatusBarStyle(
                    static_cast<ui::StatusBarStyle>(theme.intForConstant("StatusBarStyle")));
                shoot(name, theme, idiom == fnd::InterfaceIdiom::Pad);
            }
        }
    }

    // The screen in a navigation controller: full screen on the iPhone; on the iPad in a form
    // sheet over the theme's background, or (popover) at the popover's size.
    void showStyled(const std::shared_ptr<ui::ViewController>& screen, HXTheme& theme, bool pad, bool popover) {
        window = makeWindow();
        window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
        nav = ui::NavigationController::withRootViewController(screen);
        theme.applyStyleToNavigationBar(*nav->navigationBar());
        if (!pad) {
            window->setRootViewController(nav);
        } else if (popover) {
            auto root = std::make_shared<ui::ViewController>();
            window->setRootViewController(root);
            root->view()->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
            const ui::Size size = screen->contentSizeForViewInPopover();
            const double w = std::min(size.width, 480.0), h = std::min(size.height, 620.0);
            auto frame = std::make_shared<ui::View>(Rect((768 - w) / 2 - 6, 120 - 6, w + 12, h + 12));
            frame->setBackgroundColor(theme.colorForConstant("BarColor"));
            frame->layer()->setCornerRadius(ui::look::metric("CornerRadiusPanel"));
            root->view()->addSubview(frame);
            nav->view()->setFrame(Rect(6, 6, w, h));
            nav->view()->layer()->setCornerRadius(ui::look::metric("CornerRadiusCard"));
            nav->view()->setClipsToBounds(true);
            root->addChildViewController(nav);
            frame->addSubview(nav->view());
            nav->didMoveToParentViewController(root);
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

    const std::filesystem::path folder = screensFolder();
};

TEST_F(SettingsScreenshotsTest, SettingsScreenWithEveryRowKind) {
    forEachLook([&](const std::string& name, HXTheme& theme, bool pad) {
        for (bool popover : pad ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
            auto screen = std::make_shared<SampleScreen>();
            screen->setTitle("Settings");
            screen->setContentSizeForViewInPopover({480, 620});
            showStyled(screen, theme, pad, popover);
            auto table = screen->tableView();
            EXPECT_EQ(table->backgroundView()->backgroundColor(), theme.colorForConstant("SettingsTableViewBackgroundColor"));
            EXPECT_GT(table->visibleCells().size(), 5u);
            write("settings-" + name + (pad ? (popover ? "-popover" : "-formsheet") : ""));
            // The rest of the rows, down to the destructive one.
            const double bottom = table->contentSize().height - table->bounds().height();
            if (bottom > 0) {
                table->setContentOffset({0, bottom});
                write("settings-" + name + (pad ? (popover ? "-popover" : "-formsheet") : "") + "-end");
            }
        }
    });
}

TEST_F(SettingsScreenshotsTest, ChoiceListAndHelpPage) {
    forEachLook([&](const std::string& name, HXTheme& theme, bool pad) {
        auto screen = std::make_shared<SampleScreen>();
        screen->setTitle("Settings");
        showStyled(screen, theme, pad, false);
        // The "Lock after" row opens its list.
        screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {1, 1});
        settle();
        auto list = std::dynamic_pointer_cast<SettingsListViewController>(nav->topViewController());
        ASSERT_TRUE(list);
        list->setFooterText("Locks the vault after this long.");
        write("choice-list-" + name + (pad ? "-formsheet" : ""));

        window.reset();
        nav.reset();
        testsupport::resetInterface();
        window = makeWindow();
        auto root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        auto help = TBWebModalViewController::initWithHTML(kHelpHTML);
        help->setTitle("Help");
        help->setIncludeNavBar(true);
        // As the application presents its help pages: below the status bar.
        help->setWantsFullScreenLayout(false);
        if (pad) help->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        root->presentViewController(help, false);
        testsupport::turnMainLoopUntil(
            [&] { return help->webView()->page() && !help->webView()->isLoading(); });
        theme.applyStyleToNavigationBar(*help->navBar());
        write("help-" + name);
    });
}

TEST_F(SettingsScreenshotsTest, LoadingAndEmptyStates) {
    forEachLook([&](const std::string& name, HXTheme& theme, bool pad) {
        auto screen = std::make_shared<LoadingScreen>();
        screen->setTitle("Accounts");
        screen->setNoDataMessage("No accounts yet.\nAccounts you add appear here.");
        screen->setBackgroundView([&] {
            auto v = std::make_shared<ui::View>();
            v->setBackgroundColor(theme.colorForConstant("SettingsTableViewBackgroundColor"));
            return v;
        }());
        showStyled(screen, theme, pad, false);
        EXPECT_TRUE(screen->isLoading());
        write("loading-" + name + (pad ? "-formsheet" : ""));
        screen->empty = true;
        screen->hold = false;
        testsupport::turnMainLoopUntil([&] { return screen->loadedData(); });
        ASSERT_TRUE(screen->messageLabel());
        write("empty-" + name + (pad ? "-formsheet" : ""));
    });
}

} // namespace
