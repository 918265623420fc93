#include "Classes/Browsing/FileListViewController.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "Classes/Browsing/FileListView.h"
#include "Classes/Browsing/ListConvertCell.h"
#include "Classes/Browsing/ListFolderCell.h"
#include "Classes/Browsing/ListPhotoCell.h"
#include "Classes/Browsing/ListVideoCell.h"
#include "Classes/Browsing/MediaBadgeView.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/LongPressGestureRecognizer.h"
#include "Platform/UIKit/ProgressView.h"
#include "Platform/UIKit/TapGestureRecognizer.h"

#include <algorithm>
#include <typeinfo>

FND_DEFINE_CLASS(FileListViewController, "FileListViewController", MediaContentViewController, c) {}

namespace {

// Asked for every row when the table measures its rows: the cast takes no reference of its own.
bool isPendingConversion(const std::shared_ptr<File>& file) {
    if (!file) return false;
    // Asked for every row on each reload: the vault's own items, nearly every row of a large
    // folder, are told by their exact class, as a failing cast walks the whole class tree.
    if (MediaFile::isPictureOrFilm(*file) || typeid(*file) == typeid(Folder)) return false;
    const auto* job = dynamic_cast<const ConvertFile*>(file.get());
    return job && job->status() != ConvertFile::StatusReady;
}

// An item of the iCloud store that is not fully downloaded yet.
bool isDownloadingFromCloud(const std::shared_ptr<File>& file) {
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    if (!media) return false;
    auto store = media->fileStore();
    return dynamic_cast<CloudFileStore*>(store.get()) && !media->isFullyDownloaded();
}

gfx::Image::Ptr folderStatusImage(int status) {
    return status == 2 ? browsing::themeImageForConstant("FolderStatusCloudDownloadingImage") : nullptr;
}

gfx::Image::Ptr mediaStatusImage(int syncStatus, int localSyncStatus) {
    if (localSyncStatus == 3) return browsing::themeImageForConstant("FolderStatusInCloudImage");
    if (localSyncStatus == 2) return browsing::themeImageForConstant("FolderStatusCloudUploadingImage");
    switch (syncStatus) {
    case 1:
    case 6:
        return nullptr;
    case 2:
        return browsing::themeImageForConstant(QNSettings::sharedInstance().general()->autoCloudDownload()
                                                   ? "FolderStatusCloudDownloadingImage"
                                                   : "FolderStatusInCloudImage");
    case 3:
        return browsing::themeImageForConstant("FolderStatusCloudDownloadingImage");
    case 5:
        return browsing::themeImageForConstant("FolderStatusCloudUploadingImage");
    default:
        return browsing::themeImageForConstant("FolderStatusInCloudImage");
    }
}

} // namespace

FileListViewController::FileListViewController(FileList files) : MediaContentViewController(std::move(files)) {
    setEmptyNotAvailYetThumbnailName("list-not-available-yet-thumb.png");
    setEmptyConvertThumbnailName("list-conversion-folder-thumb.png");
    setEmptyFolderThumbnailName("list-empty-folder-thumb.png");
    setEmptyFileThumbnailName(emptyFolderThumbnailName());
    setEmptyDownloadingThumbnailName(emptyFileThumbnailName());
}

FileListViewController::~FileListViewController() {
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate(nullptr);
    }
}

// View ----------------------------------------------------------------------------------------------

