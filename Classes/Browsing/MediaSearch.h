#pragma once
// A browsing screen's search: the search bar's controller (made with the view when the screen
// searches), and the delegate it tells as a search begins, changes and ends. It makes the results
// screen (the vault's, or the one of the screen's own kind set with setResultsMaker), gives it the
// items to look through and the scope titles, hides the screen's bars on the iPhone frame while the
// search runs, hands the term and the scope on, and posts kStartedSearchNotification and
// kEndedSearchNotification.
//
// The screen owns the part; the search bar's controller holds it through a pointer that shares
// the screen's ownership (shared()).
//
// Main thread only.

#include "Classes/Browsing/MediaScreenPart.h"
#include "Classes/Browsing/SearchDisplayControllerDelegate.h"

#include <functional>
#include <memory>
#include <string>

class MediaViewController;
class SearchDisplayController;

class MediaSearch final : public MediaScreenPart<MediaSearch>, public SearchDisplayControllerDelegate {
public:
    using MediaScreenPart::MediaScreenPart;

    // The search bar's controller, made once when the screen searches (loadView).
    void makeDisplayController();
    const std::shared_ptr<SearchDisplayController>& searchDisplayController() const { return displayController_; }
    void setSearchDisplayController(std::shared_ptr<SearchDisplayController> c) { displayController_ = std::move(c); }
    // The results screen of the search that runs, or null.
    const std::shared_ptr<MediaViewController>& searchResultsViewController() const { return results_; }
    void setSearchResultsViewController(std::shared_ptr<MediaViewController> c) { results_ = std::move(c); }
    // What makes the results screen of each search; unset, the vault's (a SearchResultsViewController
    // over the screen's kinds of store). It is kept as the search's results screen and reports to
    // the screen's delegate.
    using ResultsMaker = std::function<std::shared_ptr<MediaViewController>()>;
    void setResultsMaker(ResultsMaker maker) { resultsMaker_ = std::move(maker); }
    // The title of the global scope; unset, "Global".
    void setGlobalScopeTitle(std::function<std::string()> title) { globalTitle_ = std::move(title); }
    // The bar gives up the keyboard; the search stays.
    void hideSearchBarKeyboard();
    // The screen goes: a search that runs ends at once and the bar forgets this part.
    void end();

    void searchControllerWillBeginSearch(SearchDisplayController& controller, bool animated) override;
    void searchControllerWillEndSearch(SearchDisplayController& controller, bool animated) override;
    void searchControllerDidEndSearch(SearchDisplayController& controller, bool animated) override;
    void searchControllerChangedSearchString(SearchDisplayController& controller, const std::string& text) override;
    void searchControllerChangedSearchScope(SearchDisplayController& controller, int scope) override;

private:
    std::shared_ptr<SearchDisplayController> displayController_;
    std::shared_ptr<MediaViewController> results_;
    ResultsMaker resultsMaker_;
    std::function<std::string()> globalTitle_;

    std::shared_ptr<MediaViewController> makeResults();
};
