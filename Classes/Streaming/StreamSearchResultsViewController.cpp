#include "Classes/Streaming/StreamSearchResultsViewController.h"

#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/SearchResultsFolder.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/NavigationController.h"

#include <cstdio>

FND_DEFINE_CLASS(StreamSearchResultsViewController, "StreamSearchResultsViewController", StreamViewController, c) {
    c.factory();
}

StreamSearchResultsViewController::StreamSearchResultsViewController() {
    auto capabilities = this->capabilities();
    setCapabilities(std::move(capabilities.forFoundItems()));
    // The results are items already listed: no connection state of their own.
    loadState().setRequiresConnection(false);
    // Found items show as the user last chose for folders, and leave that choice as it is.
    presentation().setKeepsViewOptions(false);
}

StreamSearchResultsViewController::~StreamSearchResultsViewController() { mediaSearch().setSearchDisplayController(nullptr); }

void StreamSearchResultsViewController::search() {
    performLocalSearch();
    checkVisibility();
    presentation().updateContentInset(false);
}

void StreamSearchResultsViewController::performLocalSearch() {
    const std::string term = fnd::text::lowercaseString(searchTerm_);
    FileList matches;
    if (!term.empty()) {
        for (const auto& item : searchItems_) {
            const auto name = item ? item->displayName() : std::nullopt;
            if (name && fnd::text::lowercaseString(*name).find(term) != std::string::npos) matches.push_back(item);
            if (matches.size() >= kMaxResults) break;
        }
    }
    std::printf("Results %i\n", static_cast<int>(matches.size()));
    setFolder(std::make_shared<SearchResultsFolder>(matches));
    reloadData();
}

void StreamSearchResultsViewController::loadData() {
    auto results = folder();
    auto children = results ? results->subItems() : nullptr;
    setFiles(children ? *children : FileList{});
}

void StreamSearchResultsViewController::clearResults() {
    setFolder(nullptr);
    setFiles({});
    reloadData();
}

void StreamSearchResultsViewController::checkVisibility() {
    if (!isViewLoaded()) return;
    if (searchTerm_.empty()) {
        view()->setHidden(true);
        setEmptyItem(EmptyItem{});
        return;
    }
    view()->setHidden(false);
    auto results = folder();
    auto children = results ? results->subItems() : nullptr;
    if (!children || children->empty()) setEmptyItem(getEmptyItem());
}

MediaViewController::EmptyItem StreamSearchResultsViewController::getEmptyItem() {
    return std::static_pointer_cast<ui::View>(
        EmptyMessageView::emptyMessageWithTitle("No Results", std::nullopt, std::nullopt, std::nullopt));
}

void StreamSearchResultsViewController::setEmptyItem(const EmptyItem& item) {
    StreamViewController::setEmptyItem(item);
    if (const auto& message = loadingViews().messageView()) {
        gfx::Rect frame = message->frame();
        frame.origin.y -= 70;
        message->setFrame(frame);
    }
}

void StreamSearchResultsViewController::hideKeyboard() {
    if (auto parent = parentSearchDisplayController()) parent->hideSearchBarKeyboard();
}

bool StreamSearchResultsViewController::contentWillBeginDragging() {
    hideKeyboard();
    return true;
}

void StreamSearchResultsViewController::viewDidLoad() {
    StreamViewController::viewDidLoad();
    checkVisibility();
}

void StreamSearchResultsViewController::viewWillAppear(bool animated) {
    // Laid over the folder screen, the results leave that screen's toolbar as it was set.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    const bool toolbarHidden = nav && nav->isToolbarHidden();
    StreamViewController::viewWillAppear(animated);
    if (nav) nav->setToolbarHidden(toolbarHidden, false);
}
