#include "Platform/UIKit/CollectionView.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::CollectionView, "UICollectionView", ui::ScrollView, c) {}

namespace ui {
namespace {

std::string queueName(int category, const std::string& kind, const std::string& identifier) {
    switch (CollectionElementCategory(category)) {
    case CollectionElementCategory::Cell:
        return "cell:" + identifier;
    case CollectionElementCategory::SupplementaryView:
        return "supplementary:" + kind + ":" + identifier;
    case CollectionElementCategory::DecorationView:
        return "decoration:" + kind;
    }
    return {};
}

std::string describe(const IndexPath& ip) {
    return "(" + std::to_string(ip.section) + ", " + std::to_string(ip.row) + ")";
}

} // namespace

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout) : ScrollView(frame) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(gfx::Color(0, 0, 0));
    setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView() {
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    FND_ASSERT(layout != nullptr, "UICollectionView must be initialized with a non-nil layout parameter");
    if (!layout || layout == layout_) return;
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    // The new layout may place other elements: every view is made again.
    auto old = std::move(visible_);
    visible_.clear();
    for (auto& [key, shown] : old)
        recycle(key, shown.view);
    // Decorations belong to their layout.
    std::erase_if(reusable_, [](const auto& entry) { return entry.first.starts_with("decoration:"); });
    layout_->invalidateLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    if (layout_) layout_->invalidateLayout();
}

// Classes and reuse -------------------------------------------------------------------------------

void CollectionView::registerCellWithReuseIdentifier(const std::string& identifier, ViewFactory factory) {
    cellClasses_[identifier] = std::move(factory);
}

void CollectionView::registerSupplementaryViewOfKind(const std::string& kind, const std::string& identifier,
                                                     ViewFactory factory) {
    supplementaryClasses_[{kind, identifier}] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                          const IndexPath& ip) {
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(
            takeReusable(queueName(int(CollectionElementCategory::Cell), {}, identifier))))
        return cell;
    auto it = cellClasses_.find(identifier);
    FND_ASSERT(it != cellClasses_.end(), "could not dequeue a view of kind: UICollectionElementKindCell with "
                                         "identifier " + identifier + " - must register a class for the identifier");
    if (it == cellClasses_.end()) return nullptr;
    prepareIfNeeded();
    auto a = layout_->layoutAttributesForItemAtIndexPath(ip);
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(it->second(a ? a->frame() : Rect()));
    FND_ASSERT(cell != nullptr, "The class registered for " + identifier + " is not a collection view cell");
    if (cell) cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<CollectionReusableView>
CollectionView::dequeueReusableSupplementaryViewOfKind(const std::string& kind, const std::string& identifier,
                                                       const IndexPath& ip) {
    if (auto view = takeReusable(queueName(int(CollectionElementCategory::SupplementaryView), kind, identifier)))
        return view;
    auto it = supplementaryClasses_.find({kind, identifier});
    FND_ASSERT(it != supplementaryClasses_.end(), "could not dequeue a view of kind: " + kind + " with identifier " +
                                                      identifier + " - must register a class for the identifier");
    if (it == supplementaryClasses_.end()) return nullptr;
    prepareIfNeeded();
    auto a = layout_->layoutAttributesForSupplementaryViewOfKind(kind, ip);
    auto view = it->second(a ? a->frame() : Rect());
    if (view) view->setReuseIdentifier(identifier);
    return view;
}

// Data --------------------------------------------------------------------------------------------

std::vector<int> CollectionView::countsFromDataSource() {
    std::vector<int> counts;
    auto ds = dataSource();
    const int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    for (int s = 0; s < sections; ++s)
        counts.push_back(std::max(0, ds->collectionViewNumberOfItemsInSection(*this, s)));
    return counts;
}

void CollectionView::ensureLoaded() {
    if (!loaded_) reloadData();
}

void CollectionView::reloadData() {
    auto old = std::move(visible_);
    visible_.clear();
    for (auto& [key, shown] : old)
        recycle(key, shown.view);
    pressed_.reset();
    loaded_ = true;
    counts_ = countsFromDataSource();
    std::erase_if(selected_, [&](const IndexPath& ip) {
        return ip.section >= int(counts_.size()) || ip.row >= counts_[std::size_t(ip.section)];
    });
    layout_->invalidateLayout();
}

