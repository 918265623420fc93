#pragma once
// A separator line: one point of the line colour (the view's background colour) over one point
// of the etched colour, and optionally an image shown across the top by an image view made on
// first use.

#include "Platform/UIKit/ImageView.h"

class HXSeperatorView : public ui::View {
    FND_OBJECT()
public:
    explicit HXSeperatorView(gfx::Rect frame = {});
    // A separator of the two colours (empty frame).
    HXSeperatorView(gfx::Color etchedColorTop, gfx::Color etchedColorBottom);

    // The line colour is the background colour: setting one sets the other.
    std::optional<gfx::Color> color() const { return backgroundColor(); }
    void setColor(std::optional<gfx::Color> color) { setBackgroundColor(std::move(color)); }
    const std::optional<gfx::Color>& etchedColor() const { return etchedColor_; }
    void setEtchedColor(std::optional<gfx::Color> color);

    // The image view's image; null before an image was ever set.
    gfx::Image::Ptr image() const;
    void setImage(gfx::Image::Ptr image);
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

protected:
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    void layoutSubviews() override;

private:
    std::optional<gfx::Color> etchedColor_;
    std::shared_ptr<ui::ImageView> imageView_;
};