void FileListViewController::loadView() {
    depthIndentWidth_ = 20.0;
    fileListView_ = std::make_shared<FileListView>(gfx::Rect(0, 0, 320, 480));
    tableView_ = fileListView_->tableView();
    auto self = sharedSelf<FileListViewController>();
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    std::weak_ptr<FileListViewController> weak = self;
    fileListView_->touchesEndedHandler = [weak] {
        auto me = weak.lock();
        if (auto d = me ? me->delegate() : nullptr) d->fileListViewWasTouched();
    };
    longTapped_ = false;
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setAllowsSelectionDuringEditing(true);
    if (showSearch() && searchBar()) {
        searchBar()->sizeToFit();
        tableView_->setTableHeaderView(searchBar());
    }
    // The count view below the rows, one row high.
    auto d = delegate();
    totalCountView_ = d ? d->mediaContentFooterView() : nullptr;
    if (totalCountView_) {
        const double h = rowHeightForFile(files().empty() ? nullptr : files().front());
        totalCountView_->setFrame(gfx::Rect(0, 0, 320, h));
        tableView_->setTableFooterView(totalCountView_);
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(fnd::TargetAction(self, "actionTotalCellSelected:",
                                         std::function<void(FileListViewController&, fnd::Object*)>(
                                             [](FileListViewController& me, fnd::Object* sender) {
                                                 auto* g = dynamic_cast<ui::GestureRecognizer*>(sender);
                                                 if (!g || g->state() != ui::GestureRecognizer::State::Ended) return;
                                                 if (auto d = me.delegate()) d->fileListSelectedTotalCell(g->view());
                                             })));
        totalCountView_->addGestureRecognizer(tap);
    }
    thumbnailSelectsWhenEditing_ = false;
    setView(fileListView_);
}

std::shared_ptr<ui::TableView> FileListViewController::tableView() {
    view();
    return tableView_;
}

void FileListViewController::viewWillAppear(bool animated) {
    if (!viewHasAppeared()) scrollToHideTableHeader();
    MediaContentViewController::viewWillAppear(animated);
}

void FileListViewController::viewDidAppear(bool animated) {
    adjustContentInset();
    if (!viewHasAppeared()) scrollToHideTableHeader();
    MediaContentViewController::viewDidAppear(animated);
}

void FileListViewController::showSearchBarForItems() {
    if (searchBar()) searchBar()->setHidden(files().empty());
}

// Content -------------------------------------------------------------------------------------------

void FileListViewController::reloadData() {
    rowHeights_.reset();
    // The table asks every row's height as it reloads. The heights are read first in a pass over the
    // items that does nothing else, where the reads of items spread over the heap overlap; asked
    // one row at a time, each waits for its item.
    const auto& items = files();
    const RowHeights& heights = themeRowHeights();
    reloadedRowHeights_.clear();
    reloadedRowHeights_.reserve(items.size());
    for (const auto& item : items)
        reloadedRowHeights_.push_back(rowHeightForFile(item, heights));
    tableView()->reloadData();
    reloadedRowHeights_.clear();
    showSearchBarForItems();
    adjustContentInset();
    if (!preventHeaderScroll_) scrollToHideTableHeader();
    refreshTotalCountView();
}

void FileListViewController::refreshTotalCountView() {
    if (auto d = delegate()) d->mediaContentRefreshFooterView(totalCountView_);
}

void FileListViewController::setIsTagging(bool tagging, bool animated) {
    MediaContentViewController::setIsTagging(tagging, animated);
    tableView()->setEditing(tagging, animated);
    updateSearchBarForTagging();
}

void FileListViewController::didAddFile(const std::shared_ptr<File>&, int index, std::function<void()> update,
                                        std::function<void()> done) {
    const int count = int(files().size());
    std::optional<ui::IndexPath> target;
    if (count > 0) target = ui::IndexPath{0, index < count - 1 ? index : count - 1};
    std::weak_ptr<FileListViewController> weak = sharedSelf<FileListViewController>();
    ui::View::animateWithDuration(
        kInsertScrollDuration,
        [&] {
            if (target) scrollToIndexPath(*target, false);
        },
        [weak, index, update = std::move(update), done = std::move(done)](bool) {
            auto self = weak.lock();
            if (update) update();
            if (!self) {
                if (done) done();
                return;
            }
            self->tableView()->insertRowsAtIndexPaths({ui::IndexPath{0, index}}, ui::TableViewRowAnimation::Right);
            self->updateSearchBarAlpha();
            self->showSearchBarForItems();
            ui::Application::sharedApplication().beginIgnoringInteractionEvents();
            fnd::RunLoop::current().performAfterDelay(kInsertIgnoreTouches, [weak, done] {
                ui::Application::sharedApplication().endIgnoringInteractionEvents();
                if (auto me = weak.lock()) {
                    me->updateSearchBarAlpha();
                    me->adjustContentInset();
                }
                if (done) done();
            });
        });
}

