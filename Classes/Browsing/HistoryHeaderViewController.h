#pragma once
// The recently viewed strip: one of the account's history lists shown newest first across the
// top of a root list, as that screen's media view header. It keeps its items in step with the
// list (re-read at the next appearance after a deletion, a cell redrawn when its item changes),
// reports a tapped item to its delegate, and clears the list after a confirmation. While the
// embedding screen selects items the strip is dimmed and ignores touches.
//
// Main thread only.

#include "Classes/Browsing/CollectionViewControllerDelegate.h"
#include "Classes/Browsing/HistoryHeaderViewControllerDelegate.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class CollectionViewController;
class File;
class HistoryHeaderView;
class QNAccountMediaHistory;

class HistoryHeaderViewController : public ui::ViewController, public CollectionViewControllerDelegate {
    FND_OBJECT()
public:
    using FileList = std::vector<std::shared_ptr<File>>;
    static constexpr double kDisabledAlpha = 0.25;

    // Loads the history (once) and takes its items.
    explicit HistoryHeaderViewController(std::shared_ptr<QNAccountMediaHistory> history);
    ~HistoryHeaderViewController() override;

    const std::shared_ptr<QNAccountMediaHistory>& history() const { return history_; }
    // The items in history order, oldest first.
    const FileList& files() const { return files_; }
    const std::shared_ptr<HistoryHeaderView>& historyHeaderView() const { return historyHeaderView_; }
    const std::shared_ptr<CollectionViewController>& collectionViewController() const {
        return collectionViewController_;
    }
    std::shared_ptr<HistoryHeaderViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HistoryHeaderViewControllerDelegate> d) { delegate_ = std::move(d); }
    bool isDisabled() const { return isDisabled_; }
    bool needsReloadOnAppear() const { return needsReloadOnAppear_; }

    // False when the account keeps no history.
    bool shouldBeVisible() const;
    void viewWillAppear(bool animated) override;
    // Shows the items newest first (the flag is not used).
    void refreshView(bool animated);
    // Re-reads the items from the history at the next appearance.
    void setNeedsReload() { needsReloadOnAppear_ = true; }
    void setIsDisabled(bool disabled, bool animated);
    // Asks for confirmation, then empties the history.
    void actionClearHistory();

    // --- The content controller ------------------------------------------------------------------
    void mediaContentSelectedFile(MediaContentViewController& content, const std::shared_ptr<File>& file,
                                  int index) override;
    void mediaContentSelectedFileLongPress(MediaContentViewController&, const std::shared_ptr<File>&,
                                           const ui::View::Ptr&) override {}
    gfx::Image::Ptr mediaContentThumbnailForFile(MediaContentViewController& content,
                                                 const std::shared_ptr<File>& file) override;
    void mediaContentWillUpdateFile(MediaContentViewController&, const std::shared_ptr<File>&) override {}
    void mediaContentSelectedTotalCell(MediaContentViewController&, const ui::View::Ptr&) override {}
    void mediaContentWillBeginDragging(MediaContentViewController&) override {}
    void mediaContentDidException(MediaContentViewController&, const std::string&, const std::string&) override {}

protected:
    void loadView() override;

private:
    void refreshMediaFile(const fnd::Notification& notification);

    std::shared_ptr<QNAccountMediaHistory> history_;
    FileList files_;
    std::shared_ptr<HistoryHeaderView> historyHeaderView_;
    std::shared_ptr<CollectionViewController> collectionViewController_;
    std::weak_ptr<HistoryHeaderViewControllerDelegate> delegate_;
    bool isDisabled_ = false;
    bool needsReloadOnAppear_ = false;
};
