// The settings screen over its sections: table answers, the first-field focus and the Return
// chain, footers and empty texts, animated deletes and inserts across sections, and the calls it
// makes on items (taps, accessory taps, deletes, refreshes on appearing).

#include "External/libraries/HXUI/Settings/QNSettingsItemHeaderButtons.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/HXUI/Settings/SettingsLoadingViewController.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
#include "SettingsScreenFixture.h"

#include <gtest/gtest.h>

namespace {

using settingstest::BuiltScreen;
using SettingsSections = SettingsViewController::Sections;

SettingsGUISection::Ptr section(std::vector<SettingsGUIItem::Ptr> items, std::string footer = {},
                                std::string emptyText = {}) {
    auto s = std::make_shared<SettingsGUISection>();
    s->setItems(std::move(items));
    s->setFooter(std::move(footer));
    s->setEmptyText(std::move(emptyText));
    return s;
}

std::shared_ptr<SettingsGUIItemTextField> field(const char* label) {
    return std::make_shared<SettingsGUIItemTextField>(label);
}

class SettingsRecorder : public fnd::Object {
public:
    void selected(SettingsGUIItem* item) { taps.push_back(item); }
    void deleted(SettingsGUIItem* item) { deletes.push_back(item); }
    std::vector<SettingsGUIItem*> taps, deletes;
};

class SettingsViewControllerTest : public settingstest::SettingsScreenTest {};

TEST_F(SettingsViewControllerTest, FirstTextFieldOfASectionIsFocusedOnlyOnTheFirstAppearance) {
    struct Case {
        const char* name;
        std::function<SettingsSections(std::shared_ptr<SettingsGUIItemTextField>&)> build;
        bool focused;
    };
    const Case cases[] = {
        {"the second section starts with a field",
         [](auto& f) {
             f = field("Name");
             return SettingsSections{section({std::make_shared<SettingsGUIItemSwitch>("On")}), section({f})};
         },
         true},
        {"a field that is a section's second row",
         [](auto& f) {
             f = field("Name");
             return SettingsSections{section({std::make_shared<SettingsGUIItemSwitch>("On"), f})};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<BuiltScreen>();
        std::shared_ptr<SettingsGUIItemTextField> f;
        screen->build = [&] { return c.build(f); };
        show(screen);
        EXPECT_TRUE(screen->visible());
        EXPECT_TRUE(screen->haveShown());
        EXPECT_EQ(f->isFocused(), c.focused);
        if (!c.focused) continue;

        // Away and back: no second focus.
        f->unfocus();
        nav->pushViewController(std::make_shared<ui::ViewController>(), false);
        EXPECT_FALSE(screen->visible());
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_TRUE(screen->visible());
        EXPECT_FALSE(f->isFocused());
    }
}

TEST_F(SettingsViewControllerTest, ReturnMovesTheFocusToTheNextFieldAcrossSections) {
    auto screen = std::make_shared<BuiltScreen>();
    auto name = field("Name"), mail = field("Mail"), code = field("Code");
    screen->build = [&] {
        return SettingsSections{section({name, std::make_shared<SettingsGUIItemSwitch>("On"), mail}), section({code})};
    };
    show(screen);
    ASSERT_TRUE(name->isFocused());

    name->textFieldShouldReturn(*name->textField());
    EXPECT_TRUE(mail->isFocused()) << "the switch between is passed over";
    mail->textFieldShouldReturn(*mail->textField());
    EXPECT_TRUE(code->isFocused());
    code->textFieldShouldReturn(*code->textField());
    EXPECT_FALSE(name->isFocused() || mail->isFocused() || code->isFocused())
        << "the last field returns and nothing else takes the focus";

    // Only the screen on top moves the focus.
    mail->focus();
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    EXPECT_FALSE(mail->isFocused()) << "leaving ends the editing";
    mail->focus();
    mail->textFieldShouldReturn(*mail->textField());
    EXPECT_FALSE(code->isFocused());
}

TEST_F(SettingsViewControllerTest, HeadersFootersAndEmptyTexts) {
    auto screen = std::make_shared<BuiltScreen>();
    auto footerView = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 37));
    screen->build = [&] {
        auto titled = section({std::make_shared<SettingsGUILabelItem>("Row")}, "Footer", "Nothing");
        titled->setTitle("Header");
        auto withView = section({std::make_shared<SettingsGUILabelItem>("Row")});
        withView->setFooterView(footerView);
        return SettingsSections{titled, section({}, "Footer", "Nothing here"), section({}, "Only footer"), withView};
    };
    show(screen);
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->tableViewTitleForHeaderInSection(table, 0), "Header");
    EXPECT_EQ(screen->tableViewTitleForHeaderInSection(table, 1), std::nullopt);
    EXPECT_EQ(screen->tableViewTitleForFooterInSection(table, 0), "Footer") << "rows: the footer";
    EXPECT_EQ(screen->tableViewTitleForFooterInSection(table, 1), "Nothing here") << "no rows: the empty text";
    EXPECT_EQ(screen->tableViewTitleForFooterInSection(table, 2), "Only footer") << "no rows, no empty text";
    EXPECT_EQ(screen->tableViewViewForFooterInSection(table, 3), footerView);
    EXPECT_EQ(screen->tableViewHeightForFooterInSection(table, 3), 37);
    EXPECT_EQ(screen->tableViewHeightForFooterInSection(table, 0), -1) << "the table's own";
    EXPECT_EQ(table.numberOfSections(), 4);
    EXPECT_EQ(table.numberOfRowsInSection(1), 0);
}