void FileListViewController::didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>& indexPaths,
                                                     std::function<void()> done) {
    tableView()->deleteRowsAtIndexPaths(indexPaths, ui::TableViewRowAnimation::Left);
    adjustContentInset();
    if (done) done();
    updateSearchBarAlpha();
    showSearchBarForItems();
}

void FileListViewController::didDeleteFile(const std::shared_ptr<File>&, int index) {
    didDeleteFilesAtIndexes({ui::IndexPath{0, index}}, nullptr);
}

ui::View::Ptr FileListViewController::cellForFile(const std::shared_ptr<File>& file) {
    const auto path = indexPathForFile(file);
    if (path.row < 0 || !tableView_) return nullptr;
    return tableView_->cellForRowAtIndexPath(path);
}

std::optional<ui::ImageDrawing> FileListViewController::thumbnailDrawing() {
    if (!tableView_) return std::nullopt;
    const auto& items = files();
    for (const auto& path : tableView_->indexPathsForVisibleRows()) {
        if (path.row < 0 || path.row >= int(items.size()) || items[std::size_t(path.row)]->isDirectory()) continue;
        auto cell = std::dynamic_pointer_cast<ListCell>(tableView_->cellForRowAtIndexPath(path));
        if (cell && cell->thumbnailView() && cell->thumbnailView()->thumbImageView())
            return ui::ImageDrawing::of(*cell->thumbnailView()->thumbImageView());
    }
    return std::nullopt;
}

void FileListViewController::updatedFile(const std::shared_ptr<File>& file) {
    if (!tableView_ || !file) return;
    const auto& items = files();
    for (const auto& path : tableView_->indexPathsForVisibleRows()) {
        if (path.row >= int(items.size()) || !items[std::size_t(path.row)]->hasEqualPathTo(*file)) continue;
        if (auto cell = std::dynamic_pointer_cast<ListCell>(tableView_->cellForRowAtIndexPath(path)))
            updateCell(*cell, file);
    }
}

void FileListViewController::updateFileTagged(const std::shared_ptr<File>& file, bool animated) {
    if (auto cell = std::dynamic_pointer_cast<ListCell>(cellForFile(file))) cell->setTagged(file->tagged(), animated);
}

std::shared_ptr<File> FileListViewController::firstVisibleFile() {
    if (!tableView_) return nullptr;
    // The first row clear of the bars over the top of the content.
    const double top = tableView_->contentOffset().y + tableView_->contentInset().top;
    for (const auto& path : tableView_->indexPathsForVisibleRows())
        if (tableView_->rectForRowAtIndexPath(path).maxY() > top) return fileAtIndexPath(path);
    return nullptr;
}

fnd::Range FileListViewController::visibleRange() {
    if (!tableView_) return {};
    const auto rows = tableView_->indexPathsForVisibleRows();
    if (rows.empty()) return {};
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    return {static_cast<std::size_t>(low->row), static_cast<std::size_t>(high->row - low->row + 1)};
}

// Scrolling -----------------------------------------------------------------------------------------

void FileListViewController::scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) {
    const auto path = indexPathForFile(file);
    // An item a reload or a filter took away is not scrolled to.
    if (!file || path.row < 0 || !tableView_) return;
    tableView_->scrollToRowAtIndexPath(
        path, centered ? ui::TableViewScrollPosition::Middle : ui::TableViewScrollPosition::Top, animated);
    setHaveRestoredScrollPosition(true);
}

double FileListViewController::headerHeight() const {
    return (searchBar() ? searchBar()->frame().height() : 0) + extraHeaderHeight();
}

