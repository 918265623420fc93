#pragma once
// What places the elements of a collection view: subclasses answer the content size and the
// attributes of the elements in a rectangle, of one item, of one supplementary view and of one
// decoration view. The collection view calls prepareLayout before the first question after the
// layout was invalidated (invalidateLayout, a reload, an update, or a bounds change the layout
// asks to be invalidated for) and then only asks.
//
// Decoration views are the layout's own: it registers their classes by kind, and the collection
// view makes and reuses them as the layout's attributes ask for them. A decoration of a kind with
// no registered class is not shown.
//
// Main thread only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/CollectionReusableView.h"
#include "Platform/UIKit/CollectionViewLayoutAttributes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

class CollectionViewLayout : public fnd::Object {
    FND_OBJECT()
public:
    using AttributesList = std::vector<CollectionViewLayoutAttributes::Ptr>;
    // Makes a reusable view with the element's frame.
    using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>(const Rect& frame)>;

    CollectionViewLayout();
    ~CollectionViewLayout() override;

    // The collection view using this layout; null while none does.
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return {}; }
    // Fresh attributes the caller may change.
    virtual AttributesList layoutAttributesForElementsInRect(const Rect& rect);
    virtual CollectionViewLayoutAttributes::Ptr layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    virtual CollectionViewLayoutAttributes::Ptr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                         const IndexPath& indexPath);
    virtual CollectionViewLayoutAttributes::Ptr layoutAttributesForDecorationViewOfKind(const std::string& kind,
                                                                                      const IndexPath& indexPath);
    // Asked for every change of the collection view's bounds (scrolling included).
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds);
    // The next layout pass prepares the layout again.
    virtual void invalidateLayout();
    bool isInvalid() const { return invalid_; }

    template <class T> void registerClassForDecorationViewOfKind(const std::string& kind) {
        registerDecorationViewOfKind(kind, [](const Rect& frame) { return std::make_shared<T>(frame); });
    }
    void registerDecorationViewOfKind(const std::string& kind, ViewFactory factory);
    // Null when the kind has no class.
    ViewFactory decorationViewFactory(const std::string& kind) const;

private:
    friend class CollectionView;

    CollectionView* collectionView_ = nullptr; // cleared by the collection view when it lets go
    std::map<std::string, ViewFactory> decorations_;
    bool invalid_ = true;
};

} // namespace ui
