// The automatic lock's screen (rows, check marks, footers, the saved choice and its event), the
// security log (what each viewer sees, newest first, with the legend) and the decoy account's
// screen (the hidden account made and deleted, the threshold saved at once, the warning).

#include "Classes/Model/AutoLockManager.h"
#include "Classes/Settings/LoggerTableViewController.h"
#include "Classes/Settings/QNSettingsAccountMirandelViewController.h"
#include "Classes/Settings/QNSettingsAutoLockViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/HXUI/Settings/SettingsListViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewCell.h"
#include "SecurityScreensFixture.h"

#include <gtest/gtest.h>

namespace {

using securitytest::SecurityScreenTest;

// Each row's title, with "*" after the checked one.
std::vector<std::string> rowTitles(const SettingsGUISection& section) {
    std::vector<std::string> titles;
    for (const auto& item : section.items()) {
        auto row = std::dynamic_pointer_cast<SettingsGUILabelItem>(item);
        const bool checked = row->isDisclosure() && row->disclosureType() == SettingsGUILabelItem::kDisclosureCheckmark;
        titles.push_back(row->label() + (checked ? "*" : ""));
    }
    return titles;
}

class AutoLockScreenTest : public SecurityScreenTest {
protected:
    ~AutoLockScreenTest() override { AutoLockManager::resetForTesting(); }
};

TEST_F(AutoLockScreenTest, RowsChecksAndFootersFollowTheStoredMode) {
    const struct {
        std::int32_t type;
        std::int32_t seconds;
        std::vector<std::string> types;
        std::optional<std::string> footer;
        std::vector<std::string> timer; // empty: no timer section
    } cases[] = {
        {0, 0, {"High*", "Medium", "Timer"}, fnd::localized("AutoLockHighDescription"), {}},
        {1, 0, {"High", "Medium*", "Timer"}, fnd::localized("AutoLockMediumDescription"), {}},
        {2, 0, {"High", "Medium", "Timer"},
         "Off - WARNING: The app will never show the lock screen after startup unless the user changes accounts "
         "or force quits the app.",
         {}},
        {7, 0, {"High", "Medium", "Timer"}, std::nullopt, {}},
        {3, 0, {"High", "Medium", "Timer*"}, fnd::localized("AutoLockTimerDescription"),
         {"1 Minute*", "2 Minutes", "3 Minutes", "4 Minutes", "5 Minutes", "10 Minutes", "30 Minutes", "1 Hour"}},
        {3, 600, {"High", "Medium", "Timer*"}, fnd::localized("AutoLockTimerDescription"),
         {"1 Minute", "2 Minutes", "3 Minutes", "4 Minutes", "5 Minutes", "10 Minutes*", "30 Minutes", "1 Hour"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.seconds));
        security().setAutoLockType(c.type);
        security().setAutoLockTimerSeconds(c.seconds);
        EXPECT_EQ(QNSettingsAutoLockViewController::typeFooterText(c.type), c.footer);
        auto screen = std::make_shared<QNSettingsAutoLockViewController>();
        show(screen);
        const auto& sections = screen->sections();
        ASSERT_EQ(sections.size(), c.timer.empty() ? 1u : 2u);
        EXPECT_EQ(rowTitles(*sections[0]), c.types);
        EXPECT_EQ(sections[0]->footer(), c.footer.value_or(""));
        if (c.timer.empty()) continue;
        EXPECT_EQ(sections[1]->title(), "Timer");
        EXPECT_EQ(rowTitles(*sections[1]), c.timer);
    }
}

TEST_F(AutoLockScreenTest, AChoiceIsSavedReReadByTheLockAndReported) {
    security().setAutoLockType(1);
    auto screen = std::make_shared<QNSettingsAutoLockViewController>();
    show(screen);
    AutoLockManager::defaultManager().start();
    EXPECT_FALSE(AutoLockManager::defaultManager().autoLockTimer());

    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(2, 0)); // "Timer"
    EXPECT_TRUE(AutoLockManager::defaultManager().autoLockTimer()) << "the lock counts idle time now";
    ASSERT_EQ(screen->sections().size(), 2u);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 2);
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(4, 1)); // "5 Minutes"
    EXPECT_EQ(rowTitles(*screen->sections()[1])[4], "5 Minutes*");
    EXPECT_TRUE(eventArrives("set-autolock-type-3"));

    restart();
    EXPECT_EQ(security().autoLockType(), 3);
    EXPECT_EQ(security().autoLockTimerSeconds(), 300);
}

class LoggerScreenTest : public SecurityScreenTest {
protected:
    LoggerScreenTest() { fnd::TimeZone::setDefault("UTC"); }

    static std::shared_ptr<LogEntry> entry(std::int32_t status, double minutes) {
        return std::make_shared<LogEntry>(status, fnd::Date::fromUnix(1700000000 + minutes * 60));
    }
    static std::shared_ptr<QNAccount> accountOfType(const std::string& name, std::int32_t type,
                                                    std::vector<std::shared_ptr<LogEntry>> entries) {
        auto account = addAccount(name);
        account->setAccountType(type);
        account->securityLogger()->setEntries(std::move(entries));
        return account;
    }
};

