#pragma once
// A drawing context over Cairo, with the platform's drawing model: a graphics state stack, a
// current transform (CTM), one current path, fills and strokes, clips (rectangles, paths and
// image masks), gradients, shadows, blend modes and a global alpha.
//
// Two kinds, as on the platform:
// - bitmap contexts (makeBitmap): pixel-sized, the origin at the bottom left and y up; the
//   pixels can live in the caller's memory in any BitmapLayout (converted at flush()).
// - image contexts (makeImage): sized in points at a scale, the origin at the top left and y
//   down, as the interface draws.
// drawImage() draws a bitmap as the platform's low-level call does: its first row at the top of
// the rectangle in a y-up space (so it appears upside down in an image context unless the caller
// flips). Image::draw() draws as the interface does: upright in an image context.
//
// A context is used on one thread at a time.

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Path.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gfx {

enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    SoftLight,
    HardLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
    Clear,
    Copy,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    XOR,
    PlusDarker,
    PlusLighter,
};
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { Winding, EvenOdd };
enum class PathDrawingMode { Fill, EvenOddFill, Stroke, FillStroke, EvenOddFillStroke };

class Context {
public:
    // A bitmap context of width × height pixels. With `data`, drawing lands in that memory
    // (bytesPerRow apart, at least width × bytes per pixel); without, the context owns zeroed
    // memory. Null for a size that is not positive or memory too small.
    static std::shared_ptr<Context> makeBitmap(int width, int height, BitmapLayout layout,
                                               void* data = nullptr, std::size_t bytesPerRow = 0);
    // An image context of `size` points at `scale` (pixels per point); transparent, or black
    // without alpha when opaque. Null when the pixel size is empty.
    static std::shared_ptr<Context> makeImage(Size size, bool opaque, double scale);

    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    BitmapLayout layout() const { return layout_; }
    bool isImageContext() const { return imageContext_; }
    bool isOpaque() const { return opaque_; }

    // Writes the pixels back into caller memory (bitmap contexts over a converted layout).
    void flush();
    // The pixels as they stand, in the context's layout (rows packed).
    std::vector<std::uint8_t> data();
    // A snapshot: scale 1 for a bitmap context, the context's scale for an image context.
    Image::Ptr makeImage();
    // The snapshot's bitmap.
    std::shared_ptr<Bitmap> makeBitmap();

    // Graphics state.
    void save();
    void restore();
    void translate(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotate(double angle);
    void concat(const AffineTransform& t);
    // The user-to-device transform (device pixels, y down).
    AffineTransform ctm() const;
    void setFillColor(const Color& c) { state_.fill = c; }
    void setStrokeColor(const Color& c) { state_.stroke = c; }
    const Color& fillColor() const { return state_.fill; }
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setLineDash(double phase, const std::vector<double>& lengths);
    void setShouldAntialias(bool on);
    void setAlpha(double a) { state_.alpha = a; }
    double alpha() const { return state_.alpha; }
    void setBlendMode(BlendMode mode) { state_.blend = mode; }
    BlendMode blendMode() const { return state_.blend; }
    // A shadow under everything drawn next: offset in the base space (not scaled by the CTM, only
    // by the context's scale), blur radius, colour (none: no shadow).
    void setShadow(Size offset, double blur, std::optional<Color> color = Color(0, 0, 0, 1.0 / 3));
    void clearShadow() { state_.shadowColor.reset(); }

    // The current path (points taken through the CTM as they are added).
    void beginPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void addArc(double x, double y, double radius, double startAngle, double endAngle, bool clockwise);
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void closePath();
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addPath(const Path& p);
    bool isPathEmpty() const;

    // Painting; each consumes the current path.
    void fillPath(FillRule rule = FillRule::Winding);
    void strokePath();
    void drawPath(PathDrawingMode mode);
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    // Pairs of points, each pair one segment.
    void strokeLineSegments(const std::vector<Point>& points);

    // Clipping narrows the clip until restore().
    void clip(FillRule rule = FillRule::Winding);
    void clipToRect(const Rect& r);
    // The mask drawn into r (placed as drawImage() places bitmaps): an image mask paints where
    // its samples are 0, an alpha bitmap or an image with alpha by its alpha, an opaque image by
    // its gray level.
    void clipToMask(const Rect& r, const Bitmap& mask);
    Rect clipBoundingBox() const;

    // Fills the clip with the gradient between two points (nothing beyond the ends unless asked).
    void drawLinearGradient(const Gradient& g, Point start, Point end, bool extendBefore = false,
                            bool extendAfter = false);
    // The bitmap in r with its first row at r's maximum y (see above). An image mask or alpha
    // bitmap paints the fill colour through itself.
    void drawImage(const Rect& r, const Bitmap& bitmap);
    // The bitmap in r with its first row at r's minimum y: the natural order of a y-down space.
    void drawBitmap(const Rect& r, const Bitmap& bitmap);
    // The part `source` (in pixels) of the bitmap, in r with y down.
    void drawBitmap(const Rect& r, const Bitmap& bitmap, const Rect& source);
    // Runs a drawing function on the Cairo context under this state (alpha, blend, shadow, mask
    // clips applied): for text and other Cairo-level drawing.
    void draw(const std::function<void(cairo_t*)>& fn);

    cairo_t* cairo() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

private:
    struct MaskClip {
        cairo_pattern_t* pattern = nullptr; // coverage, in device space
        ~MaskClip() {
            if (pattern) cairo_pattern_destroy(pattern);
        }
    };
    struct State {
        Color fill = Color(0, 0, 0, 1);
        Color stroke = Color(0, 0, 0, 1);
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
        Size shadowOffset;
        double shadowBlur = 0;
        std::optional<Color> shadowColor;
        std::vector<std::shared_ptr<MaskClip>> masks;
    };

    Context() = default;
    void setSource(cairo_t* cr, const Color& c, double alpha);
    // The one place drawing reaches the surface: directly, or through a layer when a shadow or a
    // mask clip is in force.
    void render(const std::function<void(cairo_t*)>& fn, bool alphaInSource);
    void paintShadow(cairo_surface_t* layer);

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    bool imageContext_ = false;
    bool opaque_ = false;
    BitmapLayout layout_ = BitmapLayout::ARGB32;
    void* external_ = nullptr; // caller memory in a layout Cairo cannot draw in directly
    std::size_t externalBytesPerRow_ = 0;
    AffineTransform base_; // the initial CTM
    State state_;
    std::vector<State> stack_;
};

} // namespace gfx