int CollectionView::numberOfSections() {
    ensureLoaded();
    return int(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= int(counts_.size())) return 0;
    return counts_[std::size_t(section)];
}

void CollectionView::prepareIfNeeded() {
    ensureLoaded();
    layout_->collectionView_ = this;
    if (!layout_->invalid_) return;
    layout_->invalid_ = false;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
}

std::optional<std::string> CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& ips) {
    if (batch_) {
        batch_->inserted.insert(batch_->inserted.end(), ips.begin(), ips.end());
        return std::nullopt;
    }
    return performBatchUpdates([&] { batch_->inserted = ips; });
}

std::optional<std::string> CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& ips) {
    if (batch_) {
        batch_->deleted.insert(batch_->deleted.end(), ips.begin(), ips.end());
        return std::nullopt;
    }
    return performBatchUpdates([&] { batch_->deleted = ips; });
}

std::optional<std::string> CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                                               std::function<void(bool)> completion) {
    ensureLoaded();
    if (batch_) {
        // Nested: the inner block joins the outer batch.
        if (updates) updates();
        return std::nullopt;
    }
    batch_ = Batch{};
    if (updates) updates();
    Batch batch = std::move(*batch_);
    batch_.reset();
    return commit(batch, std::move(completion));
}

std::optional<std::string> CollectionView::commit(const Batch& batch, std::function<void(bool)> completion) {
    const std::vector<int> before = counts_;
    const std::vector<int> after = countsFromDataSource();
    if (after.size() != before.size())
        return "Invalid update: invalid number of sections. The number of sections after the update (" +
               std::to_string(after.size()) + ") must be equal to the number before it (" +
               std::to_string(before.size()) + ")";
    std::vector<std::set<int>> deleted(before.size()), inserted(before.size());
    for (const auto& ip : batch.deleted) {
        if (ip.section < 0 || ip.section >= int(before.size()) || ip.row < 0 ||
            ip.row >= before[std::size_t(ip.section)])
            return "Invalid update: attempt to delete item " + describe(ip) + ", which does not exist";
        if (!deleted[std::size_t(ip.section)].insert(ip.row).second)
            return "Invalid update: attempt to delete item " + describe(ip) + " twice";
    }
    for (const auto& ip : batch.inserted) {
        if (ip.section < 0 || ip.section >= int(after.size()) || ip.row < 0 ||
            ip.row >= after[std::size_t(ip.section)])
            return "Invalid update: attempt to insert item " + describe(ip) + ", but there are only " +
                   std::to_string(ip.section >= 0 && ip.section < int(after.size()) ? after[std::size_t(ip.section)] : 0) +
                   " items after the update";
        if (!inserted[std::size_t(ip.section)].insert(ip.row).second)
            return "Invalid update: attempt to insert item " + describe(ip) + " twice";
    }
    for (std::size_t s = 0; s < before.size(); ++s) {
        const int expected = before[s] - int(deleted[s].size()) + int(inserted[s].size());
        if (after[s] != expected)
            return "Invalid update: invalid number of items in section " + std::to_string(s) +
                   ". The number of items after the update (" + std::to_string(after[s]) +
                   ") must be equal to the number before it (" + std::to_string(before[s]) +
                   "), plus or minus the number inserted or deleted (" + std::to_string(inserted[s].size()) +
                   " inserted, " + std::to_string(deleted[s].size()) + " deleted)";
    }

    // Where each old item went.
    std::map<IndexPath, IndexPath> moved;
    for (std::size_t s = 0; s < before.size(); ++s) {
        std::vector<std::optional<int>> origin;
        for (int r = 0; r < before[s]; ++r)
            if (!deleted[s].count(r)) origin.push_back(r);
        for (int r : inserted[s])
            origin.insert(origin.begin() + std::min<std::ptrdiff_t>(r, std::ptrdiff_t(origin.size())), std::nullopt);
        for (std::size_t r = 0; r < origin.size(); ++r)
            if (origin[r]) moved[IndexPath{int(s), *origin[r]}] = IndexPath{int(s), int(r)};
    }
    counts_ = after;
    pressed_.reset();
    std::set<IndexPath> selected;
    for (const auto& ip : selected_)
        if (auto it = moved.find(ip); it != moved.end()) selected.insert(it->second);
    selected_ = std::move(selected);

    // Cells follow their items; other views are made again for the new layout.
    std::map<Key, Shown> kept;
    std::vector<std::pair<Key, std::shared_ptr<CollectionReusableView>>> leaving;
    for (auto& [key, shown] : visible_) {
        if (std::get<0>(key) != int(CollectionElementCategory::Cell)) {
            recycle(key, shown.view);
            continue;
        }
        auto it = moved.find(std::get<2>(key));
        if (it == moved.end()) {
            leaving.emplace_back(key, shown.view);
            continue;
        }
        kept[{std::get<0>(key), std::get<1>(key), it->second}] = shown;
    }
    visible_ = std::move(kept);
    layout_->invalid_ = true;
    prepareIfNeeded();

    std::weak_ptr<CollectionView> weak = sharedSelf<CollectionView>();
    View::animateWithDuration(
        kUpdateDuration,
        [&] {
            for (auto& [key, shown] : visible_)
                if (auto a = layout_->layoutAttributesForItemAtIndexPath(std::get<2>(key))) {
                    shown.view->applyLayoutAttributes(*a);
                    shown.attributes = a;
                }
            for (auto& [key, view] : leaving)
                view->setAlpha(0);
        },
        [weak, leaving, completion = std::move(completion)](bool finished) {
            auto self = weak.lock();
            for (const auto& [key, view] : leaving)
                if (self)
                    self->recycle(key, view);
                else
                    view->removeFromSuperview();
            if (completion) completion(finished);
        });
    tile(true);
    return std::nullopt;
}

