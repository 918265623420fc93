#include "Classes/Browsing/CollectionViewController.h"

#include "External/Pellomar/PellomarData/File.h"
#include "Platform/UIKit/ImageView.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(CollectionViewController, "CollectionViewController", MediaContentViewController, c) {
    (void)c;
}

namespace {
constexpr double kDefaultItemSide = 75;
}

CollectionViewController::CollectionViewController(FileList files) : MediaContentViewController(std::move(files)) {}

CollectionViewController::~CollectionViewController() = default;

void CollectionViewController::loadView() {
    collectionView_ = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 320, 480));
    collectionView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    collectionView_->setAlwaysBounceVertical(true);
    collectionView_->setBackgroundColor(gfx::Color::clear());
    collectionView_->setDelegate(sharedSelf<CollectionViewController>());
    setView(collectionView_);
}

std::shared_ptr<ui::ScrollView> CollectionViewController::collectionView() {
    view();
    return collectionView_;
}

fnd::Size CollectionViewController::itemSize() const {
    return {kDefaultItemSide, kDefaultItemSide};
}

int CollectionViewController::columns() const {
    const double width = collectionView_ ? collectionView_->bounds().width() : 0;
    const double step = itemSize().width + kSpacing;
    return std::max(1, static_cast<int>((width - kSpacing) / step));
}

fnd::Rect CollectionViewController::frameForIndex(std::size_t index) const {
    const auto size = itemSize();
    const int cols = columns();
    const double width = collectionView_ ? collectionView_->bounds().width() : 0;
    // The columns spread over the width.
    const double gap = std::max(kSpacing, (width - cols * size.width) / (cols + 1));
    const auto row = static_cast<double>(index / static_cast<std::size_t>(cols));
    const auto col = static_cast<double>(index % static_cast<std::size_t>(cols));
    return {gap + col * (size.width + gap), kSpacing + row * (size.height + kSpacing), size.width, size.height};
}

void CollectionViewController::setFiles(FileList files) {
    MediaContentViewController::setFiles(std::move(files));
}

void CollectionViewController::reloadData() {
    auto scroll = collectionView();
    for (auto& [index, cell] : cells_)
        cell->removeFromSuperview();
    cells_.clear();
    const std::size_t count = files().size();
    const auto cols = static_cast<std::size_t>(columns());
    const std::size_t rows = (count + cols - 1) / cols;
    scroll->setContentSize({scroll->bounds().width(), kSpacing + rows * (itemSize().height + kSpacing)});
    laidOutWidth_ = scroll->bounds().width();
    layoutCells();
    adjustContentInset();
}

void CollectionViewController::viewWillLayoutSubviews() {
    MediaContentViewController::viewWillLayoutSubviews();
    if (collectionView_ && collectionView_->bounds().width() != laidOutWidth_) reloadData();
}

fnd::Range CollectionViewController::visibleRange() {
    if (!collectionView_ || files().empty()) return {};
    const auto b = collectionView_->bounds();
    const double rowStep = itemSize().height + kSpacing;
    const auto cols = static_cast<std::size_t>(columns());
    const double top = std::max(0.0, b.y() - kSpacing);
    const auto firstRow = static_cast<std::size_t>(std::floor(top / rowStep));
    const auto lastRow = static_cast<std::size_t>(std::max(0.0, std::ceil((b.y() + b.height() - kSpacing) / rowStep)));
    const std::size_t first = std::min(firstRow * cols, files().size());
    const std::size_t end = std::min(std::max(lastRow, firstRow) * cols, files().size());
    return {first, end - first};
}