void FileListViewController::scrollToIndexPath(const ui::IndexPath& indexPath, bool animated) {
    if (!tableView_) return;
    const gfx::Rect row = tableView_->rectForRowAtIndexPath(indexPath);
    const double top = tableView_->contentInset().top, header = headerHeight();
    if (row.y() < header + top) {
        const double first = tableView_->rectForRowAtIndexPath({0, 0}).y();
        tableView_->setContentOffset({0, row.y() - (top - header) - first}, animated);
    } else {
        tableView_->scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::Top, false);
    }
}

void FileListViewController::scrollToHideTableHeader() {
    if (haveRestoredScrollPosition() || !tableView_) return;
    adjustContentInset();
    ignoreScroll_ = true;
    tableView_->setContentOffset({0, headerHeight() - tableView_->contentInset().top});
    ignoreScroll_ = false;
}

void FileListViewController::scrollToShowAllContent() {
    if (tableView_) tableView_->setContentOffset({0, -tableView_->contentInset().top});
}

void FileListViewController::setContentInset(const fnd::EdgeInsets& inset) {
    tableView()->setContentInset(inset);
    tableView_->setScrollIndicatorInsets(inset);
}

void FileListViewController::scrollViewDidScroll(ui::ScrollView&) {
    contentDidScroll();
}

void FileListViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (auto d = delegate()) d->fileListWillBeginDragging();
    setIsScrolling(true);
}

void FileListViewController::scrollViewWillEndDragging(ui::ScrollView&, fnd::Point velocity, fnd::Point& target) {
    MediaContentViewController::scrollViewWillEndDragging(velocity, target);
}

void FileListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
    if (!decelerate) contentDidEndScrolling();
}

void FileListViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    contentDidEndScrolling();
}

void FileListViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    setIsScrolling(false);
}

// Rows ----------------------------------------------------------------------------------------------

int FileListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(files().size());
}

std::shared_ptr<ListCell> FileListViewController::makeCell(const std::shared_ptr<File>& file) {
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    auto dequeue = [&](const std::string& identifier) {
        return std::dynamic_pointer_cast<ListCell>(tableView_->dequeueReusableCellWithIdentifier(identifier));
    };
    auto make = [&]<class Cell>(std::type_identity<Cell>, const std::string& identifier, int layout,
                                int accessory) -> std::shared_ptr<ListCell> {
        if (auto cell = dequeue(identifier)) return cell;
        return std::make_shared<Cell>(layout, accessory, identifier);
    };
    if (file && file->isDirectory()) {
        const auto store = media ? media->fileStore() : nullptr;
        if (dynamic_cast<TBSyncFileStore*>(store.get()))
            return make(std::type_identity<ListFolderCell>{}, "ListFolderSharedCell", 1, 2);
        return make(std::type_identity<ListFolderCell>{}, "ListFolderCell", 0, 2);
    }
    if (auto job = std::dynamic_pointer_cast<ConvertFile>(file)) {
        if (job->status() == ConvertFile::StatusReady)
            return make(std::type_identity<ListConvertCell>{}, "ListConvertVideoCellWithDetail", 1, 1);
        return make(std::type_identity<ListConvertCell>{}, "ListConvertVideoCellWithProgress", 4, 1);
    }
    const bool downloading = isDownloadingFromCloud(file);
    if (file && file->isVideo()) {
        if (downloading) return make(std::type_identity<ListVideoCell>{}, "ListVideoCellWithProgress", 3, 1);
        return make(std::type_identity<ListVideoCell>{}, "ListVideoCell", 2, 1);
    }
    if (downloading) return make(std::type_identity<ListPhotoCell>{}, "ListPhotoCellWithProgress", 4, 1);
    return make(std::type_identity<ListPhotoCell>{}, "ListPhotoCell", 1, 1);
}

