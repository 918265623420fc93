// The screen's side of its listing (MediaListing) and sort controls (MediaSortControls): the
// sort popover and the filter control over the content.

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/SortOptionsView.h"
#include "Classes/LayeredNavigationController/SegmentedViewHeaderControl.h"
#include "Classes/Model/MediaFile.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutCustomView.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/UIKit/PopoverArrowDirection.h"

namespace {

std::shared_ptr<ui::View> firstRootView() {
    auto root = MediaViewController::appBaseViewController();
    return root ? root->view() : nullptr;
}

} // namespace

// ---- sorting ----

void MediaViewController::sortData() {
    listing_.sort();
}

std::shared_ptr<FileStoreProtocol> MediaViewController::fileStore() const {
    auto media = std::dynamic_pointer_cast<MediaFile>(folder_);
    return media ? media->fileStore() : nullptr;
}

void MediaViewController::actionSort(const ui::View::Ptr& sender) {
    Relaymark::sharedInstance().registerEvent("action-sort");
    auto controller = std::make_shared<SortOptionsViewController>();
    controller->setOptions(listing_.sortOptions());
    const double count = double(listing_.sortOptions().size());
    controller->setContentSizeForViewInPopover({SortOptionsViewController::kWidth, count * 45 - 5});
    controller->setSortMode(listing_.sortMode());
    controller->setSortOrder(listing_.sortOrder());
    controller->setDelegate(sortControls_.shared());
    sortControls_.setSortOptionsViewController(controller);
    if (DeviceType::isiPadUI()) {
        auto popover = HXPopoverController::make(controller);
        popover->setIncludeBorder(false);
        auto root = firstRootView();
        if (sender)
            popover->presentPopoverFromView(sender, root, ui::PopoverArrowDirectionUp, true);
        else if (root) // no button to point at: over the middle of the screen
            popover->presentPopoverInRect(root->bounds(), root, true);
    } else {
        controller->view()->setFrame({0, 0, SortOptionsViewController::kWidth, count * 45});
        auto layout = std::make_shared<HXActionSheetLayoutCustomView>(std::static_pointer_cast<ui::ViewController>(controller));
        auto sheet = HXActionSheet::make("Sort", [](int) {},
                                         {HXActionSheetItem::actionWithTitle("Done", 1, std::function<void()>())},
                                         layout);
        sheet->showInView(firstRootView());
    }
}

// ---- the media filter ----

void MediaViewController::setupMediaFilter(bool animated) {
    auto view = mediaView();
    bool removedHeader = false;
    if (const auto& shown = sortControls_.mediaFilterSegmentedControl()) {
        shown->removeFromSuperview();
        if (view->headerView() == shown) {
            view->setHeaderView(nullptr);
            removedHeader = true;
        }
        sortControls_.setMediaFilterSegmentedControl(nullptr);
    }
    const auto& types = listing_.availableTypes();
    const bool shown = capabilities_.filter && types.size() > 1;
    if (shown) {
        static const char* const kTitles[] = {"All", "Photos", "Video", "Folders", "Downloads"};
        std::vector<std::string> titles{"All"};
        int selected = 0;
        for (std::size_t i = 0; i < types.size(); ++i) {
            const int type = types[i];
            titles.emplace_back(type > 0 && type < 5 ? kTitles[type] : "");
            if (type == listing_.filter()) selected = int(i) + 1;
        }
        auto control = std::make_shared<SegmentedViewHeaderControl>(titles);
        sortControls_.setMediaFilterSegmentedControl(control);
        control->setSelectedSegmentIndex(selected);
        control->addTarget(fnd::TargetAction(sharedSelf<MediaViewController>(), "actionMediaFilterChanged",
                                             std::function<void(MediaViewController&, fnd::Object*)>(
                                                 [](MediaViewController& c, fnd::Object*) { c.actionMediaFilterChanged(); })),
                           ui::ControlEventValueChanged);
        control->sizeToFit();
        view->addSubview(control);
        view->setHeaderView(control);
    }
    if (shown ? !removedHeader : removedHeader) {
        presentation_.updateContentInset(animated);
        if (auto content = presentation_.selectedViewController()) content->adjustContentInset();
    }
}

void MediaViewController::actionMediaFilterChanged() {
    Relaymark::sharedInstance().registerEvent("media-filter-changed");
    const auto& control = sortControls_.mediaFilterSegmentedControl();
    const int segment = control ? control->selectedSegmentIndex() : 0;
    const auto& types = listing_.availableTypes();
    if (segment <= 0)
        listing_.setFilter(MediaFilterAll);
    else if (std::size_t(segment - 1) < types.size())
        listing_.setFilter(types[std::size_t(segment - 1)]);
    reloadView();
}
