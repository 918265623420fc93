#pragma once
// A layer: a rectangle of content placed in its superlayer's space, with its own look (background,
// round corners, border, shadow, contents picture, opacity, mask) and sublayers. Views are backed
// by layers; layers can also be made and arranged on their own.
//
// Geometry: `bounds` is the layer's own coordinate space; `position` is where the `anchorPoint`
// (a fraction of the bounds, the middle by default) sits in the superlayer's space; `transform`
// (3-D, with perspective) acts about the anchor point; `sublayerTransform` acts on the sublayers
// about the same point; `zPosition` moves the layer along z. Each layer's sublayers are flattened
// into its plane, except in a TransformLayer.
//
// The properties read here are the model values: they change at once. Animations added to a layer
// (Layer::addAnimation) change what is shown over time: presentationLayer() is a copy with the
// values shown now, and rendering draws those.
//
// Content: a layer that draws (drawInContext overridden, or a delegate that draws) is drawn into a
// picture of its bounds when it needs display, and the picture is kept as its contents until the
// next setNeedsDisplay(). Layout works the same way through setNeedsLayout()/layoutIfNeeded().
//
// Main thread only. Every change counts in Layer::changeCount(), which the backends compare to
// know when the screen must be drawn again.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/AnimationValue.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Homography.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Transform3D.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gfx {

class Animation;
class Context;
class Layer;

// Where the contents picture goes in the bounds. The names say where it sits on screen.
enum class ContentsGravity {
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Resize,
    ResizeAspect,
    ResizeAspectFill,
};

// What a layer asks of its owner (a view): drawing and layout. Answers false from drawLayer when
// it has nothing to draw, so the layer keeps no picture.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    virtual bool drawLayer(Layer& layer, Context& context) {
        (void)layer;
        (void)context;
        return false;
    }
    // False when drawLayer is known to draw nothing for this layer, so that no picture is made
    // for it to draw into.
    virtual bool mayDrawLayer(const Layer& layer) const {
        (void)layer;
        return true;
    }
    virtual void layoutSublayersOfLayer(Layer& layer) { (void)layer; }
};

