#pragma once
// What the recently viewed strip tells the screen that embeds it.

#include <memory>

class File;
class HistoryHeaderViewController;

class HistoryHeaderViewControllerDelegate {
public:
    virtual ~HistoryHeaderViewControllerDelegate() = default;
    // The user tapped an item of the strip.
    virtual void history(HistoryHeaderViewController& strip, const std::shared_ptr<File>& file) = 0;
    // The user confirmed clearing the history; the strip already shows its empty state. A screen
    // that hides the strip when it has nothing to show does so here.
    virtual void historyDidClear(HistoryHeaderViewController& strip) { (void)strip; }
};
