#pragma once
// The browser's history: visited pages (browser_history) and searches (search_history) in a
// SQLite file copied from the template "browser.db". The tables come with the template; nothing
// here creates or alters them. Dates are stored as seconds since 1970.
//
// Main thread only (every caller runs there). A failed statement is recorded by the base class and
// yields no rows; nothing is thrown.

#include "Classes/Import/Browser/BrowserPageItem.h"
#include "Classes/Import/Browser/BrowserSearchTerm.h"
#include "External/libraries/Core/DB.h"

#include <memory>
#include <string>
#include <vector>

class BrowserDB : public DB {
public:
    using ItemPtr = std::shared_ptr<BrowserPageItem>;

    explicit BrowserDB(std::string path) : DB(std::move(path)) {}
    // The application's own copy of the template in its library folder, opened; null when there
    // is neither a template nor a copy.
    static std::shared_ptr<BrowserDB> makeFromBundle();
    // A database at a path of the caller's choosing, opened (an empty file when it is missing).
    static std::shared_ptr<BrowserDB> makeWithPath(std::string path);

    ItemPtr lastAccessedPageItem();
    ItemPtr findItemByURL(const fnd::URL& url);
    // Pages whose address starts with "http://" or "http://www." and the text, newest visit first,
    // at most 50.
    std::vector<ItemPtr> findItemsByString(const std::string& text);
    // Recorded terms holding the text anywhere, at most 50, in the table's order.
    std::vector<BrowserSearchTerm> findSearchItemsByString(const std::string& text);

    void insertBrowserSearchTerm(BrowserSearchTerm& term);
    void insertBrowserPageItem(BrowserPageItem& item);
    void updateBrowserPageItem(const BrowserPageItem& item);

    // A visit: a known address gains a hit, the new title and a last visit of now (its first
    // visit stays); a new one is stored with one hit.
    void addOrUpdateBrowserPageItem(BrowserPageItem& item);
    // A search is recorded unless the very same term is already there. (A term that merely
    // contains it, as "cats" contains "cat", does not keep it out.)
    void addOrUpdateSearchItem(BrowserSearchTerm& term);
};
