#pragma once
// The search of a browsing screen: it takes the bar heading the screen's list or grid and, when
// the user begins to edit it, turns the screen into a search. The bar moves to the top of the
// content and shows Cancel (and the scope bar when the delegate gave it scope titles), the content
// dims under a button that ends the search when tapped, and the results screen the delegate made
// is laid over the content directly under the bar. Ending the search undoes all of that. The
// delegate (the browsing screen) hears each step, every change of the text and of the scope.
//
// Main thread only.

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/SearchBar.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class SearchDisplayControllerDelegate;
class UISpinnerSearchBar;
namespace ui {
class Button;
class ScrollView;
} // namespace ui

class SearchDisplayController : public ui::ViewController, public ui::SearchBarDelegate {
    FND_OBJECT()
public:
    // Posted (object none) each time the user begins to edit the bar.
    static constexpr const char* kEnteredSearchBarNotification = "kEnteredSearchBarNotification";
    // Status-bar style 1 (black translucent) overlaps the content by this much.
    static constexpr double kTranslucentStatusBarOverlap = 21;
    static constexpr double kActivationDuration = 0.22;
    static constexpr double kDeactivationDuration = 0.3;
    static constexpr double kSettleDelay = 0.1;

    // The bar may come later (setSearchBar) when the content controller is made.
    SearchDisplayController(ui::View::Ptr searchBar, std::weak_ptr<ui::ViewController> contentsController);
    ~SearchDisplayController() override;

    std::shared_ptr<UISpinnerSearchBar> searchBar() const { return searchBar_; }
    // Keeps the bar and becomes its delegate; a bar of another kind is not taken.
    void setSearchBar(const ui::View::Ptr& bar);
    std::shared_ptr<ui::ViewController> contentsController() const { return contentsController_.lock(); }
    void setContentsController(std::weak_ptr<ui::ViewController> controller) {
        contentsController_ = std::move(controller);
    }
    const std::shared_ptr<ui::ViewController>& displayController() const { return displayController_; }
    void setDisplayController(std::shared_ptr<ui::ViewController> c) { displayController_ = std::move(c); }
    const std::shared_ptr<ui::Button>& backgroundDismissButton() const { return backgroundDismissButton_; }
    std::shared_ptr<SearchDisplayControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchDisplayControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    gfx::Point searchContentOffset() const { return searchContentOffset_; }
    gfx::Point origContentOffset() const { return origContentOffset_; }
    gfx::Rect origSearchFrame() const { return origSearchFrame_; }

    bool isActive() const { return active_; }
    // Begins or ends a search; nothing when the state does not change. Without animation, the
    // end runs to completion (the delegate's did-end included) before this returns.
    void setActive(bool active, bool animated);
    // The keyboard goes; Cancel stays usable.
    void hideSearchBarKeyboard();
    // Places the results screen under the bar, even while the content still scrolls there.
    void layoutDisplayController();
    void readjustContentsController();
    void actionDismiss();
    void deviceRotated();

    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
    bool searchBarShouldEndEditing(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchBarSelectedScopeButtonIndexDidChange(ui::SearchBar& bar, int index) override;

private:
    // The nearest scroll view around the bar.
    std::shared_ptr<ui::ScrollView> barScrollView() const;
    void activate(bool animated);
    void deactivate(bool animated);

    std::shared_ptr<UISpinnerSearchBar> searchBar_;
    std::weak_ptr<ui::ViewController> contentsController_;
    std::shared_ptr<ui::ViewController> displayController_;
    std::shared_ptr<ui::Button> backgroundDismissButton_;
    bool active_ = false;
    std::weak_ptr<SearchDisplayControllerDelegate> delegate_;
    gfx::Point searchContentOffset_;
    gfx::Point origContentOffset_;
    gfx::Rect origSearchFrame_;
};
