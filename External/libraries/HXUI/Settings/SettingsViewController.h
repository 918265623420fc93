#pragma once
// The table screen every settings screen is built on. A screen describes its content as sections
// of row items (loadSections) and never writes table code: the controller asks each item for its
// cell, height, accessory, selection and deletion. It moves the keyboard focus from one text-field
// row to the next on Return, and focuses the first text field the first time it is shown.
//
// Life cycle for subclasses: setup once, then loadSections, when the view loads; reloadSections
// to rebuild; didDeleteItems/didInsertItems after the model lost or gained rows.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/SettingsGUIItem.h"
#include "External/libraries/HXUI/Settings/SettingsGUISection.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/TableViewController.h"

#include <memory>
#include <vector>

class SettingsGUIItemTextField;

// Posted by a text-field row when Return is pressed; the object is the platform text field.
inline constexpr const char* kUITextFieldDidReturnNotification = "kUITextFieldDidReturnNotification";

class SettingsViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<SettingsViewController>;
    using Sections = std::vector<SettingsGUISection::Ptr>;
    using Items = std::vector<SettingsGUIItem::Ptr>;

    // Always a grouped table, whatever the style asked for, laid out under the bars.
    explicit SettingsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~SettingsViewController() override;

    const Sections& sections() const { return sections_; }
    virtual void setSections(Sections sections) { sections_ = std::move(sections); }
    bool visible() const { return visible_; }
    bool haveShown() const { return haveShown_; }
    bool autoFocusTextField() const { return autoFocusTextField_; }
    void setAutoFocusTextField(bool on) { autoFocusTextField_ = on; }
    const ui::View::Ptr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ui::View::Ptr view) { backgroundView_ = std::move(view); }

    // Process-wide: tables without a background view of their own get an empty one.
    static bool clearBackgroundView();
    static void setClearBackgroundView(bool on);

    // For subclasses.
    virtual void setup();
    virtual void loadSections();
    void reloadSections();
    // The rows of these items leave (found in the sections before the rebuild) or enter (found in
    // the sections after it) with an animation. Items not in the sections are passed over.
    void didDeleteItems(const Items& items);
    void didInsertItems(const Items& items);
    std::vector<ui::IndexPath> indexPathsForItems(const Items& items) const;
    void focusTextField();
    void unfocusTextfields();
    void textfieldDidReturn(const fnd::Notification& notification);

    void initWithStyle(ui::TableViewStyle style) override;

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

    // Table answers.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> tableViewTitleForFooterInSection(ui::TableView& tableView, int section) override;
    ui::View::Ptr tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string>
    tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewAccessoryButtonTappedForRowWithIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;

protected:
    // Puts backgroundView behind the table (or an empty one when clearBackgroundView is on).
    void placeBackground();
    // The item of a row; null outside the sections.
    SettingsGUIItem::Ptr itemAt(const ui::IndexPath& indexPath) const;
    // Every text-field row, in screen order.
    std::vector<std::shared_ptr<SettingsGUIItemTextField>> textFieldItems() const;

private:
    // Applies a row change to the table when the rebuilt sections agree with it, else reloads.
    void applyRowChange(const std::vector<int>& oldCounts, const std::vector<ui::IndexPath>& paths, bool insert);

    Sections sections_;
    bool visible_ = false;
    bool haveShown_ = false;
    bool autoFocusTextField_ = false;
    ui::View::Ptr backgroundView_;
    bool observingReturn_ = false;
};
