#pragma once
// The grid content controller: the items' thumbnails in rows across a scrolling view, as many per
// row as fit. This is the plain grid the browsing screens start from; the cells' captions, badges,
// animated changes and the count footer come with the grid's own work.
//
// Main thread only.

#include "Classes/Browsing/CollectionViewControllerDelegate.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Platform/UIKit/ScrollView.h"

#include <map>
#include <memory>

namespace ui {
class ImageView;
}

class CollectionViewController : public MediaContentViewController, public ui::ScrollViewDelegate {
    FND_OBJECT()
public:
    explicit CollectionViewController(FileList files = {});
    ~CollectionViewController() override;

    std::shared_ptr<CollectionViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewControllerDelegate> d) { delegate_ = std::move(d); }
    // The scrolling view of the cells (loads the view).
    std::shared_ptr<ui::ScrollView> collectionView();

    // Size of one cell and the gap around it.
    virtual fnd::Size itemSize() const;
    static constexpr double kSpacing = 4;

    // --- MediaContentViewController ----------------------------------------------------------

    void setFiles(FileList files) override;
    void reloadData() override;
    void didAddFile(const std::shared_ptr<File>& file, int index, std::function<void()> update,
                    std::function<void()> done) override;
    void didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>& indexPaths, std::function<void()> done) override;
    ui::View::Ptr cellForFile(const std::shared_ptr<File>& file) override;
    void updatedFile(const std::shared_ptr<File>& file) override;
    std::shared_ptr<File> firstVisibleFile() override;
    fnd::Range visibleRange() override;
    using MediaContentViewController::scrollToFile;
    void scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) override;
    fnd::Point scrollOffset() const override;
    void setScrollOffset(fnd::Point offset, bool animated) override;
    fnd::EdgeInsets contentInset() const override;
    void setContentInset(const fnd::EdgeInsets& inset) override;
    fnd::Size contentSize() const override;
    double currentPosition() const override { return scrollOffset().y; }
    std::shared_ptr<ui::ScrollView> contentScrollView() const override { return collectionView_; }

    // --- Scrolling ------------------------------------------------------------------------------------

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView& scrollView, fnd::Point velocity, fnd::Point& target) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    int columns() const;
    fnd::Rect frameForIndex(std::size_t index) const;
    // Lays out the cells of the rows on screen, reusing those that scroll away.
    void layoutCells();
    void fillCell(ui::ImageView& cell, const std::shared_ptr<File>& file);
    void endScrolling();

    std::weak_ptr<CollectionViewControllerDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> collectionView_;
    std::map<std::size_t, std::shared_ptr<ui::ImageView>> cells_; // by index, the cells on screen
    double laidOutWidth_ = -1;
};