void CollectionViewController::layoutCells() {
    if (!collectionView_) return;
    const auto range = visibleRange();
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (it->first < range.location || it->first >= range.end()) {
            it->second->removeFromSuperview();
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
    const auto& items = files();
    for (std::size_t i = range.location; i < range.end(); ++i) {
        if (cells_.count(i)) continue;
        auto cell = std::make_shared<ui::ImageView>(frameForIndex(i));
        cell->setContentMode(ui::ViewContentMode::ScaleAspectFill);
        cell->setClipsToBounds(true);
        if (auto d = delegate()) d->mediaContentWillUpdateFile(*this, items[i]);
        fillCell(*cell, items[i]);
        collectionView_->addSubview(cell);
        cells_[i] = cell;
    }
}

void CollectionViewController::fillCell(ui::ImageView& cell, const std::shared_ptr<File>& file) {
    gfx::Image::Ptr thumbnail;
    if (auto d = delegate()) thumbnail = d->mediaContentThumbnailForFile(*this, file);
    if (!thumbnail) thumbnail = file->isDirectory() ? emptyFolderThumbnail(file) : notAvailableYetThumbnail(file);
    cell.setImage(thumbnail);
}

void CollectionViewController::didAddFile(const std::shared_ptr<File>&, int, std::function<void()> update,
                                          std::function<void()> done) {
    if (update) update();
    reloadData();
    if (done) done();
}

void CollectionViewController::didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>&, std::function<void()> done) {
    reloadData();
    if (done) done();
}

ui::View::Ptr CollectionViewController::cellForFile(const std::shared_ptr<File>& file) {
    const auto path = indexPathForFile(file);
    if (path.row < 0) return nullptr;
    const auto it = cells_.find(static_cast<std::size_t>(path.row));
    return it == cells_.end() ? nullptr : it->second;
}

void CollectionViewController::updatedFile(const std::shared_ptr<File>& file) {
    if (auto cell = std::dynamic_pointer_cast<ui::ImageView>(cellForFile(file))) fillCell(*cell, file);
}

std::shared_ptr<File> CollectionViewController::firstVisibleFile() {
    if (!collectionView_) return nullptr;
    // The first cell clear of the bars over the top of the content.
    const double top = collectionView_->contentOffset().y + collectionView_->contentInset().top;
    const auto range = visibleRange();
    for (std::size_t i = range.location; i < range.end(); ++i)
        if (frameForIndex(i).maxY() > top) return fileAtIndexPath(ui::IndexPath::forRow(static_cast<int>(i), 0));
    return nullptr;
}

void CollectionViewController::scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) {
    const auto path = indexPathForFile(file);
    if (path.row < 0 || !collectionView_) return;
    auto rect = frameForIndex(static_cast<std::size_t>(path.row));
    const auto inset = collectionView_->contentInset();
    double y = rect.y() - kSpacing - inset.top;
    if (centered) y -= (collectionView_->bounds().height() - rect.height()) / 2;
    const double maxY =
        std::max(-inset.top, collectionView_->contentSize().height + inset.bottom - collectionView_->bounds().height());
    collectionView_->setContentOffset({0, std::clamp(y, -inset.top, maxY)}, animated);
    layoutCells();
}

fnd::Point CollectionViewController::scrollOffset() const {
    return collectionView_ ? collectionView_->contentOffset() : fnd::Point{};
}

void CollectionViewController::setScrollOffset(fnd::Point offset, bool animated) {
    if (!collectionView_) return;
    collectionView_->setContentOffset(offset, animated);
    layoutCells();
}

fnd::EdgeInsets CollectionViewController::contentInset() const {
    return collectionView_ ? collectionView_->contentInset() : fnd::EdgeInsets{};
}

void CollectionViewController::setContentInset(const fnd::EdgeInsets& inset) {
    collectionView()->setContentInset(inset);
    collectionView_->setScrollIndicatorInsets(inset);
}

fnd::Size CollectionViewController::contentSize() const {
    return collectionView_ ? collectionView_->contentSize() : fnd::Size{};
}

void CollectionViewController::scrollViewDidScroll(ui::ScrollView&) {
    layoutCells();
    if (ignoreScroll_) return;
    updateSearchBarAlpha();
    if (auto d = delegate()) d->mediaContentDidScroll(*this);
}

void CollectionViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    setIsScrolling(true);
    if (auto d = delegate()) d->mediaContentWillBeginDragging(*this);
}

void CollectionViewController::scrollViewWillEndDragging(ui::ScrollView&, fnd::Point velocity, fnd::Point& target) {
    MediaContentViewController::scrollViewWillEndDragging(velocity, target);
}

void CollectionViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
    if (!decelerate) endScrolling();
}

void CollectionViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    endScrolling();
}

void CollectionViewController::endScrolling() {
    setIsScrolling(false);
    scrollingFinished();
    if (auto d = delegate()) d->mediaContentFinishedScrolling(*this);
}