// Showing -----------------------------------------------------------------------------------------

CollectionView::Key CollectionView::keyOf(const CollectionViewLayoutAttributes& a) {
    return {int(a.representedElementCategory()), a.representedElementKind().value_or(""), a.indexPath()};
}

bool CollectionView::sameLook(const CollectionViewLayoutAttributes& a, const CollectionViewLayoutAttributes& b) {
    return a.frame() == b.frame() && a.transform3D() == b.transform3D() && a.alpha() == b.alpha() &&
           a.isHidden() == b.isHidden() && a.zIndex() == b.zIndex();
}

std::shared_ptr<CollectionReusableView> CollectionView::makeView(const CollectionViewLayoutAttributes& a) {
    auto ds = dataSource();
    switch (a.representedElementCategory()) {
    case CollectionElementCategory::Cell: {
        auto cell = ds ? ds->collectionViewCellForItemAtIndexPath(*this, a.indexPath()) : nullptr;
        FND_ASSERT(cell != nullptr, "the collection view's data source did not return a valid cell");
        return cell;
    }
    case CollectionElementCategory::SupplementaryView:
        return ds ? ds->collectionViewViewForSupplementaryElementOfKind(*this, a.representedElementKind().value_or(""),
                                                                       a.indexPath())
                  : nullptr;
    case CollectionElementCategory::DecorationView: {
        const std::string kind = a.representedElementKind().value_or("");
        auto factory = layout_->decorationViewFactory(kind);
        if (!factory) return nullptr;
        if (auto view = takeReusable(queueName(int(CollectionElementCategory::DecorationView), kind, {})))
            return view;
        return factory(a.frame());
    }
    }
    return nullptr;
}

std::shared_ptr<CollectionReusableView> CollectionView::takeReusable(const std::string& queueName) {
    auto it = reusable_.find(queueName);
    if (it == reusable_.end() || it->second.empty()) return nullptr;
    auto view = std::move(it->second.back());
    it->second.pop_back();
    view->prepareForReuse();
    return view;
}

void CollectionView::recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view) {
    if (!view) return;
    view->removeFromSuperview();
    view->setAlpha(1);
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view)) cell->setHighlighted(false);
    const int category = std::get<0>(key);
    if (category != int(CollectionElementCategory::DecorationView) && view->reuseIdentifier().empty()) return;
    reusable_[queueName(category, std::get<1>(key), view->reuseIdentifier())].push_back(view);
}