std::shared_ptr<ui::TableViewCell> FileListViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath& indexPath) {
    const auto file = fileAtIndexPath(indexPath);
    auto cell = makeCell(file);
    cell->setDelegate(sharedSelf<FileListViewController>());
    if (file) updateCell(*cell, file);
    return cell;
}

void FileListViewController::updateCell(ListCell& cell, const std::shared_ptr<File>& file) {
    auto d = delegate();
    if (d) d->fileListWillUpdateFile(file);
    cell.setUserInfo(file);
    cell.setThumbnailSelectsWhenEditing(thumbnailSelectsWhenEditing_);
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    auto setDetail = [](const std::shared_ptr<ui::Label>& label, std::optional<std::string> text) {
        if (label) label->setText(text.value_or(""));
    };
    if (file->isDirectory()) {
        int status = 0;
        if (auto folder = std::dynamic_pointer_cast<Folder>(file)) {
            const auto store = folder->fileStore();
            if (auto* cloud = dynamic_cast<CloudFileStore*>(store.get())) {
                status = cloud->folderIsIncomplete(folder->relativePath()) ? 2 : 0;
            } else if (dynamic_cast<TBSyncFileStore*>(store.get())) {
                const fnd::Value shares = folder->shares();
                const std::size_t count = shares.isArray() ? shares.array()->size() : 0;
                std::optional<std::string> text;
                if (count == 0) {
                    if (auto owner = folder->shareOwnerName()) text = fnd::format(fnd::localized("Owned by %@"), *owner);
                } else if (count == 1) {
                    text = fnd::format(fnd::localized("Shared with %@"), (*shares.array())[0]["email"].stringValue());
                } else {
                    text = fnd::format(fnd::localized("Shared with %i people"), int(count));
                }
                setDetail(cell.detailLabel(), text);
            }
        }
        if (cell.accessoryImageView()) cell.accessoryImageView()->setImage(folderStatusImage(status));
        if (cell.accessoryCountView())
            cell.accessoryCountView()->setCountText(
                file->hasAccurateSubItemCount() ? std::optional(std::to_string(file->subItemCount())) : std::nullopt);
    } else {
        if (file->isVideo() && cell.watchedIndicatorView()) cell.watchedIndicatorView()->setState(file->watchedState());
        auto job = std::dynamic_pointer_cast<ConvertFile>(file);
        if (job && job->status() != ConvertFile::StatusReady) {
            if (cell.progressView()) cell.progressView()->setProgress(job->percentDone());
            // A reused row shows this job's state, never the text of the job it showed before.
            if (job->status() == ConvertFile::StatusDownloading && job->percentDone() > 0)
                setDetail(cell.detailLabel(), job->progressStatus());
            else
                setDetail(cell.detailLabel(), job->convertStatus());
        } else {
            setDetail(cell.detailLabel(), file->duration() > 0 ? file->timeString() : std::nullopt);
            setDetail(cell.detailTwoLabel(), file->fileSize() != 0 ? std::optional(file->formattedSize()) : std::nullopt);
            setDetail(cell.detailThreeLabel(), file->formattedDate());
            if (media && cell.accessoryImageView())
                cell.accessoryImageView()->setImage(mediaStatusImage(media->syncStatus(), media->localSyncStatus()));
        }
    }
    if (media && cell.progressView()) {
        cell.progressView()->setProgress(media->downloadProgress());
        setDetail(cell.detailLabel(), media->progressStatus());
    }
    gfx::Image::Ptr thumbnail = d ? d->thumbnailForFile(file) : nullptr;
    if (!thumbnail) thumbnail = file->isDirectory() ? emptyFolderThumbnail(file) : notAvailableYetThumbnail(file);
    cell.thumbnailView()->setImage(thumbnail);
    if (auto folder = std::dynamic_pointer_cast<Folder>(file)) {
        cell.setIndentationLevel(int(folder->depth()));
        cell.setIndentationWidth(depthIndentWidth_);
    } else {
        cell.setIndentationLevel(0);
    }
    cell.titleLabel()->setText(file->displayName().value_or(""));
    if (cell.gestureRecognizers().empty()) {
        auto press = std::make_shared<ui::LongPressGestureRecognizer>();
        press->addTarget(fnd::TargetAction(sharedSelf<FileListViewController>(), "cellSelectedLongPress:",
                                           std::function<void(FileListViewController&, fnd::Object*)>(
                                               [](FileListViewController& me, fnd::Object* sender) {
                                                   if (auto* g = dynamic_cast<ui::GestureRecognizer*>(sender))
                                                       me.cellSelectedLongPress(*g);
                                               })));
        press->setCancelsTouchesInView(false);
        cell.addGestureRecognizer(press);
    }
    cell.setCanTag(file->canMultiSelect());
    cell.setTagged(file->tagged(), false);
    cell.setNeedsLayout();
}

