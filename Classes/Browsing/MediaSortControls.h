#pragma once
// The controls over a browsing screen's order and filter: the sort options last opened (a popover
// on the iPad frame, a sheet on the iPhone's) and the media filter over the content. The screen
// makes and places them (MediaViewController::actionSort, setupMediaFilter); the part keeps them
// and is the sort options' delegate: a new mode sorts the screen anew and keeps its order, the same
// mode flips the order. A new mode or order is shown at once and saved to the account's view
// choices.
//
// The screen owns the part; the sort options hold it through a pointer that shares the screen's
// ownership (shared()).
//
// Main thread only.

#include "Classes/Browsing/MediaScreenPart.h"
#include "Classes/Browsing/SortOptionsViewController.h"

#include <memory>

class MediaViewController;
class SegmentedViewHeaderControl;

class MediaSortControls final : public MediaScreenPart<MediaSortControls>,
                                public SortOptionsViewControllerDelegate {
public:
    using MediaScreenPart::MediaScreenPart;

    // The controller shown by the screen's last actionSort.
    const std::shared_ptr<SortOptionsViewController>& sortOptionsViewController() const { return sortOptions_; }
    void setSortOptionsViewController(std::shared_ptr<SortOptionsViewController> c) { sortOptions_ = std::move(c); }
    // The filter control over the content, while the screen shows one.
    const std::shared_ptr<SegmentedViewHeaderControl>& mediaFilterSegmentedControl() const { return filter_; }
    void setMediaFilterSegmentedControl(std::shared_ptr<SegmentedViewHeaderControl> control) {
        filter_ = std::move(control);
    }

    void sortControllerDidChangeMode(SortOptionsViewController& controller, int mode, int order) override;

    // Each stores the value in the listing, then sorts (the screen's sortData), filters, redraws
    // and saves the view choices.
    void setSortMode(int mode);
    void setSortOrder(int order);
    // Counts the items again, redraws the count and rebuilds the filter control.
    void refreshCountsAndFilter(bool animated);
    // While the order view is open, a tap on an item closes it rather than acting on the item.
    bool orderViewHidden() const { return orderViewHidden_; }
    void setOrderViewHidden(bool hidden) { orderViewHidden_ = hidden; }

private:
    std::shared_ptr<SortOptionsViewController> sortOptions_;
    std::shared_ptr<SegmentedViewHeaderControl> filter_;
    bool orderViewHidden_ = false;

    void showNewOrder();
};
