#pragma once
// Told by a search overlay as a search begins, changes and ends. Every call is optional.

#include <string>

class SearchDisplayController;

class SearchDisplayControllerDelegate {
public:
    virtual ~SearchDisplayControllerDelegate() = default;

    virtual void searchControllerWillBeginSearch(SearchDisplayController& controller, bool animated) {
        (void)controller, (void)animated;
    }
    virtual void searchControllerWillEndSearch(SearchDisplayController& controller, bool animated) {
        (void)controller, (void)animated;
    }
    virtual void searchControllerDidEndSearch(SearchDisplayController& controller, bool animated) {
        (void)controller, (void)animated;
    }
    virtual void searchControllerChangedSearchString(SearchDisplayController& controller, const std::string& text) {
        (void)controller, (void)text;
    }
    virtual void searchControllerChangedSearchScope(SearchDisplayController& controller, int scope) {
        (void)controller, (void)scope;
    }
};
