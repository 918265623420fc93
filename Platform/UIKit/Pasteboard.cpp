#include "Platform/UIKit/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard pasteboard;
    return pasteboard;
}

std::vector<fnd::Dictionary> Pasteboard::items() const {
    std::lock_guard guard(lock_);
    return items_;
}

void Pasteboard::setItems(std::vector<fnd::Dictionary> items) {
    std::lock_guard guard(lock_);
    items_ = std::move(items);
}

void Pasteboard::addItems(const std::vector<fnd::Dictionary>& items) {
    std::lock_guard guard(lock_);
    items_.insert(items_.end(), items.begin(), items.end());
}

std::size_t Pasteboard::numberOfItems() const {
    std::lock_guard guard(lock_);
    return items_.size();
}

void Pasteboard::resetForTesting() {
    generalPasteboard().setItems({});
}

} // namespace ui
