#pragma once
// The plain action sheet: the platform's sheet built from ActionSheetItems with a "Cancel" button
// added, that runs the chosen item when it has gone (a target action 0.25 s later, a callback at
// once), then the optional cancel and done actions. It keeps itself alive from creation until
// its dismissal, so a caller can show it and forget it.
//
// Main thread only.

#include "External/libraries/HXUI/ActionSheetItem.h"
#include "Platform/Foundation/TargetAction.h"
#include "Platform/UIKit/ActionSheet.h"

#include <memory>
#include <string>
#include <vector>

class ActionSheet : public ui::ActionSheet, public ui::ActionSheetDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<ActionSheet>;
    static constexpr double kItemActionDelay = 0.25;

    static Ptr make(std::vector<ActionSheetItem::Ptr> items, const std::string& title, bool includeCancelButton = true);

    const std::vector<ActionSheetItem::Ptr>& items() const { return items_; }
    // Sent the sheet after every dismissal.
    const fnd::TargetAction& doneAction() const { return done_; }
    void setDoneAction(fnd::TargetAction action) { done_ = std::move(action); }
    // Sent the sheet when the cancel button dismissed it.
    const fnd::TargetAction& cancelAction() const { return cancel_; }
    void setCancelAction(fnd::TargetAction action) { cancel_ = std::move(action); }

    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int index) override;

private:
    ActionSheet() = default;

    std::vector<ActionSheetItem::Ptr> items_;
    fnd::TargetAction done_;
    fnd::TargetAction cancel_;
    bool hasCancel_ = false;
    std::shared_ptr<ActionSheet> hold_; // from creation until dismissed
};
