#pragma once
// The back and forward list of one browser screen, in memory only. Adding a page drops every
// page after the current one; the list has no length limit and may hold a page more than once.

#include "Classes/Import/Browser/BrowserPageItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class BrowserState {
public:
    using ItemPtr = std::shared_ptr<BrowserPageItem>;

    const std::vector<ItemPtr>& history() const { return history_; }
    std::int32_t historyIndex() const { return historyIndex_; }

    ItemPtr currentItem() const;
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const;
    // The item before or after the current one, which becomes current; none at either end.
    ItemPtr historyBack();
    ItemPtr historyForward();
    void addToHistory(ItemPtr item);

private:
    std::vector<ItemPtr> history_;
    std::int32_t historyIndex_ = 0;
};
