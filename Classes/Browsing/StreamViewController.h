#pragma once
// A folder of the streaming server. For now a titled, empty list that keeps the server folder it
// stands for; the server's listing, playback and downloads come with the streaming screens.
//
// Main thread only.

#include "Platform/UIKit/TableViewController.h"

#include <memory>

class File;

class StreamViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    StreamViewController();
    explicit StreamViewController(std::shared_ptr<File> folder);
    ~StreamViewController() override;

    const std::shared_ptr<File>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<File> folder) { folder_ = std::move(folder); }

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<File> folder_;
};