const FileListViewController::RowHeights& FileListViewController::themeRowHeights() const {
    const void* theme = HXThemeManager::defaultManager().currentTheme().get();
    if (!rowHeights_ || rowHeights_->theme != theme) {
        auto fallback = [](double height) { return height == 0 ? kZeroHeightFallback : height; };
        rowHeights_ = RowHeights{theme, fallback(ListPhotoCell::preferredSizeForFile(nullptr)),
                                 fallback(ListVideoCell::preferredSizeForFile(nullptr)),
                                 fallback(ListFolderCell::preferredSizeForFile(nullptr)),
                                 fallback(ListConvertCell::preferredSizeForFile(nullptr))};
    }
    return *rowHeights_;
}

double FileListViewController::rowHeightForFile(const std::shared_ptr<File>& file, const RowHeights& heights) {
    // Where pictures, films and conversions share one height only a folder's row can differ, and
    // nothing else of the item is read: over a long list each field read is a cache miss.
    if (heights.video == heights.photo && heights.conversion == heights.photo) {
        if (heights.folder == heights.photo || !file || !file->isDirectory()) return heights.photo;
        return isPendingConversion(file) ? heights.conversion : heights.folder;
    }
    if (isPendingConversion(file)) return heights.conversion;
    if (file && file->isDirectory()) return heights.folder;
    if (file && file->isVideo()) return heights.video;
    return heights.photo;
}

double FileListViewController::rowHeightForFile(const std::shared_ptr<File>& file) const {
    return rowHeightForFile(file, themeRowHeights());
}

std::optional<double> FileListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                              const ui::IndexPath& indexPath) {
    const auto& items = files();
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= items.size()) return rowHeightForFile(nullptr);
    const auto row = std::size_t(indexPath.row);
    if (reloadedRowHeights_.size() == items.size()) return reloadedRowHeights_[row];
    return rowHeightForFile(items[row]);
}

std::optional<double> FileListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    return 0.0;
}

void FileListViewController::tableViewWillMakeCells(ui::TableView&, const std::vector<ui::IndexPath>&) {
    if (auto d = delegate()) d->fileListWillFillCells();
}

void FileListViewController::tableViewDidMakeCells(
    ui::TableView&, const std::vector<std::pair<ui::IndexPath, std::shared_ptr<ui::TableViewCell>>>& cells) {
    auto d = delegate();
    if (!d) return;
    const auto& items = files();
    std::vector<std::pair<ListCell*, std::shared_ptr<File>>> filled;
    std::optional<ui::ImageDrawing> drawing;
    for (const auto& [path, made] : cells) {
        auto* cell = dynamic_cast<ListCell*>(made.get());
        if (!cell || path.row < 0 || std::size_t(path.row) >= items.size()) continue;
        const auto& file = items[std::size_t(path.row)];
        filled.emplace_back(cell, file);
        // How the new cells draw a thumbnail, read from the first photo's laid out as it is drawn.
        if (!drawing && file && !file->isDirectory() && cell->thumbnailView() &&
            cell->thumbnailView()->thumbImageView()) {
            cell->layoutIfNeeded();
            drawing = ui::ImageDrawing::of(*cell->thumbnailView()->thumbImageView());
        }
    }
    const auto loaded = d->fileListDidFillCells(drawing);
    if (loaded.empty()) return;
    for (const auto& [cell, file] : filled)
        if (std::find(loaded.begin(), loaded.end(), file) != loaded.end()) updateCell(*cell, file);
}

