#include "Classes/Browsing/GridCollectionViewController.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "Classes/Browsing/GridCloudPhotoCell.h"
#include "Classes/Browsing/GridCloudVideoCell.h"
#include "Classes/Browsing/GridConvertCell.h"
#include "Classes/Browsing/GridFolderCell.h"
#include "Classes/Browsing/GridLayout.h"
#include "Classes/Browsing/GridPhotoCell.h"
#include "Classes/Browsing/GridRowBackgroundView.h"
#include "Classes/Browsing/GridVideoCell.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNSettings.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UIKit/CircularProgressView.h"
#include "Platform/UIKit/Label.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(GridCollectionViewController, "GridCollectionViewController", CollectionViewController, c) {}

namespace {

bool isCloudAndNotDownloaded(const std::shared_ptr<File>& file) {
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    if (!media) return false;
    auto store = media->fileStore();
    return dynamic_cast<CloudFileStore*>(store.get()) && !media->isFullyDownloaded();
}

} // namespace

GridCollectionViewController::GridCollectionViewController(FileList files)
    : CollectionViewController(std::move(files)) {
    setupLayout();
    setEmptyNotAvailYetThumbnailName("collection-grid-not-available-yet-folder-thumb.png");
    setEmptyConvertThumbnailName("collection-grid-conversion-folder-thumb.png");
    setEmptyFolderThumbnailName("collection-grid-empty-folder-thumb.png");
    setEmptyFileThumbnailName(emptyFolderThumbnailName());
    setEmptyDownloadingThumbnailName(emptyFileThumbnailName());
}

void GridCollectionViewController::setupLayout() {
    setLayout(std::make_shared<GridLayout>());
}

std::shared_ptr<GridLayout> GridCollectionViewController::gridLayout() const {
    return std::dynamic_pointer_cast<GridLayout>(layout());
}

bool GridCollectionViewController::shouldInvalidateBounds() const {
    auto grid = gridLayout();
    return grid && grid->shouldInvalidateBounds();
}

void GridCollectionViewController::setShouldInvalidateBounds(bool on) {
    if (auto grid = gridLayout()) {
        grid->setShouldInvalidateBounds(on);
        grid->invalidateLayout();
    }
}

void GridCollectionViewController::registerCollectionViewCells() {
    auto cv = collectionView();
    for (const auto& cls : {GridFolderCell::cellClass(), GridVideoCell::cellClass(), GridPhotoCell::cellClass(),
                            GridConvertCell::cellClass(), GridCloudPhotoCell::cellClass(),
                            GridCloudVideoCell::cellClass()})
        cls.registerWith(*cv);
}

void GridCollectionViewController::registerDecorationViews() {
    if (!DeviceType::is6OrHigher()) return;
    if (auto grid = gridLayout())
        grid->registerClassForDecorationViewOfKind<GridRowBackgroundView>(GridRowBackgroundView::kKind);
}

std::optional<double> GridCollectionViewController::collectionViewMinimumInteritemSpacingForSectionAtIndex(
    ui::CollectionView&, ui::CollectionViewLayout&, int) {
    return kMinimumInteritemSpacing;
}

std::optional<gfx::EdgeInsets> GridCollectionViewController::collectionViewInsetForSectionAtIndex(
    ui::CollectionView& collectionView, ui::CollectionViewLayout& layout, int) {
    const double m = DeviceType::isiPadUI() ? 13.0 : 6.0;
    // The rows stand in the middle of the width: what the least margins leave beside as many
    // cells as fit is shared out on both sides, so a turn to landscape (or the iPad's wider pane)
    // does not leave a wide empty band on the right. The cells of a grid share one width.
    double side = m;
    if (!files().empty()) {
        const double cell = collectionViewSizeForItemAtIndexPath(collectionView, layout, {0, 0}).value_or(gfx::Size{}).width;
        const double width = collectionView.bounds().width();
        const double s = kMinimumInteritemSpacing;
        if (cell > 0 && width > 2 * m + cell) {
            const double perRow = std::floor((width - 2 * m + s) / (cell + s));
            side = std::max(m, std::floor((width - perRow * cell - (perRow - 1) * s) / 2));
        }
    }
    return gfx::EdgeInsets{m, side, 0, side};
}

int GridCollectionViewController::collectionViewVerticalAlignForItemAtIndexPath(ui::CollectionView&,
                                                                                ui::CollectionViewLayout&,
                                                                                const ui::IndexPath& indexPath) {
    if (indexPath.row >= int(files().size())) return 0;
    auto cls = cellClassForFile(fileAtIndexPath(indexPath));
    return cls && (*cls == GridPhotoCell::cellClass() || *cls == GridCloudPhotoCell::cellClass()) ? 1 : 0;
}

