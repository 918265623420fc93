#include "Classes/Browsing/CollectionViewController.h"

#include "Classes/Browsing/CollectionCell.h"
#include "Classes/Browsing/CollectionHeaderFooter.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/LongPressGestureRecognizer.h"
#include "Platform/UIKit/TapGestureRecognizer.h"

#include <algorithm>

FND_DEFINE_CLASS(CollectionViewController, "CollectionViewController", MediaContentViewController, c) {}

CollectionViewController::CollectionViewController(FileList files) : MediaContentViewController(std::move(files)) {
    setShowTotal(true);
    setShowSearch(true);
    setupLayout();
}

CollectionViewController::~CollectionViewController() {
    if (collectionView_) {
        collectionView_->setDataSource({});
        collectionView_->setDelegate(nullptr);
    }
}

void CollectionViewController::setupLayout() {
    layout_ = std::make_shared<ui::CollectionViewFlowLayout>();
    layout_->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
}

// View ----------------------------------------------------------------------------------------------

void CollectionViewController::loadView() {
    FND_ASSERT(layout_ != nullptr, "Layout is nil");
    if (!layout_) return;
    collectionView_ = std::make_shared<ui::CollectionView>(gfx::Rect(0, 0, 700, 700), layout_);
    auto self = sharedSelf<CollectionViewController>();
    collectionView_->setDelegate(self);
    collectionView_->setDataSource(self);
    collectionView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight |
                                         ui::ViewAutoresizingFlexibleBottomMargin);
    collectionView_->setBackgroundColor(gfx::Color::clear());
    setView(collectionView_);
    setupHeader();
    setupFooter();
    registerCollectionViewCells();
    registerSupplementaryViews();
    registerDecorationViews();
    registerGestures();
}

std::shared_ptr<ui::CollectionView> CollectionViewController::collectionView() {
    view();
    return collectionView_;
}

void CollectionViewController::setupHeader() {
    if (!showSearch() || !searchBar()) return;
    searchBar()->sizeToFit();
    layout_->setHeaderReferenceSize({320, searchBar()->frame().height()});
    scrollToHideTableHeader();
}

void CollectionViewController::setupFooter() {
    if (!showTotal()) return;
    auto d = delegate();
    totalCountView_ = d ? d->mediaContentFooterView() : nullptr;
    layout_->setFooterReferenceSize({320, kFooterHeight});
    if (!totalCountView_) return;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(fnd::TargetAction(sharedSelf<CollectionViewController>(), "actionTotalSelected:",
                                     std::function<void(CollectionViewController&, fnd::Object*)>(
                                         [](CollectionViewController& me, fnd::Object* sender) {
                                             auto* g = dynamic_cast<ui::GestureRecognizer*>(sender);
                                             if (!g || g->state() != ui::GestureRecognizer::State::Ended) return;
                                             if (auto d = me.delegate())
                                                 d->mediaContentSelectedTotalCell(me, me.totalCountView_);
                                         })));
    totalCountView_->addGestureRecognizer(tap);
}

void CollectionViewController::registerSupplementaryViews() {
    if (showSearch())
        collectionView_->registerClassForSupplementaryViewOfKind<CollectionHeaderFooter>(
            ui::CollectionElementKindSectionHeader, kHeaderIdentifier);
    if (showTotal())
        collectionView_->registerClassForSupplementaryViewOfKind<CollectionHeaderFooter>(
            ui::CollectionElementKindSectionFooter, kFooterIdentifier);
}

void CollectionViewController::registerGestures() {
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->addTarget(fnd::TargetAction(sharedSelf<CollectionViewController>(), "collectionViewLongPressGesture:",
                                       std::function<void(CollectionViewController&, fnd::Object*)>(
                                           [](CollectionViewController& me, fnd::Object* sender) {
                                               if (auto* g = dynamic_cast<ui::GestureRecognizer*>(sender))
                                                   me.collectionViewLongPressGesture(*g);
                                           })));
    collectionView_->addGestureRecognizer(press);
}

void CollectionViewController::viewWillAppear(bool animated) {
    MediaContentViewController::viewWillAppear(animated);
    if (!viewHasAppeared()) scrollToHideTableHeader();
}

void CollectionViewController::viewDidAppear(bool animated) {
    if (!viewHasAppeared()) scrollToHideTableHeader();
    MediaContentViewController::viewDidAppear(animated);
}