TEST_F(LoggerScreenTest, EachViewerSeesTheGlobalLogAndWhatTheirAccountMaySeeNewestFirst) {
    // Minutes after a fixed moment stand for the events, so the merged order is plain to read.
    security().securityLogger()->setEntries({entry(0, 50), entry(9, 5)}); // a failure with no account chosen
    auto admin = accountOfType("Owner", QNAccount::AccountTypeAdministrator, {entry(1, 40), entry(4, 10)});
    auto restricted = accountOfType("Guest", QNAccount::AccountTypeRestricted, {entry(1, 30)});
    auto decoy = accountOfType("Mirandel", QNAccount::AccountTypeMirandel, {entry(3, 20)});

    const struct {
        std::shared_ptr<QNAccount> viewer;
        std::vector<int> minutes;
    } cases[] = {
        {admin, {50, 40, 30, 20, 10, 5}},
        {restricted, {50, 30, 5}},
        {decoy, {50, 20, 5}},
        {nullptr, {50, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer ? c.viewer->name() : "nobody");
        security().setCurrentAccount(c.viewer);
        auto screen = std::make_shared<LoggerTableViewController>();
        show(screen);
        std::vector<int> minutes;
        for (const auto& e : screen->viewableLogs())
            minutes.push_back(int(std::lround((e->date()->unixSeconds() - 1700000000) / 60)));
        EXPECT_EQ(minutes, c.minutes);

        auto table = screen->tableView();
        ASSERT_EQ(table->numberOfSections(), 2);
        EXPECT_EQ(table->numberOfRowsInSection(0), int(c.minutes.size()));
        auto first = screen->tableViewCellForRowAtIndexPath(*table, {0, 0});
        EXPECT_EQ(first->reuseIdentifier(), "Cell");
        EXPECT_NE(first->textLabel()->text().find("2023"), std::string::npos) << first->textLabel()->text();
        EXPECT_TRUE(first->imageView()->image()) << "a failed login has its icon";
        auto unknown = screen->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(int(c.minutes.size()) - 1, 0));
        EXPECT_FALSE(unknown->imageView()->image()) << "a kind the log does not know shows no icon";
        EXPECT_FALSE(unknown->textLabel()->text().empty());
    }
}

TEST_F(LoggerScreenTest, AnFTPFailureShowsItsWholeAddressOnALineOfItsOwn) {
    const std::string address = "2001:db8:1234:5678:9abc:def0:1234:5678";
    auto network = entry(LogEntry::LoginFailed, 10);
    network->setAddress(address);
    security().securityLogger()->setEntries({network, entry(LogEntry::LoginFailed, 5)});
    auto screen = std::make_shared<LoggerTableViewController>();
    show(screen);
    auto table = screen->tableView();
    auto cell = screen->tableViewCellForRowAtIndexPath(*table, {0, 0});
    cell->setFrame({0, 0, table->bounds().width(), 44});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->detailTextLabel()->text(), "FTP " + address);
    EXPECT_EQ(cell->textLabel()->text().find("FTP"), std::string::npos) << "the date keeps its own line";
    // Drawn in the font it shows now, the whole line fits its label: nothing is cut off.
    auto detail = cell->detailTextLabel();
    auto measure = std::make_shared<ui::Label>();
    measure->setFont(detail->displayFont());
    measure->setText(detail->text());
    EXPECT_LE(measure->sizeThatFits({1e6, 1e6}).width, detail->frame().width() + 0.5);
    auto local = screen->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(1, 0));
    EXPECT_TRUE(local->detailTextLabel()->text().empty()) << "a failure on the device names no address";
}

TEST_F(LoggerScreenTest, TheLegendNamesTheFiveKindsWithTheirIcons) {
    auto screen = std::make_shared<LoggerTableViewController>();
    show(screen);
    auto table = screen->tableView();
    EXPECT_EQ(screen->tableViewTitleForHeaderInSection(*table, 1), "Legend");
    EXPECT_FALSE(screen->tableViewTitleForHeaderInSection(*table, 0));
    const std::pair<const char*, const char*> legend[] = {{"Successfull Login", "ok.png"},
                                                          {"PIN Changed", "pinchange.png"},
                                                          {"Mirandel Login", "warning.png"},
                                                          {"Unsuccessful Login", "error.png"},
                                                          {"Skellow Triggered", "forgot.png"}};
    ASSERT_EQ(table->numberOfRowsInSection(1), 5);
    for (int row = 0; row < 5; ++row) {
        auto cell = screen->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(row, 1));
        EXPECT_EQ(cell->textLabel()->text(), legend[row].first);
        EXPECT_EQ(cell->imageView()->image(), gfx::Image::named(legend[row].second)) << legend[row].second;
        ASSERT_TRUE(cell->imageView()->image());
    }
}

