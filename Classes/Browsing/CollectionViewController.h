#pragma once
// The collection content controller: a browsing screen's items as cells of one section in a
// vertically scrolling collection view, the screen's search bar as the section header and the
// delegate's count view as the section footer. Subclasses choose the cell class of an item
// (cellClassForFile) and fill the cells (updateCell).
//
// The bottom inset keeps a short collection scrollable by the search bar's height: 480 while there
// is no content height yet, exactly 44 under a collection taller than the screen, otherwise the
// room left plus the bar, at least 44. Inserting into an empty collection reloads it; touches are
// ignored for 0.25 s after each change. An insertion or deletion the collection view refuses (its
// data source disagrees) is reported to the delegate with the step's context ("adding1",
// "deleting0" to "deleting3"), and the failed step goes no further.
//
// Main thread only.

#include "Classes/Browsing/CollectionCell.h"
#include "Classes/Browsing/CollectionViewControllerDelegate.h"
#include "Classes/Browsing/GridLayoutDelegate.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Platform/UIKit/CollectionView.h"
#include "Platform/UIKit/CollectionViewFlowLayout.h"

#include <memory>
#include <optional>

namespace ui {
class GestureRecognizer;
}

class CollectionViewController : public MediaContentViewController,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegateFlowLayout {
    FND_OBJECT()
public:
    static constexpr const char* kHeaderIdentifier = "CollectionHeader";
    static constexpr const char* kFooterIdentifier = "CollectionFooter";
    static constexpr double kFooterHeight = 100.0;
    static constexpr double kInsertScrollDuration = 0.3;
    static constexpr double kIgnoreTouchesAfterChange = 0.25;

    explicit CollectionViewController(FileList files = {});
    ~CollectionViewController() override;

    std::shared_ptr<CollectionViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewControllerDelegate> d) { delegate_ = std::move(d); }
    // The collection (loads the view).
    std::shared_ptr<ui::CollectionView> collectionView();
    const std::shared_ptr<ui::CollectionViewFlowLayout>& layout() const { return layout_; }
    bool shouldInvalidateBounds() const { return shouldInvalidateBounds_; }
    virtual void setShouldInvalidateBounds(bool on) { shouldInvalidateBounds_ = on; }

    // --- Subclass hooks --------------------------------------------------------------------------------

    // The cell class of an item; none here ("Implement me").
    virtual std::optional<CollectionCellClass> cellClassForFile(const std::shared_ptr<File>& file);
    virtual void updateCell(ui::CollectionViewCell& cell, const std::shared_ptr<File>& file);
    gfx::Image::Ptr thumbnailForCellForFile(const std::shared_ptr<File>& file);

    // --- MediaContentViewController ----------------------------------------------------------

    void reloadData() override;
    void refreshTotalCountView() override;
    ui::View::Ptr totalCountView() override { return totalCountView_; }
    void setIsTagging(bool tagging, bool animated) override;
    using MediaContentViewController::setIsTagging;
    void didAddFile(const std::shared_ptr<File>& file, int index, std::function<void()> update,
                    std::function<void()> done) override;
    void didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>& indexPaths, std::function<void()> done) override;
    void didDeleteFile(const std::shared_ptr<File>& file, int index) override;
    ui::View::Ptr cellForFile(const std::shared_ptr<File>& file) override;
    std::optional<ui::ImageDrawing> thumbnailDrawing() override;
    void updatedFile(const std::shared_ptr<File>& file) override;
    void updateFileTagged(const std::shared_ptr<File>& file, bool animated) override;
    std::shared_ptr<File> firstVisibleFile() override;
    fnd::Range visibleRange() override;
    using MediaContentViewController::scrollToFile;
    void scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) override;
    void scrollToIndexPath(const ui::IndexPath& indexPath, bool animated) override;
    void scrollToHideTableHeader() override;
    // An animated move counts as scrolling until it ends.
    void setScrollOffset(fnd::Point offset, bool animated) override;
    std::shared_ptr<ui::ScrollView> contentScrollView() const override { return collectionView_; }
    // The bottom inset of a collection without content height yet (the rule above).
    static constexpr double kEmptyBottomInset = 480.0;

    // --- Collection --------------------------------------------------------------------------------------

    int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                 const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
        ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionViewCell> getCellForIndexPath(const ui::IndexPath& indexPath);
    std::optional<gfx::Size> collectionViewSizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                  ui::CollectionViewLayout& layout,
                                                                  const ui::IndexPath& indexPath) override;
    std::optional<gfx::EdgeInsets> collectionViewInsetForSectionAtIndex(ui::CollectionView& collectionView,
                                                                        ui::CollectionViewLayout& layout,
                                                                        int section) override;
    std::optional<gfx::Size> collectionViewReferenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                                           ui::CollectionViewLayout& layout,
                                                                           int section) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                const ui::IndexPath& indexPath) override;
    void collectionViewLongPressGesture(ui::GestureRecognizer& recognizer);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView& scrollView, fnd::Point velocity, fnd::Point& target) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    virtual void setupLayout();
    void setLayout(std::shared_ptr<ui::CollectionViewFlowLayout> layout) { layout_ = std::move(layout); }
    void loadView() override;
    void viewWillLayoutSubviews() override;
    virtual void registerCollectionViewCells() {}
    virtual void registerDecorationViews() {}
    std::shared_ptr<MediaContentViewControllerDelegate> contentDelegate() const override {
        return delegate();
    }
    double emptyContentBottomInset() const override { return kEmptyBottomInset; }

private:
    void setupHeader();
    void setupFooter();
    void registerSupplementaryViews();
    void registerGestures();
    // Reports a refused change with its context; true when there was one.
    bool reportRefusal(const std::optional<std::string>& reason, const char* context);
    void ignoreTouchesBriefly(std::function<void()> then);
    bool atHeaderRest() const;

    std::weak_ptr<CollectionViewControllerDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::CollectionViewFlowLayout> layout_;
    ui::View::Ptr totalCountView_;
    bool shouldInvalidateBounds_ = false;
    int layoutIsAfterReload_ = 0;
};