bool CollectionViewController::atHeaderRest() const {
    const double y = collectionView_->contentOffset().y;
    return y == -collectionView_->contentInset().top || y == 0;
}

void CollectionViewController::viewWillLayoutSubviews() {
    MediaContentViewController::viewWillLayoutSubviews();
    if (interfaceIsResizing() || !collectionView_) return;
    if (view()->bounds().width() > 0 && layoutIsAfterReload_++ >= 3) return;
    adjustContentInset();
    if (atHeaderRest()) scrollToHideTableHeader();
}

// Hooks ---------------------------------------------------------------------------------------------

std::optional<CollectionCellClass> CollectionViewController::cellClassForFile(const std::shared_ptr<File>&) {
    FND_ASSERT(false, kImplementMe);
    return std::nullopt;
}

void CollectionViewController::updateCell(ui::CollectionViewCell&, const std::shared_ptr<File>& file) {
    if (auto d = delegate()) d->mediaContentWillUpdateFile(*this, file);
}

gfx::Image::Ptr CollectionViewController::thumbnailForCellForFile(const std::shared_ptr<File>& file) {
    if (auto d = delegate())
        if (auto image = d->mediaContentThumbnailForFile(*this, file)) return image;
    return file && file->isDirectory() ? emptyFolderThumbnail(file) : notAvailableYetThumbnail(file);
}

// Content -------------------------------------------------------------------------------------------

void CollectionViewController::reloadData() {
    collectionView()->reloadData();
    if (showTotal()) refreshTotalCountView();
    layoutIsAfterReload_ = 0;
    adjustContentInset();
    if (atHeaderRest()) scrollToHideTableHeader();
}

void CollectionViewController::refreshTotalCountView() {
    if (auto d = delegate()) d->mediaContentRefreshFooterView(totalCountView_);
}

void CollectionViewController::setIsTagging(bool tagging, bool animated) {
    MediaContentViewController::setIsTagging(tagging, animated);
    if (!tagging && collectionView_)
        for (const auto& cell : collectionView_->visibleCells())
            if (auto c = std::dynamic_pointer_cast<CollectionCell>(cell)) c->setIsTagged(false, animated);
    updateSearchBarForTagging();
}

bool CollectionViewController::reportRefusal(const std::optional<std::string>& reason, const char* context) {
    if (!reason) return false;
    if (auto d = delegate()) d->mediaContentDidException(*this, *reason, context);
    return true;
}

void CollectionViewController::ignoreTouchesBriefly(std::function<void()> then) {
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    fnd::RunLoop::current().performAfterDelay(kIgnoreTouchesAfterChange, [then = std::move(then)] {
        ui::Application::sharedApplication().endIgnoringInteractionEvents();
        if (then) then();
    });
}

void CollectionViewController::didAddFile(const std::shared_ptr<File>&, int index, std::function<void()> update,
                                          std::function<void()> done) {
    const int count = int(files().size());
    std::optional<ui::IndexPath> target;
    if (count > 0) target = ui::IndexPath{0, index < count - 1 ? index : count - 1};
    FND_LOG_DEBUG("CollectionViewController", "didAddFile: Files %i atIndex %i", count, index);
    std::weak_ptr<CollectionViewController> weak = sharedSelf<CollectionViewController>();
    auto finish = [weak, done] {
        if (auto self = weak.lock()) {
            self->updateSearchBarAlpha();
            self->adjustContentInset();
        }
        if (done) done();
    };
    ui::View::animateWithDuration(
        kInsertScrollDuration,
        [&] {
            if (target) scrollToIndexPath(*target, false);
        },
        [weak, index, target, update = std::move(update), finish](bool) {
            auto self = weak.lock();
            if (update) update();
            if (!self) return;
            if (!target) {
                // The collection was empty: it is built again rather than inserted into.
                self->collectionView_->reloadData();
                self->ignoreTouchesBriefly(finish);
                return;
            }
            auto reason = self->collectionView_->performBatchUpdates(
                [&] { self->collectionView_->insertItemsAtIndexPaths({ui::IndexPath{0, index}}); },
                [weak, finish](bool) {
                    if (auto me = weak.lock()) me->ignoreTouchesBriefly(finish);
                });
            self->reportRefusal(reason, "adding1");
        });
}

