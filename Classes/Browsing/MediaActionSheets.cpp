#include "Classes/Browsing/MediaActionSheets.h"

#include "Classes/Browsing/MediaViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Bundle.h"

namespace {
ui::View::Ptr appRootView() {
    auto base = MediaViewController::appBaseViewController();
    return base ? base->view() : nullptr;
}
} // namespace

void MediaActionSheets::showContextMenuForFile(const std::shared_ptr<File>& file) {
    if (!file) return;
    auto items = screen_.itemsForSecondaryAction(file);
    if (items.empty()) return;
    items.push_back(HXActionSheetItem::actionWithCancel());
    auto sheet = HXActionSheet::make(file->name().value_or(""), shared(), std::move(items));
    current_ = sheet;
    fileContext_ = true;
    if (DeviceType::isiPadUI()) {
        popoverNavigation_ = std::make_shared<HXNavigationController>();
        sheet->showFromView(menuSource_, appRootView(), true, popoverNavigation_);
    } else {
        sheet->showInView(nullptr);
    }
}

void MediaActionSheets::showDeleteMessage(const std::string& message, const std::string& titleKey,
                                          std::function<void()> yes, const ui::View::Ptr& sender) {
    if (DeviceType::isiPadUI() && sender) {
        auto sheet = HXActionSheet::make(
            message, shared(),
            {HXActionSheetItem::actionWithTitle(fnd::localized("Delete"), nullptr, 2, true, yes),
             HXActionSheetItem::actionWithTitle(fnd::localized("Cancel"), nullptr, 0, true, {})});
        sheet->showFromView(sender, appRootView(), true);
        return;
    }
    MessageAlert::showMessage(message, fnd::localized(titleKey), fnd::localized("Delete"), fnd::localized("Cancel"),
                              [yes = std::move(yes)](bool cancelled) {
                                  if (!cancelled && yes) yes();
                              });
}

void MediaActionSheets::hxActionSheetDidDismissWithButtonIndex(HXActionSheet&, int) {
    current_.reset();
    fileContext_ = false;
    popoverNavigation_.reset();
    // A reload asked for while the menu was open waited for it; it runs now unless something
    // else still holds loads back (which then runs it when it lets go).
    if (screen_.loadState().takePendingLoad()) screen_.reloadData();
}
