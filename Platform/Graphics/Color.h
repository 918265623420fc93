#pragma once
// A colour: red, green, blue and alpha in 0..1 (device RGB; a white-and-alpha colour is stored as
// equal components), or a pattern that tiles an image.

#include <memory>

namespace gfx {

class Image;

class Color {
public:
    Color() = default; // clear
    Color(double r, double g, double b, double a = 1) : r_(r), g_(g), b_(b), a_(a) {}

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static Color white(double w, double a = 1) { return {w, w, w, a}; }
    // From 0..255 components.
    static Color rgb8(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    // A colour that paints the image tiled from the origin of the space it is drawn in.
    static Color pattern(std::shared_ptr<const Image> image);

    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }
    bool isPattern() const { return pattern_ != nullptr; }

    Color withAlpha(double a) const;

    bool operator==(const Color&) const = default;

private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::shared_ptr<const Image> pattern_;
};

} // namespace gfx
