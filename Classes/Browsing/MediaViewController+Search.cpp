// The browsing screen's side of a search: it makes the results screen, gives it the items to look
// through and the scope titles, hides its own bars on the iPhone while the search runs, hands
// the term and the scope on, and tells the rest of the system when a search starts and ends.

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Browsing/SearchResultsViewController.h"
#include "Classes/Browsing/UISpinnerSearchBar.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/UIKit/NavigationController.h"

namespace {

void setBarsHidden(const ui::ViewController::Ptr& navigation, bool hidden, bool animated) {
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigation)) {
        nav->setNavigationBarHidden(hidden, animated);
        nav->setToolbarHidden(hidden, animated);
    } else if (auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(navigation)) {
        layered->setNavigationBarHidden(hidden, animated);
        layered->setToolbarHidden(hidden, animated);
    }
}

std::shared_ptr<SearchResultsViewController> resultsOf(const SearchDisplayController& controller) {
    return std::dynamic_pointer_cast<SearchResultsViewController>(controller.displayController());
}

} // namespace

std::shared_ptr<MediaViewController> MediaViewController::createSearchResultsViewController() {
    auto results = std::make_shared<SearchResultsViewController>();
    auto* vault = dynamic_cast<SafeMediaViewController*>(this);
    results->setFileSystemTypes(vault ? vault->fileSystemTypes() : 0);
    searchResultsViewController_ = results;
    results->setDelegate(delegate_);
    return results;
}

void MediaViewController::hideSearchBarKeyboard() {
    if (searchDisplayController_) searchDisplayController_->hideSearchBarKeyboard();
}

void MediaViewController::searchControllerWillBeginSearch(SearchDisplayController& controller,
                                                          bool animated) {
    auto created = createSearchResultsViewController();
    // Loaded now, so that whatever it does to the bars as it loads comes before they are hidden.
    if (created) created->view();
    auto results = std::dynamic_pointer_cast<SearchResultsViewController>(created);
    if (results) {
        results->setSearchItems(listing_.filter() != MediaFilterAll ? listing_.filtered() : files());
        results->setParentSearchDisplayController(controller.weakSelf<SearchDisplayController>());
    }
    controller.setDisplayController(created);
    if (auto bar = controller.searchBar()) {
        bar->setScopeButtonTitles(capabilities_.searchGlobal ? std::vector<std::string>{"Folder", globalSearchTitle()}
                                                             : std::vector<std::string>{});
        // The bar keeps the scope picked in an earlier search and shows it again: the new results
        // search in that scope, not in the folder the results screen starts with.
        if (results && capabilities_.searchGlobal && bar->selectedScopeButtonIndex() != 0)
            results->setMode(SearchResultsViewController::ModeGlobal);
    }
    if (auto content = selectedViewController()) content->setIsSearching(true);
    if (!DeviceType::isiPadUI()) {
        setBarsHidden(navigationController(), true, animated);
        if (auto container = segmentedViewController()) container->setHeaderHidden(true, animated);
    }
    if (auto media = mediaView()) media->setHeaderHidden(true, animated);
    fnd::NotificationCenter::defaultCenter().post(kStartedSearchNotification);
}

void MediaViewController::searchControllerWillEndSearch(SearchDisplayController&, bool animated) {
    if (auto media = mediaView()) media->setHeaderHidden(false, false);
    if (!DeviceType::isiPadUI()) {
        setBarsHidden(navigationController(), false, animated);
        if (auto container = segmentedViewController()) container->setHeaderHidden(false, animated);
    }
}

void MediaViewController::searchControllerDidEndSearch(SearchDisplayController&, bool animated) {
    if (auto content = selectedViewController()) content->setIsSearching(false);
    searchResultsViewController_.reset();
    createiPhoneToolbar();
    // The results screen shares this screen's bar while it runs and leaves it without Edit.
    showHideiPhoneMultiSelectButton(false);
    sanitiseCurrentOffsetPositionAnimated(animated);
    fnd::NotificationCenter::defaultCenter().post(kEndedSearchNotification);
}

void MediaViewController::searchControllerChangedSearchString(SearchDisplayController& controller,
                                                              const std::string& text) {
    auto results = resultsOf(controller);
    if (!results) return;
    results->setSearchTerm(text);
    results->search();
}

void MediaViewController::searchControllerChangedSearchScope(SearchDisplayController& controller, int scope) {
    auto results = resultsOf(controller);
    if (!results) return;
    results->setMode(scope != 0 ? SearchResultsViewController::ModeGlobal
                                : SearchResultsViewController::ModeFolder);
    results->clearResults();
    results->search();
}