TEST_F(SettingsViewControllerTest, DeletesAndInsertsAcrossTwoSectionsAnimateExactlyThoseRows) {
    auto screen = std::make_shared<BuiltScreen>();
    std::vector<SettingsGUIItem::Ptr> first, second;
    for (const char* name : {"A", "B", "C"}) first.push_back(std::make_shared<SettingsGUILabelItem>(name));
    for (const char* name : {"D", "E"}) second.push_back(std::make_shared<SettingsGUILabelItem>(name));
    auto model1 = first, model2 = second;
    screen->build = [&] { return SettingsSections{section(model1), section(model2)}; };
    show(screen);
    auto table = screen->tableView();
    const auto cellB = first[1]->cell(), cellC = first[2]->cell();

    // B (section 0, row 1) and D (section 1, row 0) leave; their places are those of the old
    // sections.
    model1 = {first[0], first[2]};
    model2 = {second[1]};
    screen->didDeleteItems({first[1], second[0]});
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    settle();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), cellC);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), second[1]->cell());
    EXPECT_EQ(cellB->superview(), nullptr);

    // They come back; their places are those of the new sections.
    model1 = first;
    model2 = second;
    screen->didInsertItems({second[0], first[1]});
    settle();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), cellB);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), second[0]->cell());

    // Items that are not in the sections are passed over.
    auto stranger = std::make_shared<SettingsGUILabelItem>("X");
    EXPECT_TRUE(screen->indexPathsForItems({stranger}).empty());
    screen->didDeleteItems({stranger});
    screen->didInsertItems({stranger});
    settle();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
}

TEST_F(SettingsViewControllerTest, TapsAccessoriesDeletesAndHeights) {
    auto screen = std::make_shared<BuiltScreen>();
    auto recorder = std::make_shared<SettingsRecorder>();
    auto plain = std::make_shared<SettingsGUIItem>();
    plain->setSelectAction(fnd::TargetAction(recorder, "selected:", &SettingsRecorder::selected));
    auto label = std::make_shared<SettingsGUILabelItem>("Row");
    label->setIsDisclosure(true);
    label->setDisclosureType(1);
    label->setAccessoryAction(fnd::TargetAction(recorder, "selected:", &SettingsRecorder::selected));
    label->setCanDelete(true);
    label->setDeleteLabel("Remove");
    label->setDeleteAction(fnd::TargetAction(recorder, "deleted:", &SettingsRecorder::deleted));
    auto header = std::make_shared<QNSettingsItemHeaderButtons>();
    screen->build = [&] { return SettingsSections{section({plain, label, header})}; };
    show(screen);
    auto& table = *screen->tableView();

    screen->tableViewDidSelectRowAtIndexPath(table, {0, 0});
    screen->tableViewAccessoryButtonTappedForRowWithIndexPath(table, {0, 0});
    EXPECT_EQ(recorder->taps, std::vector<SettingsGUIItem*>{plain.get()}) << "no accessory action: ignored";
    screen->tableViewAccessoryButtonTappedForRowWithIndexPath(table, {0, 1});
    EXPECT_EQ(recorder->taps.back(), label.get());

    EXPECT_EQ(screen->tableViewEditingStyleForRowAtIndexPath(table, {0, 0}), ui::TableViewCellEditingStyle::None);
    EXPECT_EQ(screen->tableViewEditingStyleForRowAtIndexPath(table, {0, 1}), ui::TableViewCellEditingStyle::Delete);
    EXPECT_EQ(screen->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(table, {0, 1}), "Remove");
    screen->tableViewCommitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, {0, 1});
    EXPECT_EQ(recorder->deletes, std::vector<SettingsGUIItem*>{label.get()});

    table.setRowHeight(50);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, {0, 1}), 50);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, {0, 2}), 60) << "the header row keeps its height";
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 2}).height(), 60);

    // The accessory the row shows.
    EXPECT_EQ(label->cell()->accessoryType(), ui::TableViewCellAccessoryType::DetailDisclosureButton);
}

