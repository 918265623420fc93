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
//
// A screen that keeps its last picture draws through a LayerDamage: surveyLayer() first records
// each tree as it will be drawn, then, once the damage is known and the context clipped to it,
// renderLayer() skips the layers whose pixels all lie outside the clip.

#include "Platform/Graphics/Homography.h"
#include "Platform/Graphics/Layer.h"

namespace gfx {

class Bitmap;
class Context;
class LayerDamage;
class TransitionAnimation;

class LayerRenderer {
public:
    // `presentation`: draw the values shown at the clock's current time instead of the model.
    LayerRenderer(Context& context, bool presentation, LayerDamage* damage = nullptr);

    // The layer placed in the context's current space, as it sits in a superlayer (a window's
    // layer on its screen).
    void renderLayer(Layer& layer);
    // The layer's look and sublayers in its own bounds space.
    void renderContents(Layer& layer);
    // Records the layer, placed as renderLayer() would draw it, in the damage given at
    // construction (at the damage's time).
    void surveyLayer(Layer& layer);
    // Adds to `out` boxes of whole device pixels that drawing the layer (placed as renderLayer()
    // places it) paints opaquely: the upright opaque backgrounds of layers drawn whole, as far as
    // the layers clipping them let them show. What lies under those pixels is never seen.
    void opaqueBoxes(Layer& layer, std::vector<Rect>& out);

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
    int surveyItem(const Item& item, const Homography& parentToRoot, const Homography& rootToDevice, int unit);
    void opaqueItem(const Item& item, const AffineTransform& parentToDevice, const Rect& clip, std::vector<Rect>& out);
    std::uint64_t animationState(const Layer& model) const;
    std::uint64_t maskState(const Layer* mask) const;
    bool transitionInFlight(const Layer& model) const;
    bool coversClip(const Item& item, const Homography& toRoot, const Rect& clip) const;
    void renderBody(Layer& model, const Layer& shown, const Homography& toRoot);
    // `backgroundAroundPicture`: the background is painted only where an opaque picture in the
    // contents does not cover it.
    void renderLook(Layer& model, const Layer& shown, const Homography& toRoot,
                    bool backgroundAroundPicture = false);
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
    LayerDamage* damage_ = nullptr;
    Rect cull_; // device pixels outside which surveyed layers need no drawing
};

} // namespace gfx