void CollectionView::tile(bool fadeIn) {
    prepareIfNeeded();
    auto attributes = layout_->layoutAttributesForElementsInRect(bounds());
    std::map<Key, CollectionViewLayoutAttributes::Ptr> wanted;
    std::vector<Key> order;
    for (auto& a : attributes) {
        if (!a) continue;
        if (a->representedElementCategory() == CollectionElementCategory::Cell) {
            const IndexPath ip = a->indexPath();
            if (ip.section < 0 || ip.section >= int(counts_.size()) || ip.row < 0 ||
                ip.row >= counts_[std::size_t(ip.section)])
                continue;
        }
        Key key = keyOf(*a);
        if (wanted.emplace(key, a).second) order.push_back(std::move(key));
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        auto key = it->first;
        auto view = it->second.view;
        it = visible_.erase(it);
        recycle(key, view);
    }
    bool added = false;
    for (const auto& key : order) {
        const auto& a = wanted[key];
        if (auto it = visible_.find(key); it != visible_.end()) {
            if (!it->second.attributes || !sameLook(*it->second.attributes, *a)) {
                const bool reorder = !it->second.attributes || it->second.attributes->zIndex() != a->zIndex();
                it->second.view->applyLayoutAttributes(*a);
                it->second.attributes = a;
                added = added || reorder;
            }
            continue;
        }
        auto view = makeView(*a);
        if (!view) continue;
        view->applyLayoutAttributes(*a);
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view))
            cell->setSelected(selected_.count(a->indexPath()) > 0);
        addSubview(view);
        visible_[key] = {view, a};
        added = true;
        if (fadeIn && std::get<0>(key) == int(CollectionElementCategory::Cell)) {
            view->setAlpha(0);
            const double alpha = a->alpha();
            View::animateWithDuration(kUpdateDuration, [&] { view->setAlpha(alpha); });
        }
    }
    if (added) orderViews();
}

void CollectionView::orderViews() {
    std::vector<const Shown*> shown;
    for (const auto& [key, s] : visible_)
        shown.push_back(&s);
    auto rank = [](const Shown* s) {
        switch (s->attributes->representedElementCategory()) {
        case CollectionElementCategory::DecorationView:
            return 0;
        case CollectionElementCategory::Cell:
            return 1;
        default:
            return 2;
        }
    };
    std::stable_sort(shown.begin(), shown.end(), [&](const Shown* a, const Shown* b) {
        if (a->attributes->zIndex() != b->attributes->zIndex()) return a->attributes->zIndex() < b->attributes->zIndex();
        return rank(a) < rank(b);
    });
    for (std::size_t i = 0; i < shown.size(); ++i)
        insertSubviewAtIndex(shown[i]->view, i);
}

void CollectionView::layoutSubviews() {
    ensureLoaded();
    const Rect b = bounds();
    if (b != laidOutBounds_ && !layout_->invalid_ && layout_->shouldInvalidateLayoutForBoundsChange(b))
        layout_->invalid_ = true;
    laidOutBounds_ = b;
    tile();
    ScrollView::layoutSubviews();
}

// Elements on screen ------------------------------------------------------------------------------

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) {
    layoutIfNeeded();
    tile();
    return shownCell(ip);
}

