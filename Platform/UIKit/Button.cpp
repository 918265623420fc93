#include "Platform/UIKit/Button.h"

#include "Platform/Graphics/Context.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::Button, "UIButton", ui::Control, c) {
    c.factory();
    c.setter("setTitle:forState:",
             [](ui::Button& b, std::optional<std::string> t, unsigned s) { b.setTitle(std::move(t), s); });
    c.setter("setTitleColor:forState:", [](ui::Button& b, std::optional<gfx::Color> col, unsigned s) {
        b.setTitleColor(std::move(col), s);
    });
    c.setter("setTitleShadowColor:forState:", [](ui::Button& b, std::optional<gfx::Color> col, unsigned s) {
        b.setTitleShadowColor(std::move(col), s);
    });
    c.setter("setImage:forState:", [](ui::Button& b, std::shared_ptr<const gfx::Image> i, unsigned s) {
        b.setImage(std::move(i), s);
    });
    c.setter("setBackgroundImage:forState:", [](ui::Button& b, std::shared_ptr<const gfx::Image> i,
                                                unsigned s) { b.setBackgroundImage(std::move(i), s); });
    c.setter("setContentEdgeInsets:", &ui::Button::setContentEdgeInsets);
    c.setter("setTitleEdgeInsets:", &ui::Button::setTitleEdgeInsets);
    c.setter("setImageEdgeInsets:", &ui::Button::setImageEdgeInsets);
    c.setter("setAdjustsImageWhenHighlighted:", &ui::Button::setAdjustsImageWhenHighlighted);
    c.setter("setAdjustsImageWhenDisabled:", &ui::Button::setAdjustsImageWhenDisabled);
    c.setter("setShowsTouchWhenHighlighted:", &ui::Button::setShowsTouchWhenHighlighted);
}

namespace ui {
namespace {

const gfx::Color kRoundedTitle = gfx::Color::rgb(0.196, 0.310, 0.522);
const gfx::Color kRoundedBorder = gfx::Color::white(0.55);
const gfx::Color kRoundedHighlight = gfx::Color::rgb(0.02, 0.45, 0.96);

// A copy of the image with a colour laid over its opaque parts (darkening or fading), keeping the
// way it stretches.
gfx::Image::Ptr tinted(const gfx::Image& image, const gfx::Color& over, double alpha) {
    Size s = image.size();
    auto c = gfx::Context::makeImage(s, false, image.scale());
    if (!c) return nullptr;
    // Drawn plain, not sliced: the copy has the source's pixels and its caps.
    auto plain = gfx::Image::make(image.bitmap(), image.scale(), image.orientation());
    plain->draw(*c, Rect(0, 0, s.width, s.height), gfx::BlendMode::Normal, alpha);
    c->setBlendMode(gfx::BlendMode::SourceAtop);
    c->setFillColor(over);
    c->fillRect(Rect(0, 0, s.width, s.height));
    gfx::Image::Ptr out = c->makeImage();
    if (!out) return nullptr;
    if (image.isResizable()) return out->resizable(image.capInsets());
    if (image.leftCapWidth() || image.topCapHeight())
        return out->stretchable(image.leftCapWidth(), image.topCapHeight());
    return out;
}

} // namespace

Button::Button(Rect frame) : Control(frame) {
    backgroundView_ = std::make_shared<ImageView>();
    backgroundView_->setHidden(true);
    addSubview(backgroundView_);
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ViewContentMode::Center);
    imageView_->setHidden(true);
    addSubview(imageView_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(std::nullopt);
    titleLabel_->setFont(gfx::Font::boldSystemFont(15));
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setShadowOffset({0, 0});
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
    updateContent();
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto b = std::make_shared<Button>();
    b->type_ = type;
    if (type == ButtonType::RoundedRect) {
        b->setBackgroundColor(gfx::Color::whiteColor());
        b->layer()->setCornerRadius(9);
        b->layer()->setBorderWidth(1);
        b->layer()->setBorderColor(kRoundedBorder);
        b->setTitleColor(kRoundedTitle, ControlStateNormal);
        b->setTitleColor(gfx::Color::whiteColor(), ControlStateHighlighted);
    }
    b->updateContent();
    return b;
}

// Per-state values ------------------------------------------------------------------------------

template <class T> T Button::lookup(unsigned state, T Content::*field) const {
    if (auto it = content_.find(state); it != content_.end() && it->second.*field) return it->second.*field;
    if (auto it = content_.find(ControlStateNormal); it != content_.end()) return it->second.*field;
    return T{};
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    content_[state].title = std::move(title);
    updateContent();
}

void Button::setTitleColor(std::optional<gfx::Color> color, unsigned state) {
    content_[state].titleColor = std::move(color);
    updateContent();
}

void Button::setTitleShadowColor(std::optional<gfx::Color> color, unsigned state) {
    content_[state].titleShadowColor = std::move(color);
    updateContent();
}

void Button::setImage(gfx::Image::Ptr image, unsigned state) {
    content_[state].image = std::move(image);
    updateContent();
}

void Button::setBackgroundImage(gfx::Image::Ptr image, unsigned state) {
    content_[state].background = std::move(image);
    updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    return lookup(state, &Content::title);
}
std::optional<gfx::Color> Button::titleColorForState(unsigned state) const {
    auto c = lookup(state, &Content::titleColor);
    return c ? c : std::optional<gfx::Color>(gfx::Color::whiteColor());
}
std::optional<gfx::Color> Button::titleShadowColorForState(unsigned state) const {
    return lookup(state, &Content::titleShadowColor);
}
gfx::Image::Ptr Button::imageForState(unsigned state) const {
    return lookup(state, &Content::image);
}
gfx::Image::Ptr Button::backgroundImageForState(unsigned state) const {
    return lookup(state, &Content::background);
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}
void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}
void Button::setAdjustsImageWhenHighlighted(bool on) {
    adjustsWhenHighlighted_ = on;
    updateContent();
}
void Button::setAdjustsImageWhenDisabled(bool on) {
    adjustsWhenDisabled_ = on;
    updateContent();
}
void Button::setShowsTouchWhenHighlighted(bool on) {
    showsTouch_ = on;
    updateContent();
}
void Button::setReversesTitleShadowWhenHighlighted(bool on) {
    reversesShadow_ = on;
    updateContent();
}

