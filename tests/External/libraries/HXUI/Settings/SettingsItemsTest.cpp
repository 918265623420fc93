// The row kinds: choosing in a list row (list screen pushed or presented, action sheet), the
// check-mark list screen, the slider's value text, the text field's width beside its title, the
// heights of picture and view rows, and opening a screen by its class name.

#include "External/libraries/HXUI/GradientView.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/Settings/LabelCell.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemActivity.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemImage.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSegment.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSlider.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemView.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemVolumeSlider.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"
#include "External/libraries/HXUI/Settings/SettingsListViewController.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Text.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VolumeView.h"
#include "Platform/UIKit/ActionSheet.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "SettingsScreenFixture.h"

#include <gtest/gtest.h>

namespace {

using settingstest::BuiltScreen;
using SettingsItemsSections = SettingsViewController::Sections;

class Reports : public fnd::Object {
public:
    void changed(SettingsGUIItem* item) { items.push_back(item); }
    void configure(ui::ViewController* screen) { configured.push_back(screen); }
    std::vector<SettingsGUIItem*> items;
    std::vector<ui::ViewController*> configured;
};

// A screen that the view-controller row can make by name.
class OpenedScreen : public SettingsViewController {
    FND_OBJECT()
};

} // namespace

FND_DEFINE_CLASS(OpenedScreen, "SettingsTestOpenedScreen", SettingsViewController, c) {
    c.factory();
}

namespace {

SettingsGUIItemList::Items choices() {
    return {SettingsListItem::itemWithTitle("Never", 0), SettingsListItem::itemWithTitle("Hourly", 60),
            SettingsListItem::itemWithTitle("Daily", 1440, std::string("Once a day"))};
}

class SettingsItemsTest : public settingstest::SettingsScreenTest {
protected:
    // A screen of one row, shown.
    std::shared_ptr<BuiltScreen> showRow(const SettingsGUIItem::Ptr& item) {
        auto screen = std::make_shared<BuiltScreen>();
        screen->build = [item] {
            auto s = std::make_shared<SettingsGUISection>();
            s->addItem(item);
            return SettingsItemsSections{s};
        };
        show(screen);
        return screen;
    }
    void tap(const std::shared_ptr<SettingsViewController>& screen, ui::IndexPath ip = {0, 0}) {
        screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), ip);
        settle();
    }
};

TEST_F(SettingsItemsTest, ListRowOnAPushedListScreen) {
    auto reports = std::make_shared<Reports>();
    auto row = std::make_shared<SettingsGUIItemList>("Backup", choices());
    row->setSelectedKey(60);
    row->setFooterText("BackupFooter");
    row->setItemChanged(fnd::TargetAction(reports, "changed:", &Reports::changed));
    auto screen = showRow(row);
    EXPECT_EQ(row->descriptionLabel()->text(), "Hourly");
    EXPECT_EQ(row->cell()->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);

    tap(screen);
    auto list = std::dynamic_pointer_cast<SettingsListViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Backup");
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_EQ(list->footerText(), "BackupFooter");
    auto table = list->tableView();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "Once a day") << "the long title";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);

    // The checked row again: the list reports, the row does not.
    list->tableViewDidSelectRowAtIndexPath(*table, {0, 1});
    EXPECT_TRUE(reports->items.empty());

    // Another row: the mark moves, the row takes it and reports while the list is attached, so
    // a footer set during the report shows on the list.
    row->setItemChanged(fnd::TargetAction(reports, "changed:", std::function<void(Reports&, fnd::Object*)>(
                                                                  [&](Reports& r, fnd::Object* sender) {
                                                                      r.items.push_back(static_cast<SettingsGUIItem*>(sender));
                                                                      row->setFooterText("ChangedFooter");
                                                                  })));
    list->tableViewDidSelectRowAtIndexPath(*table, {0, 2});
    EXPECT_EQ(reports->items, std::vector<SettingsGUIItem*>{row.get()});
    EXPECT_EQ(row->selectedIndex(), 2);
    EXPECT_EQ(row->selectedItem()->key(), 1440);
    EXPECT_EQ(row->descriptionLabel()->text(), "Daily");
    EXPECT_EQ(list->footerText(), "ChangedFooter");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->accessoryType(), ui::TableViewCellAccessoryType::None);
}