void CollectionViewController::didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>& indexPaths,
                                                       std::function<void()> done) {
    FND_LOG_DEBUG("CollectionViewController", "didDeleteFilesAtIndexes:");
    std::weak_ptr<CollectionViewController> weak = sharedSelf<CollectionViewController>();
    auto reason = collectionView()->performBatchUpdates(
        [&] { collectionView_->deleteItemsAtIndexPaths(indexPaths); },
        [weak, done](bool) {
            if (auto self = weak.lock()) self->adjustContentInset();
            if (done) done();
        });
    reportRefusal(reason, "deleting1");
}

void CollectionViewController::didDeleteFile(const std::shared_ptr<File>&, int index) {
    FND_LOG_DEBUG("CollectionViewController", "didDeleteFile:");
    reportRefusal(collectionView()->deleteItemsAtIndexPaths({ui::IndexPath{0, index}}), "deleting0");
}

ui::View::Ptr CollectionViewController::cellForFile(const std::shared_ptr<File>& file) {
    const auto path = indexPathForFile(file);
    if (path.row < 0 || !collectionView_) return nullptr;
    return collectionView_->cellForItemAtIndexPath(path);
}

std::optional<ui::ImageDrawing> CollectionViewController::thumbnailDrawing() {
    if (!collectionView_) return std::nullopt;
    const auto& items = files();
    for (const auto& path : collectionView_->indexPathsForVisibleItems()) {
        if (path.row < 0 || path.row >= int(items.size()) || items[std::size_t(path.row)]->isDirectory()) continue;
        auto cell = std::dynamic_pointer_cast<CollectionCell>(collectionView_->cellForItemAtIndexPath(path));
        if (cell && cell->thumbnailView() && cell->thumbnailView()->thumbImageView())
            return cell->thumbnailView()->thumbnailDrawing();
    }
    return std::nullopt;
}

void CollectionViewController::updatedFile(const std::shared_ptr<File>& file) {
    if (auto cell = std::dynamic_pointer_cast<ui::CollectionViewCell>(cellForFile(file))) updateCell(*cell, file);
}

void CollectionViewController::updateFileTagged(const std::shared_ptr<File>& file, bool animated) {
    if (auto cell = std::dynamic_pointer_cast<CollectionCell>(cellForFile(file)))
        cell->setIsTagged(file->tagged() != 0, animated);
}

fnd::Range CollectionViewController::visibleRange() {
    if (!collectionView_) return {};
    const auto items = collectionView_->indexPathsForVisibleItems();
    if (items.empty()) return {};
    int low = items.front().row;
    for (const auto& ip : items)
        low = std::min(low, ip.row);
    return {std::size_t(low), items.size()};
}

std::shared_ptr<File> CollectionViewController::firstVisibleFile() {
    const auto range = visibleRange();
    if (range.length == 0 || range.location >= files().size()) return nullptr;
    return files()[range.location];
}

// Scrolling -----------------------------------------------------------------------------------------

void CollectionViewController::scrollToFile(const std::shared_ptr<File>& file, bool animated, bool) {
    if (!file) return;
    const auto path = indexPathForFile(file);
    if (path.row >= 0 && collectionView())
        collectionView_->scrollToItemAtIndexPath(path, ui::CollectionViewScrollPositionCenteredVertically, animated);
    setHaveRestoredScrollPosition(true);
}

void CollectionViewController::scrollToIndexPath(const ui::IndexPath& indexPath, bool animated) {
    if (!collectionView_) return;
    auto first = collectionView_->layoutAttributesForItemAtIndexPath({0, 0});
    auto target = collectionView_->layoutAttributesForItemAtIndexPath(indexPath);
    if (!first || !target) return;
    const double bar = searchBar() ? searchBar()->frame().height() : 0;
    const double y = target->frame().y() - (collectionView_->contentInset().top - (bar + extraHeaderHeight())) -
                     first->frame().y();
    collectionView_->setContentOffset({0, y}, animated);
}

void CollectionViewController::scrollToHideTableHeader() {
    if (!showSearch() || haveRestoredScrollPosition() || !collectionView_) return;
    adjustContentInset();
    const double h = (searchBar() ? searchBar()->frame().height() : 0) + extraHeaderHeight();
    const double top = collectionView_->contentInset().top;
    FND_LOG_DEBUG("CollectionViewController", "header height %f, top inset %f", h, top);
    ignoreScroll_ = true;
    collectionView_->setContentOffset({0, h - top});
    ignoreScroll_ = false;
}

void CollectionViewController::setScrollOffset(fnd::Point offset, bool animated) {
    if (!collectionView_) return;
    if (animated) setIsScrolling(true);
    collectionView_->setContentOffset(offset, animated);
}

