#pragma once
// The address bar's completion list: visited pages whose address continues what is typed (after
// "http://" or "http://www."), newest visit first, each row the page's title over its address.

#include "Classes/Import/Browser/BrowserPageItem.h"
#include "Platform/UIKit/TableViewController.h"

#include <memory>
#include <string>
#include <vector>

class BrowserDB;

class BrowserHistoryViewControllerDelegate {
public:
    virtual ~BrowserHistoryViewControllerDelegate() = default;
    virtual void historyViewDidSelect(const std::shared_ptr<BrowserPageItem>& item) = 0;
};

class BrowserHistoryViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    explicit BrowserHistoryViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);

    const std::vector<std::shared_ptr<BrowserPageItem>>& data() const { return data_; }
    const std::shared_ptr<BrowserDB>& browserDB() const { return browserDB_; }
    void setBrowserDB(std::shared_ptr<BrowserDB> db) { browserDB_ = std::move(db); }
    std::shared_ptr<BrowserHistoryViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BrowserHistoryViewControllerDelegate> d) { delegate_ = std::move(d); }

    // Looks the typed text up (an empty text lists nothing) and reloads the list. The text itself
    // is not kept.
    void setSearchTerm(const std::string& text);
    const std::string& searchTerm() const { return searchTerm_; }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<std::shared_ptr<BrowserPageItem>> data_;
    std::shared_ptr<BrowserDB> browserDB_;
    std::weak_ptr<BrowserHistoryViewControllerDelegate> delegate_;
    std::string searchTerm_;
};
