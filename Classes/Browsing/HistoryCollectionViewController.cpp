#include "Classes/Browsing/HistoryCollectionViewController.h"

#include "Classes/Browsing/HistoryCollectionViewLayout.h"
#include "Classes/Browsing/ThumbnailCollectionCell.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/UIKit/Label.h"

#include <cmath>

FND_DEFINE_CLASS(HistoryCollectionViewController, "HistoryCollectionViewController", CollectionViewController, c) {}

HistoryCollectionViewController::HistoryCollectionViewController(FileList files)
    : CollectionViewController(std::move(files)) {
    setupLayout();
    setEmptyNotAvailYetThumbnailName("collection-grid-not-available.png");
    setEmptyConvertThumbnailName("collection-grid-conversion-folder.png");
    setEmptyFolderThumbnailName("collection-grid-empty-folder.png");
    setEmptyFileThumbnailName(emptyFolderThumbnailName());
    setDisableContentInsetPadding(true);
}

gfx::Size HistoryCollectionViewController::itemSize() {
    const double height = DeviceType::isiPadUI() ? 106.0 : 65.0;
    return {std::round(height * 16.0 / 9.0), height};
}

double HistoryCollectionViewController::minimumLineSpacing() {
    return DeviceType::isiPadUI() ? 22.0 : 11.0;
}

gfx::EdgeInsets HistoryCollectionViewController::sectionInset() {
    return DeviceType::isiPadUI() ? gfx::EdgeInsets{14.0, 22.0, 22.0, 22.0} : gfx::EdgeInsets{0, 11.0, 15.0, 15.0};
}

void HistoryCollectionViewController::setupLayout() {
    auto layout = std::make_shared<HistoryCollectionViewLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setMinimumLineSpacing(minimumLineSpacing());
    layout->setSectionInset(sectionInset());
    layout->setItemSize(itemSize());
    layout->setHeaderReferenceSize({});
    layout->setFooterReferenceSize({});
    setLayout(layout);
}

void HistoryCollectionViewController::viewDidLoad() {
    CollectionViewController::viewDidLoad();
    collectionView()->setShowsHorizontalScrollIndicator(false);
}

void HistoryCollectionViewController::registerCollectionViewCells() {
    ThumbnailCollectionCell::cellClass().registerWith(*collectionView());
}

std::optional<CollectionCellClass> HistoryCollectionViewController::cellClassForFile(const std::shared_ptr<File>&) {
    return ThumbnailCollectionCell::cellClass();
}

void HistoryCollectionViewController::updateCell(ui::CollectionViewCell& base, const std::shared_ptr<File>& file) {
    CollectionViewController::updateCell(base, file);
    if (!file) return;
    file->setThumbnailTopPriority(true);
    const auto thumbnail = thumbnailForCellForFile(file);
    auto* cell = dynamic_cast<CollectionCell*>(&base);
    if (!cell) return;
    auto layer = cell->layer();
    layer->setShadowOpacity(0.5);
    layer->setShadowRadius(2.0);
    layer->setShadowOffset({0, 0});
    if (cell->textLabel()) cell->textLabel()->setText(file->displayName().value_or(""));
    cell->thumbnailView()->setImage(thumbnail);
    if (auto* thumbnailCell = dynamic_cast<ThumbnailCollectionCell*>(cell)) {
        // The mirror image shows the laid-out cell.
        thumbnailCell->layoutNow();
        thumbnailCell->updateReflection();
    }
    cell->layoutNow();
}

std::optional<gfx::Size> HistoryCollectionViewController::collectionViewSizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath&) {
    return itemSize();
}

std::optional<gfx::EdgeInsets> HistoryCollectionViewController::collectionViewInsetForSectionAtIndex(
    ui::CollectionView&, ui::CollectionViewLayout&, int) {
    return sectionInset();
}

std::optional<gfx::Size> HistoryCollectionViewController::collectionViewReferenceSizeForHeaderInSection(
    ui::CollectionView&, ui::CollectionViewLayout&, int) {
    return gfx::Size{};
}

std::optional<gfx::Size> HistoryCollectionViewController::collectionViewReferenceSizeForFooterInSection(
    ui::CollectionView&, ui::CollectionViewLayout&, int) {
    return gfx::Size{};
}
