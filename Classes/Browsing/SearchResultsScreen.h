#pragma once
// What a browsing screen's search (MediaSearch) asks of the screen that shows its results: the
// items to look through, the search bar it answers to, the term and the scope, and running the
// search; and what its content delegate (MediaContentDelegate) tells it as its items are dragged.
// The vault's and the streaming server's results screens answer it.

#include <memory>
#include <string>
#include <vector>

class File;
class SearchDisplayController;

class SearchResultsScreen {
public:
    // The scopes: the folder's items, or every folder (the vault's results only).
    enum Mode : int { ModeFolder = 0, ModeGlobal = 1 };

    virtual ~SearchResultsScreen() = default;
    virtual void setSearchItems(std::vector<std::shared_ptr<File>> items) = 0;
    virtual void setParentSearchDisplayController(std::weak_ptr<SearchDisplayController> c) = 0;
    virtual void setSearchTerm(std::string term) = 0;
    virtual void setMode(int mode) = 0;
    virtual void clearResults() = 0;
    // Runs the search for the current term and mode.
    virtual void search() = 0;
    // A drag of the results begins (the keyboard goes): answers whether the screen takes part.
    virtual bool contentWillBeginDragging() = 0;
};
