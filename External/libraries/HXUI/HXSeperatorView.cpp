#include "External/libraries/HXUI/HXSeperatorView.h"

#include "Platform/Graphics/Context.h"

FND_DEFINE_CLASS(HXSeperatorView, "HXSeperatorView", ui::View, c) {
    c.factory();
    c.setter("setColor:", &HXSeperatorView::setColor);
    c.setter("setEtchedColor:", &HXSeperatorView::setEtchedColor);
    c.setter("setImage:",
             [](HXSeperatorView& v, std::shared_ptr<const gfx::Image> i) { v.setImage(std::move(i)); });
}

HXSeperatorView::HXSeperatorView(gfx::Rect frame) : View(frame) {}

HXSeperatorView::HXSeperatorView(gfx::Color top, gfx::Color bottom) : View() {
    setColor(top);
    setEtchedColor(bottom);
}

void HXSeperatorView::setEtchedColor(std::optional<gfx::Color> color) {
    etchedColor_ = std::move(color);
    setNeedsDisplay();
}

gfx::Image::Ptr HXSeperatorView::image() const {
    return imageView_ ? imageView_->image() : nullptr;
}

void HXSeperatorView::setImage(gfx::Image::Ptr image) {
    if (!imageView_) {
        imageView_ = std::make_shared<ui::ImageView>(gfx::Rect());
        addSubview(imageView_);
    }
    imageView_->setImage(std::move(image));
    setNeedsLayout();
}

void HXSeperatorView::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    double w = rect.width();
    if (auto c = color()) {
        context.setFillColor(*c);
        context.fillRect(gfx::Rect(0, 0, w, 1));
    }
    if (etchedColor_) {
        context.setFillColor(*etchedColor_);
        context.fillRect(gfx::Rect(0, 1, w, 1));
    }
}

void HXSeperatorView::layoutSubviews() {
    if (!imageView_) return;
    auto image = imageView_->image();
    imageView_->setFrame(gfx::Rect(0, 0, bounds().width(), image ? image->size().height : 0));
}
