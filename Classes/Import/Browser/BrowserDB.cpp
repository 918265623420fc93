#include "Classes/Import/Browser/BrowserDB.h"

#include "External/libraries/Core/SQLiteResultSet.h"

namespace {

double unixSeconds(fnd::Date date) {
    return date.unixSeconds();
}

} // namespace

std::shared_ptr<BrowserDB> BrowserDB::makeFromBundle() {
    auto db = DB::createFromBundle<BrowserDB>("browser.db", true);
    if (db) db->open();
    return db;
}

std::shared_ptr<BrowserDB> BrowserDB::makeWithPath(std::string path) {
    auto db = std::make_shared<BrowserDB>(std::move(path));
    db->open();
    return db;
}

BrowserDB::ItemPtr BrowserDB::lastAccessedPageItem() {
    auto rows = executeQuery("select rowid,* from browser_history order by lastAccessDate desc limit 1");
    checkError();
    if (!rows || !rows->next()) return nullptr;
    return std::make_shared<BrowserPageItem>(*rows);
}

BrowserDB::ItemPtr BrowserDB::findItemByURL(const fnd::URL& url) {
    auto rows = executeQuery("select rowid,* from browser_history where url = ?", {fnd::Value(url.absoluteString())});
    checkError();
    if (!rows || !rows->next()) return nullptr;
    return std::make_shared<BrowserPageItem>(*rows);
}

std::vector<BrowserDB::ItemPtr> BrowserDB::findItemsByString(const std::string& text) {
    std::vector<ItemPtr> items;
    auto rows = executeQuery("select rowid,* from browser_history where  (url like 'http://' || ? || '%') or "
                             "(url like 'http://www.' || ? || '%') order by lastAccessDate desc limit 50 ",
                             {fnd::Value(text), fnd::Value(text)});
    checkError();
    while (rows && rows->next())
        items.push_back(std::make_shared<BrowserPageItem>(*rows));
    return items;
}

std::vector<BrowserSearchTerm> BrowserDB::findSearchItemsByString(const std::string& text) {
    std::vector<BrowserSearchTerm> terms;
    auto rows = executeQuery("select rowid,* from search_history where searchTerm like '%' || ? || '%' limit 50",
                             {fnd::Value(text)});
    checkError();
    while (rows && rows->next()) {
        BrowserSearchTerm term(rows->stringForColumn("searchTerm").value_or(""));
        term.setIdentifier(rows->intForColumn("id"));
        terms.push_back(std::move(term));
    }
    return terms;
}

void BrowserDB::insertBrowserSearchTerm(BrowserSearchTerm& term) {
    executeUpdate("insert into search_history (searchTerm, date, lastDate) values (?,?,?)",
                  {fnd::Value(term.term()), fnd::Value(unixSeconds(term.lastDate())),
                   fnd::Value(unixSeconds(term.lastDate()))});
    checkError();
    term.setIdentifier(getLastInsertIDForTable("search_history"));
}

void BrowserDB::insertBrowserPageItem(BrowserPageItem& item) {
    executeUpdate("insert into browser_history (title, iconPath, entryDate, lastAccessDate, hits, url) values "
                  "(?,?,?,?,?,?)",
                  {fnd::Value(item.title()), fnd::Value(), fnd::Value(unixSeconds(item.entryDate())),
                   fnd::Value(unixSeconds(item.lastAccessDate())), fnd::Value(item.hits()),
                   fnd::Value(item.absoluteString())});
    checkError();
    item.setIdentifier(getLastInsertIDForTable("browser_history"));
}

void BrowserDB::updateBrowserPageItem(const BrowserPageItem& item) {
    executeUpdate("update browser_history set title = ?, iconPath = ? , entryDate = ?, lastAccessDate = ?, hits = "
                  "?, url = ? where id = ?",
                  {fnd::Value(item.title()), fnd::Value(std::string()), fnd::Value(unixSeconds(item.entryDate())),
                   fnd::Value(unixSeconds(item.lastAccessDate())), fnd::Value(item.hits()),
                   fnd::Value(item.absoluteString()), fnd::Value(item.identifier())});
    checkError();
}

void BrowserDB::addOrUpdateBrowserPageItem(BrowserPageItem& item) {
    if (!item.url()) return;
    const fnd::Date now = fnd::Date::now();
    if (auto stored = findItemByURL(*item.url())) {
        stored->setHits(stored->hits() + 1);
        stored->setTitle(item.title());
        stored->setLastAccessDate(now);
        updateBrowserPageItem(*stored);
        item.setIdentifier(stored->identifier());
        return;
    }
    item.setHits(1);
    item.setEntryDate(now);
    item.setLastAccessDate(now);
    insertBrowserPageItem(item);
}

void BrowserDB::addOrUpdateSearchItem(BrowserSearchTerm& term) {
    for (const BrowserSearchTerm& stored : findSearchItemsByString(term.term()))
        if (stored.term() == term.term()) return;
    insertBrowserSearchTerm(term);
}