void Button::stateDidChange() {
    Control::stateDidChange();
    updateContent();
}

// Content and layout ----------------------------------------------------------------------------

gfx::Image::Ptr Button::adjusted(const gfx::Image::Ptr& image, bool forBackground) const {
    if (!image) return nullptr;
    unsigned s = state();
    auto field = forBackground ? &Content::background : &Content::image;
    auto own = [&](unsigned st) {
        auto it = content_.find(st);
        return it != content_.end() && it->second.*field;
    };
    int kind = 0;
    if ((s & ControlStateHighlighted) && adjustsWhenHighlighted_ && !own(s))
        kind = 1;
    else if ((s & ControlStateDisabled) && adjustsWhenDisabled_ && !own(s))
        kind = 2;
    if (kind == 0) return image;
    auto key = std::make_pair(image.get(), kind);
    if (auto it = adjustedCache_.find(key); it != adjustedCache_.end()) return it->second;
    if (adjustedCache_.size() > 8) adjustedCache_.clear();
    gfx::Image::Ptr out = kind == 1 ? tinted(*image, gfx::Color(0, 0, 0, 0.33), 1)
                                    : tinted(*image, gfx::Color(1, 1, 1, 0), 0.35);
    adjustedCache_[key] = out ? out : image;
    return adjustedCache_[key];
}

void Button::updateContent() {
    unsigned s = state();
    auto title = titleForState(s);
    titleLabel_->setText(title.value_or(""));
    titleLabel_->setHidden(!title || title->empty());
    if (auto c = titleColorForState(s)) titleLabel_->setTextColor(*c);
    titleLabel_->setShadowColor(titleShadowColorForState(s));
    // The shadow flips to the other side while a finger is on the button, and back after.
    bool reverse = reversesShadow_ && (s & ControlStateHighlighted);
    if (reverse != shadowReversed_) {
        Size o = titleLabel_->shadowOffset();
        titleLabel_->setShadowOffset({-o.width, -o.height});
        shadowReversed_ = reverse;
    }
    imageView_->setImage(adjusted(currentImage(), false));
    imageView_->setHidden(!imageView_->image());
    backgroundView_->setImage(adjusted(currentBackgroundImage(), true));
    backgroundView_->setHidden(!backgroundView_->image());
    if (type_ == ButtonType::RoundedRect)
        setBackgroundColor((s & ControlStateHighlighted) ? kRoundedHighlight : gfx::Color::whiteColor());
    bool glow = showsTouch_ && (s & ControlStateHighlighted);
    if (glow && !glow_) {
        glow_ = gfx::Layer::make();
        glow_->setBackgroundColor(gfx::Color(1, 1, 1, 0.8));
        glow_->setShadowColor(gfx::Color::whiteColor());
        glow_->setShadowOpacity(1);
        glow_->setShadowOffset({0, 0});
        glow_->setShadowRadius(8);
        layer()->addSublayer(glow_);
    } else if (!glow && glow_) {
        glow_->removeFromSuperlayer();
        glow_.reset();
    }
    setNeedsLayout();
}

