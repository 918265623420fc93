#include "Classes/Browsing/MediaSearch.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Browsing/SearchResultsScreen.h"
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

std::shared_ptr<SearchResultsScreen> resultsOf(const SearchDisplayController& controller) {
    return std::dynamic_pointer_cast<SearchResultsScreen>(controller.displayController());
}

} // namespace

void MediaSearch::makeDisplayController() {
    if (displayController_ || !screen_.capabilities().searches()) return;
    displayController_ = std::make_shared<SearchDisplayController>(nullptr, screen_.weakSelf<ui::ViewController>());
    displayController_->setDelegate(shared());
}

std::shared_ptr<MediaViewController> MediaSearch::makeResults() {
    std::shared_ptr<MediaViewController> results;
    if (resultsMaker_) {
        results = resultsMaker_();
    } else {
        auto vaultResults = std::make_shared<SearchResultsViewController>();
        auto* vault = dynamic_cast<SafeMediaViewController*>(&screen_);
        vaultResults->setFileSystemTypes(vault ? vault->fileSystemTypes() : 0);
        results = std::move(vaultResults);
    }
    if (!results) return nullptr;
    results_ = results;
    results->setDelegate(screen_.delegate());
    return results;
}

void MediaSearch::hideSearchBarKeyboard() {
    if (displayController_) displayController_->hideSearchBarKeyboard();
}

void MediaSearch::end() {
    if (!displayController_) return;
    displayController_->setActive(false, false);
    displayController_->setDelegate({});
}

void MediaSearch::searchControllerWillBeginSearch(SearchDisplayController& controller, bool animated) {
    auto created = makeResults();
    // Loaded now, so that whatever it does to the bars as it loads comes before they are hidden.
    if (created) created->view();
    auto results = std::dynamic_pointer_cast<SearchResultsScreen>(created);
    const auto& listing = screen_.listing();
    if (results) {
        results->setSearchItems(listing.filter() != MediaListing::MediaFilterAll ? listing.filtered() : listing.files());
        results->setParentSearchDisplayController(controller.weakSelf<SearchDisplayController>());
    }
    controller.setDisplayController(created);
    const bool global = screen_.capabilities().searchGlobal;
    if (auto bar = controller.searchBar()) {
        const std::string globalTitle = globalTitle_ ? globalTitle_() : std::string("Global");
        bar->setScopeButtonTitles(global ? std::vector<std::string>{"Folder", globalTitle} : std::vector<std::string>{});
        // The bar keeps the scope picked in an earlier search and shows it again: the new results
        // search in that scope, not in the folder the results screen starts with.
        if (results && global && bar->selectedScopeButtonIndex() != 0) results->setMode(SearchResultsScreen::ModeGlobal);
    }
    if (auto content = screen_.presentation().selectedViewController()) content->setIsSearching(true);
    if (!DeviceType::isiPadUI()) {
        setBarsHidden(screen_.navigationController(), true, animated);
        if (auto container = screen_.segmentedViewController()) container->setHeaderHidden(true, animated);
    }
    if (auto media = screen_.mediaView()) media->setHeaderHidden(true, animated);
    fnd::NotificationCenter::defaultCenter().post(MediaViewController::kStartedSearchNotification);
}

void MediaSearch::searchControllerWillEndSearch(SearchDisplayController&, bool animated) {
    if (auto media = screen_.mediaView()) media->setHeaderHidden(false, false);
    if (!DeviceType::isiPadUI()) {
        setBarsHidden(screen_.navigationController(), false, animated);
        if (auto container = screen_.segmentedViewController()) container->setHeaderHidden(false, animated);
    }
}

void MediaSearch::searchControllerDidEndSearch(SearchDisplayController&, bool animated) {
    if (auto content = screen_.presentation().selectedViewController()) content->setIsSearching(false);
    results_.reset();
    screen_.createiPhoneToolbar();
    // The results screen shares this screen's bar while it runs and leaves it without Edit.
    screen_.showHideiPhoneMultiSelectButton(false);
    screen_.presentation().sanitiseCurrentOffset(animated);
    fnd::NotificationCenter::defaultCenter().post(MediaViewController::kEndedSearchNotification);
}

void MediaSearch::searchControllerChangedSearchString(SearchDisplayController& controller, const std::string& text) {
    auto results = resultsOf(controller);
    if (!results) return;
    results->setSearchTerm(text);
    results->search();
}

void MediaSearch::searchControllerChangedSearchScope(SearchDisplayController& controller, int scope) {
    auto results = resultsOf(controller);
    if (!results) return;
    results->setMode(scope != 0 ? SearchResultsScreen::ModeGlobal : SearchResultsScreen::ModeFolder);
    results->clearResults();
    results->search();
}