TEST_F(SettingsItemsTest, ListRowWithoutAMatchingKeySelectsNothing) {
    auto row = std::make_shared<SettingsGUIItemList>("Backup", choices());
    row->setSelectedKey(5);
    EXPECT_EQ(row->selectedIndex(), 3) << "one past the choices";
    EXPECT_EQ(row->selectedItem(), nullptr);
    row->setSelectedKeyStr("none");
    EXPECT_EQ(row->selectedItem(), nullptr);
    auto screen = showRow(row);
    EXPECT_EQ(row->descriptionLabel()->text(), "");
    tap(screen);
    auto list = std::dynamic_pointer_cast<SettingsListViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, r})->accessoryType(),
                  ui::TableViewCellAccessoryType::None);

    // Other styles: 1 presents the list in a navigation controller with Done; beyond 2, nothing.
    nav->popViewControllerAnimated(false);
    row->setDisplayStyle(SettingsGUIItemList::DisplayStyleModal);
    tap(screen);
    // Modal screens are wrapped in the application's own navigation controller.
    auto presented = std::dynamic_pointer_cast<HXNavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    auto done = presented->topViewController()->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->sendAction());
    settle();
    EXPECT_FALSE(nav->presentedViewController());

    row->setDisplayStyle(3);
    tap(screen);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(SettingsItemsTest, ListRowInAnActionSheet) {
    auto reports = std::make_shared<Reports>();
    auto row = std::make_shared<SettingsGUIItemList>("Backup", choices());
    row->setDisplayStyle(SettingsGUIItemList::DisplayStyleActionSheet);
    row->setSelectedIndex(1);
    row->setItemChanged(fnd::TargetAction(reports, "changed:", &Reports::changed));
    auto screen = showRow(row);
    tap(screen);
    std::shared_ptr<ui::ActionSheet> sheet;
    std::function<void(const ui::View::Ptr&)> find = [&](const ui::View::Ptr& v) {
        if (auto s = std::dynamic_pointer_cast<ui::ActionSheet>(v)) sheet = s;
        for (const auto& sub : v->subviews()) find(sub);
    };
    for (const auto& w : ui::Application::sharedApplication().windows()) find(w);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->numberOfButtons(), 4);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "Daily");
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);

    row->actionSheetClickedButtonAtIndex(*sheet, 3);
    EXPECT_TRUE(reports->items.empty()) << "Cancel changes nothing";
    EXPECT_EQ(row->selectedIndex(), 1);
    row->actionSheetClickedButtonAtIndex(*sheet, 1);
    EXPECT_EQ(reports->items.size(), 1u) << "the same choice is reported too";
    row->actionSheetClickedButtonAtIndex(*sheet, 0);
    EXPECT_EQ(row->selectedIndex(), 0);
    EXPECT_EQ(row->descriptionLabel()->text(), "Never");
    EXPECT_EQ(reports->items.size(), 2u);
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    settle();
}

TEST_F(SettingsItemsTest, ListScreenTitlesAndFooter) {
    auto list = std::make_shared<SettingsListViewController>(ui::TableViewStyle::Plain);
    EXPECT_EQ(list->tableView()->style(), ui::TableViewStyle::Grouped);
    EXPECT_EQ(list->contentSizeForViewInPopover(), (ui::Size{480, 580}));
    auto bold = gfx::Font::boldSystemFont(11);
    auto keyed = SettingsListItem::itemWithTitle("", 42);
    keyed->setFont(bold);
    list->setItems(std::vector<SettingsListViewController::Entry>{keyed, std::string("Plain text")});
    list->setSelectedIndex(7);
    list->setFooterText("Footer");
    auto table = list->tableView();
    table->setFrame(ui::Rect(0, 0, 320, 480));
    table->layoutIfNeeded();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "42");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->font(), bold);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "Plain text");
    EXPECT_EQ(list->tableViewTitleForFooterInSection(*table, 0), "Footer");
}

