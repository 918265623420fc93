#include "Classes/Browsing/SearchResultsViewController.h"

#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Browsing/UISpinnerSearchBar.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/SearchResultsFolder.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationController.h"

FND_DEFINE_CLASS(SearchResultsViewController, "SearchResultsViewController", SafeMediaViewController, c) {
    c.factory();
}

SearchResultsViewController::SearchResultsViewController() {
    // Found items from many folders, and none of them edited here.
    auto capabilities = this->capabilities();
    capabilities.forFoundItems().edit = MediaViewCapabilities::WithItems::Never;
    setCapabilities(std::move(capabilities));
    // Found items show as the user last chose for folders, and leave that choice as it is.
    presentation().setKeepsViewOptions(false);
}

SearchResultsViewController::~SearchResultsViewController() {
    state_->released = true;
    if (didGlobalSearch_) Relaymark::sharedInstance().registerEvent("search-global");
    if (didLocalSearch_) Relaymark::sharedInstance().registerEvent("search-local");
    mediaSearch().setSearchDisplayController(nullptr);
    globalSearchQueue_.reset();
}

std::string SearchResultsViewController::searchTerm() const {
    std::lock_guard guard(state_->lock);
    return state_->term;
}

void SearchResultsViewController::setSearchTerm(std::string term) {
    std::lock_guard guard(state_->lock);
    state_->term = std::move(term);
}

bool SearchResultsViewController::SearchState::stillSearching(const std::string& captured) const {
    if (released || mode != ModeGlobal) return false;
    std::lock_guard guard(lock);
    return term == captured;
}

// ---- searching ----

void SearchResultsViewController::search() {
    // A custom order means nothing for results.
    if (listing().sortMode() == SortModeCustom) listing().setSortMode(SortModeName);
    if (state_->mode == ModeGlobal)
        performGlobalSearch();
    else
        performLocalSearch();
    checkVisibility();
    fnd::NotificationCenter::defaultCenter().post(kChangedSearchNotification);
    presentation().updateContentInset(false);
}

void SearchResultsViewController::performLocalSearch() {
    const std::string term = fnd::text::lowercaseString(searchTerm());
    FileList matches;
    if (!term.empty()) {
        for (const auto& item : searchItems_) {
            const auto name = item ? item->displayName() : std::nullopt;
            if (name && fnd::text::lowercaseString(*name).find(term) != std::string::npos)
                matches.push_back(item);
            if (matches.size() > kLocalSearchLimit) break;
        }
    }
    auto results = std::make_shared<SearchResultsFolder>(matches);
    setFolder(results);
    auto children = results->subItems();
    setFiles(children ? *children : FileList{});
    reloadView();
    didLocalSearch_ = true;
}

void SearchResultsViewController::performGlobalSearch() {
    searching_ = true;
    if (folder() || !listing().files().empty()) {
        setFolder(nullptr);
        setFiles({});
        reloadData();
    }
    if (!globalSearchQueue_) globalSearchQueue_ = fnd::DispatchQueue::serial(kGlobalSearchQueueLabel);
    const std::string term = searchTerm();
    if (auto parent = parentSearchDisplayController())
        if (auto bar = parent->searchBar()) term.empty() ? bar->hideSpinner() : bar->showSpinner();

    const std::uint32_t mask = fileSystemTypes();
    auto weak = weakSelf<SearchResultsViewController>();
    auto state = state_;
    globalSearchQueue_->async([weak, term, mask, state] {
        if (!state->stillSearching(term)) return;
        // Typing settles: of keystrokes within the pause only the last one's job goes on.
        fnd::Clock::sleepUntil(fnd::Clock::now() + kGlobalSearchDelay);
        if (!state->stillSearching(term) || term.empty()) return;

        auto fileSystem = QNFileSystem::currentAccountFileSystem();
        if (!fileSystem) return;
        QNFileSystem::StorePtr store = fileSystem->libraryFileStore();
        if (mask & kFileSystemICloud) store = fileSystem->cloudFileStore();
        if (mask & kFileSystemSync) store = fileSystem->syncFileStore();
        auto found = fileSystem->findFiles(term, store, [state] { return state->released.load(); });
        if (!state->stillSearching(term)) return;

        FileList results(found.begin(), found.end());
        fnd::DispatchQueue::main()->sync([weak, term, state, results = std::move(results)] {
            auto self = weak.lock();
            // The term may have changed while the hand-back waited for the main thread.
            if (!self || !state->stillSearching(term)) return;
            self->setFiles(results);
            self->setFolder(std::make_shared<SearchResultsFolder>(results));
            self->didGlobalSearch_ = true;
            self->searching_ = false;
            self->reloadData();
            if (auto parent = self->parentSearchDisplayController())
                if (auto bar = parent->searchBar()) bar->hideSpinner();
            fnd::NotificationCenter::defaultCenter().post(kChangedSearchNotification);
        });
    });
}

void SearchResultsViewController::clearResults() {
    setFolder(nullptr);
    setFiles({});
    reloadData();
}

void SearchResultsViewController::loadData() {
    // The results are in memory already: the folder holds the matches.
    auto results = folder();
    if (!results) return;
    auto children = results->subItems();
    setFiles(children ? *children : FileList{});
}

// ---- what the screen shows ----

void SearchResultsViewController::checkVisibility() {
    if (!isViewLoaded()) return;
    if (searchTerm().empty()) {
        view()->setHidden(true);
        setEmptyItem(EmptyItem{});
        return;
    }
    view()->setHidden(false);
    auto results = folder();
    auto children = results ? results->subItems() : nullptr;
    if (!children || children->empty())
        setEmptyItem(getEmptyItem());
    else
        setEmptyItem(EmptyItem{});
}

MediaViewController::EmptyItem SearchResultsViewController::getEmptyItem() {
    auto message = EmptyMessageView::emptyMessageWithTitle(
        searching_ && state_->mode == ModeGlobal ? "Searching" : "No Results", std::nullopt, std::nullopt,
        std::nullopt);
    if (!DeviceType::isiPadUI())
        message->setYOffset(-100);
    else if (ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()))
        message->setYOffset(-150);
    return std::static_pointer_cast<ui::View>(message);
}

void SearchResultsViewController::setEmptyItem(const EmptyItem& item) {
    SafeMediaViewController::setEmptyItem(item);
    if (const auto& message = loadingViews().messageView()) {
        gfx::Rect frame = message->frame();
        frame.origin.y -= 70;
        message->setFrame(frame);
    }
}

void SearchResultsViewController::hideKeyboard() {
    if (auto parent = parentSearchDisplayController()) parent->hideSearchBarKeyboard();
}

void SearchResultsViewController::selectedItem(const std::shared_ptr<File>& file) {
    hideKeyboard();
    SafeMediaViewController::selectedItem(file);
}

bool SearchResultsViewController::contentWillBeginDragging() {
    hideKeyboard();
    return true;
}

void SearchResultsViewController::viewWillAppear(bool animated) {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    const bool toolbarHidden = nav && nav->isToolbarHidden();
    SafeMediaViewController::viewWillAppear(animated);
    if (nav) nav->setToolbarHidden(toolbarHidden, false);
}

void SearchResultsViewController::viewDidLoad() {
    SafeMediaViewController::viewDidLoad();
    checkVisibility();
}
