#include "External/libraries/HXUI/ActionSheet.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"

FND_DEFINE_CLASS(ActionSheet, "ActionSheet", ui::ActionSheet, c) {}

ActionSheet::Ptr ActionSheet::make(std::vector<ActionSheetItem::Ptr> items, const std::string& title,
                                   bool includeCancelButton) {
    Ptr sheet(new ActionSheet());
    sheet->items_ = std::move(items);
    sheet->setTitle(title);
    sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(sheet));
    for (const auto& item : sheet->items_) sheet->addButtonWithTitle(item ? item->title() : std::string());
    if (includeCancelButton) sheet->addButtonWithTitle(fnd::localized("Cancel"));
    sheet->hasCancel_ = includeCancelButton;
    if (includeCancelButton) sheet->setCancelButtonIndex(int(sheet->items_.size()));
    sheet->hold_ = sheet;
    return sheet;
}

void ActionSheet::actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int index) {
    auto keep = std::static_pointer_cast<ActionSheet>(sharedSelf<ui::View>());
    // The cancel button sits after the items; without one, no index means cancel.
    if (hasCancel_ && index == int(items_.size())) {
        cancel_.invoke(this);
    } else if (index >= 0 && std::size_t(index) < items_.size() && items_[std::size_t(index)]) {
        // Anything else (a dismissal reported with -1 among them) names no item.
        ActionSheetItem::Ptr item = items_[std::size_t(index)];
        if (!item->action().isEmpty()) {
            fnd::RunLoop::main().performAfterDelay(kItemActionDelay, [item] { item->action().invoke(item.get()); });
        } else if (item->block()) {
            item->block()();
        }
    }
    done_.invoke(this);
    hold_.reset();
}
