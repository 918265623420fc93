#pragma once
// The search overlay of a browsing screen: it owns no bar of its own but takes the one heading the
// screen's content, and tells its delegate when a search begins and ends.
//
// Main thread only.

#include "Platform/UIKit/View.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class SearchDisplayControllerDelegate;

class SearchDisplayController {
public:
    SearchDisplayController(ui::View::Ptr searchBar, std::weak_ptr<ui::ViewController> contentsController);

    const ui::View::Ptr& searchBar() const { return searchBar_; }
    void setSearchBar(ui::View::Ptr bar) { searchBar_ = std::move(bar); }
    std::shared_ptr<ui::ViewController> contentsController() const { return contentsController_.lock(); }
    std::shared_ptr<SearchDisplayControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchDisplayControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isActive() const { return active_; }
    // Begins or ends a search, telling the delegate; nothing when the state does not change.
    void setActive(bool active, bool animated);

private:
    ui::View::Ptr searchBar_;
    std::weak_ptr<ui::ViewController> contentsController_;
    std::weak_ptr<SearchDisplayControllerDelegate> delegate_;
    bool active_ = false;
};
