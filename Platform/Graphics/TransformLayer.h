#pragma once
// A layer that draws nothing itself and keeps its sublayers in 3-D: they are placed in its
// superlayer's space with their own depth instead of being flattened into its plane, and drawn far
// to near (by the depth of their anchor points), so two faces of a card turn together.

#include "Platform/Graphics/Layer.h"

namespace gfx {

class TransformLayer : public Layer {
    FND_OBJECT()
public:
    TransformLayer() = default;
    static std::shared_ptr<TransformLayer> make() { return std::make_shared<TransformLayer>(); }

    bool preservesDepth() const override { return true; }

protected:
    TransformLayer(const TransformLayer&) = default;
    Ptr makeCopy() const override { return Ptr(new TransformLayer(*this)); }
};

} // namespace gfx