class DecoyScreenTest : public SecurityScreenTest {
protected:
    static std::shared_ptr<SettingsGUIItemSwitch> toggle(QNSettingsAccountMirandelViewController& screen) {
        return std::dynamic_pointer_cast<SettingsGUIItemSwitch>(screen.sections()[1]->items()[0]);
    }
    static void turn(SettingsGUIItemSwitch& row, bool on) {
        row.switchView()->setOn(on);
        row.switchView()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
};

TEST_F(DecoyScreenTest, SwitchingOnMakesTheHiddenDecoyAndOffDeletesIt) {
    addAccount("Owner");
    settings().save();
    auto screen = std::make_shared<QNSettingsAccountMirandelViewController>();
    show(screen);
    ASSERT_EQ(screen->sections().size(), 3u) << "logo, switch, information";
    EXPECT_FALSE(toggle(*screen)->on());

    turn(*toggle(*screen), true);
    ASSERT_EQ(screen->sections().size(), 4u);
    auto threshold = std::dynamic_pointer_cast<SettingsGUIItemList>(screen->sections()[2]->items()[0]);
    ASSERT_TRUE(threshold);
    ASSERT_TRUE(threshold->selectedItem());
    EXPECT_EQ(threshold->selectedItem()->key(), 3);
    EXPECT_EQ(threshold->items().size(), 6u);
    EXPECT_TRUE(eventArrives("mirandel-enabled"));

    restart();
    ASSERT_EQ(security().accounts().size(), 2u);
    auto decoy = security().mirandelAccount();
    ASSERT_TRUE(decoy);
    EXPECT_EQ(decoy->name(), "Mirandel");
    EXPECT_EQ(decoy->dummyInvalidLoginCount(), 3);
    EXPECT_FALSE(decoy->pinEnabled());
    EXPECT_FALSE(decoy->streamingEnabled());
    EXPECT_FALSE(decoy->showOnAccountSelection());
    EXPECT_EQ(decoy->securityType(), QNAccount::SecurityTypeNone);
    for (const auto& shown : security().loginScreenVisibleAccounts())
        EXPECT_NE(shown->identifier(), decoy->identifier()) << "the decoy never shows on the chooser";

    screen = std::make_shared<QNSettingsAccountMirandelViewController>();
    show(screen);
    EXPECT_TRUE(toggle(*screen)->on());
    turn(*toggle(*screen), false);
    EXPECT_EQ(screen->sections().size(), 3u);
    EXPECT_FALSE(security().mirandelAccount());
    restart();
    EXPECT_EQ(security().accounts().size(), 1u);
    EXPECT_FALSE(security().mirandelAccount());
}

TEST_F(DecoyScreenTest, AThresholdIsSavedAtOnceAndWarnedAboutWhenTheAppWouldCloseFirst) {
    security().setMaxLoginAttempts(3);
    auto screen = std::make_shared<QNSettingsAccountMirandelViewController>();
    show(screen);
    turn(*toggle(*screen), true);
    const std::string help = fnd::localized("AutoLoginHelpMessage");
    EXPECT_EQ(screen->footerTextForInvalidLogin(), help) << "threshold 3 with 3 attempts: no warning";

    // Five on the list screen.
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(0, 2));
    settle();
    auto list = std::dynamic_pointer_cast<SettingsListViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(4, 0));
    settle();
    const std::string warned =
        help + "\n\nWARNING: 'Maximum Login Attempts' is currently set to 3 which will mean the app will be closed "
               "before Mirandel\u2122 will be triggered.\n";
    EXPECT_EQ(screen->footerTextForInvalidLogin(), warned);
    auto threshold = std::dynamic_pointer_cast<SettingsGUIItemList>(screen->sections()[2]->items()[0]);
    EXPECT_EQ(threshold->footerText(), warned);
    EXPECT_EQ(screen->sections()[2]->footer(), warned);
    EXPECT_EQ(security().mirandelAccount()->dummyInvalidLoginCount(), 5);

    restart(); // nothing else saved since the choice
    ASSERT_TRUE(security().mirandelAccount());
    EXPECT_EQ(security().mirandelAccount()->dummyInvalidLoginCount(), 5);

    const struct {
        int maximum;
        int threshold;
        bool warns;
    } cases[] = {{3, 5, true}, {3, 3, false}, {3, 1, false}, {0, 6, false}, {5, 6, true}};
    auto fresh = std::make_shared<QNSettingsAccountMirandelViewController>();
    for (const auto& c : cases) {
        security().setMaxLoginAttempts(c.maximum);
        security().mirandelAccount()->setDummyInvalidLoginCount(c.threshold);
        const std::string footer = fresh->footerTextForInvalidLogin();
        EXPECT_EQ(footer != help, c.warns) << c.maximum << "/" << c.threshold;
        if (c.warns) {
            EXPECT_NE(footer.find("set to " + std::to_string(c.maximum) + " "), std::string::npos);
        }
    }
}

} // namespace
