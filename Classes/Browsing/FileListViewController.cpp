#include "Classes/Browsing/FileListViewController.h"

#include "External/Pellomar/PellomarData/File.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewCell.h"

#include <algorithm>

FND_DEFINE_CLASS(FileListViewController, "FileListViewController", MediaContentViewController, c) {
    (void)c;
}

namespace {
constexpr double kDefaultRowHeight = 64;
}

FileListViewController::FileListViewController(FileList files) : MediaContentViewController(std::move(files)) {}

FileListViewController::~FileListViewController() = default;

void FileListViewController::loadView() {
    tableView_ = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 480));
    tableView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setDataSource(sharedSelf<FileListViewController>());
    tableView_->setDelegate(sharedSelf<FileListViewController>());
    setView(tableView_);
}

std::shared_ptr<ui::TableView> FileListViewController::tableView() {
    view();
    return tableView_;
}

void FileListViewController::reloadData() {
    tableView()->reloadData();
    adjustContentInset();
}

void FileListViewController::didAddFile(const std::shared_ptr<File>&, int, std::function<void()> update,
                                        std::function<void()> done) {
    if (update) update();
    reloadData();
    if (done) done();
}

void FileListViewController::didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>&, std::function<void()> done) {
    reloadData();
    if (done) done();
}

ui::View::Ptr FileListViewController::cellForFile(const std::shared_ptr<File>& file) {
    const auto path = indexPathForFile(file);
    if (path.row < 0 || !tableView_) return nullptr;
    return tableView_->cellForRowAtIndexPath(path);
}

void FileListViewController::updatedFile(const std::shared_ptr<File>& file) {
    if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(cellForFile(file))) configureCell(*cell, file);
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

void FileListViewController::scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) {
    const auto path = indexPathForFile(file);
    if (path.row < 0 || !tableView_) return; // not listed (a reload or a filter took it away)
    auto rect = tableView_->rectForRowAtIndexPath(path);
    if (centered) rect.origin.y -= (tableView_->bounds().height() - rect.height()) / 2;
    const auto inset = tableView_->contentInset();
    double y = rect.y() - inset.top;
    const double maxY = std::max(-inset.top, tableView_->contentSize().height + inset.bottom - tableView_->bounds().height());
    y = std::clamp(y, -inset.top, maxY);
    tableView_->setContentOffset({0, y}, animated);
}

fnd::Point FileListViewController::scrollOffset() const {
    return tableView_ ? tableView_->contentOffset() : fnd::Point{};
}

void FileListViewController::setScrollOffset(fnd::Point offset, bool animated) {
    if (tableView_) tableView_->setContentOffset(offset, animated);
}

fnd::EdgeInsets FileListViewController::contentInset() const {
    return tableView_ ? tableView_->contentInset() : fnd::EdgeInsets{};
}

void FileListViewController::setContentInset(const fnd::EdgeInsets& inset) {
    tableView()->setContentInset(inset);
    tableView_->setScrollIndicatorInsets(inset);
}

fnd::Size FileListViewController::contentSize() const {
    return tableView_ ? tableView_->contentSize() : fnd::Size{};
}

int FileListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(files().size());
}

std::shared_ptr<ui::TableViewCell> FileListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    const auto file = fileAtIndexPath(indexPath);
    if (auto d = delegate()) d->fileListWillUpdateFile(file);
    configureCell(*cell, file);
    return cell;
}

void FileListViewController::configureCell(ui::TableViewCell& cell, const std::shared_ptr<File>& file) {
    if (!file) return;
    cell.textLabel()->setText(file->displayName().value_or(""));
    gfx::Image::Ptr thumbnail;
    if (auto d = delegate()) thumbnail = d->thumbnailForFile(file);
    if (!thumbnail) thumbnail = file->isDirectory() ? emptyFolderThumbnail(file) : notAvailableYetThumbnail(file);
    cell.imageView()->setImage(thumbnail);
    cell.setNeedsLayout();
}

std::optional<double> FileListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    if (theme && theme->hasConstant("ListPhotoCellHeight")) return theme->floatForConstant("ListPhotoCellHeight");
    return kDefaultRowHeight;
}

void FileListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto file = fileAtIndexPath(indexPath);
    auto d = delegate();
    if (!file || !d) return;
    if (!d->selectedItemIndex(file, indexPath.row)) d->selectedItem(file);
}

void FileListViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (ignoreScroll_) return;
    updateSearchBarAlpha();
    if (auto d = delegate()) d->mediaContentDidScroll(*this);
}

void FileListViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    setIsScrolling(true);
    if (auto d = delegate()) d->fileListWillBeginDragging();
}

void FileListViewController::scrollViewWillEndDragging(ui::ScrollView&, fnd::Point velocity, fnd::Point& target) {
    MediaContentViewController::scrollViewWillEndDragging(velocity, target);
}

void FileListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
    if (!decelerate) endScrolling();
}

void FileListViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    endScrolling();
}

void FileListViewController::endScrolling() {
    setIsScrolling(false);
    scrollingFinished();
    if (auto d = delegate()) d->mediaContentFinishedScrolling(*this);
}