TEST_F(SettingsItemsTest, SliderShowsItsValueWithSixDecimals) {
    auto slider = std::make_shared<SettingsGUIItemSlider>("Speed");
    slider->setShowValue(true);
    slider->setValue(0.5);
    showRow(slider);
    ASSERT_TRUE(slider->valueLabel());
    EXPECT_EQ(slider->valueLabel()->text(), "0.500000");
    EXPECT_EQ(slider->slider()->value(), 0.5);
    EXPECT_EQ(slider->slider()->frame().width(), 120);

    auto reports = std::make_shared<Reports>();
    slider->setItemChanged(fnd::TargetAction(reports, "changed:", &Reports::changed));
    slider->slider()->setValue(0.25);
    slider->slider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(slider->value(), 0.25);
    EXPECT_EQ(slider->valueLabel()->text(), "0.250000");
    EXPECT_EQ(reports->items.size(), 1u);
}

TEST_F(SettingsItemsTest, VolumeRowHoldsThePlatformVolumeControl) {
    av::AudioSession::resetForTesting();
    auto& session = av::AudioSession::sharedInstance();
    session.initialize(fnd::RunLoop::main(), {});
    auto row = std::make_shared<SettingsGUIItemVolumeSlider>();
    showRow(row);
    auto volume = std::dynamic_pointer_cast<av::VolumeView>(row->volumeView());
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->isHidden()) << "no route yet";
    session.simulateRouteChange("Speaker");
    session.simulateOutputVolume(0.7f);
    clock.advance(0.01);
    EXPECT_FALSE(volume->isHidden());
    EXPECT_NEAR(volume->volumeSlider()->value(), 0.7, 1e-6);
    av::AudioSession::resetForTesting();
}

TEST_F(SettingsItemsTest, DestructiveRowWearsARedGlossyGradientAndWhiteInk) {
    // A theme's ink for the cells reaches a cell as it goes into its table, after its row styled it.
    struct ThemeGone {
        ~ThemeGone() { HXAppearance::resetForTesting(); }
    } themeGone;
    const gfx::Color themeInk(0.1, 0.1, 0.1);
    HXAppearance::appearanceForClass(LabelCell::staticClassInfo())->record("setLabelColor:", {std::any(themeInk)});

    auto row = std::make_shared<SettingsGUILabelItem>("Delete Account");
    row->setIsDestructive(true);
    showRow(row);
    auto face = std::dynamic_pointer_cast<GradientView>(row->cell()->backgroundView());
    ASSERT_TRUE(face);
    EXPECT_EQ(face->gradientStartColor(), gfx::Color(1, 0, 0));
    EXPECT_TRUE(face->includeGloss());
    EXPECT_EQ(face->frame().size, row->cell()->bounds().size);
    EXPECT_EQ(row->labelCell()->labelView()->textColor(), gfx::Color(1, 1, 1)) << "white on the red, whatever the theme";

    // A row's own ink stays too; a row without one takes the theme's.
    auto inked = std::make_shared<SettingsGUILabelItem>("Current");
    inked->setLabelColor(gfx::Color(0, 0, 1));
    showRow(inked);
    EXPECT_EQ(inked->labelCell()->labelView()->textColor(), gfx::Color(0, 0, 1));
    auto plain = std::make_shared<SettingsGUILabelItem>("Plain");
    showRow(plain);
    EXPECT_EQ(plain->labelCell()->labelView()->textColor(), themeInk);
}

