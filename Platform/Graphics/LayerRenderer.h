#pragma once
// Draws layer trees into a context: the screen (values shown now, with transitions in flight) and
// snapshots (model values). Layers that need display are drawn first.
//
// Layers whose placement is affine are drawn straight through the context's transform. A layer
// placed with perspective is drawn flat into a picture of its own space first (with its
// sublayers, which are flattened into its plane anyway), and the picture is then mapped onto the
// screen through the projective map, pixel by pixel with bilinear sampling. Back faces (the layer
// seen from behind) are skipped when the layer is not double-sided. Sublayers of a layer that
// keeps depth (TransformLayer) are placed in its parent's space and drawn far to near.

#include "Platform/Graphics/Homography.h"
#include "Platform/Graphics/Layer.h"

namespace gfx {

class Bitmap;
class Context;
class TransitionAnimation;

class LayerRenderer {
public:
    // `presentation`: draw the values shown at the clock's current time instead of the model.
    LayerRenderer(Context& context, bool presentation);

    // The layer placed in the context's current space, as it sits in a superlayer (a window's
    // layer on its screen).
    void renderLayer(Layer& layer);
    // The layer's look and sublayers in its own bounds space.
    void renderContents(Layer& layer);

    // Maps the bitmap, which covers `source` of a plane, onto the context through `planeToUser`
    // (the plane's points → the context's current user space), at the given alpha.
    static void drawProjected(Context& context, const Bitmap& bitmap, const Rect& source,
                              const Homography& planeToUser, double alpha);

private:
    struct Item {
        Layer* model;
        Layer::Ptr shown; // the model itself, or its presentation copy
        Transform3D toParent;
        double depth = 0;
    };

    Layer::Ptr shownLayer(Layer& model) const;
    static Transform3D placement(const Layer& shown, const Layer* parentShown);
    void collect(Layer& parentModel, const Layer& parentShown, const Transform3D& extra,
                 std::vector<Item>& out, bool keepDepth);
    void renderItem(const Item& item, const Homography& parentToRoot);
    void renderSublayers(Layer& model, const Layer& shown, const Homography& toRoot);
    void renderBody(Layer& model, const Layer& shown, const Homography& toRoot);
    void renderLook(Layer& model, const Layer& shown, const Homography& toRoot);
    void renderShadow(Layer& model, const Layer& shown, const Homography& toRoot);
    void renderTransition(Layer& model, const Layer& shown, const TransitionAnimation& transition,
                          double fraction, const Homography& toRoot);
    void renderCurl(Layer& model, const Layer& shown, const TransitionAnimation& transition, double fraction,
                    const Homography& toRoot);
    std::shared_ptr<Bitmap> renderToBitmap(Layer& model, const Layer& shown, const Rect& area,
                                           const Homography& toRoot, bool withTransition);

    Context& context_;
    bool presentation_;
    double now_ = 0;
    bool skipTransitionOnce_ = false;
};

} // namespace gfx