std::optional<CollectionCellClass> GridCollectionViewController::cellClassForFile(const std::shared_ptr<File>& file) {
    if (auto job = std::dynamic_pointer_cast<ConvertFile>(file); job && job->status() != ConvertFile::StatusReady)
        return GridConvertCell::cellClass();
    if (file && file->isDirectory()) return GridFolderCell::cellClass();
    if (file && file->isVideo())
        return isCloudAndNotDownloaded(file) ? GridCloudVideoCell::cellClass() : GridVideoCell::cellClass();
    return isCloudAndNotDownloaded(file) ? GridCloudPhotoCell::cellClass() : GridPhotoCell::cellClass();
}

std::optional<std::string> GridCollectionViewController::folderDetailText(const File& folder) {
    std::optional<std::string> share;
    if (folder.isShared())
        share = fnd::localized("Shared");
    else if (folder.shareOwnerName())
        share = fnd::localized("Joined");
    std::optional<std::string> count;
    if (folder.hasAccurateSubItemCount() && folder.subItemCount() >= 1)
        count = fnd::format(fnd::localized("%i item%@"), int(folder.subItemCount()),
                            std::string(folder.subItemCount() == 1 ? "" : "s"));
    if (share && count) return fnd::format(fnd::localized("%@ - %@"), *share, *count);
    return share ? share : count;
}

void GridCollectionViewController::updateCell(ui::CollectionViewCell& base, const std::shared_ptr<File>& file) {
    CollectionViewController::updateCell(base, file);
    const auto thumbnail = thumbnailForCellForFile(file);
    auto* cell = dynamic_cast<CollectionCell*>(&base);
    if (!cell || !file) return;
    if (cell->textLabel()) cell->textLabel()->setText(file->displayName().value_or(""));
    cell->thumbnailView()->setImage(thumbnail);
    auto setDetail = [cell](std::optional<std::string> text) {
        if (cell->detailLabel()) cell->detailLabel()->setText(text.value_or(""));
    };
    auto job = std::dynamic_pointer_cast<ConvertFile>(file);
    if (dynamic_cast<GridConvertCell*>(cell) && job) {
        if (cell->progressView()) cell->progressView()->setProgress(job->percentDone());
        setDetail(job->percentDone() > 0 ? job->progressStatus() : job->convertStatus());
    } else if (file->isVideo()) {
        setDetail(file->timeString());
        if (cell->watchedIndicatorView()) cell->watchedIndicatorView()->setState(file->watchedState());
    } else if (file->isDirectory()) {
        setDetail(folderDetailText(*file));
    }
    if (auto media = std::dynamic_pointer_cast<MediaFile>(file)) {
        if (file->isDirectory()) {
            int status = 0;
            if (auto folder = std::dynamic_pointer_cast<Folder>(file)) {
                auto store = folder->fileStore();
                if (auto* cloud = dynamic_cast<CloudFileStore*>(store.get()))
                    status = cloud->folderIsIncomplete(folder->relativePath()) ? 2 : 0;
            }
            cell->accessoryImageView()->setImage(accessoryImageForFolderStatus(status));
        } else {
            if (cell->progressView()) cell->progressView()->setProgress(float(media->downloadProgress()));
            cell->accessoryImageView()->setImage(
                accessoryImageForMediaStatus(media->syncStatus(), media->localSyncStatus()));
        }
    } else {
        cell->accessoryImageView()->setImage(nullptr);
    }
    cell->setIsTagged(file->tagged() != 0);
    cell->layoutNow();
}

gfx::Image::Ptr GridCollectionViewController::accessoryImageForFolderStatus(int status) {
    return status == 2 ? browsing::themeImageForConstant("GridFolderStatusCloudDownloadingImage") : nullptr;
}

gfx::Image::Ptr GridCollectionViewController::accessoryImageForMediaStatus(int media, int local) {
    const char* name = nullptr;
    if (local == 3)
        name = "GridFolderStatusLocalUploadingImage";
    else if (local == 2)
        name = "GridFolderStatusLocalNeedsUploadImage";
    else if (media == 1 || media == 6)
        return nullptr;
    else if (media == 2)
        name = QNSettings::sharedInstance().general()->autoCloudDownload() ? "GridFolderStatusCloudDownloadingImage"
                                                                          : "GridFolderStatusCloudNeedsDownloadImage";
    else if (media == 3)
        name = "GridFolderStatusCloudDownloadingImage";
    else if (media == 5)
        name = "GridFolderStatusCloudUploadingImage";
    else
        name = "GridFolderStatusCloudNeedsUploadImage";
    return browsing::themeImageForConstant(name);
}