Size Button::titleSize() const {
    if (titleLabel_->isHidden()) return {0, 0};
    return titleLabel_->sizeThatFits({gfx::kUnbounded, gfx::kUnbounded});
}

Size Button::imageSize() const {
    auto image = imageView_->image();
    return image ? image->size() : Size{0, 0};
}

Rect Button::backgroundRectForBounds(const Rect& b) const {
    return b;
}

Rect Button::contentRectForBounds(const Rect& b) const {
    return gfx::inset(b, contentInsets_);
}

double Button::startX(const Rect& area, double total) const {
    switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Left:
    case ControlContentHorizontalAlignment::Fill:
        return area.x();
    case ControlContentHorizontalAlignment::Right:
        return area.maxX() - total;
    case ControlContentHorizontalAlignment::Center:
        break;
    }
    return area.x() + std::round((area.width() - total) / 2);
}

double Button::placeY(const Rect& area, double height) const {
    switch (contentVerticalAlignment()) {
    case ControlContentVerticalAlignment::Top:
    case ControlContentVerticalAlignment::Fill:
        return area.y();
    case ControlContentVerticalAlignment::Bottom:
        return area.maxY() - height;
    case ControlContentVerticalAlignment::Center:
        break;
    }
    return area.y() + std::round((area.height() - height) / 2);
}

Rect Button::imageRectForContentRect(const Rect& content) const {
    Size image = imageSize();
    if (image.width <= 0 || image.height <= 0) return Rect(content.x(), content.y(), 0, 0);
    Rect area = gfx::inset(content, imageInsets_);
    if (gfx::isNull(area)) return Rect(content.x(), content.y(), 0, 0);
    double w = std::min(image.width, area.width()), h = std::min(image.height, area.height());
    if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill) w = area.width();
    if (contentVerticalAlignment() == ControlContentVerticalAlignment::Fill) h = area.height();
    double total = w + titleSize().width;
    return Rect(startX(area, std::min(total, area.width())), placeY(area, h), w, h);
}

Rect Button::titleRectForContentRect(const Rect& content) const {
    Size title = titleSize();
    if (title.width <= 0) return Rect(content.x(), content.y(), 0, 0);
    Rect area = gfx::inset(content, titleInsets_);
    if (gfx::isNull(area)) return Rect(content.x(), content.y(), 0, 0);
    Size image = imageSize();
    double iw = std::min(image.width, std::max(0.0, area.width()));
    double total = std::min(iw + title.width, area.width());
    double x = startX(area, total) + iw;
    double w = std::max(0.0, std::min(title.width, area.maxX() - x));
    if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill)
        w = std::max(0.0, area.maxX() - x);
    double h = std::min(title.height, area.height());
    if (contentVerticalAlignment() == ControlContentVerticalAlignment::Fill) h = area.height();
    return Rect(x, placeY(area, h), w, h);
}

void Button::layoutSubviews() {
    Rect b = bounds();
    backgroundView_->setFrame(backgroundRectForBounds(b));
    Rect content = contentRectForBounds(b);
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
    // Text alignment in the title's own rectangle follows the content alignment.
    auto h = contentHorizontalAlignment();
    titleLabel_->setTextAlignment(h == ControlContentHorizontalAlignment::Left    ? TextAlignment::Left
                                  : h == ControlContentHorizontalAlignment::Right ? TextAlignment::Right
                                                                                  : TextAlignment::Center);
    if (glow_) {
        double d = std::min(20.0, std::min(b.width(), b.height()));
        glow_->setFrame(Rect(b.midX() - d / 2, b.midY() - d / 2, d, d));
        glow_->setCornerRadius(d / 2);
    }
}

Size Button::sizeThatFits(Size) const {
    Size t = titleSize(), i = imageSize();
    Size s{t.width + i.width + contentInsets_.left + contentInsets_.right,
           std::max(t.height, i.height) + contentInsets_.top + contentInsets_.bottom};
    if (auto bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

} // namespace ui
