#pragma once
// The grid of the folder screens: folders, photos, videos and conversion jobs in rows of the grid
// layout, each row on its background band, folders and videos at the top of their row and photos
// on its centre line, each cell with its status picture when the item lives in iCloud or waits for
// an upload.

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/GridLayoutDelegate.h"

class GridLayout;

class GridCollectionViewController : public CollectionViewController, public GridLayoutDelegate {
    FND_OBJECT()
public:
    static constexpr double kMinimumInteritemSpacing = 1.0;

    explicit GridCollectionViewController(FileList files = {});

    std::shared_ptr<GridLayout> gridLayout() const;
    bool shouldInvalidateBounds() const;
    void setShouldInvalidateBounds(bool on) override;

    std::optional<CollectionCellClass> cellClassForFile(const std::shared_ptr<File>& file) override;
    void updateCell(ui::CollectionViewCell& cell, const std::shared_ptr<File>& file) override;
    static gfx::Image::Ptr accessoryImageForFolderStatus(int status);
    static gfx::Image::Ptr accessoryImageForMediaStatus(int mediaStatus, int localMediaStatus);
    // "Shared - 3 items", "Joined", "1 item" or none.
    static std::optional<std::string> folderDetailText(const File& folder);

    std::optional<double> collectionViewMinimumInteritemSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                                                 ui::CollectionViewLayout& layout,
                                                                                 int section) override;
    std::optional<gfx::EdgeInsets> collectionViewInsetForSectionAtIndex(ui::CollectionView& collectionView,
                                                                        ui::CollectionViewLayout& layout,
                                                                        int section) override;
    int collectionViewVerticalAlignForItemAtIndexPath(ui::CollectionView& collectionView,
                                                      ui::CollectionViewLayout& layout,
                                                      const ui::IndexPath& indexPath) override;

protected:
    void setupLayout() override;
    void registerCollectionViewCells() override;
    void registerDecorationViews() override;
};
