#pragma once
// A transition of a layer's whole look: the picture of the layer from before a change (taken by
// whoever makes the change) gives way to the layer as it is now. Fades blend the two; flips turn
// the old picture away about the vertical or horizontal middle axis and turn the new look in, with
// perspective; curls lift the old picture off like a page from its bottom right corner (curl down
// plays the same motion backwards, laying the new look down).

#include "Platform/Graphics/Animation.h"
#include "Platform/Graphics/Image.h"

namespace gfx {

class TransitionAnimation : public Animation {
    FND_OBJECT()
public:
    enum class Type { Fade, FlipFromLeft, FlipFromRight, FlipFromTop, FlipFromBottom, CurlUp, CurlDown };

    TransitionAnimation() = default;
    TransitionAnimation(Type type, Image::Ptr before) : type_(type), before_(std::move(before)) {}

    std::shared_ptr<Animation> copy() const override;

    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    // The layer's picture before the change, in the layer's bounds (null: transparent).
    const Image::Ptr& before() const { return before_; }
    void setBefore(Image::Ptr image) { before_ = std::move(image); }

protected:
    TransitionAnimation(const TransitionAnimation&) = default;

private:
    Type type_ = Type::Fade;
    Image::Ptr before_;
};

} // namespace gfx
