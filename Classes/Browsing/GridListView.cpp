#include "Classes/Browsing/GridListView.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/TotalCountView.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(GridListView, "GridListView", ui::View, c) {
    c.factory();
    c.setter("setScrollViewBackgroundColor:", &GridListView::setScrollViewBackgroundColor);
    c.setter("setScrollViewBackgroundColorLandscape:", &GridListView::setScrollViewBackgroundColorLandscape);
    c.setter("setPaddingBottom:", &GridListView::setPaddingBottom);
}

GridListView::GridListView(gfx::Rect frame) : View(frame) {
    setUserInteractionEnabled(true);
    setBackgroundColor(std::nullopt);
    scrollView_ = std::make_shared<ui::ScrollView>();
    scrollView_->setScrollEnabled(true);
    scrollView_->setBackgroundColor(scrollViewBackgroundColor_);
    scrollView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    scrollView_->setOpaque(true);
    addSubview(scrollView_);
    totalCountView_ = std::make_shared<TotalCountView>();
    totalCountView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, MediaContentViewController::kUIResizeStart, nullptr,
                       [this](const fnd::Notification&) { startUIResize(); });
    center.addObserver(this, MediaContentViewController::kUIResizeEnd, nullptr,
                       [this](const fnd::Notification&) { endUIResize(); });
}

GridListView::~GridListView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    for (const auto& item : visibleItems_) {
        item->setDelegate({});
        item->cancelTouch();
    }
}

// Geometry ------------------------------------------------------------------------------------------

void GridListView::refreshScrollViewSize() {
    auto d = delegate();
    numberOfItems_ = d ? std::max(0, d->numberOfItemsInListView(*this)) : 0;
    itemSize_ = d ? d->listViewSizeForItemAtIndex(*this, 0) : gfx::Size{};
    const double W = bounds().width(), H = bounds().height();
    const bool usable = std::isfinite(itemSize_.width) && std::isfinite(itemSize_.height) && itemSize_.width > 0 &&
                        itemSize_.height > 0;
    itemsPerRow_ = usable ? int(std::floor((W + 1) / itemSize_.width)) : 0;
    if (!laysOut()) {
        // Nothing fits: an empty grid with its footer, and no division by the size.
        itemsToShow_ = 0;
        scrollView_->setContentSize({W, H + 10 + kFooterRoom + paddingBottom_});
        return;
    }
    double h = itemSize_.height * (numberOfItems_ + itemsPerRow_) / itemsPerRow_;
    if (h < H) h = H + 10;
    h += kFooterRoom + paddingBottom_;
    scrollView_->setContentSize({W, h});
    itemsToShow_ = int(std::floor(itemsPerRow_ * (1 + H / itemSize_.height)));
}

gfx::Rect GridListView::frameForView(const GridItemView*, int index) const {
    if (!laysOut()) return {};
    const int row = index / itemsPerRow_;
    const int column = index - row * itemsPerRow_;
    const double contentWidth = scrollView_->contentSize().width;
    const double x = std::round((contentWidth - itemSize_.width * itemsPerRow_) / 2 + itemSize_.width * column);
    const double y = std::round(row * itemSize_.height);
    return gfx::Rect(x, y, itemSize_.width, itemSize_.height);
}

void GridListView::updateStartIndex() {
    if (!laysOut()) {
        currentRowIndex_ = currentStartIndex_ = 0;
        return;
    }
    currentRowIndex_ = std::max(0, int(std::floor(scrollView_->contentOffset().y / itemSize_.height)));
    currentStartIndex_ = currentRowIndex_ * itemsPerRow_;
}

// Items ---------------------------------------------------------------------------------------------

void GridListView::retire(const std::shared_ptr<GridItemView>& item) {
    item->setHidden(true);
    if (!item->reuseIdentifier().empty()) queueItems_.push_back(item);
}

void GridListView::updateCells() {
    const bool any = laysOut();
    const int first = currentStartIndex_, last = currentStartIndex_ + itemsToShow_ + 1;
    for (auto it = visibleItems_.begin(); it != visibleItems_.end();) {
        const int index = (*it)->index();
        if (any && index >= first && index <= last) {
            ++it;
            continue;
        }
        auto item = *it;
        it = visibleItems_.erase(it);
        retire(item);
    }
    auto d = delegate();
    if (any && d) {
        std::weak_ptr<GridItemViewDelegate> self = sharedSelf<GridListView>();
        for (int index = first; index <= last && index < numberOfItems_; ++index) {
            if (itemAtIndex(index)) continue;
            auto item = d->listViewItemForIndex(*this, index);
            if (!item) continue;
            item->setDelegate(self);
            item->setIndex(index);
            item->setHidden(false);
            if (!item->superview()) scrollView_->addSubview(item);
            visibleItems_.push_back(item);
        }
    }
    if (totalCountView_->superview()) scrollView_->bringSubviewToFront(totalCountView_);
}

