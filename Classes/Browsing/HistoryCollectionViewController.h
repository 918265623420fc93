#pragma once
// The content controller of the recently viewed strip: the items in one horizontally scrolling
// row of 16:9 thumbnail cells (116 × 65 points on the iPhone, 188 × 106 on the iPad) under the
// tilting layout, without search bar, count footer or the grid's badges.

#include "Classes/Browsing/CollectionViewController.h"

class HistoryCollectionViewLayout;

class HistoryCollectionViewController : public CollectionViewController {
    FND_OBJECT()
public:
    explicit HistoryCollectionViewController(FileList files = {});

    // The item size of the current device: height 65 or 106, width the 16:9 share, rounded.
    static gfx::Size itemSize();
    static double minimumLineSpacing();
    static gfx::EdgeInsets sectionInset();

    std::optional<CollectionCellClass> cellClassForFile(const std::shared_ptr<File>& file) override;
    void updateCell(ui::CollectionViewCell& cell, const std::shared_ptr<File>& file) override;

    std::optional<gfx::Size> collectionViewSizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                  ui::CollectionViewLayout& layout,
                                                                  const ui::IndexPath& indexPath) override;
    std::optional<gfx::EdgeInsets> collectionViewInsetForSectionAtIndex(ui::CollectionView& collectionView,
                                                                        ui::CollectionViewLayout& layout,
                                                                        int section) override;
    std::optional<gfx::Size> collectionViewReferenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                                           ui::CollectionViewLayout& layout,
                                                                           int section) override;
    std::optional<gfx::Size> collectionViewReferenceSizeForFooterInSection(ui::CollectionView& collectionView,
                                                                           ui::CollectionViewLayout& layout,
                                                                           int section) override;

protected:
    void setupLayout() override;
    void viewDidLoad() override;
    void registerCollectionViewCells() override;
};
