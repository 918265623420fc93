#pragma once
// The action sheets a browsing screen shows: an item's menu (the entries the screen answers in
// MediaViewController::itemsForSecondaryAction, from the touched thumbnail in a popover on the iPad
// frame), the delete confirmation, and whichever sheet the screen opened last (Select, Add), which
// the screen closes when an action of its own takes over. The part is the delegate of the sheets
// it and the screen open: when one closes it forgets it, and a load that waited for an item's menu
// to close runs (MediaLoadState::takePendingLoad).
//
// The screen owns the part and the sheets hold it through a pointer that shares the screen's
// ownership (shared()).
//
// Main thread only.

#include "Classes/Browsing/MediaScreenPart.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetDelegate.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>
#include <string>

class File;
class HXActionSheet;
class MediaViewController;
namespace ui {
class NavigationController;
}

class MediaActionSheets final : public MediaScreenPart<MediaActionSheets>, public HXActionSheetDelegate {
public:
    using MediaScreenPart::MediaScreenPart;

    // The item's menu, shown from the view set by setMenuSource on the iPad frame; nothing when the
    // screen offers no entries for the item.
    void showContextMenuForFile(const std::shared_ptr<File>& file);
    void setMenuSource(ui::View::Ptr view) { menuSource_ = std::move(view); }
    // Asks before a delete: a sheet from `sender` on the iPad frame, else an alert; `yes` runs on
    // confirmation.
    void showDeleteMessage(const std::string& message, const std::string& titleKey, std::function<void()> yes,
                           const ui::View::Ptr& sender);

    // The sheet open now, if the screen or this part opened it.
    const std::shared_ptr<HXActionSheet>& currentActionSheet() const { return current_; }
    void setCurrentActionSheet(std::shared_ptr<HXActionSheet> sheet) { current_ = std::move(sheet); }
    // Whether that sheet is an item's menu (loads wait while it is open).
    bool actionSheetIsFileContext() const { return fileContext_; }
    // The navigation inside the open sheet's popover on the iPad frame, into which a menu entry can
    // push a screen.
    const std::shared_ptr<ui::NavigationController>& popoverNavigationController() const {
        return popoverNavigation_;
    }
    void setPopoverNavigationController(std::shared_ptr<ui::NavigationController> c) {
        popoverNavigation_ = std::move(c);
    }

    void hxActionSheetDidDismissWithButtonIndex(HXActionSheet& sheet, int index) override;

private:
    std::shared_ptr<HXActionSheet> current_;
    bool fileContext_ = false;
    std::shared_ptr<ui::NavigationController> popoverNavigation_;
    ui::View::Ptr menuSource_;
};
