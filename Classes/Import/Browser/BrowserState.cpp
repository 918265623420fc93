#include "Classes/Import/Browser/BrowserState.h"

BrowserState::ItemPtr BrowserState::currentItem() const {
    if (history_.empty()) return nullptr;
    return history_[static_cast<std::size_t>(historyIndex_)];
}

bool BrowserState::canGoForward() const {
    return !history_.empty() && historyIndex_ < static_cast<std::int32_t>(history_.size()) - 1;
}

BrowserState::ItemPtr BrowserState::historyBack() {
    if (!canGoBack()) return nullptr;
    return history_[static_cast<std::size_t>(--historyIndex_)];
}

BrowserState::ItemPtr BrowserState::historyForward() {
    if (!canGoForward()) return nullptr;
    return history_[static_cast<std::size_t>(++historyIndex_)];
}

void BrowserState::addToHistory(ItemPtr item) {
    if (canGoForward()) history_.erase(history_.begin() + historyIndex_ + 1, history_.end());
    history_.push_back(std::move(item));
    historyIndex_ = static_cast<std::int32_t>(history_.size()) - 1;
}