std::shared_ptr<CollectionViewCell> CollectionView::shownCell(const IndexPath& ip) const {
    auto it = visible_.find(Key{int(CollectionElementCategory::Cell), "", ip});
    return it == visible_.end() ? nullptr : std::dynamic_pointer_cast<CollectionViewCell>(it->second.view);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    layoutIfNeeded();
    tile();
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (const auto& [key, shown] : visible_)
        if (std::get<0>(key) == int(CollectionElementCategory::Cell))
            if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(shown.view)) out.push_back(cell);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    tile();
    std::vector<IndexPath> out;
    for (const auto& [key, shown] : visible_)
        if (std::get<0>(key) == int(CollectionElementCategory::Cell)) out.push_back(std::get<2>(key));
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    for (const auto& [key, shown] : visible_)
        if (shown.view.get() == cell && std::get<0>(key) == int(CollectionElementCategory::Cell))
            return std::get<2>(key);
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    prepareIfNeeded();
    std::optional<IndexPath> found;
    int z = 0;
    for (const auto& a : layout_->layoutAttributesForElementsInRect(Rect(p.x, p.y, 1, 1))) {
        if (!a || a->representedElementCategory() != CollectionElementCategory::Cell || a->isHidden()) continue;
        if (!a->frame().contains(p)) continue;
        if (!found || a->zIndex() >= z) {
            found = a->indexPath();
            z = a->zIndex();
        }
    }
    return found;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleSupplementaryViewsOfKind(const std::string& kind) {
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionReusableView>> out;
    for (const auto& [key, shown] : visible_)
        if (std::get<0>(key) == int(CollectionElementCategory::SupplementaryView) && std::get<1>(key) == kind)
            out.push_back(shown.view);
    return out;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleDecorationViewsOfKind(const std::string& kind) {
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionReusableView>> out;
    for (const auto& [key, shown] : visible_)
        if (std::get<0>(key) == int(CollectionElementCategory::DecorationView) && std::get<1>(key) == kind)
            out.push_back(shown.view);
    return out;
}

CollectionViewLayoutAttributes::Ptr CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& ip) {
    prepareIfNeeded();
    return layout_->layoutAttributesForItemAtIndexPath(ip);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& ip, unsigned position, bool animated) {
    auto a = layoutAttributesForItemAtIndexPath(ip);
    if (!a) return;
    const Rect f = a->frame(), b = bounds();
    const gfx::EdgeInsets in = contentInset();
    Point target = b.origin;
    if (position & CollectionViewScrollPositionTop)
        target.y = f.minY() - in.top;
    else if (position & CollectionViewScrollPositionCenteredVertically)
        target.y = f.midY() - b.height() / 2;
    else if (position & CollectionViewScrollPositionBottom)
        target.y = f.maxY() - b.height() + in.bottom;
    if (position & CollectionViewScrollPositionLeft)
        target.x = f.minX() - in.left;
    else if (position & CollectionViewScrollPositionCenteredHorizontally)
        target.x = f.midX() - b.width() / 2;
    else if (position & CollectionViewScrollPositionRight)
        target.x = f.maxX() - b.width() + in.right;
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    target = {std::clamp(target.x, lo.x, std::max(lo.x, hi.x)), std::clamp(target.y, lo.y, std::max(lo.y, hi.y))};
    setContentOffset(target, animated);
}

// Selection ---------------------------------------------------------------------------------------

void CollectionView::selectItemAtIndexPath(const IndexPath& ip, bool animated, unsigned position) {
    for (const auto& old : std::vector<IndexPath>(selected_.begin(), selected_.end()))
        if (old != ip) deselectItemAtIndexPath(old, false);
    selected_.insert(ip);
    if (auto cell = shownCell(ip)) cell->setSelected(true);
    if (position != CollectionViewScrollPositionNone) scrollToItemAtIndexPath(ip, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool) {
    if (!selected_.erase(ip)) return;
    if (auto cell = shownCell(ip)) cell->setSelected(false);
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event*) {
    pressed_.reset();
    if (!allowsSelection_ || touches.empty()) return;
    pressed_ = indexPathForItemAtPoint(touches.front()->locationInView(this));
    if (!pressed_) return;
    if (auto cell = shownCell(*pressed_)) cell->setHighlighted(true);
}

void CollectionView::touchesEnded(const TouchSet&, const Event*) {
    if (!pressed_) return;
    const IndexPath ip = *pressed_;
    pressed_.reset();
    if (auto cell = shownCell(ip)) cell->setHighlighted(false);
    auto d = delegate();
    if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, ip)) return;
    for (const auto& old : std::vector<IndexPath>(selected_.begin(), selected_.end()))
        if (old != ip) {
            deselectItemAtIndexPath(old, false);
            if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, old);
        }
    selectItemAtIndexPath(ip, false, CollectionViewScrollPositionNone);
    if (d) d->collectionViewDidSelectItemAtIndexPath(*this, ip);
}

void CollectionView::touchesCancelled(const TouchSet&, const Event*) {
    if (!pressed_) return;
    if (auto cell = shownCell(*pressed_)) cell->setHighlighted(false);
    pressed_.reset();
}

} // namespace ui
