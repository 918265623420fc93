#pragma once
// A view a collection view shows for one element and keeps for reuse when the element leaves the
// screen: the base of cells and of supplementary and decoration views. The collection view makes
// one from the class registered for its reuse identifier (or kind), gives it its layout attributes
// and, before handing a kept one out again, calls prepareForReuse.

#include "Platform/UIKit/CollectionViewLayoutAttributes.h"
#include "Platform/UIKit/View.h"

#include <string>

namespace ui {

class CollectionReusableView : public View {
    FND_OBJECT()
public:
    explicit CollectionReusableView(Rect frame = {});
    ~CollectionReusableView() override;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

    virtual void prepareForReuse() {}
    // Takes the element's frame, transform, alpha and hidden state; subclasses may read more.
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

private:
    std::string reuseIdentifier_;
};

} // namespace ui
