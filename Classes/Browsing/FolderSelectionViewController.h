#pragma once
// The modal screen on which the user chooses a destination folder of the open account: a flat,
// indented list of the local library's folders under a description header, with Cancel and Done.
// The chosen folder goes back through the delegate, which dismisses the screen.
//
// Main thread only.

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Folder;
class FolderSelectionViewController;

// Both answer whether the receiver handled the call; the picker ignores the answer.
class FolderSelectionViewControllerDelegate {
public:
    virtual ~FolderSelectionViewControllerDelegate() = default;
    virtual bool folderSelected(FolderSelectionViewController& picker, const std::shared_ptr<Folder>& folder) = 0;
    virtual bool folderSelectionCancelled(FolderSelectionViewController& picker) {
        (void)picker;
        return false;
    }
};

class FolderSelectionViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kIndent = 20;
    static constexpr double kHeaderHeight = 50;

    FolderSelectionViewController() = default;

    std::shared_ptr<FolderSelectionViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FolderSelectionViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool showRootNode() const { return showRootNode_; }
    void setShowRootNode(bool on) { showRootNode_ = on; }
    const std::optional<std::string>& headerTitle() const { return headerTitle_; }
    void setHeaderTitle(std::optional<std::string> title) { headerTitle_ = std::move(title); }

    struct Row {
        std::shared_ptr<Folder> folder;
        int depth = 0;
    };
    const std::vector<Row>& rows() const { return rows_; }
    std::shared_ptr<Folder> chosenFolder() const { return chosen_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }

    void loadData();
    void selectedItem(const std::shared_ptr<Folder>& folder);
    // Done: hands the chosen folder to the delegate.
    void selectedFolder();
    void actionCancel();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void appendFolders(const std::vector<std::shared_ptr<Folder>>& folders, int depth);
    void updateDoneButton();

    std::weak_ptr<FolderSelectionViewControllerDelegate> delegate_;
    bool showRootNode_ = false;
    std::optional<std::string> headerTitle_;
    std::vector<Row> rows_;
    std::shared_ptr<Folder> chosen_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::Label> headerLabel_;
};
