#pragma once
// The results of a search typed over a streaming screen: the screen's items whose display name
// holds the term, ignoring case, at most 51 of them, in the searched order. The server is not
// asked. A result opens, plays, converts and downloads as on the folder screen.
//
// Main thread only; the search runs on each change of the text.

#include "Classes/Browsing/SearchResultsScreen.h"
#include "Classes/Streaming/StreamViewController.h"

#include <memory>
#include <string>

class SearchDisplayController;

class StreamSearchResultsViewController : public StreamViewController, public SearchResultsScreen {
    FND_OBJECT()
public:
    static constexpr std::size_t kMaxResults = 51;

    StreamSearchResultsViewController();
    ~StreamSearchResultsViewController() override;

    void search() override;
    void performLocalSearch();
    void clearResults() override;
    // Hidden while there is no term; "No Results" while nothing matched.
    void checkVisibility();

    const std::string& searchTerm() const { return searchTerm_; }
    void setSearchTerm(std::string term) override { searchTerm_ = std::move(term); }
    bool searching() const { return searching_; }
    void setSearching(bool on) { searching_ = on; }
    int mode() const { return mode_; }
    void setMode(int mode) override { mode_ = mode; }
    const FileList& searchItems() const { return searchItems_; }
    void setSearchItems(FileList items) override { searchItems_ = std::move(items); }
    std::shared_ptr<SearchDisplayController> parentSearchDisplayController() const {
        return parentSearchDisplayController_.lock();
    }
    void setParentSearchDisplayController(std::weak_ptr<SearchDisplayController> c) override {
        parentSearchDisplayController_ = std::move(c);
    }

    void loadData() override;
    bool controllerRequiresBackgroundLoad() override { return false; }
    EmptyItem getEmptyItem() override;
    using StreamViewController::setEmptyItem;
    void setEmptyItem(const EmptyItem& item) override;
    // A drag hides the keyboard.
    bool contentWillBeginDragging() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void saveUIState() override {}

private:
    void hideKeyboard();

    std::string searchTerm_;
    bool searching_ = false;
    int mode_ = 0;
    std::weak_ptr<SearchDisplayController> parentSearchDisplayController_;
    FileList searchItems_;
};
