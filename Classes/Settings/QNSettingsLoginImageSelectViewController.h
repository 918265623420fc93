#pragma once
// The grid of login icons an account can show on the lock screen's chooser; choosing one sets it
// on the account, announces the change and returns.
//
// Main thread only.

#include "Classes/Browsing/GridListViewDelegate.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class GridItemView;
class GridListView;
class QNAccount;
class QNAccountImage;

class QNSettingsLoginImageSelectViewController : public ui::ViewController,
                                                 public GridListViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kItemSize = 80;

    QNSettingsLoginImageSelectViewController();
    ~QNSettingsLoginImageSelectViewController() override;

    const std::vector<std::shared_ptr<QNAccountImage>>& files() const { return files_; }
    void setFiles(std::vector<std::shared_ptr<QNAccountImage>> files) { files_ = std::move(files); }
    const std::shared_ptr<QNAccount>& account() const { return account_; }
    void setAccount(std::shared_ptr<QNAccount> account) { account_ = std::move(account); }
    const std::shared_ptr<GridListView>& gridView() const { return gridView_; }

    void loadView() override;
    void updateCell(GridItemView& cell, const QNAccountImage& file);

    int numberOfItemsInListView(GridListView& grid) override;
    fnd::Size listViewSizeForItemAtIndex(GridListView& grid, int index) override;
    std::shared_ptr<GridItemView> listViewItemForIndex(GridListView& grid, int index) override;
    bool listViewCanSelectItemAtIndex(GridListView&, int) override { return true; }
    void listViewDidSelectItemAtIndex(GridListView& grid, int index) override;

private:
    std::vector<std::shared_ptr<QNAccountImage>> files_;
    std::shared_ptr<QNAccount> account_;
    std::shared_ptr<GridListView> gridView_;
};