void CollectionViewController::scrollViewDidScroll(ui::ScrollView&) {
    contentDidScroll();
}

void CollectionViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (auto d = delegate()) d->mediaContentWillBeginDragging(*this);
    setIsScrolling(true);
}

void CollectionViewController::scrollViewWillEndDragging(ui::ScrollView&, fnd::Point velocity, fnd::Point& target) {
    MediaContentViewController::scrollViewWillEndDragging(velocity, target);
}

void CollectionViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
    if (!decelerate) contentDidEndScrolling();
}

void CollectionViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    contentDidEndScrolling();
}

void CollectionViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    setIsScrolling(false);
}

// Collection ----------------------------------------------------------------------------------------

int CollectionViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int) {
    return int(files().size());
}

std::shared_ptr<ui::CollectionViewCell> CollectionViewController::getCellForIndexPath(const ui::IndexPath& indexPath) {
    const auto file = fileAtIndexPath(indexPath);
    auto cls = cellClassForFile(file);
    if (!cls) return nullptr;
    return collectionView_->dequeueReusableCellWithReuseIdentifier(cls->defaultReuseIdentifier(), indexPath);
}

std::shared_ptr<ui::CollectionViewCell> CollectionViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView&, const ui::IndexPath& indexPath) {
    auto cell = getCellForIndexPath(indexPath);
    if (cell && indexPath.row < int(files().size())) updateCell(*cell, fileAtIndexPath(indexPath));
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> CollectionViewController::collectionViewViewForSupplementaryElementOfKind(
    ui::CollectionView& cv, const std::string& kind, const ui::IndexPath& indexPath) {
    if (kind == ui::CollectionElementKindSectionFooter && showTotal()) {
        auto footer = std::dynamic_pointer_cast<CollectionHeaderFooter>(
            cv.dequeueReusableSupplementaryViewOfKind(kind, kFooterIdentifier, indexPath));
        refreshTotalCountView();
        if (footer) footer->setView(totalCountView_);
        if (!viewHasAppeared()) scrollToHideTableHeader();
        return footer;
    }
    if (kind == ui::CollectionElementKindSectionHeader && showSearch()) {
        auto header = std::dynamic_pointer_cast<CollectionHeaderFooter>(
            cv.dequeueReusableSupplementaryViewOfKind(kind, kHeaderIdentifier, indexPath));
        if (header) header->setView(searchBar());
        return header;
    }
    return nullptr;
}

std::optional<gfx::Size> CollectionViewController::collectionViewSizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath& indexPath) {
    const auto file = fileAtIndexPath(indexPath);
    auto cls = cellClassForFile(file);
    return cls ? cls->preferredSizeForFile(file) : gfx::Size{};
}

std::optional<gfx::EdgeInsets> CollectionViewController::collectionViewInsetForSectionAtIndex(ui::CollectionView&,
                                                                                             ui::CollectionViewLayout&,
                                                                                             int) {
    return gfx::EdgeInsets{6, 6, 0, 6};
}

std::optional<gfx::Size> CollectionViewController::collectionViewReferenceSizeForHeaderInSection(
    ui::CollectionView&, ui::CollectionViewLayout&, int) {
    if (!showSearch() || !searchBar()) return gfx::Size{};
    searchBar()->sizeToFit();
    return gfx::Size{0, searchBar()->frame().height()};
}

void CollectionViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                      const ui::IndexPath& indexPath) {
    if (indexPath.row >= int(files().size())) return;
    if (auto d = delegate()) d->mediaContentSelectedFile(*this, fileAtIndexPath(indexPath), indexPath.row);
}

void CollectionViewController::collectionViewLongPressGesture(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizer::State::Began || !collectionView_) return;
    auto path = collectionView_->indexPathForItemAtPoint(recognizer.locationInView(collectionView_.get()));
    if (!path) return;
    auto file = fileAtIndexPath(*path);
    ui::View::Ptr cell = collectionView_->cellForItemAtIndexPath(*path);
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    std::weak_ptr<CollectionViewController> weak = sharedSelf<CollectionViewController>();
    fnd::RunLoop::main().perform([weak, file, cell] {
        if (auto self = weak.lock())
            if (auto d = self->delegate()) d->mediaContentSelectedFileLongPress(*self, file, cell);
        ui::Application::sharedApplication().endIgnoringInteractionEvents();
    });
}
