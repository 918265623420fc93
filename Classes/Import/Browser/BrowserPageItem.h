#pragma once
// One page of the browser: what the back list holds and what the history table stores. The
// identifier is the history row's id, 0 while the page is not stored. Only the title, the
// address and the editing flag travel in the keyed form ("title", "url", "disableEditing").

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/URL.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SQLiteResultSet;

class BrowserPageItem : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    BrowserPageItem() = default;
    explicit BrowserPageItem(std::optional<fnd::URL> url) : url_(std::move(url)) {}
    // A row of "select rowid,* from browser_history"; iconPath is not read.
    explicit BrowserPageItem(const SQLiteResultSet& row);
    explicit BrowserPageItem(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    const std::optional<fnd::URL>& url() const { return url_; }
    void setUrl(std::optional<fnd::URL> url) { url_ = std::move(url); }
    // The address as text; empty without one.
    std::string absoluteString() const { return url_ ? url_->absoluteString() : std::string(); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::int32_t identifier() const { return identifier_; }
    void setIdentifier(std::int32_t id) { identifier_ = id; }
    fnd::Date entryDate() const { return entryDate_; }
    void setEntryDate(fnd::Date date) { entryDate_ = date; }
    fnd::Date lastAccessDate() const { return lastAccessDate_; }
    void setLastAccessDate(fnd::Date date) { lastAccessDate_ = date; }
    std::int32_t hits() const { return hits_; }
    void setHits(std::int32_t hits) { hits_ = hits; }
    bool disableEditing() const { return disableEditing_; }
    void setDisableEditing(bool on) { disableEditing_ = on; }

private:
    std::optional<fnd::URL> url_;
    std::string title_;
    std::int32_t identifier_ = 0;
    fnd::Date entryDate_;
    fnd::Date lastAccessDate_;
    std::int32_t hits_ = 0;
    bool disableEditing_ = false;
};
