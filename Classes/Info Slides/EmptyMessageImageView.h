#pragma once
// A picture drawn as a flat silhouette: the picture's alpha cut out of one colour, with a shadow
// of another colour under it. The empty-state and loading views draw their pictures and the Help
// button's plate this way, so one colour styles them whatever the artwork's own colours are.
//
// It is an image view so that the spinner of the loading view can turn it; the silhouette is
// drawn by drawRect from `image`, never shown as the image view's own picture.
//
// Main thread only.

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageView.h"

#include <optional>

class EmptyMessageImageView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit EmptyMessageImageView(gfx::Rect frame = {});

    const gfx::Image::Ptr& image() const { return silhouette_; }
    void setImage(gfx::Image::Ptr image);
    const gfx::Color& color() const { return color_; }
    void setColor(gfx::Color color);
    const gfx::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(gfx::Color color);
    const std::optional<gfx::Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<gfx::Color> color) { strokeColor_ = std::move(color); }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset);

    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    // The image view's own picture stays empty; only redraw.
    void didMoveToWindow() override;

private:
    gfx::Image::Ptr silhouette_;
    gfx::Color color_ = gfx::Color::black();
    gfx::Color shadowColor_ = gfx::Color(0, 0, 0, 0);
    std::optional<gfx::Color> strokeColor_;
    gfx::Size shadowOffset_;
};