void FileListViewController::tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                                      const ui::IndexPath& indexPath) {
    if (auto* hx = dynamic_cast<HXTableViewCell*>(&cell)) hx->tableViewWillDisplayAtIndexPath(tableView, indexPath);
    if (indexPath.row < int(files().size()))
        if (auto d = delegate()) d->fileListWillDisplayFile(fileAtIndexPath(indexPath));
}

std::optional<ui::IndexPath> FileListViewController::tableViewWillSelectRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
    if (longTapped_) {
        longTapped_ = false;
        return std::nullopt;
    }
    return indexPath;
}

void FileListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (auto cell = std::dynamic_pointer_cast<ListCell>(table.cellForRowAtIndexPath(indexPath)))
        if (cell->isTextEditing()) return;
    const auto file = fileAtIndexPath(indexPath);
    if (auto d = delegate(); d && file)
        if (!d->selectedItemIndex(file, indexPath.row)) d->selectedItem(file);
    table.deselectRowAtIndexPath(indexPath, true);
}

bool FileListViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (isTagging()) return true;
    const auto file = fileAtIndexPath(indexPath);
    auto d = delegate();
    return file && d && d->fileListCanDeleteFile(file, indexPath.row).value_or(false);
}

ui::TableViewCellEditingStyle FileListViewController::tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                            const ui::IndexPath&) {
    return isTagging() ? ui::TableViewCellEditingStyle::None : ui::TableViewCellEditingStyle::Delete;
}

std::optional<std::string> FileListViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    const auto file = fileAtIndexPath(indexPath);
    auto d = delegate();
    return file && d ? d->fileListTitleForDeleteAction(file, indexPath.row) : std::nullopt;
}

void FileListViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                         const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    const auto file = fileAtIndexPath(indexPath);
    if (auto d = delegate(); d && file) d->fileListDidDeleteFile(file, indexPath.row);
}

bool FileListViewController::tableViewCanMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return sortMode_ == kCustomSortMode && indexPath.row < int(files().size());
}

void FileListViewController::tableViewMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath& from,
                                                         const ui::IndexPath& to) {
    if (auto d = delegate()) d->fileListMovedFromIndex(from.row, to.row);
}

void FileListViewController::listCellWasTagged(ListCell& cell) {
    auto path = tableView_ ? tableView_->indexPathForCell(&cell) : std::nullopt;
    if (!path || path->row >= int(files().size())) return;
    if (auto d = delegate()) d->taggedItem(fileAtIndexPath(*path));
}

void FileListViewController::listCellSelectedThumbnail(ListCell& cell) {
    auto path = tableView_ ? tableView_->indexPathForCell(&cell) : std::nullopt;
    const auto file = path ? fileAtIndexPath(*path) : nullptr;
    if (auto d = delegate(); d && file) d->mediaContentEditThumbnail(*this, cell.thumbnailView(), file);
}

void FileListViewController::cellSelectedLongPress(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizer::State::Began) return;
    auto cell = std::dynamic_pointer_cast<ListCell>(recognizer.view());
    if (!cell) return;
    longTapped_ = true;
    // In multi-selection the right edge belongs to the reorder handle.
    if (tableView_ && tableView_->isEditing() &&
        cell->bounds().width() - recognizer.locationInView(cell.get()).x < kReorderHandleZone)
        return;
    const auto* file = std::any_cast<std::shared_ptr<File>>(&cell->userInfo());
    if (auto d = delegate(); d && file && *file)
        d->fileListSelectedFileLongPress(*file, cell->thumbnailView()->thumbImageView());
    cell->setSelected(false, false);
    cell->setHighlighted(false, false);
}
