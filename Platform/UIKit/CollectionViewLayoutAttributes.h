#pragma once
// Where and how a collection view shows one element: a cell (by index path), a supplementary view
// (a header or footer of a section, by kind and index path) or a decoration view (drawn by the
// layout itself, by kind and index path). Layouts make these; the collection view applies them to
// the views it shows: frame, 3-D transform, alpha, z-index and hidden.
//
// Subclasses that add fields override copy() so that layouts can hand out changed copies.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Transform3D.h"
#include "Platform/UIKit/IndexPath.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

inline constexpr const char* CollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* CollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

class CollectionViewLayoutAttributes : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<CollectionViewLayoutAttributes>;

    CollectionViewLayoutAttributes() = default;

    // Attributes of the given class (this one or a subclass) for one element.
    template <class T = CollectionViewLayoutAttributes> static std::shared_ptr<T> forCell(IndexPath indexPath) {
        auto a = std::make_shared<T>();
        a->setElement(CollectionElementCategory::Cell, std::nullopt, indexPath);
        return a;
    }
    template <class T = CollectionViewLayoutAttributes>
    static std::shared_ptr<T> forSupplementaryView(const std::string& kind, IndexPath indexPath) {
        auto a = std::make_shared<T>();
        a->setElement(CollectionElementCategory::SupplementaryView, kind, indexPath);
        return a;
    }
    template <class T = CollectionViewLayoutAttributes>
    static std::shared_ptr<T> forDecorationView(const std::string& kind, IndexPath indexPath) {
        auto a = std::make_shared<T>();
        a->setElement(CollectionElementCategory::DecorationView, kind, indexPath);
        return a;
    }

    // A copy of the same class.
    virtual Ptr copy() const;

    const IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(IndexPath indexPath) { indexPath_ = indexPath; }
    CollectionElementCategory representedElementCategory() const { return category_; }
    // None for cells.
    const std::optional<std::string>& representedElementKind() const { return kind_; }

    gfx::Rect frame() const { return frame_; }
    void setFrame(const gfx::Rect& frame) { frame_ = frame; }
    gfx::Point center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(gfx::Point center);
    gfx::Size size() const { return frame_.size; }
    void setSize(gfx::Size size);
    const gfx::Transform3D& transform3D() const { return transform3D_; }
    void setTransform3D(const gfx::Transform3D& transform) { transform3D_ = transform; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    // Elements with a higher z-index lie above those with a lower one; equal ones keep their order.
    int zIndex() const { return zIndex_; }
    void setZIndex(int zIndex) { zIndex_ = zIndex; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    // Cells, supplementary views and decorations are told apart by category, kind and index path.
    bool isSameElement(const CollectionViewLayoutAttributes& other) const {
        return category_ == other.category_ && kind_ == other.kind_ && indexPath_ == other.indexPath_;
    }

    void setElement(CollectionElementCategory category, std::optional<std::string> kind, IndexPath indexPath);

protected:
    // Copies every field of `other` into this one (for subclasses' copy()).
    void assign(const CollectionViewLayoutAttributes& other);

private:
    IndexPath indexPath_;
    CollectionElementCategory category_ = CollectionElementCategory::Cell;
    std::optional<std::string> kind_;
    gfx::Rect frame_;
    gfx::Transform3D transform3D_;
    double alpha_ = 1;
    int zIndex_ = 0;
    bool hidden_ = false;
};

} // namespace ui