class Layer : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<Layer>;

    Layer();
    ~Layer() override;
    static Ptr make() { return std::make_shared<Layer>(); }

    // Geometry.
    Point position() const { return position_; }
    void setPosition(Point p);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& r);
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point p);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);
    const Transform3D& transform() const { return transform_; }
    void setTransform(const Transform3D& t);
    AffineTransform affineTransform() const { return transform_.affine(); }
    void setAffineTransform(const AffineTransform& t) { setTransform(Transform3D::makeAffine(t)); }
    const Transform3D& sublayerTransform() const { return sublayerTransform_; }
    void setSublayerTransform(const Transform3D& t);
    // The bounds as placed in the superlayer (the box around them when transformed). Setting it
    // sets the position and the bounds' size.
    Rect frame() const;
    void setFrame(const Rect& r);

    // Look.
    bool isHidden() const { return hidden_; }
    void setHidden(bool h);
    double opacity() const { return opacity_; }
    void setOpacity(double o);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o);
    bool isDoubleSided() const { return doubleSided_; }
    void setDoubleSided(bool d);
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m);
    const Ptr& mask() const { return mask_; }
    void setMask(Ptr mask); // drawn in this layer's space; its alpha cuts this layer
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    const std::optional<Color>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> c);

    // Shadow: cast by the shadow path when one is set, else by everything the layer draws.
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> c);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r);
    const std::optional<Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<Path> p);

    // Drawn once into a picture and reused while nothing beneath changes; the picture looks the
    // same as drawing directly, so the flag only matters for speed.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool r);
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double s);

    // Contents: a picture shown in the bounds by gravity, at contentsScale pixels per point.
    const Image::Ptr& contents() const { return contents_; }
    void setContents(Image::Ptr image);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity g);
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double s);
    bool needsDisplayOnBoundsChange() const { return needsDisplayOnBoundsChange_; }
    void setNeedsDisplayOnBoundsChange(bool on) { needsDisplayOnBoundsChange_ = on; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // The tree.
    Ptr superlayer() const;
    const std::vector<Ptr>& sublayers() const { return sublayers_; }
    void addSublayer(const Ptr& layer);
    void insertSublayer(const Ptr& layer, std::size_t index);
    void insertSublayerAbove(const Ptr& layer, const Layer* sibling);
    void insertSublayerBelow(const Ptr& layer, const Layer* sibling);
    void replaceSublayer(const Layer* old, const Ptr& replacement);
    void removeFromSuperlayer();
    bool isDescendantOf(const Layer* ancestor) const;
    // The topmost ancestor (the layer itself without a superlayer).
    const Layer& rootLayer() const;

    LayerDelegate* delegate() const { return delegate_; }
    void setDelegate(LayerDelegate* d) { delegate_ = d; } // not owned; the owner clears it on destruction

    // Display.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    void displayIfNeeded();
    // Draws the layer into a new picture of its bounds and keeps it as contents (when it draws).
    virtual void display();
    // Draws the layer's own content in its bounds' space; the base asks the delegate.
    virtual void drawInContext(Context& context);

    // Layout.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this layer (starting from the highest ancestor in a row that needs it) and then,
    // top down, every layer beneath that needs it.
    void layoutIfNeeded();
    virtual void layoutSublayers();

    // Geometry between layers. A null layer means the space the root layer is placed in.
    Homography transformToSuperlayer() const; // bounds space → superlayer's bounds space
    Homography transformToLayer(const Layer* other) const;
    Point convertPointToLayer(Point p, const Layer* to) const;
    Point convertPointFromLayer(Point p, const Layer* from) const;
    Rect convertRectToLayer(const Rect& r, const Layer* to) const;
    Rect convertRectFromLayer(const Rect& r, const Layer* from) const;
    bool containsPoint(Point p) const { return bounds_.contains(p); }

    // Animations, by key (an empty key never replaces another).
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    std::shared_ptr<Animation> animationForKey(std::string_view key) const;
    void removeAnimationForKey(std::string_view key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !animations_.empty(); }
    const std::vector<std::pair<std::string, std::shared_ptr<Animation>>>& animations() const {
        return animations_;
    }
    // internal: takes an animation that ended off the layer without announcing it again.
    void detachAnimation(const Animation* animation);

    // A copy with the values shown at the clock's current time (or this layer's model values when
    // nothing animates). It has no sublayers, superlayer or animations of its own.
    Ptr presentationLayer() const;
    bool isPresentation() const { return presentation_; }

    // Whether the layer's drawing depends on a property: while such a property animates, the
    // screen draws the layer again for every frame from its presentation copy (drawInContext on
    // the copy, which carries the shown value). Layers with animatable properties of their own
    // override this, valueForKeyPath/setValueForKeyPath and makeCopy.
    virtual bool needsDisplayForKey(std::string_view key) const {
        (void)key;
        return false;
    }

    // Property values by key path ("position.x", "bounds.size", "transform.scale", ...); none for
    // unknown keys. Subclasses add their own keys.
    virtual AnimationValue valueForKeyPath(std::string_view keyPath) const;
    virtual bool setValueForKeyPath(std::string_view keyPath, const AnimationValue& value);

    // Draws this layer and its sublayers, model values, in the layer's bounds space (snapshots).
    void renderInContext(Context& context);

    // Bumped by every change to any layer; backends redraw when it moves.
    static std::uint64_t changeCount();

    // For the renderer: draws what this kind of layer adds above its background and contents
    // (gradients, shapes), in the bounds space. The base draws nothing.
    virtual void drawOwnContent(Context& context) const { (void)context; }
    // For the renderer: whether sublayers keep their depth instead of being flattened.
    virtual bool preservesDepth() const { return false; }

protected:
    // The presentation copy: the values, not the tree, delegate or animations.
    Layer(const Layer& other);
    virtual Ptr makeCopy() const;
    // Records a change (and marks nothing else).
    void changed();

private:
    void attachSublayer(const Ptr& layer, std::size_t index);
    void detachFromSuperlayer();
    void boundsSizeChanged(Size old);
    std::size_t indexOf(const Layer* sublayer) const;
    void stopAnimation(std::size_t index);

    Point position_;
    Rect bounds_;
    Point anchorPoint_{0.5, 0.5};
    double zPosition_ = 0;
    Transform3D transform_;
    Transform3D sublayerTransform_;
    bool hidden_ = false;
    double opacity_ = 1;
    bool opaque_ = false;
    bool doubleSided_ = true;
    std::optional<Color> backgroundColor_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    Ptr mask_;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_ = Color::black();
    std::optional<Color> shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<Path> shadowPath_;
    bool shouldRasterize_ = false;
    double rasterizationScale_ = 1;
    Image::Ptr contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::Resize;
    double contentsScale_ = 1;
    bool needsDisplayOnBoundsChange_ = false;
    std::string name_;

    Layer* superlayer_ = nullptr; // our owner holds us in sublayers_
    std::vector<Ptr> sublayers_;
    LayerDelegate* delegate_ = nullptr;
    bool needsDisplay_ = false;
    bool needsLayout_ = false;
    bool drawsContent_ = true; // cleared when drawing found nothing to draw
    bool drewSomething_ = false;
    bool presentation_ = false;
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> animations_;
};

} // namespace gfx
