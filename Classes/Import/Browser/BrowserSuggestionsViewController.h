#pragma once
// The search field's list: the search provider's suggestions for what is typed (section 0,
// "Suggestions") and the user's own recorded searches that contain it (section 1, "Recent
// Searches"); a section without rows has no header.
//
// Suggestions come from the provider's endpoint, "http://<BrowserSearchHost>/complete/search?
// output=toolbar&q=<text>", read as its XML answer by splitting at each suggestion element. One
// fetch runs per list: a new text cancels the fetch of the previous one, so an answer for an
// older text never replaces the suggestions of a newer one. A fetch ends after 10 seconds without
// an answer, and an answer is read no further than its first MiB. A failed fetch counts as an
// answer without suggestions.
//
// Main thread only: the fetch reports on the main run loop; the database is read there too.

#include "Classes/Import/Browser/BrowserSearchTerm.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BrowserDB;

class BrowserSuggestionsViewControllerDelegate {
public:
    virtual ~BrowserSuggestionsViewControllerDelegate() = default;
    // New suggestions are in.
    virtual void suggestionSearchDidFinish() {}
    virtual void suggestionSearchDidSelect(const BrowserSearchTerm& term) = 0;
};

class BrowserSuggestionsViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    static constexpr double kFetchTimeout = 10.0;
    static constexpr std::size_t kMaximumAnswerBytes = 1024 * 1024;

    explicit BrowserSuggestionsViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~BrowserSuggestionsViewController() override;

    // The suggestion endpoint for a text; none when no host is configured.
    static std::optional<fnd::URL> suggestionURL(const std::string& text);
    // The suggestion terms of a provider's answer, in its order.
    static std::vector<BrowserSearchTerm> parseSuggestions(const std::string& answer);

    const std::vector<BrowserSearchTerm>& suggestionData() const { return suggestionData_; }
    const std::vector<BrowserSearchTerm>& recentData() const { return recentData_; }
    const std::shared_ptr<BrowserDB>& browserDB() const { return browserDB_; }
    void setBrowserDB(std::shared_ptr<BrowserDB> db) { browserDB_ = std::move(db); }
    std::shared_ptr<BrowserSuggestionsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BrowserSuggestionsViewControllerDelegate> d) { delegate_ = std::move(d); }

    // Clears the suggestions. An empty text also clears the recent searches and stops there (the
    // table keeps what it shows); any other text reads the recent searches and starts a fetch.
    // The table reloads when the fetch reports back.
    void setSearchTerm(const std::string& text);
    const std::string& searchTerm() const { return searchTerm_; }
    // Starts the fetch for a text, ending the one under way.
    void performSuggestionSearch(const std::string& text);
    void doneSuggestionSearch(std::vector<BrowserSearchTerm> suggestions);
    bool isFetching() const { return fetch_ != nullptr; }

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    class Fetch;
    const std::vector<BrowserSearchTerm>& section(int index) const;

    std::vector<BrowserSearchTerm> suggestionData_;
    std::vector<BrowserSearchTerm> recentData_;
    std::shared_ptr<BrowserDB> browserDB_;
    std::weak_ptr<BrowserSuggestionsViewControllerDelegate> delegate_;
    std::string searchTerm_;
    std::shared_ptr<Fetch> fetch_;
};
