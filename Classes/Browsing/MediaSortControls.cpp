#include "Classes/Browsing/MediaSortControls.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaViewController.h"

void MediaSortControls::sortControllerDidChangeMode(SortOptionsViewController& controller, int mode, int order) {
    if (mode == screen_.listing().sortMode()) {
        setSortOrder(order);
    } else {
        setSortMode(mode);
        // A new mode keeps the screen's order: the popover marks that order, not the one it asked
        // for, so its mark and the list agree and the next tap flips from the real order.
        controller.setSortOrder(screen_.listing().sortOrder());
    }
}

void MediaSortControls::setSortMode(int mode) {
    screen_.listing().setSortMode(mode);
    showNewOrder();
}

void MediaSortControls::setSortOrder(int order) {
    screen_.listing().setSortOrder(order);
    showNewOrder();
}

void MediaSortControls::showNewOrder() {
    screen_.sortData();
    screen_.listing().applyFilter();
    screen_.refreshView();
    screen_.presentation().saveViewOptions();
}

void MediaSortControls::refreshCountsAndFilter(bool animated) {
    auto& listing = screen_.listing();
    listing.countItems(screen_.classInfo().name());
    if (auto content = screen_.presentation().selectedViewController()) content->refreshTotalCountView();
    listing.refreshAvailableTypes();
    screen_.setupMediaFilter(animated);
}
