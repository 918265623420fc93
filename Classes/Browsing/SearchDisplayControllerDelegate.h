#pragma once
// Told by a search as it begins, changes and ends: will-begin, any number of text and scope
// changes, will-end, did-end.

#include <string>

class SearchDisplayController;

class SearchDisplayControllerDelegate {
public:
    virtual ~SearchDisplayControllerDelegate() = default;

    virtual void searchControllerWillBeginSearch(SearchDisplayController& controller, bool animated) = 0;
    virtual void searchControllerWillEndSearch(SearchDisplayController& controller, bool animated) = 0;
    virtual void searchControllerDidEndSearch(SearchDisplayController& controller, bool animated) = 0;
    virtual void searchControllerChangedSearchString(SearchDisplayController& controller, const std::string& text) = 0;
    // The selected scope button's index.
    virtual void searchControllerChangedSearchScope(SearchDisplayController& controller, int scope) = 0;
};
