#pragma once
// A choice row: the chosen value's title at the right, and a tap that offers the values: on a
// list screen pushed onto the navigation stack (display style 0), on one presented modally with a
// Done button (1), or in an action sheet (2). A new choice is stored in selectedIndex and
// reported.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/HXUI/Settings/SettingsListItem.h"
#include "Platform/UIKit/ActionSheet.h"
#include "Platform/UIKit/Label.h"

#include <functional>
#include <vector>

class SettingsListViewController;

class SettingsGUIItemList : public SettingsGUILabelItem, public ui::ActionSheetDelegate {
    FND_OBJECT()
public:
    enum DisplayStyle { DisplayStylePush = 0, DisplayStyleModal = 1, DisplayStyleActionSheet = 2 };
    using Items = std::vector<SettingsListItem::Ptr>;
    using CellFormat = std::function<void(ui::TableViewCell& cell, const SettingsListItem::Ptr& item)>;

    SettingsGUIItemList();
    explicit SettingsGUIItemList(std::string label, Items items = {});
    ~SettingsGUIItemList() override;

    const Items& items() const { return items_; }
    void setItems(Items items) { items_ = std::move(items); }
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index) { selectedIndex_ = index; }
    // The choice at selectedIndex; none when the index is outside the list.
    SettingsListItem::Ptr selectedItem() const;
    // Selects the first choice with that key; with none, nothing is selected.
    void setSelectedKey(std::int32_t key);
    void setSelectedKeyStr(const std::string& key);
    const std::string& footerText() const { return footerText_; }
    // Also updates the list screen while a choice on it is being reported.
    void setFooterText(std::string key);
    int displayStyle() const { return displayStyle_; }
    void setDisplayStyle(int style) { displayStyle_ = style; }
    bool inheritBackground() const { return inheritBackground_; }
    void setInheritBackground(bool on) { inheritBackground_ = on; }
    bool styleDescription() const { return styleDescription_; }
    void setStyleDescription(bool on) { styleDescription_ = on; }
    std::shared_ptr<ui::Label> descriptionLabel();
    const fnd::TargetAction& itemChanged() const { return itemChanged_; }
    // Sent with this item after a choice.
    void setItemChanged(fnd::TargetAction action) { itemChanged_ = std::move(action); }
    const CellFormat& itemFormatCell() const { return itemFormatCell_; }
    void setItemFormatCell(CellFormat format) { itemFormatCell_ = std::move(format); }

    ui::TableViewCellAccessoryType accessoryType() const override;
    void updateCell() override;
    void itemSelected(const Screen& screen) override;

    // The list screen's report of a tap.
    void listViewControllerSelected(SettingsListViewController* list);
    void formatCell(ui::TableViewCell& cell, const SettingsListItem::Ptr& item);
    // Closes the modal list screen.
    void actionDone();

    // ui::ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    void choose(int index);
    void showActionSheet();
    void showList(const Screen& screen);

    Items items_;
    int selectedIndex_ = 0;
    std::string footerText_;
    int displayStyle_ = DisplayStylePush;
    bool inheritBackground_ = false;
    bool styleDescription_ = true;
    fnd::TargetAction itemChanged_;
    CellFormat itemFormatCell_;
    std::weak_ptr<SettingsListViewController> reportingList_; // set while a choice is reported
    std::shared_ptr<ui::ViewController> modalScreen_;         // the screen presenting the modal list
};
