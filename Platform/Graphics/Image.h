#pragma once
// An immutable picture as the interface uses it: a bitmap with a scale (pixels per point) and an
// orientation telling how the stored pixels are to be turned upright; optionally stretchable
// (caps or insets, drawn as nine slices) or animated (several frames and a duration).
//
// Images are shared: std::shared_ptr<const Image>. Operations return new images, or null.

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {

class Context;
enum class BlendMode;

class Image : public std::enable_shared_from_this<Image> {
public:
    // The platform's orientation codes.
    enum class Orientation {
        Up = 0,
        Down = 1,
        Left = 2,
        Right = 3,
        UpMirrored = 4,
        DownMirrored = 5,
        LeftMirrored = 6,
        RightMirrored = 7,
    };
    // The orientation an EXIF value (1-8) stands for. Files carry anything: values outside 1-8
    // read as Up rather than failing.
    static Orientation orientationFromExif(int exif);
    // True for the four orientations that swap width and height.
    static bool swapsSides(Orientation o);

    using Ptr = std::shared_ptr<const Image>;

    // An image of a bitmap; null for a null bitmap or a scale that is not positive.
    static Ptr make(std::shared_ptr<const Bitmap> bitmap, double scale = 1,
                    Orientation orientation = Orientation::Up);
    // Decoded from encoded bytes or a file (the first frame; GIFs with several frames become
    // animated images). A file name ending in "@2x" (before the extension) gives scale 2.
    static Ptr fromData(const fnd::Data& data, double scale = 1);
    static Ptr fromFile(const std::string& path);
    // An animated image: the frames' first image stands for it when drawn. Null when empty.
    static Ptr animated(std::vector<Ptr> frames, double duration);
    // An animated image whose frames each stay for their own time (seconds), as GIFs give them.
    static Ptr animated(std::vector<Ptr> frames, std::vector<double> delays);

    // Named lookup: goes through the current hook (the platform's own lookup unless exchanged).
    static Ptr named(const std::string& name);
    using NamedLookup = std::function<Ptr(const std::string& name)>;
    // Installs a lookup that every named() call goes through; returns the one it replaces.
    static NamedLookup exchangeNamedLookup(NamedLookup lookup);
    // The platform's own lookup: the resource "name" (".png" assumed when no extension is given),
    // preferring "name@2x" on a scale-2 screen; cached for the process.
    static Ptr platformNamed(const std::string& name);
    // Where named resources are found: (name, type) → path; the main bundle until one is set.
    using ResourceResolver =
        std::function<std::optional<std::string>(const std::string& name, const std::string& type)>;
    static void setResourceResolver(ResourceResolver resolver);
    static std::optional<std::string> resourcePath(const std::string& name, const std::string& type);
    // The main screen's scale (the configured device's), which named lookups prefer.
    static double screenScale();
    static void resetForTesting();

    const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }
    double scale() const { return scale_; }
    Orientation orientation() const { return orientation_; }
    // Size in points, upright (sides swapped for the turned orientations).
    Size size() const;
    // Size in pixels of the stored bitmap (not turned).
    int pixelWidth() const { return bitmap_->width(); }
    int pixelHeight() const { return bitmap_->height(); }

    // Stretchable images: the middle column/row (one point) stretches; 0 means that direction
    // does not stretch.
    Ptr stretchable(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }
    // Resizable images: the insets stay, the centre stretches.
    Ptr resizable(const EdgeInsets& capInsets) const;
    const EdgeInsets& capInsets() const { return capInsets_; }
    bool isResizable() const;

    // Animated images (empty for a still image).
    const std::vector<Ptr>& images() const { return frames_; }
    double duration() const { return duration_; }
    // Each frame's time on screen; empty when the frames share the duration evenly.
    const std::vector<double>& frameDelays() const { return delays_; }

    // The same bitmap under another scale or orientation.
    Ptr withScale(double scale, Orientation orientation) const;

    // Draws upright into rect of the context's user space (y down, as image contexts are), as
    // nine slices when stretchable. With blend mode and alpha for the one drawing.
    void draw(Context& context, const Rect& rect) const;
    void draw(Context& context, const Rect& rect, BlendMode mode, double alpha) const;
    void draw(Context& context, Point at) const { draw(context, Rect(at, size())); }

private:
    Image() = default;
    void drawUpright(Context& context, const Rect& rect) const;

    std::shared_ptr<const Bitmap> bitmap_;
    double scale_ = 1;
    Orientation orientation_ = Orientation::Up;
    int leftCap_ = 0;
    int topCap_ = 0;
    EdgeInsets capInsets_;
    std::vector<Ptr> frames_;
    double duration_ = 0;
    std::vector<double> delays_;
};

// The transform that maps the stored bitmap, drawn in (0, 0, w, h) of a y-down space, onto its
// upright place in (0, 0, upright width, upright height). w and h are the stored pixel sides.
AffineTransform orientationTransform(Image::Orientation orientation, double w, double h);
// The stored pixels turned upright (a copy; sides swapped for the turned orientations).
std::shared_ptr<Bitmap> uprightBitmap(const Bitmap& bitmap, Image::Orientation orientation);

} // namespace gfx