TEST_F(SettingsItemsTest, TextFieldGivesWayToALongTitle) {
    const auto font = gfx::Font::boldSystemFont(17);
    const std::string longTitle = "Notification e-mail address";
    const double longWidth = gfx::measureText(longTitle, *font).width;
    ASSERT_GT(longWidth, 100);
    struct Case {
        std::string label;
        double width;
    };
    const Case cases[] = {
        {"Name", 200},
        {longTitle, 200 - std::round(longWidth - 100)},
        {"", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto row = std::make_shared<SettingsGUIItemTextField>(c.label, "text");
        row->setPlaceholder("Required");
        row->setShowClear(true);
        row->updateCell();
        auto f = row->textField();
        EXPECT_EQ(f->frame().width(), c.width);
        EXPECT_EQ(f->frame().height(), 21);
        EXPECT_EQ(f->text(), "text");
        EXPECT_EQ(f->returnKeyType(), ui::ReturnKeyType::Next);
        EXPECT_EQ(f->autocapitalizationType(), ui::TextAutocapitalizationType::Words);
        EXPECT_EQ(f->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
    }
}

TEST_F(SettingsItemsTest, SwitchSegmentDescriptionAndActivityRows) {
    auto reports = std::make_shared<Reports>();
    auto toggle = std::make_shared<SettingsGUIItemSwitch>("Lock", true);
    toggle->setItemChanged(fnd::TargetAction(reports, "changed:", &Reports::changed));
    auto segment = std::make_shared<SettingsGUIItemSegment>(choices());
    segment->setSelectedIndex(2);
    segment->setItemChanged(fnd::TargetAction(reports, "changed:", &Reports::changed));
    auto description = std::make_shared<SettingsGUIItemDescription>("Version");
    int asked = 0;
    description->setDescriptionProvider([&] { return "2." + std::to_string(++asked); });
    auto busy = std::make_shared<SettingsGUIItemActivity>("Checking");
    busy->setSelectAction(fnd::TargetAction(reports, "changed:", &Reports::changed));
    auto screen = std::make_shared<BuiltScreen>();
    screen->build = [&] {
        auto s = std::make_shared<SettingsGUISection>();
        s->setItems({toggle, segment, description, busy});
        return SettingsItemsSections{s};
    };
    show(screen);

    EXPECT_TRUE(toggle->switchView()->isOn());
    toggle->switchView()->setOn(false);
    toggle->switchView()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_FALSE(toggle->on());

    EXPECT_EQ(segment->segmentedControl()->selectedSegmentIndex(), 2);
    EXPECT_EQ(segment->segmentedControl()->numberOfSegments(), 3u);
    segment->segmentedControl()->setSelectedSegmentIndex(0);
    segment->segmentedControl()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(segment->selectedIndex(), 0);
    EXPECT_EQ(reports->items, (std::vector<SettingsGUIItem*>{toggle.get(), segment.get()}));

    EXPECT_TRUE(description->updateOnAppear()) << "a provided value is asked again on every appearance";
    const std::string first = description->descriptionLabel()->text();
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_NE(description->descriptionLabel()->text(), first);
    EXPECT_EQ(description->descriptionLabel()->textAlignment(), gfx::TextAlignment::Right);

    busy->setBusy(true);
    EXPECT_TRUE(busy->activityIndicator()->isAnimating());
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 3});
    EXPECT_EQ(reports->items.size(), 2u) << "a busy row ignores taps";
    busy->setBusy(false);
    EXPECT_TRUE(busy->activityIndicator()->isHidden());
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 3});
    EXPECT_EQ(reports->items.size(), 3u);
}

TEST_F(SettingsItemsTest, PictureAndViewRowsAreAsHighAsTheirContentAndPadding) {
    auto picture = std::make_shared<SettingsGUIItemImage>(gfx::Image::make(gfx::Bitmap::make(50, 100)));
    picture->setContentPadding({10, 0, 10, 0});
    EXPECT_TRUE(picture->hasCustomRowHeight());
    EXPECT_EQ(picture->customRowHeight(), 120);
    auto view = std::make_shared<SettingsGUIItemView>(std::make_shared<ui::View>(ui::Rect(0, 0, 80, 33)));
    view->setContentPadding({4, 0, 6, 0});
    EXPECT_EQ(view->customRowHeight(), 43);
    EXPECT_EQ(picture->cellID(), "SettingsGUIItemImage");
    EXPECT_EQ(view->cellID(), "SettingsGUIItemView");
}

TEST_F(SettingsItemsTest, ViewControllerRowOpensAScreenByClassName) {
    auto reports = std::make_shared<Reports>();
    auto row = std::make_shared<SettingsGUIItemViewController>("Security", "SettingsTestOpenedScreen");
    row->setDescription(std::string("On"));
    row->setSelectAction(fnd::TargetAction(reports, "configure:", &Reports::configure));
    auto screen = showRow(row);
    EXPECT_EQ(row->descriptionLabel()->text(), "On");
    screen->setContentSizeForViewInPopover({400, 500});
    tap(screen);
    auto opened = std::dynamic_pointer_cast<OpenedScreen>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->title(), "Security");
    EXPECT_EQ(opened->contentSizeForViewInPopover(), (ui::Size{400, 500}));
    EXPECT_EQ(reports->configured, std::vector<ui::ViewController*>{opened.get()});

    // A name no class answers to: nothing happens.
    nav->popViewControllerAnimated(false);
    settle();
    row->setViewController("NoSuchScreen");
    tap(screen);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(reports->configured.size(), 1u);
}

} // namespace