void GridListView::layoutCurrentViews() {
    bool lastReframed = false;
    std::optional<gfx::Rect> lastFrame;
    for (const auto& item : visibleItems_) {
        const gfx::Rect f = frameForView(item.get(), item->index());
        if (item->frame() == f) continue;
        item->setFrame(f);
        if (item->index() == numberOfItems_ - 1) lastReframed = true;
        lastFrame = f;
    }
    const double W = bounds().width();
    if (DeviceType::isiPadUI()) {
        totalCountView_->setFrame(
            gfx::integral(gfx::Rect(0, scrollView_->contentSize().height - kFooterRoom, W, kFooterHeight)));
    } else if (lastReframed && lastFrame) {
        totalCountView_->setFrame(gfx::Rect(0, lastFrame->y() + lastFrame->height() + 10, W, kFooterHeight));
    }
}

void GridListView::layoutSubviews() {
    if (uiIsResizing_) return;
    if (scrollView_->frame().size != bounds().size) doneInitialLayout_ = false;
    if (doneInitialLayout_) return;
    if (auto self = sharedSelf<GridListView>()) scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
    const gfx::Rect f = frame();
    scrollView_->setBackgroundColor(f.width() < f.height() ? scrollViewBackgroundColor_
                                                           : scrollViewBackgroundColorLandscape_);
    scrollView_->setFrame(bounds());
    if (!totalCountView_->superview()) scrollView_->addSubview(totalCountView_);
    refreshScrollViewSize();
    updateStartIndex();
    updateCells();
    layoutCurrentViews();
    doneInitialLayout_ = true;
    if (firstView_) {
        scrollView_->setContentOffset(contentOffset_);
        firstView_ = false;
    }
}

void GridListView::reloadData() {
    for (const auto& item : visibleItems_)
        retire(item);
    visibleItems_.clear();
    refreshScrollViewSize();
    updateStartIndex();
    updateCells();
    layoutCurrentViews();
}

std::shared_ptr<GridItemView> GridListView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = std::find_if(queueItems_.begin(), queueItems_.end(),
                           [&](const auto& item) { return item->reuseIdentifier() == identifier; });
    if (it == queueItems_.end()) return nullptr;
    auto item = *it;
    queueItems_.erase(it);
    item->setIndex(-1);
    return item;
}

std::shared_ptr<GridItemView> GridListView::itemAtIndex(int index) const {
    for (const auto& item : visibleItems_)
        if (item->index() == index) return item;
    return nullptr;
}

void GridListView::highlightItemAtIndex(int index, bool animated) {
    if (!allowHighlighting_) return;
    for (const auto& item : visibleItems_)
        item->setSelected(item->index() == index, animated);
}

// Resizing and scrolling ------------------------------------------------------------------------------

void GridListView::startUIResize() {
    uiIsResizing_ = true;
}

void GridListView::endUIResize() {
    uiIsResizing_ = false;
    doneInitialLayout_ = false;
    ui::View::animateWithDuration(0.3, [this] {
        setNeedsLayout();
        layoutIfNeeded();
    });
}

void GridListView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (uiIsResizing_ || !laysOut()) return;
    const int row = std::max(0, int(std::floor(scrollView.contentOffset().y / itemSize_.height)));
    if (row == currentRowIndex_) return;
    currentRowIndex_ = row;
    currentStartIndex_ = row * itemsPerRow_;
    updateCells();
    layoutCurrentViews();
}

// Item events -----------------------------------------------------------------------------------------

void GridListView::itemSelected(GridItemView& item) {
    auto d = delegate();
    if (!d || !d->listViewCanSelectItemAtIndex(*this, item.index())) return;
    const int index = item.index();
    highlightItemAtIndex(index, true);
    d->listViewDidSelectItemAtIndex(*this, index);
}

void GridListView::itemSelectedLongPress(GridItemView& item) {
    auto d = delegate();
    if (!d || !d->listViewCanSelectItemAtIndex(*this, item.index())) return;
    d->listViewDidLongSelectItemAtIndex(*this, item.index());
}

void GridListView::deleteItem(GridItemView& item) {
    if (auto d = delegate()) d->listViewDeleteItemAtIndex(*this, item.index());
}

void GridListView::editItem(GridItemView& item) {
    if (auto d = delegate()) d->listViewEditItemAtIndex(*this, item.index());
}

void GridListView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    if (auto d = delegate()) d->listViewWasTouched(*this);
    View::touchesEnded(touches, event);
}
