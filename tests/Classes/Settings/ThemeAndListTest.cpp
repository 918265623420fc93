// The theme chooser's rules and the single-choice list screen.
#include "Classes/Settings/QNSettingsListViewController.h"
#include "Classes/Settings/QNSettingsThemeSelectViewController.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/Settings/SettingsListViewController.h"
#include "Platform/UIKit/TableView.h"
#include "SecurityScreensFixture.h"

namespace {

class ThemeChooserTest : public securitytest::SecurityScreenTest {
protected:
    ThemeChooserTest() {
        security().setAccounts({});
        owner = addAccount("Owner");
        security().setCurrentAccount(owner);
    }
    ~ThemeChooserTest() override { fnd::Device::resetForTesting(); }

    std::shared_ptr<QNSettingsThemeSelectViewController> open() {
        auto screen = std::make_shared<QNSettingsThemeSelectViewController>();
        show(screen);
        return screen;
    }
    static bool selectShown(QNSettingsThemeSelectViewController& screen) {
        return screen.navigationItem()->rightBarButtonItem() != nullptr;
    }
    static void page(QNSettingsThemeSelectViewController& screen, int index) {
        screen.slideView()->setCurrentPage(index);
        screen.infoSlideChangedPage(index);
    }

    std::shared_ptr<QNAccount> owner;
};

TEST_F(ThemeChooserTest, SelectShowsOffTheCurrentThemeAndChoosingKeepsTheOtherFamily) {
    owner->setIPhoneUIThemeIdentifier("default-iphone");
    owner->setIPadUIThemeIdentifier("aluminium");
    auto screen = open();
    const int pages = int(screen->slideView()->pages().size());
    ASSERT_GE(pages, 2) << "every theme that suits the iPhone";
    for (int i = 0; i < pages; ++i) EXPECT_TRUE(screen->themeAtIndex(i)->interfaceType() & HXThemeBundle::InterfaceTypeiPhone);
    const int current = screen->currentSettingsThemeIndex();
    ASSERT_LT(current, pages);
    EXPECT_EQ(screen->slideView()->currentPage(), current);
    EXPECT_FALSE(selectShown(*screen));
    const int other = current == 0 ? 1 : 0;
    page(*screen, other);
    EXPECT_TRUE(selectShown(*screen));
    page(*screen, current);
    EXPECT_FALSE(selectShown(*screen));

    page(*screen, other);
    screen->actionSelectedTheme();
    EXPECT_EQ(owner->iPhoneUIThemeIdentifier(), screen->themeAtIndex(other)->identifier());
    EXPECT_EQ(owner->iPadUIThemeIdentifier(), "aluminium") << "the iPad's choice stays";
    EXPECT_EQ(HXThemeManager::defaultManager().currentTheme(), screen->themeAtIndex(other));
}

TEST_F(ThemeChooserTest, AnUnknownStoredThemeOpensOnTheFirstSlideWithSelect) {
    owner->setIPhoneUIThemeIdentifier("gone-theme");
    auto screen = open();
    EXPECT_EQ(screen->currentSettingsThemeIndex(), int(screen->slideView()->pages().size()));
    EXPECT_EQ(screen->slideView()->currentPage(), 0);
    EXPECT_TRUE(selectShown(*screen));
}

class Chosen {
public:
    void chose(QNSettingsListViewController* list) { picks.push_back(list ? list->selectedIndex() : -1); }
    std::vector<int> picks;
};

TEST(QNSettingsListViewControllerTest, MarksTheChoiceAndReportsEveryTap) {
    auto list = std::make_shared<QNSettingsListViewController>();
    list->setItems({"One", "Two", "Three"});
    list->setSelectedIndex(1);
    auto target = std::make_shared<Chosen>();
    list->setAction(fnd::TargetAction(target, "chose:", &Chosen::chose));
    auto& table = *list->tableView();
    auto mark = [&](int row) {
        return list->tableViewCellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0))->accessoryType();
    };
    EXPECT_EQ(list->tableViewNumberOfRowsInSection(table, 0), 3);
    EXPECT_EQ(mark(1), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(mark(0), ui::TableViewCellAccessoryType::None);
    list->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forRow(1, 0));
    list->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(target->picks, (std::vector<int>{1, 2})) << "the chosen row reports too";
    list->setSelectedIndex(7);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(mark(row), ui::TableViewCellAccessoryType::None);
}

// The lists that mark a chosen row draw its check mark in the theme's accent, the shade made for
// the theme's rows: the platform's dark blue all but vanished on the phone theme's dark rows.
TEST_F(ThemeChooserTest, AChosenRowsCheckMarkWearsTheThemesAccent) {
    auto plain = std::make_shared<QNSettingsListViewController>();
    plain->setItems({"One", "Two"});
    plain->setSelectedIndex(1);
    auto settings = std::make_shared<SettingsListViewController>(ui::TableViewStyle::Grouped);
    settings->setItems(
        std::vector<SettingsListViewController::Entry>{std::string("One"), std::string("Two")});
    settings->setSelectedIndex(1);
    const std::vector<std::pair<const char*, std::shared_ptr<ui::TableViewController>>> lists{
        {"check-mark list", plain}, {"settings list", settings}};

    std::vector<gfx::Color> accents;
    for (const char* identifier : {"default-iphone", "aluminium"}) {
        ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(identifier, "ui")) << identifier;
        const auto accent =
            HXThemeManager::defaultManager().currentTheme()->colorForConstant("AccentTextColor");
        ASSERT_TRUE(accent) << identifier;
        accents.push_back(*accent);
        for (const auto& [name, list] : lists) {
            auto& table = *list->tableView();
            const auto cell = list->tableViewCellForRowAtIndexPath(table, ui::IndexPath::forRow(1, 0));
            EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::Checkmark) << name;
            EXPECT_EQ(cell->checkmarkColor(), accent) << name << " in " << identifier;
        }
    }
    EXPECT_NE(accents[0], accents[1]) << "each theme's family has its own shade";
}

} // namespace
