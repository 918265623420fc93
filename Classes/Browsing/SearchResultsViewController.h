#pragma once
// The results of a search, laid over the browsing screen under its search bar: a vault folder
// screen whose items are the matches, so they are shown, opened and acted on as in a folder.
//
// Two scopes (mode): 0 matches the items the browsing screen shows by display name, on the main
// thread, stopping at 51; 1 matches the file names of one whole store of the account, on this
// screen's own serial queue, once the term has stood for half a second. A term is data: it is
// matched as text, never used as a pattern or a format.
//
// Threads: main thread, except the global job. The job reads only what it captured (the term,
// the store mask) and the current term and mode under a lock; everything the screen shows, and
// `searching`, change in one hand-back to the main thread. A released screen ends its job between
// two store entries.

#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Browsing/SearchResultsScreen.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class SearchDisplayController;
namespace fnd {
class DispatchQueue;
}

class SearchResultsViewController : public SafeMediaViewController, public SearchResultsScreen {
    FND_OBJECT()
public:
    static constexpr const char* kChangedSearchNotification = "kChangedSearchNotification";
    static constexpr const char* kGlobalSearchQueueLabel = "com.brellix.tamblor.globalSearchQueue";
    // A folder search stops once it holds more than this many matches (so at one more).
    static constexpr std::size_t kLocalSearchLimit = 50;
    // How long a global term must stand before the store is walked.
    static constexpr double kGlobalSearchDelay = 0.5;

    SearchResultsViewController();
    ~SearchResultsViewController() override;

    // Runs the search for the current term and mode.
    void search() override;
    void performLocalSearch();
    void performGlobalSearch();
    void clearResults() override;
    // Hidden while there is no term; the empty state while nothing matched.
    void checkVisibility();

    const FileList& searchItems() const { return searchItems_; }
    void setSearchItems(FileList items) override { searchItems_ = std::move(items); }
    int mode() const { return state_->mode; }
    void setMode(int mode) override { state_->mode = mode; }
    std::string searchTerm() const;
    void setSearchTerm(std::string term) override;
    std::shared_ptr<SearchDisplayController> parentSearchDisplayController() const {
        return parentSearchDisplayController_.lock();
    }
    void setParentSearchDisplayController(std::weak_ptr<SearchDisplayController> c) override {
        parentSearchDisplayController_ = std::move(c);
    }
    bool searching() const { return searching_; }
    const std::shared_ptr<fnd::DispatchQueue>& globalSearchQueue() const { return globalSearchQueue_; }

    // --- Answers to the folder screen -------------------------------------------------------------

    void loadData() override;
    bool controllerRequiresBackgroundLoad() override { return false; }
    EmptyItem getEmptyItem() override;
    void setEmptyItem(const EmptyItem& item) override;
    void selectedItem(const std::shared_ptr<File>& file) override;
    // A drag hides the keyboard.
    bool contentWillBeginDragging() override;
    void viewDidLoad() override;
    // Laid over another screen, the results leave that screen's bars as it has set them.
    void viewWillAppear(bool animated) override;

private:
    // What a global job reads while it runs: shared with the job, so the job never holds (and
    // never ends the life of) the screen off the main thread.
    struct SearchState {
        std::atomic<int> mode{ModeFolder};
        std::atomic<bool> released{false};
        mutable std::mutex lock;
        std::string term; // under lock
        // Whether `captured` is still the term searched for globally.
        bool stillSearching(const std::string& captured) const;
    };

    void hideKeyboard();

    FileList searchItems_;
    std::shared_ptr<SearchState> state_ = std::make_shared<SearchState>();
    std::weak_ptr<SearchDisplayController> parentSearchDisplayController_;
    bool searching_ = false;
    std::shared_ptr<fnd::DispatchQueue> globalSearchQueue_;
    bool didLocalSearch_ = false;
    bool didGlobalSearch_ = false;
};
