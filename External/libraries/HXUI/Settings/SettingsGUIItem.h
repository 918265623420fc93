#pragma once
// One row of a settings screen. The item owns the row's cell (made on first use by loadCell),
// decides its accessory and height, and says what a tap or a committed delete does. Items keep no
// settings of their own: the screen reads its model when it builds them and writes it from their
// reports.
//
// Targets are held weakly: a report to a target that is gone, or that does not answer the
// action, is dropped. Main thread only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/TargetAction.h"
#include "Platform/UIKit/IndexPath.h"
#include "Platform/UIKit/TableViewCell.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

class SettingsViewController;

class SettingsGUIItem : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<SettingsGUIItem>;
    using Screen = std::shared_ptr<SettingsViewController>;

    SettingsGUIItem();
    ~SettingsGUIItem() override;

    // The kind of cell, for the table's reuse queue.
    const std::string& cellID() const { return cellID_; }
    void setCellID(std::string cellID) { cellID_ = std::move(cellID); }
    // The row's cell, made by loadCell on first use (null for an item without one).
    std::shared_ptr<ui::TableViewCell> cell();
    void setCell(std::shared_ptr<ui::TableViewCell> cell) { cell_ = std::move(cell); }

    const fnd::TargetAction& selectAction() const { return selectAction_; }
    // Sent with this item on a tap.
    void setSelectAction(fnd::TargetAction action) { selectAction_ = std::move(action); }
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any info) { userInfo_ = std::move(info); }
    bool updateOnAppear() const { return updateOnAppear_; }
    void setUpdateOnAppear(bool on) { updateOnAppear_ = on; }
    bool canDelete() const { return canDelete_; }
    void setCanDelete(bool on) { canDelete_ = on; }
    const fnd::TargetAction& deleteAction() const { return deleteAction_; }
    // Sent with this item when a delete is committed.
    void setDeleteAction(fnd::TargetAction action) { deleteAction_ = std::move(action); }
    // The delete confirmation's title, unchanged; none gives the platform's.
    const std::optional<std::string>& deleteLabel() const { return deleteLabel_; }
    void setDeleteLabel(std::optional<std::string> label) { deleteLabel_ = std::move(label); }
    const std::optional<ui::IndexPath>& tempIndexPath() const { return tempIndexPath_; }
    void setTempIndexPath(std::optional<ui::IndexPath> path) { tempIndexPath_ = path; }

    // What the screen asks of a row.
    virtual void loadCell() {}
    virtual void updateCell() {}
    virtual ui::TableViewCellAccessoryType accessoryType() const { return ui::TableViewCellAccessoryType::None; }
    virtual void itemSelected(const Screen& screen);
    virtual void itemDeleted(const Screen& screen);
    // The accessory button's tap; rows without an accessory action ignore it.
    virtual void accessorySelected() {}
    virtual bool hasCustomRowHeight() const { return false; }
    virtual double customRowHeight() const { return 0; }

private:
    std::string cellID_ = "SettingsGUIItem";
    std::shared_ptr<ui::TableViewCell> cell_;
    fnd::TargetAction selectAction_;
    std::any userInfo_;
    bool updateOnAppear_ = false;
    bool canDelete_ = false;
    fnd::TargetAction deleteAction_;
    std::optional<std::string> deleteLabel_;
    std::optional<ui::IndexPath> tempIndexPath_;
};
