#pragma once
// What a navigation bar shows for one level of its stack: a title (or a view in its place), an
// optional prompt, bar button items on the left and the right, the back button that the level
// above shows to return here, and whether this level hides that back button.
//
// The bar showing the item is told of every change; changes made with animated = true fade in.
//
// Main thread only.

#include "Platform/UIKit/BarButtonItem.h"

#include <vector>

namespace ui {

class NavigationBar;

class NavigationItem : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<NavigationItem>;

    NavigationItem() = default;
    explicit NavigationItem(const std::string& title) : title_(title) {}
    ~NavigationItem() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& prompt);

    // The item the level above shows as its back button; none gives a button with this item's
    // title ("Back" when the title is empty).
    const BarButtonItem::Ptr& backBarButtonItem() const { return backBarButtonItem_; }
    void setBackBarButtonItem(BarButtonItem::Ptr item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);

    // The first left and right items; setting one replaces the whole side.
    BarButtonItem::Ptr leftBarButtonItem() const;
    void setLeftBarButtonItem(BarButtonItem::Ptr item, bool animated = false);
    BarButtonItem::Ptr rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem::Ptr item, bool animated = false);
    // Left items run from the left edge inwards, right items from the right edge inwards.
    const std::vector<BarButtonItem::Ptr>& leftBarButtonItems() const { return leftItems_; }
    void setLeftBarButtonItems(std::vector<BarButtonItem::Ptr> items, bool animated = false);
    const std::vector<BarButtonItem::Ptr>& rightBarButtonItems() const { return rightItems_; }
    void setRightBarButtonItems(std::vector<BarButtonItem::Ptr> items, bool animated = false);

    // The bar this item is on, if any.
    std::shared_ptr<NavigationBar> navigationBar() const { return bar_.lock(); }

private:
    friend class NavigationBar;
    void changed(bool animated);

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::string prompt_;
    BarButtonItem::Ptr backBarButtonItem_;
    bool hidesBackButton_ = false;
    std::vector<BarButtonItem::Ptr> leftItems_;
    std::vector<BarButtonItem::Ptr> rightItems_;
    std::weak_ptr<NavigationBar> bar_;
};

} // namespace ui