TEST_F(SettingsViewControllerTest, AccessoryFollowsSelectionAndDisclosure) {
    using Type = ui::TableViewCellAccessoryType;
    struct Case {
        bool selected, disclosure;
        int type;
        Type shown;
    };
    const Case cases[] = {
        {false, false, 0, Type::None},
        {false, true, 0, Type::DisclosureIndicator},
        {false, true, 1, Type::DetailDisclosureButton},
        {false, true, 2, Type::Checkmark},
        {false, true, 7, Type::DetailDisclosureButton},
        {true, true, 1, Type::Checkmark},
        {true, false, 0, Type::Checkmark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.selected << c.disclosure << c.type);
        auto item = std::make_shared<SettingsGUILabelItem>("Row");
        item->setIsDisclosure(c.disclosure);
        item->setDisclosureType(c.type);
        item->setIsSelected(c.selected);
        EXPECT_EQ(item->cell()->accessoryType(), c.shown);
    }
}

class CountingItem : public SettingsGUILabelItem {
public:
    void updateCell() override {
        ++updates;
        SettingsGUILabelItem::updateCell();
    }
    int updates = 0;
};

TEST_F(SettingsViewControllerTest, ItemsThatAskForItAreRefreshedOnEveryAppearance) {
    auto screen = std::make_shared<BuiltScreen>();
    auto fresh = std::make_shared<CountingItem>(), stale = std::make_shared<CountingItem>();
    fresh->setUpdateOnAppear(true);
    screen->build = [&] { return SettingsSections{section({fresh, stale})}; };
    show(screen);
    const int freshBefore = fresh->updates, staleBefore = stale->updates;
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(fresh->updates, freshBefore + 1);
    EXPECT_EQ(stale->updates, staleBefore);

    screen->reloadSections();
    EXPECT_EQ(screen->loads, 2);
}

TEST_F(SettingsViewControllerTest, GroupedAlwaysAndOrientationsByDevice) {
    auto screen = std::make_shared<SettingsViewController>(ui::TableViewStyle::Plain);
    EXPECT_EQ(screen->tableView()->style(), ui::TableViewStyle::Grouped);
    EXPECT_TRUE(screen->wantsFullScreenLayout());
    EXPECT_FALSE(screen->allowsInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(screen->allowsInterfaceOrientation(ui::InterfaceOrientation::PortraitUpsideDown));
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    EXPECT_TRUE(screen->allowsInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));

    // The background: the screen's own view, else an empty one when asked for process-wide.
    SettingsViewController::setClearBackgroundView(true);
    auto clear = std::make_shared<SettingsViewController>();
    EXPECT_TRUE(clear->tableView()->backgroundView());
    auto custom = std::make_shared<SettingsViewController>();
    auto background = std::make_shared<ui::View>();
    custom->setBackgroundView(background);
    EXPECT_EQ(custom->tableView()->backgroundView(), background);
    EXPECT_EQ(custom->tableView()->backgroundColor(), gfx::Color::clear());
    SettingsViewController::setClearBackgroundView(false);
}

TEST_F(SettingsViewControllerTest, LoadingScreenCentresItsSpinner) {
    auto loading = std::make_shared<SettingsLoadingViewController>();
    loading->view()->setFrame(ui::Rect(0, 0, 300, 400));
    auto spinner = loading->loadingView();
    EXPECT_EQ(spinner->frame().size, (ui::Size{32, 32}));
    EXPECT_TRUE(spinner->isAnimating());
    loading->beginAppearanceTransition(true, false);
    loading->endAppearanceTransition();
    EXPECT_EQ(spinner->center(), (ui::Point{150, 200}));
}

} // namespace
