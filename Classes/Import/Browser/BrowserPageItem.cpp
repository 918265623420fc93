#include "Classes/Import/Browser/BrowserPageItem.h"

#include "External/libraries/Core/SQLiteResultSet.h"

FND_DEFINE_CLASS(BrowserPageItem, "BrowserPageItem", fnd::Object, c) {
    c.factory();
    c.decoder();
}

BrowserPageItem::BrowserPageItem(const SQLiteResultSet& row)
    : url_(fnd::URL::parse(row.stringForColumn("url").value_or(""))),
      title_(row.stringForColumn("title").value_or("")),
      identifier_(row.intForColumn("id")),
      entryDate_(fnd::Date::fromUnix(row.doubleForColumn("entryDate"))),
      lastAccessDate_(fnd::Date::fromUnix(row.doubleForColumn("lastAccessDate"))),
      hits_(row.intForColumn("hits")) {}

BrowserPageItem::BrowserPageItem(fnd::Coder& coder)
    : url_(coder.containsValueForKey("url") ? fnd::URL::parse(coder.decodeText("url")) : std::nullopt),
      title_(coder.decodeText("title")),
      disableEditing_(coder.decodeBool("disableEditing")) {}

void BrowserPageItem::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(title_, "title");
    if (url_) coder.encodeObject(url_->absoluteString(), "url");
    coder.encodeBool(disableEditing_, "disableEditing");
}
