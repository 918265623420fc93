#include "Classes/Browsing/MediaSortControls.h"

#include "Classes/Browsing/MediaViewController.h"

std::shared_ptr<MediaSortControls> MediaSortControls::shared() {
    return {screen_.sharedSelf<MediaViewController>(), this};
}

void MediaSortControls::sortControllerDidChangeMode(SortOptionsViewController& controller, int mode, int order) {
    if (mode == screen_.listing().sortMode()) {
        screen_.setSortOrder(order);
    } else {
        screen_.setSortMode(mode);
        // A new mode keeps the screen's order: the popover marks that order, not the one it asked
        // for, so its mark and the list agree and the next tap flips from the real order.
        controller.setSortOrder(screen_.listing().sortOrder());
    }
}
