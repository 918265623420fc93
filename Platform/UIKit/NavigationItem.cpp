#include "Platform/UIKit/NavigationItem.h"

#include "Platform/UIKit/NavigationBar.h"

FND_DEFINE_CLASS(ui::NavigationItem, "UINavigationItem", fnd::Object, c) {
    c.factory();
    c.setter("setTitle:", &ui::NavigationItem::setTitle);
    c.setter("setTitleView:", &ui::NavigationItem::setTitleView);
    c.setter("setPrompt:", &ui::NavigationItem::setPrompt);
    c.setter("setBackBarButtonItem:", &ui::NavigationItem::setBackBarButtonItem);
    c.setter("setHidesBackButton:animated:", &ui::NavigationItem::setHidesBackButton);
    c.setter("setLeftBarButtonItem:animated:", &ui::NavigationItem::setLeftBarButtonItem);
    c.setter("setRightBarButtonItem:animated:", &ui::NavigationItem::setRightBarButtonItem);
}

namespace ui {

NavigationItem::~NavigationItem() = default;

void NavigationItem::setTitle(const std::string& title) {
    if (title_ == title) return;
    title_ = title;
    changed(false);
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    if (titleView_ == view) return;
    titleView_ = std::move(view);
    changed(false);
}

void NavigationItem::setPrompt(const std::string& prompt) {
    if (prompt_ == prompt) return;
    prompt_ = prompt;
    changed(false);
}

void NavigationItem::setBackBarButtonItem(BarButtonItem::Ptr item) {
    backBarButtonItem_ = std::move(item);
    changed(false);
}

void NavigationItem::setHidesBackButton(bool hides, bool animated) {
    if (hidesBackButton_ == hides) return;
    hidesBackButton_ = hides;
    changed(animated);
}

BarButtonItem::Ptr NavigationItem::leftBarButtonItem() const {
    return leftItems_.empty() ? nullptr : leftItems_.front();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem::Ptr item, bool animated) {
    std::vector<BarButtonItem::Ptr> items;
    if (item) items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

BarButtonItem::Ptr NavigationItem::rightBarButtonItem() const {
    return rightItems_.empty() ? nullptr : rightItems_.front();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem::Ptr item, bool animated) {
    std::vector<BarButtonItem::Ptr> items;
    if (item) items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItem::Ptr> items, bool animated) {
    leftItems_ = std::move(items);
    changed(animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItem::Ptr> items, bool animated) {
    rightItems_ = std::move(items);
    changed(animated);
}

void NavigationItem::changed(bool animated) {
    if (auto bar = bar_.lock()) bar->itemDidChange(*this, animated);
}

} // namespace ui
