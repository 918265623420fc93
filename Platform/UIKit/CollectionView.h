#pragma once
// A collection view: a scroll view of cells placed by a layout (a subclass of CollectionViewLayout,
// usually the flow layout), in sections, with supplementary views (section headers and footers)
// from the data source and decoration views from the layout.
//
// Views are made from classes registered by reuse identifier (cells), by kind and identifier
// (supplementary views) or, in the layout, by kind (decorations). Only the elements on screen have
// views: as the view scrolls, those that leave it are kept by identifier and handed out again by
// the dequeue calls, after prepareForReuse. Dequeuing an identifier that has no class is a
// programming error (an assertion), answered with null.
//
// The item counts are read from the data source at a reload and after each update. Inserting and
// deleting items (alone, or several in one batch) must agree with the data source: after the
// batch, each section's count must be the count before it, less the deleted items, plus the
// inserted ones, and every index path must name an item that existed (deleted) or exists
// (inserted). An update that disagrees changes nothing and returns its reason; one that agrees
// returns none, moves the items on screen to their new places (0.3 s), and calls the batch's
// completion when that ends. A refused batch never calls its completion.
//
// Selection: a tap on an item the delegate lets select selects it (one at a time) and tells the
// delegate.
//
// Main thread only.

#include "Platform/UIKit/CollectionViewCell.h"
#include "Platform/UIKit/CollectionViewLayout.h"
#include "Platform/UIKit/IndexPath.h"
#include "Platform/UIKit/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace ui {

class CollectionView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfSectionsInCollectionView(CollectionView& collectionView) {
        (void)collectionView;
        return 1;
    }
    virtual int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                     const IndexPath& indexPath) = 0;
    // Null shows nothing for the element.
    virtual std::shared_ptr<CollectionReusableView>
    collectionViewViewForSupplementaryElementOfKind(CollectionView& collectionView, const std::string& kind,
                                                    const IndexPath& indexPath) {
        (void)collectionView, (void)kind, (void)indexPath;
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
        (void)collectionView, (void)indexPath;
        return true;
    }
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
        (void)collectionView, (void)indexPath;
    }
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {
        (void)collectionView, (void)indexPath;
    }
};

// Where an item ends up when scrolled to; one vertical and one horizontal value may be combined.
enum CollectionViewScrollPosition : unsigned {
    CollectionViewScrollPositionNone = 0,
    CollectionViewScrollPositionTop = 1 << 0,
    CollectionViewScrollPositionCenteredVertically = 1 << 1,
    CollectionViewScrollPositionBottom = 1 << 2,
    CollectionViewScrollPositionLeft = 1 << 3,
    CollectionViewScrollPositionCenteredHorizontally = 1 << 4,
    CollectionViewScrollPositionRight = 1 << 5,
};

class CollectionView : public ScrollView {
    FND_OBJECT()
public:
    using ViewFactory = CollectionViewLayout::ViewFactory;
    static constexpr double kUpdateDuration = 0.3;

    CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate);

    // --- Classes and reuse -------------------------------------------------------------------------

    template <class T> void registerClassForCellWithReuseIdentifier(const std::string& identifier) {
        registerCellWithReuseIdentifier(identifier, [](const Rect& f) { return std::make_shared<T>(f); });
    }
    void registerCellWithReuseIdentifier(const std::string& identifier, ViewFactory factory);
    template <class T>
    void registerClassForSupplementaryViewOfKind(const std::string& kind, const std::string& identifier) {
        registerSupplementaryViewOfKind(kind, identifier, [](const Rect& f) { return std::make_shared<T>(f); });
    }
    void registerSupplementaryViewOfKind(const std::string& kind, const std::string& identifier, ViewFactory factory);
    // A kept cell, or a new one of the registered class; null (and an assertion) without a class.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                               const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                   const std::string& identifier,
                                                                                   const IndexPath& indexPath);

    // --- Data ----------------------------------------------------------------------------------------

    // Forgets every view on screen and reads the counts again; the layout follows on the next pass.
    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);

    // Each returns the reason when the change disagrees with the data source, none when applied.
    std::optional<std::string> performBatchUpdates(const std::function<void()>& updates,
                                                   std::function<void(bool finished)> completion = {});
    std::optional<std::string> insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    std::optional<std::string> deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);

    // --- Elements on screen --------------------------------------------------------------------------

    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    // The item under a point of the content; none between items.
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    // The supplementary or decoration views on screen of a kind, in index-path order.
    std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViewsOfKind(const std::string& kind);
    std::vector<std::shared_ptr<CollectionReusableView>> visibleDecorationViewsOfKind(const std::string& kind);
    CollectionViewLayoutAttributes::Ptr layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);

    void scrollToItemAtIndexPath(const IndexPath& indexPath, unsigned scrollPosition, bool animated);

    // --- Selection -----------------------------------------------------------------------------------

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, unsigned scrollPosition);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    void layoutSubviews() override;

private:
    using Key = std::tuple<int, std::string, IndexPath>; // category, kind, index path
    struct Batch {
        std::vector<IndexPath> inserted, deleted;
    };
    static Key keyOf(const CollectionViewLayoutAttributes& a);

    void ensureLoaded();
    // The item count of each section, as the data source gives them now.
    std::vector<int> countsFromDataSource();
    void prepareIfNeeded();
    // Shows the elements in the bounds; fades new cells in when `fadeIn`.
    void tile(bool fadeIn = false);
    std::shared_ptr<CollectionReusableView> makeView(const CollectionViewLayoutAttributes& a);
    // A kept view of the queue, prepared for reuse; null when none is kept.
    std::shared_ptr<CollectionReusableView> takeReusable(const std::string& queueName);
    void recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view);
    // The cell on screen for an item, without laying out; null when it has none.
    std::shared_ptr<CollectionViewCell> shownCell(const IndexPath& indexPath) const;
    // Puts the views on screen in z-index order: decorations, cells, supplementary views.
    void orderViews();
    static bool sameLook(const CollectionViewLayoutAttributes& a, const CollectionViewLayoutAttributes& b);
    std::optional<std::string> commit(const Batch& batch, std::function<void(bool)> completion);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::unordered_map<std::string, ViewFactory> cellClasses_;
    std::map<std::pair<std::string, std::string>, ViewFactory> supplementaryClasses_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> reusable_;

    bool loaded_ = false;
    std::vector<int> counts_; // items per section as last read
    // A view on screen and the attributes it last took.
    struct Shown {
        std::shared_ptr<CollectionReusableView> view;
        CollectionViewLayoutAttributes::Ptr attributes;
    };
    std::map<Key, Shown> visible_;
    std::optional<Batch> batch_; // while performBatchUpdates runs its block
    Rect laidOutBounds_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
    bool allowsSelection_ = true;
};

} // namespace ui
